// The interactive route: its start on the held corner, its tool call-back with the route context
// menu, the angle and snap commands, the layer change, and its end.
#include "pcb/route/interactive/interactive_route.h"
#include "pcb/route/interactive/route_edit_hooks.h"

#include "pcb/route/interactive/conn_rejoin.h"
#include "pcb/route/interactive/manual_install.h"
#include "pcb/route/interactive/net_highlight.h"
#include "pcb/route/interactive/route_accept.h"
#include "pcb/route/interactive/route_pick.h"
#include "pcb/route/interactive/route_width.h"
#include "pcb/route/interactive/rubber_band.h"

#include "route_tool_internal.h"

#include "pcb/commands.h"
#include "pcb/drc/online_check.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"
#include "pcb/selection.h"

#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {
// State shared by the functions below. The held connection's id and corner indices live in
// mzGoal() instead, so code that changes the one must keep the other in step.
InteractiveRoute route;

// This wrapper is the address stored as the tool call-back, and interactiveRouteActive() compares
// against it. Installing InteractiveRouteCallback directly would make a running route look
// inactive, and RouteEnd() would then not remove it.
int guardedCallback(int command) {
    return guardedTool([command] { return InteractiveRouteCallback(command); }, 1);
}

void restoreToolCursor() {
    if (!dispatchState().cursorLocked)
        USetCursor(3);
}

// A grid of zero or less, or no current window, leaves the cursor grid as it is.
void setCursorGrid(int32_t grid) {
    if (EngineWindow* w = engine().currentWindow; w && grid > 0)
        w->gridX = w->gridY = grid;
}

// The cursor grid of the route: the via grid when starting on a via (snapping), the route grid
// in use, or without snapping the remainder of the route grid by the base grid.
void applyCursorGrid() {
    const int32_t g = routeGridInUse(), base = baseGrid();
    if (!preferences().SNAPTOGRIDROUTING) {
        // With a route grid of 25 and a base grid of 10 the cursor grid becomes 5. With 20 and 10
        // the remainder is 0, which is no usable grid, so the base grid of 10 is taken.
        setCursorGrid(g % base ? g % base : base);
        return;
    }
    const int32_t via = designHeader().viaGrid;
    setCursorGrid(route.startOnVia && via > 0 ? via : g);
}

// The route menu: the layers the route may change to stand in a sub-menu by their names, and
// the snap and the angle mode in use are ticked.
void addContextMenu() {
    const Preferences& p = preferences();
    Host& h = host();
    const MzGoal& g = mzGoal();
    const DbRec hd = designHeader();
    for (int c : {cmd::FinishMenu, cmd::UnrouteSegment, cmd::Unroute, cmd::UnrouteNet})
        h.contextMenuAdd(c);
    if (!p.CURVEROUTING)
        h.contextMenuAdd(cmd::Add);
    std::vector<Host::MenuEntry> layers;
    for (int l = 1; l < hd.layerCount; ++l)
        if (layerEnabledForRouting(l) && !(layerFlags(l) & 0x36))
            layers.push_back({cmd::FirstLayerKey + l, layerName(l)});
    if (!layers.empty())
        h.contextMenuAddPopup(layers);
    h.contextMenuAdd(0);
    if (!p.CURVEROUTING)
        h.contextMenuAdd(cmd::Segment);
    ConnBuffer c;
    if (g.connId)
        ConnGet(g.connId, c.data());
    // The test for a held connection comes first because the buffer is filled only when there is
    // one. A held connection whose start corner is an arc does not get the entry.
    if (!g.connId || !arcAt(c.data(), g.crn1Index))
        h.contextMenuAdd(cmd::ExchangeEnds);
    for (int cmd : {cmd::ChangeWidth, cmd::AddVia, cmd::AddFreeVia, cmd::AddTestPoint, cmd::Lock, cmd::Unlock,
                    cmd::Tack})
        h.contextMenuAdd(cmd);
    h.contextMenuAdd(0);
    h.contextMenuAdd(cmd::ChangeViaType);
    addSnapAndAngleItems();
}

void endAndForget() {
    // RouteEnd() still needs connId to repaint the held connection whole, so the goal is cleared
    // only afterwards.
    RouteEnd();
    MzGoal& g = mzGoal();
    g.connId = 0;
    g.objIndex = 0;
}

