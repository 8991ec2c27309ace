/*
 * Simplifies the corners of single connections: three vertex phases shorten runs of four or five
 * corners, one pass corrects via exits, and two passes remove or miter 90 degree corners. In the
 * vertex and 90 degree passes PassCopy holds the state: S is altered, W keeps the last accepted
 * shape, and a refusal fills S from W again. An accepted shape may come back with fewer corners,
 * so the loops read the count anew at each step. Angles are in sixtieths of a degree, as
 * DfmVecAngle gives them.
 */
#include "pcb/cleanup/cleanup.h"
#include "pcb/cleanup/dfm_passes.h"

#include "dfm_internal.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/geometry.h"

#include <algorithm>
#include <cmath>

namespace pcb {

using namespace boarddb;
using namespace dfmi;

namespace {

int32_t dirOf(const uint8_t* c, int from, int to) { return DfmVecAngle(spY(c, to), spX(c, to), spX(c, from), spY(c, from)); }
double lengthOf(const uint8_t* c, int i, int j) {
    return std::hypot(double(spX(c, i)) - spX(c, j), double(spY(c, i)) - spY(c, j));
}
bool right(int32_t a) { return a % 5400 == 0; }

// The meeting point of the lines through segments i and j of c: 1 one point, 2 the same line.
int linesMeet(const uint8_t* c, int i, int j, int32_t* x, int32_t* y) {
    return IntSegSeg(x, y, spX(c, i), spY(c, i), spX(c, i + 1), spY(c, i + 1), spX(c, j), spY(c, j), spX(c, j + 1),
                     spY(c, j + 1));
}
// The ray from corner `from` in direction a met with the line through segment j, within it.
bool rayOntoSegment(const uint8_t* c, int from, int32_t a, int j, int32_t* x, int32_t* y) {
    return meetRayLine(spX(c, from), spY(c, from), a, spX(c, j), spY(c, j), spX(c, j + 1), spY(c, j + 1), x, y) == 1 &&
           inSegment(c, j, *x, *y);
}

// A run of corners o .. o + inner + 1 whose inner corners the vertex phases may move.
bool eligibleRun(const uint8_t* S, int o, int inner) {
    // The ends of the run may be locked or carry vias, since they stay in place. With inner = 2
    // the corners o + 1 and o + 2 are tested; each must lie on o's layer unless that is 0. An arc
    // beside an inner corner rules the run out, unless it is the connection's last corner.
    const int n = connCount(S);
    for (int c = o + 1; c <= o + inner; ++c) {
        if (lockedForPasses(S, c) || spArc(S, c) || spVia(S, c))
            return false;
        if ((c > 0 && spArc(S, c - 1)) || (c < n - 2 && spArc(S, c + 1)))
            return false;
        if (spLayer(S, o) && spLayer(S, c) != spLayer(S, o))
            return false;
    }
    return true;
}

// The state a vertex or corner pass carries over one connection: the working record W, the
// scratch copy S, and whether the connection had a bad pad exit to begin with.
struct PassCopy {
    PassCopy(int32_t id_, int index_, uint8_t* w) : id(id_), index(index_), W(w) {
        copyRecord(S(), W);
        connReduce(S());
        // Judged before the first change, so a connection that began with a bad exit is not
        // refused for still having one.
        wasBad = DfmPadExitBad(S());
    }
    uint8_t* S() { return sb.data(); }
    // Keeps S when it leaves no new bad pad exit and the rule check accepts it; otherwise S
    // goes back to the working record.
    bool accept() {
        connReduce(S());
        // The pad exit is judged first because DfmTryInstall leaves a shape that passes installed.
        // Corner indices from before this call may be out of date after it, since S is reduced.
        if ((wasBad || !DfmPadExitBad(S())) && DfmTryInstall(id, index, S(), 1)) {
            copyRecord(W, S());
            ++changes;
            return true;
        }
        restore();
        return false;
    }
    void restore() {
        copyRecord(S(), W);
        connReduce(S());
    }
    int32_t id;
    int index;
    uint8_t* W;
    ConnBuffer sb;
    int wasBad = 0;
    int changes = 0;
};

void putBoth(uint8_t* S, int a, int32_t x, int32_t y) {
    spSetXY(S, a, x, y);
    spSetXY(S, a + 1, x, y);
}

double inchesPerBase() {
    DbRec h;
    DbGet(&h);
    return h.inchesPerBase;
}

// Cuts a U-turn: the outer legs run in exactly opposite directions, joined by a piece of at most
// half an inch. In (0,0), (10,0), (10,2), (-5,2) the return leg passes the start, so both inner
// corners go to (-5,0).
bool hairpinCut(PassCopy& p, int o) {
    uint8_t* S = p.S();
    if (samePoint(S, o, o + 1) || lengthOf(S, o + 1, o + 2) * inchesPerBase() > 0.5)
        return false;
    const int32_t a1 = dirOf(S, o, o + 1), a3 = dirOf(S, o + 2, o + 3);
    if (std::abs(a1 - a3) != 10800)
        return false;
    int32_t fx, fy, x, y;
    IntProjPoint(&fx, &fy, spX(S, o), spY(S, o), spX(S, o + 2), spY(S, o + 2), spX(S, o + 3), spY(S, o + 3));
    if (inSegment(S, o + 2, fx, fy) &&
        meetRayLine(spX(S, o + 3), spY(S, o + 3), turn(a3, 5400), spX(S, o), spY(S, o), spX(S, o + 1), spY(S, o + 1),
                    &x, &y) == 1) {
        putBoth(S, o + 1, x, y);
        if (p.accept())
            return true;
    }
    // The other case, where the return leg ends short of the start: (0,0), (10,0), (10,2), (4,2)
    // becomes (0,0), (0,2), (4,2).
    IntProjPoint(&fx, &fy, spX(S, o + 3), spY(S, o + 3), spX(S, o), spY(S, o), spX(S, o + 1), spY(S, o + 1));
    if (inSegment(S, o, fx, fy) &&
        meetRayLine(spX(S, o), spY(S, o), turn(a1, 5400), spX(S, o + 2), spY(S, o + 2), spX(S, o + 3), spY(S, o + 3),
                    &x, &y) == 1) {
        putBoth(S, o + 1, x, y);
        return p.accept();
    }
    return false;
}

// Phase 2 at o: 2 when a shape was kept that wants the same run looked at again, 1 kept, 0 none.
int middleCut(PassCopy& p, int o) {
    uint8_t* S = p.S();
    if (lengthOf(S, o + 1, o + 2) * inchesPerBase() > 2.0)
        return 0;
    const int32_t u = dirOf(S, o + 1, o + 2);
    int32_t x, y;
    // Shifts the middle segment sideways until it starts at o, which makes the first leg
    // unnecessary: (0,0), (4,0), (4,4), (-4,4) becomes (0,0), (0,4), (-4,4). The next case does
    // the same from the other end.
    if (rayOntoSegment(S, o, u, o + 2, &x, &y)) {
        putBoth(S, o + 1, x, y);
        if (p.accept())
            return 2;
    }
    if (rayOntoSegment(S, o + 3, u, o, &x, &y)) {
        putBoth(S, o + 1, x, y);
        if (p.accept())
            return 2;
    }
    if (linesMeet(S, o, o + 2, &x, &y) == 1 && inSegment(S, o + 2, x, y) &&
        !(x == spX(S, o + 2) && y == spY(S, o + 2)) && !(x == spX(S, o + 3) && y == spY(S, o + 3))) {
        putBoth(S, o + 1, x, y);
        if (p.accept())
            return 1;
    }
    // Both directions look inwards from the ends of the run. When just one outer leg is off the
    // axes, it is replaced by one parallel to the other leg, ending on the middle segment; with
    // both off the axes the phase gives up here.
    const int32_t a3 = dirOf(S, o + 3, o + 2), a1 = dirOf(S, o, o + 1);
    if (!right(a3) && right(a1)) {
        if (rayOntoSegment(S, o + 3, a1, o + 1, &x, &y)) {
            spSetXY(S, o + 2, x, y);
            if (p.accept())
                return 1;
        }
    } else if (!right(a3) && !right(a1)) {
        return 0;
    } else if (!right(a1) && right(a3)) {
        if (rayOntoSegment(S, o, a3, o + 1, &x, &y)) {
            spSetXY(S, o + 1, x, y);
            if (p.accept())
                return 1;
        }
    }
    if (right(a3) && rayOntoSegment(S, o, turn(a3, 5400), o + 2, &x, &y)) {
        putBoth(S, o + 1, x, y);
        if (p.accept())
            return 1;
    }
    if (right(a1) && rayOntoSegment(S, o + 3, turn(a1, 5400), o, &x, &y)) {
        putBoth(S, o + 1, x, y);
        if (p.accept())
            return 1;
    }
    return 0;
}

// Called when the lines of the first and fourth segments give neither a single point nor the same
// line. It first tries to drop one of the segments between them; the second choice is for when the
// geometry of the first fails, not for when its shape is refused. The last two attempts shift a
// segment parallel to itself.
bool parallelRunFix(PassCopy& p, int o) {
    uint8_t* S = p.S();
    int32_t x, y;
    if (linesMeet(S, o, o + 2, &x, &y) == 1 && inSegment(S, o, x, y)) {
        putBoth(S, o + 1, x, y);
        if (p.accept())
            return true;
    } else if (linesMeet(S, o + 1, o + 3, &x, &y) == 1 && inSegment(S, o + 3, x, y)) {
        putBoth(S, o + 2, x, y);
        if (p.accept())
            return true;
    }
    if (rayOntoSegment(S, o + 1, dirOf(S, o + 2, o + 3), o + 3, &x, &y)) {
        putBoth(S, o + 2, x, y);
        return p.accept();
    }
    if (rayOntoSegment(S, o + 3, dirOf(S, o + 1, o + 2), o, &x, &y)) {
        putBoth(S, o + 1, x, y);
        return p.accept();
    }
    return false;
}

bool detourCut(PassCopy& p, int o) {
    uint8_t* S = p.S();
    DbRec h;
    DbGet(&h);
    // The distance times the user division, as the rule has it: a product, so only runs whose
    // ends (nearly) meet qualify.
    if (lengthOf(S, o, o + 4) * h.resolution > 6.0)
        return false;
    int32_t x, y;
    const int meet = linesMeet(S, o, o + 3, &x, &y);
    if (meet == 1) {
        // The join may not create an acute corner that was not there before. accept has not run at
        // that point, so S has to be restored by hand.
        const int wasAcute = DfmCrnIsAcute(o + 3, S, o + 2, o + 4);
        putBoth(S, o + 2, x, y);
        if (!wasAcute && DfmCrnIsAcute(o + 2, S, o, o + 4)) {
            p.restore();
            return false;
        }
        return p.accept();
    }
    if (meet == 2) {
        // The first and fourth segments lie on one line, so moving o + 2 onto o + 3 takes the
        // excursion out and leaves the run straight.
        spSetXY(S, o + 2, spX(S, o + 3), spY(S, o + 3));
        return p.accept();
    }
    return parallelRunFix(p, o);
}

int vertexPhase(int32_t connId, int objIndex, uint8_t* W, int phase) {
    PassCopy p(connId, objIndex, W);
    const int span = phase == 3 ? 4 : 3;
    if (connCount(p.S()) < span + 1)
        return 0;
    // An accepted cut in phase 2 or 3 can leave o where it is, so that the changed run is looked
    // at again; guard bounds these repeats.
    for (int o = 0, guard = 0; o + span < connCount(p.S()) && guard < 4 * ConnRec::maxCorners; ++guard) {
        if (!eligibleRun(p.S(), o, span - 1)) {
            ++o;
            continue;
        }
        if (phase == 1) {
            hairpinCut(p, o);
            ++o;
        } else if (phase == 2) {
            if (middleCut(p, o) != 2)
                ++o;
        } else if (!detourCut(p, o)) {
            ++o;
        }
    }
    return p.changes ? 1 : 0;
}

// Moves the corner after a via out of the via's pad; 1 when S changed.
bool viaExitScan(int32_t connId, int objIndex, uint8_t* S, int level) {
    ConnBuffer db;
    uint8_t* d = db.data();
    copyRecord(d, S);
    bool changed = false;
    for (int i = 1; i < connCount(d) - 2; ++i) {
        if (!spVia(d, i) || !spLayer(d, i) || lockedForPasses(d, i) || spArc(d, i))
            continue;
        if (!DfmViaTooClose(i, d, i + 1, spWidth(d, i) / 2))
            continue;
        if (DfmMoveAcuteCorner(connId, objIndex, d, i)) {
            copyRecord(S, d);
            changed = true;
        }
        if (DfmFixViaExit(connId, objIndex, d, i, level)) {
            copyRecord(S, d);
            changed = true;
        }
    }
    return changed;
}

} // namespace

int DfmVertices1(int32_t connId, int objIndex, uint8_t* conn, int, int) { return vertexPhase(connId, objIndex, conn, 1); }
int DfmVertices2(int32_t connId, int objIndex, uint8_t* conn, int, int) { return vertexPhase(connId, objIndex, conn, 2); }
int DfmVertices3(int32_t connId, int objIndex, uint8_t* conn, int, int) { return vertexPhase(connId, objIndex, conn, 3); }

// viaExitScan looks at the corner after a via; turning the record round and scanning again covers
// the corner before it. S is turned back before it goes into W, and W keeps the first scan's
// result when the second changes nothing.
int DfmViaExits(int32_t connId, int objIndex, uint8_t* W, int level, int install) {
    (void)install;
    ConnBuffer sb, keep;
    uint8_t* S = sb.data();
    copyRecord(keep.data(), W);
    copyRecord(S, W);
    bool changed = false;
    if (viaExitScan(connId, objIndex, S, level)) {
        copyRecord(W, S);
        changed = true;
    }
    connReverse(S);
    if (viaExitScan(connId, objIndex, S, level)) {
        connReverse(S);
        copyRecord(W, S);
        changed = true;
    }
    if (!changed)
        return 0;
    // Each step was tested already; a refusal here leaves the connection as it was.
    if (!DfmTryInstall(connId, objIndex, W, 1)) {
        copyRecord(W, keep.data());
        return 0;
    }
    return 1;
}

// An arc on either side holds corner t in place, except that the corner after it may be an arc
// when it is the last one. Layer 0 accepts whatever layer t has.
int DfmCornerMovable(const uint8_t* c, int t, int layer) {
    const int n = connCount(c);
    if (t < 1 || t > n - 2 || lockedForPasses(c, t) || spArc(c, t) || spArc(c, t - 1) || spVia(c, t))
        return 0;
    if (spArc(c, t + 1) && t + 1 != n - 1)
        return 0;
    return layer == 0 || spLayer(c, t) == layer ? 1 : 0;
}

namespace {

bool rightCandidate(const uint8_t* S, int t) {
    // The layer of t - 1 is tested first because DfmCornerMovable would read a 0 as leave to
    // accept every layer. Passing it on also keeps out corners where the layer changes.
    return spLayer(S, t - 1) && DfmCornerMovable(S, t, spLayer(S, t - 1)) && DfmCrnIs90(S, t);
}

} // namespace

int DfmRemove90(int32_t connId, int objIndex, uint8_t* W, int level, int install) {
    PassCopy p(connId, objIndex, W);
    copyRecord(p.S(), W); // these passes work on the record as it is
    if (connCount(p.S()) < 3)
        return 0;
    for (int t = 1; t < connCount(p.S()) - 1; ++t) {
        uint8_t* S = p.S();
        if (!rightCandidate(S, t))
            continue;
        // The corner moves along the longer leg by the length of the shorter, which turns the
        // shorter leg into a 45 degree diagonal. With neighbours (0,3) and (10,0), a corner at
        // (0,0) goes to (3,0). With equal legs it lands on t - 1, and the diagonal runs straight
        // to t + 1.
        const int32_t d1 = int32_t(std::lround(lengthOf(S, t, t - 1))), d2 = int32_t(std::lround(lengthOf(S, t, t + 1)));
        const int32_t aIn = dirOf(S, t, t - 1), aOut = dirOf(S, t, t + 1);
        int32_t x, y;
        if (d1 < d2)
            stepFrom(spX(S, t), spY(S, t), aOut, d1, &x, &y);
        else
            stepFrom(spX(S, t), spY(S, t), aIn, d2, &x, &y);
        spSetXY(S, t, x, y);
        if (DfmNeighbourViaTooClose(t, S) || (!p.wasBad && DfmPadExitBad(S))) {
            copyRecord(S, W);
            continue;
        }
        connReduce(S);
        if (DfmTryInstall(connId, objIndex, S, install)) {
            copyRecord(W, S);
            ++p.changes;
            continue;
        }
        copyRecord(S, W);
        if (!right(aIn) || !right(aOut))
            continue;
        // The second attempt shifts the segment before the shorter leg by that leg's vector, so
        // that its end falls on the corner. Reversing puts the shorter leg ahead of the corner; in
        // a record of 6 corners, t = 2 becomes idx = 3.
        const bool reversed = d2 <= d1;
        int idx = t;
        if (reversed) {
            connReverse(S);
            idx = connCount(S) - t - 1;
        }
        if (idx > 1 &&
            DfmMoveSegment(connId, objIndex, S, idx - 2, spX(S, idx) - spX(S, idx - 1), spY(S, idx) - spY(S, idx - 1),
                           reversed ? 1 : 0, level, install)) {
            copyRecord(W, S);
            ++p.changes;
        } else {
            copyRecord(S, W);
        }
    }
    return p.changes ? 1 : 0;
}

int DfmMiter90(int32_t connId, int objIndex, uint8_t* W, int level, int install) {
    (void)level;
    PassCopy p(connId, objIndex, W);
    copyRecord(p.S(), W);
    if (connCount(p.S()) < 3)
        return 0;
    DbRec h;
    DbGet(&h);
    const int32_t grid = std::max<int32_t>(h.gridDiv, 0);
    for (int t = 1; t < connCount(p.S()) - 1; ++t) {
        uint8_t* S = p.S();
        if (!rightCandidate(S, t) || !roomFor(S, 1))
            continue;
        const int32_t d1 = int32_t(std::lround(lengthOf(S, t, t - 1))), d2 = int32_t(std::lround(lengthOf(S, t, t + 1)));
        const int32_t aIn = dirOf(S, t, t - 1), aOut = dirOf(S, t, t + 1);
        const int32_t width = spWidth(S, t);
        // The miter starts at twice the track width or at the grid, or at half the shorter leg
        // when a leg is too short for that. Width 12 on a grid of 25 gives 25; legs of 40 and 20
        // bring it down to 10.
        int32_t size = width >= grid ? 2 * width : grid;
        if (d1 < size || d2 < size)
            size = std::min(d1, d2) / 2;
        // The first size is always tried; each refusal shrinks the miter, by half the grid while
        // it is larger than that, else by half, until it is below half the track's width. A size
        // of 0 (a grid of 0 with a track of no width) ends the retries too.
        for (bool first = true; size > 0 && (first || size >= width / 2); first = false) {
            int32_t px, py, qx, qy;
            stepFrom(spX(S, t), spY(S, t), aIn, size, &px, &py);
            stepFrom(spX(S, t), spY(S, t), aOut, size, &qx, &qy);
            duplicateCorner(S, t);
            spSetXY(S, t, px, py);
            spSetXY(S, t + 1, qx, qy);
            if ((p.wasBad || !DfmPadExitBad(S)) && DfmTryInstall(connId, objIndex, S, install)) {
                copyRecord(W, S);
                ++p.changes;
                // Steps over the second of the two corners that the miter put in place of one.
                ++t;
                break;
            }
            copyRecord(S, W);
            // With grid 25 and width 12, a size of 25 is followed by 13 and then by 1, which is
            // below 12 / 2 = 6 and ends the retries.
            size = grid / 2 > 0 && size > grid / 2 ? size - grid / 2 : size / 2;
        }
    }
    return p.changes ? 1 : 0;
}

} // namespace pcb
