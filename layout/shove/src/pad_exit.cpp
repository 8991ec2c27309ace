/*
 * Reworks how a connection leaves the pads at its two ends. One pass, exitStraighten, asks
 * exitPoint for a grid point to leave the pad by and lets attemptAdjustExit replace the first
 * corners with that point and an elbow. The other, exitLayerSwap, drops a via next to the pad by
 * moving the first segment to the following layer. Both work on the start of the record and reach
 * the far end by reversing it and reversing it back. Directions travel between the functions as
 * single bits or masks in the coding of dirCode.
 */
#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/route_mode.h"
#include "pcb/shove/route_score.h"
#include "pcb/shove/shove.h"
#include "shove_internal.h"

#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace shove_detail;

namespace {

constexpr uint16_t kOptKeepExitVias = 0x0001;
constexpr uint16_t kOptKeepExits = 0x0200;

bool insideExtent(int32_t x, int32_t y) {
    const MazeGeometry& g = mazeGeometry();
    return x >= g.box[0] && x <= g.box[2] && y >= g.box[1] && y <= g.box[3];
}

int sgn(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The factor is held at 1 or more, so a resolution of zero still leaves a usable search range.
int32_t crowdRange() { return 150 * std::max(route_detail::header().resolution, 1); }

// One direction bit for the first exit of the connection: the router's choice (`PadExitChoose`)
// over the allowed directions, avoiding the crowded ones and the sides the footprint's nearest
// pads in line block (`PadBlockedSides`) where it can.
int chooseExitDir(const uint8_t* c, int allowed, int avoid) {
    const int n = connCount(c);
    const int32_t x0 = cornerX(c, 0), y0 = cornerY(c, 0);
    const int comp = getField(c, ConnRec::fromComp), pin = getField(c, ConnRec::fromPin);
    const int blocked = comp > 0 && pin > 0 ? PadBlockedSides(comp, pin) : 0;
    // When the footprint blocks all eight directions the block is ignored, as it would leave
    // nothing to choose from.
    const int excluded = avoid | (blocked == 0xFF ? 0 : blocked);
    if (const int d = PadExitChoose(c, allowed, excluded))
        return d;
    // The route's heading is taken from the first corner that has a via or lies beyond the
    // crowding range, so a short jog at the pad does not decide it. Arc corners are skipped, and
    // the last corner serves when none qualifies.
    int ref = n - 1;
    for (int k = 1; k < n; ++k) {
        if (cornerArc(c, k))
            continue;
        if (cornerVia(c, k) || std::hypot(double(cornerX(c, k)) - x0, double(cornerY(c, k)) - y0) > crowdRange()) {
            ref = k;
            break;
        }
    }
    const int64_t dx = int64_t(cornerX(c, ref)) - x0, dy = int64_t(cornerY(c, ref)) - y0;
    // A pad turned by 45 degrees is left along a diagonal: the one pointing most towards the
    // route, avoiding a diagonal next to a crowded side where it can.
    struct Diagonal {
        int bit, sx, sy, sides;
    };
    // The last column holds the two axis directions beside the diagonal: 0x05 is 0x01 and 0x04,
    // the neighbours of 0x02.
    const Diagonal diagonals[4] = {{0x02, 1, 1, 0x05}, {0x08, 1, -1, 0x14}, {0x20, -1, -1, 0x50}, {0x80, -1, 1, 0x41}};
    // The first round respects the crowded sides, the second drops them. With a heading of
    // (300,100) the dot products are 400, 200, -400 and -200, so 0x02 wins if it is allowed.
    for (const int mask : {avoid, 0}) {
        int best = 0;
        int64_t bestDot = 0;
        for (const Diagonal& d : diagonals) {
            const int64_t dot = d.sx * dx + d.sy * dy;
            if ((allowed & d.bit) && !(mask & d.sides) && (!best || dot > bestDot))
                best = d.bit, bestDot = dot;
        }
        // A diagonal square to the heading or pointing away from it is not accepted, even if it is
        // the only one allowed.
        if (best && bestDot > 0)
            return best;
    }
    return 0;
}

// The offset of one makes a coordinate that already lies on a grid line move on to the next line.
int32_t nextGridLine(int32_t v, int dir) { return dir > 0 ? GridRoundUp(v + 1) : GridRoundDown(v - 1); }

} // namespace

namespace shove_detail {

// The bits run round from +y (0x01) over +x (0x04), -y (0x10) and -x (0x40), with the diagonals
// between them. Only the signs count, so (5,1) and (1,1) both give 0x02; equal points give 0.
int dirCode(int32_t dx, int32_t dy) {
    static const int bits[3][3] = {{0x20, 0x40, 0x80}, {0x10, 0, 0x01}, {0x08, 0x04, 0x02}};
    return bits[sgn(dx) + 1][sgn(dy) + 1];
}

// An end that is not on a component pad may be left in all eight directions. forced may be null;
// otherwise it is reset before any return.
int padExitDirs(int comp, int pin, int layer, int* forced) {
    if (forced)
        *forced = 0;
    if (comp <= 0 || pin <= 0)
        return 0xFF;
    return padShapeExitDirs(route_detail::padShape(comp, pin, layer), comp, layer, forced);
}

// Returns the mask of directions the pad's shape allows; 0 means that none of the eight fits, as
// for an absent pad or one at an odd angle.
int padShapeExitDirs(const route_detail::PadShape& p, int comp, int layer, int* forced) {
    if (forced)
        *forced = 0;
    if (!p.exists)
        return 0;
    if (p.flags & 0x01)
        return 0xFF;
    // Angles count 21600 to the full turn. The remainder of a negative angle is negative, hence
    // the second step: -2700 becomes 18900, which the 45-degree test below then recognises.
    const int angle = ((p.angle % 21600) + 21600) % 21600;
    if (angle % 5400 == 2700) {
        const route_detail::PadDef d = route_detail::padDef(p.padstack, layer);
        // The upright bounds of a rectangle turned by 45 degrees are square and hide its long
        // axis, so the padstack's own extents are compared here.
        const int32_t w = d.ext[0] + d.ext[2], h = d.ext[1] + d.ext[3];
        if (w == h)
            return 0xFF;
        return h < w ? 0x22 : 0x88;
    }
    if (angle % 5400 != 0)
        return 0;
    const int32_t w = p.box[2] - p.box[0], h = p.box[3] - p.box[1];
    if (w == h)
        return 0xFF;
    if (forced)
        *forced = (p.flags & 0x02) ? 0 : 1;
    // Components with up to seven pads may be left on all four sides of an elongated pad, unless
    // flag 0x02 is set; otherwise the exit follows the long axis, 0x11 for y and 0x44 for x.
    if (route_detail::padCount(comp) <= 7 && !(p.flags & 0x02))
        return 0x55;
    return h > w ? 0x11 : 0x44;
}

} // namespace shove_detail

namespace {

struct Crowding {
    int32_t x, y;
    int layer, net, bits;
};
// Measurements kept while at least one CrowdingHold lives. They are not refreshed in between, so a
// point measured once keeps its answer even if the map around it changes under the hold.
std::vector<Crowding> crowdingKept;
int crowdingHolds = 0;

int measureCrowding(int32_t x, int32_t y, int layer, int net);

} // namespace

// Holds nest: the outermost starts with an empty list and the last one to go empties it, while
// inner ones share what is there.
CrowdingHold::CrowdingHold() {
    if (crowdingHolds++ == 0)
        crowdingKept.clear();
}

CrowdingHold::~CrowdingHold() {
    if (--crowdingHolds == 0)
        crowdingKept.clear();
}

int crowdedDirs(int32_t x, int32_t y, int layer, int net) {
    if (crowdingHolds == 0)
        return measureCrowding(x, y, layer, net);
    for (const Crowding& k : crowdingKept)
        if (k.x == x && k.y == y && k.layer == layer && k.net == net)
            return k.bits;
    const int bits = measureCrowding(x, y, layer, net);
    crowdingKept.push_back(Crowding{x, y, layer, net, bits});
    return bits;
}

namespace {

int measureCrowding(int32_t x, int32_t y, int layer, int net) {
    const int32_t range = crowdRange();
    struct Way {
        int bit, col, row;
    };
    const Way ways[4] = {{0x01, 0, 2}, {0x04, 2, 0}, {0x10, 0, -2}, {0x40, -2, 0}};
    int32_t dist[4];
    // Starting just past the range means that nearest stays above range when no seek finds
    // anything, and the result is then 0.
    int32_t nearest = range + 1;
    for (int k = 0; k < 4; ++k) {
        dist[k] = MapSeekDistance(x, y, layer, ways[k].col, ways[k].row, net, range);
        nearest = std::min(nearest, dist[k]);
    }
    if (nearest > range)
        return 0;
    int bits = 0;
    // Sides tied for the nearest obstacle are reported together: with a range of 150 and distances
    // 80, 80, 151 and 151 the result is 0x05.
    for (int k = 0; k < 4; ++k)
        if (dist[k] == nearest)
            bits |= ways[k].bit;
    return bits;
}

} // namespace

// Moves segment i to the layer of segment i + 1, so that the via between them can go. Returns 1 if
// it did; on 0 the record is unchanged.
int viaToPrevLayer(int obj, uint8_t* c, int i) {
    const int n = connCount(c);
    if (i < 0 || i + 2 >= n)
        return 0;
    const int L = cornerLayer(c, i + 1);
    if (!L || !usableLayer(L) || !insideExtent(cornerX(c, i), cornerY(c, i)) ||
        !insideExtent(cornerX(c, i + 1), cornerY(c, i + 1)))
        return 0;
    const int via = cornerVia(c, i + 1);
    // The caller must have made sure of a via at corner i + 1; exitLayerSwap tests for it before
    // the call.
    if (!via)
        routerFatal(2187091, i + 1);
    const int64_t dx = std::llabs(int64_t(cornerX(c, i + 1)) - cornerX(c, i));
    const int64_t dy = std::llabs(int64_t(cornerY(c, i + 1)) - cornerY(c, i));
    const int32_t cost = size_t(via) < viaCosts().size() ? viaCosts()[size_t(via)] : 0;
    // The length is counted in half grid cells: 500 units on a grid of 100 make 10. At a cost of 3
    // each, a straight segment moves only if the via costs at least 30. A 45-degree segment skips
    // this comparison, and other slants are refused.
    const int64_t cells = 2 * (dx + dy) / std::max(mazeGeometry().grid, 1);
    const MazeLayer& ml = mazeLayers()[size_t(L)];
    if (dy == 0 && dx != 0) {
        if (cost < cells * ml.xCost[0])
            return 0;
    } else if (dx == 0 && dy != 0) {
        if (cost < cells * ml.yCost[0])
            return 0;
    } else if (dx != dy) {
        return 0;
    }
    // The track will now start on L, so whatever it starts from must reach that layer: the via at
    // corner i, or the pad at the start of the connection.
    if (i > 0) {
        if (!cornerVia(c, i) || !route_detail::padDef(cornerVia(c, i), L).shape)
            return 0;
    } else {
        const int comp = getField(c, ConnRec::fromComp), pin = getField(c, ConnRec::fromPin);
        if (comp > 0 && !route_detail::padShape(comp, pin, L).exists)
            return 0;
    }
    const Seg s{cornerX(c, i), cornerY(c, i), cornerX(c, i + 1), cornerY(c, i + 1)};
    if (!GatherIsEmpty(s, ClassTrack, L, cornerWidth(c, i) / 2, obj, 0))
        return 0;
    // A corner's layer belongs to the segment that leaves it, so one field moves the segment.
    setField(corner(c, i), ConnCorner::layer, uint8_t(L));
    setField(corner(c, i + 1), ConnCorner::via, uint8_t(0));
    return 1;
}

int exitLayerSwap(int obj, int allowed, uint8_t* c) {
    if (!allowed || (shoveCtx().attemptOptions & kOptKeepExitVias))
        return 0;
    int changed = 0;
    for (int end = 0; end < 2; ++end) {
        if (end == 1)
            connReverse(c);
        if (connCount(c) >= 3 && !cornerFixed(c, 1) && !cornerArc(c, 1) && !cornerFixed(c, 0) && cornerVia(c, 1))
            changed |= viaToPrevLayer(obj, c, 0);
        if (end == 1)
            connReverse(c);
    }
    return changed;
}

// Finds a grid point to leave the start pad by and returns 1 with it in outX and outY. The outputs
// are not written on 0. A record of fewer than four corners is refused here because
// attemptAdjustExit treats it as fatal.
int exitPoint(int obj, const uint8_t* c, int32_t* outX, int32_t* outY) {
    const int n = connCount(c);
    const int comp = getField(c, ConnRec::fromComp), pin = getField(c, ConnRec::fromPin);
    const int L = n > 1 ? cornerLayer(c, 0) : 0;
    if (comp <= 0 || pin <= 0 || !L || !usableLayer(L) || cornerVia(c, 1) || n < 4 ||
        (cornerFixed(c, 0) && cornerFixed(c, 1)) || cornerArc(c, 1))
        return 0;
    const int32_t x0 = cornerX(c, 0), y0 = cornerY(c, 0);
    if (!insideExtent(x0, y0))
        return 0;
    const int32_t h = cornerWidth(c, 0) / 2;
    auto clear = [&](int32_t x, int32_t y) { return GatherIsEmpty(Seg{x0, y0, x, y}, ClassTrack, L, h, obj, 0) != 0; };
    if (!clear(x0, y0))
        return 0;
    const int crowded = crowdedDirs(x0, y0, L, getField(c, ConnRec::net));
    const int dir = chooseExitDir(c, padExitDirs(comp, pin, L, nullptr), crowded);
    if (!dir)
        return exitAngledPad(obj, c, outX, outY);
    const int32_t step = std::max(mazeGeometry().grid, 1);
    // Each mask gathers the three bits that share a sign: 0x0E is +x, 0xE0 -x, 0x83 +y and 0x38
    // -y.
    const int sx = (dir & 0x0E) ? 1 : ((dir & 0xE0) ? -1 : 0), sy = (dir & 0x83) ? 1 : ((dir & 0x38) ? -1 : 0);
    const bool diag = sx && sy;
    const double need = double(mazeLayers()[size_t(L)].spacing[ClassTrack][ClassPad]) + h;
    // The walk takes the first clear point far enough from the pad.
    int32_t qx = x0, qy = y0;
    // A blocked step ends the walk but keeps the last clear point, even one nearer than need. On
    // an axis with step 100 and need 250 a free walk stops at 300.
    for (int k = 1; k <= 100; ++k) {
        const int32_t px = x0 + sx * k * step, py = y0 + sy * k * step;
        if (!clear(px, py))
            break;
        qx = px, qy = py;
        if (std::hypot(double(px) - x0, double(py) - y0) >= need)
            break;
    }
    double A = std::hypot(double(qx) - x0, double(qy) - y0);
    if (!diag) {
        // Pads of other nets along the doubled exit keep it to half their distance.
        ObjList near;
        GatherNear(Seg{x0, y0, x0 + 2 * (qx - x0), y0 + 2 * (qy - y0)}, ClassTrack, L, h, 0, &near);
        const int net = getField(c, ConnRec::net);
        for (int k = 0; k < near.count; ++k) {
            const int o = near.index[size_t(k)];
            if (o <= 1 || o > urObjCount() || urObj(o).kind != ObjPad || urObj(o).net == net)
                continue;
            const route_detail::PadShape p = route_detail::padShape(urObj(o).id, urObj(o).aux, L);
            // An exit of 300 facing a foreign pad 400 away shrinks to 200, which leaves room for
            // that pad's own exit.
            if (p.exists)
                A = std::min(A, std::hypot(double(p.x) - x0, double(p.y) - y0) / 2);
        }
        qx = x0 + sx * int32_t(A), qy = y0 + sy * int32_t(A);
    }
    const int32_t half = std::max(mazeGeometry().halfGrid, 1);
    if (A < half)
        return 0;
    auto snap = [&](int32_t v, int s) {
        if (s > 0)
            return GridRoundUp(v);
        if (s < 0)
            return GridRoundDown(v);
        return v;
    };
    // Rounding goes outwards, along the exit, and may pass the stretch found clear; then one grid
    // step back is tried instead. A coordinate the exit does not move along stays as it is, even
    // off the grid.
    int32_t rx = snap(qx, sx), ry = snap(qy, sy);
    if (!clear(rx, ry))
        rx -= sx * step, ry -= sy * step;
    // On a board routed window by window a pad may stand at the map's edge: an exit beyond it is
    // left as it is (as an angled pad's is), never handed on.
    if ((rx == x0 && ry == y0) || !clear(rx, ry) || !insideExtent(rx, ry))
        return 0;
    *outX = rx;
    *outY = ry;
    return 1;
}

// Serves pads at angles that are no multiple of 45 degrees, by following the long axis out to a
// crossing with a grid line.
int exitAngledPad(int obj, const uint8_t* c, int32_t* outX, int32_t* outY) {
    const int n = connCount(c);
    const int comp = getField(c, ConnRec::fromComp), pin = getField(c, ConnRec::fromPin);
    const int L = n > 2 ? cornerLayer(c, 0) : 0;
    if (comp <= 0 || pin <= 0 || !L || !usableLayer(L))
        return 0;
    const route_detail::PadShape p = route_detail::padShape(comp, pin, L);
    if (!p.exists || p.round)
        return 0;
    const int angle = ((p.angle % 21600) + 21600) % 21600;
    if (angle % 2700 == 0)
        return 0;
    const route_detail::PadDef d = route_detail::padDef(p.padstack, L);
    const double a = angle * 3.14159265358979323846 / 10800.0;
    // The long axis of the pad, pointing towards the route where it can.
    double ux = std::cos(a), uy = std::sin(a);
    // For a pad taller than wide the unit vector is turned by a right angle, from (ux, uy) to
    // (-uy, ux).
    if (d.ext[1] + d.ext[3] > d.ext[0] + d.ext[2])
        std::swap(ux, uy), ux = -ux;
    const int32_t x0 = cornerX(c, 0), y0 = cornerY(c, 0);
    // The heading is taken to corner 2, since corner 1 is the one the new exit replaces. The axis
    // is flipped only if neither of its components points that way.
    const double tx = double(cornerX(c, 2)) - x0, ty = double(cornerY(c, 2)) - y0;
    if (ux * tx <= 0 && uy * ty <= 0)
        ux = -ux, uy = -uy;
    const int32_t h = cornerWidth(c, 0) / 2;
    const double need = double(mazeLayers()[size_t(L)].spacing[ClassTrack][ClassPad]) + h;
    const int dx = ux > 0 ? 1 : -1, dy = uy > 0 ? 1 : -1;
    int32_t gx = nextGridLine(x0, dx), gy = nextGridLine(y0, dy);
    const int32_t step = std::max(mazeGeometry().grid, 1);
    // Walks the crossings of the ray with the grid lines, the nearer one first.
    for (int k = 0; k < 100; ++k) {
        // The vector has unit length, so t is the distance from the pad centre and can be compared
        // with need. A component near zero gets a huge t, so its grid lines are not reached first.
        const double tvx = std::abs(ux) > 1e-9 ? (double(gx) - x0) / ux : 1e300;
        const double tvy = std::abs(uy) > 1e-9 ? (double(gy) - y0) / uy : 1e300;
        const bool vertical = tvx <= tvy;
        const double t = vertical ? tvx : tvy;
        const int32_t px = vertical ? gx : int32_t(std::lround(x0 + t * ux));
        const int32_t py = vertical ? int32_t(std::lround(y0 + t * uy)) : gy;
        // Unlike the walk in exitPoint, a blocked crossing ends the search without falling back on
        // a shorter exit.
        if (!GatherIsEmpty(Seg{x0, y0, px, py}, ClassTrack, L, h, obj, 0))
            return 0;
        if (t >= need) {
            if (!insideExtent(px, py))
                return 0;
            *outX = px;
            *outY = py;
            return 1;
        }
        if (vertical)
            gx += dx * step;
        else
            gy += dy * step;
    }
    return 0;
}

// Leads the route from the pad through (x, y) and an elbow back into its old course. Works on the
// start of the record, which stays untouched when 0 is returned.
int attemptAdjustExit(int32_t x, uint8_t* c, int obj, int32_t y) {
    const int n = connCount(c);
    if (n < 4)
        routerFatal(2187081, n);
    if (!insideExtent(x, y))
        routerFatal(2187082, x);
    const int32_t x0 = cornerX(c, 0), y0 = cornerY(c, 0);
    const int L = cornerLayer(c, 0);
    if (getField(c, ConnRec::fromComp) > 0 &&
        std::hypot(double(x) - x0, double(y) - y0) <
            cornerWidth(c, 0) / 2.0 + (usableLayer(L) ? mazeLayers()[size_t(L)].spacing[ClassTrack][ClassPad] : 0))
        return 0;
    const int D = dirCode(cornerX(c, 2) - x0, cornerY(c, 2) - y0);
    int i = 1;
    // i moves past corners that can be dropped. It stops at a layer change, a via or an arc, and
    // where the next corner lies in another direction from the pad than corner 2 does.
    while (i + 1 < n && cornerLayer(c, i) == L && !cornerVia(c, i) && !cornerArc(c, i + 1) &&
           !isBetween(x0, x, cornerX(c, i)) && !isBetween(y0, y, cornerY(c, i)) &&
           dirCode(cornerX(c, i + 1) - x0, cornerY(c, i + 1) - y0) == D)
        ++i;
    const int32_t Xi = cornerX(c, i), Yi = cornerY(c, i);
    int32_t l = x, m = y;
    // An exit along the axis that overshoots corner i is pulled back to it: from 0 with the corner
    // at 300, an exit at 500 becomes 300. One on the opposite side of the pad from the corner is
    // refused.
    if (y == y0 && std::llabs(int64_t(x) - x0) > std::llabs(int64_t(Xi) - x0) && sgn(x - x0) == sgn(Xi - x0))
        l = Xi;
    else if (sgn(int64_t(x) - x0) * sgn(int64_t(Xi) - x0) < 0)
        return 0;
    if (x == x0 && std::llabs(int64_t(y) - y0) > std::llabs(int64_t(Yi) - y0) && sgn(y - y0) == sgn(Yi - y0))
        m = Yi;
    else if (sgn(int64_t(y) - y0) * sgn(int64_t(Yi) - y0) < 0)
        return 0;
    const bool axis = l == x0 || m == y0;
    int32_t ex, ey;
    if (axis)
        ex = m == y0 ? l : Xi, ey = m == y0 ? Yi : m;
    else if (std::llabs(int64_t(Yi) - m) < std::llabs(int64_t(Xi) - l))
        ex = l, ey = Yi;
    else
        ex = Xi, ey = m;
    const int32_t width = cornerWidth(c, 0);
    // The route must not double back at the new corners: an exit point past the corner where the
    // route turns would make the elbow run back to it. The elbow then joins the segment after that
    // corner instead, when the exit point lies beside it.
    auto turnsOpen = [](const uint8_t* r) {
        for (int j = 1; j <= 3 && j + 1 < connCount(r); ++j) {
            const int64_t ax = int64_t(cornerX(r, j)) - cornerX(r, j - 1), ay = int64_t(cornerY(r, j)) - cornerY(r, j - 1);
            const int64_t bx = int64_t(cornerX(r, j + 1)) - cornerX(r, j), by = int64_t(cornerY(r, j + 1)) - cornerY(r, j);
            if (ax * bx + ay * by < 0) // a turn of more than a right angle
                return false;
        }
        return true;
    };
    // The copy with corners 1 .. last replaced by the exit point and the elbow (bx, by), taken
    // when it is clear and keeps its turns open.
    auto tryElbow = [&](int last, int32_t bx, int32_t by) {
        ConnBuffer copy;
        copyConn(copy.data(), c);
        uint8_t* k = copy.data();
        // Deleting from the highest index down keeps the remaining indices valid. With the two new
        // corners in place, the first kept corner is number 3, hence the clearance check over 0 to
        // 3.
        for (int j = last; j >= 1; --j)
            connDeleteCorner(k, j);
        connInsertCorner(k, 0);
        connInsertCorner(k, 0);
        const int32_t pts[2][2] = {{l, m}, {bx, by}};
        for (int j = 1; j <= 2; ++j) {
            setField(corner(k, j), ConnCorner::x, pts[j - 1][0]);
            setField(corner(k, j), ConnCorner::y, pts[j - 1][1]);
            setField(corner(k, j), ConnCorner::via, uint8_t(0));
            setField(corner(k, j), ConnCorner::layer, uint8_t(L));
            setField(corner(k, j), ConnCorner::width, width);
            setField(corner(k, j), ConnCorner::flags, uint16_t(0));
        }
        if (!segsClear(obj, k, 0, 3))
            return false;
        connReduce(k);
        if (!turnsOpen(k))
            return false;
        copyConn(c, k);
        return true;
    };
    if (tryElbow(i - 1, ex, ey))
        return 1;
    if (i + 1 >= n || cornerLayer(c, i) != L || cornerVia(c, i) || cornerArc(c, i + 1))
        return 0;
    const int32_t Xn = cornerX(c, i + 1), Yn = cornerY(c, i + 1);
    // The next segment runs horizontally and spans the exit's x, so the elbow can drop straight
    // onto it. With corners (300,600) and (900,600), an exit at (500,200) joins at (500,600).
    if (Yn == Yi && Xn != Xi && isBetween(std::min(Xi, Xn) - 1, l, std::max(Xi, Xn) + 1))
        return tryElbow(i, l, Yi) ? 1 : 0;
    if (Xn == Xi && Yn != Yi && isBetween(std::min(Yi, Yn) - 1, m, std::max(Yi, Yn) + 1))
        return tryElbow(i, Xi, m) ? 1 : 0;
    return 0;
}

int exitStraighten(int obj, uint8_t* c) {
    if ((shoveCtx().attemptOptions & kOptKeepExits) || route_detail::fastPass())
        return 0;
    int changed = 0;
    for (int end = 0; end < 2; ++end) {
        // Read afresh for each end, because reworking the first one can change the number of
        // corners.
        const int n = connCount(c);
        if (n < 4)
            break;
        const int a = end ? n - 1 : 0, b = end ? n - 2 : 1;
        if (cornerFixed(c, a) || cornerFixed(c, b) || cornerArc(c, b))
            continue;
        if (end)
            connReverse(c);
        int32_t x = 0, y = 0;
        if (exitPoint(obj, c, &x, &y))
            changed |= attemptAdjustExit(x, c, obj, y);
        if (end)
            connReverse(c);
    }
    return changed;
}

int EndPadEntry(int obj, uint8_t* conn) { return exitStraighten(obj, conn); }
// mode arrives as the allowed argument of exitLayerSwap, where only zero or non-zero matters.
int EndViaTidy(int obj, int mode, uint8_t* conn) { return exitLayerSwap(obj, mode, conn); }

} // namespace pcb
