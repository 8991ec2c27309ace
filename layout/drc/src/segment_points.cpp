/*
 * Finds the closest pair of points between two segments on whole-number coordinates.
 * nearestSegPoints first settles segments that are single points, then looks for a crossing, and
 * otherwise compares the four ends, each projected onto the other segment by nearestOnSeg. Side
 * tests and distances use 64-bit integers; floating point serves just for proper crossings and for
 * slopes other than horizontal, vertical and 45 degrees.
 */
#include "pcb/drc/segment_points.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pcb {

namespace {

int64_t floorHalf(int64_t v) {
    // Rounds down for negative values too: -3 gives -2, where plain division would give -1.
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

int64_t dist2(SegPoint a, SegPoint b) {
    const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
    return dx * dx + dy * dy;
}

int64_t cross(SegPoint o, SegPoint a, SegPoint b) {
    // The sign tells on which side of the line from o to a the point b lies; 0 means all three are
    // in line.
    return (int64_t(a.x) - o.x) * (int64_t(b.y) - o.y) - (int64_t(a.y) - o.y) * (int64_t(b.x) - o.x);
}

bool onSegment(SegPoint p, SegPoint a, SegPoint b) {
    // Tests the bounding box only, so it is valid just for a point already known to be in line
    // with a and b.
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// The crossing of two segments that cross properly or touch; false when they do not meet.
bool crossing(SegPoint a1, SegPoint a2, SegPoint b1, SegPoint b2, SegPoint& out) {
    const int64_t d1 = cross(b1, b2, a1), d2 = cross(b1, b2, a2), d3 = cross(a1, a2, b1),
                  d4 = cross(a1, a2, b2);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        // The side values shrink linearly along the segment, so their ratio places the crossing:
        // 30 and -10 give t = 0.75. Opposite signs keep the divisor from being 0.
        const double t = double(d1) / double(d1 - d2);
        out = {int32_t(std::lround(a1.x + t * (double(a2.x) - a1.x))),
               int32_t(std::lround(a1.y + t * (double(a2.y) - a1.y)))};
        return true;
    }
    // Touching and overlapping segments end up here. Where several ends qualify, the first of a1,
    // a2, b1, b2 is taken.
    if (d1 == 0 && onSegment(a1, b1, b2))
        return out = a1, true;
    if (d2 == 0 && onSegment(a2, b1, b2))
        return out = a2, true;
    if (d3 == 0 && onSegment(b1, a1, a2))
        return out = b1, true;
    if (d4 == 0 && onSegment(b2, a1, a2))
        return out = b2, true;
    return false;
}

} // namespace

int32_t clampToRange(int32_t a, int32_t b, int32_t v) {
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

SegPoint nearestOnSeg(SegPoint p, SegPoint s1, SegPoint s2) {
    if (s1.x == s2.x)
        return {s1.x, clampToRange(s1.y, s2.y, p.y)};
    if (s1.y == s2.y)
        return {clampToRange(s1.x, s2.x, p.x), s1.y};
    // With s1 on the left, len is positive and k below can be checked against 0 and len.
    if (s1.x > s2.x)
        std::swap(s1, s2);
    const int64_t len = int64_t(s2.x) - s1.x;
    const int64_t dy = int64_t(s2.y) - s1.y;
    if (dy == len || dy == -len) {
        const bool rising = dy > 0;
        // Projects onto a 45 degree segment in integers, halves rounded up. From (0, 0) rising, p
        // = (5, 2) gives -floorHalf(-7) = 4 and so the point (4, 4).
        const int64_t k = rising ? -floorHalf((int64_t(s1.x) + s1.y) - (int64_t(p.x) + p.y))
                                 : -floorHalf((int64_t(s1.x) + p.y) - (int64_t(p.x) + s1.y));
        if (k <= 0)
            return s1;
        if (k >= len)
            return s2;
        return {int32_t(s1.x + k), int32_t(rising ? s1.y + k : s1.y - k)};
    }
    const double dx = double(s2.x) - s1.x, ddy = double(s2.y) - s1.y;
    const double l2 = dx * dx + ddy * ddy;
    if (l2 < 1)
        return s1;
    const double t = ((double(p.x) - s1.x) * dx + (double(p.y) - s1.y) * ddy) / l2;
    if (t <= 0)
        return s1;
    if (t >= 1)
        return s2;
    // Truncating the offsets rounds towards s1, so the result never passes s2: offsets 2.5 and 1
    // become 2 and 1.
    return {int32_t(s1.x + std::trunc(dx * t)), int32_t(s1.y + std::trunc(ddy * t))};
}

// p is set on segment a and q on segment b; both are the same point where the segments meet.
void nearestSegPoints(SegPoint& p, SegPoint& q, SegPoint a1, SegPoint a2, SegPoint b1, SegPoint b2) {
    if (a1 == a2) {
        p = a1;
        q = nearestOnSeg(a1, b1, b2);
        return;
    }
    if (b1 == b2) {
        q = b1;
        p = nearestOnSeg(b1, a1, a2);
        return;
    }
    SegPoint x;
    if (crossing(a1, a2, b1, b2, x)) {
        p = q = x;
        return;
    }
    // Apart: the nearest pair has an end of one segment; the strictly nearer candidate wins.
    struct Pair {
        SegPoint p, q;
    };
    const Pair candidates[4] = {{a1, nearestOnSeg(a1, b1, b2)},
                                {a2, nearestOnSeg(a2, b1, b2)},
                                {nearestOnSeg(b1, a1, a2), b1},
                                {nearestOnSeg(b2, a1, a2), b2}};
    Pair best = candidates[0];
    for (const Pair& c : candidates)
        if (dist2(c.p, c.q) < dist2(best.p, best.q))
            best = c;
    p = best.p;
    q = best.q;
}

} // namespace pcb
