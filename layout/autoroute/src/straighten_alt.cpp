// Corner cutting, the diagonal pass, the shortcuts to and from a segment, and the straightening
// of a whole edit level after an installation.
#include "pcb/autoroute/straighten.h"

#include "autoroute_internal.h"
#include "pcb/autoroute/clean_routes.h"

#include "pcb/commands.h"
#include "pcb/messages.h"
#include "pcb/route/clearance.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"
#include "pcb/shove/route_score.h"

#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {

constexpr uint16_t kOptNoTidy = 0x0001;   // fast passes: no straightening
constexpr int16_t kStrategyCutCorners = 0x2; // the strategy's diagonal word: corner cutting
constexpr int32_t kLooseEndLimit = 10000;

// The measures a change must not exceed, taken before a pass.
struct Limits {
    int32_t route = 0, end0 = 0, end1 = 0;
};
Limits limits;

void recordLimits(const uint8_t* c) {
    limits.route = RouteMeasure(c);
    limits.end0 = EndMeasure(c, 0);
    limits.end1 = EndMeasure(c, 1);
}

bool arcCorner(const uint8_t* c, int i) { return i >= 0 && i < ccount(c) && (cflags(c, i) & ConnCornerArcCentre); }
bool heldCorner(const uint8_t* c, int i) { return (cflags(c, i) & (ConnCornerLocked | ConnCornerLatched)) != 0; }

bool gridDoubled() { return dispatchState().routeGridDoubled != 0; }

// A new corner lies on the half grid (and on the full grid unless the grid is doubled) inside the
// map.
bool cornerPlaceOk(int32_t x, int32_t y) {
    const int32_t fx = cellX(x), fy = cellY(y);
    if (!cellInMap(fx, fy) || boardX(fx) != x || boardY(fy) != y)
        return false;
    return gridDoubled() || (fx % 2 == 0 && fy % 2 == 0);
}

bool insideMap(const uint8_t* c, int i) { return cellInMap(cellX(cx(c, i)), cellY(cy(c, i))); }

bool clearSeg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t width, int obj) {
    return GatherIsEmpty(Seg{x1, y1, x2, y2}, ClassTrack, layer, width / 2, obj, 0) != 0;
}

void copyInto(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, size_t(ConnRec::sizeFor(ccount(from)))); }

// What a candidate came to: refused by its length, corner count or route measure; refused by an
// end measure; or taken.
enum class Verdict { RouteRefused, EndRefused, Gains };

// The candidate (reduced here) is worth taking when the measures allow it: the route measure
// never above its limit, the end measures when the change touches an end (or `ends`); and it
// must gain something, a shorter route or fewer corners, so that a run of changes always settles.
// The cheap tests come first; the clearance of the new segments is the caller's.
Verdict judgeCandidate(const uint8_t* conn, uint8_t* cand, bool ends) {
    connReduce(cand);
    const int64_t before = RouteLength(conn), after = RouteLength(cand);
    if (after > before || (after == before && ccount(cand) >= ccount(conn)) || RouteMeasure(cand) > limits.route)
        return Verdict::RouteRefused;
    if (ends && (EndMeasure(cand, 0) > limits.end0 || EndMeasure(cand, 1) > limits.end1))
        return Verdict::EndRefused;
    return Verdict::Gains;
}

// Most shortcuts a scan tries come out the same as the connection (the target is the corner they
// would replace), once for each corner: their verdict depends only on the connection, the limits
// and `ends` (a route refusal not even on that), and is kept for the rest of the outermost call
// of the passes below (`TidyScope`), during which neither the board nor the map changes. Two
// slots: a round meets the connection and its reversal.
struct SameVerdict {
    std::vector<uint8_t> conn;
    Limits limits;
    bool valid = false;
    Verdict verdict = Verdict::Gains;
};
SameVerdict sameVerdicts[2];
int nextVerdict = 0;
int scopeDepth = 0;

