// Point tests and crossings of segments, of an outline and a point, and of arcs. Board-aligned
// cases are exact in integers; the others are solved in doubles on 64-bit differences.
#include "boarddb/geometry.h"
#include "boarddb/obstacle_outline.h"
#include "geometry/geometry_internal.h"
#include "geometry/obstacle_corners.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace boarddb::geom {
namespace {

// At most this many crossings of the scan line are kept, as many as an outline has edges.
constexpr size_t kMaxScanCrossings = 1000;

bool onLine(Pt p, Pt a, Pt b) {
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0)
        return dy != 0 && p.x == a.x;
    if (dy == 0)
        return p.y == a.y;
    if (dx == dy)
        return a.x - p.x == a.y - p.y;
    if (dx == -dy)
        return a.x - p.x == p.y - a.y;
    return crossSign(a, b, p) == 0;
}

bool inSegExtent(Pt p, Pt a, Pt b) {
    if (a.x == b.x)
        return std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
    if (a.y == b.y)
        return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x);
    if (p == a || p == b)
        return true;
    const int64_t along = p.x - a.x, span = b.x - a.x;
    return span >= 0 ? (0 <= along && along <= span) : (span <= along && along < 0);
}

// Exactly on the closed segment.
bool onClosedSeg(Pt p, Pt a, Pt b) {
    return crossSign(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

bool boxesApart(Pt a, Pt b, Pt c, Pt d) {
    return std::max(c.x, d.x) < std::min(a.x, b.x) || std::min(c.x, d.x) > std::max(a.x, b.x) ||
           std::max(c.y, d.y) < std::min(a.y, b.y) || std::min(c.y, d.y) > std::max(a.y, b.y);
}

WideInt crossOf(Pt u, Pt v) {
    return static_cast<WideInt>(u.x) * v.y - static_cast<WideInt>(u.y) * v.x;
}

// The parameters of the crossing of the lines AB and CD: s along AB, t along CD.
void crossingParameters(Pt a, Pt b, Pt c, Pt d, double& s, double& t) {
    const Pt ab{b.x - a.x, b.y - a.y}, cd{d.x - c.x, d.y - c.y}, ac{c.x - a.x, c.y - a.y};
    const double den = double(crossOf(ab, cd));
    s = double(crossOf(ac, cd)) / den;
    t = double(crossOf(ac, ab)) / den;
}

Pt pointAlong(Pt a, Pt b, double s) {
    return {roundHalfToZero(double(a.x) + s * double(b.x - a.x)),
            roundHalfToZero(double(a.y) + s * double(b.y - a.y))};
}

int16_t segmentsMeet(Pt& out, Pt a, Pt b, Pt c, Pt d) {
    if (boxesApart(a, b, c, d))
        return IntLineApart;
    out = a;
    if ((a == c && b == d) || (a == d && b == c))
        return IntLineSame;
    const Pt ab{b.x - a.x, b.y - a.y}, cd{d.x - c.x, d.y - c.y};
    if (crossOf(ab, cd) == 0) {
        if (crossSign(a, b, c) != 0)
            return IntLineApart;
        const bool vertical = a.x == b.x;
        auto along = [vertical](Pt p) { return vertical ? p.y : p.x; };
        if (along(a) > along(b))
            std::swap(a, b);
        const int64_t lo = along(a), hi = along(b);
        const int64_t c1 = std::min(along(c), along(d)), c2 = std::max(along(c), along(d));
        if (c2 <= lo || c1 >= hi)
            return IntLineSharedEnd;
        out = inSegExtent(a, c, d) ? a : inSegExtent(b, c, d) ? b : c;
        return IntLineOverlap;
    }
    if (a == c || a == d) {
        out = a;
        return IntLineSharedEnd;
    }
    if (b == c || b == d) {
        out = b;
        return IntLineSharedEnd;
    }
    double s = 0, t = 0;
    crossingParameters(a, b, c, d, s, t);
    if (s < 0 || s > 1 || t < 0 || t > 1)
        return IntLineApart;
    out = pointAlong(a, b, s);
    return out == a || out == b || out == c || out == d ? IntLineCrossAtEnd : IntLineCross;
}

int32_t circleTest(Pt p, const void* obstacle) {
    if (obsCornerCount(obstacle) < 2)
        return IntOutside;
    const Pt c = obsPoint(obstacle, 1);
    const int64_t r = pointPoint(obsPoint(obstacle, 0), c), d = pointPoint(p, c);
    return d > r ? IntOutside : d < r ? IntInside : IntOnOutline;
}

// The candidate points where two circles meet: c1 with the smaller radius g, c2 with h.
void circleCrossingPoints(Pt c1, double g, Pt c2, double h, Pt& p1, Pt& p2) {
    const double dx = double(c2.x - c1.x), dy = double(c2.y - c1.y);
    const double d = std::sqrt(dx * dx + dy * dy);
    const double v = (d + (g * g - h * h) / d) / 2;
    double along;
    double fx, fy;
    if (h * h > g * g + d * d) {
        along = std::fabs(std::trunc(v));
        fx = double(c1.x) - dx * along / d;
        fy = double(c1.y) - dy * along / d;
    } else {
        along = std::trunc(v);
        fx = double(c1.x) + dx * along / d;
        fy = double(c1.y) + dy * along / d;
    }
    const Pt foot{static_cast<int64_t>(fx), static_cast<int64_t>(fy)};
    const auto w = static_cast<int64_t>(std::sqrt(std::fabs(g * g - along * along)));
    if (c1.x == c2.x) {
        p1 = {foot.x - w, foot.y};
        p2 = {foot.x + w, foot.y};
    } else if (c1.y == c2.y) {
        p1 = {foot.x, foot.y - w};
        p2 = {foot.x, foot.y + w};
    } else {
        // Along the chord, perpendicular to the line of the centres.
        const double ux = -dy / d, uy = dx / d;
        p1 = {static_cast<int64_t>(double(foot.x) - ux * double(w)),
              static_cast<int64_t>(double(foot.y) - uy * double(w))};
        p2 = {static_cast<int64_t>(double(foot.x) + ux * double(w)),
              static_cast<int64_t>(double(foot.y) + uy * double(w))};
    }
}

Pt arcStart(const DbArc& a) {
    return {a.startX, a.startY};
}
Pt arcCentre(const DbArc& a) {
    return {a.centreX, a.centreY};
}
Pt arcEnd(const DbArc& a) {
    return {a.endX, a.endY};
}

} // namespace

// The inside test of a closed outline by a horizontal scan line through P. Each edge that
// passes from one side of the scan line to the other counts once: an edge crosses when exactly
// one of its ends lies above the line, so a vertex through which the outline passes counts once
// and one at which it turns back counts twice or not at all, whatever the edges beside it.
int32_t pointInOutline(Pt p, const void* outline) {
    const int32_t n = obsCornerCount(outline);
    const DbBox ext = getBox(outline, ObsRec::extents);
    if (p.x < ext.left || p.x > ext.right || p.y < ext.bottom || p.y > ext.top)
        return IntOutside;
    std::vector<int64_t> crossings;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const Pt a = obsPoint(outline, i), b = obsPoint(outline, i + 1);
        if (a == b)
            continue;
        if (onClosedSeg(p, a, b))
            return IntOnOutline;
        if ((a.y > p.y) == (b.y > p.y) || crossings.size() >= kMaxScanCrossings)
            continue;
        const double s = double(p.y - a.y) / double(b.y - a.y);
        crossings.push_back(roundHalfToZero(double(a.x) + s * double(b.x - a.x)));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
        if (p.x == crossings[k] || p.x == crossings[k + 1])
            return IntOnOutline;
        if (crossings[k] < p.x && p.x < crossings[k + 1])
            return IntInside;
    }
    return IntOutside;
}

