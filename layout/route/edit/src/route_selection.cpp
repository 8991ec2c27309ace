// The selected route and its commands.
#include "pcb/route/edit/route_selection.h"
#include "pcb/route/edit/steer_point.h"
#include "pcb/route/edit/steering.h"

#include "pcb/route/edit/segment_drag.h"
#include "pcb/route/edit/unroute.h"

#include "edit_internal.h"
#include "route_tool_internal.h"

#include "pcb/commands.h"
#include "pcb/drc/online_check.h"
#include "pcb/drc/working_set.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/route/interactive/interactive_route.h"
#include "pcb/route/interactive/route_pick.h"
#include "pcb/route/interactive/route_width.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"
#include "pcb/selection.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <algorithm>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

// Runs the selection tool on the connection held in the router's shared goal. SelStart highlights
// it and makes SelTool the engine's call-back; SelTool then turns each command into a layer or
// width change, an unroute, a step along the net, a mark or a hand-over to another tool. Layer and
// width changes are written into an edit level that keepOrAsk keeps or drops. SelEnd takes the
// highlight off, lets go of the connection and frees the call-back, so a tool that needs the
// connection afterwards is reached through endKeepingHeld.
constexpr const char* kDrcQuestion = "This operation will create a DRC violation.  Continue?";

// `widthLevel` is true while an outer edit level for width changes is open, which SelEnd must
// install. `widthBefore` is the last accepted width, and `marks` lists the connections whose
// stored record was given the mark flag.
struct Selection {
    bool active = false;
    bool widthLevel = false;
    int32_t widthBefore = 0;
    std::vector<int16_t> marks;
} sel;

int toolNow() {
    const EngineWindow* w = engine().currentWindow;
    return w ? w->tool : 0;
}

bool inRouteMode() {
    const EngineWindow* w = engine().currentWindow;
    return w && w->mode == ModeRoute;
}

void drawHeld(int highlight) {
    const MzGoal& g = mzGoal();
    if (!g.connId)
        return;
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    paintConnSegs(c.data(), 0, 0, ncorners(c.data()) - 1, highlight);
}

// The open level with the edited connection: kept when the rules allow it or the designer
// says so. True when kept.
bool keepOrAsk() {
    const Preferences& p = preferences();
    if (p.ALLOW_DRC_ERRORS == 1) {
        // The check runs while the level is still open, and its result is not looked at: with
        // errors allowed the edit is kept whatever it finds.
        OnlineDrcCheck(4, 1);
        AltPop(1);
        return true;
    }
    // The order of the tests matters: outside route mode the edit is kept without a check, and the
    // question comes up only after the rules have failed.
    if (!inRouteMode() || redit::levelKeepsRules() == 1 || UAskYesNo(kDrcQuestion) == 1) {
        AltPop(1);
        return true;
    }
    AltPop(0);
    return false;
}

bool allowed() {
    return UrUnlockPrompt() == 1;
}

// Ends the selection but keeps the held connection for the next tool.
void endKeepingHeld() {
    MzGoal& g = mzGoal();
    // SelEnd zeroes the connection and object index, so they are copied out first and put back
    // after it.
    const int16_t id = g.connId, a = g.crn1Index, b = g.crn2Index;
    const uint16_t obj = g.objIndex;
    SelEnd(0);
    g.connId = id, g.crn1Index = a, g.crn2Index = b, g.objIndex = obj;
}

// The held connection handed on to the manual route tools' action (the interactive route or the
// segment drag), `passOn` then given to the call-back that installed; other tools end the
// selection.
int handOn(int mayMove, int passOn) {
    if (!allowed()) {
        SelEnd(0);
        return 1;
    }
    const int t = toolNow();
    endKeepingHeld();
    if (t == tool::Route1 || t == tool::Route2 || t == tool::Route3) {
        MzGoal& g = mzGoal();
        g.ripBack = 0;
        // A plain pick arrives with 0 and starts steering. A menu finish carries a command number
        // and routes the open stretches instead, provided curve routing is off and the router
        // knows the object.
        if (passOn == 0) {
            SteerInit(t);
        } else if (!preferences().CURVEROUTING && g.objIndex) {
            // The route tools' autoroute of the held connection: its unrouted stretches.
            guardedTool([] { return UrRouteConn(); }, 0);
        } else {
            SelEnd(0);
        }
        return 1;
    }
    if (t != tool::Track && t != tool::Route4) {
        SelEnd(0);
        return 1;
    }
    mzGoal().ripBack = 0;
    MoveInit(mayMove);
    // endKeepingHeld has taken SelTool off, so the command goes to whichever call-back stands
    // after MoveInit, and is dropped when there is none.
    if (passOn && engine().toolCallback)
        engine().toolCallback(passOn);
    return 1;
}

