// Automatic test points: the net loop, the three ways of adding a test point and the closing
// conversion of the test-point vias into free test points.
#include "pcb/route/copy/test_point_place.h"

#include "pcb/autoroute/free_vias.h"
#include "pcb/commands.h"
#include "pcb/drc/checks.h"
#include "pcb/drc/test_points.h"
#include "pcb/drc/working_set.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/quad_tree.h"
#include "pcb/route/map_updates.h"

#include "boarddb/attributes.h"
#include "boarddb/conn_edit.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/free_vias.h"
#include "boarddb/geometry.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <cmath>

namespace pcb {

using namespace boarddb;

namespace {

// Tally of the latest run. TpAutoPlace clears it before the precheck, so a refused run leaves
// zeros; the placing methods and installWhenChecked raise it, and tpLastRun hands it out
// afterwards.
TpRunCounts counts;

int16_t cornerFlags(const uint8_t* c, int i) { return int16_t(getField(corner(c, i), ConnCorner::flags)); }
int cornerVia(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::via); }
int cornerLayer(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::layer); }
int32_t cornerX(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::x); }
int32_t cornerY(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::y); }
bool arcCorner(const uint8_t* c, int i) { return (cornerFlags(c, i) & ConnCornerArcCentre) != 0; }
bool lockedCorner(const uint8_t* c, int i) { return (cornerFlags(c, i) & ConnCornerLocked) != 0; }

// A corner's via number can be passed straight in: 0 (no via) and numbers past the padstack table
// answer false before any record is looked up.
bool isTestPointPadstack(int p) {
    if (p < 1)
        return false;
    DbRec h;
    DbGet(&h);
    if (p > h.padstackCount)
        return false;
    const auto* t = static_cast<const uint8_t*>(ThruGetPtr(p));
    return t && (getField(t, ThruRec::flags) & ThruFlagTestPoint) != 0;
}

// The record as the edit store holds it now.
void readConn(int32_t id, ConnBuffer& b) { AltGet(DbKind::Conn, id, b.data()); }

// The cheap rules of a candidate place before the full check.
bool placeAccepted(int32_t x, int32_t y, int padstack, int checkVias) {
    int32_t comp = 0, other = 0, dist = 0;
    if (TpUnderComponent(x, y, padstack, &comp) != 0)
        return false;
    // TpFromVia passes 0 for checkVias, because a via already stands at its candidate place;
    // TpAtCorner and TpOnSegment, which add a new via, pass 1.
    return TpSpacingConflict(x, y, padstack, checkVias, 0, &other, &dist) != 1;
}

// The open level checked whole; installed with the quad tree in step, or discarded.
bool installWhenChecked() {
    // The caller must have pushed the level and put its records first; both outcomes close that
    // level. The tree is updated before CheckAlt so that the check meets the trial copper, and
    // again after the pop so that it follows what was kept or dropped.
    MzQTreeUpdateAlt();
    if (CheckAlt(1) != 1) {
        AltPop(0);
        MzQTreeUpdateAlt();
        ++counts.rejected;
        return false;
    }
    AltPop(1);
    MzQTreeUpdateAlt();
    return true;
}

// On failure the design is as before, but the caller's buffer still holds the rejected edit and
// must be read again before the next trial.
bool tryConnection(int32_t id, const uint8_t* c) {
    AltPush();
    AltPut(DbKind::Conn, id, 0, c);
    return installWhenChecked();
}

// Copper the user has locked stays as it is, and an arc's centre is no place on copper.
bool cornerUsable(const uint8_t* c, int i) { return !lockedCorner(c, i) && !arcCorner(c, i); }

int routingGrid() {
    DbRec h;
    DbGet(&h);
    return h.gridDiv;
}

// The layer's test-point padstack when a connection can carry it as a via: a corner holds only
// via padstacks, and a test-point padstack among the ordinary pads would be refused on install.
int layerTestPoint(int layer) {
    // A table entry outside the via range comes back as 0, which the callers take as no padstack
    // for this layer.
    const int p = TpLayerTableAt(layer);
    DbRec h;
    DbGet(&h);
    return p >= 1 && p <= h.viaPadstackCount ? p : 0;
}

// The test-point padstack for the segment that starts at corner i (the next one's layer when that
// segment is unrouted): the net's own when it names them, else the layer's.
int padstackFor(const uint8_t* c, int i, int layer, bool named) {
    return named ? TpPadstackFromAttr(c, i) : layerTestPoint(layer);
}

