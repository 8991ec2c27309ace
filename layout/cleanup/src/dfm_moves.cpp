/*
 * Reshapes single connections so that tracks leave vias and turn corners in a better way, and
 * supplies the geometry for it. Directions are integer arc minutes (5400 is a quarter turn) and
 * positions are integer board units. DfmMoveSegment, DfmMoveAcuteCorner and DfmFixViaExit change a
 * copy of the record, offer it to DfmTryInstall and copy it back to the caller when that succeeds,
 * so a refused move leaves the caller's record as it was. DfmFixViaExit does part of its work
 * through DfmMoveSegment.
 */
#include "pcb/cleanup/cleanup.h"
#include "pcb/cleanup/dfm_passes.h"

#include "dfm_internal.h"

#include "pcb/messages.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace dfmi;

namespace dfmi {

// Half a turn is 10800 arc minutes, hence the divisor. Results are rounded to the nearest unit:
// length 100 at 5400 from (0, 0) ends at (0, 100).
void stepFrom(int32_t x, int32_t y, int32_t a, int32_t length, int32_t* ox, int32_t* oy) {
    const double r = double(a) * M_PI / 10800.0;
    *ox = int32_t(std::lround(x + length * std::cos(r)));
    *oy = int32_t(std::lround(y + length * std::sin(r)));
}

int meetRays(int32_t x1, int32_t y1, int32_t a1, int32_t x2, int32_t y2, int32_t a2, int32_t* x, int32_t* y) {
    const double r1 = double(a1) * M_PI / 10800.0, r2 = double(a2) * M_PI / 10800.0;
    const double dx1 = std::cos(r1), dy1 = std::sin(r1), dx2 = std::cos(r2), dy2 = std::sin(r2);
    const double den = dx1 * dy2 - dy1 * dx2;
    // den is the sine of the angle between the directions. A single arc minute already gives about
    // 0.00029, so whole-minute directions fall below this limit when they are equal or opposite.
    if (std::fabs(den) < 1e-9) {
        // Parallel: the same line when the second point lies on the first line.
        const double off = (double(x2) - x1) * dy1 - (double(y2) - y1) * dx1;
        if (std::fabs(off) < 0.5) {
            *x = x2, *y = y2;
            return 2;
        }
        return 0;
    }
    // t is the signed distance along the first line. These are whole lines, so a caller that needs
    // the point between two corners must check that itself. From (0, 0) at 0 and (100, -50) at
    // 5400, t is 100 and the point is (100, 0).
    const double t = ((double(x2) - x1) * dy2 - (double(y2) - y1) * dx2) / den;
    *x = int32_t(std::lround(x1 + t * dx1));
    *y = int32_t(std::lround(y1 + t * dy1));
    return 1;
}

int meetRayLine(int32_t x1, int32_t y1, int32_t a, int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t* x,
                int32_t* y) {
    if (ax == bx && ay == by)
        return 0;
    return meetRays(x1, y1, a, ax, ay, DfmVecAngle(by, bx, ax, ay), x, y);
}

// Compares with the box spanned by the two corners, which is enough for a point known to be on the
// segment's line. Corner i + 1 is read, so i must be below the last corner.
bool inSegment(const uint8_t* c, int i, int32_t x, int32_t y) {
    return x >= std::min(spX(c, i), spX(c, i + 1)) && x <= std::max(spX(c, i), spX(c, i + 1)) &&
           y >= std::min(spY(c, i), spY(c, i + 1)) && y <= std::max(spY(c, i), spY(c, i + 1));
}

bool lockedForPasses(const uint8_t* c, int k) {
    return (spFlags(c, k) & (ConnCornerLocked | ConnCornerLatched)) && !(dfmFlags() & kDfmOverrideLocked);
}

bool isPlaneNet(int net, bool markedLayersOnly) {
    if (net < 1)
        return false;
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> a(AttrRec::size + 4096);
    for (int l = 1; l <= h.layerCount; ++l) {
        if (AttrGet(12, 11, net, l, a.data()) != 1)
            continue;
        if (!markedLayersOnly)
            return true;
        uint8_t lev[LevRec::size];
        LevGet(l, lev);
        if (getField(lev, LevRec::flags) & LevFlagPlane)
            return true;
    }
    return false;
}

} // namespace dfmi

