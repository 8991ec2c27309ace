#pragma once
// The router's maps painted over the design for debugging (route mode, debugging enabled): 30910
// the object map of the current layer, 30914 the cell map of the current layer, 30916 the via
// map of the via type the current layer byte names. One pixel per map point, colour-table
// indices 0 (free), 2 (taken) and 9 (the board edge's object resp. a blocked cell or site).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcb {

struct RouteMapImage {
    int width = 0, height = 0;   // pixels
    int32_t x0 = 0, y0 = 0;      // the board point of pixel (0, 0)
    int32_t step = 0;            // board units between pixels
    std::vector<uint8_t> colour; // row by row from the bottom, colour-table indices
    uint8_t at(int col, int row) const { return colour[size_t(row) * size_t(width) + size_t(col)]; }
};

// The image of a map command; empty with `refusal` set when it cannot be painted ("Map not
// valid", "Can't paint layers that aren't enabled", "Can't paint via types that aren't defined").
RouteMapImage routeMapImage(int command, int layer, std::string& refusal);
using RouteMapPixel = std::function<void(int32_t x, int32_t y, int colour)>;
// Paints the map of the command over the design through `paintPixel` (x, y board point, colour
// index), keeps it as the last image and tells its size and taken points in the status line; a
// refusal is an information box. The design is never changed.
void PaintRouteMap(int command, const RouteMapPixel& paintPixel);
// The pixel painter of the view, filled by the board drawing with route mode's hooks (empty: the
// map is only kept and counted).
RouteMapPixel& routeMapPainter();
const RouteMapImage& lastRouteMapImage();

} // namespace pcb
