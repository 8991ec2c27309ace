// The segment drag tool: the held segment follows the pointer, each shown shape checked against
// the spacing rules, a click installs it.
#include "pcb/route/edit/segment_drag.h"

#include "drag_group.h"
#include "edit_internal.h"
#include "route_tool_internal.h"

#include "pcb/commands.h"
#include "pcb/route/conn_reduce.h"
#include "pcb/drc/working_set.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/route/edit/corner_move.h"
#include "pcb/route/interactive/manual_install.h"
#include "pcb/route/interactive/route_pick.h"
#include "pcb/route/interactive/route_width.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"

#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

using redit::DragMember;

// The drag: the held connection first, then the other connections of its net that run the same
// segment; all move together and are installed as one undo level.
struct Drag {
    bool active = false;
    std::vector<DragMember> group;
    bool moved = false;
    redit::ViewSteps view; // the rubber bands are off the view while it is repainted
    // Per member, the stored corners first..last whose copper the drag has taken off the view
    // (grown as the drag changes more of the route); the rubber bands drawn over the view.
    std::vector<std::pair<int, int>> erased;
    std::vector<ConnBuffer> rubber;
    bool restore = false;
    int32_t pointer[2] = {};
    bool snapSet = false; // the window's snap grid below is to be given back
    int32_t grid[2] = {};
    DragMember& held() { return group.front(); }
    std::vector<int32_t> ids() const {
        std::vector<int32_t> v;
        for (const DragMember& m : group)
            v.push_back(m.id);
        return v;
    }
} drag;

// The pointer snap of the drag: with the routing snap on, the via grid when the dragged segment
// ends in a via, else the route grid; with it off, the base grid.
void setDragSnap() {
    EngineWindow* w = engine().currentWindow;
    if (!w)
        return;
    if (!drag.snapSet) {
        drag.grid[0] = w->gridX, drag.grid[1] = w->gridY;
        drag.snapSet = true;
    }
    const uint8_t* c = drag.held().atStart.data();
    const int seg = drag.held().seg;
    int32_t step = baseGrid();
    if (preferences().SNAPTOGRIDROUTING) {
        const bool via = viaOf(c, seg) || (seg + 1 < ncorners(c) && viaOf(c, seg + 1));
        step = via && designHeader().viaGrid > 0 ? designHeader().viaGrid : routeGridInUse();
    }
    w->gridX = w->gridY = std::max(step, 1);
}

// The shapes of every connection of the drag at the point, in the group's order, into `out`;
// false with `why` when one of them cannot be dragged so.
bool groupShapes(int32_t x, int32_t y, std::vector<ConnBuffer>& out, const char** why) {
    out.resize(drag.group.size());
    for (size_t i = 0; i < drag.group.size(); ++i) {
        const DragMember& m = drag.group[i];
        if (dragShape(m.atStart.data(), m.seg, x, y, m.pinA, m.pinB, out[i].data(), why) != 1)
            return false;
    }
    return true;
}

// The shapes put into a new edit level and checked: the router's spacing test, or without its
// map the rule checks of the working set. The level stays open when they pass.
bool pushShapes(const std::vector<ConnBuffer>& shapes) {
    AltPush();
    for (size_t i = 0; i < drag.group.size(); ++i)
        putConn(drag.group[i].id, shapes[i].data());
    if (redit::levelKeepsRules() == 1)
        return true;
    AltPop(0);
    return false;
}

// The dragged segment with its routed neighbour on either side (corner indices of `c`).
std::pair<int, int> neighbourRange(const uint8_t* c, int seg) {
    const int n = ncorners(c);
    const int first = seg > 0 && layerOf(c, seg - 1) != 0 ? seg - 1 : seg;
    const int last = seg + 2 < n && layerOf(c, seg + 1) != 0 ? seg + 2 : seg + 1;
    return {std::clamp(first, 0, std::max(n - 1, 0)), std::clamp(last, 0, std::max(n - 1, 0))};
}

