#pragma once
// The points at which two track segments come nearest, and the point of a segment nearest to a
// given point. Orthogonal and 45-degree segments are solved exactly in integers; other angles
// by a floating-point projection truncated towards zero.

#include <cstdint>

namespace pcb {

struct SegPoint {
    int32_t x = 0, y = 0;
    friend bool operator==(const SegPoint&, const SegPoint&) = default;
};

// v limited to the interval between a and b (in either order).
int32_t clampToRange(int32_t a, int32_t b, int32_t v);
// The point of segment s1-s2 nearest to p.
SegPoint nearestOnSeg(SegPoint p, SegPoint s1, SegPoint s2);
// P on a1-a2 and Q on b1-b2 with |PQ| the distance of the two segments (for crossing segments
// the crossing point, rounded, twice).
void nearestSegPoints(SegPoint& p, SegPoint& q, SegPoint a1, SegPoint a2, SegPoint b1, SegPoint b2);

} // namespace pcb
