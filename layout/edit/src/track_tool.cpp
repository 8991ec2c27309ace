// The track tool outside route mode: the grab of a segment and the commands on it.
#include "pcb/edit/track_tool.h"

#include "pcb/edit/art_mode.h"
#include "pcb/edit/edit_context.h"

#include "pcb/commands.h"
#include "pcb/draw/view_paint.h"
#include "pcb/draw/zoom.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/minimize_connections.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/route/route_mode.h"
#include "pcb/routed_length.h"
#include "pcb/selection.h"

#include "boarddb/conn_edit.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/geometry.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace edit;

namespace tracktool {

// A connId of 0 means that nothing is grabbed; otherwise corner and corner2 are the two ends of
// one segment of that connection. The grab outlives a command, so its numbers are tested against
// the board again before they are used.
TrackGrab grab;
TrackOperations operations;
// Number of the net now highlighted, 0 for none. HighlightNet compares the grabbed net with it to
// decide between switching on and switching off.
int16_t highlightedNet = 0;

using TrackBytes = std::vector<uint8_t>;

// Returns the record as a copy of its own. A change to the bytes reaches the board through AltPut,
// as in lockRun and ExchangeEnds.
TrackBytes connection(int id) {
    TrackBytes c(size_t{ConnRec::bufferSize});
    AltGet(DbKind::Conn, id, c.data());
    return c;
}

Point cornerAt(const uint8_t* c, int k) {
    const uint8_t* p = element(c, ConnRec::corners, k);
    return {getField(p, ConnCorner::x), getField(p, ConnCorner::y)};
}

// The layer stored at corner k belongs to the segment from k to k + 1, and 0 marks that segment as
// unrouted.
int layerAt(const uint8_t* c, int k) {
    return getField(element(c, ConnRec::corners, k), ConnCorner::layer);
}

// While this holds, the unroute, delete, tack and lock commands return 0 and leave the connections
// alone.
bool sweepRunning() {
    return header().strategyIndex != 0;
}

// The segment nearest the pointer within the pick tolerance (another layer counts a little
// farther); false when none.
bool pickSegment() {
    const Point p = pointerRaw();
    const DbRec h = header();
    const int current = window() ? window()->layer : 1;
    // Starting one above the tolerance lets the strict comparison below accept a distance equal to
    // it. With a tolerance of 10, a segment 10 away passes on the current layer (10 < 11) and
    // fails on another one (11 < 11).
    int64_t best = int64_t(pickTolerance()) + 1;
    bool found = false;
    for (int id = 1; id <= h.connCount; ++id) {
        const TrackBytes c = connection(id);
        const int n = getField(c.data(), ConnRec::cornerCount);
        // n corners make n - 1 segments, so a connection with no corner or a single one is passed
        // over.
        for (int k = 0; k + 1 < n; ++k) {
            const Point a = cornerAt(c.data(), k), b = cornerAt(c.data(), k + 1);
            const int layer = layerAt(c.data(), k);
            // The extra 1 settles ties: at distance 5 a segment on another layer scores 6, and one
            // on the current layer scores 5 and replaces it even when found later. Unrouted
            // segments, layer 0, carry no penalty.
            const int64_t d = int64_t(DistPointSeg(p.x, p.y, a.x, a.y, b.x, b.y)) +
                              (layer != 0 && layer != current ? 1 : 0);
            if (d < best) {
                // The grab is written on a hit and otherwise left as it was. The width is not set
                // here; artGrabAndEdit reads it from the record afterwards.
                best = d;
                grab.connId = int16_t(id);
                grab.corner = int16_t(k);
                grab.corner2 = int16_t(k + 1);
                found = true;
            }
        }
    }
    return found;
}

void netPrompt(const uint8_t* c) {
    const int net = getField(c, ConnRec::net);
    std::string name;
    // A net number outside the table leaves the name empty in the prompt instead of reading a
    // record that does not exist.
    if (net >= 1 && net <= header().netCount) {
        uint8_t r[NetRec::size];
        NetGet(net, r);
        name = NameStr(getField(r, NetRec::name));
    }
    const std::string width = UiUnitsFromBase(grab.width);
    // The length is capped while still a double, because converting a value beyond the range of
    // int32_t is undefined.
    const std::string length = UiUnitsFromBase(int32_t(std::min<double>(std::round(ConnRoutedLength(c)), 0x7FFFFFFE)));
    prompt(format("Net \"%s\"  Width %s  Length %s  ", name.c_str(), width.c_str(), length.c_str()));
}

// With connId back at 0, the next artGrabTrack picks from the pointer again instead of reusing the
// old segment.
void forget() {
    grab = {};
}

// What the track tool does in DRC Off Mode (artwork mode) is pick traces; routing and editing
// them belong to route mode, which the DRC box's Prevent and Warn Modes choose.
constexpr const char* RouteModeFirst = "To route, choose DRC Prevent or DRC Warn Mode.";

void notAvailable() {
    refuse(RouteModeFirst);
}

// An operation that is not installed counts as handled: the user gets the hint about the modes and
// the caller gets 1.
int call(int (*op)()) {
    if (!op) {
        notAvailable();
        return 1;
    }
    return op();
}

void setSnapGrid() {
    EngineWindow* w = window();
    if (!w)
        return;
    const DbRec h = header();
    int32_t g = h.gridDiv;
    if (dispatchState().routeGridDoubled)
        g /= 2;
    if (preferences().SNAPTOGRIDROUTING != 1) {
        // Without snapping, the grid shrinks to what the routing grid leaves over a multiple of
        // the resolution, or to the resolution itself when nothing is left. With resolution 10, a
        // grid of 25 gives 5 and a grid of 20 gives 10. The substitute of 1 avoids a division by
        // zero.
        const int32_t m = h.resolution > 0 ? h.resolution : 1;
        g = g % m == 0 ? m : g % m;
    }
    // Halving a grid of 1 gives 0, so the result is held at 1 or more.
    w->gridX = w->gridY = std::max(g, 1);
}

// The four settings exclude one another: the comparison that matches sets its own and the others
// are cleared. The vertex tool reads ANYANGLEROUTING too, so a change here also decides whether
// its dragged corners snap.
void setAngleMode(int command) {
    Preferences& p = preferences();
    p.CURVEROUTING = command == cmd::ArcCorners;
    p.ANYANGLEROUTING = command == cmd::AnyAngleCorners;
    p.DEGREE45ROUTING = command == cmd::DiagonalCorners;
    p.DEGREE90ROUTING = command == cmd::OrthogonalCorners;
}

// Sets or clears the lock bit along the grabbed run: corners 0 to the grabbed one and the
// routed corners after it.
void lockRun(bool lock) {
    TrackBytes c = connection(grab.connId);
    const int n = getField(c.data(), ConnRec::cornerCount);
    const auto mark = [&](int k) {
        uint8_t* p = element(c.data(), ConnRec::corners, k);
        const uint16_t f = getField(p, ConnCorner::flags);
        setField(p, ConnCorner::flags, uint16_t(lock ? f | ConnCornerLocked : f & ~ConnCornerLocked));
    };
    int k = 0;
    // k carries over into the next loop. Take six corners with layers 1, 1, 1, 1, 0, 0 and corner
    // 2 grabbed: this loop marks 0 to 2, the next marks 3 and 4, and it stops at 5 because the
    // segment from 4 is unrouted.
    for (; k <= grab.corner && k < n; ++k)
        mark(k);
    // The test looks at the segment leading to corner k, so the corner where the last routed
    // segment ends is still marked.
    for (; k < n && layerAt(c.data(), k - 1) != 0; ++k)
        mark(k);
    // The edited copy is put in a level of its own, and popAll(1) then keeps it.
    AltPush();
    AltPut(DbKind::Conn, grab.connId, 0, c.data());
    popAll(1);
    // When the run reached the last corner the grab is dropped; otherwise it stays for the next
    // command.
    if (k >= n)
        forget();
    host().invalidateView();
}

int nextUnrouted() {
    const DbRec h = header();
    for (int step = 1; step <= h.connCount; ++step) {
        // The search starts after the grabbed connection, wraps round and ends with the grabbed
        // one. With 5 connections and number 4 grabbed, the order is 5, 1, 2, 3, 4; with nothing
        // grabbed it is 1 to 5.
        const int id = (grab.connId + step - 1) % std::max<int>(h.connCount, 1) + 1;
        const TrackBytes c = connection(id);
        const int n = getField(c.data(), ConnRec::cornerCount);
        for (int k = 0; k + 1 < n; ++k) {
            if (layerAt(c.data(), k) == 0) {
                grab.connId = int16_t(id);
                grab.corner = int16_t(k);
                grab.corner2 = int16_t(k + 1);
                return 1;
            }
        }
    }
    return 0;
}

} // namespace tracktool

