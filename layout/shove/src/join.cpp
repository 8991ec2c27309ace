/*
 * Joins two connections that come too close by giving them a common corner or via. joinAtNearest
 * drives it: it tries the corners around the last index of both ranges as via against via, then
 * via against segment, then segment against segment. A case that finds a conflict edits the corner
 * lists, moves the end of a range to the junction and lets chooseRange copy the cheaper stretch
 * over the dearer one. Where the way on from there needs it, extendToward reshapes the next
 * segments. The cases share joinFailure, which joinAtNearest clears before it starts.
 */
#include "pcb/shove/join.h"

#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_mode.h"
#include "pcb/shove/nearest.h"
#include "pcb/shove/route_score.h"
#include "shove_internal.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace shove_detail;

namespace {

// Tells a join that broke down from a case that does not apply: a plain 0 from a case lets the
// search go on to the next one, a 0 with this set means the attempt was given up. One variable
// serves the whole process, so two joins must not run at once.
int joinFailure = 0;

SegPoint at(const uint8_t* c, int i) { return {cornerX(c, i), cornerY(c, i)}; }

// The distance tests of the segment cases measure along straight lines, so they turn away a
// segment with an arc at either end.
bool arcNear(const uint8_t* c, int i) { return cornerArc(c, i) || cornerArc(c, i + 1); }

// Bit 0 of wide asks for five times the clearance: a spacing of 8 becomes 40.
int32_t spacingOf(const ConnRange& r, int32_t s) { return (r.wide & 1) ? 5 * s : s; }

// Inserts a corner after `after` at (x, y) carrying `via`, on the layer and width of the
// segment it splits; false (and the join failed) when the connection is full.
bool insertAfter(ConnRange& r, int after, int32_t x, int32_t y, int via) {
    uint8_t* c = r.conn.data();
    // Tested before anything is touched, so a full connection keeps its corners as they were.
    if (connCount(c) >= ConnRec::maxCorners) {
        joinFailure = 1;
        return false;
    }
    connInsertCorner(c, after);
    uint8_t* k = corner(c, after + 1);
    setField(k, ConnCorner::x, x);
    setField(k, ConnCorner::y, y);
    setField(k, ConnCorner::via, uint8_t(via));
    setField(k, ConnCorner::flags, uint16_t(0));
    // The count already includes the new corner, so this holds when it has become the last one. No
    // segment leaves a last corner, hence no width.
    if (after + 2 >= connCount(c))
        setField(k, ConnCorner::width, int32_t(0));
    r.changed = 1;
    return true;
}

// Returns -1 for a layer that is not usable. Callers test for r >= 0, so a radius of 0 still takes
// part in the check.
int32_t viaRadius(int via, int layer) { return usableLayer(layer) ? padRadiusOn(via, layer) : -1; }

int32_t layerSpacing(int layer, int row, int col) {
    return layer >= 1 && layer < int(mazeLayers().size()) ? mazeLayers()[size_t(layer)].spacing[row][col] : 0;
}

int32_t viaSpacing(int layer) { return layerSpacing(layer, ClassVia, ClassVia); }

// Both connections run on from the join: each end is reshaped towards the other's next corner.
int extendEither(ConnRange& a, ConnRange& b) {
    // The || stops at the first success, so b is reshaped only when a could not be. A 1 may also
    // mean that a needed no change at all.
    return (extendToward(a, b, b.last) || extendToward(b, a, a.last)) ? 1 : 0;
}

} // namespace

// Hands out a reference, so a caller can clear the flag as well as read it.
int& joinFailed() { return joinFailure; }

// Returns 0 as soon as a segment of the range on a real layer is neither orthogonal nor at 45
// degrees: a step of 30 by 10 fails, 30 by 30 or 30 by 0 passes. Segments on layer 0 are not
// looked at.
int rangeStraight(const ConnRange& r) {
    const uint8_t* c = r.conn.data();
    for (int i = std::max(r.first, 0); i < r.last && i + 1 < connCount(c); ++i) {
        const int64_t dx = std::llabs(int64_t(cornerX(c, i + 1)) - cornerX(c, i));
        const int64_t dy = std::llabs(int64_t(cornerY(c, i + 1)) - cornerY(c, i));
        if (cornerLayer(c, i) && dx && dy && dx != dy)
            return 0;
    }
    return 1;
}

