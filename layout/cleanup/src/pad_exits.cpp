/*
 * Corrects the direction in which routes leave component pads, or only reports a bad one. A
 * connection is turned so that the pad comes first, the pad's shape and its place among its
 * neighbours give a mask of permitted directions, and the first segment is bent to one of them.
 * Candidate routes are built on copies, and the caller's record is overwritten only once
 * DfmTryInstall accepts the result. The pad table padRows is shared between calls and keyed by
 * component id alone, so the board pass and the checker clear that id before and after their work.
 */
#include "pcb/cleanup/cleanup.h"
#include "pcb/cleanup/dfm_passes.h"

#include "dfm_internal.h"

#include "pcb/messages.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace dfmi;

namespace {

// The pad rows and columns of one component: per distinct x the count and the y range, per
// distinct y the count and the x range, and the range of all pad centres. A footprint holds
// at most 3201 pads, so the tables never overflow.
struct PadRows {
    struct Entry {
        // The range starts inverted, so the first pad added sets both ends.
        int count = 0;
        int32_t lo = INT32_MAX, hi = INT32_MIN;
    };
    // Zero marks the table as empty: DfmPadExitConn turns away ids below 1, so a cleared table is
    // rebuilt at the next lookup.
    int32_t comp = 0;
    std::map<int32_t, Entry> columns, rows;
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;