namespace {

// The shape moves' diagnostics appear only with the debug switch, and never stop anything.
int moveRefused(const char* why) {
    if (DebugMode)
        UMessageInfo(why);
    return 0;
}

double cornerDistance(const uint8_t* c, int i, int j) {
    return std::hypot(double(spX(c, i)) - spX(c, j), double(spY(c, i)) - spY(c, j));
}

bool parallel(int32_t a, int32_t b) { return std::abs(a - b) % 10800 == 0; }
bool axisParallel(int32_t a) { return a % 5400 == 0; }

} // namespace

// The plain difference, not folded to the smaller angle: arms at 600 and 21000 give 20400 although
// they are 1200 apart. Callers must test both ends of the range. Zero also stands for an arm
// without length.
int32_t DfmAngleBetween(int32_t x1, int32_t y1, int32_t xc, int32_t yc, int32_t x2, int32_t y2) {
    if ((x1 == xc && y1 == yc) || (x2 == xc && y2 == yc))
        return 0;
    return std::abs(DfmVecAngle(y2, x2, xc, yc) - DfmVecAngle(y1, x1, xc, yc));
}

// Corner i is the vertex, j and k end its arms. An acute angle shows as a difference below 5400
// or, across zero, above 16200. Arms that lie on each other give 0 and are not reported.
int DfmCrnIsAcute(int i, const uint8_t* conn, int j, int k) {
    const int n = connCount(conn);
    if (i < 0 || i >= n || j < 0 || j >= n || k < 0 || k >= n)
        return 0;
    if (samePoint(conn, i, j) || samePoint(conn, i, k))
        return 0;
    const int32_t v = DfmAngleBetween(spX(conn, j), spY(conn, j), spX(conn, i), spY(conn, i), spX(conn, k), spY(conn, k));
    return v != 0 && (v < 5400 || v > 16200) ? 1 : 0;
}

int DfmCrnIs90(const uint8_t* conn, int a) {
    if (a <= 0 || a >= connCount(conn) - 1)
        return 0;
    const int32_t g = DfmVecAngle(spY(conn, a - 1), spX(conn, a - 1), spX(conn, a), spY(conn, a));
    const int32_t r = DfmVecAngle(spY(conn, a + 1), spX(conn, a + 1), spX(conn, a), spY(conn, a));
    const int32_t d = std::abs(r - g);
    return d == 5400 || d == 16200 ? 1 : 0;
}

// Picks a box corner as an elbow between two points in the box; a nonzero side means the xmin
// edge. In box (0, 0, 100, 50) with points (0, 0) and (100, 50), side 1 gives (0, 50) and side 0
// gives (100, 0).
int DfmRectPoint(int32_t* outX, const int32_t box[4], int32_t* outY, int side, int32_t x1, int32_t y1, int32_t x2,
                 int32_t y2) {
    const int32_t xmin = box[0], ymin = box[1], xmax = box[2], ymax = box[3];
    if (xmin == xmax || ymin == ymax) {
        *outX = side ? xmin : xmax;
        *outY = side ? ymin : ymax;
        return 1;
    }
    *outX = *outY = 0;
    if (DistPointRect(x1, y1, xmin, ymin, xmax, ymax) != 0 || DistPointRect(x2, y2, xmin, ymin, xmax, ymax) != 0)
        return 0;
    auto taken = [&](int32_t x, int32_t y) { return (x1 == x && y1 == y) || (x2 == x && y2 == y); };
    // The lower corner of the chosen side, or its upper one when a point takes the lower.
    const int32_t sx = side ? xmin : xmax;
    if (taken(sx, ymin) && taken(sx, ymax))
        return 0; // both corners of the side are taken: no free corner
    *outX = sx;
    *outY = taken(sx, ymin) ? ymax : ymin;
    return 1;
}

DfmPad DfmPadShape(int comp, int pin, int layer) {
    DfmPad p;
    DbRec h;
    DbGet(&h);
    if (comp < 1 || comp > h.compCount || layer < 1 || layer > h.layerCount)
        return p;
    uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
    uint8_t rec[CompRec::size];
    CompGet(comp, rec);
    if (pin < 1 || pin > dfmi::compPads(rec))
        return p;
    CompPadLoc(comp, pin, layer, pad, loc);
    const DbBox b = getBox(loc, CompPadLocRec::box);
    p.box[0] = b.left, p.box[1] = b.bottom, p.box[2] = b.right, p.box[3] = b.top;
    p.cx = getField(pad, SymPad::x);
    p.cy = getField(pad, SymPad::y);
    // A box turned freely carries its full angle; otherwise the component's rotation counts.
    const int32_t free = getField(loc, CompPadLocRec::angle);
    p.rotation = turn(free != 0 ? free : getField(rec, CompRec::rotation), 0);
    p.halfWidth = std::abs(b.right - b.left) / 2;
    switch (getField(loc, CompPadLocRec::shape)) {
    case 3:
    case 5: p.cls = 4; break;
    case 6:
    case 7: p.cls = 1; break;
    case 8: p.cls = 0; break;
    default: p.cls = getField(loc, CompPadLocRec::shape); break;
    }
    return p;
}