bool needsTestPoint(int net) {
    const auto* n = static_cast<const uint8_t*>(NetGetPtr(net));
    return n && (getField(n, NetRec::flags) & NetFlagNeedsTestPoint) != 0;
}

} // namespace

const TpRunCounts& tpLastRun() { return counts; }

// A non-zero answer switches the net from the layer table to its own named padstacks. The search
// covers every padstack, while TpPadstackFromAttr accepts only those in the via range, so a net
// naming only others is given none and does not fall back to the layer's.
int TpNetHasAttrPadstacks(int net) {
    const auto* n = static_cast<const uint8_t*>(NetGetPtr(net));
    if (!n || !(getField(n, NetRec::flags) & NetFlagViaRule))
        return 0;
    DbRec h;
    DbGet(&h);
    uint8_t a[AttrRec::size];
    for (int p = 1; p <= h.padstackCount; ++p)
        if (isTestPointPadstack(p) && AttrGet(AttrKeyNetVia, DbKind::Net, net, p, a) == 1)
            return 1;
    return 0;
}

// Keeps one candidate while walking the via padstacks and lets TpPrefer decide whether the next
// replaces it. The result stays 0 when none is a test point, defined on the layer and named by the
// net.
int TpPadstackFromAttr(const uint8_t* c, int i) {
    const int n = connCount(c);
    if (i < 0 || i >= n)
        return 0;
    int layer = cornerLayer(c, i);
    if (layer == 0 && i + 1 < n)
        layer = cornerLayer(c, i + 1);
    if (layer == 0)
        return 0;
    const int net = getField(c, ConnRec::net);
    DbRec h;
    DbGet(&h);
    uint8_t a[AttrRec::size];
    int held = 0;
    // Only via padstacks can sit in a track's corner.
    for (int p = 1; p <= h.viaPadstackCount; ++p)
        if (isTestPointPadstack(p) && ThruIsDefined(p, layer) && AttrGet(AttrKeyNetVia, DbKind::Net, net, p, a) == 1 &&
            TpPrefer(held, p, layer))
            held = p;
    return held;
}

// Corner f ends segment f - 1 on layer b and starts segment f on layer l, so the padstack must be
// defined on both. With layers 1 and 3, the choice for layer 1 is tried first and taken only if it
// also exists on 3; then the choice for layer 3 gets the same test.
int TpViaPadstack(int f, const uint8_t* c) {
    const int n = connCount(c);
    if (f < 1 || f >= n)
        return 0;
    int b = cornerLayer(c, f - 1), l = cornerLayer(c, f);
    if (b == 0 || l == 0)
        b = 1, l = 2;
    const bool named = TpNetHasAttrPadstacks(getField(c, ConnRec::net)) == 1;
    for (const int side : {0, 1}) {
        const int p = padstackFor(c, f - 1 + side, side ? l : b, named);
        if (p != 0 && ThruIsDefined(p, b) && ThruIsDefined(p, l))
            return p;
    }
    return 0;
}

// Turns at most one existing via of the net into a test point and stops at the first change that
// passes the check.
int TpFromVia(int net) {
    ConnBuffer b, o;
    for (int32_t k = ConnNetFirst(net); k > 0; k = ConnNetNext(k)) {
        readConn(k, b);
        // The record's two end corners are never candidates: with five corners f runs over 1, 2
        // and 3, and a plain two-corner track offers none.
        for (int f = 1; f < connCount(b.data()) - 1; ++f) {
            const int old = cornerVia(b.data(), f);
            if (old == 0 || !cornerUsable(b.data(), f))
                continue;
            const int p = TpViaPadstack(f, b.data());
            const int32_t x = cornerX(b.data(), f), y = cornerY(b.data(), f);
            if (p == 0 || !placeAccepted(x, y, p, 0))
                continue;
            setField(corner(b.data(), f), ConnCorner::via, uint8_t(p));
            // All connections sharing the via are changed in one level, so the check sees them
            // together and they are installed or discarded as a whole. A match needs the same
            // position and the same old padstack.
            AltPush();
            AltPut(DbKind::Conn, k, 0, b.data());
            // The same via seen by the net's later connections becomes the test point too.
            for (int32_t j = ConnNetNext(k); j > 0; j = ConnNetNext(j)) {
                readConn(j, o);
                bool changed = false;
                for (int i = 1; i < connCount(o.data()) - 1; ++i)
                    if (cornerVia(o.data(), i) == old && cornerX(o.data(), i) == x && cornerY(o.data(), i) == y) {
                        setField(corner(o.data(), i), ConnCorner::via, uint8_t(p));
                        changed = true;
                    }
                if (changed)
                    AltPut(DbKind::Conn, j, 0, o.data());
            }
            if (installWhenChecked()) {
                ++counts.fromVia;
                return 1;
            }
            // The buffer still carries the rejected padstack; without this read the next trial on
            // the connection would put it back.
            readConn(k, b);
        }
    }
    return 0;
}

