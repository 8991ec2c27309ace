/*
 * Makes connections of one net share copper, in two passes: one brings close vias together, the
 * other merges tracks that start at the same pad. The via pass offers the other connections of the
 * net to a pair routine, which moves their vias onto those of the given connection. The track pass
 * turns both routes to start at the common pad, gives one the other's path up to their last common
 * corner, then repeatedly pushes that corner further along. Reshaping is done on ConnBuffer
 * copies, and a copy goes back into the caller's record only after its install has succeeded, so a
 * refused change leaves that record's route as it was.
 */
#include "pcb/cleanup/cleanup.h"

#include "dfm_internal.h"

#include "pcb/route/map_updates.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace dfmi;

namespace {

// Box as left, bottom, right, top over the corners. A record without corners leaves the box
// inverted (INT32_MAX, INT32_MIN), which fails the overlap test in DfmShareViaPair and so meets
// nothing.
void extents(const uint8_t* c, int32_t box[4]) {
    box[0] = box[1] = INT32_MAX;
    box[2] = box[3] = INT32_MIN;
    for (int k = 0; k < connCount(c); ++k) {
        box[0] = std::min(box[0], spX(c, k)), box[1] = std::min(box[1], spY(c, k));
        box[2] = std::max(box[2], spX(c, k)), box[3] = std::max(box[3], spY(c, k));
    }
}

// A corner the shared-track pass may use: no arc, and not fixed unless the override is on.
bool trackEditable(const uint8_t* c, int k) {
    const uint16_t f = spFlags(c, k);
    if (f & ConnCornerArcCentre)
        return false;
    return !(f & (ConnCornerLocked | ConnCornerLatched)) || (dfmFlags() & kDfmOverrideLocked);
}

// A corner carries the layer of the segment leaving it, so the last corner of a route holds 0.
// From corner 2 on, such a corner answers with the layer of the segment arriving at it.
int cornerLayer(const uint8_t* c, int k) {
    const int l = spLayer(c, k);
    return l == 0 && k >= 2 ? spLayer(c, k - 1) : l;
}

// A via on either side joins layers, so it agrees with whatever the other corner is on. Without
// one, both layers must be known (not 0) and equal.
bool agreeOnLayer(const uint8_t* e, int i, const uint8_t* f, int j) {
    if (spVia(e, i) || spVia(f, j))
        return true;
    const int a = cornerLayer(e, i), b = cornerLayer(f, j);
    return a && a == b;
}

// Exact test without tolerance: the cross product must be 0, then the point must lie in the
// segment's box, ends included. The parameters are 64-bit because products of coordinate
// differences outgrow 32 bits: 100000 * 100000 is already 10^10.
bool onSegment(int64_t px, int64_t py, int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    if ((bx - ax) * (py - ay) - (by - ay) * (px - ax) != 0)
        return false;
    return px >= std::min(ax, bx) && px <= std::max(ax, bx) && py >= std::min(ay, by) && py <= std::max(ay, by);
}

// The corner counts when the layer is that of the segment leaving it or arriving at it, or when it
// holds a via. The callers ask this before inserting, so that a place does not get a second
// corner.
bool hasCornerAt(const uint8_t* c, int32_t x, int32_t y, int layer) {
    for (int k = 0; k < connCount(c); ++k)
        if (spX(c, k) == x && spY(c, k) == y &&
            (spLayer(c, k) == layer || spVia(c, k) || (k > 0 && spLayer(c, k - 1) == layer)))
            return true;
    return false;
}

// Point (x, y) of the other connection lying on segment k of c: 1 when it is (or now is) a corner.
bool meetOnSegment(uint8_t* c, int k, int32_t x, int32_t y, int layer) {
    if (!onSegment(x, y, spX(c, k - 1), spY(c, k - 1), spX(c, k), spY(c, k)))
        return false;
    if ((x == spX(c, k - 1) && y == spY(c, k - 1)) || (x == spX(c, k) && y == spY(c, k)))
        return true;
    if (!hasCornerAt(c, x, y, layer))
        insertPoint(c, k, x, y);
    return true;
}

// Solves for t along e's segment and u along f's; both must lie in 0..1, so touching ends count.
// Parallel segments (den 0) give no crossing, also when they overlap. The result is rounded to
// whole units, so on slanted segments it may lie slightly off both lines.
bool crossing(const uint8_t* e, int k, const uint8_t* f, int m, int32_t* x, int32_t* y) {
    const double ax = spX(e, k - 1), ay = spY(e, k - 1), bx = spX(e, k), by = spY(e, k);
    const double cx = spX(f, m - 1), cy = spY(f, m - 1), dx = spX(f, m), dy = spY(f, m);
    const double den = (bx - ax) * (dy - cy) - (by - ay) * (dx - cx);
    if (den == 0)
        return false;
    const double t = ((cx - ax) * (dy - cy) - (cy - ay) * (dx - cx)) / den;
    const double u = ((cx - ax) * (by - ay) - (cy - ay) * (bx - ax)) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return false;
    *x = int32_t(std::lround(ax + t * (bx - ax)));
    *y = int32_t(std::lround(ay + t * (by - ay)));
    return true;
}

double routeLength(const uint8_t* c, int upTo) {
    double len = 0;
    for (int k = 1; k <= upTo; ++k)
        len += std::hypot(double(spX(c, k)) - spX(c, k - 1), double(spY(c, k)) - spY(c, k - 1));
    return len;
}

// Whether corners 0..last may be given up: none locked (whatever the override) nor a test point.
bool mayGiveUp(const uint8_t* c, int last) {
    for (int k = 0; k <= last && k < connCount(c); ++k)
        if ((spFlags(c, k) & ConnCornerLocked) || (spVia(c, k) && testPointPadstack(spVia(c, k))))
            return false;
    return true;
}

// E takes F's route up to the common corner (E's i, F's j).
bool takeRoute(uint8_t* e, int i, const uint8_t* f, int j) {
    // Corner i of e is saved first because the copy below may overwrite it. It goes back as corner
    // j, so from the common corner on e keeps its own layer, via and further route. With i = 2 and
    // j = 4, two corners are inserted and f's corners 0..3 are copied in front of it; with i = 3
    // and j = 1, two are deleted and only f's corner 0 is copied.
    std::vector<uint8_t> kept(corner(e, i), corner(e, i) + ConnCorner::size);
    if (i < j) {
        if (!roomFor(e, j - i))
            return false;
        for (int n = 0; n < j - i; ++n)
            connInsertCorner(e, i);
    } else {
        if (!mayGiveUp(e, i - j))
            return false;
        for (int n = 0; n < i - j; ++n)
            connDeleteCorner(e, 0);
    }
    std::memcpy(corner(e, 0), corner(f, 0), size_t(j) * ConnCorner::size);
    std::memcpy(corner(e, j), kept.data(), kept.size());
    return true;
}

} // namespace