// Cost of the connection from its first corner up to corner k, lower being better. The sum starts
// at corner 0 and not at r.first; the range itself matters only for the straightness penalty of
// 100000, which outweighs dozens of vias at 2000 each.
int32_t rangeScore(const ConnRange& r, int k) {
    const uint8_t* c = r.conn.data();
    const int32_t grid = std::max(mazeGeometry().grid, 1);
    int64_t score = exitScore(c) + (rangeStraight(r) ? 0 : 100000);
    for (int i = std::min(k - 1, connCount(c) - 2); i >= 0; --i) {
        if (cornerArc(c, i))
            continue;
        const int layer = cornerLayer(c, i);
        const int64_t dx = std::llabs(int64_t(cornerX(c, i + 1)) - cornerX(c, i));
        const int64_t dy = std::llabs(int64_t(cornerY(c, i + 1)) - cornerY(c, i));
        // On a layer only one axis is charged, picked by the layer's direction value; on layer 0
        // both count, five times over. With grid 10, a step of 300 by 40 costs 30 where dx is
        // charged, 4 where dy is, and 170 on layer 0.
        score += layer ? (layerDirValue(layer) < 50 ? dx : dy) / grid : 5 * (dx + dy) / grid;
        if (cornerVia(c, i))
            score += 2000;
        // Adds a penalty for a bad angle at corner i + 1, provided both segments meeting there are
        // on one usable layer. The bound on k leaves out the corner next to the end of the
        // stretch.
        if (i + 1 < k - 1 && i + 2 < connCount(c) && layer && usableLayer(layer) && cornerLayer(c, i + 1) == layer &&
            !chainOk(cornerX(c, i + 1), cornerY(c, i + 1), cornerX(c, i), cornerY(c, i), cornerX(c, i + 2),
                     cornerY(c, i + 2)))
            score += 5000;
    }
    return int32_t(std::min<int64_t>(score, INT32_MAX));
}

// Makes both connections follow one stretch up to the junction by copying the corners of the
// cheaper range over the other. On equal scores b is overwritten, so callers choose by argument
// order which one gives way. Nothing happens when the source range is empty or the starting points
// differ.
void chooseRange(ConnRange& a, ConnRange& b) {
    const bool bEmpty = b.last <= b.first;
    ConnRange& target = bEmpty || rangeScore(b, b.last) < rangeScore(a, a.last) ? a : b;
    const ConnRange& source = &target == &a ? b : a;
    uint8_t* t = target.conn.data();
    const uint8_t* s = source.conn.data();
    // Only ranges that start at one point can share their corners.
    if (source.last <= source.first || !(at(t, target.first) == at(s, source.first)))
        return;
    const int want = source.last - source.first, have = target.last - target.first;
    // The check comes before the first insertion, so a target without enough room stays unchanged.
    if (connCount(t) + want - have > ConnRec::maxCorners) {
        joinFailure = 1;
        return;
    }
    // The number of corners before the junction is matched first, then their contents are copied.
    // With 3 wanted and 1 present two are inserted; with 1 wanted and 3 present two are deleted.
    for (int k = have; k < want; ++k)
        connInsertCorner(t, target.first);
    for (int k = want; k < have; ++k)
        connDeleteCorner(t, target.first);
    for (int k = 0; k < want; ++k)
        std::copy(corner(s, source.first + k), corner(s, source.first + k) + ConnCorner::size,
                  corner(t, target.first + k));
    target.last = target.first + want;
    // The junction: the point the ranges share, with the via the two layers meeting there need.
    uint8_t* j = corner(t, target.last);
    setField(j, ConnCorner::x, cornerX(s, source.last));
    setField(j, ConnCorner::y, cornerY(s, source.last));
    // These are the layers arriving at and leaving the junction, read after the copy since the
    // arriving one may have come from the source. Either is 0 at an end of the connection, and
    // then no via is set.
    const int in = target.last > 0 ? cornerLayer(t, target.last - 1) : 0;
    const int out = target.last + 1 < connCount(t) ? cornerLayer(t, target.last) : 0;
    setField(j, ConnCorner::via, uint8_t(in && out && in != out ? LayerPairVia(in, out) : 0));
    target.changed = 1;
}

