// The corner move tool: the held corner follows the pointer (in curve mode it becomes an arc,
// or a picked arc is reshaped through the pointer); each shown shape checked against the
// spacing rules, a click installs it.
#include "pcb/route/edit/corner_move.h"
#include "pcb/route/edit/segment_drag.h"

#include "edit_internal.h"
#include "route_tool_internal.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/route/interactive/drag_drawing.h"
#include "pcb/route/interactive/route_pick.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_mode.h"
#include "pcb/selection.h"

#include "boarddb/args.h"
#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/geometry.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

struct Move {
    bool active = false;
    int32_t id = 0;
    int k = 0;          // the moved corner in `base`
    int picked = 0;     // the corner the pick held
    bool arcMode = false;
    bool pending = true;
    int32_t snap = 0;   // the route grid the off-grid ends are caught from
    ConnBuffer startShape, base, shown;
    bool moved = false;
    redit::ViewSteps view; // the shown shape is off the view while it is repainted
} mv;

constexpr const char* kRefused = "The corner cannot go there: it would break the design rules.";

// Whether (x, y) lies on the segment a-b (its ends included).
bool onSegment(int64_t x, int64_t y, int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    if ((bx - ax) * (y - ay) - (by - ay) * (x - ax) != 0)
        return false;
    return x >= std::min(ax, bx) && x <= std::max(ax, bx) && y >= std::min(ay, by) && y <= std::max(ay, by);
}

// Whether copper of the net's other connections meets corner k or the inside of its two
// segments: moving the corner would part them.
bool othersMeet(const uint8_t* c, int32_t self, int k) {
    ConnBuffer o;
    const int n = ncorners(c);
    for (int32_t id = ConnNetFirst(netOf(c)); id > 0; id = ConnNetNext(id)) {
        if (id == self)
            continue;
        AltGet(DbKind::Conn, id, o.data());
        for (int i = 0; i < ncorners(o.data()); ++i) {
            const int64_t x = X(o.data(), i), y = Y(o.data(), i);
            for (int s = std::max(k - 1, 0); s <= k && s + 1 < n; ++s) {
                if (!onSegment(x, y, X(c, s), Y(c, s), X(c, s + 1), Y(c, s + 1)))
                    continue;
                // Copper on a corner that stays (either neighbour of the moved one) stays joined.
                const bool fixedEnd = (x == X(c, k - 1) && y == Y(c, k - 1)) ||
                                      (k + 1 < n && x == X(c, k + 1) && y == Y(c, k + 1));
                if (!fixedEnd)
                    return true;
            }
        }
    }
    return false;
}

void markArcs(uint8_t* c) {
    bool any = false;
    for (int i = 0; i < ncorners(c); ++i)
        any = any || arcAt(c, i);
    const int16_t f = getField(c, ConnRec::flags);
    setField(c, ConnRec::flags, int16_t(any ? (f | ConnFlagArcs) : (f & ~ConnFlagArcs)));
}

// Moves a coordinate onto an off-grid end of the connection when the raw pointer lies past
// half the way to it (a pad centre off the route grid can be reached exactly).
void snapTowardEnd(const uint8_t* c, int k, int32_t& x, int32_t& y) {
    const int n = ncorners(c);
    const int32_t s = mv.snap;
    if (s <= 0)
        return;
    int ref = -1;
    if (k == 1 && (X(c, 0) % s || Y(c, 0) % s))
        ref = 0;
    else if (k == n - 2 && (X(c, n - 1) % s || Y(c, n - 1) % s))
        ref = n - 1;
    if (ref < 0)
        return;
    int32_t rx = x, ry = y;
    rawPointer(rx, ry);
    auto axis = [s](int32_t refv, int32_t& v, int32_t raw) {
        const int32_t d = refv - v;
        if (d > 0 && d < s && raw - v > d / 2)
            v = refv;
        else if (d < 0 && d > -s && v - raw > -(d / 2))
            v = refv;
    };
    axis(X(c, ref), x, rx);
    axis(Y(c, ref), y, ry);
}

