#pragma once
// Two checks on the pins of one net: into how many groups its connections divide its pins, and
// whether every pin of a plane net reaches its plane (each pin that does not gets a marker).

namespace pcb {

// The number of groups of the net's pins that its connections join (routed or not), as the open
// levels have them: a connection they mark as deleted or put on another net joins nothing, one
// they made on the net joins its pins. 0 for a net without pins.
int NetIslandCount(int net);
// 1 when the net is no plane net or each of its pins reaches the plane; otherwise each pin that
// does not gets a marker (error type 16) and the result is 0.
int PlanePinCheck(int net);
// The design check's plane-pin test (`CheckPlaneConnections` of layout/drc) made this one, or
// emptied.
void installPlanePinCheck(bool on);

} // namespace pcb