// Splits segment i where it crosses the edge of the maze box and returns 1 if a corner was added.
// Later indices then move up by one, which callers must follow. A segment with both ends on the
// same side of the edge is left alone.
int clipToBox(uint8_t* c, int i) {
    if (i < 0 || i + 1 >= connCount(c))
        return 0;
    const MazeGeometry& g = mazeGeometry();
    auto inside = [&](int32_t x, int32_t y) { return x >= g.box[0] && x <= g.box[2] && y >= g.box[1] && y <= g.box[3]; };
    const int32_t x1 = cornerX(c, i), y1 = cornerY(c, i), x2 = cornerX(c, i + 1), y2 = cornerY(c, i + 1);
    const bool in1 = inside(x1, y1), in2 = inside(x2, y2);
    if (in1 == in2 || connCount(c) >= ConnRec::maxCorners)
        return 0;
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    if (dx && dy && std::llabs(dx) != std::llabs(dy))
        return 0; // only orthogonal and 45-degree segments are split
    // Walk from the inside end towards the outside one to the last point still inside.
    const int32_t sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    const int32_t fx = in1 ? x1 : x2, fy = in1 ? y1 : y2, dirx = in1 ? sx : -sx, diry = in1 ? sy : -sy;
    // lo is a distance known to be inside and hi one known to be outside. With the box ending at x
    // = 100 and a segment from 90 to 110, they start at 0 and 20 and close in on 10 and 11, so the
    // corner lands on 100.
    int64_t lo = 0, hi = std::max(std::llabs(dx), std::llabs(dy));
    while (hi - lo > 1) {
        const int64_t mid = (lo + hi) / 2;
        if (inside(int32_t(fx + dirx * mid), int32_t(fy + diry * mid)))
            lo = mid;
        else
            hi = mid;
    }
    connInsertCorner(c, i);
    setField(corner(c, i + 1), ConnCorner::x, int32_t(fx + dirx * lo));
    setField(corner(c, i + 1), ConnCorner::y, int32_t(fy + diry * lo));
    setField(corner(c, i + 1), ConnCorner::via, uint8_t(0));
    setField(corner(c, i + 1), ConnCorner::flags, uint16_t(0));
    return 1;
}

// Asks whether padstack v may stand at (x, y) for object obj: the site must not carry bit 0x80,
// must lie on the via grid if one is set, and must be free on each layer where the via has a pad.
// A padstack number out of range is fatal.
int viaPlacementOk(int32_t x, int32_t y, int v, int obj) {
    if (v < 1 || v > kMaxViaPadstacks)
        routerFatal(2192470, v);
    if (ViaSiteGet(cellX(x), cellY(y), v) & 0x80)
        return 0;
    const int32_t grid = route_detail::header().viaGrid;
    if (grid > 0 && (x % grid || y % grid))
        return 0;
    for (int l = 1; l < int(mazeLayers().size()); ++l) {
        const int32_t r = viaRadius(v, l);
        if (r >= 0 && !GatherIsEmpty(Seg{x, y, x, y}, ClassVia, l, r, obj, 0))
            return 0;
    }
    return 1;
}

// Looks for a free way from point 1 to point 2 with at most one bend, returned in bx and by. A
// check of 0 ignores angles, 1 tests the angle at the start against p, 2 also the one at the end
// against n. The bend may coincide with an end, so callers compare it before they insert a corner.
int tryBends(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t hw, int obj, int32_t px, int32_t py,
             int32_t nx, int32_t ny, int check, int32_t* bx, int32_t* by) {
    auto empty = [&](int32_t ax, int32_t ay, int32_t cx, int32_t cy) {
        return GatherIsEmpty(Seg{ax, ay, cx, cy}, ClassTrack, layer, hw, obj, 0) != 0;
    };
    auto fits = [&](int32_t mx, int32_t my) {
        if (!empty(x1, y1, mx, my) || !empty(mx, my, x2, y2))
            return false;
        const bool atStart = mx == x1 && my == y1;
        if (check >= 1 && !atStart && !chainOk(x1, y1, px, py, mx, my))
            return false;
        if (check >= 2 && !(mx == x2 && my == y2) && !chainOk(x2, y2, mx, my, nx, ny))
            return false;
        return true;
    };
    // A segment along an axis needs no bend. It is tested for clearance alone, whatever check asks
    // for, and the start is reported as the bend.
    if (x1 == x2 || y1 == y2) {
        if (!empty(x1, y1, x2, y2))
            return 0;
        *bx = x1, *by = y1;
        return 1;
    }
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    struct Cand {
        int64_t x, y;
    };
    // The order is the preference, as the first fit wins. From (0,0) to (100,30) the bends tried
    // are (30,30), (70,0), (100,0) and (0,30). For an exact diagonal the first candidate is the
    // end point itself, which gives the direct segment.
    std::vector<Cand> cands;
    if (adx > ady) {
        cands.push_back({x1 + sx * ady, y2});  // diagonal, then horizontal
        cands.push_back({x2 - sx * ady, y1});  // horizontal, then diagonal
    } else {
        cands.push_back({x2, y1 + sy * adx});  // diagonal, then vertical
        cands.push_back({x1, y2 - sy * adx});  // vertical, then diagonal
    }
    if (adx > ady)
        cands.push_back({x2, y1}); // horizontal, then vertical
    cands.push_back({x1, y2});     // vertical, then horizontal
    for (const Cand& k : cands)
        if (fits(int32_t(k.x), int32_t(k.y))) {
            *bx = int32_t(k.x), *by = int32_t(k.y);
            return 1;
        }
    return 0;
}

