// Distances between points, segments and axis-parallel rectangles in base units. Coordinate
// differences are taken in 64 bits, so extreme coordinates cannot overflow; a distance too
// large for an int32 comes back as the largest int32.
#include "boarddb/database.h"
#include "boarddb/geometry.h"
#include "geometry/geometry_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace boarddb::geom {

// Only the upper end is tested, because the measures passed in are not negative. Opposite corners
// of the int32 range lie about 6.07e9 apart, so the limit can be reached.
int32_t clampDistance(int64_t d) {
    return d > 2147483647 ? 2147483647 : static_cast<int32_t>(d);
}

int64_t pointPoint(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    // Axis-parallel distances stay exact in integers; only slanted ones go through the square
    // root.
    if (x1 == x2)
        return std::llabs(y1 - y2);
    if (y1 == y2)
        return std::llabs(x1 - x2);
    const double dx = static_cast<double>(x1 - x2), dy = static_cast<double>(y1 - y2);
    // Adding 0.5 before the cast rounds to the nearest unit: offsets 1 and 1 give 1.41 and return
    // 1, offsets 2 and 2 give 2.83 and return 3.
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy) + 0.5);
}

// Point to the vertical segment at x from y1 to y2.
int64_t pointAxisSeg(int64_t px, int64_t py, int64_t x, int64_t y1, int64_t y2) {
    if (y1 > y2)
        std::swap(y1, y2);
    // Level with an end or beyond it, that end is the nearest point. This also covers y1 == y2,
    // where the segment is a single point.
    if (y1 < py && py < y2)
        return std::llabs(px - x);
    return py <= y1 ? pointPoint(px, py, x, y1) : pointPoint(px, py, x, y2);
}