// After an accepted finishing step: the layers back to the window's, the net line shown.
void afterAcceptedStep() {
    const EngineWindow* w = engine().currentWindow;
    route.routeLayer = w ? w->layer : 0;
    route.inserted = 0;
    UrObjValidate(0);
    ShowNetInfoPrompt();
}

int onCancel() {
    MzGoal& g = mzGoal();
    // The net is read first because RouteEnd() reloads the work connection and connId is cleared
    // below, while the net number is still needed for the ratsnest at the end.
    const int net = g.connId ? netOf(route.work.data()) : 0;
    route.pointerSaved = false;
    RouteEnd();
    g.connId = 0;
    g.objIndex = 0;
    USetPrompt("");
    UStatusLineUpdate();
    if (preferences().SELECTION_FILTER == 0)
        UrObjValidate(0);
    // A changed net has its ratsnest recomputed, and an unchanged one takes the snapshot path. One
    // of the two has to run so that the snapshot does not outlive the route.
    if (route.netChanged && net > 0)
        NetRatsnestRecompute(net);
    else
        NetSnapshotRestore(net, 0);
    return 1;
}

int onFinishByRouter() {
    Preferences& p = preferences();
    MzGoal& g = mzGoal();
    route.pointerSaved = false;
    // A route starting on a via is handled as a plain pick and does not enter the finishing step.
    if (route.startOnVia)
        return RouteClick(cmd::Pick);
    const int allow = p.ALLOW_DRC_ERRORS;
    // Errors are disallowed for this one step, whatever the user has chosen. A return added
    // between here and the line that puts the value back would leave the preference switched off.
    p.ALLOW_DRC_ERRORS = 0;
    // A level that is already open is reused. Otherwise one is opened, so that the held connection
    // is put into a level and not straight into the stored design.
    if (AltGetDepth() == 0)
        AltPush();
    ConnBuffer c;
    ConnGet(g.connId, c.data());
    putConn(g.connId, c.data());
    LayoutToPointer(1);
    const int accepted = acceptConn(0, 0, 1);
    p.ALLOW_DRC_ERRORS = allow;
    if (accepted)
        afterAcceptedStep();
    return 1;
}

int onSnapToggle() {
    Preferences& p = preferences();
    // Both grids are read before the preference flips. Each branch then sets the cursor grid by
    // the rule applyCursorGrid() uses for the new setting.
    const int32_t g = routeGridInUse(), base = baseGrid();
    if (p.SNAPTOGRIDROUTING) {
        setCursorGrid(g % base ? g % base : base);
        p.SNAPTOGRIDROUTING = 0;
    } else {
        route.routeGrid = g;
        const int32_t via = designHeader().viaGrid;
        setCursorGrid(route.startOnVia && via > 0 ? via : g);
        p.SNAPTOGRIDROUTING = 1;
    }
    return 1;
}

// Complete (30550): the route's open end rejoined to the nearest end of the net's other
// connections, and the rubber band goes on to it. Complete on the area (31208, duplicate): the
// held connection locked and a copy of it with a stretch left open made a new connection; the
// route goes on along the locked one.
int onComplete(bool duplicate) {
    MzGoal& g = mzGoal();
    if (duplicate && preferences().CURVEROUTING)
        return 1;
    popAll(0);
    AltPush();
    // The id and object index are copied because the rejoin and the acceptance may change what the
    // goal holds, and the duplicate case passes the original ones to acceptConn().
    const int16_t conn = g.connId;
    const uint16_t obj = g.objIndex;
    ConnBuffer held;
    ConnGet(conn, held.data());
    // The net is kept now because it is needed for the ratsnest when the route ends up holding
    // nothing.
    const int net = netOf(held.data());
    if (UrConnRejoin(duplicate ? 1 : 0, 1) == 1) {
        if (acceptConn(duplicate ? conn : 0, duplicate ? obj : 0, duplicate ? 1 : 0))
            route.inserted = 0;
        if (duplicate) {
            UrObjValidate(0);
            g.objIndex = g.connId ? objIndexOf(g.connId) : 0;
            route.routeLayer = 0;
        }
        if (g.connId == 0) {
            // Nothing is held any more: the route ends, its steps one undo level.
            endAndForget();
            route.routeLayer = 0;
            if (route.netChanged)
                NetRatsnestRecompute(net);
            else
                NetSnapshotRestore(net, 0);
            USetPrompt("");
            UStatusLineUpdate();
        }
        return 1;
    }
    // Without a rejoin the levels are popped and the route is set up anew through its own
    // commands. Only the plain Complete also lays out to the pointer again.
    popAll(0);
    UBeep();
    InteractiveRouteCallback(cmd::EraseTemp);
    InteractiveRouteCallback(cmd::RedrawTemp);
    if (!duplicate)
        InteractiveRouteCallback(cmd::PointerMoved);
    return 1;
}

