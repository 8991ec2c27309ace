#pragma once
// The density graph mode (30836): a grid of coloured cells over the visible board, coloured by
// how crowded each cell is (the placer's density map), and two bar profiles beside the design,
// one per row (to the right) and one per column (above). The map is rebuilt when stale (at the
// start and after every change); the design's stored view is kept as it was when the mode began.

#include <cstdint>
#include <vector>

namespace pcb::place {

// The colour table entry of a density in percent (values above 80 all take the last bucket).
int densityColour(int value);
// The grid doubled until `span` holds at most `most` cells (a grid of 0 or less is 1).
int32_t densityCellSize(int32_t grid, int64_t span, int most);

int densityModeCommand(int command);
bool densityStale();

// One rectangle of a drawing; a frame is its outline only (a profile's band).
struct DensityRect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int colour = 0;
    bool frame = false;
};
// What a drawing at the cell factor (1, 2 or 4) paints: the cells, then the column profile,
// then the row profile (each its band's frame, then one rectangle a bar). Rebuilds a stale map
// first.
std::vector<DensityRect> densityDrawing(int factor);

} // namespace pcb::place