// Moves vias of b onto vias of a; a itself is const and stays. Each move is installed by itself,
// and b is brought up to date after each success, so b is what B falls back to when the next move
// is refused.
int DfmShareViaPair(const uint8_t* a, int wide, int32_t bId, int bIndex, uint8_t* b, int level) {
    (void)level;
    int32_t ba[4], bb[4];
    extents(a, ba);
    extents(b, bb);
    if (ba[2] < bb[0] || bb[2] < ba[0] || ba[3] < bb[1] || bb[3] < ba[1])
        return 0;
    ConnBuffer ac, bc;
    copyRecord(ac.data(), a);
    copyRecord(bc.data(), b);
    uint8_t* A = ac.data();
    uint8_t* B = bc.data();
    int moved = 0;
    for (int i = 1; i + 1 < connCount(A); ++i) {
        if (!spVia(A, i))
            continue;
        if (spLayer(A, i) == 0)
            wide = 1;
        if (testPointPadstack(spVia(A, i)))
            continue;
        // The first and last corners are left out on both sides: they are the ends of the
        // connection, and the code below needs a corner before and after the via.
        for (int j = 1; j + 1 < connCount(B); ++j) {
            if (!spVia(B, j))
                continue;
            if (spLayer(B, j) == 0)
                wide = 1;
            // A locked (or latched) via stays where it is; the other connection's comes to it.
            if (testPointPadstack(spVia(B, j)) || !trackEditable(B, j))
                continue;
            if (spX(B, j) == spX(A, i) && spY(B, j) == spY(A, i))
                continue;
            int layer = spLayer(B, j) ? spLayer(B, j) : spLayer(A, i);
            if (!layer)
                layer = 1;
            // The reach grows with the pad of B's via: with a pad size of 600, vias up to 3000
            // apart are joined, or up to 1200 when wide is set.
            const double threshold = double(padSize(spVia(B, j), layer)) * (wide ? 2 : 5);
            if (std::hypot(double(spX(B, j)) - spX(A, i), double(spY(B, j)) - spY(A, i)) > threshold)
                continue;
            if (!roomFor(B, 2))
                continue;
            // The old place is remembered because B's track stays where it is: up to two plain
            // corners are put there, one before and one after the via, and the via alone moves.
            // The route then runs to the old place, on to A's via and back to the old place on the
            // other layer. Via and flags are cleared on these corners so that they do not repeat
            // the via or its flags. A side whose layer is 0 gets no corner.
            const int32_t ox = spX(B, j), oy = spY(B, j);
            if (spLayer(B, j)) {
                connInsertCorner(B, j);
                setField(corner(B, j + 1), ConnCorner::via, uint8_t(0));
                setField(corner(B, j + 1), ConnCorner::flags, uint16_t(0));
            }
            if (spLayer(B, j - 1)) {
                connInsertCorner(B, j - 1);
                spSetXY(B, j, ox, oy);
                setField(corner(B, j), ConnCorner::via, uint8_t(0));
                setField(corner(B, j), ConnCorner::flags, uint16_t(0));
                // The corner put in before the via has shifted it up by one, so j must follow or
                // the wrong corner would be moved.
                ++j;
            }
            spSetXY(B, j, spX(A, i), spY(A, i));
            if (DfmTryInstall(bId, bIndex, B, 1)) {
                copyRecord(b, B);
                moved = 1;
            } else {
                copyRecord(B, b);
            }
        }
    }
    return moved;
}