using namespace tracktool;

// Hands out the tool's one grab by reference, so a change made by a caller is what the next
// command works on.
TrackGrab& trackGrab() {
    return grab;
}

// An entry may be null. The commands here test for that before calling, and answer with the hint
// about the modes or fall back to another action.
TrackOperations& trackOperations() {
    return operations;
}

int artGrabTrack(int command) {
    (void)command;
    // An existing grab is reused and the pointer is not consulted. Commands that must act on what
    // lies under the pointer call forget first.
    if (grab.connId == 0 && !pickSegment())
        return 0;
    // The board may have changed since the grab, so a connection number past the end drops the
    // grab before a record is read; the corner gets the same test below.
    if (grab.connId > header().connCount) {
        forget();
        return 0;
    }
    SendProbe(DbKind::Conn, grab.connId, grab.corner);
    const TrackBytes c = connection(grab.connId);
    const int n = getField(c.data(), ConnRec::cornerCount);
    if (grab.corner < 0 || grab.corner >= n) {
        forget();
        return 0;
    }
    // An unrouted segment has no layer of its own, so the routed one before it decides. With
    // layers 2, 0 and corner 1 grabbed, layer 2 becomes current. If that is 0 as well, the current
    // layer stays.
    int layer = layerAt(c.data(), grab.corner);
    if (layer == 0 && grab.corner > 0)
        layer = layerAt(c.data(), grab.corner - 1);
    if (layer >= 1 && layer <= header().layerCount)
        SetCurrentLayer(layer);
    UStatusLineUpdate();
    return 1;
}

