// The rejoin of a connection routed by hand towards another place than its own end: the open end
// re-targeted to the nearest suitable end of another connection of the net (or that
// connection's copper), refused when it only makes the route longer or leaves the net's pins
// apart; and the duplicate of a connection, locked so that the router leaves it alone.
#include "pcb/route/interactive/conn_rejoin.h"

#include "route_tool_internal.h"

#include "pcb/messages.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"

#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

bool duplicateNoteShown = false;

ConnPin endOf(const uint8_t* c, ConnEnd end) {
    return {getField(c, ConnRec::comp(end)), getField(c, ConnRec::pin(end))};
}

void setEnd(uint8_t* c, ConnEnd end, ConnPin p) {
    setField(c, ConnRec::comp(end), p.comp);
    setField(c, ConnRec::pin(end), p.pin);
}

bool samePin(ConnPin a, ConnPin b) {
    return a.comp == b.comp && a.pin == b.pin;
}

// Whether the connection joins the two pins, in either order.
bool joinsPins(const uint8_t* c, ConnPin a, ConnPin b) {
    const ConnPin f = endOf(c, ConnEnd::From), t = endOf(c, ConnEnd::To);
    return (samePin(f, a) && samePin(t, b)) || (samePin(f, b) && samePin(t, a));
}

// The connections of the working set that are not deleted, from its last entry back (each id
// once, at its last place).
std::vector<int32_t> workingSetConns() {
    std::vector<int32_t> ids;
    const int n = AltGetDepth() > 0 ? AltGetMax() : 0;
    for (int p = n; p >= 1; --p) {
        AltView v{};
        if (!GetAltView(p, &v) || v.kind != DbKind::Conn || (v.flags & kAltViewDelete))
            continue;
        if (std::find(ids.begin(), ids.end(), v.id) == ids.end())
            ids.push_back(v.id);
    }
    return ids;
}

// The pad centre of a pin on the first layer that has it.
bool pinPlace(ConnPin p, int32_t& x, int32_t& y) {
    if (p.comp < 1)
        return false;
    for (int l = 1; l <= designHeader().layerCount; ++l)
        if (const EndPad pad = endPad(p.comp, p.pin, l); pad.exists) {
            x = pad.x, y = pad.y;
            return true;
        }
    return false;
}

int64_t dist(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return std::llround(std::hypot(double(x2) - x1, double(y2) - y1));
}

// The variant of the base that reaches the shared end through `e`'s copper: the route's open
// point joined by a gap to the corner of `e` nearest to it, and `e`'s corners from there back to
// the shared pad. `e` starts at the shared end. `best` lowers as corners are walked.
bool copperVariant(const uint8_t* base, const uint8_t* e, uint8_t* variant, int64_t& best) {
    const int n = ncorners(base);
    const int open = n - 2; // the corner before the end corner
    int64_t previous = INT64_MAX;
    int reach = -1;
    for (int v = 0; v < ncorners(e) - 1 && layerOf(e, v) != 0 && !arcAt(e, v); ++v) {
        const int64_t a = dist(X(e, v), Y(e, v), X(base, open), Y(base, open));
        best = std::min(best, a);
        if (a >= previous)
            break;
        previous = a;
        reach = v;
    }
    // A walk that never left the pad offers nothing the base has not.
    if (reach < 1 || !roomFor(base, reach))
        return false;
    connCopy(variant, base);
    deleteCorners(variant, n - 1, 1);
    for (int v = reach; v >= 0; --v) {
        const int at = ncorners(variant);
        if (!insertCorner(variant, at, X(e, v), Y(e, v)))
            return false;
        setVia(variant, at, viaOf(e, v));
        if (v > 0) {
            setLayer(variant, at, layerOf(e, v - 1));
            setWidth(variant, at, widthOf(e, v - 1));
        }
    }
    setLayer(variant, open, 0);
    return true;
}

// The copy of the connection with its second end moved to `other`'s first end, the corners after
// the open stretch dropped; then each connection ending there offers its copper to join, taken
// when it brings the join closer and the pins stay joined.
void connRejoinTo(uint8_t* c, const uint8_t* other, int32_t x, int32_t y) {
    MzGoal& g = mzGoal();
    int n = ncorners(c);
    const int cut = std::clamp<int>(g.crn2Index, 1, n - 1);
    deleteCorners(c, cut, n - 1 - cut);
    n = ncorners(c);
    const ConnPin originalSecond = endOf(c, ConnEnd::To);
    const ConnPin first = endOf(c, ConnEnd::From);
    setEnd(c, ConnEnd::To, endOf(other, ConnEnd::From));
    setXY(c, n - 1, X(other, 0), Y(other, 0));
    setVia(c, n - 1, 0);
    setLayer(c, n - 2, 0);
    int64_t best = dist(x, y, X(c, n - 1), Y(c, n - 1));
    ConnBuffer base, e, variant;
    connCopy(base.data(), c);
    const ConnPin shared = endOf(base.data(), ConnEnd::To);
    for (const int32_t id : workingSetConns()) {
        AltGet(DbKind::Conn, id, e.data());
        if (netOf(e.data()) != netOf(c) || id == g.connId ||
            joinsPins(e.data(), first, endOf(base.data(), ConnEnd::To)))
            continue;
        if (samePin(endOf(e.data(), ConnEnd::To), shared))
            ConnReverse(e.data());
        else if (!samePin(endOf(e.data(), ConnEnd::From), shared))
            continue;
        const int64_t before = best;
        if (!copperVariant(base.data(), e.data(), variant.data(), best) || best >= before)
            continue;
        AltPush();
        putConn(g.connId, variant.data());
        const bool joined = PinsJoined(first, originalSecond) == 1;
        AltPop(0);
        if (joined)
            connCopy(c, variant.data());
    }
}

