#pragma once
// The global stage of a proximity placement, before the annealing: the parts are drawn together
// along their nets (each net a clique of its parts, weighted by the net's weight over its parts
// less one) and spread again by recursive bisection by area, which keeps their order and covers a
// region about the board's centre evenly; the pull towards the last spread places grows from
// round to round. The annealing then starts from those places, in a window of a few parts'
// sizes and at a temperature taken from the moves it will try, low enough to keep that order.

#include <cstdint>

namespace pcb::placement {

// Places the table's movable entries (neither fixed nor in a cluster nor outside the selection)
// on spread places drawn together along their nets; false (nothing moved) with fewer than three,
// without the net node table, or on a board with keep-ins or keep-outs of heights or groups.
bool globalPlace();

// The annealing's start after the global stage: the first phase's half window (place units) and
// a temperature of a hundredth of the average move that lengthens the nets,
// measured on a sample of moves within that window (each undone). Needs the scores initialised.
struct AnnealStart {
    int32_t rangeX = 0, rangeY = 0;
    int32_t temperature = 0;
};
AnnealStart globalAnnealStart();

} // namespace pcb::placement
