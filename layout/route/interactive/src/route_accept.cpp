// Accepting the steps of the interactive route, the back-up of a step, and the net snapshots that
// make a whole route one undo level and let an undo while routing take back its last step.
#include "pcb/route/interactive/route_accept.h"

#include "pcb/route/interactive/conn_rejoin.h"
#include "pcb/route/interactive/interactive_route.h"
#include "pcb/route/interactive/manual_install.h"
#include "pcb/route/interactive/net_length.h"
#include "pcb/route/interactive/route_pick.h"
#include "pcb/route/interactive/rubber_band.h"

#include "route_tool_internal.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"
#include "pcb/selection.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

struct Snapshot {
    int net = 0;
    int16_t first = 0, last = 0;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> conns; // id, record
};
std::vector<uint8_t> recordOf(const uint8_t* c) {
    return std::vector<uint8_t>(c, c + ConnRec::sizeFor(ncorners(c)));
}

// The ids of the net's connections as the database has them now.
std::vector<int32_t> netConns(int net) {
    std::vector<int32_t> ids;
    if (net > 0)
        for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id))
            ids.push_back(id);
    return ids;
}

// The net before the route's first change, then the net before each later accepted step.
std::vector<Snapshot> snaps;

Snapshot capture(int net) {
    Snapshot s;
    s.net = net;
    s.first = mzGoal().crn1Index;
    s.last = mzGoal().crn2Index;
    ConnBuffer c;
    for (const int32_t id : netConns(net)) {
        ConnGet(id, c.data());
        s.conns.emplace_back(id, recordOf(c.data()));
    }
    return s;
}

// The first unrouted segment of the connection that is not an arc's, -1 when none.
int firstGap(const uint8_t* c) {
    for (int i = 0; i + 1 < ncorners(c); ++i)
        if (layerOf(c, i) == 0 && !arcAt(c, i))
            return i;
    return -1;
}

// A refused step: beep, the reason, nothing of it kept; the route goes on from the database.
int refuseStep(int report) {
    if (report) {
        UBeep();
        USetPrompt("");
        UStatusBeepTimed(2, rtText(56202));
    }
    trace("acceptConn: FAIL");
    popAll(0);
    MzGoal& g = mzGoal();
    if (g.connId)
        routeInit(1);
    return 0;
}

// Connection `id` as the route's net snapshot holds it, else as the database has it now.
void routeStartCopy(int32_t id, uint8_t* out) {
    if (snaps.empty()) {
        ConnGet(id, out);
        return;
    }
    for (const auto& [held, record] : snaps.front().conns)
        if (held == id) {
            std::memcpy(out, record.data(), record.size());
            return;
        }
    ConnGet(id, out);
}

// The route's end after the step that completed the connection.
void endCompletedRoute(int net) {
    MzGoal& g = mzGoal();
    const int16_t held = g.connId;
    RouteEnd();
    g.connId = 0;
    g.objIndex = 0;
    g.fastSearch = 0;
    // Shared copper merged on the finished route, then the route kept as one undo record.
    if (held > 0) {
        AltPush();
        ConnBuffer c;
        ConnGet(held, c.data());
        putConn(held, c.data());
        if (UrJunctionRepair() > 0)
            mapLevelAndInstall();
        else
            popAll(0);
    }
    // A route that joined or split other connections has its net's ratsnest rebuilt.
    if (interactiveRoute().netChanged)
        NetRatsnestRecompute(net);
    else
        NetSnapshotRestore(net, 0);
    USetPrompt("");
    UStatusLineUpdate();
    UrObjValidate(0);
    // A route that breaks its net's length rules is reported (with switch u).
    NetLengthCheckNet(net);
}

} // namespace

namespace rtool {

void mapLevelAndInstall() {
    if (routeSwitches().routerActive && routeSwitches().mapValid) {
        AltMapOld(1);
        AltMapAll(0);
    }
    paintWorkingSet();
    popAll(1);
}

} // namespace rtool