// `ripBack` is 0 for the segment commands and 1 for a whole connection or net. UnrouteSel finds
// its connection in the goal, so the hold must outlive the first SelEnd; the last one lets go of
// it, also when the unlock prompt was declined.
int unroute(int command, int ripBack) {
    if (allowed()) {
        mzGoal().ripBack = ripBack;
        endKeepingHeld();
        UnrouteSel(command);
    }
    SelEnd(0);
    return 1;
}

} // namespace

bool selectionActive() {
    return sel.active;
}

const std::vector<int16_t>& markedRoutes() {
    return sel.marks;
}

int SelStart(int end) {
    if (end == 1) {
        SelEnd(0);
        return 0;
    }
    MzGoal& g = mzGoal();
    if (g.connId <= 0 || g.connId > designHeader().connCount) {
        UBeep();
        return 0;
    }
    drawHeld(1);
    if (preferences().ALLOW_DRC_ERRORS == 1) {
        ConnBuffer c;
        AltGet(DbKind::Conn, g.connId, c.data());
        // The connection is put unchanged into a temporary level just for the online check, then
        // the level is dropped, so selecting edits nothing.
        AltPush();
        putConn(g.connId, c.data());
        OnlineDrcCheck(4, 1);
        AltPop(0);
    }
    sel.active = true;
    sel.widthBefore = g.trackWidth;
    engine().toolCallback = SelTool;
    ShowNetInfoPrompt();
    return 1;
}

namespace redit {

// Segment i runs from corner i to corner i + 1, and `k` is the picked segment. `d` becomes the
// last corner up to `k` that starts the run, `e` the first corner after it that ends the run. With
// six corners, all segments routed, a via at corner 1 and k = 2, d is 1 and e is 5, so segments 1
// to 4 move.
bool moveRunToLayer(uint8_t* c, int k, int L, const char** why) {
    const int n = ncorners(c);
    // The run: the routed segments around the corner, up to an unrouted segment or a via.
    int d = 0;
    for (int i = 0; i <= k; ++i) {
        if (i > 0 && layerOf(c, i - 1) == 0)
            d = i;
        if (viaOf(c, i))
            d = i;
    }
    int e = n - 1;
    for (int i = k + 1; i < n; ++i)
        if (layerOf(c, i) == 0 || viaOf(c, i)) {
            e = i;
            break;
        }
    // Locks are tested over the whole run before anything is written, so a refusal leaves the
    // caller's buffer as it was.
    for (int i = d; i < e; ++i) {
        if (lockedAt(c, i)) {
            *why = "Locked copper cannot be moved to another layer.";
            return false;
        }
    }
    for (int i = d; i < e; ++i) {
        setLayer(c, i, L);
        // A via is dropped where both sides are now on L. At the run's first corner this looks at
        // the copper before the run, which has not been moved.
        if (i > 0 && layerOf(c, i - 1) == L)
            setVia(c, i, 0);
        if (i < n - 1 && layerOf(c, i + 1) == L)
            setVia(c, i + 1, 0);
    }
    // A via left at the run's end where the neighbour is already on L has nothing to join.
    if (e < n - 1 && layerOf(c, e) == L)
        setVia(c, e, 0);
    if (d > 0 && layerOf(c, d - 1) == L)
        setVia(c, d, 0);
    return true;
}

} // namespace redit

int SelLayerChange(int L) {
    MzGoal& g = mzGoal();
    if (!g.connId || L < 1 || L > designHeader().layerCount) {
        UBeep();
        return 0;
    }
    ConnBuffer buf;
    uint8_t* c = buf.data();
    AltGet(DbKind::Conn, g.connId, c);
    const int n = ncorners(c);
    // Turns a corner index into a valid segment index: with four corners the segments are 0 to 2,
    // so corner 3 gives segment 2. The inner max keeps the range valid for a route of fewer than
    // two corners, which the next test refuses.
    const int k = std::clamp<int>(g.crn1Index, 0, std::max(0, n - 2));
    if (n < 2 || layerOf(c, k) == 0) {
        UStatusBeepTimed(2, "The picked segment is not routed: pick the copper to move to another layer.");
        return 0;
    }
    if (!layerEnabledForRouting(L)) {
        UStatusBeepTimed(2, "The route cannot be moved to that layer: it is not a routing layer.");
        return 0;
    }
    const char* why = nullptr;
    if (!redit::moveRunToLayer(c, k, L, &why)) {
        UStatusBeepTimed(2, why);
        return 0;
    }
    // Up to here only the local copy has changed, so the refusals above have nothing to undo.
    AltPush();
    putConn(g.connId, c);
    if (!keepOrAsk())
        return 0;
    if (routeSwitches().routerActive && routeSwitches().mapValid)
        UrObjValidate(0);
    drawHeld(1);
    return 1;
}

