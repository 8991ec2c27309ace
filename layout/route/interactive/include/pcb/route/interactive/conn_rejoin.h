#pragma once
// After a manual route: the held connection rejoined with the net's other connections (its open
// end re-targeted to the nearest suitable connection end, or a locked duplicate made), and the
// shared-copper merge of the connections in the open level, so that no duplicate or
// overlapping tracks remain and the pins of the net stay joined.

#include <cstdint>

namespace pcb {

// A connection's end: component and pin.
struct ConnPin {
    int16_t comp = 0, pin = 0;
};

// The rejoin of the held connection in the one open edit level. duplicate 0: the open end goes to
// the nearest end (or copper) of another connection of the net; refused (0) when the route only
// grows longer (unless `allowLonger`), nothing changes, or a pin of the net would be left apart.
// duplicate 1: the held connection is locked and a copy with a stretch left open becomes a new
// connection; nothing is held afterwards. takeNet 1 puts the net's other connections into the
// level first. 1 when the level holds the finished edit.
int UrConnRejoin(int duplicate, int takeNet);
// The Manhattan distance from (x, y) to the nearer end pad of `c`, which is reversed when its
// second end is the nearer; the largest int without a pad at either end.
int ConnEndDistance(uint8_t* c, int32_t x, int32_t y);
// Whether the connections of the working set (not deleted) join the two pins; 0 with no open
// level.
int PinsJoined(ConnPin a, ConnPin b);
// The length of the routed segments of `c`.
int64_t RoutedLengthSum(const uint8_t* c);
// The shared-copper merge of the connections in the open level: repeated corners and straight
// runs reduced, a routed segment lying on a routed segment of another connection of the same
// net and layer made unrouted. The number of connections changed.
int UrJunctionRepair();
// The vias of connection `connId` in the open level that moved (same padstack) or went, compared
// with `before` (its database version): the net's other connections that met one at its old place
// come into the level; with TRACES_FOLLOW_VIAS they are rebuilt to reach the via's new place (along
// the route, or by a laid-out gap; one whose gap cannot be laid out stays as it was), otherwise
// each connection whose layers change at the old place gets a via there. The connections changed.
int ViaRepairStep(int32_t connId, const uint8_t* before);
// The shared-copper merge of a kept step (`src/shared_copper.cpp`), in the step's open level:
// the net's other connections whose copper the held connection's new copper touches join the
// level, and the minimum-connection engine re-derives the net's connections from the copper.
// 0 when no connection is held, else 1; `CopperMerged` says whether other connections were taken.
int UrMergeSharedCopper();
bool CopperMerged();
// After a merge was installed: the connection of the net with a ratsnest line out of the route's
// head (x, y), turned to run out of it, with the line's corner in `gap`; without such a line
// (gap -1), a connection whose copper reaches the head, or 0.
int32_t FollowRouteHead(int net, int32_t x, int32_t y, int16_t* gap);

} // namespace pcb
