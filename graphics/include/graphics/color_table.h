#pragma once
// A table of colours held by their text. Settings and files write colours either as a name of
// the named-colour list (RED; case matters) or as three numbers for red, green and blue
// ("255 0 0"). The table turns such texts into values and keeps them as entries with
// reference counts; a holder can re-colour the entry it holds, re-using an equal entry where
// one exists. Entries are never removed: an entry without references is free for re-use but
// keeps its name and value until it is re-used.

#include "graphics/paint.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace capture {

// "%d %d %d" of the red, green and blue bytes of a colour.
std::string rgbText(colorref value);

class colorTable {
public:
    explicit colorTable(int32_t capacity);

    int32_t capacity() const { return capacity_; }
    int32_t count() const { return static_cast<int32_t>(values_.size()); }
    colorref value(int32_t index) const;
    // The entry's canonical text; none once it was freed.
    const std::optional<std::string>& name(int32_t index) const;
    int32_t references(int32_t index) const;

    // Appends an entry for the text with one reference and answers its index. A text that is no
    // colour adds nothing and answers 0; a full table warns "Too many colors defined." and
    // answers 0. An equal entry is not looked for.
    int32_t add(std::string_view text);
    // The first entry whose name is the text (any case), or -1.
    int32_t findName(std::string_view text) const;
    // The first entry with the value, or -1.
    int32_t findValue(colorref value) const;
    // Takes one reference away; an entry that has none left loses its name. Answers 1.
    int32_t release(int32_t index);
    // Re-colours the entry a holder keeps (held, in and out) to a text or a value (0: none, so
    // black cannot be given by value). An entry that already holds the colour is shared;
    // otherwise the holder's entry (when it was its only holder), a free entry or a new one
    // takes it. 1 when the holder has an entry, 0 when the table was full.
    int32_t change(int32_t& held, const char* text, colorref value);

    // Three decimal numbers for red, green and blue (low 8 bits of each), or -1.
    static int64_t parseRgb(std::string_view text);
    // A named colour (exact name) or three numbers: 1 with the canonical text and the value;
    // 0 with value 0 when the text is no colour.
    static int32_t resolve(std::string_view text, std::string& canonical, colorref& value);

private:
    struct entry {
        std::optional<std::string> name;
        colorref value = 0;
        int32_t references = 0;
    };
    const entry* at(int32_t index) const;

    int32_t capacity_;
    std::vector<entry> values_;
};

} // namespace capture