int64_t pointSeg(int64_t px, int64_t py, int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    if (ax == bx)
        return pointAxisSeg(px, py, ax, ay, by);
    // A horizontal segment is measured as a vertical one by exchanging x and y in every argument.
    if (ay == by)
        return pointAxisSeg(py, px, ay, ax, bx);
    // Both branches below may now take dx as positive; the 45 degree one compares g with dx and
    // would pick the wrong end otherwise.
    if (ax > bx) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const int64_t dx = bx - ax, dy = by - ay;
    int64_t fx, fy;
    if (dy == dx || -dy == dx) {
        const bool rising = dy == dx;
        // g is how far the foot of the perpendicular lies from A, counted along x. For A (0,0), B
        // (10,10) and P (6,2), g is 4, the foot is (4,4) and the result is 2.83 rounded to 3.
        const int64_t g = rising ? (px + py - ax - ay) / 2 : (px + ay - ax - py) / 2;
        if (g <= 0)
            fx = ax, fy = ay;
        else if (g < dx)
            fx = ax + g, fy = rising ? ay + g : ay - g;
        else
            fx = bx, fy = by;
    } else {
        // The divisor cannot be 0, since segments with ax == bx have already returned. t runs from
        // 0 at A to 1 at B, and values outside are held to the nearer end.
        const double t = (static_cast<double>(px - ax) * dx + static_cast<double>(py - ay) * dy) /
                         (static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
        if (t <= 0)
            fx = ax, fy = ay;
        else if (t >= 1)
            fx = bx, fy = by;
        else
            fx = ax + static_cast<int64_t>(dx * t), fy = ay + static_cast<int64_t>(dy * t);
    }
    return pointPoint(px, py, fx, fy);
}

// Segment AB to the vertical segment V at x from y1 to y2.
int64_t segAxisSeg(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t x, int64_t y1, int64_t y2) {
    if (y1 == y2)
        return pointSeg(x, y1, ax, ay, bx, by);
    if (ax == bx) {
        const int64_t lo = std::min(ay, by), hi = std::max(ay, by);
        const int64_t vlo = std::min(y1, y2), vhi = std::max(y1, y2);
        // Two parallel vertical segments that share some height are as far apart as their x
        // values; otherwise the facing ends decide.
        if (lo <= vhi && vlo <= hi)
            return std::llabs(ax - x);
        return hi < vlo ? pointPoint(ax, hi, x, vlo) : pointPoint(ax, lo, x, vhi);
    }
    if (ay == by) {
        // Clamping each fixed coordinate into the other segment's range gives the closest pair of
        // points. With AB from (0,0) to (10,0) and V at 13 from 4 to 9, these are (10,0) and
        // (13,4), so the distance is 5.
        const int64_t nx = std::clamp(x, std::min(ax, bx), std::max(ax, bx));
        const int64_t ny = std::clamp(ay, std::min(y1, y2), std::max(y1, y2));
        return pointPoint(nx, ay, x, ny);
    }
    // s tells where the line AB meets the vertical at x, counted from B (0) to A (1). Outside that
    // range AB stays on one side of the vertical, and its nearer end is measured.
    const double s = static_cast<double>(x - bx) / static_cast<double>(ax - bx);
    int64_t d = kUnmeasured;
    if (s <= 0)
        d = pointAxisSeg(bx, by, x, y1, y2);
    else if (s >= 1)
        d = pointAxisSeg(ax, ay, x, y1, y2);
    // u is the height of that meeting point along V, counted from y2 (0) to y1 (1), so the sign of
    // u below selects the matching end of V.
    const double u = (static_cast<double>(x - bx) * static_cast<double>(ay - by) -
                      static_cast<double>(ax - bx) * static_cast<double>(y2 - by)) /
                     (static_cast<double>(ax - bx) * static_cast<double>(y1 - y2));
    if (0 < u && u < 1)
        return d == kUnmeasured ? 0 : d;
    const int64_t end = u <= 0 ? y2 : y1;
    return std::min(d, pointSeg(x, end, ax, ay, bx, by));
}

// Zero-length segments are sent off as points and axis-parallel ones to segAxisSeg, with x and y
// exchanged for horizontals. What remains is slanted on both sides, so the general solution needs
// no special cases but parallelism.
int64_t segSeg(int64_t a1x, int64_t a1y, int64_t a2x, int64_t a2y, int64_t b1x, int64_t b1y, int64_t b2x,
               int64_t b2y) {
    if (a1x == a2x)
        return (a1y == a2y) ? pointSeg(a1x, a1y, b1x, b1y, b2x, b2y)
                            : segAxisSeg(b1x, b1y, b2x, b2y, a1x, a1y, a2y);
    if (b1x == b2x)
        return (b1y == b2y) ? pointSeg(b1x, b1y, a1x, a1y, a2x, a2y)
                            : segAxisSeg(a1x, a1y, a2x, a2y, b1x, b1y, b2y);
    if (a1y == a2y)
        return segAxisSeg(b1y, b1x, b2y, b2x, a1y, a1x, a2x);
    if (b1y == b2y)
        return segAxisSeg(a1y, a1x, a2y, a2x, b1y, b1x, b2x);
    const double m = static_cast<double>(b1x - b2x) * static_cast<double>(a1y - a2y) -
                     static_cast<double>(b1y - b2y) * static_cast<double>(a1x - a2x);
    // Parallel segments can meet only by overlapping, and then an end of one lies on the other, so
    // the four end distances are enough. Returning here also keeps m from being a zero divisor.
    if (-1 < m && m < 1)
        return std::min({pointSeg(a1x, a1y, b1x, b1y, b2x, b2y), pointSeg(a2x, a2y, b1x, b1y, b2x, b2y),
                         pointSeg(b1x, b1y, a1x, a1y, a2x, a2y), pointSeg(b2x, b2y, a1x, a1y, a2x, a2y)});
    // s counts from a2 (0) to a1 (1), and t from b2 (0) to b1 (1). For A from (0,0) to (4,2) and B
    // from (0,2) to (4,0), m is 16 and both come out as 0.5: the segments cross and the result is
    // 0.
    const double s = (static_cast<double>(b1x - b2x) * static_cast<double>(b2y - a2y) -
                      static_cast<double>(b1y - b2y) * static_cast<double>(b2x - a2x)) /
                     m;
    const double t = (static_cast<double>(a1x - a2x) * static_cast<double>(b2y - a2y) -
                      static_cast<double>(a1y - a2y) * static_cast<double>(b2x - a2x)) /
                     m;
    int64_t d = kUnmeasured;
    if (s <= 0)
        d = pointSeg(a2x, a2y, b1x, b1y, b2x, b2y);
    else if (s >= 1)
        d = pointSeg(a1x, a1y, b1x, b1y, b2x, b2y);
    if (0 < t && t < 1)
        return d == kUnmeasured ? 0 : d;
    return t <= 0 ? std::min(d, pointSeg(b2x, b2y, a1x, a1y, a2x, a2y))
                  : std::min(d, pointSeg(b1x, b1y, a1x, a1y, a2x, a2y));
}

int64_t segRect(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t x1, int64_t y1, int64_t x2,
                int64_t y2) {
    // A rectangle without width or height is a segment or a point, which segSeg handles.
    if (x1 == x2 || y1 == y2)
        return segSeg(ax, ay, bx, by, x1, y1, x2, y2);
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // Left, bottom, top and right side; the horizontal two are passed with x and y exchanged.
    const int64_t sides[4] = {segAxisSeg(ax, ay, bx, by, x1, y1, y2), segAxisSeg(ay, ax, by, bx, y1, x1, x2),
                              segAxisSeg(ay, ax, by, bx, y2, x1, x2), segAxisSeg(ax, ay, bx, by, x2, y1, y2)};
    for (int64_t d : sides)
        if (d == 0)
            return 0;
    // With no side touched, the segment is wholly inside or wholly outside, so its ends settle it.
    // Without this test a segment from (40,50) to (60,50) in a square from 0 to 100 would return
    // 40 instead of 0.
    auto inside = [&](int64_t x, int64_t y) { return x1 < x && x <= x2 && y1 < y && y <= y2; };
    if (inside(ax, ay) || inside(bx, by))
        return 0;
    return std::min({sides[0], sides[1], sides[2], sides[3]});
}

} // namespace boarddb::geom

