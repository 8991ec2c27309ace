// The route tool: the pointer and the route menu of the track selection and manual route tools
// turned into actions on one connection.
#include "pcb/route/interactive/route_tool.h"
#include "pcb/route/interactive/route_via.h"

#include "pcb/route/interactive/interactive_route.h"
#include "pcb/route/interactive/net_connectivity.h"
#include "pcb/route/interactive/net_length.h"
#include "pcb/route/interactive/route_accept.h"
#include "pcb/route/interactive/route_edit_hooks.h"
#include "pcb/route/interactive/route_pick.h"
#include "pcb/route/interactive/route_select.h"
#include "pcb/route/interactive/route_width.h"

#include "route_tool_internal.h"

#include "pcb/autoroute/pick.h"
#include "pcb/autoroute/zoom_to_conn.h"
#include "pcb/batch.h"
#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/minimize_connections.h"
#include "pcb/preferences.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"
#include "pcb/selection.h"

#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

int toolNow() {
    const EngineWindow* w = engine().currentWindow;
    return w ? w->tool : 0;
}

bool validated() {
    return UrObjValidate(0) == 1;
}

// Route from the other end of the held connection (30282).
int routeFromOtherEnd() {
    MzGoal& g = mzGoal();
    if (!routeSwitches().mapValid || !g.connId)
        return 0;
    UrToolCancel();
    popAll(0);
    // A tool that ended on the cancel may have let the connection go.
    if (!g.connId)
        return 0;
    ConnBuffer c;
    ConnGet(g.connId, c.data());
    const int n = ncorners(c.data());
    if (g.crn1Index < 0 || g.crn1Index >= n - 1 || arcAt(c.data(), g.crn1Index))
        return 0;
    ConnReverse(c.data());
    ConnPut(g.connId, c.data());
    g.crn1Index = int16_t(n - g.crn1Index - 2);
    g.crn2Index = int16_t(g.crn1Index + 1);
    g.objIndex = objIndexOf(g.connId);
    MoveInit(0);
    return 1;
}

// Route next (30328, 34442): the next connection with a stretch to route, the view centred on
// it, and the route tool's action started on its first unrouted corner.
int routeNext() {
    MzGoal& g = mzGoal();
    UrEndPick();
    if (!NextUnroutedConn()) {
        UMessageInfo("All enabled nets are fully routed.");
        g.connId = 0;
        g.objIndex = 0;
        return 1;
    }
    g.ripBack = 0;
    UrZoomToConn();
    if (validated() && (g.objIndex = objIndexOf(g.connId)) != 0)
        UrToolDispatch(unsigned(toolNow()), 0);
    return 1;
}

// Net highlight (34448): the picked connection's net drawn highlighted, the same pick again or
// an empty pick turns it off.
int netHighlight() {
    static int16_t remembered = 0;
    MzGoal& g = mzGoal();
    EngineWindow* w = engine().currentWindow;
    UrEndPick();
    const bool grabbed = grabSomething(34448) == 1;
    auto toggleOff = [&] {
        if (w)
            w->flags = uint16_t(w->flags ^ 0x40);
        host().invalidateView();
        remembered = 0;
        UStatusLineUpdate();
    };
    if (!grabbed) {
        toggleOff();
        return 1;
    }
    if (g.connId == remembered) {
        g.connId = 0;
        UrEndPick();
        toggleOff();
        return 1;
    }
    if (w)
        w->flags = uint16_t(w->flags | 0x40);
    const std::string line = NetInfoText();
    remembered = g.connId;
    g.connId = 0;
    UrEndPick();
    USetPrompt(line);
    UStatusLineUpdate();
    return 1;
}

int lockCommand(bool lock) {
    MzGoal& g = mzGoal();
    if (!g.connId && grabSomething(34448) != 1) {
        UBeep();
        return 1;
    }
    const int t = toolNow();
    if (t != tool::Route1 && t != tool::Route2 && t != tool::Route3)
        UrToolCancel();
    const int16_t held = g.connId;
    if (lock)
        UrLockRoute();
    else
        UrUnlockRoute();
    if (g.connId == 0) {
        // The whole route got locked: the pick ends.
        g.connId = held;
        UrEndPick();
        g.connId = 0;
    }
    return 1;
}

} // namespace

