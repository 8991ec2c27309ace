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

struct dragView {
    bool present = false;
    zbox clientRect{};
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> bitmap; // width x height pixels
};
dragView& currentDragView();
// Where the drag view comes from: the client rectangle of the active view, when there is one.
// The editor's shell installs it; without one there is no drag view.
using activeViewSource = std::optional<zbox> (*)();
activeViewSource setActiveViewSource(activeViewSource source);
// Clears the drag view, takes the active view and makes an image of its client size.
void dragBitmapCreate();
void dragBitmapFree();

} // namespace capture