// The stored corners the member's shown shape changes, with the dragged segment's neighbours.
std::pair<int, int> storedRange(const DragMember& m) {
    const uint8_t* a = m.atStart.data();
    const uint8_t* b = m.shown.data();
    auto [first, last] = neighbourRange(a, m.seg);
    const auto [from, to] = redit::changedRange(a, b);
    if (from < to) {
        first = std::min(first, from);
        last = std::max(last, to + ncorners(a) - ncorners(b));
    }
    return {std::clamp(first, 0, std::max(ncorners(a) - 1, 0)),
            std::clamp(last, 0, std::max(ncorners(a) - 1, 0))};
}

// The pads at the route's two ends drawn again (erasing its copper cut into them).
void paintEnds(const uint8_t* c) {
    for (const ConnEnd end : {ConnEnd::From, ConnEnd::To})
        if (const int comp = getField(c, ConnRec::comp(end)); comp > 0)
            paintPad(comp, getField(c, ConnRec::pin(end)), 1);
}

// The stored copper of the changed range of each member taken off the view.
void eraseStored() {
    drag.erased.resize(drag.group.size(), {-1, -1});
    for (size_t i = 0; i < drag.group.size(); ++i) {
        const DragMember& m = drag.group[i];
        const auto [first, last] = storedRange(m);
        auto& [f, l] = drag.erased[i];
        f = f < 0 ? first : std::min(f, first);
        l = l < 0 ? last : std::max(l, last);
        if (f >= l)
            continue;
        paintConnSegs(m.atStart.data(), 2, f, l, 0);
        if (f == 0 || l == ncorners(m.atStart.data()) - 1)
            paintEnds(m.atStart.data());
    }
}

// The rubber bands drawn over the view (exclusive-or, so that drawing them again takes them
// off): each member's shown shape over the stored corners taken off, one band for copper that
// several members share.
void showRubber() {
    if (!routeModeHooks().paintConn)
        return;
    drag.rubber.clear();
    for (size_t i = 0; i < drag.group.size() && i < drag.erased.size(); ++i) {
        const uint8_t* b = drag.group[i].shown.data();
        const int n = ncorners(b), extra = n - ncorners(drag.group[i].atStart.data());
        const int first = std::clamp(drag.erased[i].first, 0, std::max(n - 1, 0));
        const int last = std::clamp(drag.erased[i].second + extra, 0, std::max(n - 1, 0));
        if (first >= last)
            continue;
        ConnBuffer band;
        connCopy(band.data(), b);
        deleteCorners(band.data(), last + 1, n - last - 1);
        deleteCorners(band.data(), 0, first);
        setField(band.data(), ConnRec::flags,
                 uint16_t(getField(band.data(), ConnRec::flags) & ~ConnFlagHighlight));
        bool drawn = false;
        for (const ConnBuffer& r : drag.rubber)
            drawn = drawn || redit::sameShape(r.data(), band.data());
        if (drawn)
            continue;
        routeModeHooks().paintConn(band.data());
        drag.rubber.push_back(band);
    }
}

void hideRubber() {
    if (routeModeHooks().paintConn)
        for (const ConnBuffer& r : drag.rubber)
            routeModeHooks().paintConn(r.data());
    drag.rubber.clear();
}

// The view drawn again once the drag is over: taking the stored copper off the view also took
// off what lay under it (the outline of a part, a pad, another net's track), which no drawing of
// the connections alone puts back.
void redrawAfterDrag() {
    drag.erased.clear();
    host().invalidateView();
}

// The rubber bands off and the stored copper drawn again, as it was before the drag.
void putBackStored() {
    hideRubber();
    for (size_t i = 0; i < drag.group.size() && i < drag.erased.size(); ++i)
        paintConnWhole(drag.group[i].atStart.data());
    redrawAfterDrag();
}

// The view as the drag shows it: the changed stored copper off, the rubber bands on (nothing
// while the view is repainted).
void showDrag() {
    if (drag.view.hidden)
        return;
    eraseStored();
    showRubber();
}

