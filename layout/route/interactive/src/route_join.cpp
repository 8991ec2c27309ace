// Joining the route to the rest of its net: a click on another connection's copper ends the
// route there, and a click that heads for another end of the net re-targets the held
// connection to that end, splitting it so that its old far end stays connected. Both leave the
// net's ratsnest to be rebuilt when the route ends.
#include "pcb/route/interactive/interactive_route.h"
#include "pcb/route/interactive/route_accept.h"

#include "route_tool_internal.h"

#include "pcb/autoroute/pick_nearest.h"
#include "pcb/engine_state.h"
#include "pcb/route/route_mode.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <cmath>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

// A net whose pins must not be reconnected (disabled, or marked so) is not joined.
bool netMayJoin(int net, uint16_t refusing) {
    uint8_t n[NetRec::size];
    netRecord(net, n);
    return net > 0 && !(getField(n, NetRec::flags) & refusing);
}

} // namespace

int JoinAtClick(int other, int segment) {
    MzGoal& g = mzGoal();
    if (!g.connId || other <= 0 || other == g.connId)
        return 0;
    ConnBuffer held, a;
    ConnGet(g.connId, held.data());
    ConnGet(other, a.data());
    if (netOf(a.data()) != netOf(held.data()) ||
        !netMayJoin(netOf(held.data()), NetFlagDisabled | NetFlagNoReconnect))
        return 0;
    const int n = ncorners(a.data());
    if (segment >= n - 1)
        segment = n - 2;
    const EngineWindow* w = engine().currentWindow;
    const int s = g.crn1Index;
    const bool onVia = s >= 0 && s < ncorners(held.data()) && viaOf(held.data(), s) != 0;
    if (segment < 0 || (!onVia && (!w || layerOf(a.data(), segment) != w->layer)))
        return 0;
    interactiveRoute().netChanged = 1;
    interactiveRoute().inserted = 0;
    for (int i = 0; i + 1 < ncorners(held.data()); ++i)
        if (layerOf(held.data(), i) == 0)
            return 1;
    return 0;
}

int JoinOnCopperAt(int32_t x, int32_t y, int layer) {
    MzGoal& g = mzGoal();
    if (!g.connId || layer <= 0)
        return 0;
    int16_t other = g.connId;
    int corner = -1;
    int32_t fx = 0, fy = 0;
    PickNearestConn(x, y, layer, &other, 0, &corner, &fx, &fy);
    if (other <= 0 || other == g.connId || corner < 0)
        return 0;
    ConnBuffer a;
    ConnGet(other, a.data());
    const int n = ncorners(a.data());
    // The click must lie on the copper itself, not merely near it: within half the track's width
    // of the routed segment that the pick found.
    int seg = -1;
    for (int i : {corner, corner - 1})
        if (i >= 0 && i + 1 < n && layerOf(a.data(), i) == layer)
            seg = seg < 0 ? i : seg;
    if (seg < 0 || std::hypot(double(fx) - x, double(fy) - y) * 2 > widthOf(a.data(), seg))
        return 0;
    // An end pad of the other connection is a pad, not its copper: the route's own ends decide.
    if (PadContains(x, y, layer, a.data(), 0) || PadContains(x, y, layer, a.data(), 1))
        return 0;
    return JoinAtClick(other, seg) ? 1 : 2;
}

int JoinAtPointer(int32_t x, int32_t y) {
    MzGoal& g = mzGoal();
    InteractiveRoute& r = interactiveRoute();
    r.inserted = 0;
    if (!g.connId)
        return 0;
    ConnBuffer h;
    ConnGet(g.connId, h.data());
    const int net = netOf(h.data()), n = ncorners(h.data());
    if (n <= 2 || !netMayJoin(net, NetFlagDisabled | NetFlagNoReconnect))
        return 0;
    int16_t comp = 0, pin = 0;
    int32_t px = 0, py = 0;
    if (!NearestNetEnd(g.connId, x, y, &comp, &pin, &px, &py))
        return 0;
    const int first = g.crn1Index, last = g.crn2Index;
    if (first < 0 || last <= first || last > n - 1)
        return 0;
    // The old far end stays joined: a copy from the start pad to the rest of the old route,
    // its first stretch unrouted.
    ConnBuffer copy;
    connCopy(copy.data(), h.data());
    deleteCorners(copy.data(), 1, first);
    setLayer(copy.data(), 0, 0);
    setVia(copy.data(), 0, 0);
    // The held connection now ends at the found end.
    uint8_t* c = h.data();
    deleteCorners(c, last, n - 1 - last);
    const int end = ncorners(c) - 1;
    std::memset(cc(c, end), 0, ConnCorner::size);
    setXY(c, end, px, py);
    setField(c, ConnRec::toComp, comp);
    setField(c, ConnRec::toPin, pin);
    // Already there: the route's corner at the pointer is its end.
    if (end >= 2 && samePoint(c, end - 1, end)) {
        deleteCorners(c, end, 1);
        setLayer(c, end - 1, 0);
        setWidth(c, end - 1, 0);
    }
    popAll(0);
    AltPush();
    putConn(g.connId, c);
    putConnFlagged(freeConnId(), copy.data(), kAltViewNew);
    r.netChanged = 1;
    return acceptConn(0, 0, 0);
}

} // namespace pcb
