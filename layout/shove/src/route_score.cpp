/*
 * Puts numbers on a route, lower being better, and uses them to decide whether a small reshaping
 * of it is kept. One score covers the whole path (length against the layer's direction, jumpers,
 * vias off the grid), another how the track leaves the pad at either end. The reshaping functions
 * build a candidate in a scratch record, compare it with the scores saved in this module's static
 * variables, check spacing against the map, and copy it back only if everything passes. The scores
 * must therefore be saved from the path before a reshaping is tried, and an accepted change does
 * not refresh them.
 */
#include "pcb/shove/route_score.h"

#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_mode.h"
#include "shove_internal.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace shove_detail;

namespace {

// The baseline that StraightenCorner and cutFirstCorner compare with. Scores are capped at
// INT32_MAX, so until a save has run no candidate can exceed it.
int32_t savedRoute = INT32_MAX;
int32_t savedExit[2] = {INT32_MAX, INT32_MAX};

bool jumperLayer(int layer) {
    return layer >= 1 && layer < int(mazeLayers().size()) && (mazeLayers()[size_t(layer)].flags & 0x08);
}

// A zero vector would pass the length comparison alone, hence the test on dx.
bool diagonal(int64_t dx, int64_t dy) { return dx != 0 && std::llabs(dx) == std::llabs(dy); }

// Scores are summed in 64 bits and capped here: 36 jumper segments at 60000000 each make
// 2160000000, which would wrap in an int32_t.
int32_t clampScore(int64_t v) { return int32_t(std::min<int64_t>(v, INT32_MAX)); }

// The index 0..7 of a direction bit, clockwise from north.
int dirIndex(int bit) {
    for (int k = 0; k < 8; ++k)
        if (bit == 1 << k)
            return k;
    // Reached for 0, which dirCode gives for a zero or off-angle vector; chainOk refuses on it.
    return -1;
}

int32_t trackToPad(int layer) {
    return layer >= 1 && layer < int(mazeLayers().size()) ? mazeLayers()[size_t(layer)].spacing[ClassTrack][ClassPad] : 0;
}

} // namespace

namespace shove_detail {

// From 50 up a layer is scored as horizontal (vertical travel costs), below 50 as vertical. The
// fallback of 50 also satisfies both direction tests in cutFirstCorner.
int layerDirValue(int layer) {
    if (layer < 0 || layer >= SfRec::layerSlots || route_detail::strategy().size() < size_t(SfRec::size))
        return 50;
    return route_detail::layerByte(SfRec::layerDirections, layer);
}

// The range may overrun the path at either end; the loops clip it. Each segment is tested at half
// its width, on its own layer.
bool segsClear(int obj, const uint8_t* c, int first, int last) {
    const int n = connCount(c);
    for (int i = std::max(first, 0); i <= last && i + 1 < n; ++i) {
        const int layer = cornerLayer(c, i);
        if (!layer || !usableLayer(layer))
            continue;
        const Seg s{cornerX(c, i), cornerY(c, i), cornerX(c, i + 1), cornerY(c, i + 1)};
        if (!GatherIsEmpty(s, ClassTrack, layer, cornerWidth(c, i) / 2, obj, 0))
            return false;
    }
    // One corner more than there are segments, because segment `last` ends at corner last + 1. A
    // via is tested as a point with its pad's radius on each usable layer, not just the layers the
    // track uses; a radius of -1 means no pad there.
    for (int i = std::max(first, 0); i <= last + 1 && i < n; ++i) {
        const int via = cornerVia(c, i);
        for (int l = 1; via && l < int(mazeLayers().size()); ++l) {
            const int32_t r = usableLayer(l) ? padRadiusOn(via, l) : -1;
            const Seg p{cornerX(c, i), cornerY(c, i), cornerX(c, i), cornerY(c, i)};
            if (r >= 0 && !GatherIsEmpty(p, ClassVia, l, r, obj, 0))
                return false;
        }
    }
    return true;
}

} // namespace shove_detail

