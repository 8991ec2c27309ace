#pragma once
// The steer-through point (30264 on a held segment): a rubber band runs from the segment's first
// corner through the pointer to its last corner; a click makes the segment two ratsnest lines
// that meet at the clicked point, which a later autoroute or steering then passes. One undo
// level; a cancel changes nothing.

#include <cstdint>

namespace pcb {

// Starts the tool on the held connection's segment crn1Index..crn2Index; 1 when it runs.
int BandInit();
// The tool's call-back.
int BandTool(int command);
// The held segment made two ratsnest lines through (x, y): 1 done, 0 refused (nothing changed).
int bandCornerSet(int32_t x, int32_t y);
bool bandActive();

} // namespace pcb