// The undo of the last accepted step: the net as it was before it; the route goes on from there.
int onUndoStep() {
    MzGoal& g = mzGoal();
    // RouteEnd() reloads the work connection, so the net is taken from it beforehand. It later
    // tells whether the held id still belongs to the same net.
    const int net = g.connId ? netOf(route.work.data()) : 0;
    RouteEnd();
    USetPrompt("");
    UStatusLineUpdate();
    const EngineWindow* w = engine().currentWindow;
    int16_t first = g.crn1Index, last = g.crn2Index;
    // The corner indices go in as local copies and reach the goal only when a step was undone, so
    // a failed undo leaves the held corners alone.
    if (NetSnapshotUndoStep(net, first, last)) {
        UrObjValidate(0);
        g.objIndex = objIndexOf(g.connId);
        g.crn1Index = first;
        g.crn2Index = last;
    }
    // Undoing can remove or renumber connections. If id 12 was held and only 11 connections
    // remain, or id 12 now lies on another net, nothing is held any more.
    if (g.connId > 0 && g.connId <= designHeader().connCount) {
        ConnGet(g.connId, route.work.data());
        if (netOf(route.work.data()) != net)
            g.connId = 0;
    } else {
        g.connId = 0;
    }
    // RouteEnd() has already taken the call-back away, so returning here leaves the route ended.
    // Only routeInit() below installs it again.
    if (g.connId == 0) {
        g.objIndex = 0;
        route.routeLayer = w ? w->layer : 0;
        return 1;
    }
    routeInit(0);
    route.routeLayer = w ? w->layer : 0;
    return 1;
}

} // namespace

InteractiveRoute& interactiveRoute() {
    return route;
}

bool interactiveRouteActive() {
    return engine().toolCallback == guardedCallback;
}

// Tells whether the pointer is on an unlocked via at the held corner. On success it also stores
// the via and its extra value in the route, and on 0 those two fields keep their former values.
int StartOnViaTest() {
    const MzGoal& g = mzGoal();
    if (!g.arcAdjacent || g.connId == 0)
        return 0;
    ConnBuffer c;
    ConnGet(g.connId, c.data());
    const int k = g.crn1Index;
    if (k < 0 || k >= ncorners(c.data()) || viaOf(c.data(), k) == 0 || lockedAt(c.data(), k))
        return 0;
    uint8_t pad[ThruPad::size] = {};
    ThruGetLev(1, 1, pad);
    // The larger of the pad extent and the route grid counts as a hit, edge included. With an
    // extent of 60 and a grid of 25, a pointer 36 across and 48 up is exactly 60 away and still
    // hits.
    const double reach = std::max<double>(getField(pad, ThruPad::extent(0)), routeGridInUse());
    int32_t px = 0, py = 0;
    rawPointer(px, py);
    if (std::hypot(double(px) - X(c.data(), k), double(py) - Y(c.data(), k)) > reach)
        return 0;
    route.startVia = uint8_t(viaOf(c.data(), k));
    uint16_t extra = 0;
    // The reserved bytes are copied out as a 16-bit value, which avoids any demand on their
    // alignment.
    std::memcpy(&extra, cc(c.data(), k) + ConnCorner::reserved.offset, sizeof extra);
    route.startExtra = extra;
    return 1;
}