int32_t routeScore(const uint8_t* c) {
    const int n = connCount(c);
    int64_t score = 0;
    const bool jumpers = routeSwitches().jumperLayers != 0;
    for (int i = n - 2; i >= 0; --i) {
        const int layer = cornerLayer(c, i);
        const int64_t dx = int64_t(cornerX(c, i + 1)) - cornerX(c, i);
        const int64_t dy = int64_t(cornerY(c, i + 1)) - cornerY(c, i);
        // Only travel against the layer's direction costs: a segment of dx 300, dy 100 adds 100 at
        // a value of 70 and 300 at a value of 30.
        score += layerDirValue(layer) < 50 ? std::llabs(dx) : std::llabs(dy);
        if (layer && usableLayer(layer) && i + 2 < n && cornerLayer(c, i + 1) == layer) {
            const int64_t ex = int64_t(cornerX(c, i + 2)) - cornerX(c, i + 1);
            const int64_t ey = int64_t(cornerY(c, i + 2)) - cornerY(c, i + 1);
            // The sign of dx * dy tells the two diagonals apart. (100, 100) followed by (100,
            // -100) gives a positive and a negative product, a right-angled turn between
            // diagonals.
            if (diagonal(dx, dy) && diagonal(ex, ey) && (dx * dy > 0) != (ex * ey > 0))
                score += 100; // a zig-zag
        }
        if (jumpers && jumperLayer(layer)) {
            // A jumper needs a via at both ends; each one missing costs more than ordinary lengths
            // do, so such a route loses to almost any other.
            score += (cornerVia(c, i) ? 0 : 20000000) + (cornerVia(c, i + 1) ? 0 : 20000000);
            score += 2 * (std::llabs(dx) + std::llabs(dy));
            const int64_t length = std::llround(std::hypot(double(dx), double(dy)));
            if (!jumperLengthAllowed(layer, length))
                score += 20000000;
        }
    }
    const int32_t viaGrid = route_detail::header().viaGrid;
    // The end corners are left out, and a grid of 0 turns the test off, which also keeps the
    // remainder from dividing by zero. With a grid of 50, a via at x = 1225 leaves 25 and is
    // charged.
    if (viaGrid > 0)
        for (int i = 1; i + 1 < n; ++i)
            if (cornerVia(c, i) && (cornerX(c, i) % viaGrid || cornerY(c, i) % viaGrid))
                score += 10000000;
    return clampScore(score);
}

