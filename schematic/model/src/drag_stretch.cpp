#include "capture/drag_stretch.h"

namespace capture {

namespace {

// The corner rules: for each grabbed corner, on which side of the anchor a point must lie for
// its x (first) and its y (second) to follow.
bool cornerHolds(int corner, bool forX, int32_t x, int32_t y, const zpoint& a) {
    switch (corner) {
    case 1:
        return forX ? (x >= a.x && y >= a.y) : (x <= a.x && y <= a.y);
    case 2:
        return forX ? (x >= a.x && y <= a.y) : (x <= a.x && y >= a.y);
    case 3:
        return forX ? (x <= a.x && y <= a.y) : (x >= a.x && y >= a.y);
    case 4:
        return forX ? (x <= a.x && y >= a.y) : (x >= a.x && y <= a.y);
    default:
        return false;
    }
}

} // namespace

stretchState& dragStretch() {
    static stretchState state;
    return state;
}

int stretchMovesX(int32_t x, int32_t y) {
    const stretchState& s = dragStretch();
    if (!s.active)
        return 1;
    return s.allowX && cornerHolds(s.corner, true, x, y, s.anchor) ? 1 : 0;
}

int stretchMovesY(int32_t x, int32_t y) {
    const stretchState& s = dragStretch();
    if (!s.active)
        return 1;
    return s.allowY && cornerHolds(s.corner, false, x, y, s.anchor) ? 1 : 0;
}

} // namespace capture