int DfmShareVias(int32_t connId, int objIndex, uint8_t* conn, int level, int install) {
    (void)connId, (void)objIndex, (void)install;
    const int net = getField(conn, ConnRec::net);
    const int wide = net > 0 && isPlaneNet(net, false) ? 1 : 0;
    ConnBuffer other;
    int any = 0;
    // At depth 0 the candidates come from the net's chain of stored connections, with a box test
    // to pass over distant ones before they are loaded. At any other depth they come from the
    // AltLoad views, where entries of another kind and deleted ones are skipped.
    if (AltGetDepth() == 0) {
        int32_t box[4];
        extents(conn, box);
        for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
            if (!storedBoxMeets(id, box[0], box[1], box[2], box[3]))
                continue;
            AltGet(DbKind::Conn, id, other.data());
            if (skippedConn(other.data()))
                continue;
            if (DfmShareViaPair(conn, wide, id, 0, other.data(), level))
                any = 1;
        }
        return any;
    }
    for (int p = 1; p <= AltGetMax(); ++p) {
        AltView v{};
        AltLoad(p, &v, other.data());
        if (v.kind != DbKind::Conn || (v.flags & kAltViewDelete) || skippedConn(other.data()))
            continue;
        if (DfmShareViaPair(conn, wide, v.id, 0, other.data(), level))
            any = 1;
    }
    return any;
}

// Both loops run from the far end, so the first match is the one furthest along e, then furthest
// along f. Corner 0 is not tried, being the start the routes already share; i = j = 0 therefore
// means that nothing was found.
int DfmLastCommonCorner(const uint8_t* e, const uint8_t* f, int* i, int* j) {
    for (int a = connCount(e) - 1; a >= 1; --a) {
        if (!trackEditable(e, a))
            continue;
        for (int b = connCount(f) - 1; b >= 1; --b)
            if (trackEditable(f, b) && spX(e, a) == spX(f, b) && spY(e, a) == spY(f, b) && agreeOnLayer(e, a, f, b)) {
                *i = a, *j = b;
                return 1;
            }
    }
    *i = *j = 0;
    return 0;
}

// Finds where the routes meet, searching from their far ends, and makes that point a corner of
// both, since DfmLastCommonCorner compares corners only. Segment k runs from corner k-1 to k and
// has the layer of corner k-1; only segments on the same nonzero layer are compared. A corner
// lying on the other segment is tried before a true crossing, as it needs no rounding. Each hit
// returns at once, because an insertion shifts the indices the loops run on.
int DfmMeetPoint(uint8_t* e, uint8_t* f) {
    for (int k = connCount(e) - 1; k >= 1; --k) {
        const int le = spLayer(e, k - 1);
        if (!le || !trackEditable(e, k))
            continue;
        for (int m = connCount(f) - 1; m >= 1; --m) {
            const int lf = spLayer(f, m - 1);
            if (lf != le || !trackEditable(f, m))
                continue;
            if (meetOnSegment(e, k, spX(f, m), spY(f, m), lf) || meetOnSegment(e, k, spX(f, m - 1), spY(f, m - 1), lf))
                return 1;
            if (meetOnSegment(f, m, spX(e, k), spY(e, k), le) || meetOnSegment(f, m, spX(e, k - 1), spY(e, k - 1), le))
                return 1;
            int32_t x, y;
            if (crossing(e, k, f, m, &x, &y)) {
                if (!hasCornerAt(e, x, y, lf))
                    insertPoint(e, k, x, y);
                if (!hasCornerAt(f, x, y, le))
                    insertPoint(f, m, x, y);
                return 1;
            }
        }
    }
    return 0;
}