// The open point of the route: its first unrouted corner from the held one on; -1 when none.
int openCorner(const uint8_t* c) {
    for (int i = std::max<int>(mzGoal().crn1Index, 0); i < ncorners(c) - 1; ++i)
        if (layerOf(c, i) == 0)
            return i;
    return -1;
}

// Duplicate: the held connection locked in place and a copy of it made a new connection. The
// new connection's id, 0 when the held one was not in the working set.
int32_t lockAndDuplicate(uint8_t* c) {
    MzGoal& g = mzGoal();
    for (const int32_t id : workingSetConns()) {
        if (id != g.connId)
            continue;
        if (!duplicateNoteShown) {
            duplicateNoteShown = true;
            UStatusShow(
                "Note: Duplicate connections are locked so that\nthe router will not recombine them later");
        }
        for (int i = 0; i < ncorners(c); ++i)
            setFlags(c, i, uint16_t(flagsOf(c, i) | ConnCornerLocked));
        putConn(g.connId, c);
        const int32_t dup = freeConnId();
        putConnFlagged(dup, c, kAltViewNew);
        return dup;
    }
    return 0;
}

// The nearest end of another connection of the net to the route's open point, and the rejoin
// to it.
void connJoinNearest(uint8_t* c) {
    MzGoal& g = mzGoal();
    const int open = openCorner(c);
    if (open < 0)
        return;
    const int32_t x = X(c, open), y = Y(c, open);
    const ConnPin first = endOf(c, ConnEnd::From);
    int32_t chosen = 0;
    int best = INT_MAX;
    ConnBuffer e;
    for (const int32_t id : workingSetConns()) {
        if (id == g.connId)
            continue;
        AltGet(DbKind::Conn, id, e.data());
        if (netOf(e.data()) != netOf(c))
            continue;
        const int d = ConnEndDistance(e.data(), x, y);
        if (d < best && !samePin(endOf(e.data(), ConnEnd::From), first))
            chosen = id, best = d;
    }
    if (!chosen)
        return;
    AltGet(DbKind::Conn, chosen, e.data());
    ConnEndDistance(e.data(), x, y);
    connRejoinTo(c, e.data(), x, y);
}

// The length of the routed segments of `c` that run along a routed segment of another connection
// of its net in the working set (the same two end points and layer): copper shared, not added.
int64_t sharedLength(const uint8_t* c) {
    const MzGoal& g = mzGoal();
    int64_t sum = 0;
    ConnBuffer e;
    std::vector<int32_t> others;
    for (const int32_t id : workingSetConns())
        if (id != g.connId)
            others.push_back(id);
    for (int i = 0; i + 1 < ncorners(c); ++i) {
        if (layerOf(c, i) == 0)
            continue;
        bool shared = false;
        for (size_t k = 0; k < others.size() && !shared; ++k) {
            AltGet(DbKind::Conn, others[k], e.data());
            if (netOf(e.data()) != netOf(c))
                continue;
            for (int j = 0; j + 1 < ncorners(e.data()) && !shared; ++j) {
                const bool along = X(e.data(), j) == X(c, i) && Y(e.data(), j) == Y(c, i) &&
                                   X(e.data(), j + 1) == X(c, i + 1) && Y(e.data(), j + 1) == Y(c, i + 1);
                const bool against = X(e.data(), j) == X(c, i + 1) && Y(e.data(), j) == Y(c, i + 1) &&
                                     X(e.data(), j + 1) == X(c, i) && Y(e.data(), j + 1) == Y(c, i);
                shared = (along || against) && layerOf(e.data(), j) == layerOf(c, i);
            }
        }
        if (shared)
            sum += dist(X(c, i), Y(c, i), X(c, i + 1), Y(c, i + 1));
    }
    return sum;
}

// The duplicate loses one corner, so that it has a stretch left to route.
void openDuplicate(uint8_t* d) {
    const MzGoal& g = mzGoal();
    const int n = ncorners(d);
    int drop = g.crn1Index > 0 && g.crn1Index < n - 1 ? g.crn1Index : -1;
    if (drop < 0)
        for (int i = 1; i < n - 1 && drop < 0; ++i)
            if (layerOf(d, i) == 0)
                drop = i;
    if (drop < 0) {
        setLayer(d, n - 2, 0);
        return;
    }
    deleteCorners(d, drop, 1);
    setLayer(d, drop - 1, 0);
}

} // namespace