int TpAtCorner(int net) {
    ConnBuffer b;
    const bool named = TpNetHasAttrPadstacks(net) == 1;
    for (int32_t k = ConnNetFirst(net); k > 0; k = ConnNetNext(k)) {
        readConn(k, b);
        for (int e = 1; e < connCount(b.data()) - 1; ++e) {
            // The layer comes from the segment arriving at the corner, or from the one leaving it
            // when the arriving one is unrouted.
            const int layer = cornerLayer(b.data(), e - 1) ? cornerLayer(b.data(), e - 1) : cornerLayer(b.data(), e);
            const int p = padstackFor(b.data(), e - 1, layer, named);
            // Corners that already hold a via are passed over here; changing those is the work of
            // TpFromVia.
            if (p == 0 || cornerVia(b.data(), e) != 0 || !cornerUsable(b.data(), e) ||
                (layer != 0 && !ThruIsDefined(p, layer)))
                continue;
            if (!placeAccepted(cornerX(b.data(), e), cornerY(b.data(), e), p, 1))
                continue;
            setField(corner(b.data(), e), ConnCorner::via, uint8_t(p));
            if (tryConnection(k, b.data())) {
                ++counts.atCorner;
                return 1;
            }
            readConn(k, b);
        }
    }
    return 0;
}

// Unlike the other two ways, this one does not stop at the first success: it goes through all the
// net's connections and may add one test point to each.
int TpOnSegment(int net) {
    const int32_t grid = routingGrid();
    if (grid <= 0)
        return 0; // no step along the tracks
    ConnBuffer b;
    int added = 0;
    const bool named = TpNetHasAttrPadstacks(net) == 1;
    for (int32_t k = ConnNetFirst(net); k > 0; k = ConnNetNext(k)) {
        readConn(k, b);
        bool done = false;
        for (int i = 0; !done && i < connCount(b.data()) - 1; ++i) {
            const int layer = cornerLayer(b.data(), i);
            if (layer == 0 || !cornerUsable(b.data(), i) || !cornerUsable(b.data(), i + 1))
                continue;
            if (connCount(b.data()) >= ConnRec::maxCorners - 1)
                break; // the record takes no further corner
            const int p = padstackFor(b.data(), i, layer, named);
            if (p == 0)
                continue;
            const int32_t x0 = cornerX(b.data(), i), y0 = cornerY(b.data(), i);
            const int32_t dx = cornerX(b.data(), i + 1) - x0, dy = cornerY(b.data(), i + 1) - y0;
            const double length = std::hypot(double(dx), double(dy));
            // Guards the division for a segment of no length, which then gets no steps either.
            const double ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : 0;
            // Places lie strictly between the ends, one grid step apart: with a grid of 100 and a
            // length of 350 they are at 100, 200 and 300, and a segment no longer than the grid
            // has none.
            for (int64_t d = grid; !done && double(d) < length; d += grid) {
                // Measured from the segment's start each time, so rounding does not build up. From
                // (0,0) to (300,400) with a grid of 100, the first two places are (60,80) and
                // (120,160).
                const int32_t x = int32_t(std::lround(x0 + ux * double(d)));
                const int32_t y = int32_t(std::lround(y0 + uy * double(d)));
                if (!placeAccepted(x, y, p, 1))
                    continue;
                // The new corner goes in after corner i, so it is found at i + 1 and the segment's
                // old end moves up by one.
                ConnCrnAdd(b.data(), i, 1);
                uint8_t* nc = corner(b.data(), i + 1);
                setField(nc, ConnCorner::x, x);
                setField(nc, ConnCorner::y, y);
                setField(nc, ConnCorner::via, uint8_t(p));
                setField(nc, ConnCorner::flags, uint16_t(0));
                if (tryConnection(k, b.data())) {
                    ++counts.onSegment;
                    added = 1;
                    done = true;
                } else {
                    // Takes the rejected corner out again, so that i still names the segment on
                    // which x0, y0 and length were measured.
                    readConn(k, b);
                }
            }
        }
    }
    return added;
}