struct TidyScope {
    CrowdingHold crowding;
    TidyScope() {
        if (scopeDepth++ == 0)
            for (SameVerdict& v : sameVerdicts)
                v.valid = false;
    }
    ~TidyScope() { --scopeDepth; }
    TidyScope(const TidyScope&) = delete;
    TidyScope& operator=(const TidyScope&) = delete;
};

bool sameLimits(const Limits& a, const Limits& b) { return a.route == b.route && a.end0 == b.end0 && a.end1 == b.end1; }

// A refusal known for this connection: a route refusal holds with or without `ends`, an end
// refusal only with `ends` (a gain must still be reduced into the candidate, so it is never
// taken from here).
bool knownRefusal(const SameVerdict& v, const uint8_t* conn, size_t size, bool ends) {
    if (!v.valid || !sameLimits(v.limits, limits) || v.conn.size() != size || std::memcmp(v.conn.data(), conn, size) != 0)
        return false;
    return v.verdict == Verdict::RouteRefused || (v.verdict == Verdict::EndRefused && ends);
}

bool sameConn(const uint8_t* conn, const uint8_t* cand) {
    return ccount(cand) == ccount(conn) && std::memcmp(cand, conn, size_t(ConnRec::sizeFor(ccount(conn)))) == 0;
}

bool candidateGains(const uint8_t* conn, uint8_t* cand, bool ends, bool same) {
    const size_t size = size_t(ConnRec::sizeFor(ccount(conn)));
    same = same && scopeDepth > 0;
    if (same)
        for (const SameVerdict& v : sameVerdicts)
            if (knownRefusal(v, conn, size, ends))
                return false;
    const Verdict verdict = judgeCandidate(conn, cand, ends);
    if (same) {
        SameVerdict& v = sameVerdicts[nextVerdict];
        nextVerdict = 1 - nextVerdict;
        v.conn.assign(conn, conn + size);
        v.limits = limits, v.verdict = verdict, v.valid = true;
    }
    return verdict == Verdict::Gains;
}

bool candidateGains(const uint8_t* conn, uint8_t* cand, bool ends) { return candidateGains(conn, cand, ends, sameConn(conn, cand)); }

// Takes the candidate (copied over the connection) when it gains and its new segments are clear
// (`clear`). The order of the two tests only spares work: a candidate that came out the same as
// the connection is refused at once by its kept verdict, and its segments are the connection's
// own; any other is refused more often by the clearance, the cheaper test.
template <class Clear> bool takeCandidate(uint8_t* conn, uint8_t* cand, bool ends, Clear clear) {
    const bool same = sameConn(conn, cand);
    if (same ? !(candidateGains(conn, cand, ends, true) && clear()) : !(clear() && candidateGains(conn, cand, ends, false)))
        return false;
    copyInto(conn, cand);
    return true;
}

// The free stretch: corners that are no arc centres, have a layer and are neither locked nor
// latched, widened by one corner at each end where possible. False when there is none.
bool freeStretch(const uint8_t* c, int* first, int* last) {
    const int n = ccount(c);
    auto free = [&](int i) { return !arcCorner(c, i) && clayer(c, i) && !heldCorner(c, i); };
    int k = 0;
    while (k < n - 1 && !free(k))
        ++k;
    int e = n - 2;
    while (e >= 0 && !free(e))
        --e;
    if (k > e)
        return false;
    if (k > 0 && !arcCorner(c, k - 1))
        --k;
    if (e + 1 < n)
        ++e;
    *first = k, *last = e;
    return true;
}