int SelWidthChange() {
    MzGoal& g = mzGoal();
    if (!g.connId)
        return 0;
    // The first change opens an outer level that stays open until SelEnd. Each change then gets an
    // inner level of its own, so a refused step is dropped alone and the accepted ones are
    // installed together.
    if (!sel.widthLevel) {
        AltPush();
        sel.widthLevel = true;
    }
    const int32_t w = g.trackWidth;
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    AltPush();
    // The last corner starts no segment, and unrouted segments (layer 0) keep their width.
    for (int i = 0; i + 1 < ncorners(c.data()); ++i)
        if (layerOf(c.data(), i))
            setWidth(c.data(), i, w);
    putConn(g.connId, c.data());
    if (!keepOrAsk()) {
        g.trackWidth = sel.widthBefore;
        USetPrompt(std::string("New width: ") + BaseToStr(g.trackWidth));
        UStatusLineUpdate();
        return 0;
    }
    // The accepted width becomes the one to fall back to: after 10 to 12 is kept, a refused 14
    // returns to 12.
    sel.widthBefore = w;
    drawHeld(1);
    return 1;
}

void SelEnd(int clearOnly) {
    ConnBuffer c;
    for (const int16_t id : sel.marks) {
        if (id < 1 || id > designHeader().connCount)
            continue;
        ConnGet(id, c.data());
        // Clears the mark bit alone; the record's other flags stay.
        setField(c.data(), ConnRec::flags, uint16_t(getField(c.data(), ConnRec::flags) & ~kConnMarked));
        ConnPut(id, c.data());
    }
    sel.marks.clear();
    if (clearOnly == 1)
        return;
    MzGoal& g = mzGoal();
    // The highlight must come off before `connId` is zeroed below, because drawHeld finds the
    // connection through it.
    if (g.connId)
        drawHeld(0);
    if (sel.widthLevel) {
        // The selection's width changes are installed together, with the routing map.
        mapLevelAndInstall();
        sel.widthLevel = false;
    }
    sel.widthBefore = 0;
    sel.active = false;
    // A call-back that another tool has installed in the meantime is left alone.
    if (engine().toolCallback == SelTool)
        engine().toolCallback = nullptr;
    g.connId = 0;
    g.objIndex = 0;
    USetPrompt("");
    UStatusLineUpdate();
}

int SelNetStep(int direction) {
    MzGoal& g = mzGoal();
    const int32_t held = g.connId;
    if (held < 1 || held > designHeader().connCount) {
        SelEnd(0);
        return 0;
    }
    ConnBuffer c;
    AltGet(DbKind::Conn, held, c.data());
    // The net is read before SelEnd, which lets go of the held connection.
    const int net = netOf(c.data());
    SelEnd(0);
    int32_t to = 0;
    if (direction > 0) {
        to = ConnNetNext(held);
    } else {
        // The list is walked forwards with `to` trailing one behind: for connections 4, 7, 9 with
        // 9 held it ends at 7, and with 4 held the loop does not run and `to` stays 0.
        for (int32_t id = ConnNetFirst(net); id > 0 && id != held; id = ConnNetNext(id))
            to = id;
    }
    if (to < 1 || to > designHeader().connCount) {
        USetPrompt(direction > 0 ? "That was the net's last connection: the selection ends."
                                 : "That was the net's first connection: the selection ends.");
        return 0;
    }
    AltGet(DbKind::Conn, to, c.data());
    // The new selection holds the connection at its first routed segment (its first segment when
    // none is routed), as a pick there would.
    const int n = ncorners(c.data());
    int k = 0;
    // Stops at the last segment at the latest: with five corners `k` goes no further than 3.
    while (k + 2 < n && layerOf(c.data(), k) == 0)
        ++k;
    if (layerOf(c.data(), k) == 0)
        k = 0;
    g.connId = int16_t(to);
    g.crn1Index = int16_t(k);
    g.crn2Index = int16_t(k + 1);
    g.objIndex = routeSwitches().routerActive ? objIndexOf(to) : 0;
    g.trackWidth = HeldStretchWidth(c.data());
    return SelStart(0);
}

