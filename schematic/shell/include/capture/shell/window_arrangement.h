#pragma once
// Arranging the document windows (Window > Cascade, Tile Horizontally, Tile Vertically, and
// the Arrange Windows dialog): which window goes where, without windows. Tiling horizontally
// lays the windows out as full-width bands one above the other; tiling vertically as
// full-height columns side by side, in the windows' order; cascading lays the windows over one
// another as floating windows, each one a caption's height lower and further right than the one
// before.

#include <optional>
#include <vector>

namespace capture {

enum class windowArrangement { cascade, tileHorizontally, tileVertically };

// The arrangement a window command asks for; none for any other command.
std::optional<windowArrangement> arrangementOfCommand(int command);

// One tile taken out of the shared stack: the window (its place in the windows' order) and
// the tile's extent along the arrangement's axis (height for horizontal tiles, width for
// vertical ones), in pixels.
struct tileSplit {
    int window = 0;
    int extent = 0;
};

// The tiles that share `length` pixels equally among `count` windows, `gap` pixels (the
// splitter) between two tiles: every window after the first is split off in order with its
// share, the first keeps what is left (its share and the rounding). Nothing for cascading, for
// fewer than two windows or for no room.
std::vector<tileSplit> tileSplits(windowArrangement arrangement, int count, int length, int gap = 0);

// A window's rectangle in the document area or on the screen.
struct tileRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The cascade of `count` windows in an area of `width` x `height` pixels: window i at
// (i x step, i x step), all of one size that leaves the last one inside the area. When the
// windows would be smaller than half the area, the offsets start again from the corner.
std::vector<tileRect> cascadeRects(int count, int width, int height, int step);

} // namespace capture
