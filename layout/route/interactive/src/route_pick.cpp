// The route tools' pick and the dispatch of the command that asked for it.
#include "pcb/route/interactive/route_pick.h"

#include "pcb/route/interactive/interactive_route.h"
#include "pcb/route/interactive/manual_install.h"
#include "pcb/route/interactive/net_highlight.h"
#include "pcb/route/interactive/route_edit_hooks.h"

#include "route_tool_internal.h"

#include "pcb/autoroute/pick_segment.h"
#include "pcb/commands.h"
#include "pcb/conn_arcs.h"
#include "pcb/drc/online_check.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/minimize_connections.h"
#include "pcb/preferences.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"
#include "pcb/routed_length.h"
#include "pcb/selection.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/geometry.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

bool isSteeringTool(int t) {
    return t == tool::Route1 || t == tool::Route2 || t == tool::Route3;
}

int currentTool() {
    const EngineWindow* w = engine().currentWindow;
    return w ? w->tool : 0;
}

// The commands whose actions belong to the route tools not built yet: a message says so.
int notYetBuilt(const char* what) {
    char text[200];
    std::snprintf(text, sizeof text, "%s is not available in this version of the route tools.", what);
    UStatusBeepTimed(2, text);
    return 1;
}

// The window's current layer from the held stretch (a surface pad's own layer at corner 0).
void layerFromPick(const uint8_t* c) {
    EngineWindow* w = engine().currentWindow;
    const MzGoal& g = mzGoal();
    if (!w)
        return;
    const int k = g.crn1Index;
    int layer = layerOf(c, k);
    if (layer == 0 && k > 0)
        layer = layerOf(c, k - 1);
    if (layer == 0 && k == 0 && getField(c, ConnRec::fromComp) > 0) {
        const int comp = getField(c, ConnRec::fromComp), pin = getField(c, ConnRec::fromPin);
        const bool onCurrent = w->layer != 0 && endPad(comp, pin, w->layer).exists;
        if (!onCurrent)
            for (int l : {1, 2})
                if (endPad(comp, pin, l).exists) {
                    layer = l;
                    break;
                }
    }
    if (layer != 0 && layer != w->layer) {
        w->secondLayer = w->layer;
        w->layer = uint8_t(layer);
        UStatusLineUpdate();
    }
}

// In DRC Prevent mode a picked track that already breaks the rules is named in the status bar
// (the edits that would keep the violation are refused later); the pick itself goes on. The
// track is checked as it stands, in a level that is discarded again.
void warnOfHeldViolations(const uint8_t* c) {
    const Preferences& p = preferences();
    const RouteSwitches& sw = routeSwitches();
    if (!p.ACTIVATE_ON_LINE_DRC || p.ALLOW_DRC_ERRORS == 1 || !sw.routerActive || !sw.mapValid)
        return;
    AltPush();
    putConn(mzGoal().connId, c);
    const bool clear = RouteCheckWorkingSet(0) == 1;
    AltPop(0);
    if (!clear)
        UStatusBeepTimed(5,
                         "Trace has DRC violations.\nSome edit operations prohibited in DRC Prevent Mode.");
}

} // namespace

int32_t HeldStretchWidth(const uint8_t* c) {
    const MzGoal& g = mzGoal();
    const int k = g.crn1Index;
    if (k < 0 || k >= ncorners(c))
        return netWidth(netOf(c));
    if (k > 0 && layerOf(c, k) == 0 && layerOf(c, k - 1) != 0)
        return widthOf(c, k - 1);
    if (k == 0 && layerOf(c, 0) == 0) {
        const EngineWindow* w = engine().currentWindow;
        if (const int32_t rule = netLayerWidth(netOf(c), w ? w->layer : 0))
            return rule;
        return netWidth(netOf(c));
    }
    return widthOf(c, k) ? widthOf(c, k) : netWidth(netOf(c));
}

std::string NetInfoText() {
    const MzGoal& g = mzGoal();
    if (g.connId == 0)
        return {};
    const DbRec h = designHeader();
    if (g.connId < 1 || g.connId > h.connCount)
        return {};
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    uint8_t n[NetRec::size];
    netRecord(netOf(c.data()), n);
    const char* name = NameStr(getField(n, NetRec::name));
    const std::string width = BaseToStr(HeldStretchWidth(c.data()));
    const std::string length = BaseToStr(int32_t(std::lround(ConnRoutedLength(c.data()))));
    char text[256];
    std::snprintf(text, sizeof text, "Net \"%s\"  Width %s  Length %s  ", name ? name : "", width.c_str(),
                  length.c_str());
    return text;
}

