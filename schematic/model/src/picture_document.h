#pragma once
// The document a metafile player wrote, made into the one the page draws: parsed once (libxml2),
// then one pass over its elements and attributes sets what the players get wrong, and it is
// written out again for the drawing device (graphics/scalable_picture.h). Never a search in its
// characters: a text that reads like markup or a style stays the text it is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace capture::pictureDocument {

struct rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// What one drawing call of a Windows metafile wrote is painted with: the metafile's own colours
// and font, which libwmf's SVG device names only roughly (and whose polyline it leaves to SVG's
// default black fill). The call's marker (callMarker) stands before what it wrote.
struct callPaint {
    enum class what { shape, openLine, text, pixel } kind = what::shape;
    std::optional<rgb> fill;       // a solid brush, a text's colour, a pixel's colour
    std::optional<rgb> stroke;     // the pen (not the null pen), a pixel's colour
    std::optional<rgb> background; // the box of an opaque text
    std::string face;              // a text's face as the metafile names it (UTF-8)
    bool italic = false;
    unsigned weight = 400;
};

// The marker the player's stream gets before call `index` writes.
std::string callMarker(size_t index);

// A text or a name as it may pass through a player into the document: the characters of markup
// ('<', '>', '&', '"', '\'', ']') stand as private-use characters, which the pass turns back.
std::string shielded(std::string_view utf8);
// The same for one UTF-16 unit of an enhanced metafile's string.
char16_t shieldedUnit(char16_t unit);

struct finished {
    std::string svg;        // empty when the player's document is not one libxml2 reads
    double largestText = 0; // the largest font size left in the document, in its units
};

// The player's document after the pass: the calls' paints applied (Windows metafiles), every
// shielded character turned back into a text or an attribute value that the writer escapes,
// face names quoted, lines thinner than one unit one unit wide, and font sizes bounded.
finished finish(std::string_view svg, const std::vector<callPaint>& calls = {});

} // namespace capture::pictureDocument
