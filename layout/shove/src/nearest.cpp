/*
 * Finds the nearest points between a point and a segment, and between two segments, in integer
 * board coordinates. nearestSegPoints first looks for a true crossing and otherwise compares the
 * four end-to-segment pairs that nearestOnSeg supplies. Axis-parallel and 45-degree segments are
 * worked in integers, other slopes through doubles.
 */
#include "pcb/shove/nearest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace pcb {

namespace {

// Halving that rounds towards minus infinity.
int64_t floorHalf(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

double gap(SegPoint a, SegPoint b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// The crossing point of two segments that cross (rounded), when they do.
bool crossing(SegPoint a1, SegPoint a2, SegPoint b1, SegPoint b2, SegPoint& out) {
    const int64_t rx = int64_t(a2.x) - a1.x, ry = int64_t(a2.y) - a1.y;
    const int64_t sx = int64_t(b2.x) - b1.x, sy = int64_t(b2.y) - b1.y;
    const int64_t den = rx * sy - ry * sx;
    // Parallel and collinear segments leave here as well; where they overlap, nearestSegPoints
    // still gets distance zero from an end lying on the other segment.
    if (den == 0)
        return false;
    const int64_t qx = int64_t(b1.x) - a1.x, qy = int64_t(b1.y) - a1.y;
    const int64_t tn = qx * sy - qy * sx, un = qx * ry - qy * rx;
    // Both parameters stay scaled by den, so the range test needs no division. For (0,0)-(10,0)
    // and (4,-2)-(4,2), den is 40, tn 16 and un 20: t is 0.4 and the point (4,0).
    const bool inT = den > 0 ? (tn >= 0 && tn <= den) : (tn <= 0 && tn >= den);
    const bool inU = den > 0 ? (un >= 0 && un <= den) : (un <= 0 && un >= den);
    if (!inT || !inU)
        return false;
    const double t = double(tn) / double(den);
    out = {int32_t(std::lround(a1.x + t * double(rx))), int32_t(std::lround(a1.y + t * double(ry)))};
    return true;
}

} // namespace

int32_t clampToRange(int32_t a, int32_t b, int32_t v) { return std::clamp(v, std::min(a, b), std::max(a, b)); }

SegPoint nearestOnSeg(SegPoint p, SegPoint s1, SegPoint s2) {
    if (s1.x == s2.x)
        return {s1.x, clampToRange(s1.y, s2.y, p.y)};
    if (s1.y == s2.y)
        return {clampToRange(s1.x, s2.x, p.x), s1.y};
    if (s1.x > s2.x)
        std::swap(s1, s2);
    const int64_t len = int64_t(s2.x) - s1.x;
    if (std::llabs(int64_t(s2.y) - s1.y) == len) {
        const bool rising = s2.y > s1.y;
        // k counts x units from s1, with a half rounded up: for (0,0)-(10,10) and p (5,2) the sum
        // 7 gives k = 4, hence (4,4).
        const int64_t k = rising ? -floorHalf((int64_t(s1.x) + s1.y) - (int64_t(p.x) + p.y))
                                 : -floorHalf((int64_t(s1.x) + p.y) - (int64_t(p.x) + s1.y));
        if (k <= 0)
            return s1;
        if (k >= len)
            return s2;
        return {int32_t(s1.x + k), int32_t(rising ? s1.y + k : s1.y - k)};
    }
    const double dx = double(s2.x) - s1.x, dy = double(s2.y) - s1.y;
    const double d2 = dx * dx + dy * dy;
    if (d2 < 1)
        return s1;
    const double t = ((double(p.x) - s1.x) * dx + (double(p.y) - s1.y) * dy) / d2;
    if (t <= 0)
        return s1;
    if (t >= 1)
        return s2;
    // Truncating the offsets keeps the point inside the segment's box, though it may lie slightly
    // off the line.
    return {int32_t(s1.x + std::trunc(dx * t)), int32_t(s1.y + std::trunc(dy * t))};
}

void nearestSegPoints(SegPoint& p, SegPoint& q, SegPoint a1, SegPoint a2, SegPoint b1, SegPoint b2) {
    SegPoint x;
    if (!(a1 == a2) && !(b1 == b2) && crossing(a1, a2, b1, b2, x)) {
        p = q = x;
        return;
    }
    // Apart, the nearest pair has an end of one segment in it: the nearest of the four.
    struct Pair {
        SegPoint onA, onB;
    };
    const Pair pairs[4] = {{a1, nearestOnSeg(a1, b1, b2)},
                           {a2, nearestOnSeg(a2, b1, b2)},
                           {nearestOnSeg(b1, a1, a2), b1},
                           {nearestOnSeg(b2, a1, a2), b2}};
    const Pair* best = &pairs[0];
    // The strict test lets the earlier pair win a tie, so the result depends on the order of the
    // ends.
    for (const Pair& c : pairs)
        if (gap(c.onA, c.onB) < gap(best->onA, best->onB))
            best = &c;
    p = best->onA;
    q = best->onB;
}

} // namespace pcb