// The shape of the move to (x, y) from the base shape into `s`; 0 with `why` when none.
int shapeAt(int32_t x, int32_t y, uint8_t* s, const char** why) {
    connCopy(s, mv.base.data());
    int k = mv.k;
    if (k < 1 || k + 1 >= ncorners(s)) {
        *why = "Only a corner between two segments can be moved.";
        return 0;
    }
    snapTowardEnd(s, k, x, y);
    if (!mv.arcMode) {
        // Outside curve mode a touched arc turns back into plain corners.
        if (arcAt(s, k)) {
            setFlags(s, k, uint16_t(flagsOf(s, k) & ~ConnCornerArcCentre));
        } else if (arcAt(s, k - 1)) {
            ConnCrnDelete(s, k - 1, 1);
            --k;
        } else if (arcAt(s, k + 1)) {
            ConnCrnDelete(s, k + 1, 1);
        }
        setXY(s, k, x, y);
    } else if (arcAt(s, k)) {
        // The arc reshaped through the pointer.
        setXY(s, k, x, y);
        if (ArcConnAdd(s, int16_t(k - 1)) != 1) {
            *why = "No arc passes through this point.";
            return 0;
        }
        if (!arcEndAngleOk(s, k)) {
            *why = "The arc would meet the next segment at less than 45 or more than 90 degrees.";
            return 0;
        }
    } else if (arcAt(s, k - 1) || arcAt(s, k + 1)) {
        // An arc's end slides along its circle, or the arc goes.
        if (!onArcCircle(s, k, x, y)) {
            const int centre = arcAt(s, k - 1) ? k - 1 : k + 1;
            ConnCrnDelete(s, centre, 1);
            if (centre < k)
                --k;
        }
        setXY(s, k, x, y);
    } else {
        ArcCorners a;
        if (arcTurnClass(s, k) < 0 || calcArcCoord(s, k, &a) != 1) {
            *why = "An arc fits only a corner between horizontal, vertical and 45-degree segments.";
            return 0;
        }
        if (!roomFor(s, 2)) {
            *why = "The connection has no room for more corners.";
            return 0;
        }
        const int layer = layerOf(s, k);
        ConnCrnAdd(s, k, 2);
        setXY(s, k, a.startX, a.startY);
        setXY(s, k + 1, a.centreX, a.centreY);
        setXY(s, k + 2, a.endX, a.endY);
        for (int i = k; i <= k + 2; ++i) {
            setLayer(s, i, layer);
            setVia(s, i, 0);
            setWidth(s, i, widthOf(s, k + 2));
        }
        setFlags(s, k + 1, ConnCornerArcCentre);
    }
    markArcs(s);
    // A corner on top of its neighbour makes a segment of no length: refused.
    for (int i = 0; i + 1 < ncorners(s); ++i)
        if (samePoint(s, i, i + 1) && layerOf(s, i) != 0 && !arcAt(s, i) && !arcAt(s, i + 1)) {
            *why = "The corner would fall onto its neighbour.";
            return 0;
        }
    return 1;
}

// The shown shape drawn over the view as dragged at its corner (the segments the move changes
// highlighted), or that highlight taken off it (drawn again).
void toggleShown() {
    const int n = ncorners(mv.shown.data());
    DragDrawConn(mv.shown.data(), std::clamp(mv.k, 0, std::max(n - 1, 0)));
}

bool shapeKeepsRules(const uint8_t* s) {
    if (preferences().ALLOW_DRC_ERRORS == 1)
        return true;
    AltPush();
    putConn(mv.id, s);
    const bool ok = redit::levelKeepsRules() == 1;
    AltPop(0);
    return ok;
}

void endMove(bool clearHeld) {
    mv.active = false;
    if (engine().toolCallback == MoveTool)
        engine().toolCallback = nullptr;
    if (clearHeld) {
        mzGoal().connId = 0;
        mzGoal().objIndex = 0;
    }
    USetPrompt("");
    UStatusLineUpdate();
}

bool pointerInWindow(int32_t x, int32_t y) {
    return !routeSwitches().mapValid || SegInRouteArea(x, y, x, y, 1);
}

// The move discarded, the connection still held at the picked segment.
void cancelKeepingHeld() {
    const int32_t held = mv.id;
    const int picked = mv.picked;
    MoveCancel();
    redit::holdSegment(held, picked);
}

// Hands the held segment to the segment drag (the move discarded first).
int toDrag() {
    cancelKeepingHeld();
    DragInit(1);
    return 1;
}

} // namespace

bool moveActive() {
    return mv.active;
}