void NetSnapshotTake(int net) {
    snaps.clear();
    if (net > 0)
        snaps.push_back(capture(net));
}

void NetStepSnapshotTake(int net) {
    if (snaps.empty())
        NetSnapshotTake(net);
    else if (net == snaps.front().net)
        snaps.push_back(capture(net));
}

void NetStepSnapshotForget() {
    if (snaps.size() > 1)
        snaps.pop_back();
}

bool NetSnapshotHeld() {
    return !snaps.empty();
}
int NetSnapshotNet() {
    return snaps.empty() ? 0 : snaps.front().net;
}
void NetSnapshotDrop() {
    snaps.clear();
}

namespace {

// Puts the net back as the snapshot has it and, with undo 0, the present state again as one more
// level (rebuilt by the minimum-connection engine with `reconnect`), so that the one undo record
// of the route leads from the present state to the snapshot. Connections that the route added
// (the split of a join) are the design's last ids: they are deleted in the first level and
// created again in the second.
int putBack(const Snapshot& snap, int undo, bool reconnect) {
    popAll(0);
    const std::vector<int32_t> now = netConns(snap.net);
    std::vector<int32_t> before, added;
    for (const auto& s : snap.conns)
        before.push_back(s.first);
    const int32_t count = designHeader().connCount;
    for (const int32_t id : now)
        if (std::find(before.begin(), before.end(), id) == before.end())
            added.push_back(id);
    bool kept = now.size() == before.size() + added.size();
    for (const int32_t id : added)
        kept = kept && id > count - int32_t(added.size());
    if (!kept) {
        // Connections went or moved since the snapshot: the last step stays the undo record.
        return 0;
    }
    ConnBuffer c;
    std::vector<std::vector<uint8_t>> present;
    for (const int32_t id : now) {
        ConnGet(id, c.data());
        present.push_back(recordOf(c.data()));
    }
    const auto presentOf = [&](int32_t id) -> const std::vector<uint8_t>& {
        return present[size_t(std::find(now.begin(), now.end(), id) - now.begin())];
    };
    bool changed = !added.empty();
    for (const auto& [id, rec] : snap.conns)
        changed = changed || presentOf(id) != rec;
    if (!changed && !reconnect)
        return 1;
    const auto put = [&](int32_t id, const std::vector<uint8_t>& rec, uint16_t flags) {
        std::memcpy(c.data(), rec.data(), rec.size());
        flags ? putConnFlagged(id, c.data(), flags) : putConn(id, c.data());
    };
    if (changed) {
        AltPush();
        for (const int32_t id : added)
            put(id, presentOf(id), kAltViewDelete);
        for (const auto& [id, rec] : snap.conns)
            put(id, rec, 0);
        mapLevelAndInstall();
    }
    if (!undo) {
        AltPush();
        std::vector<int32_t> ascending = added;
        std::sort(ascending.begin(), ascending.end());
        for (const int32_t id : ascending)
            put(id, presentOf(id), kAltViewNew);
        for (const int32_t id : before)
            put(id, presentOf(id), 0);
        if (reconnect)
            ReconnAltNet(snap.net);
        mapLevelAndInstall();
    }
    UrObjValidate(0);
    return 1;
}

// The route's whole change: the net put back as it was before the route (the snapshots ended).
int restoreSnapshot(int net, int undo, bool reconnect) {
    if (snaps.empty() || (net && net != snaps.front().net)) {
        NetSnapshotDrop();
        return 0;
    }
    const Snapshot base = std::move(snaps.front());
    snaps.clear();
    return putBack(base, undo, reconnect);
}

} // namespace

int NetSnapshotUndoStep(int net, int16_t& first, int16_t& last) {
    if (snaps.empty() || (net && net != snaps.front().net)) {
        NetSnapshotDrop();
        return 0;
    }
    // The last step taken back; before the first one, the whole route.
    const Snapshot step = std::move(snaps.back());
    snaps.pop_back();
    first = step.first;
    last = step.last;
    if (putBack(step, 1, false))
        return 1;
    NetSnapshotDrop();
    return 0;
}

