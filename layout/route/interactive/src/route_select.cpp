// Route mode's selection of connections to route: the drag box, the routing window or a picked
// component marks the connections of the router object list that the autorouter's run takes.
#include "pcb/route/interactive/route_select.h"

#include "route_tool_internal.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"
#include "pcb/route/block_map.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

int pickAction = 0;

// Starts the autorouter's run over the selected connections: scope 3 the window, 2000 a
// component (`comp`) or a box (0).
int routeSelection(int scope, int comp) {
    MzGoal& g = mzGoal();
    g.attemptKind = scope;
    g.pickedComp = int16_t(comp);
    // The run's report of what it left alone starts empty: a connection skipped before is
    // named again.
    autorouteMessagesClear();
    return UrStartRun();
}

void selectAll() {
    UrObjConnFlagsClear(kObjInRun);
}

bool boxOfView(int32_t box[4], bool& shown) {
    shown = false;
    const auto& hook = routeModeHooks().dragBox;
    return hook && hook(box, &shown);
}

// Which side of the line a to b the point p lies: -1, 0 (on it) or 1.
int side(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py) {
    const int64_t c = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

} // namespace

bool segmentMeetsBox(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t x1, int32_t y1, int32_t x2,
                     int32_t y2) {
    if (std::max(ax, bx) < x1 || std::min(ax, bx) > x2 || std::max(ay, by) < y1 || std::min(ay, by) > y2)
        return false;
    // Inside the bounding boxes' overlap the segment meets the rectangle unless all four corners
    // lie strictly on one side of its line.
    const int s[4] = {side(ax, ay, bx, by, x1, y1), side(ax, ay, bx, by, x2, y1),
                      side(ax, ay, bx, by, x2, y2), side(ax, ay, bx, by, x1, y2)};
    bool pos = false, neg = false;
    for (const int v : s) {
        if (v == 0)
            return true;
        pos = pos || v > 0;
        neg = neg || v < 0;
    }
    return pos && neg;
}

namespace {

bool inBox(const uint8_t* c, int i, const int32_t box[4]) {
    return X(c, i) >= box[0] && X(c, i) <= box[2] && Y(c, i) >= box[1] && Y(c, i) <= box[3];
}

// The component of a pad at the pointer on the window's layer, 0 when none.
int componentAtPointer() {
    const EngineWindow* w = engine().currentWindow;
    if (!w || !urObjValid())
        return 0;
    const int32_t half = std::max<int32_t>(routeGridInUse() / 2, 1);
    ObjList list;
    ObjListClear(list);
    BlockGatherRect(w->snapX - half, w->snapY - half, w->snapX + half, w->snapY + half, w->layer, 0, &list);
    for (int k = 0; k < list.count; ++k) {
        const UrObj& o = urObj(list.index[size_t(k)]);
        if (o.kind == ObjPad && o.id != 0)
            return o.id;
    }
    return 0;
}

// Every connection of the component loses its routing, unless part of it is locked; the edits
// are one undo level.
void unrouteComponent(int comp) {
    AltPush();
    ConnBuffer c;
    for (int i = urObjFirstConn(); i && i <= urObjLastConn(); ++i) {
        const UrObj& o = urObj(i);
        if (o.kind != ObjConn)
            continue;
        AltGet(DbKind::Conn, o.id, c.data());
        if (getField(c.data(), ConnRec::fromComp) != comp && getField(c.data(), ConnRec::toComp) != comp)
            continue;
        const int n = ncorners(c.data());
        bool locked = false, routed = false;
        for (int k = 0; k < n; ++k) {
            locked = locked || lockedAt(c.data(), k);
            routed = routed || (k + 1 < n && layerOf(c.data(), k) != 0);
        }
        if (locked || !routed || n < 2)
            continue;
        deleteCorners(c.data(), 1, n - 2);
        for (int k = 0; k < 2; ++k) {
            setLayer(c.data(), k, 0), setVia(c.data(), k, 0), setWidth(c.data(), k, 0);
            setFlags(c.data(), k, 0);
        }
        putConn(o.id, c.data());
    }
    if (AltGetMax() > 0)
        mapLevelAndInstall();
    else
        popAll(0);
}

int onComponentPick() {
    const int comp = componentAtPointer();
    if (!comp) {
        UStatusBeepTimed(2, rtText(53145));
        return 1;
    }
    uint8_t rec[CompRec::size];
    CompGet(comp, rec);
    if (getField(rec, CompRec::state) & CompStateDisabled) {
        setField(rec, CompRec::state, uint16_t(getField(rec, CompRec::state) & ~CompStateDisabled));
        CompPut(comp, rec);
    }
    const int action = pickAction;
    pickAction = 2;
    if (action == 0) {
        UrObjConnFlagsSet(kObjInRun);
        ConnBuffer c;
        for (int i = urObjFirstConn(); i && i <= urObjLastConn(); ++i) {
            if (urObj(i).kind != ObjConn)
                continue;
            ConnGet(urObj(i).id, c.data());
            if (getField(c.data(), ConnRec::fromComp) == comp || getField(c.data(), ConnRec::toComp) == comp)
                UrObjFlagsClear(i, kObjInRun);
        }
        engine().toolCallback = nullptr;
        routeSelection(int(AttemptKind::Component), comp);
    } else if (action == 1) {
        unrouteComponent(comp);
    }
    UPostCommand(30324);
    return 1;
}

} // namespace