// The target point on segment b -> b+1 seen from (x, y): the foot of the perpendicular on an
// axis-parallel segment, the meeting of a horizontal or vertical line with a 45-degree one.
bool targetOnSeg(const uint8_t* c, int b, int32_t x, int32_t y, int32_t* tx, int32_t* ty) {
    const int64_t x1 = cx(c, b), y1 = cy(c, b), x2 = cx(c, b + 1), y2 = cy(c, b + 1);
    const int64_t dx = x2 - x1, dy = y2 - y1;
    auto within = [&](int64_t px, int64_t py) {
        return std::min(x1, x2) <= px && px <= std::max(x1, x2) && std::min(y1, y2) <= py && py <= std::max(y1, y2);
    };
    if ((int64_t(x) - x1) * dy == (int64_t(y) - y1) * dx) { // on the segment's line
        *tx = int32_t(x1), *ty = int32_t(y1);
        return true;
    }
    int64_t px, py;
    if (dy == 0) {
        px = x, py = y1;
    } else if (dx == 0) {
        px = x1, py = y;
    } else if (std::llabs(dx) == std::llabs(dy)) {
        // A horizontal line from the point first, else a vertical one.
        py = y, px = x1 + (int64_t(y) - y1) * dx / dy;
        if (!within(px, py))
            px = x, py = y1 + (int64_t(x) - x1) * dy / dx;
    } else {
        return false;
    }
    if (!within(px, py))
        return false;
    *tx = int32_t(px), *ty = int32_t(py);
    return true;
}

} // namespace

int ShortcutToSeg(int obj, uint8_t* c, int a, int b) {
    const TidyScope scope;
    const int n = ccount(c);
    if (a < 0 || b <= a || b + 1 >= n)
        return 0;
    const int layer = clayer(c, a);
    if (!layer || layer != clayer(c, b) || arcCorner(c, a) || arcCorner(c, b) || arcCorner(c, b + 1))
        return 0;
    for (int k = a + 1; k <= b; ++k)
        if (clayer(c, k) != layer || cvia(c, k) || heldCorner(c, k) || arcCorner(c, k))
            return 0;
    int32_t tx = 0, ty = 0;
    if (!targetOnSeg(c, b, cx(c, a), cy(c, a), &tx, &ty))
        return 0;
    const int64_t dx = int64_t(tx) - cx(c, a), dy = int64_t(ty) - cy(c, a);
    if ((dx == 0 && dy == 0) || !(dx == 0 || dy == 0 || std::llabs(dx) == std::llabs(dy)))
        return 0;
    if ((tx != cx(c, b) || ty != cy(c, b)) && !cornerPlaceOk(tx, ty))
        return 0;
    const int32_t width = getField(ccorner(c, a), ConnCorner::width);
    ConnBuffer cand;
    copyInto(cand.data(), c);
    // Corners a+1 .. b give way to the target point on segment b.
    for (int k = b; k > a + 1; --k)
        connDeleteCorner(cand.data(), k);
    uint8_t* t = corner(cand.data(), a + 1);
    setField(t, ConnCorner::x, tx);
    setField(t, ConnCorner::y, ty);
    setField(t, ConnCorner::via, uint8_t(0));
    setField(t, ConnCorner::layer, uint8_t(layer));
    setField(t, ConnCorner::width, width);
    setField(t, ConnCorner::flags, uint16_t(0));
    applyNetWidths(cand.data());
    return takeCandidate(c, cand.data(), a == 0 || b + 1 == n - 1, [&] {
        return clearSeg(cx(c, a), cy(c, a), tx, ty, layer, width, obj) &&
               clearSeg(tx, ty, cx(c, b + 1), cy(c, b + 1), layer, width, obj);
    }) ? 1 : 0;
}

namespace {

// The connection turned round, into `to`. A scan turns the same connection for each corner it
// tries, so the last turn is kept (it depends on the record's bytes alone).
void turnedInto(uint8_t* to, const uint8_t* c) {
    static std::vector<uint8_t> from, turned;
    const size_t size = size_t(ConnRec::sizeFor(ccount(c)));
    if (from.size() == size && std::memcmp(from.data(), c, size) == 0) {
        std::memcpy(to, turned.data(), size);
        return;
    }
    copyInto(to, c);
    connReverse(to);
    from.assign(c, c + size);
    turned.assign(to, to + size);
}

} // namespace