int ConnEndDistance(uint8_t* c, int32_t x, int32_t y) {
    int32_t px = 0, py = 0;
    int64_t d1 = INT_MAX, d2 = INT_MAX;
    if (pinPlace(endOf(c, ConnEnd::From), px, py))
        d1 = std::llabs(int64_t(px) - x) + std::llabs(int64_t(py) - y);
    if (pinPlace(endOf(c, ConnEnd::To), px, py))
        d2 = std::llabs(int64_t(px) - x) + std::llabs(int64_t(py) - y);
    if (d2 < d1)
        ConnReverse(c);
    return int(std::min<int64_t>({d1, d2, INT_MAX}));
}

int PinsJoined(ConnPin a, ConnPin b) {
    if (AltGetDepth() < 1)
        return 0;
    std::map<std::pair<int, int>, std::pair<int, int>> parent;
    auto find = [&](std::pair<int, int> p) {
        parent.emplace(p, p);
        while (parent[p] != p)
            p = parent[p] = parent[parent[p]];
        return p;
    };
    ConnBuffer c;
    for (const int32_t id : workingSetConns()) {
        AltGet(DbKind::Conn, id, c.data());
        const ConnPin f = endOf(c.data(), ConnEnd::From), t = endOf(c.data(), ConnEnd::To);
        parent[find({f.comp, f.pin})] = find({t.comp, t.pin});
    }
    return find({a.comp, a.pin}) == find({b.comp, b.pin}) ? 1 : 0;
}

int64_t RoutedLengthSum(const uint8_t* c) {
    int64_t sum = 0;
    for (int i = 0; i + 1 < ncorners(c); ++i)
        if (layerOf(c, i) != 0)
            sum += dist(X(c, i), Y(c, i), X(c, i + 1), Y(c, i + 1));
    return sum;
}

int UrConnRejoin(int duplicate, int takeNet) {
    MzGoal& g = mzGoal();
    if (AltGetDepth() != 1) {
        trace("UrConnRejoin: expected one open level, %d", int(AltGetDepth()));
        return 0;
    }
    if (g.connId < 1 || g.connId > designHeader().connCount)
        return 0;
    ConnBuffer c, copy;
    AltGet(DbKind::Conn, g.connId, c.data());
    const int n = ncorners(c.data());
    if (n < 2 || samePoint(c.data(), 0, n - 1))
        return 0;
    const int net = netOf(c.data());
    uint8_t nr[NetRec::size];
    netRecord(net, nr);
    if (getField(nr, NetRec::style) == NetStyleEclTree)
        return 0;
    RoutePreviewErase();
    connCopy(copy.data(), c.data());
    putConn(g.connId, c.data());
    if (takeNet) {
        ConnBuffer o;
        const auto listed = workingSetConns();
        for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id))
            if ((duplicate || id != g.connId) &&
                std::find(listed.begin(), listed.end(), id) == listed.end()) {
                ConnGet(id, o.data());
                putConn(id, o.data());
            }
    }
    if (duplicate) {
        const int32_t dup = lockAndDuplicate(c.data());
        if (!dup)
            return 0;
        ConnBuffer d;
        AltGet(DbKind::Conn, dup, d.data());
        openDuplicate(d.data());
        putConnFlagged(dup, d.data(), kAltViewNew);
        g.connId = 0;
        g.objIndex = 0;
        setField(nr, NetRec::flags, uint16_t(getField(nr, NetRec::flags) | NetFlagNoReconnect));
        setField(nr, NetRec::style, NetStyleNone);
        AltPut(DbKind::Net, net, 0, nr);
        return 1;
    }
    connJoinNearest(c.data());
    connReduce(c.data());
    ConnBuffer db;
    ConnGet(g.connId, db.data());
    // Copper taken over from another connection of the net is shared, not added.
    if (!g.allowLonger && RoutedLengthSum(copy.data()) < RoutedLengthSum(c.data()) - sharedLength(c.data()))
        return 0;
    if (ConnCmp(c.data(), db.data()) == 1)
        return 0;
    putConn(g.connId, c.data());
    // The pin the route left must still be reached by a connection that joins two pins, and the
    // route's two former ends must stay joined: otherwise the rejoin would split the net.
    const ConnPin second = endOf(copy.data(), ConnEnd::To);
    bool reached = false;
    ConnBuffer e;
    for (const int32_t id : workingSetConns()) {
        AltGet(DbKind::Conn, id, e.data());
        const ConnPin f = endOf(e.data(), ConnEnd::From), t = endOf(e.data(), ConnEnd::To);
        reached = reached ||
                  (netOf(e.data()) == net && !samePin(f, t) && (samePin(f, second) || samePin(t, second)));
    }
    if (!reached || PinsJoined(endOf(copy.data(), ConnEnd::From), second) == 0)
        return 0;
    return 1;
}

} // namespace pcb