int artGrabAndEdit(int command, int argument) {
    if (!artGrabTrack(command)) {
        return 0;
    }
    const TrackBytes c = connection(grab.connId);
    const uint8_t* corner = element(c.data(), ConnRec::corners, grab.corner);
    // The width follows the same rule as the layer in artGrabTrack: an unrouted segment takes that
    // of the segment before it. It must be set before netPrompt, which prints it.
    grab.width = getField(corner, ConnCorner::width);
    if (getField(corner, ConnCorner::layer) == 0 && grab.corner > 0)
        grab.width = getField(element(c.data(), ConnRec::corners, grab.corner - 1), ConnCorner::width);
    netPrompt(c.data());
    UStatusLineUpdate();
    switch (command) {
    case tool::Track:
        grab.unrouteScope = 0;
        if (operations.moveInit)
            return operations.moveInit(argument);
        status(RouteModeFirst);
        return 1;
    case cmd::Tack:
        return call(operations.steer);
    case cmd::UnrouteSegment:
    case cmd::Delete:
        grab.unrouteScope = 0;
        return operations.unroute ? operations.unroute(command) : (notAvailable(), 1);
    case cmd::Unroute:
    case cmd::UnrouteNet:
        // Scope 1 covers both the connection and the net; the command passed on tells the
        // operation which of the two was asked for.
        grab.unrouteScope = 1;
        return operations.unroute ? operations.unroute(command) : (notAvailable(), 1);
    case cmd::PickAdd:
        return call(operations.segmentDrag);
    default:
        return 1;
    }
}

