#pragma once
// The world view's geometry without its window: which handle of the red frame a point is on,
// how a drag of a handle reshapes the frame (corners and edges keep the frame's aspect ratio;
// the inside moves it), and the frame's bars and corner squares as drawn. All in world-view
// pixels.

#include "graphics/geometry.h"

#include <array>

namespace capture {

// Handles of the frame: corners 0, 2, 4, 6 (top-left, top-right, bottom-right, bottom-left),
// edges 1, 3, 5, 7 (top, right, bottom, left), 8 inside, 9 outside.
namespace worldhandle {
inline constexpr int topLeft = 0, top = 1, topRight = 2, right = 3, bottomRight = 4, bottom = 5, bottomLeft = 6,
                     left = 7, inside = 8, outside = 9;
} // namespace worldhandle

// The handle under a point of a frame (x1,y1 top-left, x2,y2 bottom-right); near is within 5.
int worldHitTest(const zbox& frame, const zpoint& p);
// The frame after dragging a handle from the press point to p, starting from the frame at
// press.
zbox worldDragFrame(int handle, const zbox& atPress, const zpoint& press, const zpoint& p);
// The rectangles the frame is drawn with: four 4-pixel bars, then four 6-pixel corner squares.
std::array<zbox, 8> worldFrameRects(const zbox& frame);
// The box with its corners ordered (x1 <= x2, y1 <= y2).
zbox orderedBox(const zbox& b);

} // namespace capture