int MoveCornerStart(int mayMove) {
    const Preferences& p = preferences();
    MzGoal& g = mzGoal();
    if (!mayMove || !(p.ANYANGLEROUTING || p.CURVEROUTING))
        return 0;
    if (g.connId < 1 || g.connId > designHeader().connCount)
        return 0;
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    uint8_t* b = c.data();
    const int n = ncorners(b);
    int k = g.crn1Index;
    if (k < 0 || k + 1 >= n)
        return 0;
    int32_t x = 0, y = 0;
    snappedPointer(x, y);
    const int64_t reach = std::max<int64_t>({routeGridInUse(), g.trackWidth, 1});
    auto near = [&](int i) {
        return i > 0 && i + 1 < n && std::hypot(double(X(b, i)) - x, double(Y(b, i)) - y) <= double(reach);
    };
    if (!arcAt(b, k) && near(k + 1) && !near(k))
        ++k;
    bool arcMode = p.CURVEROUTING != 0;
    ConnBuffer start;
    connCopy(start.data(), b);
    if (arcAt(b, k) || arcAt(b, k - 1) || arcAt(b, k + 1)) {
        // An arc or an arc's end: reshaped in curve mode, straightened otherwise.
        if (k < 1 || k + 1 >= n)
            return 0;
    } else if (near(k) && layerOf(b, k - 1) != 0 && layerOf(b, k) != 0 && viaOf(b, k) != 0) {
        // A via corner is split: the via stays where it is and a new corner is pulled out of it
        // on the picked segment's side, on that segment's layer.
        if (p.CURVEROUTING || !roomFor(b, 1))
            return 0;
        const bool after = g.crn1Index == k;
        ConnCrnAddSaveFlags(b, k, 1);
        const int pulled = after ? k + 1 : k;
        setVia(b, pulled, 0);
        setFlags(b, pulled, uint16_t(flagsOf(b, pulled) & ConnCornerLocked));
        if (!after)
            setLayer(b, pulled, layerOf(b, k - 1));
        k = pulled;
    } else if (near(k) && (layerOf(b, k - 1) != 0 && layerOf(b, k) != 0)) {
        // The corner itself.
    } else if (!p.CURVEROUTING && layerOf(b, k) != 0 && !near(k)) {
        // A new corner pulled out of the segment at the pointer.
        int32_t fx = x, fy = y;
        IntProjPoint(&fx, &fy, x, y, X(b, k), Y(b, k), X(b, k + 1), Y(b, k + 1));
        const bool inside = onSegment(fx, fy, X(b, k), Y(b, k), X(b, k + 1), Y(b, k + 1)) &&
                            !(fx == X(b, k) && fy == Y(b, k)) && !(fx == X(b, k + 1) && fy == Y(b, k + 1));
        if (!inside || !roomFor(b, 1))
            return 0;
        ConnCrnAdd(b, k, 1);
        ++k;
        setXY(b, k, fx, fy);
        setVia(b, k, 0);
        setFlags(b, k, uint16_t(flagsOf(b, k) & ConnCornerLocked));
    } else {
        return 0;
    }
    if (layerOf(b, k - 1) == 0 || layerOf(b, k) == 0 || viaOf(b, k) != 0)
        return 0; // the route's open end or a layer change: the interactive route goes on there
    if (othersMeet(b, g.connId, k))
        return 0;
    for (int i = std::max(k - 2, 0); i <= std::min(k + 2, ncorners(b) - 1); ++i)
        if (lockedAt(b, i)) {
            UStatusBeepTimed(2, "This corner is locked: unlock the route to move it.");
            g.connId = 0;
            g.objIndex = 0;
            return 1;
        }
    mv = Move{};
    mv.active = true;
    mv.id = g.connId;
    mv.k = k;
    mv.picked = g.crn1Index;
    mv.arcMode = arcMode;
    mv.snap = routeGridInUse();
    connCopy(mv.startShape.data(), start.data());
    connCopy(mv.base.data(), b);
    connCopy(mv.shown.data(), b);
    g.shoveLevel = 300;
    g.attemptKind = 0;
    engine().toolCallback = MoveTool;
    toggleShown();
    ShowNetInfoPrompt();
    return 1;
}

int FindPath(int32_t x, int32_t y) {
    if (!mv.active)
        return 0;
    if (!pointerInWindow(x, y)) {
        UStatusShow("The corner cannot leave the routing window.");
        return 0;
    }
    ConnBuffer s;
    const char* why = nullptr;
    if (shapeAt(x, y, s.data(), &why) != 1) {
        UStatusShow(why);
        return 0;
    }
    if (!shapeKeepsRules(s.data())) {
        UStatusShow(kRefused);
        return 0;
    }
    if (!mv.view.hidden)
        toggleShown();
    connCopy(mv.shown.data(), s.data());
    if (!mv.view.hidden)
        toggleShown();
    mv.moved = !redit::sameShape(mv.shown.data(), mv.startShape.data());
    return 1;
}