// Returns 1 when an open stretch, marked by layer 0, touches the held corner or the corner has no
// segment after it, and 0 when there is none to go on along. With reverse set, an open stretch
// before the corner is turned to lie after it, and the stored connection is changed.
int CanContinueTest(int reverse) {
    MzGoal& g = mzGoal();
    ConnBuffer c;
    ConnGet(g.connId, c.data());
    const int k = g.crn1Index, n = ncorners(c.data());
    if (k < 0 || k >= n - 1 || layerOf(c.data(), k) == 0)
        return 1;
    if (k == 0 || layerOf(c.data(), k - 1) != 0)
        return 0;
    if (reverse) {
        // With 5 corners and corner 3 held, the open stretch runs from 2 to 3. After the reversal
        // the held corner is 5 - 3 - 1 = 1 and the stretch runs from 1 to 2.
        const int first = n - k - 1;
        if (first >= 0) {
            ConnReverse(c.data());
            ConnPut(g.connId, c.data());
            g.crn1Index = int16_t(first);
            g.crn2Index = int16_t(first + 1);
        }
    }
    return 1;
}

void RouteStartFromCorner() {
    MzGoal& g = mzGoal();
    // A route that another command ended without its own end (a tool change takes the call-back
    // away): its steps become its one undo level before this route starts.
    if (NetSnapshotHeld() && !route.snapshotTaken) {
        const int16_t held = g.connId, first = g.crn1Index, last = g.crn2Index;
        // A join made before the interruption still has the net's ratsnest rebuilt (which may
        // renumber connections: the held one is followed).
        TrackConnIndexRenumber(held);
        if (route.netChanged)
            NetRatsnestRecompute(NetSnapshotNet());
        else
            NetSnapshotRestore(0, 0);
        // Only the id is translated to its new number. The corner indices are put back as they
        // were before the ratsnest was rebuilt.
        const int32_t now = ReturnTrackConnIndex();
        g.connId = int16_t(now), g.crn1Index = first, g.crn2Index = last;
        g.objIndex = objIndexOf(now);
    }
    route.endsHighlight = 0;
    // The order matters: the via test uses the corner as picked, and CanContinueTest(1) may then
    // store the connection reversed and move the corner. The start copy below is fetched after
    // both, so it matches the final corner order.
    route.startOnVia = StartOnViaTest();
    route.canContinue = route.startOnVia ? CanContinueTest(1) : 0;
    route.netChanged = 0;
    route.inserted = 0;
    route.widthChanged = 0;
    rubberBand().bendPreference = 0;
    rubberBand().firstLegAxis = 0;
    rubberBand().rememberedVia = route.startVia;
    ConnGet(g.connId, route.startCopy.data());
    connCopy(route.netlessCopy.data(), route.startCopy.data());
    setField(route.netlessCopy.data(), ConnRec::net, int16_t(0));
    routeInit(0);
    // routeInit() can give up without installing the call-back, so the first layout is made only
    // if the route is really active.
    if (interactiveRouteActive())
        InteractiveRouteCallback(cmd::PointerMoved);
}