int artZoomToPickedSegment() {
    if (grab.connId == 0)
        return 0;
    const TrackBytes c = connection(grab.connId);
    const Point a = cornerAt(c.data(), grab.corner), b = cornerAt(c.data(), grab.corner2);
    // The sum is formed in 64 bits, since two large int32_t coordinates could overflow before the
    // halving.
    const Point mid{int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2)};
    const ViewRequest v = viewRequest();
    ZoomTo(mid.x, mid.y, v.width, v.height);
    if (EngineWindow* w = window())
        w->flags |= 0x20;
    pointerSet(mid);
    UMoveCursorTo(mid.x, mid.y);
    return 1;
}

// A result of 1 means the command was dealt with, even if all it did was show a message; 0 means
// it was not taken or could not be done now.
int TrackSelectTool(int command) {
    EngineWindow* w = window();
    if (!w)
        return 0;
    switch (command) {
    case cmd::ButtonDownAlt:
        UCancelTool();
        if (!artGrabTrack(command))
            return 0;
        // Inserting a corner is tried on the grabbed segment first. If there is no such operation,
        // or it returns 0, the button acts as a plain pick.
        if (operations.insertCorner && operations.insertCorner())
            return 1;
        return TrackSelectTool(cmd::Pick);
    case cmd::PointerMoved:
        cursor(2);
        UStatusLineUpdate();
        return 1;
    case cmd::Pick:
        UCancelTool();
        // The old grab must go first, or artGrabTrack would keep it and ignore the pointer.
        forget();
        return artGrabAndEdit(tool::Track, preferences().AUTORIP ? 0 : 1);
    case cmd::PickAdd:
        UCancelTool();
        forget();
        return artGrabAndEdit(cmd::PickAdd, 0);
    case cmd::Cancel:
        AskInterruptReset();
        UCancelTool();
        forget();
        prompt("");
        return 1;
    case cmd::MenuInit:
        setSnapGrid();
        // Chosen to route (Add Follow, Route Traces): say which mode routes.
        if (preferences().AUTORIP == 1 && !operations.moveInit)
            status(RouteModeFirst);
        return 1;
    case cmd::EraseTemp:
        return 1;
    case cmd::ContextMenu: {
        if (dragBoxExists())
            for (const int c : {cmd::Add, cmd::UnrouteSegment, cmd::Unroute, cmd::UnrouteNet})
                host().contextMenuAdd(c);
        host().contextMenuAdd(cmd::SelectNextMenu);
        host().contextMenuAdd(cmd::MinimiseConnections);
        // The snap and the angle mode in force ticked, as in route mode.
        host().contextMenuAddSwitch(cmd::SnapToGrid, preferences().SNAPTOGRIDROUTING != 0);
        host().contextMenuAdd(0);
        addCornerItems();
        host().contextMenuAdd(0);
        host().contextMenuAdd(cmd::Undo);
        return 1;
    }
    case cmd::UnrouteSegment:
    case cmd::Unroute:
    case cmd::UnrouteNet:
    case cmd::Delete:
        if (sweepRunning())
            return 0;
        // A drag box turns the command into one on the area; without it, the grabbed or picked
        // segment is meant.
        if (dragBoxExists()) {
            call(operations.unrouteArea);
        } else {
            artGrabAndEdit(command, 0);
        }
        UCancelTool();
        forget();
        return 1;
    case cmd::AddVia:
    case cmd::AddFreeVia:
        if (!artGrabTrack(command))
            return 0;
        if (!operations.addVia)
            notAvailable();
        else if (!operations.addVia(command == cmd::AddFreeVia))
            refuse(text(51046));
        return 1;
    case cmd::ChangeWidth:
        if (artGrabTrack(command))
            call(operations.changeWidth);
        UCancelTool();
        forget();
        return 1;
    case cmd::Tack:
        if (sweepRunning())
            return 0;
        return artGrabAndEdit(30264, 0);
    case cmd::ChangeViaType:
        if (artGrabTrack(command))
            call(operations.viaSelect);
        UCancelTool();
        forget();
        return 1;
    case cmd::ExchangeEnds: {
        if (grab.connId == 0 || grab.connId > header().connCount)
            return 0;
        TrackBytes c = connection(grab.connId);
        const int n = getField(c.data(), ConnRec::cornerCount);
        // The range test stands first so that the flags are not read from a corner past the end. A
        // grab on an arc centre is turned down.
        if (grab.corner >= n ||
            (getField(element(c.data(), ConnRec::corners, grab.corner), ConnCorner::flags) &
             ConnCornerArcCentre))
            return 0;
        ConnReverse(c.data());
        // Reversing moves corner i to n - 1 - i, so the two ends also swap roles. With 5 corners,
        // the segment 1-2 becomes 2-3, and corner remains the lower index.
        const int first = n - grab.corner2 - 1, second = n - grab.corner - 1;
        grab.corner = int16_t(first);
        grab.corner2 = int16_t(second);
        AltPush();
        AltPut(DbKind::Conn, grab.connId, 0, c.data());
        popAll(1);
        artGrabAndEdit(tool::Track, 0);
        return 1;
    }
    case cmd::AddTestPoint:
        if (artGrabTrack(command))
            call(operations.addTestPoint);
        UCancelTool();
        forget();
        return 1;
    case cmd::RouteNext:
    case cmd::SelectNextMenu:
        UCancelTool();
        // The grab is deliberately not forgotten here: nextUnrouted continues from it, so
        // repeating the command steps through the connections.
        if (nextUnrouted()) {
            grab.unrouteScope = 0;
            artZoomToPickedSegment();
            artGrabAndEdit(tool::Track, 0);
        } else {
            UMessageInfo("All enabled nets are fully routed.");
        }
        return 1;
    case cmd::MinimiseConnections:
        // With a level still open the command does nothing, yet it counts as handled.
        if (depth() == 0)
            MinimizeConnections();
        return 1;
    case cmd::SnapToGrid:
        preferences().SNAPTOGRIDROUTING = preferences().SNAPTOGRIDROUTING ? 0 : 1;
        // The window's grid is derived from the preference, so it is worked out again after the
        // switch.
        setSnapGrid();
        return 1;
    case cmd::ArcCorners:
    case cmd::AnyAngleCorners:
    case cmd::DiagonalCorners:
    case cmd::OrthogonalCorners:
        setAngleMode(command);
        return 1;
    case cmd::Add:
        if (dragBoxExists()) {
            grab.unrouteScope = 0;
            call(operations.copyRoutes);
        }
        return 1;
    case cmd::HighlightNet: {
        UCancelTool();
        const bool grabbed = artGrabTrack(command) != 0;
        const int net = grabbed ? getField(connection(grab.connId).data(), ConnRec::net) : 0;
        // Asking for the highlighted net a second time switches the highlight off, as does a
        // command that finds no segment.
        if (!grabbed || net == highlightedNet) {
            w->flags &= ~0x40;
            highlightedNet = 0;
            host().invalidateView();
        } else {
            w->flags |= 0x40;
            highlightedNet = int16_t(net);
            SelectionHighlightSet(int16_t(DbKind::Net), int16_t(net), 0);
            netPrompt(connection(grab.connId).data());
        }
        return 1;
    }
    case cmd::Lock:
    case cmd::Unlock:
        if (sweepRunning())
            return 0;
        // Lock and unlock act on an existing grab as it is; picking happens when there is none,
        // and a miss just beeps.
        if (grab.connId == 0 && !artGrabTrack(command)) {
            UBeep();
            return 1;
        }
        lockRun(command == cmd::Lock);
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb
