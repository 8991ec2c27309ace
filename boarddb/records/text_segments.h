// The strokes of a text, for the texts module: TextGetSegments hands them out as a segment
// list, TextPut takes the extents from them.
#pragma once

#include <cstdint>
#include <vector>

namespace boarddb::rec {

// One stroke in base units, in 64 bits while it is being placed.
struct Stroke {
    int64_t x1, y1, x2, y2;
};

// Rotates strokes about (0, 0) by the angle in arc minutes; quarter turns are exact.
void rotateStrokes(int32_t angle, std::vector<Stroke>& segs);
// The strokes of a text record in board coordinates (none without a font).
std::vector<Stroke> textStrokes(const uint8_t* text);
// The text's extents: the box of its strokes, or its origin when it has none.
void setStrokeExtents(uint8_t* text, const std::vector<Stroke>& segs);

} // namespace boarddb::rec