namespace {
int extendTowardSteps(ConnRange& r, const ConnRange& other, int k, bool* ran);
}

int extendToward(ConnRange& r, const ConnRange& other, int k) {
    bool ran = false;
    const int result = extendTowardSteps(r, other, k, &ran);
    // Straightening is worth a try only if the steps got past their early exits and the connection
    // has been changed.
    if (result && ran && r.changed)
        retryStraighten(r.obj, r);
    return result;
}

// Tries to straighten the junction corner and, unless the junction is the third corner from the
// end, the one after it. Distances go from large to small and stop at the first that works: a
// gridDiv of 10 gives 20, 10, 5. A distance that halves to 0 is skipped.
int retryStraighten(int obj, ConnRange& r) {
    uint8_t* c = r.conn.data();
    saveStraightenScoresLoose(c);
    DbRec h;
    DbGet(&h);
    const int32_t g = std::max<int32_t>(h.gridDiv, 1);
    ConnBuffer scratch;
    auto at = [&](int k) {
        for (const int32_t d : {2 * g, g, g / 2})
            if (d > 0 && StraightenCorner(obj, c, scratch.data(), k, d, 1))
                return 1;
        return 0;
    };
    int changed = at(r.last);
    if (r.last != connCount(c) - 3)
        changed |= at(r.last + 1);
    if (changed)
        r.changed = 1;
    return changed;
}

namespace {
// Reshapes the segment leaving r's junction so that it goes well with the corner after k on the
// other connection. Returns 1 also when there is nothing to do, and 0 when no free way was found
// or an arc is involved.
int extendTowardSteps(ConnRange& r, const ConnRange& other, int k, bool* ran) {
    uint8_t* c = r.conn.data();
    const uint8_t* o = other.conn.data();
    const int cI = r.last, n = connCount(c);
    if (cI >= n - 1 || k + 1 >= connCount(o) - 1)
        return 1;
    if (cornerArc(c, cI) || cornerArc(c, cI + 1) || cornerArc(c, cI + 2))
        return 0;
    *ran = true;
    // Splitting at the box edge first keeps the bend search to the part inside the maze. The
    // corner indices are read again below because F may now be the new corner.
    if (clipToBox(c, cI) || clipToBox(c, cI + 1))
        r.changed = 1;
    const int layer = cornerLayer(c, cI);
    if (!layer || !usableLayer(layer) || cI + 1 >= connCount(c))
        return 0;
    const int32_t h = cornerWidth(c, cI) / 2;
    const SegPoint G = at(c, cI), F = at(c, cI + 1), S = at(o, k + 1);
    const bool hasT = cI > 0;
    const SegPoint T = hasT ? at(c, cI - 1) : G;
    int32_t bx = G.x, by = G.y;
    // The other connection stays on this layer or ends there, so angles matter. If they are
    // already good the segment is kept; otherwise a bend is sought with both ends checked, and
    // then with the far end let go.
    if (cornerLayer(o, k + 1) == layer || !cornerLayer(o, k + 1)) {
        if (chainOk(F.x, F.y, G.x, G.y, S.x, S.y) && (!hasT || chainOk(G.x, G.y, T.x, T.y, F.x, F.y)))
            return 1;
        if (!tryBends(G.x, G.y, F.x, F.y, layer, h, r.obj, T.x, T.y, S.x, S.y, hasT ? 2 : 1, &bx, &by) &&
            !tryBends(G.x, G.y, F.x, F.y, layer, h, r.obj, T.x, T.y, S.x, S.y, 1, &bx, &by))
            return 0;
    } else if (cI + 3 < connCount(c)) {
        // The other connection leaves on a different layer, so r may skip its next corner and run
        // straight on to M. M then gets a new via, or none, since the segment arriving there is
        // now on this layer.
        const SegPoint M = at(c, cI + 2);
        const int mLayer = cornerLayer(c, cI + 2);
        if (tryBends(G.x, G.y, M.x, M.y, layer, h, r.obj, T.x, T.y, M.x, M.y, 0, &bx, &by)) {
            connDeleteCorner(c, cI + 1);
            setField(corner(c, cI + 1), ConnCorner::via,
                     uint8_t(mLayer && mLayer != layer ? LayerPairVia(layer, mLayer) : 0));
            r.changed = 1;
            if (!(bx == G.x && by == G.y) && !(bx == M.x && by == M.y) && !insertAfter(r, cI, bx, by, 0))
                return 0;
            return 1;
        }
        if (!tryBends(G.x, G.y, F.x, F.y, layer, h, r.obj, T.x, T.y, S.x, S.y, 0, &bx, &by))
            return 0;
    } else if (!tryBends(G.x, G.y, F.x, F.y, layer, h, r.obj, T.x, T.y, S.x, S.y, 0, &bx, &by)) {
        return 0;
    }
    // A bend that coincides with G or F means a direct segment, and inserting it would leave a
    // segment of zero length.
    if (!(bx == G.x && by == G.y) && !(bx == F.x && by == F.y) && !insertAfter(r, cI, bx, by, 0))
        return 0;
    return 1;
}
} // namespace

