/*
 * Takes acute angles out of routed connections by adding or moving corners. One operation bends
 * segments that lie off the 45 degree directions, one moves inner corners, and one sets a
 * connection against the later ones of its net. The caller's record holds the last accepted shape;
 * a scratch copy is altered, offered to DfmTryInstall, and then copied back to the record or
 * refilled from it. Angles are in sixtieths of a degree, so 2700 is 45 degrees.
 */
#include "pcb/cleanup/cleanup.h"
#include "pcb/cleanup/dfm_passes.h"

#include "dfm_internal.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/geometry.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace dfmi;

namespace {

struct Extent {
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
};
Extent cornerExtent(const uint8_t* c) {
    Extent e;
    for (int k = 0; k < connCount(c); ++k) {
        e.minX = std::min(e.minX, spX(c, k)), e.minY = std::min(e.minY, spY(c, k));
        e.maxX = std::max(e.maxX, spX(c, k)), e.maxY = std::max(e.maxY, spY(c, k));
    }
    return e;
}

// The diagonal of a direction's quadrant and the orthogonal direction nearest to it.
void quadrantDirections(int32_t b, int32_t* diagonal, int32_t* orthogonal) {
    // For b = 1002 the quadrant is 0 and the rest 1002, which gives the diagonal 2700 and the
    // orthogonal 0. From 18900 on, q + 1 is 4, a full turn, so the result goes through turn.
    const int32_t q = b / 5400, r = b % 5400;
    *diagonal = q * 5400 + 2700;
    *orthogonal = turn((r >= 2700 ? q + 1 : q) * 5400, 0);
}

bool onCorner(const uint8_t* c, int i, int32_t x, int32_t y) { return spX(c, i) == x && spY(c, i) == y; }

} // namespace

// Puts a bend into each segment that is off the 45 degree directions and keeps the first one
// DfmTryInstall accepts. A segment from (0,0) to (10,3) has direction 1002: way 0 bends it at
// (3,3), way 1 at (7,0), and ways 2 and 3 take a point from its bounding box.
int DfmAcuteSegments(int32_t connId, int objIndex, uint8_t* W, int level, int install) {
    (void)level;
    ConnBuffer sb;
    uint8_t* S = sb.data();
    copyRecord(S, W);
    int changed = 0;
    for (int o = 0; o < connCount(S) - 1; ++o) {
        if (spLayer(S, o) == 0 || lockedForPasses(S, o))
            continue;
        if (spArc(S, o))
            return 0;
        const int32_t b = DfmVecAngle(spY(S, o + 1), spX(S, o + 1), spX(S, o), spY(S, o));
        if (b % 2700 == 0)
            continue;
        int32_t d1, o1, d2, o2;
        quadrantDirections(b, &d1, &o1);
        quadrantDirections(turn(b, 10800), &d2, &o2);
        if (!duplicateCorner(S, o))
            break;
        // Corner o now stands twice, so the far end of the segment has moved from o + 1 to o + 2,
        // and o + 1 is free to become the bend.
        const int f = o + 2;
        const int32_t box[4] = {std::min(spX(S, o), spX(S, f)), std::min(spY(S, o), spY(S, f)),
                                std::max(spX(S, o), spX(S, f)), std::max(spY(S, o), spY(S, f))};
        bool kept = false;
        for (int way = 0; way < 4 && !kept; ++way) {
            int32_t x, y;
            int ok;
            if (way == 0)
                ok = meetRays(spX(S, o), spY(S, o), d1, spX(S, f), spY(S, f), o2, &x, &y) == 1;
            else if (way == 1)
                ok = meetRays(spX(S, o), spY(S, o), o1, spX(S, f), spY(S, f), d2, &x, &y) == 1;
            else
                ok = DfmRectPoint(&x, box, &y, way == 2 ? 1 : 0, spX(S, o), spY(S, o), spX(S, f), spY(S, f));
            if (!ok)
                continue;
            spSetXY(S, o + 1, x, y);
            if (DfmTryInstall(connId, objIndex, S, install)) {
                copyRecord(W, S);
                kept = true;
                changed = 1;
            }
        }
        if (!kept)
            copyRecord(S, W);
    }
    return changed;
}

