#pragma once
// Recomputing the shortest ratsnest: of every net of the design when no edit is in progress,
// else of the nets the working set touches, each in a level of its own that is kept only when
// it changed something. Nets with the disabled flag are left alone, as are connections whose
// disabled flag is set. ESC stops between nets; the nets done stay done.

namespace pcb {

// The number of nets recomputed.
int MinimizeConnections();

} // namespace pcb
