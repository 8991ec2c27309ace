// The unroute commands: the drag box or the routing window over every connection, and the held
// connection's stretch, routing window or net. Each is one edit level, installed with the
// routing map and the pours kept in step.
#include "pcb/route/edit/unroute.h"

#include "pcb/commands.h"
#include "route_tool_internal.h"

#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/pour_route_hooks.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"
#include "pcb/route/interactive/route_select.h"

#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

bool protectedConn(const uint8_t* c) {
    const uint16_t f = getField(c, ConnRec::flags);
    return (f & ConnFlagNotSelectable) && (f & ConnFlagNoShove);
}

// The connections the area commands look at: the router's list when it is valid, else all.
std::vector<int32_t> areaConns() {
    std::vector<int32_t> ids;
    if (urObjValid()) {
        for (int i = urObjFirstConn(); i && i <= urObjLastConn(); ++i)
            if (urObj(i).kind == ObjConn)
                ids.push_back(urObj(i).id);
        return ids;
    }
    for (int32_t id = 1; id <= designHeader().connCount; ++id)
        ids.push_back(id);
    return ids;
}

bool routableBox(int32_t box[4]) {
    const MazeGeometry& m = mazeGeometry();
    for (int i = 0; i < 4; ++i)
        box[i] = m.box[i];
    return routeSwitches().mapValid && m.box[2] > m.box[0] && m.box[3] > m.box[1];
}

// The open level installed with the routing map and the pours kept in step.
void installLevel() {
    PourAltChanged(1);
    mapLevelAndInstall();
}

// Every connection of a net as one ratsnest line (locked ones kept); how many changed.
int unrouteNet(int net) {
    ConnBuffer c;
    int changed = 0;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        AltGet(DbKind::Conn, id, c.data());
        if (unrouteConnWhole(c.data())) {
            putConn(id, c.data());
            ++changed;
        }
    }
    return changed;
}

bool sameSegment(const uint8_t* a, int i, const uint8_t* b, int j) {
    const bool fwd = X(a, i) == X(b, j) && Y(a, i) == Y(b, j) && X(a, i + 1) == X(b, j + 1) &&
                     Y(a, i + 1) == Y(b, j + 1);
    const bool back = X(a, i) == X(b, j + 1) && Y(a, i) == Y(b, j + 1) && X(a, i + 1) == X(b, j) &&
                      Y(a, i + 1) == Y(b, j);
    return fwd || back;
}

// Segment `i` of `held` unrouted in every connection of its net that runs it (shared copper).
void unrouteSharedSegment(int32_t heldId, const uint8_t* held, int i, int net) {
    ConnBuffer c;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        if (id == heldId)
            continue;
        AltGet(DbKind::Conn, id, c.data());
        bool any = false;
        for (int j = 0; j + 1 < ncorners(c.data()); ++j)
            if (layerOf(c.data(), j) != 0 && !lockedAt(c.data(), j) && !arcAt(c.data(), j + 1) &&
                !arcAt(c.data(), j) && sameSegment(held, i, c.data(), j)) {
                setLayer(c.data(), j, 0);
                setWidth(c.data(), j, 0);
                any = true;
            }
        if (any) {
            for (int k = ncorners(c.data()) - 2; k >= 1; --k)
                if (layerOf(c.data(), k) == 0 && layerOf(c.data(), k - 1) == 0)
                    deleteCorners(c.data(), k, 1);
            setField(c.data(), ConnRec::flags, uint16_t(getField(c.data(), ConnRec::flags) & ~ConnFlagUnstored));
            putConn(id, c.data());
        }
    }
}

void letGo() {
    MzGoal& g = mzGoal();
    g.connId = 0;
    g.objIndex = 0;
}

// The edit level the command opened is discarded (levels opened before it are left alone).
int entryDepth = 0;

int refuse(const char* text) {
    while (AltGetDepth() > entryDepth)
        AltPop(0);
    UStatusBeepTimed(2, text);
    letGo();
    return 0;
}

