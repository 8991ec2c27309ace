#pragma once
// Committing a placement edit: the moved components (in the open edit level) reach the design
// as one undo step, with the connections that end on them following their pads.

namespace pcb::place {

// 1 when the edit was installed or there was nothing to do; 0 when it was refused (the edit
// stays open where it was dragged). With `reconnect` the nets the edit touches get their
// shortest ratsnest within the same undo step.
int placeCommit(bool reconnect = false);
// Puts every connection attached to a working-set component into the edit level.
void associatedConnections();
// The connections of the edit level re-attached to the pads where their parts now stand; with
// `unroute` cut back to their two ends first.
void repairConnections(bool unroute = false);

} // namespace pcb::place