namespace {
// Copies of both connections with their meeting point put in, and their last common corner.
bool commonCorner(const uint8_t* a, const uint8_t* b, ConnBuffer& ec, ConnBuffer& fc, int* i, int* j) {
    copyRecord(ec.data(), a);
    copyRecord(fc.data(), b);
    DfmMeetPoint(ec.data(), fc.data());
    return DfmLastCommonCorner(ec.data(), fc.data(), i, j) == 1;
}
} // namespace

int DfmCollapse(int32_t aId, int aIndex, uint8_t* a, int32_t bId, uint8_t* b) {
    ConnBuffer ec, fc;
    int i = 0, j = 0;
    if (!commonCorner(a, b, ec, fc, &i, &j))
        return 0;
    uint8_t* E = ec.data();
    uint8_t* F = fc.data();
    if (i == j) {
        // Routes that already match in place and layer up to the common corner have nothing to
        // gain; stopping here avoids installing the same route again.
        bool same = true;
        for (int k = 0; k < i && same; ++k)
            same = spX(E, k) == spX(F, k) && spY(E, k) == spY(F, k) && spLayer(E, k) == spLayer(F, k);
        if (same)
            return 0;
    }
    // The shorter way to the common corner wins, and on a tie F takes E's. With E going 4 up and 7
    // right, and F 7 right and 4 up, both measure 11 and F is rerouted. When mayGiveUp refuses F,
    // E takes F's route even if that one is longer.
    const double lenE = routeLength(E, i), lenF = routeLength(F, j);
    auto eTakesF = [&]() {
        if (!takeRoute(E, i, F, j))
            return 0;
        connReduce(E);
        if (!DfmInstallChecked(aId, aIndex, E))
            return 0;
        copyRecord(a, E);
        return 1;
    };
    if (lenF < lenE)
        return eTakesF();
    if (!mayGiveUp(F, j - i))
        return eTakesF();
    if (!takeRoute(F, j, E, i))
        return 0;
    connReduce(F);
    if (!DfmInstallChecked(bId, 0, F))
        return 0;
    copyRecord(b, F);
    return 1;
}

// Moves the turn of sRec, which leaves the common corner at a right angle, along the reference
// segment ri..ri+1. Needs two more corners after si. A via at si+1 stops it, since that corner is
// the one moved.
int DfmSlideShare(const uint8_t* r, int ri, int32_t id, int objIndex, uint8_t* sRec, int si) {
    ConnBuffer lc;
    copyRecord(lc.data(), sRec);
    uint8_t* L = lc.data();
    if (si + 2 >= connCount(L) || ri + 1 >= connCount(r) || spVia(L, si + 1) || !roomFor(L, 1))
        return 0;
    const double ax = spX(r, ri), ay = spY(r, ri), bx = spX(r, ri + 1), by = spY(r, ri + 1);
    const double len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
    if (len2 == 0)
        return 0;
    const double px = spX(L, si + 2), py = spY(L, si + 2);
    // The foot of L's second next corner on the reference, as a fraction of its length. Reference
    // (10,10) to (20,10) and L through (10,10), (10,13), (16,13): t = 0.6, so corner (10,13) moves
    // to (16,10) and L turns up there.
    const double t = ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / len2;
    if (t >= 0 && t <= 1) {
        spSetXY(L, si + 1, int32_t(std::lround(ax + t * (bx - ax))), int32_t(std::lround(ay + t * (by - ay))));
    } else {
        // A ray from the reference's far end along L's leaving direction, met with L's next segment.
        const double dx = spX(L, si + 1) - spX(L, si), dy = spY(L, si + 1) - spY(L, si);
        const double cx = spX(L, si + 1), cy = spY(L, si + 1);
        const double ex = px - cx, ey = py - cy;
        const double den = dx * ey - dy * ex;
        if (den == 0)
            return 0;
        const double u = ((cx - bx) * ey - (cy - by) * ex) / den;      // along the ray
        const double v = ((cx - bx) * dy - (cy - by) * dx) / den;      // along L's next segment
        if (u < 0 || v < 0 || v > 1)
            return 0;
        const int32_t ix = int32_t(std::lround(bx + u * dx)), iy = int32_t(std::lround(by + u * dy));
        // L now follows the reference to its end, and its old turn moves to the meeting point.
        // Reference (10,10) to (14,10) and L through (10,10), (10,13), (18,13): t = 2, the ray
        // from (14,10) goes up and u = 1, v = 0.5 give (14,13).
        insertPoint(L, si + 1, spX(r, ri + 1), spY(r, ri + 1));
        spSetXY(L, si + 2, ix, iy);
    }
    connReduce(L);
    if (!DfmTryInstall(id, objIndex, L, 1))
        return 0;
    copyRecord(sRec, L);
    return 1;
}

