/*
 * Compares doubles within a relative tolerance and does the line geometry on which the searches
 * rest: slope, points on a line, the window test and clipping.
 */
#include "wavestore/sim_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wavestore {

// The slack scales with the larger magnitude and shrinks to nothing at zero.
bool almostEqual(double a, double b) {
    return std::fabs(a - b) <= std::max(std::fabs(a), std::fabs(b)) * kRelativeTolerance;
}
bool strictlyGreater(double a, double b) {
    return a > b && !almostEqual(a, b);
}
bool strictlyLess(double a, double b) {
    return a < b && !almostEqual(a, b);
}

// The flat test comes first, so two equal points give 0. A vertical line gives kUnbounded instead
// of a division by zero.
double SimLine::slope() const {
    if (almostEqual(y1, y2))
        return 0.0;
    if (almostEqual(x1, x2))
        return kUnbounded;
    return (y1 - y2) / (x1 - x2);
}

SimPoint SimLine::pointAtX(double x) const {
    return {x, slope() * (x - x1) + y1};
}
SimPoint SimLine::pointAtY(double y) const {
    return {(y - y1) / slope() + x1, y};
}
SimPoint SimLine::midPoint() const {
    return pointAtX(x1 + (x2 - x1) * 0.5);
}

bool SimRectangle::inRectangle(const SimPoint& p) const {
    return !(strictlyGreater(p.x, x2) || strictlyGreater(p.y, y2) || strictlyLess(p.x, x1) ||
             strictlyLess(p.y, y1));
}

// The ends of clipped may come out swapped, since a crossing is put before the inside point. The
// line from (0, 0) to (4, 4) in a box from (1, 1) to (9, 9) becomes (1, 1) to (4, 4).
bool SimLine::clipToBox(const SimRectangle& box, SimLine& clipped) const {
    const double e = x1, l = y1, o = x2, r = y2;
    const double f = box.x1, h = box.y1, g = box.x2, m = box.y2;
    auto inside = [&](double x, double y) { return x >= f && x <= g && y >= h && y <= m; };
    const bool firstInside = inside(e, l);
    const bool secondInside = inside(o, r);
    if (firstInside && secondInside) {
        clipped = *this;
        return true;
    }
    if ((e < f && o < f) || (e > g && o > g) || (l < h && r < h) || (l > m && r > m))
        return false;

    const double s = slope();
    std::vector<SimPoint> candidates;
    candidates.reserve(4);
    auto within = [](double v, double low, double high) { return v >= low && v <= high; };
    if (double y = l + s * (f - e); within(y, h, m))
        candidates.emplace_back(f, y);
    if (double y = l + s * (g - e); within(y, h, m))
        candidates.emplace_back(g, y);
    // For a flat line the division by zero gives infinity or NaN, which within() rejects for a
    // finite box.
    if (double x = e + (h - l) / s; within(x, f, g))
        candidates.emplace_back(x, h);
    if (double x = e + (m - l) / s; within(x, f, g))
        candidates.emplace_back(x, m);

    if (firstInside || secondInside) {
        if (candidates.empty())
            return false;
        const SimPoint insidePoint = firstInside ? SimPoint(e, l) : SimPoint(o, r);
        const double low = std::min(e, o), high = std::max(e, o);
        for (const SimPoint& c : candidates) {
            // Candidates lie on the endless line, so this keeps to crossings within the segment's
            // own x range.
            if (c.x >= low && c.x <= high) {
                clipped = SimLine(c, insidePoint);
                return true;
            }
        }
    }
    if (candidates.size() < 2)
        return false;
    clipped = SimLine(candidates[0], candidates[1]);
    return true;
}

} // namespace wavestore