namespace {

// What the exit score of one end reads: the end's pad, the net, the corner count and the first
// three corners seen from that end (their points, and the layer and width of the first two
// segments). Read straight from the record, so that the far end needs no turned copy.
struct EndView {
    int n = 0, comp = 0, pin = 0, net = 0;
    int32_t x[3] = {}, y[3] = {}, width[2] = {};
    int layer[2] = {};
};

EndView endView(const uint8_t* c, int end) {
    EndView v;
    v.n = connCount(c);
    v.net = getField(c, ConnRec::net);
    v.comp = getField(c, end ? ConnRec::toComp : ConnRec::fromComp);
    v.pin = getField(c, end ? ConnRec::toPin : ConnRec::fromPin);
    // With n = 5 and the far end, i = 0 reads corner 4 and segment 3, i = 1 corner 3 and segment
    // 2, i = 2 corner 2.
    for (int i = 0; i < std::min(v.n, 3); ++i) {
        // Seen from the far end, corner i is corner n-1-i and its segment the one ending there.
        const int at = end ? v.n - 1 - i : i, seg = end ? v.n - 2 - i : i;
        v.x[i] = cornerX(c, at), v.y[i] = cornerY(c, at);
        // With two corners the far end's second segment would be index -1; the test on v.n keeps
        // it from being read.
        if (i < 2 && i + 1 < v.n)
            v.layer[i] = cornerLayer(c, seg), v.width[i] = cornerWidth(c, seg);
    }
    return v;
}

// 1 when corner k (1 or 2), the end of an exit segment, is far enough from the end's pad
// (`known`: the pad on the layer of segment 0, as read already).
int clearOfPad(const EndView& v, int k, const route_detail::PadShape& known) {
    if (k < 1 || k >= v.n)
        return 1;
    const int layer = v.layer[k - 1];
    if (!layer || !usableLayer(layer) || v.comp <= 0 || v.pin <= 0)
        return 1;
    const route_detail::PadShape p = layer == v.layer[0] ? known : route_detail::padShape(v.comp, v.pin, layer);
    // A pin without a pad on this layer counts as not clear, so scoreExit charges for it.
    if (!p.exists)
        return 0;
    const int32_t h = v.width[k - 1] / 2;
    // Spacing plus half the track: 8 of spacing and a width of 10 need 13 from the pad's edge.
    const double need = double(trackToPad(layer)) + h;
    const int32_t x = v.x[k], y = v.y[k];
    if (p.angle != 0)
        return segBoxDist(Seg{x, y, x, y}, p.box[0], p.box[1], p.box[2], p.box[3]) >= need ? 1 : 0;
    // An oblong pad must be left along its long axis, through its centre. For a 60 by 20 box and a
    // need of 13, the corner must share the pad's y and lie at least 43 from the centre; a square
    // pad accepts any direction.
    const int32_t w = p.box[2] - p.box[0], t = p.box[3] - p.box[1];
    const double r = std::hypot(double(x) - p.x, double(y) - p.y);
    if (w > t)
        return y == p.y && r >= need + w / 2.0 ? 1 : 0;
    if (t > w)
        return x == p.x && r >= need + t / 2.0 ? 1 : 0;
    return r >= need + t / 2.0 ? 1 : 0;
}

int32_t scoreExit(const EndView& v) {
    if (v.n < 2 || v.comp <= 0 || v.pin <= 0)
        return 0;
    const int layer = v.layer[0];
    if (!layer || !usableLayer(layer))
        return 0;
    // An off-angle first segment gives D = 0, which matches no exit direction and costs 100000
    // even when E allows all of them.
    const int D = dirCode(v.x[1] - v.x[0], v.y[1] - v.y[0]);
    int forced = 0;
    const route_detail::PadShape pad = route_detail::padShape(v.comp, v.pin, layer);
    const int E = padShapeExitDirs(pad, v.comp, layer, &forced);
    int64_t score;
    if (!(D & E))
        score = 100000;
    else if (D & 0x55)
        score = (crowdedDirs(v.x[0], v.y[0], layer, v.net) & D) ? 100 : 0;
    else
        score = 0;
    // Once the first segment reaches beyond the pad's spacing, the later corners have no say.
    // Otherwise the second segment is judged too, up to a worst total of 120200.
    if (clearOfPad(v, 1, pad))
        return clampScore(score);
    score += 10000;
    if (E != 0xFF && v.n > 2) {
        const int64_t dx = int64_t(v.x[2]) - v.x[1], dy = int64_t(v.y[2]) - v.y[1];
        // 0x55 holds the four orthogonal direction bits; 0x11 below is north and south, 0x44 east
        // and west.
        if ((E & 0x55) && diagonal(dx, dy))
            score += 200;
        if ((E == 0x11 && dy == 0 && dx != 0) || (E == 0x44 && dx == 0 && dy != 0))
            score += 200; // runs across the pad's exit axis
    }
    if (!clearOfPad(v, 2, pad))
        score += 10000;
    return clampScore(score);
}

} // namespace

int32_t exitScore(const uint8_t* c) { return scoreExit(endView(c, 0)); }

int32_t endExitScore(const uint8_t* c, int end) {
    if (end != 0 && end != 1)
        return end;
    return scoreExit(endView(c, end));
}