BOARDDB_API int32_t IntIsOnLine(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return onLine({px, py}, {ax, ay}, {bx, by}) ? 1 : 0;
}

BOARDDB_API int32_t IntIsOnSeg(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    const Pt p{px, py}, a{ax, ay}, b{bx, by};
    if (a == b)
        return 0;
    if (a.x == b.x || a.y == b.y)
        return onLine(p, a, b) && inSegExtent(p, a, b) ? 1 : 0;
    return onLine(p, a, b) ? 1 : 0;
}

BOARDDB_API int32_t IntIsInSeg(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return inSegExtent({px, py}, {ax, ay}, {bx, by}) ? 1 : 0;
}

BOARDDB_API int16_t IntLineLineEx(int32_t* x, int32_t* y, int32_t ax, int32_t ay, int32_t bx, int32_t by,
                                  int32_t cx, int32_t cy, int32_t dx, int32_t dy) {
    Pt out{*x, *y};
    const int16_t result = segmentsMeet(out, {ax, ay}, {bx, by}, {cx, cy}, {dx, dy});
    *x = clampToInt32(out.x);
    *y = clampToInt32(out.y);
    return result;
}

BOARDDB_API int32_t IntPointPoly(int32_t px, int32_t py, const void* obstacle) {
    if (getField(obstacle, ObsRec::flags) & ObsFlagCircle)
        return circleTest({px, py}, obstacle);
    // A copy of the corners only, unless arcs are to become corners in it (the tests of
    // placement and of the checks call this for every corner of every box they try).
    const bool arcs = getField(obstacle, ObsRec::flags) & ObsFlagArcs;
    const size_t used = size_t(ObsRec::sizeFor(obsCornerCount(obstacle)));
    std::vector<uint8_t> copy(arcs ? size_t(ObsRec::bufferSize) : used);
    std::memcpy(copy.data(), obstacle, used);
    setField(copy.data(), ObsRec::cornerCount, int16_t(obsCornerCount(obstacle)));
    if (arcs)
        ObsToPoly(copy.data());
    ObsCalcMinMax(copy.data());
    return pointInOutline({px, py}, copy.data());
}