bool dragBoxShown() {
    int32_t box[4];
    bool shown = false;
    return boxOfView(box, shown) && shown;
}

int& compPickAction() {
    return pickAction;
}

int connInRectangle(const uint8_t* conn, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    for (int k = 0; k + 1 < ncorners(conn); ++k)
        if (layerOf(conn, k) == 0 &&
            segmentMeetsBox(X(conn, k), Y(conn, k), X(conn, k + 1), Y(conn, k + 1), x1, y1, x2, y2)) {
            trace("connInRectangle: hit crn=%d", k);
            return 1;
        }
    return 0;
}

int selectArea(const int32_t box[4]) {
    trace("selectArea: Picking rect [%d - %d,%d - %d]", box[0], box[2], box[1], box[3]);
    UrObjConnFlagsSet(kObjInRun);
    ConnBuffer c;
    int count = 0;
    for (int pass = 0; pass < 2 && count == 0; ++pass)
        for (int i = urObjFirstConn(); i && i <= urObjLastConn(); ++i) {
            if (urObj(i).kind != ObjConn)
                continue;
            ConnGet(urObj(i).id, c.data());
            const bool endIn = inBox(c.data(), 0, box) || inBox(c.data(), ncorners(c.data()) - 1, box);
            if ((pass == 1 || endIn) && connInRectangle(c.data(), box[0], box[1], box[2], box[3])) {
                UrObjFlagsClear(i, kObjInRun);
                ++count;
            }
        }
    trace("selectArea: %d connections selected", count);
    if (count == 0) {
        UBeep();
        return 0;
    }
    return 1;
}

int RouteSelectCommand(int command) {
    if (UrObjValidate(0) != 1 || !urObjValid() || !routeSwitches().mapValid) {
        UStatusBeepTimed(2, "The routing map is not ready: choose route mode again.");
        return 1;
    }
    int32_t box[4] = {};
    bool shown = false;
    switch (command) {
    case cmd::BoxPick:
        if (boxOfView(box, shown) && selectArea(box))
            routeSelection(int(AttemptKind::Component), 0);
        return 1;
    case cmd::Finish:
    case cmd::FinishMenu:
    case cmd::AutorouteArea:
        if (!boxOfView(box, shown) || !shown) {
            selectAll();
            routeSelection(int(AttemptKind::Window), 0);
            return 1;
        }
        if (selectArea(box))
            routeSelection(int(AttemptKind::Component), 0);
        return 1;
    case cmd::PickPartToRoute:
        if (!dispatchState().cursorLocked)
            USetCursor(0);
        // Autoroute Part and Unroute Part set the action before they send the command; from
        // anywhere else (route mode's menu) a pick after a spent one routes.
        if (pickAction == 2)
            pickAction = 0;
        engine().toolCallback = CompPickCallback;
        return 1;
    case cmd::RerunResumePass:
        selectAll();
        routeSelection(int(AttemptKind::Window), 0);
        return 1;
    default:
        UBeep();
        return 0;
    }
}

int CompPickCallback(int command) {
    switch (command) {
    case cmd::PointerMoved:
        if (!dispatchState().cursorLocked)
            USetCursor(0);
        UStatusLineUpdate();
        return 1;
    case cmd::Pick:
        return guardedTool([] { return onComponentPick(); }, 1);
    case cmd::Cancel:
        // The action waiting for a pick goes with the pick: a later pick from route mode's menu
        // routes, it never unroutes.
        engine().toolCallback = nullptr;
        pickAction = 2;
        RestoreEditingMode();
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb
