#pragma once
// The placement queue: "place next" (30182, 34442) takes the next component the placer's queue
// offers (parts marked for re-placement, key parts, unplaced and off-board ones first) into the
// working set; one that is not placed, or lies off the board, follows the pointer, a placed one
// stays and the pointer jumps to it.

namespace pcb::place {

// 1 when a component was taken into the working set.
int UpPickNext(int command);

} // namespace pcb::place
