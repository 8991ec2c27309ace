#pragma once
// After a manual route: the held connection's corners that repeat or run straight on one layer
// merged (shared copper), and the stretches of the same net that now overlap another
// connection's copper taken out, so that no duplicate or overlapping tracks remain.

namespace pcb {

// The rejoin of the held connection with the net's other connections (area 1: the drag box's);
// 1 when something was rejoined. The rejoin of split connections is not built: 0.
int UrConnRejoin(int area, int report);
// The shared-copper merge of the connections in the open level: repeated corners and straight
// runs reduced, a routed segment lying on a routed segment of another connection of the same
// net and layer made unrouted. The number of connections changed.
int UrJunctionRepair();

} // namespace pcb