    void build(int32_t c) {
        *this = {};
        comp = c;
        uint8_t rec[CompRec::size];
        CompGet(c, rec);
        const int pads = dfmi::compPads(rec);
        for (int p = 1; p <= pads; ++p) {
            uint8_t pad[SymPad::size];
            SymGetPad(rec, p, pad);
            const int32_t x = getField(pad, SymPad::x), y = getField(pad, SymPad::y);
            Entry& col = columns[x];
            ++col.count, col.lo = std::min(col.lo, y), col.hi = std::max(col.hi, y);
            Entry& row = rows[y];
            ++row.count, row.lo = std::min(row.lo, x), row.hi = std::max(row.hi, x);
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
};
PadRows padRows;

// Bit n of a mask stands for direction n * 2700, an eighth of a turn each, so 0x11 is 0 and 10800,
// and 0x44 is 5400 and 16200. Angles between those steps are refused.
bool permitted(int32_t dir, int mask) { return dir % 2700 == 0 && (mask >> (dir / 2700)) & 1; }

// The candidate exit angles around direction f for step e: the nearest multiple (half rounds
// up), the one below and the one above.
void exitCandidates(int32_t f, int32_t e, int32_t out[3]) {
    // With f = 4000 and e = 2700 this gives 2700, 2700 and 5400: the nearest angle comes first and
    // turns up again as one of its neighbours.
    const int32_t g = f / e;
    out[0] = turn(((f + e / 2) / e) * e, 0);
    out[1] = e * g;
    out[2] = turn(e * (g + 1), 0);
}

} // namespace

// Starts from both ends of the pad's longer side and adds the outward directions of pads at the
// rim of the footprint. In two columns of four wide pads, a middle pad keeps 0x11 while the one
// with the lowest y also gets 0x40, making 0x51.
int DfmPadExitDirs(const int32_t box[4], int comp, int pin, int32_t x, int32_t y) {
    int mask = box[2] - box[0] >= box[3] - box[1] ? 0x11 : 0x44;
    uint8_t rec[CompRec::size];
    CompGet(comp, rec);
    const int fp = getField(rec, CompRec::footprint);
    if (SymPads(fp) <= 3)
        return 0x55;
    uint8_t pad[SymPad::size];
    SymGetPad(rec, pin, pad);
    if (getField(pad, SymPad::flags) & SymPadAnyDirection)
        return 0x55;
    if (padRows.comp != comp)
        padRows.build(comp);
    // The lookup is by exact coordinate, so x and y must equal a stored pad centre; otherwise the
    // mask rests on the pad's shape alone.
    const auto col = padRows.columns.find(x);
    if (col != padRows.columns.end()) {
        // An outer column of more than two pads opens both horizontal directions, a shorter one
        // only the direction away from the component.
        if (x == padRows.minX)
            mask |= col->second.count > 2 ? 0x11 : 0x10;
        if (x == padRows.maxX)
            mask |= col->second.count > 2 ? 0x11 : 0x01;
        if (y == col->second.lo)
            mask |= 0x40;
        if (y == col->second.hi)
            mask |= 0x04;
    }
    const auto row = padRows.rows.find(y);
    if (row != padRows.rows.end()) {
        if (y == padRows.minY)
            mask |= row->second.count > 2 ? 0x44 : 0x40;
        if (y == padRows.maxY)
            mask |= row->second.count > 2 ? 0x44 : 0x04;
        if (x == row->second.lo)
            mask |= 0x10;
        if (x == row->second.hi)
            mask |= 0x01;
    }
    return mask;
}

// Puts a new corner after corner k so that the route leaves k at angle a, then meets the line
// through corner k + 1 at angle b. From (0,0) to (100,30) with a = 0 and a vertical next segment,
// the new corner is (100,0). On success C holds the installed record, turned back to its stored
// direction if reversed is set.
int exitPadAtAngle(int32_t id, uint8_t* C, int k, int32_t a, int reversed) {
    if (k + 1 >= connCount(C) || spArc(C, k) || spArc(C, k + 1))
        return 0;
    // Using the next segment's own direction lets the new corner slide along its line; without a
    // usable next segment, b is square to a.
    int32_t b;
    if (k + 2 < connCount(C) && spLayer(C, k + 1) == spLayer(C, k) && !spArc(C, k + 2))
        b = DfmVecAngle(spY(C, k + 2), spX(C, k + 2), spX(C, k + 1), spY(C, k + 1));
    else
        b = turn(a, 5400);
    auto inLine = [&]() { return b == a || std::abs(b - a) == 10800; };
    // Parallel lines have no single meeting point, so b becomes vertical or horizontal, whichever
    // is closer to the present segment, and square to a if that is parallel too.
    if (inLine()) {
        const int32_t s = DfmVecAngle(spY(C, k + 1), spX(C, k + 1), spX(C, k), spY(C, k));
        b = (s >= 2701 && s <= 8099) || (s >= 13500 && s <= 18900) ? 5400 : 0;
        if (inLine())
            b = turn(a, 5400);
    }
    int32_t x, y;
    if (meetRays(spX(C, k), spY(C, k), a, spX(C, k + 1), spY(C, k + 1), b, &x, &y) != 1)
        return 0;
    const int comp = getField(C, ConnRec::fromComp), pin = getField(C, ConnRec::fromPin);
    // A bend within the pad would not change how the route leaves it.
    if (DfmPointInPad(comp, 0, x, pin, spLayer(C, k), y))
        return 0;
    ConnBuffer tb;
    uint8_t* T = tb.data();
    copyRecord(T, C);
    if (!duplicateCorner(T, k))
        return 0;
    spSetXY(T, k + 1, x, y);
    // With k at 1 or more a segment already leads into corner k, and the new one must not fold
    // back sharply against it.
    if (k >= 1 && DfmCrnIsAcute(k, T, k - 1, k + 1))
        return 0;
    if (reversed)
        connReverse(T);
    connReduce(T);
    if (!DfmTryInstall(id, 0, T, 1))
        return 0;
    copyRecord(C, T);
    return 1;
}

int DfmTryExitAngles(int32_t id, uint8_t* C, int k, int32_t step, int mask, int reversed) {
    if (k + 1 >= connCount(C) || spArc(C, k) || spArc(C, k + 1) || step <= 0)
        return 0;
    int32_t cand[3];
    exitCandidates(DfmVecAngle(spY(C, k + 1), spX(C, k + 1), spX(C, k), spY(C, k)), step, cand);
    for (const int32_t a : cand)
        if (permitted(a, mask) && exitPadAtAngle(id, C, k, a, reversed))
            return 1;
    return 0;
}

// Runs straight out from the pad centre first and bends only at the point reached, where any
// multiple of 2700 is open. For a pad 60 wide and a route 10 wide, that point lies 50 out with
// outside set and 35 without.
int DfmExitFromEdge(const int32_t box[4], uint8_t* C, int32_t id, int32_t step, int mask, int outside, int reversed) {
    if (connCount(C) < 2 || step <= 0)
        return 0;
    const int32_t w = box[2] - box[0], h = box[3] - box[1];
    int32_t cand[3];
    exitCandidates(DfmVecAngle(spY(C, 1), spX(C, 1), spX(C, 0), spY(C, 0)), step, cand);
    ConnBuffer pb;
    uint8_t* p = pb.data();
    for (const int32_t o : cand) {
        if (!permitted(o, mask))
            continue;
        int32_t dist;
        if (o == 0 || o == 10800)
            dist = w / 2;
        else if (o == 5400 || o == 16200)
            dist = h / 2;
        else if (w == h)
            dist = int32_t((w / 2) * 1.414);
        else
            continue; // a diagonal exit needs a square pad
        dist += outside ? 2 * spWidth(C, 0) : spWidth(C, 0) / 2;
        copyRecord(p, C);
        if (!duplicateCorner(p, 0))
            return 0;
        int32_t x, y;
        stepFrom(spX(p, 0), spY(p, 0), o, dist, &x, &y);
        spSetXY(p, 1, x, y);
        if (DfmTryExitAngles(id, p, 1, 2700, 255, reversed)) {
            copyRecord(C, p);
            return 1;
        }
    }
    return 0;
}

// With check set, returns 1 for a bad exit and installs nothing; otherwise returns 1 when a
// changed route was installed. C must have its pad end first, and reversed tells whether it was
// turned round for that.
int DfmPadExitConn(int32_t id, uint8_t* C, int check, int reversed) {
    DbRec h;
    DbGet(&h);
    const int comp = getField(C, ConnRec::fromComp), pin = getField(C, ConnRec::fromPin);
    if (comp < 1 || comp > h.compCount || connCount(C) < 2)
        return 0;
    const int layer = spLayer(C, 0);
    const DfmPad pad = DfmPadShape(comp, pin, layer);
    ConnBuffer eb;
    uint8_t* e = eb.data();
    copyRecord(e, C);
    // Corners inside the pad: the last one that is not the far end. Dropping them must not
    // drop a via or a change of layer, which would cut the route apart.
    int inside = 0;
    for (int i = 1; i < connCount(e) - 1; ++i)
        if (!spArc(e, i) && DfmPointInPad(comp, check ? 0 : spWidth(e, i), spX(e, i), pin, layer, spY(e, i)))
            inside = i;
    bool dropped = false;
    if (inside) {
        if (check)
            return 1;
        bool keepsLayer = true;
        for (int i = 1; i <= inside; ++i)
            keepsLayer = keepsLayer && !spVia(e, i) && spLayer(e, i) == layer;
        if (keepsLayer) {
            // Each deletion moves the next corner down to index 1, so the same index is removed
            // every time.
            for (int i = 0; i < inside; ++i)
                connDeleteCorner(e, 1);
            dropped = true;
        }
    }
    // The pad's box is used along the axes, so pads at other than quarter turns are left alone.
    if (pad.rotation % 5400 != 0)
        return 0;
    const int32_t m = DfmVecAngle(spY(e, 1), spX(e, 1), spX(e, 0), spY(e, 0));
    int mask = 255;
    int32_t step = 2700;
    bool fine = false;
    // The class decides which directions are fine: classes 1 and 2 accept any multiple of 2700,
    // class 4 only quarter turns that its mask permits. Class 1 is never reported for its angle,
    // only for a corner inside the pad.
    switch (pad.cls) {
    case 1:
        if (check)
            return 0;
        fine = m % 2700 == 0;
        break;
    case 2:
        fine = m % 2700 == 0;
        break;
    case 4:
        mask = DfmPadExitDirs(pad.box, comp, pin, pad.cx, pad.cy);
        fine = m % 5400 == 0 && permitted(m, mask);
        step = 5400;
        break;
    default:
        return 0;
    }
    if (fine || check) {
        if (check)
            return fine ? 0 : 1;
        // The exit is right already; what is left is to drop the corners inside the pad.
        if (!dropped)
            return 0;
        if (reversed)
            connReverse(e);
        connReduce(e);
        if (!DfmTryInstall(id, 0, e, 1))
            return 0;
        copyRecord(C, e);
        return 1;
    }
    // If no angle works, the corner next to the pad is dropped and the exit aims at the following
    // one. A via or change of layer ends this, since deleting it would break the route.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (DfmTryExitAngles(id, e, 0, step, mask, reversed)) {
            copyRecord(C, e);
            return 1;
        }
        if (connCount(e) < 3 || spLayer(e, 1) != spLayer(e, 0) || spVia(e, 1))
            break;
        connDeleteCorner(e, 1);
    }
    // The second round starts from the untouched route, including the corners dropped earlier, and
    // tries the longer step out of the pad before the shorter.
    copyRecord(e, C);
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (DfmExitFromEdge(pad.box, e, id, step, mask, 1, reversed) ||
            DfmExitFromEdge(pad.box, e, id, step, mask, 0, reversed)) {
            copyRecord(C, e);
            return 1;
        }
        if (connCount(e) <= 2 || spLayer(e, 1) != spLayer(e, 0) || spVia(e, 1))
            break;
        connDeleteCorner(e, 1);
    }
    return 0;
}