int NetSnapshotRestore(int net, int undo) {
    return restoreSnapshot(net, undo, false);
}

void NetRatsnestRecompute(int net) {
    if (net <= 0)
        return;
    if (restoreSnapshot(net, 0, true))
        return;
    // No snapshot to keep: the net's connections rebuilt in a level of their own.
    AltPush();
    ConnBuffer c;
    for (const int32_t id : netConns(net)) {
        ConnGet(id, c.data());
        putConn(id, c.data());
    }
    ReconnAltNet(net);
    mapLevelAndInstall();
    UrObjValidate(0);
}

int acceptConn(int conn, uint16_t objIndex, int report) {
    MzGoal& g = mzGoal();
    (void)objIndex;
    const int32_t id = g.connId ? g.connId : conn;
    const DbRec h = designHeader();
    if (id < 1 || id > h.connCount)
        return refuseStep(0);
    if (AltGetDepth() != 1) {
        trace("acceptConn: expected one open level, %d", int(AltGetDepth()));
        return refuseStep(report);
    }
    ConnBuffer w;
    AltGet(DbKind::Conn, id, w.data());
    const int net = netOf(w.data());
    if (!RouteStepCheck(0))
        return refuseStep(report);
    if (report)
        NetStepSnapshotTake(net);
    // Other connections that met a via the route moved or took away (since the route began, so
    // that a re-route's dropped vias count) are mended in the same level.
    ConnBuffer before;
    routeStartCopy(id, before.data());
    if (ViaRepairStep(id, before.data()) > 0)
        interactiveRoute().netChanged = true;
    putConn(id, w.data());
    // Copper a drawn step now shares with the net's other connections is merged before the step
    // is kept, so that the ratsnest shown while the route goes on is true. The engine may take the
    // held connection apart: the route then follows the ratsnest line out of its head. (The
    // rejoins, which lay the connection along the net's copper on purpose, leave it to the
    // ratsnest rebuilt at the route's end.)
    const int headGap = firstGap(w.data());
    const int head = headGap >= 0 ? headGap : ncorners(w.data()) - 1;
    const int32_t headX = X(w.data(), head), headY = Y(w.data(), head);
    const bool merged = report && UrMergeSharedCopper() && CopperMerged();
    mapLevelAndInstall();
    if (merged && g.connId) {
        UrObjValidate(0);
        int16_t gap = -1;
        const int32_t held = FollowRouteHead(net, headX, headY, &gap);
        g.connId = int16_t(held);
        g.objIndex = held ? objIndexOf(held) : 0;
        SendProbe(12, held, g.crn1Index);
        if (headGap < 0 || gap < 0 || !held) {
            endCompletedRoute(net);
            return 1;
        }
        g.crn1Index = gap;
        g.crn2Index = int16_t(gap + 1);
        routeInit(1);
        ShowNetInfoPrompt();
        return 1;
    }
    SendProbe(12, id, g.crn1Index);
    if (!g.connId) {
        // A step installed on a connection nothing held (the held route copied aside): that
        // connection is held again and the route goes on at its next gap.
        if (!conn)
            return 1;
        g.connId = int16_t(conn);
        g.objIndex = objIndexOf(conn);
    }
    ConnBuffer c;
    ConnGet(g.connId, c.data());
    const int gap = firstGap(c.data());
    if (gap < 0) {
        endCompletedRoute(net);
        return 1;
    }
    g.crn1Index = int16_t(gap);
    g.crn2Index = int16_t(gap + 1);
    g.objIndex = objIndexOf(g.connId);
    routeInit(1);
    ShowNetInfoPrompt();
    return 1;
}