int ShortcutFromSeg(int obj, uint8_t* c, int a, int l) {
    const TidyScope scope;
    const int n = ccount(c);
    if (a < 0 || l <= a + 1 || l >= n)
        return 0;
    // The mirror case: the connection turned round, corner l becomes n-1-l and segment a the
    // segment ending at n-1-a.
    ConnBuffer r;
    turnedInto(r.data(), c);
    if (!ShortcutToSeg(obj, r.data(), n - 1 - l, n - 2 - a))
        return 0;
    connReverse(r.data());
    copyInto(c, r.data());
    return 1;
}

namespace {

// Where segment (a1, a2) meets segment (b1, b2): 1 at one point (*x, *y), 2 when they overlap on
// one line, 0 when they do not meet or the point is not a whole board point.
int segmentsMeet(int64_t ax1, int64_t ay1, int64_t ax2, int64_t ay2, int64_t bx1, int64_t by1, int64_t bx2, int64_t by2,
                 int32_t* x, int32_t* y) {
    const int64_t rx = ax2 - ax1, ry = ay2 - ay1, sx = bx2 - bx1, sy = by2 - by1;
    const int64_t den = rx * sy - ry * sx;
    const int64_t qx = bx1 - ax1, qy = by1 - ay1;
    if (den == 0) {
        if (qx * ry - qy * rx != 0)
            return 0; // parallel, apart
        auto within = [](int64_t v, int64_t p, int64_t q) { return std::min(p, q) <= v && v <= std::max(p, q); };
        const bool overlap = (within(bx1, ax1, ax2) && within(by1, ay1, ay2)) || (within(bx2, ax1, ax2) && within(by2, ay1, ay2)) ||
                             (within(ax1, bx1, bx2) && within(ay1, by1, by2));
        return overlap ? 2 : 0;
    }
    const int64_t tn = qx * sy - qy * sx, un = qx * ry - qy * rx;
    auto inUnit = [&](int64_t num) { return den > 0 ? (num >= 0 && num <= den) : (num <= 0 && num >= den); };
    if (!inUnit(tn) || !inUnit(un))
        return 0;
    const int64_t px = ax1 * den + tn * rx, py = ay1 * den + tn * ry;
    if (px % den || py % den)
        return 0;
    *x = int32_t(px / den), *y = int32_t(py / den);
    return 1;
}

bool axisParallel(const uint8_t* c, int i) { return cx(c, i) == cx(c, i + 1) || cy(c, i) == cy(c, i + 1); }

} // namespace

