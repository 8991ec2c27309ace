#pragma once
// The segment drag: in the 45 and 90 degree modes a routed segment moves parallel to itself with
// the pointer. Each neighbour that can follow stretches or shrinks along its own line, so that
// the angles at the joints stay as they were; where a neighbour cannot (a pad end, copper of the
// net's other connections at the joint, a locked or curved neighbour, a move that would turn
// the neighbour back), the joint stays and a connector at 90 degrees to the segment (a jog)
// joins it to the moved segment. Every shown shape keeps the spacing rules; a click installs it
// as one undo level.

#include <cstdint>

namespace pcb {

// The shape of connection `conn` with segment `s` moved through the point (x, y), into `out`;
// `pinnedStart`/`pinnedEnd` keep the segment's first/last corner in place (a jog there).
// 0 with `why` set when the segment cannot be dragged so (not 0, 45 or 90 degrees, locked,
// curved, unrouted, or the move would turn the segment back).
int dragShape(const uint8_t* conn, int s, int32_t x, int32_t y, bool pinnedStart, bool pinnedEnd, uint8_t* out,
              const char** why);

// Starts a drag of the held connection's segment crn1Index (remember: the pointer goes back to
// where it was when the drag ends). 1 when the drag runs.
int DragInit(int remember);
// The drag's tool call-back.
int DragTool(int command);
// One move to the snapped pointer: 1 shown, 0 refused (the last shape stays).
int DragStep();
// Installs the shown shape (one undo level); 1 done, 0 refused (the drag goes on).
int DragFinish();
void DragCancel();
bool dragActive();

} // namespace pcb