// Joins corner i of a and corner j of b when both carry vias that are too close on some layer.
// Vias at one point stay as they are; otherwise a is led on to b's via and loses its own.
int joinViaVia(ConnRange& a, ConnRange& b, int i, int j) {
    uint8_t* ca = a.conn.data();
    uint8_t* cb = b.conn.data();
    if (i < 0 || j < 0 || i >= connCount(ca) || j >= connCount(cb))
        return 0;
    const int va = cornerVia(ca, i), vb = cornerVia(cb, j);
    if (!va || !vb || cornerArc(ca, i) || cornerArc(cb, j))
        return 0;
    if (va > kMaxViaPadstacks)
        routerFatal(2192310, va);
    if (vb > kMaxViaPadstacks)
        routerFatal(2192320, vb);
    const SegPoint pa = at(ca, i), pb = at(cb, j);
    bool conflict = false;
    // Only layers where both vias have a pad count. Radii of 30 and 25 with a spacing of 10
    // conflict below a distance of 65, or below 105 when a is wide.
    for (int l = 1; l < int(mazeLayers().size()) && !conflict; ++l) {
        const int32_t ra = viaRadius(va, l), rb = viaRadius(vb, l);
        if (ra >= 0 && rb >= 0 &&
            std::hypot(double(pa.x) - pb.x, double(pa.y) - pb.y) < double(ra) + rb + spacingOf(a, viaSpacing(l)))
            conflict = true;
    }
    if (!conflict)
        return 0;
    a.last = i;
    b.last = j;
    if (pa == pb) {
        const int la = i > 0 ? cornerLayer(ca, i - 1) : cornerLayer(ca, i);
        const int lb = j > 0 ? cornerLayer(cb, j - 1) : cornerLayer(cb, j);
        if (la != lb) {
            // Each keeps its via; both get a corner of their own at the shared point.
            if (!insertAfter(a, i, pa.x, pa.y, 0) || !insertAfter(b, j, pb.x, pb.y, 0))
                return 0;
            chooseRange(a, b);
            return 1;
        }
        if (i + 1 >= connCount(ca) || j + 1 >= connCount(cb))
            return 1;
        if (cornerArc(ca, i + 1) || cornerArc(cb, j + 1))
            return 1;
        const SegPoint an = at(ca, i + 1), bn = at(cb, j + 1);
        // Both ways on already leave at a good angle, so sharing the stretch is enough and no
        // segment has to be reshaped.
        if (chainOk(pa.x, pa.y, an.x, an.y, bn.x, bn.y)) {
            a.changed = 1;
            chooseRange(a, b);
            return 1;
        }
        chooseRange(a, b);
        return extendEither(a, b);
    }
    // A runs on to B's via and takes it; its own via goes.
    if (!insertAfter(a, i, pb.x, pb.y, vb))
        return 0;
    // The piece to B's via runs on the layer A arrives on; from the via A leaves as before.
    setField(corner(ca, i), ConnCorner::via, uint8_t(0));
    // This must follow the insertion, which took over the old layer and width of corner i for the
    // segment leaving the via. Done earlier, it would lose them.
    if (i > 0) {
        setField(corner(ca, i), ConnCorner::layer, uint8_t(cornerLayer(ca, i - 1)));
        setField(corner(ca, i), ConnCorner::width, cornerWidth(ca, i - 1));
    }
    a.last = i + 1;
    chooseRange(a, b);
    if (!extendEither(a, b)) {
        joinFailure = 1;
        return 0;
    }
    return 1;
}