// The first point is the corner, the other two its neighbours, and both directions are taken
// outwards from it. The turn passes when they are at least 90 degrees apart: west (6) and
// north-east (1) differ by 5, or 3 the short way round, and pass; north (0) and north-west (7)
// differ by 1 and fail. A neighbour on the corner itself also fails.
int chainOk(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    auto eightWay = [](int64_t dx, int64_t dy) { return dx == 0 || dy == 0 || std::llabs(dx) == std::llabs(dy); };
    if (!eightWay(int64_t(x2) - x1, int64_t(y2) - y1) || !eightWay(int64_t(x3) - x1, int64_t(y3) - y1))
        return 0;
    const int a = dirIndex(dirCode(x2 - x1, y2 - y1));
    const int b = dirIndex(dirCode(x3 - x1, y3 - y1));
    if (a < 0 || b < 0)
        return 0;
    const int d = std::abs(a - b);
    return std::min(d, 8 - d) >= 2 ? 1 : 0;
}

// Strict at both ends: 20 lies between 10 and 30, 10 does not. The ends may come in either order.
int isBetween(int32_t a, int32_t b, int32_t c) { return (a < b && b < c) || (c < b && b < a) ? 1 : 0; }

void applyNetWidths(uint8_t* c) {
    const int net = getField(c, ConnRec::net);
    if (net <= 0)
        return;
    int runLayer = -1;
    int32_t runWidth = 0;
    for (int i = 0; i + 1 < connCount(c); ++i) {
        // Unrouted and locked segments keep their width and do not end a run, so the attribute is
        // looked up again only when the layer changes.
        const int layer = cornerLayer(c, i);
        if (!layer || (cornerFlags(c, i) & ConnCornerLocked))
            continue;
        if (layer != runLayer) {
            runLayer = layer;
            uint8_t a[AttrRec::size];
            runWidth = AttrGet(AttrKeyNetLayerWidth, DbKind::Net, net, layer, a) == 1 ? getField(a, AttrRec::number) : 0;
        }
        if (runWidth > 0)
            setField(corner(c, i), ConnCorner::width, runWidth);
    }
}

void saveStraightenScores(const uint8_t* c) {
    savedRoute = routeScore(c);
    savedExit[0] = endExitScore(c, 0);
    savedExit[1] = endExitScore(c, 1);
}

// Accepts any end score up to 10000 whatever the path has now: one exit segment that is too short
// passes, a wrong exit direction (100000) does not.
void saveStraightenScoresLoose(const uint8_t* c) {
    savedRoute = routeScore(c);
    savedExit[0] = savedExit[1] = 10000;
}

