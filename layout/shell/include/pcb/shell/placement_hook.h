#pragma once
// NimbPCB's placement: batch autoplacement, placement mode and the component tool, put in front
// of the engine services the other subsystems installed.

namespace pcb {

void installPlacementTools(bool on);
// Unplace Part: the held parts spread off the board (placement's own unplace).
int unplaceHeldParts();
// Unplace All: every part on the board spread off it.
int unplaceAllParts();

} // namespace pcb