namespace {

int32_t unitCount() {
    DbRec h;
    DbGet(&h);
    // The result is a divisor in both roundings, so it must not be 0; a unit of 1 leaves values
    // unchanged.
    return h.resolution > 0 ? h.resolution : 1;
}

} // namespace

int32_t DistPointPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return boarddb::geom::clampDistance(boarddb::geom::pointPoint(x1, y1, x2, y2));
}

int32_t DistPointSeg(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return boarddb::geom::clampDistance(boarddb::geom::pointSeg(px, py, ax, ay, bx, by));
}

int32_t DistPointRect(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int64_t lx = std::min(x1, x2), hx = std::max(x1, x2), ly = std::min(y1, y2), hy = std::max(y1, y2);
    if (lx <= px && px <= hx && ly <= py && py <= hy)
        return 0;
    // When P lies within the rectangle's x range, either vertical side will do, because the
    // horizontal one is at least as near. For a square from 0 to 10 and P (4,13) the two measures
    // are 7 and 3.
    const int64_t vertical = boarddb::geom::pointAxisSeg(px, py, px < lx ? lx : hx, ly, hy);
    const int64_t horizontal = boarddb::geom::pointAxisSeg(py, px, py < ly ? ly : hy, lx, hx);
    return boarddb::geom::clampDistance(std::min(vertical, horizontal));
}

int32_t DistSegSeg(int32_t a1x, int32_t a1y, int32_t a2x, int32_t a2y, int32_t b1x, int32_t b1y, int32_t b2x,
                   int32_t b2y) {
    return boarddb::geom::clampDistance(boarddb::geom::segSeg(a1x, a1y, a2x, a2y, b1x, b1y, b2x, b2y));
}

int32_t DistSegRect(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t x1, int32_t y1, int32_t x2,
                    int32_t y2) {
    return boarddb::geom::clampDistance(boarddb::geom::segRect(ax, ay, bx, by, x1, y1, x2, y2));
}

int32_t DistRectRect(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t bx1, int32_t by1,
                     int32_t bx2, int32_t by2) {
    // The sides of the first rectangle are taken in turn around its outline; the corners of either
    // rectangle may be given in any order.
    const int64_t d = std::min({boarddb::geom::segRect(ax1, ay1, ax2, ay1, bx1, by1, bx2, by2),
                                boarddb::geom::segRect(ax2, ay1, ax2, ay2, bx1, by1, bx2, by2),
                                boarddb::geom::segRect(ax2, ay2, ax1, ay2, bx1, by1, bx2, by2),
                                boarddb::geom::segRect(ax1, ay2, ax1, ay1, bx1, by1, bx2, by2)});
    return boarddb::geom::clampDistance(d);
}

// The sign of the cross product of A->B and A->C: 1 for A (0,0), B (1,0), C (0,1), and -1 with B
// and C exchanged. ArcObsAdd picks the arc direction from it.
int16_t DistCounterClock(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy) {
    const int64_t ux = static_cast<int64_t>(bx) - ax, uy = static_cast<int64_t>(by) - ay;
    const int64_t vx = static_cast<int64_t>(cx) - ax, vy = static_cast<int64_t>(cy) - ay;
    auto sign = [](int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    if (ux == 0 || uy == 0 || vx == 0 || vy == 0) {
        // One of the two products is 0; the other's sign is exact from its factors' signs.
        const int first = sign(ux) * sign(vy), second = sign(uy) * sign(vx);
        if (first == 0)
            return static_cast<int16_t>(-second);
        if (second == 0)
            return static_cast<int16_t>(first);
    }
    // Each difference can reach 2^32, so a product can exceed an int64; doubles hold its
    // magnitude.
    const double cross =
        static_cast<double>(ux) * static_cast<double>(vy) - static_cast<double>(uy) * static_cast<double>(vx);
    if (-1 < cross && cross < 1)
        return 0;
    return cross > 0 ? 1 : -1;
}

// With a unit of 10, 27 becomes 20 and 30 stays 30.
int32_t DRCRoundDown(int32_t value) {
    return value - value % unitCount();
}

int32_t DRCRoundUp(int32_t value) {
    const int32_t u = unitCount();
    const int32_t r = value % u;
    // A multiple of the unit is kept, not moved to the next one: with a unit of 10, 30 stays 30
    // while 27 gives 27 + 10 - 7 = 30.
    return r == 0 ? value : value + u - r;
}
