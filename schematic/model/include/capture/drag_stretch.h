#pragma once
// The stretch tests of a drag: while a block is stretched by one of its corners, only the
// attached points on the stretched side follow the mouse. The drag engine sets the state when
// a drag starts from a block's corner handle and clears it when the drag ends; the rubber-band
// pins and wire segments move a point's x by the drag's dx only when stretchMovesX holds for
// it, and its y by dy only when stretchMovesY holds.
//
// The drag view is the active view during a drag, with an image of its client size for
// flicker-free drawing.

#include "graphics/geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace capture {

struct stretchState {
    int active = 0; // a block corner is being stretched
    int allowX = 0; // horizontal stretching allowed
    int allowY = 0; // vertical stretching allowed
    int corner = 0; // the grabbed corner, 1 to 4
    zpoint anchor{};
};
stretchState& dragStretch();

// 1 when no stretch is active; otherwise whether the point's x (y) follows for the corner.
int stretchMovesX(int32_t x, int32_t y);
int stretchMovesY(int32_t x, int32_t y);

} // namespace capture