// Slides segment k sideways by moving both its corners by d towards corner k - 1. Returns 1 with
// `c` replaced, or 0 with `c` untouched; `out` is scratch and may hold a refused candidate.
int StraightenCorner(int obj, uint8_t* c, uint8_t* out, int k, int32_t d, int test) {
    const int n = connCount(c);
    if (k < 1 || k + 2 >= n || d <= 0)
        return 0;
    for (int i = k - 1; i <= k + 2; ++i)
        if (cornerArc(c, i))
            return 0;
    // The moved corners carry no via and are not held; the three segments are routed on one layer.
    if (cornerFixed(c, k) || cornerFixed(c, k + 1) || cornerVia(c, k) || cornerVia(c, k + 1))
        return 0;
    const int layer = cornerLayer(c, k);
    if (!layer || cornerLayer(c, k - 1) != layer || cornerLayer(c, k + 1) != layer)
        return 0;
    const int32_t ax = cornerX(c, k - 1) - cornerX(c, k), ay = cornerY(c, k - 1) - cornerY(c, k);
    if (ax != 0 && ay != 0 && std::abs(ax) != std::abs(ay))
        return 0; // the segment before the corner is neither orthogonal nor diagonal
    // The move may use up the segment before the corner but not pass its start.
    if ((ax != 0 && std::abs(ax) < d) || (ay != 0 && std::abs(ay) < d) || (ax == 0 && ay == 0))
        return 0;
    // On a diagonal, d applies to each axis. For (0,0), (100,0), (100,100), (300,100) with k = 1
    // and d = 100, corner 1 lands on corner 0 and is dropped, leaving (0,0), (0,100), (300,100).
    const int32_t mx = ax > 0 ? d : ax < 0 ? -d : 0, my = ay > 0 ? d : ay < 0 ? -d : 0;
    copyConn(out, c);
    for (int i : {k, k + 1}) {
        setField(corner(out, i), ConnCorner::x, int32_t(cornerX(out, i) + mx));
        setField(corner(out, i), ConnCorner::y, int32_t(cornerY(out, i) + my));
    }
    int first = k - 1;
    // Corners that now fall on their neighbours go.
    if (cornerX(out, k + 1) == cornerX(out, k + 2) && cornerY(out, k + 1) == cornerY(out, k + 2)) {
        setField(corner(out, k + 2), ConnCorner::flags, uint16_t(cornerFlags(out, k + 2) | cornerFlags(out, k + 1)));
        // The higher corner is deleted first so that index k still names the moved corner below.
        connDeleteCorner(out, k + 1);
    }
    if (cornerX(out, k) == cornerX(out, k - 1) && cornerY(out, k) == cornerY(out, k - 1))
        connDeleteCorner(out, k);
    const int m = connCount(out);
    const int last = std::min(k + 1, m - 2);
    // The path's two end corners are skipped, having only one neighbour to form a turn with.
    for (int i = std::max(first, 1); i <= std::min(last + 1, m - 2); ++i)
        if (!chainOk(cornerX(out, i), cornerY(out, i), cornerX(out, i - 1), cornerY(out, i - 1), cornerX(out, i + 1),
                     cornerY(out, i + 1)))
            return 0;
    // Only a shorter route or fewer corners is worth the change.
    const int32_t score = routeScore(out);
    if (score > savedRoute || (score == savedRoute && m >= n))
        return 0;
    if (endExitScore(out, 0) > savedExit[0] || endExitScore(out, 1) > savedExit[1])
        return 0;
    // With `test` 0 the map is not consulted, and spacing is left to the caller.
    if (test && !segsClear(obj, out, first, last))
        return 0;
    copyConn(c, out);
    return 1;
}