// The grown edge itself is outside: with a box edge at 50 and margin 10, x = 59 is in and 60 is
// out. The exact pad centre also returns 0. Shapes 1, 6 and 7, which DfmPadShape puts in class 1,
// are tested by distance from the centre.
int DfmPointInPad(int comp, int32_t margin, int32_t x, int pin, int layer, int32_t y) {
    const DfmPad p = DfmPadShape(comp, pin, layer);
    if (p.box[0] == 0 && p.box[2] == 0 && p.box[1] == 0 && p.box[3] == 0)
        return 0;
    if (x == p.cx && y == p.cy)
        return 0;
    uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
    CompPadLoc(comp, pin, layer, pad, loc);
    const int shape = getField(loc, CompPadLocRec::shape);
    if (shape == 1 || shape == 6 || shape == 7)
        return std::hypot(double(x) - p.cx, double(y) - p.cy) < double(margin) + p.halfWidth ? 1 : 0;
    return p.box[0] - margin < x && x < p.box[2] + margin && p.box[1] - margin < y && y < p.box[3] + margin ? 1 : 0;
}

int32_t DfmPadReach(int layer, int padstack, int32_t width) { return width + padSize(padstack, layer); }

int DfmViaTooClose(int a, const uint8_t* conn, int b, int32_t margin) {
    if (a < 0 || b < 0 || a >= connCount(conn) || b >= connCount(conn) || !spVia(conn, a))
        return 0;
    int layer = spLayer(conn, b);
    // A corner's layer belongs to the segment leaving it, so when b starts an unrouted gap the
    // segment arriving at b supplies the layer.
    if (layer == 0 && b >= 1)
        layer = spLayer(conn, b - 1);
    if (layer == 0)
        return 0;
    const double d = cornerDistance(conn, a, b);
    return d != 0 && d < double(margin) + padSize(spVia(conn, a), layer) ? 1 : 0;
}

// A segment's width is stored on its earlier corner, hence a - 1 for the neighbour before and a
// for the one after.
int DfmNeighbourViaTooClose(int a, const uint8_t* conn) {
    if (a > 0 && spVia(conn, a - 1) && DfmViaTooClose(a - 1, conn, a, spWidth(conn, a - 1) / 2))
        return 1;
    if (a < connCount(conn) - 1 && spVia(conn, a + 1) && DfmViaTooClose(a + 1, conn, a, spWidth(conn, a) / 2))
        return 1;
    return 0;
}

// Near either end of the record the pad exit is checked too, unless it was bad before the change;
// a record with an old bad exit can still be changed.
int DfmTestChange(uint8_t* rec, int k, int32_t id, int index, int alreadyBad, int install) {
    if (!alreadyBad && (k <= 2 || k >= connCount(rec) - 3) && DfmPadExitBad(rec))
        return 0;
    return DfmTryInstall(id, index, rec, install);
}

