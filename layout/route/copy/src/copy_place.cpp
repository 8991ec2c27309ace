// Copy routes, placing the copies: each copy whose ends land on pads of one net becomes a new
// connection of that net, snapped onto the pad centres; the new connections are checked, routes
// that broke the rules are unrouted, free vias are split off again and the nets reconnected.
#include "pcb/route/copy/copy_routes.h"

#include "copy_internal.h"

#include "pcb/autoroute/free_vias.h"
#include "pcb/drc/checks.h"
#include "pcb/drc/online_check.h"
#include "pcb/drc/working_set.h"
#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/quad_tree.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace pcb {

using namespace boarddb;
using namespace copyi;

namespace {

// One pad as placed on the board: its centre, its box on the layer asked for, and whether it has a
// pad on that layer.
struct PadPlace {
    int32_t x = 0, y = 0;
    DbBox box{};
    bool present = false;
};

// The record is built from CompPadLoc's two outputs. A box of no width (left equal to right) is
// read as no pad on that layer, so callers that test for a hit must look at `present` first.
PadPlace padPlace(int32_t comp, int pin, int layer) {
    PadPlace p;
    uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
    CompPadLoc(comp, pin, layer, pad, loc);
    p.box = getBox(loc, CompPadLocRec::box);
    p.x = getField(pad, SymPad::x);
    p.y = getField(pad, SymPad::y);
    p.present = p.box.left != p.box.right;
    return p;
}

// A component that cannot be fetched counts as having no pads, so a loop over its pins does not
// run.
int padCount(int32_t comp) {
    const auto* c = static_cast<const uint8_t*>(CompGetPtr(comp));
    return c ? SymPads(getField(c, CompRec::footprint)) : 0;
}

// In route mode with the router allocated, a copy must lie in the routing map's box.
bool insideMapBox(const uint8_t* c) {
    const EngineWindow* w = engine().currentWindow;
    if (!w || w->mode != ModeRoute || !routeSwitches().routerActive)
        return true;
    const MazeGeometry& g = mazeGeometry();
    const int32_t x1 = g.box[0], y1 = g.box[1], x2 = g.box[2], y2 = g.box[3];
    // The layer stored at corner i belongs to the segment from i to i + 1, hence the stop before
    // the last corner. Layer 0 marks an unrouted segment, which may lie anywhere. A routed one
    // fails only when its bounding box misses the map box altogether: with a map from x 0 to 100,
    // a segment from 90 to 120 passes this test and one from 101 to 120 does not.
    for (int i = 0; i + 1 < connCount(c); ++i) {
        if (clayer(c, i) == 0)
            continue;
        const int32_t lx = std::min(cx(c, i), cx(c, i + 1)), hx = std::max(cx(c, i), cx(c, i + 1));
        const int32_t ly = std::min(cy(c, i), cy(c, i + 1)), hy = std::max(cy(c, i), cy(c, i + 1));
        if (lx > x2 || ly > y2 || hx < x1 || hy < y1)
            return false;
    }
    return true;
}

// Drops the router's objects and map and validates them again after connections have changed. It
// does nothing outside route mode or when the router is not active.
void reloadRouter() {
    const EngineWindow* w = engine().currentWindow;
    if (!w || w->mode != ModeRoute || !routeSwitches().routerActive)
        return;
    UrObjInvalidate();
    routeSwitches().mapValid = 0;
    UrObjValidate(1);
}

} // namespace

int CopyFindPad(int32_t x, int32_t y, int layer, int32_t* comp, int16_t* pin) {
    *comp = 0, *pin = 0;
    DbRec h;
    DbGet(&h);
    // The layer is the outer loop, so with layer 0 a pad on layer 1 of any component wins over one
    // on layer 2. Within a layer the lowest component number wins, then the lowest pin.
    for (const int l : layer == 0 ? std::vector<int>{1, 2} : std::vector<int>{layer}) {
        if (l < 1 || l > h.layerCount)
            continue;
        for (int32_t c = 1; c <= h.compCount; ++c) {
            const auto* rec = static_cast<const uint8_t*>(CompGetPtr(c));
            if (!rec)
                continue;
            // The component's extents rule out most components before their pads are worked out.
            // Points on an edge count as inside, here and in the pad test.
            const DbBox e = getBox(rec, CompRec::extents);
            if (x < e.left || x > e.right || y < e.bottom || y > e.top)
                continue;
            for (int p = 1; p <= padCount(c); ++p) {
                const PadPlace pp = padPlace(c, p, l);
                if (pp.present && x >= pp.box.left && x <= pp.box.right && y >= pp.box.bottom && y <= pp.box.top) {
                    *comp = c, *pin = int16_t(p);
                    return 1;
                }
            }
        }
    }
    return 0;
}

