#pragma once
// The view window and the board-to-pixel transform. The requested window (centre, width,
// height) lives in the design header and is saved with the design; the transform follows from
// it and the client size of the view's device.

#include <cstdint>

namespace pcb {

// Shows the board window centred on (x, y) of the given size in base units; a size of 0 or
// less, or a centre at the largest int32, asks for the whole board.
void ZoomTo(int32_t x, int32_t y, int32_t width, int32_t height);
int ZoomToSync(int32_t x, int32_t y, int32_t width, int32_t height);
// First zoom of a view after a design was loaded.
void ZoomInit();
// Recomputes the transform from the requested window; 1.
int UpdateViewTransform(int withScrollBars);

// The requested window as the design header keeps it.
struct ViewRequest {
    int32_t centreX = 0, centreY = 0, height = 0, width = 0;
};
ViewRequest viewRequest();

// The whole-board window of extents (lowest, highest per axis) in 64-bit arithmetic: the board
// fills five sixths of it; an empty or inverted extent gives `fallbackWidth`, a height of 0 the
// width; both at least 1.
ViewRequest wholeBoardWindow(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY, int64_t fallbackWidth);

// Places the router's grid map (columns x rows of routing-grid cells; 0: the current strategy's
// map size) around the visible window.
int RouteMapRecentre(int32_t columns, int32_t rows);
// The router's map and, six cells inside it, the box (the DRC boundary), in base units.
struct RouteMap {
    int32_t left = 0, bottom = 0, right = 0, top = 0;
    int32_t boxLeft = 0, boxBottom = 0, boxRight = 0, boxTop = 0;
};
RouteMap routeMap();

} // namespace pcb