int RouteClick(int command) {
    (void)command;
    MzGoal& g = mzGoal();
    InteractiveRoute& r = interactiveRoute();
    if (!g.connId)
        return 0;
    popAll(0);
    AltPush();
    ConnBuffer db;
    ConnGet(g.connId, db.data());
    putConn(g.connId, db.data());
    const EngineWindow* win = engine().currentWindow;
    const bool maze = win && win->tool == tool::Route4;
    if (!LayoutToPointer(0) || (maze && !RouteCheckWorkingSet(0))) {
        // The rubber band found no layout that keeps the rules: with the maze tool the router
        // searches the stretch, otherwise the step is refused.
        int32_t x = 0, y = 0;
        snappedPointer(x, y);
        if (maze && MazeStepToPointer(x, y))
            return 1;
        return refuseStep(1), 1;
    }
    ConnBuffer w;
    AltGet(DbKind::Conn, g.connId, w.data());
    const int s = g.crn1Index;
    if (ncorners(w.data()) == ncorners(db.data()) &&
        std::memcmp(w.data(), db.data(), ConnRec::sizeFor(ncorners(w.data()))) == 0) {
        popAll(0);
        UStatusBeepTimed(2, rtText(56201));
        routeInit(1);
        return 1;
    }
    // The rubber band's second leg is accepted with the first.
    if (r.inserted >= 2 && s + 2 < ncorners(w.data()) && layerOf(w.data(), s + 1) == 0 &&
        layerOf(w.data(), s) != 0) {
        setLayer(w.data(), s + 1, layerOf(w.data(), s));
        setWidth(w.data(), s + 1, widthOf(w.data(), s));
        putConn(g.connId, w.data());
    }
    const int routedLayer = layerOf(w.data(), s);
    if (!acceptConn(0, 0, 1) || !g.connId)
        return 1;
    // The route went on to the rest of its net: onto another connection's copper (the route
    // ends there), or towards another end of the net (the connection takes that end) when the
    // route is open at the pointer's corner.
    int32_t x = 0, y = 0;
    snappedPointer(x, y);
    ConnBuffer now;
    ConnGet(g.connId, now.data());
    const int k = g.crn1Index;
    const bool openAtPointer = k >= 0 && k + 1 < ncorners(now.data()) && X(now.data(), k) == x &&
                               Y(now.data(), k) == y && layerOf(now.data(), k) == 0;
    const int onCopper = JoinOnCopperAt(x, y, routedLayer);
    if (onCopper == 1)
        InteractiveRouteCallback(cmd::Cancel);
    else if (onCopper == 0 && openAtPointer)
        JoinAtPointer(x, y);
    if (g.connId)
        ShowNetInfoPrompt();
    return 1;
}

int RouteBackUp() {
    MzGoal& g = mzGoal();
    if (!g.connId)
        return 0;
    ConnBuffer c;
    ConnGet(g.connId, c.data());
    uint8_t* b = c.data();
    int i = g.crn1Index;
    const int n = ncorners(b);
    if (i <= 0 || i >= n || n < 3)
        return 0;
    if (layerOf(b, i - 1) == 0)
        return 0;
    if (lockedAt(b, i) || lockedAt(b, i - 1)) {
        if (UAskOkCancel(rtText(56232)) != 1)
            return 0;
    }
    if (arcAt(b, i - 1) && i >= 2) {
        // The arc goes as a whole: its centre and end corners.
        setLayer(b, i - 2, 0);
        deleteCorners(b, i - 1, 2);
        i -= 2;
    } else {
        setLayer(b, i - 1, 0);
        setVia(b, i, 0);
        if (i < n - 1 && layerOf(b, i) == 0)
            deleteCorners(b, i, 1);
        --i;
    }
    if (AltGetDepth() == 0)
        AltPush();
    putConn(g.connId, b);
    g.crn1Index = int16_t(std::max(i, 0));
    g.crn2Index = int16_t(g.crn1Index + 1);
    return 1;
}

} // namespace pcb
