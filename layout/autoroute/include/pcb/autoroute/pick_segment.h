#pragma once
// Picking a segment of a connection for routing: the nearest segment to a point, the grab of a
// connection under the cursor in route mode, a connection and segment named by the caller, the
// offering of the segments near a point to the engine's pick list, and `pickEnd`, which turns
// the picked connection so that the route starts at the end nearer the point. The results go
// into the route state (`connId`, `crn1Index`, `crn2Index`, `objIndex`, `trackWidth`,
// `arcAdjacent`).

#include <cstdint>

namespace pcb {

// The distance from a point on `layer` to segment i of a connection: the largest integer for
// segment that starts at an arc centre, the distance to the arc when the next corner is an arc
// centre, else to the segment; 2 more when the segment is routed on another layer.
int32_t SegDistance(const uint8_t* conn, int i, int32_t x, int32_t y, int layer);
// The pick tolerance: a hundredth of the board's width (its x extent).
int32_t pickTolerance();

// The nearest unrouted segment of the route state's connection (the following one when the point
// is its end corner and that one is unrouted too); 0 when there is no connection, `net` (when at
// least 1) is another net, nothing is found or, in route mode, the segment lies outside the
// routable area.
int PickSegment(int32_t x, int32_t y, int net);
// Turns the picked connection so that the route starts at the end nearer the point (in route
// mode at the end inside the routing box); sets `trackWidth` and `arcAdjacent`. 0 when nothing
// is picked or the segment lies outside the routing area.
int pickEnd(int32_t x, int32_t y);
// After a reversal, mirrors the segment numbers of the pick list's hits on the route state's
// connection (k becomes n - 1 - k).
void pickEndFixList(int cornerCount);

// The route-mode grab over the connections of the router object list (`grabSomethingPick`) and
// over every connection of the design (`PickConnAll`): the nearest segment within the pick
// tolerance, else a via start corner under the point; then `pickEnd`. 1 when picked.
int grabSomethingPick(int32_t x, int32_t y, int layer);
int PickConnAll(int32_t x, int32_t y, int layer);

// Adds every routed segment within the pick radius of the point to the engine's pick list (the
// track list: connection, distance, the two corner numbers and the nearest point); over all
// connections, or over the connections of the router object list. 1 when done.
int OfferSegments(int32_t x, int32_t y, int layer);
int OfferListedSegments(int32_t x, int32_t y, int layer);

// A track entry of the pick list: the corner numbers and the point, as the engine keeps them.
struct PickHit {
    int16_t seg1 = 0, seg2 = 0;
    int32_t x = 0, y = 0;
};
PickHit pickHitOf(int entry);

} // namespace pcb