// Replaces the start of the path by one diagonal from corner 0 to the third segment. For (0,0),
// (50,0), (100,50), (100,200) it meets x = 100 at (100,100), giving (0,0), (100,100), (100,200).
// savedRoute and savedExit must already hold the scores of `c`.
int cutFirstCorner(int obj, uint8_t* c, uint8_t* out) {
    const int n = connCount(c);
    if (n < 4)
        return 0;
    const int32_t x0 = cornerX(c, 0), y0 = cornerY(c, 0), x1 = cornerX(c, 1), y1 = cornerY(c, 1);
    const int32_t x2 = cornerX(c, 2), y2 = cornerY(c, 2), x3 = cornerX(c, 3), y3 = cornerY(c, 3);
    const int t = cornerLayer(c, 0);
    if (!t || ((x0 == x1) == (y0 == y1)))
        return 0; // unrouted, a point, or not orthogonal
    const bool h0 = y0 == y1, h2 = y2 == y3 && x2 != x3, v2 = x2 == x3 && y2 != y3;
    if ((h0 && h2) || (!h0 && v2))
        return 0; // the first and third segments are parallel offsets
    // Corner 2 straight across or above leaves no quadrant to aim the diagonal at.
    if (x2 == x0 || y2 == y0)
        return 0;
    // The diagonal from corner 0 towards corner 2's quadrant meets segment 2 at (ix, iy).
    const int sx = x2 > x0 ? 1 : -1, sy = y2 > y0 ? 1 : -1;
    int64_t ix, iy;
    if (v2) {
        ix = x2;
        iy = y0 + int64_t(sy) * std::llabs(int64_t(x2) - x0);
    } else if (h2) {
        iy = y2;
        ix = x0 + int64_t(sx) * std::llabs(int64_t(y2) - y0);
    } else {
        return 0; // a slanted third segment is not cut to
    }
    const bool onSeg = std::min<int64_t>(x2, x3) <= ix && ix <= std::max<int64_t>(x2, x3) &&
                       std::min<int64_t>(y2, y3) <= iy && iy <= std::max<int64_t>(y2, y3);
    if (!onSeg)
        return 0;
    const bool atCorner2 = ix == x2 && iy == y2;
    const int32_t grid = std::max(mazeGeometry().grid, 1);
    // A meeting point at corner 2 is an existing corner and needs no grid test. One that falls on
    // corner 3 is refused here, as chainOk rejects a zero-length side.
    if (!atCorner2 && (ix % grid || iy % grid || !chainOk(int32_t(ix), int32_t(iy), x0, y0, x3, y3)))
        return 0;
    const int u = cornerLayer(c, 2);
    int layer = t, via = 0;
    // Segment 2 is on another layer: either the diagonal stays on t with a via where it ends, or
    // it moves to u and needs none there. The longer axis of the run to corner 3 decides which
    // layer suits.
    if (u && u != t) {
        const int V = LayerPairVia(t, u);
        const bool wide = std::llabs(int64_t(x3) - x0) > std::llabs(int64_t(y3) - y0);
        const bool stay = wide ? layerDirValue(t) >= 50 : layerDirValue(t) <= 50;
        const bool moveOk = wide ? layerDirValue(u) >= 50 : layerDirValue(u) <= 50;
        if (stay)
            via = V;
        else if (moveOk && V)
            layer = u;
        else
            return 0;
        if (stay && !V)
            return 0;
    }
    const int32_t hw = cornerWidth(c, 0) / 2;
    const Seg cut{x0, y0, int32_t(ix), int32_t(iy)};
    if (!GatherIsEmpty(cut, ClassTrack, layer, hw, obj, 0))
        return 0;
    // A first look at the half width of the track; segsClear later tests the via with its real pad
    // radius.
    if (via && !GatherIsEmpty(Seg{cut.x2, cut.y2, cut.x2, cut.y2}, ClassVia, u, hw, obj, 0))
        return 0;
    // Corners 1 and 2 give way to the cut: the diagonal runs to the point on segment 2, which
    // then goes on to corner 3 (keeping corner 2 would send the track back along itself).
    copyConn(out, c);
    // Old corner 2 is now corner 1 and keeps its layer, so the rest of segment 2 stays where it
    // was.
    connDeleteCorner(out, 1);
    if (!atCorner2) {
        setField(corner(out, 1), ConnCorner::x, int32_t(ix));
        setField(corner(out, 1), ConnCorner::y, int32_t(iy));
    }
    setField(corner(out, 0), ConnCorner::layer, uint8_t(layer));
    setField(corner(out, 0), ConnCorner::via, uint8_t(0));
    setField(corner(out, 1), ConnCorner::via, uint8_t(via));
    // Widths depend on the layer, which may have changed, and segsClear reads them from the
    // record, so they are set before the checks.
    applyNetWidths(out);
    // Unlike in StraightenCorner, an equal route score is accepted.
    if (routeScore(out) > savedRoute || !segsClear(obj, out, 0, 2) || endExitScore(out, 0) > savedExit[0] ||
        endExitScore(out, 1) > savedExit[1])
        return 0;
    connReduce(out);
    copyConn(c, out);
    return 1;
}

int32_t RouteMeasure(const uint8_t* c) { return routeScore(c); }
int32_t EndMeasure(const uint8_t* c, int end) { return endExitScore(c, end); }
int TurnIsOpen(int32_t x, int32_t y, int32_t px, int32_t py, int32_t nx, int32_t ny) {
    return chainOk(x, y, px, py, nx, ny);
}
// Saves the scores of `c` first, so the cut is judged against the path it would replace.
int CornerSmooth(int obj, uint8_t* c, uint8_t* work) {
    saveStraightenScores(c);
    return cutFirstCorner(obj, c, work);
}

} // namespace pcb