// Makes sRec, leaving the common corner at an acute angle, follow the reference first. Three ways
// are tried in order: down to the foot of its next corner, its slanted segment slid along, or a
// square turn at the reference's end.
int DfmAlignShare(const uint8_t* r, int ri, int32_t id, int objIndex, uint8_t* sRec, int si) {
    if (ri + 1 >= connCount(r) || si + 1 >= connCount(sRec) || !roomFor(sRec, 2))
        return 0;
    const double ax = spX(r, ri), ay = spY(r, ri), bx = spX(r, ri + 1), by = spY(r, ri + 1);
    const double len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
    // The reference leaves orthogonally (the caller checked): a zero-length one gives nothing to follow.
    if (len2 == 0 || (ax != bx && ay != by))
        return 0;
    ConnBuffer ec;
    uint8_t* e = ec.data();
    copyRecord(e, sRec);
    auto install = [&]() {
        connReduce(e);
        if (!DfmTryInstall(id, objIndex, e, 1))
            return 0;
        copyRecord(sRec, e);
        return 1;
    };
    // The foot of S's next corner on the reference: S follows the reference up to it.
    const double px = spX(sRec, si + 1), py = spY(sRec, si + 1);
    const double t = ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / len2;
    if (t >= 0 && t <= 1) {
        if (!insertPoint(e, si + 1, int32_t(std::lround(ax + t * (bx - ax))), int32_t(std::lround(ay + t * (by - ay)))))
            return 0;
        return install();
    }
    // Otherwise S's slanted segment is slid along the reference by the reference's length, from a
    // corner of no length put in at the common corner.
    if (duplicateCorner(e, si) &&
        DfmMoveSegment(id, objIndex, e, si + 1, int32_t(bx - ax), int32_t(by - ay), 0, 1, 1)) {
        copyRecord(sRec, e);
        return 1;
    }
    // Or S runs along the whole reference and turns square onto its slanted segment.
    copyRecord(e, sRec);
    // The copy was taken afresh because the failed attempt has already changed e. With the
    // reference ending at (14,10) and S going from (10,10) to (22,14), v = 1/3, so S turns up at
    // (14,10) and joins its old line at y = 11 1/3.
    const double cx = spX(sRec, si), cy = spY(sRec, si);
    const double dx = px - cx, dy = py - cy;      // S's slanted segment
    const double ux = -(by - ay), uy = bx - ax;   // square to the reference
    const double den = dx * uy - dy * ux;
    if (den == 0)
        return 0;
    const double v = ((bx - cx) * uy - (by - cy) * ux) / den; // along S's segment
    if (v < 0 || v > 1)
        return 0;
    if (!insertPoint(e, si + 1, int32_t(bx), int32_t(by)) ||
        !insertPoint(e, si + 2, int32_t(std::lround(cx + v * dx)), int32_t(std::lround(cy + v * dy))))
        return 0;
    return install();
}