void ShowNetInfoPrompt() {
    if (mzGoal().connId)
        USetPrompt(NetInfoText());
}

int UrUnlockPrompt() {
    const MzGoal& g = mzGoal();
    if (g.connId == 0)
        return 0;
    ConnBuffer c;
    ConnGet(g.connId, c.data());
    const int a = g.crn1Index, b = g.crn2Index, n = ncorners(c.data());
    if (a < 0 || b >= n || a >= n)
        return 1;
    const bool routed = layerOf(c.data(), a) != 0 || (b > 0 && layerOf(c.data(), b - 1) != 0);
    if (lockedAt(c.data(), a) && lockedAt(c.data(), b) && routed) {
        if (UAskOkCancel(rtText(53015)) != 1)
            return 0;
        for (int i = 0; i < n; ++i)
            setFlags(c.data(), i, uint16_t(flagsOf(c.data(), i) & ~ConnCornerLocked));
        ConnPut(g.connId, c.data());
    }
    return 1;
}

namespace {
bool g_toolStopping = false;
} // namespace

bool UrToolStopping() {
    return g_toolStopping;
}

void UrToolCancel() {
    EngineState& e = engine();
    if (!e.toolCallback)
        return;
    RoutePreviewErase();
    struct Stopping {
        bool was = std::exchange(g_toolStopping, true);
        ~Stopping() { g_toolStopping = was; }
    } stopping;
    e.toolCallback(cmd::EraseTemp);
    if (preferences().ACTIVATE_ON_LINE_DRC)
        OnlineDrcCheck(5, 1);
}

int grabSomething(unsigned command) {
    MzGoal& g = mzGoal();
    if (UrObjValidate(0) != 1) {
        trace("grabSomething: no map");
        return 0;
    }
    const bool plain = command == cmd::PickAdd || command == cmd::HighlightNet;
    if (g.connId == 0) {
        int32_t x = 0, y = 0;
        snappedPointer(x, y);
        const EngineWindow* w = engine().currentWindow;
        if (!grabSomethingPick(x, y, w ? w->layer : 1)) {
            trace("grabSomething: nothing there");
            return 0;
        }
        SendProbe(12, g.connId, g.crn1Index);
        if (!plain && UrUnlockPrompt() != 1) {
            g.connId = 0;
            g.objIndex = 0;
            return 0;
        }
    }
    if (g.objIndex == 0)
        g.objIndex = objIndexOf(g.connId);
    if (g.objIndex == 0 && routeSwitches().routerActive) {
        g.connId = 0;
        return 0;
    }
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    if (!plain)
        warnOfHeldViolations(c.data());
    layerFromPick(c.data());
    if ((getField(c.data(), ConnRec::flags) & ConnFlagArcs) && isSteeringTool(currentTool())) {
        uigraph_sendCommand(cmd::Cancel);
        return 0;
    }
    return 1;
}

int UrToolDispatch(unsigned command, int mayMove) {
    MzGoal& g = mzGoal();
    UrToolCancel();
    if (grabSomething(command) != 1) {
        // A Shift or Ctrl click that picks nothing ends the selection and clears the marks.
        if (command == cmd::PickAdd && routeEditHooks().select)
            routeEditHooks().select(1);
        return 0;
    }
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    g.trackWidth = HeldStretchWidth(c.data());
    UStatusShow(NetInfoText());
    UStatusLineUpdate();
    switch (command) {
    case cmd::PickAdd:
        if (routeEditHooks().select)
            return routeEditHooks().select(0);
        return notYetBuilt("Selecting track segments");
    case cmd::UnrouteSegment:
    case cmd::Delete:
    case cmd::Unroute:
    case cmd::UnrouteNet:
        g.ripBack = command == cmd::Unroute || command == cmd::UnrouteNet ? 1 : 0;
        if (routeEditHooks().unrouteHeld)
            return routeEditHooks().unrouteHeld(int(command)) * 0 + 1;
        return notYetBuilt("Unrouting by the route tool");
    case cmd::Tack:
        if (routeEditHooks().steerPoint)
            return routeEditHooks().steerPoint() * 0 + 1;
        return notYetBuilt("Steering through a point");
    case cmd::FinishMenu:
    case cmd::RouteNextRipBack:
        if (preferences().CURVEROUTING)
            return 1;
        g.ripBack = command == cmd::RouteNextRipBack ? 1 : 0;
        if (g.objIndex)
            UrRouteConn();
        return 1;
    case tool::Track:
    case tool::Route4:
        g.ripBack = 0;
        MoveInit(mayMove);
        return 1;
    case tool::Route1:
    case tool::Route2:
    case tool::Route3:
        g.ripBack = 0;
        if (routeEditHooks().steer)
            return routeEditHooks().steer(int(command)) * 0 + 1;
        return notYetBuilt("Semi-automatic routing");
    case cmd::Add:
        // Copy routes: the tracks of the drag box go to the copy tool.
        if (!routeModeHooks().copyRoutes || !routeModeHooks().copyRoutes(int(command)))
            UStatusBeepTimed(2, "Unable to find valid tracks to copy.");
        return 1;
    default:
        // A command this dispatch does not know is a fault of its caller: refused, never fatal.
        trace("UrToolDispatch: command %u", command);
        return 1;
    }
}