int RouteTool(int command) {
    const int c = command & 0xffff;
    const bool busy = batchSweepRunning();
    MzGoal& g = mzGoal();
    switch (c) {
    case cmd::Pick:
        if (busy)
            return 0;
        if (!validated())
            return 1;
        UrEndPick();
        return UrToolDispatch(unsigned(toolNow()), preferences().AUTORIP == 1 ? 0 : 1);
    case cmd::PickAdd:
        if (busy)
            return 0;
        if (validated()) {
            UrEndPick();
            UrToolDispatch(30024, 0);
        }
        return 1;
    case cmd::Cancel:
        UrEndPick();
        return 1;
    case cmd::ButtonDownAlt:
        // Alt + click: re-route the picked connection from the pointer on; while a route runs, a
        // click of that route.
        if (busy)
            return 0;
        if (!validated())
            return 1;
        if (interactiveRouteActive())
            return InteractiveRouteCallback(cmd::Pick);
        UrEndPick();
        if (grabSomething(30015) == 1 && RerouteFromCorner(g.connId, g.crn1Index) == 1)
            return 1;
        UrEndPick();
        return RouteTool(cmd::Pick);
    case cmd::Finish:
        // Double click or Enter: the steering tools autoroute the held connection.
        if (toolNow() == tool::Track || toolNow() == tool::Route4)
            return 1;
        return RouteTool(30268);
    case cmd::EraseTemp:
        UrToolCancel();
        return 1;
    case cmd::AddVia:
    case cmd::AddFreeVia:
        if (busy)
            return 0;
        if (validated()) {
            UrToolCancel();
            if ((g.connId || grabSomething(c) == 1) && UrAddVia(c == cmd::AddFreeVia) != 1)
                UStatusBeepTimed(2, rtText(53045));
            UrEndPick();
        }
        return 1;
    case cmd::AddTestPoint:
    case cmd::ChangeViaType:
        if (busy)
            return 0;
        if (validated()) {
            UrToolCancel();
            if (g.connId || grabSomething(c) == 1)
                c == cmd::AddTestPoint ? AddTestPoint() : UrViaSelect();
            UrEndPick();
        }
        return 1;
    case cmd::ChangeWidth:
        if (busy)
            return 0;
        if (validated()) {
            UrToolCancel();
            if (g.connId || grabSomething(c) == 1)
                TrackWidthDialog();
            UrEndPick();
        }
        return 1;
    case cmd::ExchangeEnds:
        return busy ? 0 : routeFromOtherEnd();
    case cmd::Add:
        // Copy Tracks: the routes inside the drag box, as the mode copies them; nothing without
        // a box.
        if (busy)
            return 0;
        if (routeModeHooks().copyRoutes)
            routeModeHooks().copyRoutes(c);
        return 1;
    case cmd::Tack:
        // The steer-through point on the segment under the pointer.
        if (busy)
            return 0;
        if (validated()) {
            UrEndPick();
            UrToolDispatch(30264, 0);
        }
        return 1;
    case cmd::RouteNext:
    case cmd::SelectNextMenu:
        return busy ? 0 : routeNext();
    case cmd::MinimiseConnections:
        if (busy)
            return 0;
        if (g.connId == 0 && AltGetDepth() == 0) {
            MinimizeConnections();
            UrObjInvalidate();
            UrObjValidate(0);
        } else {
            UBeep();
        }
        return 1;
    case cmd::HighlightNet:
        return netHighlight();
    case cmd::TuneLengths:
        // Tune lengths: the nets short of their minimum or match group get bumps (switch u).
        if (busy)
            return 0;
        UrToolCancel();
        if (NetLengthTune() == 1)
            UrObjValidate(0);
        else
            UBeep();
        return 1;
    case cmd::FinishMenu:
        // Autoroute: the connections of the drag box when one is shown, else the held one or the
        // one under the pointer.
        if (preferences().CURVEROUTING)
            return 1;
        if (busy)
            return 0;
        if (validated()) {
            if (routeSwitches().dragBoxShown || dragBoxShown())
                return RouteSelectCommand(30268);
            // A steering tool's held connection is routed wherever the pointer is; without a
            // tool at work, the connection under the pointer.
            if (!engine().toolCallback)
                UrEndPick();
            UrToolDispatch(30268, 0);
        }
        return 1;
    case cmd::Lock:
    case cmd::Unlock:
        return busy ? 0 : lockCommand(c == cmd::Lock);
    case cmd::PaintObjectMap:
    case cmd::PaintCellMap:
    case cmd::PaintViaMap:
        // The router's maps for debugging; otherwise unknown commands.
        if (!DebugMode || !routeEditHooks().routeMap)
            return 0;
        validated();
        routeEditHooks().routeMap(c);
        return 1;
    case cmd::UnrouteSegment:
    case cmd::Delete:
    case cmd::Unroute:
    case cmd::UnrouteNet:
        // Unroute: the drag box's copper when the view shows one, else the connection under the
        // pointer (30260 there reaches over the routing window, 30262 over its net).
        if (busy)
            return 0;
        if (!validated())
            return 1;
        UrToolCancel();
        if (c != cmd::UnrouteNet && routeEditHooks().unrouteArea &&
            (routeSwitches().dragBoxShown || dragBoxShown()))
            return routeEditHooks().unrouteArea(c), 1;
        UrEndPick();
        if (UrToolDispatch(unsigned(c), 0) == 0)
            UBeep();
        return 1;
    default:
        return 0;
    }
}

void installInteractiveRoute(bool on) {
    routeModeHooks().routeTool = on ? [](int t, int command) {
        (void)t;
        return RouteTool(command);
    } : std::function<int(int, int)>();
    // Route mode's autoroute commands (30270, 30272, 30276) route the selected connections.
    routeModeHooks().autoroute =
        on ? [](int command) { return RouteSelectCommand(command); } : std::function<int(int)>();
    installPlanePinCheck(on);
    // Artwork mode's 30656 tunes the nets short of their rules, as the route tool's does.
    routeModeHooks().tuneLengths = on ? [](int) {
        if (NetLengthTune() == 1)
            host().invalidateView();
        else
            UBeep();
        return 1;
    } : std::function<int(int)>();
}

} // namespace pcb
