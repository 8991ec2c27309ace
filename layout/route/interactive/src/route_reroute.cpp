// Re-route from a corner (Alt + click): the held connection keeps its copper up to the picked
// point of the segment under the pointer, the rest becomes unrouted, and the interactive route
// goes on from that point; the whole re-route is one undo level.
#include "pcb/route/interactive/route_pick.h"

#include "pcb/route/interactive/interactive_route.h"
#include "pcb/route/interactive/route_accept.h"

#include "route_tool_internal.h"

#include "pcb/preferences.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"

#include <algorithm>
#include <cmath>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

// The point of segment c..c+1 the re-route starts from: the snapped pointer with snapping on,
// else the pointer's foot on the segment.
void startPoint(const uint8_t* conn, int c, int32_t& x, int32_t& y) {
    if (preferences().SNAPTOGRIDROUTING) {
        snappedPointer(x, y);
        return;
    }
    rawPointer(x, y);
    const double ax = X(conn, c), ay = Y(conn, c), vx = X(conn, c + 1) - ax, vy = Y(conn, c + 1) - ay;
    const double l2 = vx * vx + vy * vy;
    const double t = l2 > 0 ? std::clamp(((x - ax) * vx + (y - ay) * vy) / l2, 0.0, 1.0) : 0.0;
    x = int32_t(std::lround(ax + t * vx));
    y = int32_t(std::lround(ay + t * vy));
}

} // namespace

int RerouteFromCorner(int connId, int corner) {
    MzGoal& g = mzGoal();
    if (connId < 1 || connId > designHeader().connCount)
        return 0;
    ConnBuffer buf;
    ConnGet(connId, buf.data());
    uint8_t* c = buf.data();
    const int n = ncorners(c);
    if (corner < 0 || corner > n - 2 || layerOf(c, corner) == 0 || arcAt(c, corner) || arcAt(c, corner + 1))
        return 0;
    const int net = netOf(c);
    uint8_t nr[NetRec::size];
    netRecord(net, nr);
    if (getField(nr, NetRec::flags) & NetFlagDisabled)
        return 0;
    // An interrupted route's steps become their own undo level first.
    if (NetSnapshotHeld())
        NetSnapshotRestore(0, 0);
    int32_t x = 0, y = 0;
    startPoint(c, corner, x, y);
    // Corners 0..corner, the start point, the far end: the route from the start point on is
    // unrouted.
    deleteCorners(c, corner + 1, n - 2 - corner);
    int at = corner + 1;
    const bool onCorner = x == X(c, corner) && y == Y(c, corner);
    if (onCorner) {
        at = corner;
    } else {
        insertCorner(c, at, x, y);
    }
    setLayer(c, at, 0);
    setVia(c, at, 0);
    setWidth(c, at, 0);
    if (at == 0 || (onCorner && corner == 0))
        setLayer(c, 0, 0);
    // The snapshot before the first change makes the whole re-route one undo level.
    g.crn1Index = int16_t(at);
    g.crn2Index = int16_t(at + 1);
    NetSnapshotTake(net);
    popAll(0);
    AltPush();
    putConn(connId, c);
    mapLevelAndInstall();
    g.connId = int16_t(connId);
    g.objIndex = objIndexOf(connId);
    interactiveRoute().inserted = 0;
    interactiveRoute().snapshotTaken = true;
    MoveInit(0);
    interactiveRoute().snapshotTaken = false;
    return interactiveRouteActive() ? 1 : 0;
}

} // namespace pcb