// The held stretch of a connection unrouted: the routed segments from `a` to `b`, an arc whole.
// -1 when protected copper stops the command (with `stopOnProtected`), else how many went.
int unrouteStretch(int32_t id, uint8_t* c, int a, int b, bool stopOnProtected) {
    const int net = netOf(c);
    int changed = 0;
    for (int k = a; k < b && k + 1 < ncorners(c); ++k) {
        if (layerOf(c, k) == 0)
            continue;
        const bool arc = arcAt(c, k) || arcAt(c, k + 1);
        if (lockedAt(c, k) || !levColorShown(layerOf(c, k)) || (arc && stopOnProtected)) {
            if (stopOnProtected)
                return -1;
            continue;
        }
        if (arc) {
            // The arc goes whole: its centre corner is deleted, one ratsnest line spans it.
            const int s = arcAt(c, k + 1) ? k : k - 1;
            deleteCorners(c, s + 1, 1);
            setLayer(c, s, 0);
            setWidth(c, s, 0);
            setVia(c, s, 0);
            b = std::max(s + 1, b - 1);
            k = s;
            ++changed;
            continue;
        }
        unrouteSharedSegment(id, c, k, net);
        setLayer(c, k, 0);
        setWidth(c, k, 0);
        ++changed;
    }
    for (int k = ncorners(c) - 2; k >= 1; --k)
        if (layerOf(c, k) == 0 && layerOf(c, k - 1) == 0 && !arcAt(c, k))
            deleteCorners(c, k, 1);
    setField(c, ConnRec::flags, uint16_t(getField(c, ConnRec::flags) & ~ConnFlagUnstored));
    return changed;
}

// The via at the end of a one-segment stretch that the pointer stands on: its corner, or -1.
int viaUnderPointer(const uint8_t* c, int a, int b) {
    int32_t px = 0, py = 0;
    rawPointer(px, py);
    for (const int k : {a, b}) {
        const int via = viaOf(c, k);
        if (via == 0 || lockedAt(c, k))
            continue;
        const int layer = layerOf(c, k == a ? a : b - 1);
        uint8_t pad[ThruPad::size] = {};
        ThruGetLev(via, layer > 0 ? layer : 1, pad);
        const double reach = std::max<double>(std::abs(getField(pad, ThruPad::extent(0))), 1);
        if (std::hypot(double(px) - X(c, k), double(py) - Y(c, k)) <= reach)
            return k;
    }
    return -1;
}

// The via at (x, y) taken out of every connection of the net that has it there. Where the copper
// changes layer at it, a ratsnest line of no length is left between the two layers' copper, so
// the connection shows that it is no longer routed through. False (nothing changed) when a
// connection is full or the via is locked in one of them.
bool removeVia(int net, int32_t x, int32_t y, int via) {
    std::vector<std::pair<int32_t, ConnBuffer>> changed;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        ConnBuffer c;
        AltGet(DbKind::Conn, id, c.data());
        bool touched = false;
        for (int i = ncorners(c.data()) - 1; i >= 0; --i) {
            uint8_t* r = c.data();
            if (X(r, i) != x || Y(r, i) != y || viaOf(r, i) != via)
                continue;
            if (lockedAt(r, i))
                return false;
            setVia(r, i, 0);
            touched = true;
            const int before = i > 0 ? layerOf(r, i - 1) : 0, after = i + 1 < ncorners(r) ? layerOf(r, i) : 0;
            if (before != 0 && after != 0 && before != after) {
                if (!roomFor(r, 1))
                    return false;
                ConnCrnAdd(r, i, 1);
                setLayer(r, i, 0);
                setWidth(r, i, 0);
            }
        }
        if (touched)
            changed.emplace_back(id, c);
    }
    for (auto& [id, c] : changed) {
        setField(c.data(), ConnRec::flags, uint16_t(getField(c.data(), ConnRec::flags) & ~ConnFlagUnstored));
        putConn(id, c.data());
    }
    return !changed.empty();
}

} // namespace

