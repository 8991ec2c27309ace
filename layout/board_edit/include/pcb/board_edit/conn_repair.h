#pragma once
// Keeping connections on their pads after components changed in the open edit level: moved,
// turned, mirrored, deleted, or given another footprint.

namespace pcb {

// Repairs the connections of every component the open level holds: each connection at such a
// component is taken into the level, its ends follow the pads (ConnOneRepair) and, unless a
// component was deleted or lost pads, it is tidied (redundant corners, loops). A via left on a
// pad at a route's end is removed and the segment into the pad becomes unrouted. With the
// component tool current and nothing moved, the stored connections are put back. Without an
// open level nothing happens. The number of connections stored.
int RepairAltCompConns();

} // namespace pcb