// Fallback of joinViaSeg for a via that cannot move: b's via stays and a is brought to it. If both
// connections run on, a gets a new corner there; if not, a's corner i is moved onto the via,
// provided the via may be placed for a.
int joinViaOnCorner(int j, int i, ConnRange& a, ConnRange& b) {
    uint8_t* ca = a.conn.data();
    const uint8_t* cb = b.conn.data();
    if (j < 0 || j >= connCount(cb) || i < 0 || i + 1 >= connCount(ca))
        return 0;
    const int vb = cornerVia(cb, j);
    const int layer = cornerLayer(ca, i);
    if (!vb || cornerArc(ca, i) || !layer || !usableLayer(layer)) {
        joinFailure = 1;
        return 0;
    }
    const SegPoint v = at(cb, j);
    if (a.last + 1 < connCount(ca) && b.last + 1 < connCount(cb)) {
        if (!insertAfter(a, i, v.x, v.y, 0))
            return 0;
        a.last = i + 1;
    } else if (viaPlacementOk(v.x, v.y, vb, a.obj)) {
        setField(corner(ca, i), ConnCorner::x, v.x);
        setField(corner(ca, i), ConnCorner::y, v.y);
        a.changed = 1;
        a.last = i;
    } else {
        joinFailure = 1;
        return 0;
    }
    chooseRange(a, b);
    return extendEither(a, b);
}

// Joins the via at corner j of b with segment i of a. The roles are fixed by position, so
// joinAtNearest calls it twice with the connections swapped.
int joinViaSeg(ConnRange& a, ConnRange& b, int j, int i) {
    uint8_t* ca = a.conn.data();
    uint8_t* cb = b.conn.data();
    if (j < 0 || j + 1 >= connCount(cb) || i < 0 || i + 1 >= connCount(ca))
        return 0;
    const int vb = cornerVia(cb, j);
    const int layer = cornerLayer(ca, i);
    if (!vb || arcNear(ca, i) || !layer)
        return 0;
    if (vb > kMaxViaPadstacks)
        routerFatal(2192620, vb);
    const int32_t r = viaRadius(vb, layer);
    if (r < 0)
        return 0;
    const SegPoint v = at(cb, j), s1 = at(ca, i), s2 = at(ca, i + 1);
    // The pad radius, half the track width and the spacing add up: 30, 20 / 2 and 10 make a limit
    // of 50. A distance of exactly 50 is no conflict.
    const double threshold = spacingOf(a, layerSpacing(layer, ClassVia, ClassTrack)) + cornerWidth(ca, i) / 2.0 + r;
    const SegPoint foot = nearestOnSeg(v, s1, s2);
    if (std::hypot(double(foot.x) - v.x, double(foot.y) - v.y) >= threshold)
        return 0;
    // The segment already ends on the via, so no corner is inserted and the junction is that end.
    // With the arguments swapped, a tie in chooseRange overwrites a.
    if (v == s1 || v == s2) {
        a.last = v == s1 ? i : i + 1;
        a.changed = 1;
        chooseRange(b, a);
        return extendEither(a, b);
    }
    // A passes through the via: the foot point and the via point become corners of it.
    if (!insertAfter(a, i, foot.x, foot.y, 0))
        return 0;
    a.last = i + 1;
    if (!(foot == v)) {
        // The via is moved onto the segment if that place is free for it. If not, the corner just
        // inserted is taken out again, so that index i means the same segment for joinViaOnCorner.
        if (viaPlacementOk(foot.x, foot.y, vb, b.obj)) {
            setField(corner(cb, j), ConnCorner::x, foot.x);
            setField(corner(cb, j), ConnCorner::y, foot.y);
            b.changed = 1;
        } else {
            connDeleteCorner(ca, i + 1);
            return joinViaOnCorner(j, i, a, b);
        }
    }
    b.last = j;
    chooseRange(a, b);
    if (!extendEither(a, b)) {
        joinFailure = 1;
        return 0;
    }
    return 1;
}

