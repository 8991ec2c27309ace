#pragma once
// The router draws nothing itself: route mode asks for its preview, the working set after an
// edit and the route tool's rubber-band box through its hooks. This fills them with the board
// drawing when that is linked into a program that runs route mode.

namespace pcb {

// Fills `paintConn` (one connection in exclusive-or fashion), `paintWorkingSet` (`PaintAlt` while
// an edit level is open, else the view invalidated) and `toggleRubberBand` (the drag box drawn
// again, which shows or erases it). With no engine view each draws nothing. `installDrawRouteHooks(false)` empties them, leaving the other members.
void installDrawRouteHooks(bool on = true);

} // namespace pcb
