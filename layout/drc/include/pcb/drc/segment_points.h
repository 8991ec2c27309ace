#pragma once
// Nearest points of two track segments, and of a segment to a point, in integer base units.
// Orthogonal and 45-degree segments are solved exactly; other angles by a floating-point
// projection truncated toward zero.

#include <cstdint>

namespace pcb {

struct SegPoint {
    int32_t x = 0, y = 0;
    bool operator==(const SegPoint&) const = default;
};

int32_t clampToRange(int32_t a, int32_t b, int32_t v);
// The point of segment s1-s2 nearest to p.
SegPoint nearestOnSeg(SegPoint p, SegPoint s1, SegPoint s2);
// P on a1-a2 and Q on b1-b2 at the smallest distance (the crossing point twice when they cross).
void nearestSegPoints(SegPoint& p, SegPoint& q, SegPoint a1, SegPoint a2, SegPoint b1, SegPoint b2);

} // namespace pcb