// A grab near one end of a long segment (at least four widths long, the grab within eight
// widths of the nearer end and within its quarter): the segment is split at the grab point and
// only the part beyond it moves, a jog joining it to the part that stays.
void nearEndGrab(uint8_t* c, int& s, bool& nearStart, bool& nearEnd) {
    int32_t px = 0, py = 0;
    snappedPointer(px, py);
    const int64_t ax = X(c, s), ay = Y(c, s), bx = X(c, s + 1), by = Y(c, s + 1);
    const int64_t dx = bx - ax, dy = by - ay;
    if ((dx != 0 && dy != 0 && std::llabs(dx) != std::llabs(dy)) || (dx == 0 && dy == 0))
        return;
    const int64_t ux = dx > 0 ? 1 : dx < 0 ? -1 : 0, uy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    // The grab point on the segment, in whole lattice steps from its start.
    const double along = double((px - ax) * ux + (py - ay) * uy) / double(ux * ux + uy * uy);
    const int64_t k = std::clamp<int64_t>(std::llround(along), 0, steps);
    const double unit = std::hypot(double(ux), double(uy));
    const double len = double(steps) * unit, fromNear = double(std::min(k, steps - k)) * unit;
    const double w = std::max<double>(widthOf(c, s), 1);
    if (k == 0 || k == steps || len < 4 * w || fromNear > 8 * w || fromNear >= 0.25 * len || !roomFor(c, 1))
        return;
    ConnCrnAdd(c, s, 1);
    setXY(c, s + 1, int32_t(ax + k * ux), int32_t(ay + k * uy));
    setVia(c, s + 1, 0);
    setFlags(c, s + 1, uint16_t(flagsOf(c, s) & ConnCornerLocked));
    if (k < steps - k) {
        ++s;
        nearStart = true;
    } else {
        nearEnd = true;
    }
}

void endDrag() {
    drag.active = false;
    if (engine().toolCallback == DragTool)
        engine().toolCallback = nullptr;
    MzGoal& g = mzGoal();
    g.connId = 0;
    g.objIndex = 0;
    if (drag.restore) {
        if (EngineWindow* w = engine().currentWindow)
            w->snapX = drag.pointer[0], w->snapY = drag.pointer[1];
        drag.restore = false;
    }
    if (EngineWindow* w = engine().currentWindow; w && drag.snapSet)
        w->gridX = drag.grid[0], w->gridY = drag.grid[1];
    drag.snapSet = false;
    USetPrompt("");
    UStatusLineUpdate();
}

// The dragged segment one step wider or narrower, then installed; a width that breaks the rules
// is refused and the width before it named.
int dragWidthStep(int32_t delta) {
    if (!drag.active)
        return 0;
    const int32_t old = widthOf(drag.held().atStart.data(), drag.held().seg);
    const int32_t now = old + delta;
    if (now <= 0) {
        UBeep();
        return 1;
    }
    std::vector<int32_t> before;
    for (DragMember& m : drag.group) {
        before.push_back(widthOf(m.atStart.data(), m.seg));
        setWidth(m.atStart.data(), m.seg, now);
    }
    if (DragStep() != 1) {
        for (size_t i = 0; i < drag.group.size(); ++i)
            setWidth(drag.group[i].atStart.data(), drag.group[i].seg, before[i]);
        UBeep();
        USetPrompt(std::string("New width: ") + BaseToStr(old));
        UStatusLineUpdate();
        return 1;
    }
    mzGoal().trackWidth = now;
    drag.moved = true;
    DragFinish();
    return 1;
}

// The width dialog during a drag: the dialog installs the new width on the stored copper (the
// segment, its connection or its net, as chosen there); the drag takes the widths over and
// installs its shape at the pointer. When that shape no longer fits, the drag ends with the
// width kept and the copper where it was.
int dragWidthDialog() {
    if (!drag.active)
        return 0;
    MzGoal& g = mzGoal();
    g.connId = int16_t(drag.held().id);
    if (TrackWidthDialog() != 1)
        return 1;
    ConnBuffer stored;
    for (DragMember& m : drag.group) {
        AltGet(DbKind::Conn, m.id, stored.data());
        uint8_t* b = m.atStart.data();
        const int extra = m.splitAt >= 0 ? 1 : 0;
        if (ncorners(stored.data()) + extra != ncorners(b)) {
            DragCancel();
            return 1;
        }
        for (int j = 0; j + 1 < ncorners(b); ++j) {
            const int i = extra && j > m.splitAt ? j - 1 : j;
            if (layerOf(b, j) != 0)
                setWidth(b, j, widthOf(stored.data(), i));
        }
    }
    g.trackWidth = widthOf(drag.held().atStart.data(), drag.held().seg);
    if (DragStep() != 1) {
        UStatusShow("The width is set; the segment stays where it was.");
        DragCancel();
        return 1;
    }
    drag.moved = true;
    if (DragFinish() != 1)
        DragCancel();
    return 1;
}