BOARDDB_API int32_t IntPointCircle(int32_t px, int32_t py, const void* obstacle) {
    return circleTest({px, py}, obstacle);
}

BOARDDB_API int32_t Int2ArcArc(const DbArc* first, const DbArc* second, int32_t* x1, int32_t* y1, int32_t* x2,
                               int32_t* y2) {
    for (Pt p : {arcStart(*first), arcEnd(*first)})
        if (p == arcStart(*second) || p == arcEnd(*second))
            return 1;
    const Pt ca = arcCentre(*first), cb = arcCentre(*second);
    if (ca == cb)
        return 0;
    auto radius = [](const DbArc& a) {
        const double dx = double(a.startX) - a.centreX, dy = double(a.startY) - a.centreY;
        return std::sqrt(dx * dx + dy * dy);
    };
    double g = radius(*first), h = radius(*second);
    Pt c1 = ca, c2 = cb;
    if (g > h) {
        std::swap(g, h);
        std::swap(c1, c2);
    }
    const double d = std::hypot(double(c2.x - c1.x), double(c2.y - c1.y));
    if (h + g < d || d < h - g)
        return 0;
    Pt p1{0, 0}, p2{0, 0};
    circleCrossingPoints(c1, g, c2, h, p1, p2);
    *x1 = clampToInt32(p1.x);
    *y1 = clampToInt32(p1.y);
    *x2 = clampToInt32(p2.x);
    *y2 = clampToInt32(p2.y);
    if (pointInSector(p1, *first) && pointInSector(p1, *second))
        return 1;
    return pointInSector(p2, *first) && pointInSector(p2, *second) ? 1 : 0;
}

BOARDDB_API int32_t IntSegArc(int32_t ax, int32_t ay, int32_t bx, int32_t by, const DbArc* arc) {
    const Pt a{ax, ay}, b{bx, by}, c = arcCentre(*arc);
    const int64_t r = pointPoint(arcStart(*arc), c);
    const bool aIn = pointInSector(a, *arc), bIn = pointInSector(b, *arc);
    if (pointSeg(c, a, b) > r || (!aIn && !bIn))
        return 0;
    const int64_t da = pointPoint(a, c), db = pointPoint(b, c);
    if (da < r && db < r)
        return 0;
    if (da < r) {
        if (db == r || bIn)
            return 1;
    } else if (da == r || aIn) {
        return 1;
    }
    const Pt s = arcStart(*arc), e = arcEnd(*arc);
    return segSeg(a.x, a.y, b.x, b.y, c.x, c.y, s.x, s.y) != 0 &&
                   segSeg(a.x, a.y, b.x, b.y, c.x, c.y, e.x, e.y) != 0
               ? 1
               : 0;
}

} // namespace boarddb::geom