// Joins segment i - 1 of a with segment j - 1 of b when they lie on one usable layer and are too
// close. The indices name the end corners of the segments, hence both must be above 0.
int joinSegSeg(ConnRange& a, int i, ConnRange& b, int j) {
    uint8_t* ca = a.conn.data();
    uint8_t* cb = b.conn.data();
    if (i <= 0 || j <= 0 || i >= connCount(ca) || j >= connCount(cb))
        return 0;
    const int layer = cornerLayer(ca, i - 1);
    if (arcNear(ca, i - 1) || arcNear(cb, j - 1) || !layer || !usableLayer(layer) || cornerLayer(cb, j - 1) != layer)
        return 0;
    const double threshold = spacingOf(a, layerSpacing(layer, ClassTrack, ClassTrack)) +
                             cornerWidth(ca, i - 1) / 2.0 + cornerWidth(cb, j - 1) / 2.0;
    SegPoint p, q;
    nearestSegPoints(p, q, at(ca, i - 1), at(ca, i), at(cb, j - 1), at(cb, j));
    if (std::hypot(double(p.x) - q.x, double(p.y) - q.y) >= threshold)
        return 0;
    // Both get a corner at their nearest points, and A runs across to B's.
    if (!insertAfter(a, i - 1, p.x, p.y, 0) || !insertAfter(b, j - 1, q.x, q.y, 0))
        return 0;
    a.last = i;
    b.last = j;
    // The nearest points differ, so a gets a second corner to cross over. With i = 3, p becomes
    // corner 3 of a, q becomes corner 4, and the junction moves to 4.
    if (!(p == q)) {
        if (!insertAfter(a, i, q.x, q.y, 0))
            return 0;
        a.last = i + 1;
    }
    chooseRange(b, a);
    if (!extendEither(b, a)) {
        joinFailure = 1;
        return 0;
    }
    return 1;
}

// Returns 1 when the two were joined. Connections with a locked first or last corner, fewer than
// two corners or a last index out of range are refused before any edit.
int joinAtNearest(ConnRange& a, ConnRange& b) {
    joinFailure = 0;
    auto lockedEnd = [](const ConnRange& r) {
        const uint8_t* c = r.conn.data();
        const int n = connCount(c);
        return n < 2 || (cornerFlags(c, 0) & ConnCornerLocked) || (cornerFlags(c, n - 1) & ConnCornerLocked) ||
               r.last < 0 || r.last >= n;
    };
    if (lockedEnd(a) || lockedEnd(b))
        return 0;
    // A corner added at the box edge lies before the junction, so last has to move up with it.
    if (a.last > 0 && clipToBox(a.conn.data(), a.last - 1))
        a.changed = 1, ++a.last;
    if (b.last > 0 && clipToBox(b.conn.data(), b.last - 1))
        b.changed = 1, ++b.last;
    const int x = a.last, y = b.last;
    // The junction corners themselves come first, then each one's predecessor. An index of -1 is
    // harmless, as joinViaVia turns it away.
    const int pairs[4][2] = {{x, y}, {x, y - 1}, {x - 1, y}, {x - 1, y - 1}};
    for (const auto& p : pairs)
        if (joinViaVia(a, b, p[0], p[1]) || joinFailure)
            return joinFailure ? 0 : 1;
    if (joinViaSeg(a, b, y - 1, x - 1) || joinViaSeg(b, a, x - 1, y - 1) || joinViaSeg(a, b, y - 1, x) ||
        joinViaSeg(b, a, x - 1, y))
        return 1;
    if (joinFailure)
        return 0;
    // A failure in the first call keeps the flag set, so a success with the roles swapped is still
    // reported as 0.
    if (joinSegSeg(a, x, b, y) || joinSegSeg(b, y, a, x))
        return joinFailure ? 0 : 1;
    return 0;
}

int PairResolve(ConnRange& a, ConnRange& b) { return joinAtNearest(a, b); }

} // namespace pcb
