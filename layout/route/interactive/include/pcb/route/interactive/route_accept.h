#pragma once
// Accepting the steps of the interactive route: a click installs the laid-out stretch (after the
// clearance check of the open level), the route goes on at the next gap or ends on the far pad;
// the back-up of the last step; the net snapshot that makes a whole route one undo level.

#include <cstdint>

namespace pcb {

// A click while routing (30022, 30024): the stretch to the pointer accepted. 1 when taken.
int RouteClick(int command);
// Installs the open level's layout of the held connection (or of `conn` when nothing is held);
// report 1 beeps and says why on a refusal. 1 when accepted.
int acceptConn(int conn, uint16_t objIndex, int report);
// The maze tool's step (30430) where the rubber band could not lay one out: the router searches
// the stretch from the route's corner to the point and installs it; the route goes on at the next
// gap or ends on the far pad. 0 (the connection as before) when no path was found.
int MazeStepToPointer(int32_t x, int32_t y);
// Takes back the last routed segment of the held stretch into the open level: 1 when changed.
int RouteBackUp();
// A click's step that ended on connection `other` (segment `segment`) of the net: the net is
// to be reconnected when the route ends. 1 when the held connection still has a stretch to route
// (the route is then ended by the caller), 0 when refused or nothing is left.
int JoinAtClick(int other, int segment);
// The click's point on another connection's copper of the net on `layer`: 0 none there, 1 the
// route should end (joined), 2 the copper is there but the join was refused.
int JoinOnCopperAt(int32_t x, int32_t y, int layer);
// After a click that left the route open at the pointer: when another end of the net lies nearer
// to the pointer than the route's own far end, the held connection takes that end, and a copy
// from its start pad keeps the old far end joined. 1 when the connection was re-targeted.
int JoinAtPointer(int32_t x, int32_t y);

// The net as it was before the route's first accepted step; restore with undo 1 puts it back,
// with undo 0 keeps the change since then as the one undo record of the route. 0 without one.
void NetSnapshotTake(int net);
int NetSnapshotRestore(int net, int undo);
bool NetSnapshotHeld();
// The net of the snapshot held, 0 without one.
int NetSnapshotNet();
void NetSnapshotDrop();
// The net before an accepted step (the route's snapshot when none is held yet), so that an undo
// while routing takes back that step alone; a step that came to nothing forgets its snapshot.
void NetStepSnapshotTake(int net);
void NetStepSnapshotForget();
// An undo while routing: the net as it was before the last accepted step, the held stretch
// (`first`, `last`) as it was then; before the first step, the net as before the route, and the
// snapshots end. 1 when the net was put back.
int NetSnapshotUndoStep(int net, int16_t& first, int16_t& last);
// The net's ratsnest after a route that changed it, then the snapshot kept as the undo record.
void NetRatsnestRecompute(int net);

} // namespace pcb
