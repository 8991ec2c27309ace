// Pad placement: footprint pads put on the board by a component's origin and rotation, and the
// box a padstack layer covers around a pad under a rotation.
#pragma once

#include "boarddb/record_field.h"

#include <cstdint>

namespace boarddb::rec {

using Box = DbBox;

constexpr Box kEmptyBox{2147483647, 2147483647, -2147483647, -2147483647};

inline void widen(Box& b, const Box& o) {
    if (o.left < b.left)
        b.left = o.left;
    if (o.bottom < b.bottom)
        b.bottom = o.bottom;
    if (o.right > b.right)
        b.right = o.right;
    if (o.top > b.top)
        b.top = o.top;
}

// placeOffset under a rotation that is no quarter turn.
void placeOffsetTurned(int32_t x, int32_t y, int32_t rotation, int32_t dx, int32_t dy, int32_t& outX,
                       int32_t& outY);

// The board position of a pad offset (dx, dy) of a component at (x, y) under rotation r, held at
// the ends of the coordinate range. (Inline: it runs for every pad a put or a connection end
// places, and nearly every component stands at a quarter turn.)
inline void placeOffset(int32_t x, int32_t y, int32_t r, int32_t dx, int32_t dy, int32_t& ox, int32_t& oy) {
    if (r % 5400 != 0) {
        placeOffsetTurned(x, y, r, dx, dy, ox, oy);
        return;
    }
    const auto clamp32 = [](int64_t v) { return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); };
    const int64_t px = x, py = y;
    switch ((r / 5400) & 3) {
    case 0:
        ox = clamp32(px + dx), oy = clamp32(py + dy);
        return;
    case 1:
        ox = clamp32(px - dy), oy = clamp32(py + dx);
        return;
    case 2:
        ox = clamp32(px - dx), oy = clamp32(py - dy);
        return;
    default:
        ox = clamp32(px + dy), oy = clamp32(py - dx);
        return;
    }
}

// The box of the pad definition (ThruPad) around the pad centre (x, y) for a component
// rotation; the angle used (the full one when the box was rotated freely, else 0) goes to *angle.
Box padBox(int32_t x, int32_t y, const uint8_t* padLayer, int32_t compRotation, int32_t* angle = nullptr);

// The reach of a pad definition from its centre (left, bottom, right, top) for a component
// rotation when its box follows by quarter turns (padBox is then the centre moved by these,
// clamped); false when the pad turns freely.
bool quarterReach(const uint8_t* padLayer, int32_t compRotation, int32_t reach[4]);
// The box of (x, y) moved by the reach on each side, held at the ends of the coordinate range.
Box reachBox(int32_t x, int32_t y, const int32_t reach[4]);

// The box of the pad rotated freely by the angle.
Box rotatedPadBox(int32_t x, int32_t y, const uint8_t* padLayer, int32_t angle);

} // namespace boarddb::rec