void SelMark() {
    MzGoal& g = mzGoal();
    if (int(sel.marks.size()) >= kMaxMarkedRoutes || !g.connId) {
        SelEnd(1);
        UStatusBeepTimed(2, "At most 100 routes can be marked: the marks were cleared.");
        return;
    }
    ConnBuffer c;
    ConnGet(g.connId, c.data());
    setField(c.data(), ConnRec::flags, uint16_t(getField(c.data(), ConnRec::flags) | kConnMarked));
    ConnPut(g.connId, c.data());
    sel.marks.push_back(g.connId);
    // The selection ends; the marks stay.
    std::vector<int16_t> keep;
    // SelEnd unmarks every connection in the list, so the list is swapped out first; it then finds
    // none, and both the list and the stored flags survive.
    keep.swap(sel.marks);
    SelEnd(0);
    sel.marks.swap(keep);
}

int SelTool(int command) {
    MzGoal& g = mzGoal();
    const Preferences& p = preferences();
    switch (command) {
    case cmd::PointerMoved:
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick:
    case cmd::Pick:
        return handOn(p.AUTOSEG == 1 || command == cmd::BoxPick ? 1 : 0, 0);
    case cmd::PickAdd:
        SelMark();
        return 0;
    case cmd::Cancel:
        SelEnd(0);
        return 1;
    case cmd::Finish:
    case cmd::Properties:
        SelNetStep(command == cmd::Finish ? 1 : -1);
        return 1;
    case cmd::RedrawTemp:
        drawHeld(1);
        return 1;
    case cmd::EraseTemp:
        drawHeld(0);
        return 1;
    case cmd::ContextMenu:
        for (const int c : {cmd::Properties, cmd::FinishMenu, cmd::UnrouteSegment, cmd::Unroute,
                            cmd::UnrouteNet, 0, cmd::Segment, cmd::ChangeWidth, cmd::Lock, cmd::Unlock,
                            cmd::Tack, 0, cmd::MinimiseConnections, cmd::Undo})
            host().contextMenuAdd(c);
        return 1;
    case cmd::UnrouteSegment:
    case cmd::Delete:
        return unroute(command, 0);
    case cmd::Unroute:
    case cmd::UnrouteNet:
        return unroute(command, 1);
    case cmd::Segment:
        if (!allowed()) {
            SelEnd(0);
            return 1;
        }
        // DragInit refuses to start when no connection is held, so a plain SelEnd would not do
        // here.
        endKeepingHeld();
        g.ripBack = 0;
        DragInit(1);
        return 1;
    case cmd::ChangeWidth:
        TrackWidthDialog();
        SelEnd(0);
        return 1;
    case cmd::Tack:
        // The steer-through point on the selected segment.
        endKeepingHeld();
        BandInit();
        return 1;
    case cmd::FinishMenu:
        return handOn(0, 30268);
    case cmd::MinimiseConnections:
        endKeepingHeld();
        NetMinimize();
        SelEnd(0);
        return 1;
    case cmd::WidenTrack:
    case cmd::NarrowTrack: {
        const int32_t step = baseGrid();
        // SelWidthChange takes the width from the goal rather than an argument, so it runs only
        // once SetRouteWidth has returned 1. The selection stays active for further steps.
        if (SetRouteWidth(g.trackWidth + (command == cmd::WidenTrack ? step : -step), 0) == 1)
            SelWidthChange();
        return 1;
    }
    case cmd::Lock:
    case cmd::Unlock:
        // The lock calls take no argument, so the connection has to be still held when they run.
        endKeepingHeld();
        command == cmd::Lock ? UrLockRoute() : UrUnlockRoute();
        SelEnd(0);
        return 1;
    default:
        // The layer is the distance from FirstLayerKey, so FirstLayerKey + 3 moves the run to
        // layer 3; numbers beyond the board's layer count fall through as not handled.
        if (command > cmd::FirstLayerKey && command <= cmd::FirstLayerKey + designHeader().layerCount) {
            if (allowed())
                SelLayerChange(command - cmd::FirstLayerKey);
            SelEnd(0);
            return 1;
        }
        return 0;
    }
}

} // namespace pcb
