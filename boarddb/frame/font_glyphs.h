// The glyphs of the loaded stroke font, for the text records that turn strings into strokes.
#pragma once

#include <cstdint>

namespace boarddb {

// The strokes of one glyph: four values (x1, y1, x2, y2 in font units) per segment.
struct FontGlyph {
    const int16_t* values = nullptr;
    int32_t segments = 0;
};

bool fontLoaded();
// The glyph of a character code 1..256; a code the font does not list has no segments.
FontGlyph fontGlyph(int32_t code);

} // namespace boarddb
