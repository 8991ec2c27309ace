#pragma once
// The check after components of the working set were moved or turned outside a drag (a value
// typed into a pane, a property changed): in route mode with the on-line check on, their origins
// go onto the placement grid and the placement rules judge them, neighbours being pushed aside
// when part nudging is on.

namespace pcb::place {

// 0 when the move is refused (the caller discards its edit level), 1 otherwise, also when no
// check applies (another mode, the on-line check off, nothing moved). Works in the open edit
// level: snapped origins and pushed neighbours are stored there.
int CheckWorkingCompPlacement();

// Part nudging: a refused move first tries to push the parts in the way aside. Off by default.
void setPartNudging(bool on);

} // namespace pcb::place