// Checks the from end, then turns C round to check the other end the same way; the second reversal
// restores the caller's record.
int DfmPadExitBad(uint8_t* C) {
    padRows.comp = 0;
    int r = DfmPadExitConn(0, C, 1, 0);
    if (!r) {
        connReverse(C);
        r = DfmPadExitConn(0, C, 1, 1);
        connReverse(C);
    }
    padRows.comp = 0;
    return r;
}

// Works component by component, so one pad table serves all the connections there. Returns 1 even
// when interrupted, and routes installed by then stay.
int DfmPadExits() {
    padRows.comp = 0;
    DbRec h;
    DbGet(&h);
    ConnBuffer buf;
    uint8_t* C = buf.data();
    // The connections at each component, in the order ConnCompFirst and ConnCompNext give them
    // (the highest id first), gathered in one walk; the pass creates and deletes none.
    std::vector<std::vector<int32_t>> atComp(size_t(std::max<int16_t>(h.compCount, 0)) + 1);
    for (int32_t id = h.connCount; id >= 1; --id) {
        ConnGet(id, C);
        const int from = getField(C, ConnRec::fromComp), to = getField(C, ConnRec::toComp);
        if (from >= 1 && from <= h.compCount)
            atComp[size_t(from)].push_back(id);
        // A connection with both ends on one component is listed once, so it is not handled twice
        // in the same turn.
        if (to >= 1 && to <= h.compCount && to != from)
            atComp[size_t(to)].push_back(id);
    }
    for (int comp = 1; comp <= h.compCount; ++comp) {
        if (AskInterrupt())
            break;
        for (const int32_t id : atComp[size_t(comp)]) {
            if (AskInterrupt())
                break;
            // The record is read afresh because the turn of the component at its other end may
            // already have installed a new route.
            AltGet(DbKind::Conn, id, C);
            if (skippedConn(C) || DfmConnHasFixedCrn(C))
                continue;
            int reversed = 0;
            if (getField(C, ConnRec::fromComp) != comp) {
                connReverse(C);
                reversed = 1;
            }
            if (getField(C, ConnRec::fromComp) != comp)
                continue;
            DfmPadExitConn(id, C, 0, reversed);
        }
    }
    padRows.comp = 0;
    return 1;
}

} // namespace pcb