// Shifts the segment k to k + 1 while corners k - 1 and k + 2 stay. For (0, 0), (0, 100), (200,
// 100), (200, 0) with k = 1 and a shift of (0, -40), the segment lands at y = 60. After success
// rec is reduced and, with reversed set, turned round, so corner indexes from before the call must
// not be reused.
int DfmMoveSegment(int32_t id, int index, uint8_t* rec, int k, int32_t dx, int32_t dy, int reversed, int level,
                   int install) {
    if (k < 0 || k + 2 > connCount(rec) - 1)
        return moveRefused("Bad number of corners");
    if (lockedForPasses(rec, k + 1) || spArc(rec, k + 1) || spVia(rec, k + 1) ||
        (spLayer(rec, k) != 0 && spLayer(rec, k + 1) != spLayer(rec, k)))
        return moveRefused("Crn not eligible");
    ConnBuffer ob;
    uint8_t* o = ob.data();
    copyRecord(o, rec);
    const int wasBad = DfmPadExitBad(o);
    // An end corner or a via has to stay in place, so it is doubled and the copy moves. The new
    // segment has no length yet and takes the direction of the shift.
    if (k < 1 || spVia(o, k)) {
        if (!duplicateCorner(o, k))
            return moveRefused("Bad number of corners");
        ++k;
    }
    const int32_t g = DfmVecAngle(spY(o, k - 1), spX(o, k - 1), spX(o, k), spY(o, k));
    const double C = cornerDistance(o, k, k - 1);
    const int32_t h = DfmVecAngle(spY(o, k + 2), spX(o, k + 2), spX(o, k + 1), spY(o, k + 1));
    const double H = cornerDistance(o, k + 1, k + 2);
    const int32_t l = DfmVecAngle(dy, dx, 0, 0);
    const double L = std::hypot(double(dx), double(dy));
    // A shift towards a neighbour that is longer than the segment leading to it would carry the
    // corner past it and fold the track back: 120 towards a neighbour 100 away is refused.
    if ((C > 0 && l == g && C < L) || (H > 0 && l == h && H < L))
        return moveRefused("Can't make the distance");
    if (!DfmCrnEditable(k, o, spLayer(o, k)))
        return moveRefused("This Crn not eligible either");
    // Neighbouring segments that have a length must run along the shift, or they would change
    // direction instead of length.
    if (C > 0 && H > 0 && !parallel(h, g))
        return moveRefused("Segs don't bend 1");
    if (H > 0 && !parallel(h, l))
        return moveRefused("Segs don't bend 2");
    if (C > 0 && !parallel(g, l))
        return moveRefused("Segs don't bend 3");
    spSetXY(o, k, spX(o, k) + dx, spY(o, k) + dy);
    spSetXY(o, k + 1, spX(o, k + 1) + dx, spY(o, k + 1) + dy);
    if (!wasBad && DfmPadExitBad(o))
        return moveRefused("Can't create a bad pad exit");
    if (level > 1 && (DfmNeighbourViaTooClose(k, o) || DfmNeighbourViaTooClose(k + 1, o)))
        return moveRefused("Can't move seg into another via");
    if (reversed)
        connReverse(o);
    connReduce(o);
    if (!DfmTryInstall(id, index, o, install))
        return moveRefused("General failure");
    copyRecord(rec, o);
    return 1;
}

int DfmMoveAcuteCorner(int32_t id, int index, uint8_t* S, int b) {
    if (b < 1 || b > connCount(S) - 2)
        return 0;
    // When an end is not on a component the exit counts as already bad, which makes DfmTestChange
    // leave the pad exit check out.
    const int alreadyBad = getField(S, ConnRec::fromComp) && getField(S, ConnRec::toComp) ? DfmPadExitBad(S) : 1;
    if (lockedForPasses(S, b) || spArc(S, b) || spVia(S, b) || !spLayer(S, b) || spArc(S, b - 1) || !spLayer(S, b - 1) ||
        spArc(S, b + 1) || !DfmCrnIsAcute(b, S, b - 1, b + 1))
        return 0;
    ConnBuffer ib;
    uint8_t* I = ib.data();
    copyRecord(I, S);
    const int32_t A = DfmVecAngle(spY(S, b - 1), spX(S, b - 1), spX(S, b), spY(S, b));
    const int32_t B = DfmVecAngle(spY(S, b + 1), spX(S, b + 1), spX(S, b), spY(S, b));
    auto test = [&]() {
        connReduce(I);
        if (DfmTestChange(I, b, id, index, alreadyBad, 0)) {
            copyRecord(S, I);
            return true;
        }
        // Restores the shape from before the reduction, so that index b is valid for the next try.
        copyRecord(I, S);
        return false;
    };
    // Moves the corner along the other arm until it is square to the far end of the axis-parallel
    // arm. With neighbours (0, 0) and (-100, 100) and the corner at (100, 0), the perpendicular
    // through (0, 0) meets the other arm at (0, 50), the new corner.
    if (axisParallel(A) || axisParallel(B)) {
        int32_t x, y;
        const bool fromP = axisParallel(A);
        const int near = fromP ? b - 1 : b + 1, other = fromP ? b + 1 : b - 1;
        const int32_t dir = turn(fromP ? A : B, 5400);
        if (meetRayLine(spX(S, near), spY(S, near), dir, spX(S, b), spY(S, b), spX(S, other), spY(S, other), &x, &y) ==
                1 &&
            x >= std::min(spX(S, b), spX(S, other)) && x <= std::max(spX(S, b), spX(S, other)) &&
            y >= std::min(spY(S, b), spY(S, other)) && y <= std::max(spY(S, b), spY(S, other))) {
            spSetXY(I, b, x, y);
            if (test())
                return 1;
        }
    }
    const int32_t box[4] = {std::min(spX(S, b - 1), spX(S, b + 1)), std::min(spY(S, b - 1), spY(S, b + 1)),
                            std::max(spX(S, b - 1), spX(S, b + 1)), std::max(spY(S, b - 1), spY(S, b + 1))};
    for (int side = 1; side >= 0; --side) {
        int32_t x, y;
        if (!DfmRectPoint(&x, box, &y, side, spX(S, b - 1), spY(S, b - 1), spX(S, b + 1), spY(S, b + 1)))
            continue;
        spSetXY(I, b, x, y);
        if (test())
            return 1;
    }
    return 0;
}