// A segment between two corners of the route goes to layer L alone: a via joins it to each
// routed neighbour that stays on its layer, and a via of its own that now joins one layer to
// itself goes (unless other copper of the net meets there). A segment at an end of the route
// (a pad) takes its run of copper along instead, so the pad is left as it is.
bool changeLayer(uint8_t* c, int s, int L, const char** why) {
    const int n = ncorners(c);
    if (s <= 0 || s + 1 >= n - 1)
        return redit::moveRunToLayer(c, s, L, why);
    if (lockedAt(c, s)) {
        *why = "Locked copper cannot be moved to another layer.";
        return false;
    }
    const int net = netOf(c);
    setLayer(c, s, L);
    for (const int k : {s, s + 1}) {
        const int other = layerOf(c, k == s ? s - 1 : s + 1);
        if (other != 0 && other != L) {
            if (!viaOf(c, k))
                setVia(c, k, viaForNet(net));
        } else if (other == L && viaOf(c, k) && !redit::otherCopperAt(net, drag.ids(), X(c, k), Y(c, k))) {
            setVia(c, k, 0);
        }
    }
    // Each via at the segment's ends must join the layers it stands between (a layer pair's own
    // via where the net's does not reach both).
    // Judged on a copy, whose vias are taken only where the layer changes: a via kept where
    // other copper of the net meets stays as it is.
    ConnBuffer probe;
    connCopy(probe.data(), c);
    if (ConnViasCheck(probe.data(), s, s + 1) != 1) {
        *why = "No via can join that layer to the copper beside this segment.";
        return false;
    }
    for (const int k : {s, s + 1})
        if (layerOf(c, k - 1) != 0 && layerOf(c, k) != 0 && layerOf(c, k - 1) != layerOf(c, k))
            setVia(c, k, viaOf(probe.data(), k));
    return true;
}

// The dragged segment's run of copper (up to a via or a ratsnest line each way) moved to layer L
// and the drag installed; a layer the net may not use, or locked copper, is refused.
int dragLayerSet(int L) {
    if (!drag.active)
        return 0;
    std::vector<ConnBuffer> base(drag.group.size());
    for (size_t i = 0; i < drag.group.size(); ++i)
        connCopy(base[i].data(), drag.group[i].atStart.data());
    auto restore = [&] {
        for (size_t i = 0; i < drag.group.size(); ++i)
            connCopy(drag.group[i].atStart.data(), base[i].data());
    };
    const char* why = "This segment cannot be moved to that layer.";
    const bool allowed = layerEnabledForRouting(L) && redit::netAllowsLayer(netOf(base[0].data()), L);
    bool changed = allowed;
    for (size_t i = 0; changed && i < drag.group.size(); ++i) {
        changed = changeLayer(drag.group[i].atStart.data(), drag.group[i].seg, L, &why);
        // The copper on its new layer takes the net's width for that layer.
        if (changed)
            ConnFixWidth(drag.group[i].atStart.data(), 1);
    }
    if (!changed || DragStep() != 1) {
        restore();
        UBeep();
        USetPrompt("");
        UStatusShow(allowed ? why : "The net may not be routed on that layer.");
        return 1;
    }
    if (EngineWindow* w = engine().currentWindow) {
        w->secondLayer = w->layer;
        w->layer = uint8_t(L);
    }
    drag.moved = true;
    if (DragFinish() != 1)
        restore();
    return 1;
}

} // namespace

bool dragActive() {
    return drag.active;
}