int UnrutArea(int command) {
    trace("UnrutArea: starting");
    int32_t box[4] = {};
    bool shown = false;
    if (command == cmd::Unroute) {
        if (!routableBox(box))
            return UStatusBeepTimed(2, "The routing map is not ready: choose route mode again."), 0;
    } else if (!routeModeHooks().dragBox || !routeModeHooks().dragBox(box, &shown) || !shown) {
        UStatusBeepTimed(2, "Drag a box around the copper to unroute first.");
        return 0;
    }
    if (box[0] > box[2])
        std::swap(box[0], box[2]);
    if (box[1] > box[3])
        std::swap(box[1], box[3]);
    AltPush();
    ConnBuffer c;
    for (const int32_t id : areaConns()) {
        AltGet(DbKind::Conn, id, c.data());
        if (protectedConn(c.data()))
            continue;
        if (unrouteConnInBox(c.data(), box))
            putConn(id, c.data());
    }
    if (AltGetMax() == 0) {
        AltPop(0);
        UBeep();
        UStatusShow("Nothing to unroute in the box: no copper that may be unrouted lies there.");
        trace("UnrutArea: No changes made");
        return 0;
    }
    installLevel();
    trace("UnrutArea: done");
    return 1;
}

int UnrouteSel(int command) {
    MzGoal& g = mzGoal();
    entryDepth = AltGetDepth();
    if (g.connId <= 0 || g.connId > designHeader().connCount)
        return refuse("No route is picked to unroute.");
    ConnBuffer buf;
    uint8_t* c = buf.data();
    AltGet(DbKind::Conn, g.connId, c);
    if (protectedConn(c))
        return refuse("This route is protected and cannot be unrouted.");
    const int n = ncorners(c);
    AltPush();
    if (command == cmd::UnrouteNet) {
        unrouteNet(netOf(c));
    } else {
        int a = std::clamp<int>(g.crn1Index, 0, n - 1), b = std::clamp<int>(g.crn2Index, a, n - 1);
        int32_t box[4] = {};
        const bool windowed = routableBox(box);
        auto outside = [&](int i) {
            return windowed && (X(c, i) < box[0] || X(c, i) > box[2] || Y(c, i) < box[1] || Y(c, i) > box[3]);
        };
        const bool whole = g.ripBack == 1;
        if (whole && windowed) {
            // Everything of the connection inside the routing window.
            ConnBuffer before;
            connCopy(before.data(), c);
            if (!unrouteConnInBox(c, box) && routedConnInRectangle(before.data(), box))
                return refuse("Locked, hidden or curved copper stops the unroute: nothing was changed.");
        } else {
            if (whole)
                a = 0, b = n - 1;
            while (a > 0 && !outside(a) && (arcAt(c, a - 1) || layerOf(c, a - 1) == 0))
                --a;
            while (b < n - 1 && !outside(b) && (arcAt(c, b + 1) || layerOf(c, b) == 0))
                ++b;
            // A one-segment stretch picked on the via at its end: the via goes, the copper stays.
            if (!whole && b == a + 1) {
                if (const int k = viaUnderPointer(c, a, b); k >= 0) {
                    if (!removeVia(netOf(c), X(c, k), Y(c, k), viaOf(c, k)))
                        return refuse(
                            "The via is locked or a route holding it is full: nothing was changed.");
                    installLevel();
                    letGo();
                    UStatusLineUpdate();
                    return 1;
                }
            }
            const int r = unrouteStretch(g.connId, c, a, b, whole);
            if (r < 0)
                return refuse("Locked, hidden or curved copper stops the unroute: nothing was changed.");
            if (r == 0)
                return refuse("The picked stretch has no copper that may be unrouted.");
        }
        putConn(g.connId, c);
    }
    if (AltGetMax() == 0)
        return refuse("The net has no copper that may be unrouted.");
    installLevel();
    letGo();
    UStatusLineUpdate();
    return 1;
}

} // namespace pcb