int ShortcutZ(int obj, uint8_t* c, int a, int l, int check) {
    const TidyScope scope;
    const int n = ccount(c);
    if (a < 0 || l <= a + 1 || l + 1 >= n)
        return 0;
    const int layerA = clayer(c, a), layerL = clayer(c, l);
    if (!layerA || !layerL || !layerRoutable(layerA) || !layerRoutable(layerL))
        return 0;
    for (int k = a; k <= l + 1; ++k)
        if (arcCorner(c, k) || (k > a && k < l && heldCorner(c, k)))
            return 0;
    if (!check && axisParallel(c, a) == axisParallel(c, l))
        return 0; // two axis-parallel or two oblique segments
    int32_t px = 0, py = 0;
    const int meet = segmentsMeet(cx(c, a), cy(c, a), cx(c, a + 1), cy(c, a + 1), cx(c, l), cy(c, l), cx(c, l + 1),
                                  cy(c, l + 1), &px, &py);
    if (meet == 0)
        return 0;
    if (meet == 2) {
        px = cx(c, l), py = cy(c, l);
    } else {
        if (!TurnIsOpen(px, py, cx(c, a), cy(c, a), cx(c, l + 1), cy(c, l + 1)))
            return 0;
        // On the full grid inside the map, or on the half grid.
        const int fx = cellX(px), fy = cellY(py);
        if (!cellInMap(fx, fy) || boardX(fx) != px || boardY(fy) != py)
            return 0;
    }
    if (l == a + 2 && ((px == cx(c, a + 1) && py == cy(c, a + 1)) || layerA != layerL))
        return 0;
    int viaP = 0;
    if (layerA != layerL && (viaP = LayerPairVia(layerA, layerL)) == 0)
        return 0; // no via joins the two layers
    const int32_t width = getField(ccorner(c, a), ConnCorner::width);
    ConnBuffer cand;
    copyInto(cand.data(), c);
    // Corners a+1 .. l give way to the meeting point, from which the route runs on along the
    // rest of segment l.
    for (int k = l; k > a + 1; --k)
        connDeleteCorner(cand.data(), k);
    uint8_t* t = corner(cand.data(), a + 1);
    setField(t, ConnCorner::x, px);
    setField(t, ConnCorner::y, py);
    setField(t, ConnCorner::via, uint8_t(viaP));
    setField(t, ConnCorner::layer, uint8_t(layerL));
    setField(t, ConnCorner::width, getField(ccorner(c, l), ConnCorner::width));
    setField(t, ConnCorner::flags, uint16_t(0));
    applyNetWidths(cand.data());
    // The measures of the connection as it stands, taken only for a candidate that got this far
    // (the measuring costs more than all the tests above).
    recordLimits(c);
    return takeCandidate(c, cand.data(), a == 0 || l + 1 == n - 1, [&] {
        return clearSeg(cx(c, a), cy(c, a), px, py, layerA, width, obj) &&
               clearSeg(px, py, cx(c, l + 1), cy(c, l + 1), layerL, getField(ccorner(c, l), ConnCorner::width), obj);
    }) ? 1 : 0;
}