// Loads the held connection into the work buffer, cuts that copy down to the rubber band and makes
// the route the active tool. A nonzero keep skips the cutting for a straight segment, but an arc
// is cut either way.
void routeInit(int keep) {
    MzGoal& g = mzGoal();
    if (g.connId == 0) {
        reportRouterError(RouterError(56215, 0, "routeInit without a held connection"));
        return;
    }
    if (g.crn2Index <= g.crn1Index)
        g.crn2Index = int16_t(g.crn1Index + 1);
    // With the windowed map a held connection needs an object index. Without one the route is
    // dropped altogether, so callers refresh objIndex before they come here.
    if (routeSwitches().windowedMap && g.objIndex == 0) {
        trace("routeInit: expectation 56212 failed: no object index");
        popAll(0);
        engine().toolCallback = nullptr;
        g.connId = 0;
        return;
    }
    g.shoveLevel = 300;
    uint8_t* w = route.work.data();
    ConnGet(g.connId, w);
    trace("routeInit: crns %d-%d", g.crn1Index, g.crn2Index);
    if (routeSwitches().routerActive)
        PrepNet(netOf(w));
    g.fastSearch = 1;
    if (!route.endsHighlight) {
        NetHighlight(w, 1);
        route.endsHighlight = 1;
    }
    const int n = ncorners(w);
    // The held corner must have a segment after it. With 4 corners, a held corner 3 is moved back
    // to 2 and the last one becomes 3.
    if (g.crn1Index > n - 2) {
        g.crn1Index = int16_t(std::max(n - 2, 0));
        g.crn2Index = int16_t(g.crn1Index + 1);
    }
    const int first = g.crn1Index, last = g.crn2Index;
    // All painting comes before the corners are deleted, because it uses the indices of the full
    // connection. With 6 corners and corner 2 held, deleting the first two and cutting the count
    // to 2 leaves old corners 2 and 3, joined on layer 0. Only the work copy is cut, not the
    // stored connection.
    if (!arcAt(w, first) && keep == 0) {
        paintConnSegs(w, 1, first, last, 1);
        if (route.startOnVia)
            setVia(w, first, 0);
        if (route.startOnVia && !route.canContinue) {
            paintConnSegs(w, 1, first - 1, first, 1);
            paintConnSegs(w, 0, 0, first - 1, 0);
        } else {
            paintConnSegs(w, 0, 0, first, 0);
        }
        paintConnSegs(w, 0, last, n - 1, 0);
        deleteCorners(w, 0, first);
        setField(w, ConnRec::cornerCount, int16_t(std::min(ncorners(w), 2)));
        setLayer(w, 0, 0);
        paintRubberBand(0, nullptr);
        paintRubberBand(1, w);
    } else if (arcAt(w, first)) {
        // The arc's own corner is dropped and the route starts from the corner before it. With the
        // arc at corner 2, corners 2 and 0 go and old corner 1 is the single one left.
        paintConnSegs(w, 0, first - 1, first + 1, 1);
        paintConnSegs(w, 0, 0, first - 1, 0);
        paintConnSegs(w, 0, last, n - 1, 0);
        deleteCorners(w, first, 1);
        deleteCorners(w, 0, std::max(first - 1, 0));
        setField(w, ConnRec::cornerCount, int16_t(std::min(ncorners(w), 1)));
        setLayer(w, 0, 0);
        paintRubberBand(1, w);
    }
    route.routeGrid = routeGridInUse();
    applyCursorGrid();
    const EngineWindow* win = engine().currentWindow;
    route.routeLayer = win ? win->layer : 0;
    route.secondLayer = 255;
    restoreToolCursor();
    // The call-back goes in last, when the work connection and the grid are ready. The early
    // returns above leave without installing it.
    engine().toolCallback = guardedCallback;
}

// Returns 1 once the route is laid out on the new layer. On 0 the window's layers, the route layer
// and the track width are as they were before the call.
int RouteLayerChange(int layer) {
    MzGoal& g = mzGoal();
    EngineWindow* w = engine().currentWindow;
    if (layer == 0) {
        UStatusBeepTimed(2, "No layer was specified");
        return 0;
    }
    if (!layerEnabledForRouting(layer)) {
        UStatusBeepTimed(2, "Layer is not enabled for routing");
        return 0;
    }
    if (layerFlags(layer) & 0x36) {
        UStatusBeepTimed(2, "Layer is not a routing layer");
        return 0;
    }
    ConnBuffer c;
    if (g.connId)
        ConnGet(g.connId, c.data());
    uint8_t n[NetRec::size];
    netRecord(netOf(c.data()), n);
    // Layer n is bit n - 1 of the mask, so layer 3 tests the value 4. Layers above 32 are refused
    // first because shifting a 32-bit value that far is undefined.
    if (layer > 32 || !(uint32_t(getField(n, NetRec::layerMask)) & (1u << (layer - 1)))) {
        UStatusBeepTimed(2, "Net is not enabled on that layer");
        return 0;
    }
    // Kept for the two later exits that have to put the window back.
    const uint8_t oldWindowLayer = w ? w->layer : 0, oldSecond = w ? w->secondLayer : 0;
    if (w && w->layer != layer) {
        w->secondLayer = w->layer;
        w->layer = uint8_t(layer);
    }
    DbRec h = designHeader();
    const int k = g.crn1Index;
    // Asked when the track tool would change layer at a corner that has no via and lies off the
    // via grid. With a via grid of 50, a corner at x = 125 leaves 25 and brings up the question.
    // Agreeing stores a via grid of 0 in the design header, not just for this step.
    if (h.viaGrid > 0 && k > 0 && g.connId && viaOf(c.data(), k) == 0 && w && w->tool == tool::Track &&
        (X(c.data(), k) % h.viaGrid != 0 || Y(c.data(), k) % h.viaGrid != 0)) {
        if (UAskOkCancel(rtText(56260)) != 1) {
            if (w)
                w->layer = oldWindowLayer, w->secondLayer = oldSecond;
            return 0;
        }
        h.viaGrid = 0;
        DbPut(&h);
    }
    const uint8_t oldLayer = route.routeLayer;
    const int32_t oldWidth = g.trackWidth;
    route.routeLayer = uint8_t(layer);
    const int32_t rule = netLayerWidth(netOf(c.data()), layer);
    // The layer's own width rule wins, then the net's width, then the width used so far. With no
    // rule and a net width of 12 the track gets 12.
    g.trackWidth = rule ? rule : getField(n, NetRec::width);
    if (g.trackWidth <= 0)
        g.trackWidth = oldWidth;
    // The layout is the last test of the change. The new layer and width are set before it because
    // they are not passed to it, so a failure has to undo both.
    if (!g.connId || !LayoutToPointer(0)) {
        USetPrompt("");
        UStatusShow(rtText(56202));
        route.routeLayer = oldLayer;
        g.trackWidth = oldWidth;
        if (w)
            w->layer = oldWindowLayer, w->secondLayer = oldSecond;
        return 0;
    }
    return 1;
}