// Gathers the corner moves in the scratch copy; the record stays untouched until the whole passes
// the final install. The two end corners are left out.
int DfmAcuteCorners(int32_t connId, int objIndex, uint8_t* W, int level, int install) {
    (void)level, (void)install;
    ConnBuffer sb;
    uint8_t* S = sb.data();
    copyRecord(S, W);
    bool changed = false;
    for (int i = 1; i < connCount(S) - 1; ++i)
        if (DfmMoveAcuteCorner(connId, objIndex, S, i))
            changed = true;
    if (!changed)
        return 0;
    // Every move was tested on its own; the final install only fails when something else changed.
    if (!DfmTryInstall(connId, objIndex, S, 1))
        return 0;
    copyRecord(W, S);
    return 1;
}

// Reshapes M where it meets R at less than 90 degrees; R is the reference and stays unchanged. On
// 1, M holds the installed shape.
int DfmAcute(const uint8_t* R, int32_t rId, int32_t mId, int mIndex, uint8_t* M) {
    // The changed connection's corners stay where they are, but a fixed route gets no new ones.
    if (DfmConnHasFixedCrn(M))
        return 0;
    const Extent er = cornerExtent(R), em = cornerExtent(M);
    // Three sides of the box test; DfmAcuteBetween makes the fourth, M's right edge against R's
    // left, before it calls.
    if (em.maxY < er.minY || er.maxX < em.minX || er.maxY < em.minY)
        return 0;
    ConnBuffer rb, mb;
    uint8_t* r = rb.data();
    uint8_t* m = mb.data();
    copyRecord(r, R);
    copyRecord(m, M);
    if (DebugMode)
        OutFormat("DFM-acute: conn1Id = %d, conn2Id = %d\n", int(rId), int(mId));
    int changed = 0;
    auto tryInstall = [&]() {
        connReduce(m);
        if (DfmTryInstall(mId, mIndex, m, 1)) {
            copyRecord(M, m);
            changed = 1;
        } else {
            copyRecord(m, M);
        }
    };
    for (int k = 0; k < connCount(r) - 1; ++k) {
        const int L = spLayer(r, k);
        if (!L)
            continue;
        const int32_t angR = DfmVecAngle(spY(r, k + 1), spX(r, k + 1), spX(r, k), spY(r, k));
        // Inserting a corner makes m longer and can send j back by one, so the steps are bounded
        // by the corner count at this point plus 9.
        const int limit = connCount(m) + 9;
        for (int j = 0, steps = 0; j < connCount(m) - 1 && steps < limit; ++j, ++steps) {
            if (spLayer(m, j) != L)
                continue;
            const int32_t angM = DfmVecAngle(spY(m, j + 1), spX(m, j + 1), spX(m, j), spY(m, j));
            int mFar, rFar;
            bool sharedIsJ, angleTest = true;
            if (samePointAcross(m, j, r, k)) {
                sharedIsJ = true, mFar = j + 1, rFar = k + 1;
            } else if (samePointAcross(m, j, r, k + 1)) {
                sharedIsJ = true, mFar = j + 1, rFar = k;
            } else if (samePointAcross(m, j + 1, r, k)) {
                sharedIsJ = false, mFar = j, rFar = k + 1;
            } else if (samePointAcross(m, j + 1, r, k + 1)) {
                sharedIsJ = false, mFar = j, rFar = k;
            } else {
                int32_t x, y;
                if (IntSegSeg(&x, &y, spX(r, k), spY(r, k), spX(r, k + 1), spY(r, k + 1), spX(m, j), spY(m, j),
                              spX(m, j + 1), spY(m, j + 1)) != 1 ||
                    !inSegment(r, k, x, y) || !inSegment(m, j, x, y))
                    continue;
                if (std::abs(angM - angR) % 5400 == 0)
                    continue;
                if (onCorner(m, j, x, y) || onCorner(m, j + 1, x, y)) {
                    sharedIsJ = onCorner(m, j, x, y);
                    mFar = sharedIsJ ? j + 1 : j;
                    // The crossing is a corner of m that matches no end of r's segment, so the end
                    // of r nearer to m's far corner is taken as the side of the narrow angle.
                    const double dk = std::hypot(double(spX(r, k)) - spX(m, mFar), double(spY(r, k)) - spY(m, mFar));
                    const double dk1 =
                        std::hypot(double(spX(r, k + 1)) - spX(m, mFar), double(spY(r, k + 1)) - spY(m, mFar));
                    rFar = dk <= dk1 ? k : k + 1;
                    angleTest = false;
                } else if (onCorner(r, k, x, y) || onCorner(r, k + 1, x, y)) {
                    // The crossing is a corner of the reference: make it a corner of m as well
                    // and look at the same segment again.
                    if (!onCorner(m, j, x, y) && insertPoint(m, j + 1, x, y))
                        --j;
                    continue;
                } else {
                    continue;
                }
            }
            const int sh = sharedIsJ ? j : j + 1;
            if (angleTest) {
                // D is near 0 or near 21600 for a narrow angle, depending on the side: 2700 and
                // 18900 both mean 45 degrees. At 0 the segments overlap and there is no angle to
                // open.
                const int32_t D = DfmAngleBetween(spX(r, rFar), spY(r, rFar), spX(m, sh), spY(m, sh), spX(m, mFar),
                                                  spY(m, mFar));
                if (D == 0 || !(D < 5400 || D > 16200))
                    continue;
            }
            if (angM % 5400 == 0)
                continue;
            // The start of the quadrant of r's segment plus 90 degrees: a direction of 0 gives
            // 5400, and 6000 gives 10800.
            const int32_t O = turn((angR / 5400) * 5400, 5400);
            int32_t px, py;
            if (meetRayLine(spX(m, mFar), spY(m, mFar), O, spX(r, k), spY(r, k), spX(r, k + 1), spY(r, k + 1), &px,
                            &py) != 1) {
                copyRecord(m, M);
                continue;
            }
            // The foot lies on r's segment, so m follows r as far as the foot and leaves it there.
            // With r from (0,0) to (10,0) and m from (0,0) to (4,-3), the foot is (4,0) and m
            // becomes (0,0), (4,0), (4,-3).
            if (inSegment(r, k, px, py)) {
                if (!onCorner(m, j, px, py) && !insertPoint(m, j + 1, px, py))
                    continue;
                tryInstall();
                continue;
            }
            int32_t yx, yy;
            // The foot falls outside r's segment: m is led along r to its far end and from there
            // in direction O back onto its own segment. That takes two new corners, hence the test
            // for room beforehand.
            if (meetRayLine(spX(r, rFar), spY(r, rFar), O, spX(m, j), spY(m, j), spX(m, j + 1), spY(m, j + 1), &yx,
                            &yy) != 1 ||
                !inSegment(m, j, yx, yy) || !roomFor(m, 2))
                continue;
            const int32_t fx = spX(r, rFar), fy = spY(r, rFar);
            if (sharedIsJ) {
                insertPoint(m, j + 1, fx, fy);
                insertPoint(m, j + 2, yx, yy);
            } else {
                insertPoint(m, j + 1, yx, yy);
                insertPoint(m, j + 2, fx, fy);
            }
            tryInstall();
        }
    }
    return changed;
}

// Walks on from connId along the net, so a pair is met from its earlier connection; each of the
// two is then offered as the one to change.
int DfmAcuteBetween(int32_t connId, int objIndex, uint8_t* W, int level, int install) {
    (void)level, (void)install;
    ConnBuffer xb;
    uint8_t* X = xb.data();
    int changed = 0;
    if (connCount(W) < 2)
        return 0;
    for (int32_t x = ConnNetNext(connId); x > 0; x = ConnNetNext(x)) {
        // Connections whose boxes do not meet W's make no acute angle with it.
        const Extent ew = cornerExtent(W);
        if (!storedBoxMeets(x, ew.minX, ew.minY, ew.maxX, ew.maxY))
            continue;
        AltGet(DbKind::Conn, x, X);
        if (skippedConn(X) || connCount(X) < 2)
            continue;
        const Extent ex = cornerExtent(X);
        if (ex.maxX >= ew.minX && DfmAcute(W, connId, x, 0, X))
            changed = 1;
        if (cornerExtent(W).maxX >= ex.minX && DfmAcute(X, x, connId, objIndex, W))
            changed = 1;
    }
    return changed;
}

} // namespace pcb
