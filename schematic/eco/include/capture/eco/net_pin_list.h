#pragma once
// The pins of one net ECO: entries REF.PIN separated by commas. A net is named by its pins as
// well as by its name, because net names differ between a schematic and its board.
#include <cstdint>
#include <optional>
#include <string>

namespace capture {

class zfile;

class netPinList {
public:
    netPinList() = default;
    explicit netPinList(const char* text);

    // Replaces the list (snapshot and pass forgotten); 1 when no text is given.
    int set(const char* text);
    // Empties the list.
    void clear();
    // The list text, null when empty.
    const char* text() const { return text_ ? text_->c_str() : nullptr; }

    // One line per entry; 0, or the first file error.
    int write(zfile* file) const;
    // Collects the pin lines from the line the buffer holds up to the next line that begins
    // with '*' (returned), or null at the end of the file (errorOut then holds the read error).
    char* readLines(zfile* file, char* lineBuffer, int bufferSize, int* errorOut, int* lineCounter);
    // "(E1,E2,...)" within budget characters (budget > 5); empty for an empty list.
    std::string summary(int budget) const;
    // Non-zero time stamp: blanks become dots. Zero: entries holding a blank are dropped.
    void normalize(uint32_t timeStamp);
    // Entries of oldRef (as the list stood at the pass's first rename) move to newRef.
    int renameRef(const char* oldRef, const char* newRef, int32_t passKey);

private:
    std::optional<std::string> text_;
    std::optional<std::string> snapshot_;
    int32_t passKey_ = 0;
};

} // namespace capture