int MoveFinish(int clear) {
    if (!mv.active)
        return 0;
    if (!mv.moved) {
        paintConnWhole(mv.startShape.data());
        endMove(clear != 0);
        return 1;
    }
    AltPush();
    putConn(mv.id, mv.shown.data());
    if (preferences().ALLOW_DRC_ERRORS != 1 && redit::levelKeepsRules() != 1) {
        AltPop(0);
        UBeep();
        paintConnWhole(mv.startShape.data());
        endMove(clear != 0);
        UStatusShow(kRefused);
        return 0;
    }
    mapLevelAndInstall();
    SendProbe(12, mv.id, mv.k);
    endMove(clear != 0);
    return 1;
}

void MoveCancel() {
    if (!mv.active)
        return;
    if (!mv.view.hidden)
        toggleShown();
    paintConnWhole(mv.startShape.data());
    endMove(true);
}

int MoveTool(int command) {
    Preferences& p = preferences();
    switch (mv.view.read(command)) {
    case redit::ViewStep::Hide:
        toggleShown();
        return 1;
    case redit::ViewStep::Hidden:
        return 1;
    case redit::ViewStep::Show:
        toggleShown();
        return 0; // route mode's own step after a repaint
    case redit::ViewStep::Stop:
        MoveCancel();
        return 1;
    case redit::ViewStep::StopAndPass:
        MoveCancel();
        return 0;
    case redit::ViewStep::Own:
        break;
    }
    int32_t x = 0, y = 0;
    snappedPointer(x, y);
    switch (command) {
    case cmd::PointerMoved:
        if (pointerInWindow(x, y))
            FindPath(x, y);
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick:
    case cmd::Pick:
    case cmd::PickAdd:
    case cmd::Finish:
    case cmd::DropToggle:
        mv.pending = false;
        FindPath(x, y);
        MoveFinish(1);
        return 1;
    case cmd::FinishMenu: {
        // Finish only with a shape that keeps the rules, whatever the setting.
        mv.pending = false;
        const int32_t allow = p.ALLOW_DRC_ERRORS;
        p.ALLOW_DRC_ERRORS = 0;
        const int found = FindPath(x, y);
        p.ALLOW_DRC_ERRORS = allow;
        if (found)
            MoveFinish(1);
        else
            UBeep();
        return 1;
    }
    case cmd::Cancel:
        MoveCancel();
        return 1;
    case cmd::ContextMenu:
        for (const int c : {cmd::FinishMenu, cmd::UnrouteSegment, cmd::Unroute, cmd::UnrouteNet, cmd::Add, 0})
            host().contextMenuAdd(c);
        if (!p.CURVEROUTING)
            host().contextMenuAdd(cmd::Segment);
        for (const int c :
             {cmd::ExchangeEnds, cmd::ChangeWidth, cmd::AddVia, cmd::AddFreeVia, cmd::AddTestPoint, cmd::Lock,
              cmd::Unlock, cmd::Tack, 0, cmd::MinimiseConnections})
            host().contextMenuAdd(c);
        // Item 30950 only in a run with switch u.
        if (Flags['u' - 'a'])
            host().contextMenuAdd(cmd::CornerMoveLengthItem);
        host().contextMenuAdd(0);
        addSnapAndAngleItems();
        return 1;
    case cmd::Segment:
        return toDrag();
    case cmd::ExchangeEnds:
        // Route from the other end: the move ends unchanged, the route tool goes on with the
        // held connection.
        cancelKeepingHeld();
        return 0;
    case cmd::AnyAngleCorners:
        return 1;
    case cmd::DiagonalCorners:
    case cmd::OrthogonalCorners:
        p.DEGREE45ROUTING = command == cmd::DiagonalCorners,
        p.DEGREE90ROUTING = command == cmd::OrthogonalCorners;
        p.ANYANGLEROUTING = 0, p.CURVEROUTING = 0;
        return toDrag();
    case cmd::UnrouteSegment:
    case cmd::Unroute:
    case cmd::UnrouteNet:
    case cmd::Add:
    case cmd::Delete:
    case cmd::AddVia:
    case cmd::AddFreeVia:
    case cmd::AddTestPoint:
    case cmd::ChangeWidth:
    case cmd::Tack:
    case cmd::Lock:
    case cmd::Unlock:
    case cmd::ArcCorners:
        // Unroute, vias, test points, width, lock and the curve mode switch end the move
        // unchanged and go on to the route tool.
        MoveCancel();
        return 0;
    default:
        if (command > cmd::FirstLayerKey && command <= cmd::FirstLayerKey + designHeader().layerCount) {
            // A layer command: the segment drag changes the segment's layer.
            toDrag();
            return DragTool(command);
        }
        return 0;
    }
}

} // namespace pcb