RouteEditHooks& routeEditHooks() {
    static RouteEditHooks h;
    return h;
}

void MoveInit(int mayMove) {
    MzGoal& g = mzGoal();
    const DbRec h = designHeader();
    if (g.connId < 1 || g.connId > h.connCount)
        return;
    const int c0 = g.crn1Index;
    g.attemptKind = 0;
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    if (c0 < 0 || c0 > ncorners(c.data()) - 2) {
        popAll(0);
        engine().toolCallback = nullptr;
        g.connId = 0;
        return;
    }
    g.shoveLevel = 300;
    g.crn1Index = int16_t(c0);
    g.crn2Index = int16_t(c0 + 1);
    g.hopCount = 0;
    // In the any-angle and curve modes a click on a routed corner moves it (or makes an arc).
    if (mayMove && routeEditHooks().cornerMove && routeEditHooks().cornerMove(mayMove) == 1)
        return;
    // In the 45 and 90 degree modes a click on a routed segment drags the segment.
    const Preferences& p = preferences();
    if (mayMove && layerOf(c.data(), c0) != 0 && !arcAt(c.data(), c0 + 1) && !arcAt(c.data(), c0) &&
        (p.DEGREE45ROUTING || p.DEGREE90ROUTING) && routeEditHooks().drag) {
        routeEditHooks().drag(1);
        return;
    }
    RouteStartFromCorner();
}

namespace {

// The lock flag set or cleared on the held connection from corner 0 to the held corner and on
// along its routed segments; the connection is no longer held when the walk reached its end.
void lockWalk(bool on) {
    MzGoal& g = mzGoal();
    if (g.connId == 0) {
        UBeep();
        return;
    }
    ConnBuffer c;
    ConnGet(g.connId, c.data());
    uint8_t* b = c.data();
    const int n = ncorners(b);
    const int k = std::clamp<int>(g.crn1Index, 0, std::max(n - 1, 0));
    auto mark = [&](int i) {
        const uint16_t f = flagsOf(b, i);
        setFlags(b, i, on ? uint16_t(f | ConnCornerLocked) : uint16_t(f & ~ConnCornerLocked));
    };
    for (int i = 0; i <= k && i < n; ++i)
        mark(i);
    int i = k + 1;
    for (; i < n && layerOf(b, i - 1) != 0; ++i)
        mark(i);
    ConnPut(g.connId, b);
    if (i >= n) {
        g.connId = 0;
        g.objIndex = 0;
    }
}

// The net of the held connection put into a new level unchanged (every one of its connections).
int netIntoLevel() {
    const MzGoal& g = mzGoal();
    if (g.connId == 0)
        return 0;
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    const int net = netOf(c.data());
    AltPush();
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        AltGet(DbKind::Conn, id, c.data());
        putConn(id, c.data());
    }
    return net;
}

} // namespace

void UrLockRoute() {
    lockWalk(true);
}
void UrUnlockRoute() {
    lockWalk(false);
}

void NetMinimize() {
    if (!netIntoLevel())
        return;
    MinimizeConnections();
    paintWorkingSet();
    AltPop(1);
    if (engine().currentWindow && engine().currentWindow->mode == ModeRoute)
        UrResetLists();
}

} // namespace pcb
