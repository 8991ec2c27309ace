#pragma once
// The component drag: while components are held in the working set, the drag call-back moves
// them with the pointer (snapped to the window's grid), draws their rubber bands, and runs the
// commands that act on a held selection (drop, cancel, rotate, mirror, side by layer, fix and
// lock, delete). `UpFinish` 4 erases the drag display, `UpFinish` 3 moves and redraws it.

#include <cstdint>

namespace pcb::place {

// The pointer position p on a grid g: a position off the grid goes to the nearer grid line
// ((p + g/2 - 1) / g * g, truncating toward zero); a grid of 0 leaves it.
int32_t snapToGrid(int32_t p, int32_t g);

int UpFinish(int mode);
int drawRemainder(int mode);
// Lets go of the held selection: the parts are drawn where they were and the edit is discarded.
void letGo();
// The tool call-back while a selection is held.
int compDragCallback(int command);

// Switches of the call-back (read by the component tool).
struct DragState {
    int32_t lastX = 0, lastY = 0;
    int savedMoved = 1;
    bool treeDirty = false, reconnectAfterDrop = false, dropDone = false;
};
DragState& dragState();

} // namespace pcb::place