int DfmFixViaExit(int32_t id, int index, uint8_t* S, int k, int level) {
    if (k < 0 || k >= connCount(S) || !spVia(S, k) || k + 2 > connCount(S) - 1)
        return 0;
    const int n = k + 1, m = k + 2;
    if (lockedForPasses(S, n) || spArc(S, n) || spVia(S, n) || (spLayer(S, k) && spLayer(S, n) != spLayer(S, k)) ||
        DfmPadExitBad(S))
        return 0;
    ConnBuffer ob;
    uint8_t* o = ob.data();
    copyRecord(o, S);
    const int32_t A = DfmVecAngle(spY(S, n), spX(S, n), spX(S, k), spY(S, k));
    const int32_t B = DfmVecAngle(spY(S, m), spX(S, m), spX(S, n), spY(S, n));
    const int layer = spLayer(S, k) ? spLayer(S, k) : 1;
    const int32_t P = DfmPadReach(layer, spVia(S, k), spWidth(S, k));
    int32_t vx, vy;
    // The via stays and a copy of it moves, so the track first runs P along B. Via (0, 0), n (30,
    // 40), m (230, 40) and P = 50 give (0, 0), (50, 0), (80, 40), (230, 40).
    if (axisParallel(B)) {
        stepFrom(0, 0, B, P, &vx, &vy);
        if (!DfmMoveSegment(id, index, o, k, vx, vy, 0, level, 0))
            return 0;
        copyRecord(S, o);
        return 1;
    }
    if (!axisParallel(A)) {
        // Neither leg is on an axis: n is put on m, and the via runs straight to m.
        spSetXY(o, n, spX(o, m), spY(o, m));
    } else if (m == connCount(S) - 1) {
        // DfmMoveSegment needs a corner after m, and there is none. Instead n slides along the
        // first leg until it is square to m: via (0, 0), n (40, 0), m (100, 80) give n = (100, 0).
        int32_t x, y;
        if (meetRayLine(spX(S, m), spY(S, m), turn(A, 5400), spX(S, k), spY(S, k), spX(S, n), spY(S, n), &x, &y) == 1)
            spSetXY(o, n, x, y);
    } else {
        // Makes the first leg P long by moving the segment n to m along it: with P = 50 and a leg
        // of 30 the shift is 20. A negative length shortens the leg.
        const int32_t vn = int32_t(std::lround(cornerDistance(S, k, n)));
        stepFrom(0, 0, A, P - vn, &vx, &vy);
        if (DfmMoveSegment(id, index, o, n, vx, vy, 0, level, 0)) {
            copyRecord(S, o);
            return 1;
        }
        // The refused move left o unchanged, so the second try starts from the same shape. It
        // shrinks the first leg to nothing, which brings n onto the via.
        stepFrom(0, 0, turn(A, 10800), vn, &vx, &vy);
        if (DfmMoveSegment(id, index, o, n, vx, vy, 0, level, 0)) {
            copyRecord(S, o);
            return 1;
        }
        copyRecord(o, S);
    }
    connReduce(o);
    if (!DfmTryInstall(id, index, o, 0))
        return 0;
    copyRecord(S, o);
    return 1;
}

} // namespace pcb