// One step of pushing the common corner outwards; the corner is searched anew each time, as the
// step before has changed a route. Returns 0 when the routes cannot be brought further together,
// which ends the caller's loop.
int extendShare(int32_t aId, int aIndex, uint8_t* a, int32_t bId, uint8_t* b) {
    ConnBuffer ec, fc;
    int i = 0, j = 0;
    if (!commonCorner(a, b, ec, fc, &i, &j))
        return 0;
    uint8_t* E = ec.data();
    uint8_t* F = fc.data();
    if (i == connCount(E) - 1 || j == connCount(F) - 1)
        return 0;
    if (spLayer(E, i) != spLayer(F, j))
        return 0;
    // Angles of the segments leaving the common corner, in arc minutes: 5400 is a right angle. The
    // difference is not folded, so both ends of the range are tested: 900 and 20700 differ by
    // 19800, which is above 16200 and means 1800 apart.
    const int32_t angleE = DfmVecAngle(spY(E, i + 1), spX(E, i + 1), spX(E, i), spY(E, i));
    const int32_t angleF = DfmVecAngle(spY(F, j + 1), spX(F, j + 1), spX(F, j), spY(F, j));
    const int32_t d = std::abs(angleF - angleE);
    if (d == 0 || (d > 5400 && d < 16200))
        return 0; // one route, or parting at more than a right angle
    if (d != 5400 && d != 16200) {
        // Parting at an acute angle: the one that leaves slanted is aligned with the one that
        // leaves square to the axes.
        if (angleE % 5400 == 0) {
            if (!DfmAlignShare(E, i, bId, 0, F, j))
                return 0;
            copyRecord(b, F);
            return 1;
        }
        if (angleF % 5400 == 0 && DfmAlignShare(F, j, aId, aIndex, E, i)) {
            copyRecord(a, E);
            return 1;
        }
        return 0;
    }
    // At a right angle the route with the shorter leaving segment slides along the other. It must
    // have another corner after that segment, because DfmSlideShare takes its aim from there.
    const double leaveE = std::hypot(double(spX(E, i + 1)) - spX(E, i), double(spY(E, i + 1)) - spY(E, i));
    const double leaveF = std::hypot(double(spX(F, j + 1)) - spX(F, j), double(spY(F, j + 1)) - spY(F, j));
    if (leaveE < leaveF) {
        if (i + 1 == connCount(E) - 1 || !DfmSlideShare(F, j, aId, aIndex, E, i))
            return 0;
        copyRecord(a, E);
        return 1;
    }
    if (j + 1 == connCount(F) - 1 || !DfmSlideShare(E, i, bId, 0, F, j))
        return 0;
    copyRecord(b, F);
    return 1;
}

int DfmShareTracks(int32_t connId, int objIndex, uint8_t* conn, int level, int install) {
    (void)level, (void)install;
    // A route with a fixed corner is never reshaped, neither as the one taking the other's
    // route nor as the one giving it.
    if (DfmConnHasFixedCrn(conn))
        return 0;
    ConnBuffer other;
    uint8_t* B = other.data();
    auto endOf = [](const uint8_t* c, bool to) {
        return std::pair<int, int>(getField(c, to ? ConnRec::toComp : ConnRec::fromComp),
                                   getField(c, to ? ConnRec::toPin : ConnRec::fromPin));
    };
    // Starts after connId in the net's chain, so a pair is handled once, from its earlier member.
    // B is loaded anew for each partner.
    for (int32_t x = ConnNetNext(connId); x > 0; x = ConnNetNext(x)) {
        if (!ConnCommon(x, conn))
            continue;
        AltGet(DbKind::Conn, x, B);
        if (skippedConn(B) || DfmConnHasFixedCrn(B) || connCount(B) < 2 || connCount(conn) < 2)
            continue;
        // Reverses whichever route ends at the common pad, so that corner 0 of both lies there;
        // the helpers count their common corners from that end. A reversed conn stays reversed for
        // the partners that follow.
        if (endOf(B, true) == endOf(conn, false)) {
            connReverse(B);
        } else if (endOf(B, false) == endOf(conn, true)) {
            connReverse(conn);
        } else if (endOf(B, true) == endOf(conn, true)) {
            connReverse(B);
            connReverse(conn);
        }
        // Ends that do not meet at a pad (free ends, nodes) are left alone.
        if (endOf(B, false) != endOf(conn, false) || spX(B, 0) != spX(conn, 0) || spY(B, 0) != spY(conn, 0))
            continue;
        DfmCollapse(connId, objIndex, conn, x, B);
        // Each successful step may open the way for another, such as an alignment followed by a
        // slide; the limit of 10 ends the loop in any case.
        for (int k = 0; k < 10 && extendShare(connId, objIndex, conn, x, B); ++k) {
        }
    }
    return 0;
}

} // namespace pcb