// Finds each pin's net from the first connection that has the pin at either end. Pins on nets 7
// and 7 give 7; 7 and 9 give 0, as does a pin that no connection names.
int NetOfPins(int32_t a, int pa, int32_t b, int pb) {
    DbRec h;
    DbGet(&h);
    int netA = 0, netB = 0;
    for (int32_t k = 1; k <= h.connCount; ++k) {
        const auto* c = static_cast<const uint8_t*>(ConnGetPtr(k));
        if (!c)
            continue;
        const int net = getField(c, ConnRec::net);
        for (const ConnEnd e : {ConnEnd::From, ConnEnd::To}) {
            const int32_t comp = getField(c, ConnRec::comp(e));
            const int pin = getField(c, ConnRec::pin(e));
            if (!netA && comp == a && pin == pa)
                netA = net;
            if (!netB && comp == b && pin == pb)
                netB = net;
        }
        if (netA && netB)
            return netA == netB ? netA : 0;
    }
    return 0;
}

int ConnCrnDup(uint8_t* c, int k) {
    const int n = connCount(c);
    if (k < 0 || k >= n || n >= ConnRec::maxCorners - 1)
        return 0; // a connection holds at most 999 corners
    // Runs from the top down so that no corner is overwritten before it has moved. With n = 4 and
    // k = 1, corner 3 goes to 4 and 2 to 3, then corner 1 is copied into 2 and the count becomes
    // 5.
    for (int i = n; i > k + 1; --i)
        std::memcpy(corner(c, i), corner(c, i - 1), size_t(ConnCorner::size));
    std::memcpy(corner(c, k + 1), corner(c, k), size_t(ConnCorner::size));
    connSetCount(c, n + 1);
    return 1;
}