int DragInit(int remember) {
    MzGoal& g = mzGoal();
    if (g.connId <= 0 || g.connId > designHeader().connCount) {
        popAll(0);
        engine().toolCallback = nullptr;
        UBeep();
        return 0;
    }
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    const int s = g.crn1Index;
    const char* why = nullptr;
    ConnBuffer probe;
    auto refuse = [&](const char* text) {
        UStatusBeepTimed(2, text ? text : "This segment cannot be dragged.");
        g.connId = 0;
        g.objIndex = 0;
        return 0;
    };
    if (dragShape(c.data(), s, X(c.data(), s), Y(c.data(), s), true, true, probe.data(), &why) != 1)
        return refuse(why);
    const int32_t ax = X(c.data(), s), ay = Y(c.data(), s), bx = X(c.data(), s + 1), by = Y(c.data(), s + 1);
    int seg = s;
    bool nearStart = false, nearEnd = false;
    const int storedCorners = ncorners(c.data());
    nearEndGrab(c.data(), seg, nearStart, nearEnd);
    const int splitAt = ncorners(c.data()) != storedCorners ? s : -1;
    std::vector<DragMember> group =
        redit::dragGroup(g.connId, c.data(), seg, splitAt, ax, ay, bx, by, nearStart, nearEnd);
    // Shared copper that another connection holds locked (or cannot move) keeps the whole drag.
    for (const DragMember& m : group)
        if (dragShape(m.atStart.data(), m.seg, X(m.atStart.data(), m.seg), Y(m.atStart.data(), m.seg), true,
                      true, probe.data(), &why) != 1)
            return refuse(why);
    drag = Drag{};
    drag.active = true;
    drag.group = std::move(group);
    if (EngineWindow* w = engine().currentWindow; remember == 1 && w) {
        drag.restore = true;
        drag.pointer[0] = w->snapX, drag.pointer[1] = w->snapY;
    }
    g.shoveLevel = 300;
    setDragSnap();
    engine().toolCallback = DragTool;
    showDrag();
    ShowNetInfoPrompt();
    return 1;
}

int DragStep() {
    if (!drag.active)
        return 0;
    int32_t x = 0, y = 0;
    snappedPointer(x, y);
    std::vector<ConnBuffer> shapes;
    const char* why = nullptr;
    if (!groupShapes(x, y, shapes, &why)) {
        UStatusShow(why ? why : "The segment cannot be dragged there.");
        return 0;
    }
    if (!pushShapes(shapes)) {
        UStatusShow("The segment cannot go there: it would break the design rules.");
        return 0;
    }
    AltPop(0);
    // The band shown last comes off before the new shape's goes on.
    hideRubber();
    drag.moved = false;
    for (size_t i = 0; i < drag.group.size(); ++i) {
        DragMember& m = drag.group[i];
        connCopy(m.shown.data(), shapes[i].data());
        drag.moved = drag.moved || !redit::sameShape(m.shown.data(), m.atStart.data());
    }
    showDrag();
    ShowNetInfoPrompt();
    UStatusLineUpdate();
    return 1;
}

int DragFinish() {
    if (!drag.active)
        return 0;
    if (!drag.moved) {
        putBackStored();
        endDrag();
        return 1;
    }
    std::vector<ConnBuffer> shapes(drag.group.size());
    for (size_t i = 0; i < drag.group.size(); ++i)
        connCopy(shapes[i].data(), drag.group[i].shown.data());
    if (!pushShapes(shapes)) {
        UBeep();
        UStatusShow("The segment cannot go there: it would break the design rules.");
        return 0;
    }
    // The rubber band comes off; the install draws the connections as they now are.
    hideRubber();
    mapLevelAndInstall();
    // The install took the old copper off the view with whatever of the end pads lay under it.
    for (const DragMember& m : drag.group)
        paintEnds(m.atStart.data());
    redrawAfterDrag();
    SendProbe(12, drag.held().id, drag.held().seg);
    endDrag();
    return 1;
}

void DragCancel() {
    if (!drag.active)
        return;
    popAll(0);
    putBackStored();
    endDrag();
}

int DragTool(int command) {
    switch (drag.view.read(command)) {
    case redit::ViewStep::Hide:
        hideRubber();
        return 1;
    case redit::ViewStep::Hidden:
        return 1;
    case redit::ViewStep::Show:
        // The repaint drew the stored copper whole again.
        showDrag();
        return 0; // route mode's own step after a repaint
    case redit::ViewStep::Stop:
        DragCancel();
        return 1;
    case redit::ViewStep::StopAndPass:
        DragCancel();
        return 0;
    case redit::ViewStep::Own:
        break;
    }
    switch (command) {
    case cmd::PointerMoved:
        DragStep();
        UStatusLineUpdate();
        return 1;
    case cmd::Pick:
        // A click without a move before it moves first.
        DragStep();
        DragFinish();
        return 1;
    case cmd::BoxPick:
    case cmd::PickAdd:
    case cmd::FinishMenu:
        DragFinish();
        return 1;
    case cmd::Cancel:
    case cmd::UnrouteSegment:
    case cmd::Add:
    case cmd::Delete:
    case cmd::AddVia:
    case cmd::AddTestPoint:
    case cmd::AddFreeVia:
    case cmd::Lock:
    case cmd::Unlock:
        DragCancel();
        return command == cmd::Cancel || command == cmd::UnrouteSegment || command == cmd::Delete ||
                       command == cmd::Add
                   ? 1
                   : 0;
    case cmd::ContextMenu:
        for (const int c :
             {cmd::FinishMenu, cmd::UnrouteSegment, cmd::Unroute, cmd::UnrouteNet, 0, cmd::ExchangeEnds,
              cmd::Segment, cmd::ChangeWidth, cmd::AddVia, cmd::AddFreeVia, cmd::AddTestPoint, 0, cmd::Lock,
              cmd::Unlock, cmd::Tack, 0, cmd::MinimiseConnections})
            host().contextMenuAdd(c);
        // The routing grid snap ticked while it is on, then the angle modes.
        addSnapAndAngleItems();
        return 1;
    case cmd::Segment:
        return 1;
    case cmd::ExchangeEnds: {
        // Route from the other end: the drag ends unchanged, the route tool goes on with the
        // held connection.
        if (!drag.active)
            return 0;
        const int32_t held = drag.held().id;
        const int seg = drag.held().seg;
        DragCancel();
        redit::holdSegment(held, seg);
        return 0;
    }
    case cmd::AnyAngleCorners: {
        // The any-angle mode: the drag becomes a corner move at the pointer.
        if (!drag.active)
            return 0;
        const int32_t held = drag.held().id;
        const int seg = drag.held().seg;
        DragCancel();
        Preferences& p = preferences();
        p.ANYANGLEROUTING = 1, p.DEGREE45ROUTING = 0, p.DEGREE90ROUTING = 0, p.CURVEROUTING = 0;
        redit::holdSegment(held, seg);
        if (MoveCornerStart(1) != 1) {
            MzGoal& g = mzGoal();
            g.connId = 0, g.objIndex = 0;
            UStatusBeepTimed(2, "No corner to move here: pick a corner of the route.");
        }
        return 1;
    }
    case cmd::DiagonalCorners:
    case cmd::OrthogonalCorners: {
        Preferences& p = preferences();
        p.DEGREE45ROUTING = command == cmd::DiagonalCorners,
        p.DEGREE90ROUTING = command == cmd::OrthogonalCorners;
        p.ANYANGLEROUTING = 0, p.CURVEROUTING = 0;
        return 1;
    }
    case cmd::WidenTrack:
    case cmd::NarrowTrack:
        return dragWidthStep(command == cmd::WidenTrack ? baseGrid() : -baseGrid());
    case cmd::ChangeWidth:
        return dragWidthDialog();
    case cmd::SnapToGrid: {
        Preferences& p = preferences();
        p.SNAPTOGRIDROUTING = p.SNAPTOGRIDROUTING ? 0 : 1;
        setDragSnap();
        return 1;
    }
    default:
        if (command > cmd::FirstLayerKey && command <= cmd::FirstLayerKey + designHeader().layerCount)
            return dragLayerSet(command - cmd::FirstLayerKey);
        return 0;
    }
}

} // namespace pcb
