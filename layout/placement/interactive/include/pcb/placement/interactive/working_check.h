#pragma once
// The check after components of the working set were moved or turned outside a drag (a value
// typed into a pane, a property changed): in route mode with the on-line check on, their origins
// go onto the placement grid and the placement rules judge them. Parts in the way are not pushed
// aside: no setting turns part nudging on, and Clear Space does that on demand.

namespace pcb::place {

// 0 when the move is refused (the caller discards its edit level), 1 otherwise, also when no
// check applies (another mode, the on-line check off, nothing moved). Works in the open edit
// level: snapped origins are stored there.
int CheckWorkingCompPlacement();

} // namespace pcb::place