// Works in two stages: every copy is first matched and built in `made` without touching the
// database, then all are stored, checked and reconnected together. A copy that finds no pads or no
// common net is passed over and the others are still placed.
int CopyRoutesPlace() {
    CopyRoutesState& s = copyRoutesState();
    s.placed = 0;
    const int cursor = USetCursor(1);
    DbRec h;
    DbGet(&h);
    const int32_t before = h.connCount;
    std::vector<std::vector<uint8_t>> made;
    ConnBuffer b;
    for (const RouteCopy& copy : s.copies) {
        const uint8_t* src = copy.rec.data();
        const int n = connCount(src);
        if (n < 2)
            continue;
        int32_t a = 0, bComp = 0;
        int16_t pa = 0, pb = 0;
        CopyFindPad(cx(src, 0), cy(src, 0), clayer(src, 0), &a, &pa);
        if (a == 0)
            continue;
        if (copy.partial) {
            // A partial copy has only its start on a pad, so both ends name that pin and the net
            // lookup reduces to the net of one pin.
            bComp = a, pb = pa;
        } else {
            // The last segment's layer is held by corner n - 2.
            CopyFindPad(cx(src, n - 1), cy(src, n - 1), clayer(src, n - 2), &bComp, &pb);
            if (bComp == 0)
                continue;
        }
        const int net = NetOfPins(a, pa, bComp, pb);
        if (net == 0)
            continue;
        std::memcpy(b.data(), src, size_t(ConnRec::sizeFor(n)));
        uint8_t* c = b.data();
        const PadPlace start = padPlace(a, pa, clayer(c, 0));
        // The whole copy shifts by the start's offset from the pad centre: a start at (97, 201) on
        // a pad centred at (100, 200) moves everything by (3, -1).
        CopyMove(c, start.x - cx(c, 0), start.y - cy(c, 0));
        if (copy.partial) {
            if (!ConnCrnDup(c, n - 1))
                continue;
            // The added last corner returns to the start pad, and layer 0 on the corner before it
            // makes that closing segment unrouted. The routed part thus ends at corner n - 1.
            std::memcpy(corner(c, n), corner(c, 0), size_t(ConnCorner::size));
            setField(corner(c, n - 1), ConnCorner::layer, uint8_t(0));
            setField(corner(c, n), ConnCorner::layer, uint8_t(0));
        } else {
            const PadPlace end = padPlace(bComp, pb, 0);
            setXY(c, n - 1, end.x, end.y);
        }
        setField(c, ConnRec::fromComp, int16_t(a));
        setField(c, ConnRec::fromPin, pa);
        setField(c, ConnRec::toComp, int16_t(bComp));
        setField(c, ConnRec::toPin, pb);
        setField(c, ConnRec::net, int16_t(net));
        setField(c, ConnRec::flags, uint16_t(0));
        if (!insideMapBox(c))
            continue;
        made.emplace_back(c, c + ConnRec::sizeFor(connCount(c)));
    }
    if (made.empty()) {
        UStatusBeepTimed(2, "Unable to copy tracks at this location.");
        USetCursor(cursor);
        // Both ways out from here on restore the cursor and pop the undo file; a new early return
        // must do the same.
        AltPopUndoFile();
        return 0;
    }
    AltPush();
    for (size_t i = 0; i < made.size(); ++i) {
        std::memcpy(b.data(), made[i].data(), made[i].size());
        // New connections are numbered straight on from the old count: with 40 before and three
        // made, they are 41 to 43. The later loops find them by that rule.
        AltPut(DbKind::Conn, before + int32_t(i) + 1, 0, b.data());
        AltSetFlag(kAltViewNew);
    }
    AltPop(1);
    reloadRouter();
    std::set<int> nets;
    for (const auto& m : made)
        nets.insert(getField(m.data(), ConnRec::net));
    // The new routes checked: with the on-line check they get markers, else a route that breaks a
    // rule is unrouted until every new one passes.
    const bool ownTree = mzQTreeValid == 0;
    // A tree that was already open is left open at the end; only one opened here is closed.
    if (ownTree)
        MzQTreeInit();
    DrcRefresh();
    AltPush();
    // Each record is put back unchanged so that it belongs to the edit level just opened when the
    // tree is updated and the check runs.
    for (size_t i = 0; i < made.size(); ++i) {
        const int32_t id = before + int32_t(i) + 1;
        AltGet(DbKind::Conn, id, b.data());
        AltPut(DbKind::Conn, id, 0, b.data());
    }
    MzQTreeUpdateAlt();
    if (preferences().ACTIVATE_ON_LINE_DRC) {
        OnlineDrcCheck(4, 1);
    } else if (CheckAlt(0) != 1) {
        for (size_t i = 0; i < made.size(); ++i)
            DrcUnrouteFailing(before + int32_t(i) + 1);
    }
    AltPop(1);
    MzQTreeUpdateAlt();
    if (ownTree)
        MzQTreeClose();
    // The vias that were free vias where the copies were gathered become free vias again.
    if (FrViaNeedsReset(1))
        FrViaSetupDatabase();
    int freed = 0;
    // The count must be read again: `h` still holds the one from before the copies were stored,
    // and with it the loop below would never run.
    DbGet(&h);
    for (int32_t id = before + 1; id <= h.connCount; ++id)
        if (FrViaConvertCompleteConnToFree(id, FrViaMaskBoth, kFromFreeVia) > 0)
            ++freed;
    host().notifyPanes(30050);
    // The set holds each net once, so a net that received several copies is reconnected a single
    // time.
    for (const int net : nets)
        TraceNetReconn(net);
    // Splitting off vias and reconnecting came after the first reload, so the router is loaded
    // again.
    reloadRouter();
    if (freed > 0)
        FrViaRemoveDuplicates();
    host().invalidateView();
    AltPopUndoFile();
    USetCursor(cursor);
    // Counts the connections stored, including those the rule check has since unrouted.
    s.placed = int(made.size());
    return s.placed;
}

} // namespace pcb