// Takes the route off the screen and out of the tool call-back. It leaves connId and the net
// snapshot alone, so the caller must settle those.
void RouteEnd() {
    MzGoal& g = mzGoal();
    if (route.endsHighlight) {
        // Done before the work buffer is reloaded below, since the highlight is removed by the
        // connection the route was working on.
        NetHighlight(route.work.data(), 0);
        route.endsHighlight = 0;
    }
    paintRubberBand(0, nullptr);
    // The held id may be out of range after connections were removed. Then there is nothing to
    // check or repaint, and only the levels are popped.
    if (g.connId > 0 && g.connId <= designHeader().connCount) {
        ConnBuffer c;
        ConnGet(g.connId, c.data());
        AltPush();
        putConn(g.connId, c.data());
        if (preferences().ALLOW_DRC_ERRORS == 1)
            OnlineDrcCheck(5, 1);
        popAll(0);
        ConnGet(g.connId, route.work.data());
        RoutePreviewErase();
        paintConnWhole(route.work.data());
    } else {
        popAll(0);
    }
    g.fastSearch = 0;
    // Only the route's own call-back is removed, so a tool that has taken over meanwhile stays
    // installed.
    if (interactiveRouteActive())
        engine().toolCallback = nullptr;
}

// Returns 1 for a command dealt with here and 0 for one that is left to others, even if the route
// did some work for it first. Several cases call back into this function to erase, redraw or lay
// out anew.
int InteractiveRouteCallback(int command) {
    MzGoal& g = mzGoal();
    const Preferences& p = preferences();
    EngineWindow* w = engine().currentWindow;
    const DbRec h = designHeader();
    switch (command) {
    case cmd::PointerMoved: {
        // The snap position saved when the context menu opened is put back once, so the first
        // layout after the menu goes to that point and not to where the menu entry was clicked.
        if (route.pointerSaved && w) {
            w->snapX = route.savedPointer[2];
            w->snapY = route.savedPointer[3];
            route.pointerSaved = false;
        }
        int32_t x = 0, y = 0;
        snappedPointer(x, y);
        if (routeSwitches().windowedMap) {
            const int32_t* b = mazeGeometry().box;
            // Outside the map's window nothing is laid out and only the cursor changes. A pointer
            // exactly on the edge still counts as inside.
            if (x < b[0] || x > b[2] || y < b[1] || y > b[3]) {
                USetCursor(4);
                return 1;
            }
        }
        restoreToolCursor();
        LayoutToPointer(0);
        UStatusLineUpdate();
        return 1;
    }
    case cmd::Pick:
    case cmd::PickAdd:
        return RouteClick(command);
    case cmd::Cancel:
        return onCancel();
    case cmd::RedrawTemp:
        if (g.connId == 0) {
            uigraph_sendCommand(cmd::Cancel);
            return 1;
        }
        if (w && w->mode == ModeRoute) {
            // The object index is refreshed before routeInit(), which gives the route up on a zero
            // index when the map is windowed.
            UrObjValidate(0);
            g.objIndex = objIndexOf(g.connId);
        }
        routeInit(0);
        return 1;
    case cmd::Finish:
        // If no layout has opened a level yet, the held connection is put into a new one before
        // the finishing click.
        if (AltGetDepth() == 0) {
            AltPush();
            ConnBuffer c;
            ConnGet(g.connId, c.data());
            putConn(g.connId, c.data());
        }
        if (route.startOnVia) {
            uigraph_sendCommand(cmd::ChangeViaType);
            return 1;
        }
        return RouteClick(cmd::Pick);
    case cmd::EraseTemp:
        popAll(0);
        if (g.connId) {
            ConnGet(g.connId, route.work.data());
            RoutePreviewErase();
            paintRubberBand(0, nullptr);
        }
        return 1;
    case cmd::ContextMenu:
        route.pointerSaved = true;
        if (w) {
            int32_t x = 0, y = 0;
            rawPointer(x, y);
            route.savedPointer[0] = x, route.savedPointer[1] = y;
            route.savedPointer[2] = w->snapX, route.savedPointer[3] = w->snapY;
        }
        addContextMenu();
        return 1;
    case cmd::UnrouteSegment:
    case cmd::Delete:
        if (AltGetDepth() == 0)
            AltPush();
        if (RouteBackUp() == 1) {
            route.inserted = 0;
            acceptConn(0, 0, 1);
        } else {
            popAll(0);
        }
        UrObjValidate(0);
        route.routeLayer = 255;
        ShowNetInfoPrompt();
        // Backing up and accepting may have ended the route, so the layout to the pointer is made
        // only while it is active.
        if (interactiveRouteActive())
            InteractiveRouteCallback(cmd::PointerMoved);
        return 1;
    case cmd::Segment:
        InteractiveRouteCallback(cmd::EraseTemp);
        route.routeLayer = w ? w->layer : 0;
        route.endsHighlight = 0;
        // The drag is an optional hook. When none is installed the user gets a message instead of
        // a call through an empty hook.
        if (routeEditHooks().drag)
            routeEditHooks().drag(1);
        else
            UStatusBeepTimed(2, "Dragging a segment is not available in this version of the route tools.");
        return 1;
    case cmd::Undo:
        return onUndoStep();
    case cmd::ChangeWidth:
        if (TrackWidthDialog() == 1)
            route.widthChanged = 1;
        restoreToolCursor();
        LayoutToPointer(0);
        return 1;
    case cmd::Tack:
        route.pointerSaved = false;
        return 0;
    case cmd::FinishMenu:
        return onFinishByRouter();
    case cmd::MinimiseConnections:
        return 1;
    case cmd::DropToggle:
        if (w)
            w->operationActive = 0;
        return RouteClick(cmd::Pick);
    case cmd::SnapToGrid:
        return onSnapToggle();
    case cmd::ArcCorners:
    case cmd::AnyAngleCorners:
    case cmd::DiagonalCorners:
    case cmd::OrthogonalCorners:
        // The angle modes are route mode's own commands; the next pointer move lays out anew.
        return 0;
    case cmd::Complete:
        return onComplete(false);
    case cmd::Add:
        return onComplete(true);
    case cmd::WidenTrack:
    case cmd::NarrowTrack:
        // A step is one base grid, negative to narrow. With a base grid of 5 the width step is +5
        // or -5.
        if (WidthStep(command == cmd::WidenTrack ? baseGrid() : -baseGrid()) == 1)
            route.widthChanged = 1;
        restoreToolCursor();
        LayoutToPointer(0);
        return 1;
    case cmd::Lock:
    case cmd::Unlock:
        // The route is rebuilt from the stored connection first, and the 0 then leaves the locking
        // itself to others.
        InteractiveRouteCallback(cmd::EraseTemp);
        InteractiveRouteCallback(cmd::RedrawTemp);
        return 0;
    default:
        if (command >= cmd::FirstLayerKey + 1 && command <= cmd::FirstLayerKey + h.layerCount) {
            // The result is not passed on: a refused layer has already shown its message, so the
            // key counts as used either way.
            RouteLayerChange(command - cmd::FirstLayerKey);
            return 1;
        }
        (void)p;
        return 0;
    }
}

} // namespace pcb
