#pragma once
// Two checks on the pins of one net: into how many groups its connections divide its pins, and
// whether every pin of a plane net reaches its plane (each pin that does not gets a marker).

namespace pcb {

// The number of groups of the net's pins that its connections join (routed or not); a
// connection the open level marks as deleted joins nothing. 0 for a net without pins.
int NetIslandCount(int net);
// 1 when the net is no plane net or each of its pins reaches the plane; otherwise each pin that
// does not gets a marker (error type 16) and the result is 0.
int PlanePinCheck(int net);

} // namespace pcb
