#pragma once
// NimbPCB's placement: batch autoplacement, placement mode and the component tool, put in front
// of the engine services the other subsystems installed.

#include <cstdint>

namespace pcb {

void installPlacementTools(bool on);
// Unplace Part: the held parts spread off the board (placement's own unplace).
int unplaceHeldParts();
// Unplace All: every part on the board spread off it.
int unplaceAllParts();
// The part selection filter in its queueing mode (Queue For Placement): 1 when it ended with OK
// and queued parts.
int queueByFilter();
// A part chosen from the placement queue's list: taken out of the queue (installed at once),
// then held by the component tool and following the pointer from where it stands. 1 when held.
int pickQueuedPart(int32_t comp);
// Move On/Off: the held parts follow the pointer through the component move call-back, which is
// installed unless a tool call-back is; 1 when it installed it.
int followHeldParts();

} // namespace pcb