int CornerChamfer(int obj, uint8_t* c, uint8_t* cand, int d, int32_t size, int check) {
    const TidyScope scope;
    const int n = ccount(c);
    if (d < 0 || d + 2 >= n || size <= 0)
        return 0;
    if (arcCorner(c, d) || arcCorner(c, d + 1) || arcCorner(c, d + 2) || !insideMap(c, d) || !insideMap(c, d + 1))
        return 0;
    const int layer = clayer(c, d);
    if (!layer || clayer(c, d + 1) != layer || cvia(c, d + 1) || heldCorner(c, d + 1))
        return 0;
    const int64_t x0 = cx(c, d), y0 = cy(c, d), x1 = cx(c, d + 1), y1 = cy(c, d + 1), x2 = cx(c, d + 2),
                  y2 = cy(c, d + 2);
    const bool h1 = y0 == y1 && x0 != x1, v1 = x0 == x1 && y0 != y1;
    const bool h2 = y1 == y2 && x1 != x2, v2 = x1 == x2 && y1 != y2;
    if (!((h1 && v2) || (v1 && h2)))
        return 0;
    const int64_t len1 = std::llabs(x1 - x0) + std::llabs(y1 - y0), len2 = std::llabs(x2 - x1) + std::llabs(y2 - y1);
    if (size > len1 || size > len2)
        return 0; // the cut would pass corner d or d+2
    auto sgn = [](int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    const int32_t px = int32_t(x1 - sgn(x1 - x0) * size), py = int32_t(y1 - sgn(y1 - y0) * size);
    const int32_t qx = int32_t(x1 + sgn(x2 - x1) * size), qy = int32_t(y1 + sgn(y2 - y1) * size);
    if (!cornerPlaceOk(px, py) || !cornerPlaceOk(qx, qy))
        return 0;
    if (check) {
        if (!TurnIsOpen(px, py, int32_t(x0), int32_t(y0), qx, qy) ||
            !TurnIsOpen(qx, qy, px, py, int32_t(x2), int32_t(y2)))
            return 0;
        if (d > 0 && clayer(c, d - 1) == layer && (px != x0 || py != y0) &&
            !TurnIsOpen(int32_t(x0), int32_t(y0), cx(c, d - 1), cy(c, d - 1), px, py))
            return 0;
    }
    // Here the clearance is the cheaper test, and the one that refuses more.
    const int32_t width = getField(ccorner(c, d + 1), ConnCorner::width);
    if (!clearSeg(int32_t(x0), int32_t(y0), px, py, layer, width, obj) || !clearSeg(px, py, qx, qy, layer, width, obj) ||
        !clearSeg(qx, qy, int32_t(x2), int32_t(y2), layer, width, obj))
        return 0;
    if (n >= ConnRec::maxCorners)
        return 0;
    copyInto(cand, c);
    connInsertCorner(cand, d + 1);
    std::memcpy(corner(cand, d + 1), ccorner(c, d + 1), size_t(ConnCorner::size));
    setField(corner(cand, d + 1), ConnCorner::x, px);
    setField(corner(cand, d + 1), ConnCorner::y, py);
    setField(corner(cand, d + 2), ConnCorner::x, qx);
    setField(corner(cand, d + 2), ConnCorner::y, qy);
    // Points that fall on their neighbours go.
    if (qx == x2 && qy == y2)
        connDeleteCorner(cand, d + 2);
    if (px == x0 && py == y0)
        connDeleteCorner(cand, d + 1);
    if (!candidateGains(c, cand, true))
        return 0;
    copyInto(c, cand);
    return 1;
}

namespace {

constexpr int kLookAhead = 4;   // shortcut candidates per corner
constexpr int kLoopLimit = 400; // rounds of StraightenConn before it gives up settling

// Corners a+1..l-1 replaced by the direct segment a -> l on one layer.
int directShortcut(uint8_t* c, int a, int l, int obj) {
    const int layer = clayer(c, a);
    if (layer == 0 || heldCorner(c, a) || heldCorner(c, l) || arcCorner(c, a) || arcCorner(c, l))
        return 0;
    for (int k = a + 1; k < l; ++k)
        if (clayer(c, k) != layer || cvia(c, k) || heldCorner(c, k) || arcCorner(c, k))
            return 0;
    const int64_t dx = int64_t(cx(c, l)) - cx(c, a), dy = int64_t(cy(c, l)) - cy(c, a);
    if (!(dx == 0 || dy == 0 || std::llabs(dx) == std::llabs(dy)))
        return 0;
    ConnBuffer cand;
    copyInto(cand.data(), c);
    for (int k = l - 1; k > a; --k)
        connDeleteCorner(cand.data(), k);
    applyNetWidths(cand.data());
    return takeCandidate(c, cand.data(), a == 0 || l == ccount(c) - 1, [&] {
        return clearSeg(cx(c, a), cy(c, a), cx(c, l), cy(c, l), layer, getField(ccorner(c, a), ConnCorner::width), obj);
    }) ? 1 : 0;
}

// One scan of the free stretch: mode 1 the direct shortcuts and those to a later segment, mode 2
// those from a later corner back to a segment, modes 3 and 4 the meeting of two segments
// (`ShortcutZ` with and without the check). 1 after the first one taken.
int shortcutScan(uint8_t* c, int mode, int obj) {
    int k = 0, e = 0;
    if (!freeStretch(c, &k, &e))
        return 0;
    // The connection changes only when a shortcut is taken, which ends the scan: which corners
    // lie inside the map is found once.
    static std::vector<uint8_t> inside;
    inside.assign(size_t(e + 1), 0);
    for (int i = k; i <= e; ++i)
        inside[size_t(i)] = insideMap(c, i) ? 1 : 0;
    for (int a = k; a < e; ++a) {
        if (!inside[size_t(a)] || arcCorner(c, a) || !layerRoutable(clayer(c, a)))
            continue;
        for (int l = a + 1; l <= std::min(a + kLookAhead, e); ++l) {
            if (!inside[size_t(l)] || arcCorner(c, l))
                continue;
            if (mode == 1 && ((l >= a + 2 && directShortcut(c, a, l, obj)) || (l < e && ShortcutToSeg(obj, c, a, l))))
                return 1;
            if (mode == 2 && l > a + 1 && ShortcutFromSeg(obj, c, a, l))
                return 1;
            if ((mode == 3 || mode == 4) && l > a + 1 && l < e && ShortcutZ(obj, c, a, l, mode == 3))
                return 1;
        }
    }
    return 0;
}

// Corner cutting over the free stretch in stages of cut sizes: 2, 1.5 (grid doubled), 1 and 0.5
// (grid doubled) routing grids, then with `wider` 3 and 5; each cut starts its stage over. The
// limits are those of the connection as it comes; with `fresh` they are taken again after each
// cut. 1 when something was cut.
int chamferStages(uint8_t* c, int obj, bool wider, bool fresh) {
    const int32_t g = std::max(mazeGeometry().grid, 1);
    const bool doubled = gridDoubled();
    std::vector<int32_t> sizes{2 * g};
    if (doubled)
        sizes.push_back(g + g / 2);
    sizes.push_back(g);
    if (doubled)
        sizes.push_back(g / 2);
    if (wider) {
        sizes.push_back(3 * g);
        sizes.push_back(5 * g);
    }
    ConnBuffer cand;
    int changed = 0;
    bool stale = false; // a cut since the limits were taken
    for (int32_t size : sizes) {
        for (bool again = true; again;) {
            again = false;
            int k = 0, e = 0;
            if (!freeStretch(c, &k, &e))
                break;
            if (fresh && stale)
                recordLimits(c), stale = false;
            for (int d = k; d + 2 <= e && !again; ++d) {
                if (AskInterrupt())
                    return changed;
                if (CornerChamfer(obj, c, cand.data(), d, size, 1))
                    changed = 1, again = stale = true;
            }
        }
    }
    return changed;
}

} // namespace

int StraightenConn(uint8_t* c, int obj) {
    const TidyScope scope;
    if (routeSwitches().optionBits & kOptNoTidy)
        return 0;
    int changed = 0;
    int stage = 1;
    int round = 0;
    for (; round < kLoopLimit; ++round) {
        if (AskInterrupt())
            return changed;
        recordLimits(c);
        int any = shortcutScan(c, stage, obj);
        while (!any && stage < 4)
            any = shortcutScan(c, ++stage, obj);
        if (!any)
            break;
        changed = 1;
    }
    if (round == kLoopLimit)
        LogStr("StraightenConn: Infinite loop");
    readStrategy();
    if (!(getField(strategy().data(), SfRec::diagonal) & kStrategyCutCorners))
        return changed;
    // The last round found nothing, so its limits are the connection's; a loop cut short changed
    // the connection after them.
    if (round == kLoopLimit)
        recordLimits(c);
    return chamferStages(c, obj, false, true) || changed;
}

int ChamferPass(uint8_t* c, int obj) {
    const TidyScope scope;
    if (routeSwitches().optionBits & kOptNoTidy)
        return 0;
    readStrategy();
    if (!(getField(strategy().data(), SfRec::diagonal) & kStrategyCutCorners))
        return 0;
    recordLimits(c);
    int changed = chamferStages(c, obj, true, false);
    int k = 0, e = 0;
    if (freeStretch(c, &k, &e)) {
        ConnBuffer work;
        if (k == 0)
            changed |= CornerSmooth(obj, c, work.data());
        if (e == ccount(c) - 1) {
            connReverse(c);
            changed |= CornerSmooth(obj, c, work.data());
            connReverse(c);
        }
    }
    return changed;
}

int DiagonalPass(uint8_t* c, int obj) {
    const TidyScope scope;
    if (routeSwitches().optionBits & kOptNoTidy)
        return 0;
    recordLimits(c);
    limits.end0 = limits.end1 = std::max(kLooseEndLimit, std::max(limits.end0, limits.end1));
    int changed = 0;
    for (int round = 0; round < 400; ++round) {
        int k = 0, e = 0;
        if (!freeStretch(c, &k, &e))
            break;
        bool any = false;
        for (int i = k; i + 2 <= e && !any; ++i) {
            if (AskInterrupt())
                return changed;
            if (!insideMap(c, i) || clayer(c, i) == 0 || clayer(c, i + 1) != clayer(c, i) || !layerRoutable(clayer(c, i)))
                continue;
            if (TurnIsOpen(cx(c, i + 1), cy(c, i + 1), cx(c, i), cy(c, i), cx(c, i + 2), cy(c, i + 2)))
                continue;
            any = ShortcutToSeg(obj, c, i, i + 1) || ShortcutFromSeg(obj, c, i, i + 2);
        }
        if (!any)
            break;
        changed = 1;
    }
    return changed;
}

int TidyCommit(int32_t connId, int obj, const uint8_t* stored, const uint8_t* tidied) {
    const std::string refusal = CleanRefusal(stored, tidied);
    if (!refusal.empty()) {
        trace("%s", refusal.c_str());
        return 0;
    }
    const int n0 = ccount(stored), n1 = ccount(tidied);
    if (obj && urObjValid()) {
        ConnMap(stored, obj, 0, n0 - 1, 1);
        ConnMap(tidied, obj, 0, n1 - 1, 0);
    }
    AltPut(DbKind::Conn, connId, obj, tidied);
    if (RouteInstallCheck() == 1)
        return 1;
    trace("TidyCommit: working-set check failed, connection %d kept as it was", connId);
    if (obj && urObjValid()) {
        ConnMap(tidied, obj, 0, n1 - 1, 1);
        ConnMap(stored, obj, 0, n0 - 1, 0);
    }
    AltPut(DbKind::Conn, connId, obj, stored);
    return 0;
}

namespace {

// One pass's tidying of one connection: 1 when it changed. Nothing here changes the map.
int tidyOne(int pass, int obj, uint8_t* c) {
    const TidyScope scope;
    int changed = 0;
    if (pass < 2) {
        changed |= EndViaTidy(obj, 1, c);
        changed |= EndPadEntry(obj, c);
        if (pass == 1)
            connReverse(c);
        changed |= StraightenConn(c, obj);
        if (pass == 1)
            connReverse(c);
    } else {
        changed |= EndViaTidy(obj, 0, c);
        changed |= DiagonalPass(c, obj);
        changed |= ChamferPass(c, obj);
    }
    return changed;
}

} // namespace

int StraightenAlt() {
    trace("StraightenAlt: starting");
    readStrategy();
    AltRecordBuffer rec;
    ConnBuffer stored, conn;
    for (int pass = 0; pass < 3; ++pass) {
        const int count = AltGetMax();
        for (int step = 0; step < count; ++step) {
            const int p = pass == 1 ? count - step : step + 1;
            AltView v{};
            AltLoad(p, &v, rec.data());
            if (v.kind != DbKind::Conn || (v.flags & kAltViewDelete))
                continue;
            // The entry's latest version (a later entry of the same connection may follow).
            AltGet(DbKind::Conn, v.id, stored.data());
            if (ccount(stored.data()) < 2)
                continue;
            const int obj = v.tag ? v.tag : UrObjFindConn(v.id);
            copyInto(conn.data(), stored.data());
            uint8_t* c = conn.data();
            if (tidyOne(pass, obj, c))
                TidyCommit(v.id, obj, stored.data(), c);
        }
    }
    trace("StraightenAlt: done");
    return 1;
}

} // namespace pcb