void TpUnlockCorners(int net) {
    ConnBuffer b;
    for (int32_t k = ConnNetFirst(net); k > 0; k = ConnNetNext(k)) {
        readConn(k, b);
        bool changed = false;
        const int n = connCount(b.data());
        for (int i = 1; i < n - 1; ++i) {
            if (!isTestPointPadstack(cornerVia(b.data(), i)))
                continue;
            // Unlocks the test point's corner and both neighbours: a test point at corner 2 frees
            // 1, 2 and 3. The outer loop leaves out the end corners, which keeps j inside the
            // record.
            for (int j = i - 1; j <= i + 1; ++j) {
                const uint16_t f = uint16_t(cornerFlags(b.data(), j));
                if (f & ConnCornerLocked) {
                    setField(corner(b.data(), j), ConnCorner::flags, uint16_t(f & ~ConnCornerLocked));
                    changed = true;
                }
            }
        }
        if (!changed)
            continue;
        // Installed without CheckAlt, since only lock flags differ and no copper has moved.
        AltPush();
        AltPut(DbKind::Conn, k, 0, b.data());
        AltPop(1);
    }
}

int TpPrecheck() {
    DbRec h;
    DbGet(&h);
    bool any = false;
    for (int p = 1; p <= h.padstackCount && !any; ++p)
        any = isTestPointPadstack(p);
    // Without any test-point padstack the run can still go ahead if pins may serve as test points.
    // The net test below applies in either case.
    if (!any && !preferences().PIN_TEST_PTS) {
        UMessageInfo(engineText(61222));
        return 0;
    }
    for (int net = 1; net <= h.netCount; ++net)
        if (needsTestPoint(net))
            return 1;
    UMessageInfo(engineText(61224));
    return 0;
}

// Returning 1 means that the run took place, even if interrupted or without adding anything;
// tpLastRun tells what was added.
int TpAutoPlace() {
    counts = {};
    if (!TpPrecheck())
        return 0;
    const int cursor = USetCursor(1);
    DrcRefresh();
    TpBuildLayerTable();
    AskInterruptReset();
    if (mzQTreeValid)
        MzQTreeClose();
    // The tree must be open throughout the net loop, because every trial updates it in
    // installWhenChecked.
    MzQTreeInit();
    DbRec h;
    DbGet(&h);
    for (int net = 1; net <= h.netCount; ++net) {
        // Asked between nets, so no trial level is open when the run stops. This exit skips the
        // conversion to free vias, the unlocking and the closing check.
        if (AskInterrupt()) {
            counts.interrupted = true;
            MzQTreeClose();
            USetCursor(cursor);
            UStatusBeepTimed(2, "Automatic test points interrupted; the test points added so far stay.");
            return 1;
        }
        if (!needsTestPoint(net) || TpCheckNet(net) != 0)
            continue;
        // Each way is tried only if the one before added nothing: first an existing via, then an
        // existing corner, and last a new corner within a segment.
        if (preferences().TEST_PT_VIAS_ALLOWED && TpFromVia(net))
            continue;
        if (!TpAtCorner(net))
            TpOnSegment(net);
    }
    // The free-via tables follow padstack edits before a conversion.
    if (FrViaNeedsReset(1))
        FrViaSetupDatabase();
    FrViaConvertAllConnToFree(FrViaMaskTestPoint, 0);
    DbGet(&h);
    for (int net = 1; net <= h.netCount; ++net)
        TpUnlockCorners(net);
    // The conversion and the unlocking changed the records without updating the tree here, so it
    // is built anew before duplicates are removed.
    MzQTreeClose();
    MzQTreeInit();
    FrViaRemoveDuplicates();
    MzQTreeClose();
    TpCheckAll();
    if (mzQTreeValid)
        MzQTreeClose();
    USetCursor(cursor);
    if (engine().currentWindow) {
        // Ending and restarting the mode makes the current window take up the changed design.
        uigraph_initMenu(cmd::ModeEnd);
        uigraph_initMenu(cmd::ModeStart);
    }
    return 1;
}

} // namespace pcb
