#pragma once
// The placement queue: "place next" (30182, 34442) takes the next component the placer's queue
// offers (parts marked for re-placement, key parts, unplaced and off-board ones first) into the
// working set; one that is not placed, or lies off the board, follows the pointer, a placed one
// stays and the pointer jumps to it. 30168 lets the designer choose among the queue's entries.
// An empty queue with nothing held offers to recycle: the part filter chooses parts again.

#include "pcb/edit/edit_dialogs.h"

#include <cstdint>
#include <vector>

namespace pcb::place {

namespace queuectl {
inline constexpr int Component = 2920;
}

// The queue choice: the queued parts by name, the next one chosen.
EditForm queueChoiceForm(const std::vector<int16_t>& queue);
// 1 when a component was taken into the working set.
int UpPickNext(int command);

} // namespace pcb::place
