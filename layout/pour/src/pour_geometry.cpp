#include "pcb/pour_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace pcb {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

// The nearest whole unit, halves away from zero (as llround rounds), clamped to 32 bits. Below
// 2^52 the fraction left by truncation is exact, so the rounding is too; larger values, and NaN,
// take the library's way.
int32_t toUnit(double v) {
    if (!(std::abs(v) < 4503599627370496.0))
        return int32_t(std::clamp<long long>(std::llround(v), INT32_MIN, INT32_MAX));
    const long long whole = (long long)v;
    const double rest = v - double(whole);
    const long long r = whole + (rest >= 0.5 ? 1 : rest <= -0.5 ? -1 : 0);
    return int32_t(std::clamp<long long>(r, INT32_MIN, INT32_MAX));
}

double wrapPi(double a) {
    a += kPi;
    // The remainder by a turn, as fmod gives it: exact, and for the angles met here (under two
    // turns either way) one subtraction at most, itself exact (Sterbenz).
    if (a >= kTwoPi && a < 2 * kTwoPi)
        a -= kTwoPi;
    else if (!(a > -kTwoPi && a < kTwoPi))
        a = std::fmod(a, kTwoPi);
    if (a < 0)
        a += kTwoPi;
    return a - kPi;
}

// The angles of an arc's first and second end, taken about the direction of its middle so that
// they differ by at most a quarter turn (a little more after rounding).
struct ArcSpan {
    double start, end;
};
ArcSpan arcSpanOf(const PourEdge& e) {
    const double a1 = std::atan2(double(e.y1) - e.cy, double(e.x1) - e.cx);
    const double a2 = std::atan2(double(e.y2) - e.cy, double(e.x2) - e.cx);
    const double m = std::atan2(std::sin(a1) + std::sin(a2), std::cos(a1) + std::cos(a2));
    return {m + wrapPi(a1 - m), m + wrapPi(a2 - m)};
}

// The spans of the arcs met lately. The arcs of an outline are measured against every stroke
// near it, and a span takes three arc tangents, a sine and a cosine; it depends on the ends and
// the centre alone, so a remembered one is the same to the last bit.
ArcSpan arcSpan(const PourEdge& e) {
    struct Known {
        int32_t x1, y1, x2, y2, cx, cy;
        ArcSpan span;
        bool set;
    };
    constexpr size_t kKnown = 4096;
    thread_local std::vector<Known> known(kKnown);
    const uint64_t h = (uint64_t(uint32_t(e.x1)) * 0x9E3779B97F4A7C15ull ^ uint64_t(uint32_t(e.y1)) * 0xC2B2AE3D27D4EB4Full ^
                        uint64_t(uint32_t(e.x2)) * 0x165667B19E3779F9ull ^ uint64_t(uint32_t(e.y2)) * 0x27D4EB2F165667C5ull ^
                        uint64_t(uint32_t(e.cx)) * 0x94D049BB133111EBull ^ uint64_t(uint32_t(e.cy)) * 0xBF58476D1CE4E5B9ull);
    Known& k = known[(h >> 40) & (kKnown - 1)];
    if (k.set && k.x1 == e.x1 && k.y1 == e.y1 && k.x2 == e.x2 && k.y2 == e.y2 && k.cx == e.cx && k.cy == e.cy)
        return k.span;
    k = {e.x1, e.y1, e.x2, e.y2, e.cx, e.cy, arcSpanOf(e), true};
    return k.span;
}

double arcPointDistance(const PourEdge& e, const ArcSpan& s, double x, double y);
double linePointDistance(const PourEdge& e, double x, double y);

// The fraction along the arc of the point at angle a, about the same middle as its span.
double arcFraction(const ArcSpan& s, double a) {
    const double m = (s.start + s.end) / 2;
    const double v = m + wrapPi(a - m);
    const double d = s.end - s.start;
    return std::abs(d) < 1e-15 ? 0.0 : (v - s.start) / d;
}

// Whether the middle of an arc lies at or right of its centre. The middle is the bisector of
// its ends (their span is under a half turn), so its side is the sign of the sum of the ends'
// unit vectors: no angle need be taken.
bool arcMiddleRight(const PourEdge& e) {
    const double x1 = double(e.x1) - e.cx, y1 = double(e.y1) - e.cy;
    const double x2 = double(e.x2) - e.cx, y2 = double(e.y2) - e.cy;
    const double d1 = std::hypot(x1, y1), d2 = std::hypot(x2, y2);
    // An end on the centre has angle 0, as atan2 gives it.
    return (d1 > 0 ? x1 / d1 : 1.0) + (d2 > 0 ? x2 / d2 : 1.0) >= 0;
}

double cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

// Tolerance of a parameter along an edge: half a unit of its length.
double paramTolerance(const PourEdge& e) {
    const double len = PourEdgeLength(e);
    return len > 0.5 ? 0.5 / len : 1.0;
}

// paramTolerance of an arc whose span is known already.
double spanTolerance(const ArcSpan& s, const PourEdge& arc) {
    const double len = std::abs(s.end - s.start) * arc.radius;
    return len > 0.5 ? 0.5 / len : 1.0;
}

bool inRange(double t, double tol) {
    return t >= -tol && t <= 1 + tol;
}

// The roots u of the line p + u d on the circle (c, r). A line whose nearest approach to the
// centre is within a unit of the radius touches the circle at that nearest point: corners are
// rounded to whole units, and near a tangent the two roots of a line that cuts the circle by a
// fraction of a unit lie far apart along it (on a radius of 10000, 0.1 units inside gives roots
// 45 units either side of the touching point), so that one of them would cut a stroke in the
// wrong place.
int lineCircle(double px, double py, double dx, double dy, double cx, double cy, double r, double u[2]) {
    const double a = dx * dx + dy * dy;
    if (a < 1e-12)
        return 0;
    const double foot = ((cx - px) * dx + (cy - py) * dy) / a;
    const double nearest = std::hypot(px + foot * dx - cx, py + foot * dy - cy);
    if (std::abs(nearest - r) <= 1.0) {
        u[0] = u[1] = foot;
        return 1;
    }
    if (nearest > r)
        return 0;
    const double half = std::sqrt(r * r - nearest * nearest) / std::sqrt(a);
    u[0] = foot - half;
    u[1] = foot + half;
    return 2;
}

void crossLineLine(const PourEdge& e, const PourEdge& w, std::vector<double>& at) {
    const double ex = double(e.x2) - e.x1, ey = double(e.y2) - e.y1;
    const double wx = double(w.x2) - w.x1, wy = double(w.y2) - w.y1;
    const double den = cross(ex, ey, wx, wy);
    const double scale = std::sqrt((ex * ex + ey * ey) * (wx * wx + wy * wy));
    if (scale == 0 || std::abs(den) <= 1e-12 * scale)
        return; // parallel: a shared stretch is judged by the inside test of its pieces
    const double rx = double(w.x1) - e.x1, ry = double(w.y1) - e.y1;
    const double t = cross(rx, ry, wx, wy) / den, u = cross(rx, ry, ex, ey) / den;
    if (inRange(t, paramTolerance(e)) && inRange(u, paramTolerance(w)))
        at.push_back(std::clamp(t, 0.0, 1.0));
}

void crossLineArc(const PourEdge& line, const PourEdge& arc, bool lineIsEdge, std::vector<double>& at) {
    const double dx = double(line.x2) - line.x1, dy = double(line.y2) - line.y1;
    double u[2];
    const int n = lineCircle(line.x1, line.y1, dx, dy, arc.cx, arc.cy, arc.radius, u);
    if (n == 0)
        return;
    const ArcSpan s = arcSpan(arc);
    const double lt = paramTolerance(line), atol = spanTolerance(s, arc);
    for (int i = 0; i < n; ++i) {
        if (!inRange(u[i], lt))
            continue;
        const double x = line.x1 + u[i] * dx, y = line.y1 + u[i] * dy;
        const double f = arcFraction(s, std::atan2(y - arc.cy, x - arc.cx));
        if (!inRange(f, atol))
            continue;
        at.push_back(std::clamp(lineIsEdge ? u[i] : f, 0.0, 1.0));
    }
}

void crossArcArc(const PourEdge& e, const PourEdge& w, std::vector<double>& at) {
    const double dx = double(w.cx) - e.cx, dy = double(w.cy) - e.cy;
    const double d = std::hypot(dx, dy);
    const double r1 = e.radius, r2 = w.radius;
    if (d < 1e-9 || d > r1 + r2 + 1.0 || d < std::abs(r1 - r2) - 1.0)
        return; // concentric arcs share no crossing; a shared stretch is judged by the inside test
    const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
    // Circles within a unit of touching touch on the line of centres (as a line and a circle do).
    const bool touching = std::abs(d - (r1 + r2)) <= 1.0 || std::abs(d - std::abs(r1 - r2)) <= 1.0;
    const double h = touching ? 0.0 : std::sqrt(std::max(0.0, r1 * r1 - a * a));
    const double mx = e.cx + a * dx / d, my = e.cy + a * dy / d;
    const ArcSpan se = arcSpan(e), sw = arcSpan(w);
    const double et = spanTolerance(se, e), wt = spanTolerance(sw, w);
    for (int k = 0; k < (h == 0 ? 1 : 2); ++k) {
        const double sign = k == 0 ? 1 : -1;
        const double x = mx - sign * h * dy / d, y = my + sign * h * dx / d;
        const double fe = arcFraction(se, std::atan2(y - e.cy, x - e.cx));
        const double fw = arcFraction(sw, std::atan2(y - w.cy, x - w.cx));
        if (inRange(fe, et) && inRange(fw, wt))
            at.push_back(std::clamp(fe, 0.0, 1.0));
    }
}

bool boxesMeet(const PourEdge& a, const PourEdge& b, int32_t margin) {
    return int64_t(a.xmax) + margin >= b.xmin && int64_t(b.xmax) + margin >= a.xmin &&
           int64_t(a.y2) + margin >= b.y1 && int64_t(b.y2) + margin >= a.y1;
}

// The parameter along e of the point of e nearest to (x, y).
double parameterOf(const PourEdge& e, double x, double y) {
    if (e.kind == PourEdgeArc)
        return arcFraction(arcSpan(e), std::atan2(y - e.cy, x - e.cx));
    const double dx = double(e.x2) - e.x1, dy = double(e.y2) - e.y1, l2 = dx * dx + dy * dy;
    return l2 > 0 ? ((x - e.x1) * dx + (y - e.y1) * dy) / l2 : 0.0;
}

} // namespace

PourEdge PourMakeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width) {
    PourEdge e;
    if (y2 < y1 || (y1 == y2 && x2 < x1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
    e.xmin = std::min(x1, x2);
    e.xmax = std::max(x1, x2);
    e.width = width;
    e.kind = PourEdgeLine;
    if (x1 == x2)
        e.flags = PourEdgeVertical;
    else if (y1 == y2)
        e.flags = PourEdgeHorizontal;
    return e;
}

PourEdge PourMakeArc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx, int32_t cy, int32_t r,
                     int32_t width) {
    PourEdge e;
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
    e.cx = cx, e.cy = cy, e.radius = r;
    e.xmin = std::min(x1, x2);
    e.xmax = std::max(x1, x2);
    e.width = width;
    e.kind = PourEdgeArc;
    e.flags = uint16_t(PourQuadrantBits(x1, y1, cx, cy, 0) & PourQuadrantBits(x2, y2, cx, cy, 0));
    return e;
}

void PourOutline::finish() {
    if (edges.empty())
        return;
    xmin = ymin = INT32_MAX;
    xmax = ymax = INT32_MIN;
    for (PourEdge& e : edges) {
        setOwner(e, owner);
        e.engineWord = int16_t(net);
        xmin = std::min(xmin, e.xmin);
        xmax = std::max(xmax, e.xmax);
        ymin = std::min(ymin, e.y1);
        ymax = std::max(ymax, e.y2);
    }
}

void PourAppendArc(std::vector<PourEdge>& out, int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t cx,
                   int32_t cy, int32_t r, bool counterClockwise, int32_t width) {
    if (r <= 0)
        return;
    const double as = std::atan2(double(sy) - cy, double(sx) - cx);
    const double ae = std::atan2(double(ey) - cy, double(ex) - cx);
    double sweep = counterClockwise ? ae - as : as - ae;
    while (sweep <= 1e-9)
        sweep += kTwoPi;
    if (sx == ex && sy == ey)
        sweep = kTwoPi;
    const double dir = counterClockwise ? 1 : -1;
    int32_t px = sx, py = sy;
    // The axis points of the circle at quarter turns, exact integers; a circle about a point near
    // the end of the unit range (an outline corner beyond the workspace, clamped) keeps them there.
    const int32_t right = PourClampUnit(int64_t(cx) + r), left = PourClampUnit(int64_t(cx) - r);
    const int32_t top = PourClampUnit(int64_t(cy) + r), bottom = PourClampUnit(int64_t(cy) - r);
    const int32_t axisX[4] = {right, cx, left, cx};
    const int32_t axisY[4] = {cy, top, cy, bottom};
    double a = as;
    const double stop = as + dir * sweep;
    for (int guard = 0; guard < 8; ++guard) {
        // The next axis angle strictly beyond a in the direction of travel.
        double k = counterClockwise ? std::floor(a / (kPi / 2) + 1e-9) + 1 : std::ceil(a / (kPi / 2) - 1e-9) - 1;
        const double next = k * (kPi / 2);
        if ((counterClockwise && next >= stop - 1e-9) || (!counterClockwise && next <= stop + 1e-9))
            break;
        const int q = ((int(std::llround(k)) % 4) + 4) % 4;
        if (axisX[q] != px || axisY[q] != py)
            out.push_back(PourMakeArc(px, py, axisX[q], axisY[q], cx, cy, r, width));
        px = axisX[q], py = axisY[q];
        a = next;
    }
    if (px != ex || py != ey)
        out.push_back(PourMakeArc(px, py, ex, ey, cx, cy, r, width));
}

PourOutline PourCircleOutline(int32_t x, int32_t y, int32_t r, int32_t width) {
    PourOutline o;
    o.edges.reserve(4);
    const int32_t start = PourClampUnit(int64_t(x) + r);
    PourAppendArc(o.edges, start, y, start, y, x, y, r, true, width);
    o.finish();
    return o;
}

PourOutline PourPolygon(const std::vector<std::pair<int32_t, int32_t>>& points, int32_t width) {
    PourOutline o;
    const size_t n = points.size();
    o.edges.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % n];
        if (a != b)
            o.edges.push_back(PourMakeLine(a.first, a.second, b.first, b.second, width));
    }
    o.finish();
    return o;
}

PourOutline PourRectOutline(int32_t x, int32_t y, int32_t hx, int32_t hy, int32_t angle, int32_t width) {
    const double a = double(angle % 21600) * kPi / 10800, c = std::cos(a), s = std::sin(a);
    const bool quarter = angle % 5400 == 0;
    std::vector<std::pair<int32_t, int32_t>> pts;
    const int sx[4] = {1, 1, -1, -1}, sy[4] = {1, -1, -1, 1};
    for (int i = 0; i < 4; ++i) {
        const double px = sx[i] * double(hx), py = sy[i] * double(hy);
        if (quarter) {
            const int turns = ((angle / 5400) % 4 + 4) % 4;
            int64_t qx = int64_t(sx[i]) * hx, qy = int64_t(sy[i]) * hy;
            for (int t = 0; t < turns; ++t)
                std::tie(qx, qy) = std::pair(-qy, qx);
            pts.emplace_back(toUnit(double(x) + double(qx)), toUnit(double(y) + double(qy)));
        } else {
            pts.emplace_back(toUnit(x + px * c - py * s), toUnit(y + px * s + py * c));
        }
    }
    return PourPolygon(pts, width);
}

PourOutline PourStadium(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d, int32_t width) {
    const double dx = double(x2) - x1, dy = double(y2) - y1, len = std::hypot(dx, dy);
    if (len < 1)
        return PourCircleOutline(x1, y1, d, width);
    const double nx = -dy / len * d, ny = dx / len * d;
    const int32_t ax = toUnit(x1 - nx), ay = toUnit(y1 - ny), bx = toUnit(x2 - nx), by = toUnit(y2 - ny);
    const int32_t cx = toUnit(x2 + nx), cy = toUnit(y2 + ny), ex = toUnit(x1 + nx), ey = toUnit(y1 + ny);
    PourOutline o;
    o.edges.reserve(8); // two sides and at most three quarter-turn pieces a cap
    o.edges.push_back(PourMakeLine(ax, ay, bx, by, width));
    PourAppendArc(o.edges, bx, by, cx, cy, x2, y2, d, true, width);
    o.edges.push_back(PourMakeLine(cx, cy, ex, ey, width));
    PourAppendArc(o.edges, ex, ey, ax, ay, x1, y1, d, true, width);
    o.finish();
    return o;
}

PourPoint PourEdgeAt(const PourEdge& e, double t) {
    if (e.kind == PourEdgeArc) {
        const ArcSpan s = arcSpan(e);
        if (t <= 0)
            return {double(e.x1), double(e.y1)};
        if (t >= 1)
            return {double(e.x2), double(e.y2)};
        const double a = s.start + t * (s.end - s.start);
        return {e.cx + e.radius * std::cos(a), e.cy + e.radius * std::sin(a)};
    }
    return {e.x1 + t * (double(e.x2) - e.x1), e.y1 + t * (double(e.y2) - e.y1)};
}

double PourEdgeLength(const PourEdge& e) {
    if (e.kind == PourEdgeArc) {
        const ArcSpan s = arcSpan(e);
        return std::abs(s.end - s.start) * e.radius;
    }
    return std::hypot(double(e.x2) - e.x1, double(e.y2) - e.y1);
}

PourEdge PourEdgePiece(const PourEdge& e, double t0, double t1) {
    const PourPoint a = PourEdgeAt(e, t0), b = PourEdgeAt(e, t1);
    PourEdge p = e.kind == PourEdgeArc
                     ? PourMakeArc(toUnit(a.x), toUnit(a.y), toUnit(b.x), toUnit(b.y), e.cx, e.cy, e.radius, e.width)
                     : PourMakeLine(toUnit(a.x), toUnit(a.y), toUnit(b.x), toUnit(b.y), e.width);
    p.engine8 = e.engine8, p.engine9 = e.engine9;
    p.engine16 = e.engine16, p.engine17 = e.engine17;
    p.engineWord = e.engineWord, p.engineWord2 = e.engineWord2;
    if (e.kind == PourEdgeLine) {
        p.cx = e.cx, p.cy = e.cy;
        p.flags = uint16_t(p.flags | (e.flags & (PourEdgeTie | PourEdgeConnected)));
    } else {
        p.flags = uint16_t(p.flags | (e.flags & PourEdgeConnected));
    }
    return p;
}

double PourPointDistance(const PourEdge& e, double x, double y) {
    if (e.kind == PourEdgeArc) {
        const ArcSpan s = arcSpan(e);
        return arcPointDistance(e, s, x, y);
    }
    return linePointDistance(e, x, y);
}

namespace {

double arcPointDistance(const PourEdge& e, const ArcSpan& s, double x, double y) {
    const double f = arcFraction(s, std::atan2(y - e.cy, x - e.cx));
    if (f >= 0 && f <= 1)
        return std::abs(std::hypot(x - e.cx, y - e.cy) - e.radius);
    return std::min(std::hypot(x - e.x1, y - e.y1), std::hypot(x - e.x2, y - e.y2));
}

double linePointDistance(const PourEdge& e, double x, double y) {
    const double dx = double(e.x2) - e.x1, dy = double(e.y2) - e.y1;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((x - e.x1) * dx + (y - e.y1) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (e.x1 + t * dx), y - (e.y1 + t * dy));
}

} // namespace

PourSide PourWinding(const PourOutline& o, double x, double y, double onTolerance) {
    int crossings = 0;
    for (const PourEdge& e : o.edges) {
        if (e.kind != PourEdgeLine && e.kind != PourEdgeArc)
            continue;
        if (e.xmax + onTolerance >= x && e.xmin - onTolerance <= x && e.y2 + onTolerance >= y &&
            e.y1 - onTolerance <= y && PourPointDistance(e, x, y) <= onTolerance)
            return PourSide::On;
        if ((e.y1 > y) == (e.y2 > y) || e.xmax < x)
            continue;
        double cx;
        if (e.kind == PourEdgeLine) {
            cx = e.x1 + (y - e.y1) * (double(e.x2) - e.x1) / (double(e.y2) - e.y1);
        } else {
            const double h = std::sqrt(std::max(0.0, double(e.radius) * e.radius - (y - e.cy) * (y - e.cy)));
            cx = arcMiddleRight(e) ? e.cx + h : e.cx - h;
        }
        if (cx > x)
            ++crossings;
    }
    return crossings % 2 ? PourSide::Inside : PourSide::Outside;
}

void PourCrossEdge(const PourEdge& e, const PourOutline& o, std::vector<double>& at) {
    bool spanKnown = false;
    ArcSpan eSpan{};
    for (const PourEdge& w : o.edges) {
        if (!boxesMeet(e, w, 2))
            continue;
        const bool eLine = e.kind == PourEdgeLine, wLine = w.kind == PourEdgeLine;
        if (eLine && wLine)
            crossLineLine(e, w, at);
        else if (eLine && w.kind == PourEdgeArc)
            crossLineArc(e, w, true, at);
        else if (e.kind == PourEdgeArc && wLine)
            crossLineArc(w, e, false, at);
        else if (e.kind == PourEdgeArc && w.kind == PourEdgeArc)
            crossArcArc(e, w, at);
        // An end of an outline edge lying on e is where e may go from along the outline to inside
        // it: at a bend the side of one track's outline ends on the cap of the other's, and meets
        // it at a tangent, where the crossing itself cannot be found reliably.
        for (const auto& [x, y] : {std::pair{w.x1, w.y1}, std::pair{w.x2, w.y2}}) {
            // An end two units or more beyond e's box is more than a unit from e (an arc piece
            // strays from the box of its ends by less than a unit).
            if (x < e.xmin - 2 || x > e.xmax + 2 || y < e.y1 - 2 || y > e.y2 + 2)
                continue;
            double d;
            if (e.kind == PourEdgeArc) {
                if (!spanKnown)
                    eSpan = arcSpan(e), spanKnown = true;
                d = arcPointDistance(e, eSpan, x, y);
            } else {
                d = linePointDistance(e, x, y);
            }
            if (d <= 1.0)
                at.push_back(std::clamp(parameterOf(e, x, y), 0.0, 1.0));
        }
    }
}

bool PourCrossPair(const PourEdge& a, const PourEdge& b) {
    // Asked for many pairs of strokes: the one-edge outline and the list keep their room.
    thread_local PourOutline one;
    thread_local std::vector<double> at;
    one.edges.assign(1, b);
    at.clear();
    PourCrossEdge(a, one, at);
    return !at.empty();
}

bool PourEdgesTouch(const PourEdge& a, const PourEdge& b, double tolerance) {
    if (!boxesMeet(a, b, int32_t(tolerance) + 2))
        return false;
    if (PourPointDistance(b, a.x1, a.y1) <= tolerance || PourPointDistance(b, a.x2, a.y2) <= tolerance ||
        PourPointDistance(a, b.x1, b.y1) <= tolerance || PourPointDistance(a, b.x2, b.y2) <= tolerance)
        return true;
    return PourCrossPair(a, b);
}

void PourCutEdge(const PourEdge& e, const PourOutline& o, bool keepInside, std::vector<PourEdge>& kept, bool& whole) {
    constexpr double onTolerance = 2;
    // Called for every stroke and outline that meet: the working lists keep their room between calls.
    thread_local std::vector<double> at, cuts;
    thread_local std::vector<std::pair<double, double>> spans;
    at.clear();
    PourCrossEdge(e, o, at);
    auto keep = [&](double t0, double t1) {
        const PourPoint m = PourEdgeAt(e, (t0 + t1) / 2);
        // A point beyond the outline's box by more than the tolerance is outside a closed
        // outline: no edge is near it, and a ray from it crosses the outline an even number of
        // times or not at all.
        const bool beyond = m.x < o.xmin - onTolerance || m.x > o.xmax + onTolerance || m.y < o.ymin - onTolerance ||
                            m.y > o.ymax + onTolerance;
        const PourSide side = beyond ? PourSide::Outside : PourWinding(o, m.x, m.y, onTolerance);
        return side == PourSide::On || (side == PourSide::Inside) == keepInside;
    };
    whole = false;
    if (at.empty()) {
        whole = keep(0, 1);
        return;
    }
    at.push_back(0);
    at.push_back(1);
    std::sort(at.begin(), at.end());
    const double len = PourEdgeLength(e);
    const double minStep = len > 0 ? 1.0 / len : 1;
    cuts.clear();
    for (double t : at)
        if (cuts.empty() || t - cuts.back() > minStep)
            cuts.push_back(t);
        else if (t == 1)
            cuts.back() = 1;
    if (cuts.size() < 2) {
        whole = keep(0, 1);
        return;
    }
    cuts.front() = 0;
    cuts.back() = 1;
    double start = -1;
    spans.clear();
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const bool k = keep(cuts[i], cuts[i + 1]);
        if (k && start < 0)
            start = cuts[i];
        if (!k && start >= 0) {
            spans.emplace_back(start, cuts[i]);
            start = -1;
        }
    }
    if (start >= 0)
        spans.emplace_back(start, 1.0);
    if (spans.size() == 1 && spans[0].first == 0 && spans[0].second == 1) {
        whole = true;
        return;
    }
    for (const auto& [t0, t1] : spans) {
        const PourEdge p = PourEdgePiece(e, t0, t1);
        if (p.x1 != p.x2 || p.y1 != p.y2)
            kept.push_back(p);
    }
}

double PourBoxSegmentDistance(double xmin, double ymin, double xmax, double ymax, double x1, double y1, double x2,
                              double y2) {
    // The part of the segment inside the box, by clipping its parameter at each side.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    auto clip = [&](double p, double q) { // keeps the parameters where p t <= q
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        return t0 <= t1;
    };
    if (clip(-dx, x1 - xmin) && clip(dx, xmax - x1) && clip(-dy, y1 - ymin) && clip(dy, ymax - y1))
        return 0;
    // Squared distances, one root at the end.
    auto pointToBox = [&](double x, double y) {
        const double ox = std::max({xmin - x, 0.0, x - xmax}), oy = std::max({ymin - y, 0.0, y - ymax});
        return ox * ox + oy * oy;
    };
    const double l2 = dx * dx + dy * dy;
    auto pointToSegment = [&](double x, double y) {
        const double t = l2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / l2, 0.0, 1.0) : 0.0;
        const double ox = x - (x1 + t * dx), oy = y - (y1 + t * dy);
        return ox * ox + oy * oy;
    };
    return std::sqrt(std::min({pointToBox(x1, y1), pointToBox(x2, y2), pointToSegment(xmin, ymin),
                               pointToSegment(xmin, ymax), pointToSegment(xmax, ymin), pointToSegment(xmax, ymax)}));
}

bool PourSegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    const double d1 = cross(bx - ax, by - ay, cx - ax, cy - ay), d2 = cross(bx - ax, by - ay, dx - ax, dy - ay);
    const double d3 = cross(dx - cx, dy - cy, ax - cx, ay - cy), d4 = cross(dx - cx, dy - cy, bx - cx, by - cy);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    // A corner of one lying on the other (not at a shared end) also makes the outline cross itself.
    auto onSegment = [](double px, double py, double qx, double qy, double rx, double ry) {
        return std::min(px, qx) <= rx && rx <= std::max(px, qx) && std::min(py, qy) <= ry && ry <= std::max(py, qy);
    };
    auto sameAs = [](double px, double py, double qx, double qy) { return px == qx && py == qy; };
    if (d1 == 0 && onSegment(ax, ay, bx, by, cx, cy) && !sameAs(cx, cy, ax, ay) && !sameAs(cx, cy, bx, by))
        return true;
    if (d2 == 0 && onSegment(ax, ay, bx, by, dx, dy) && !sameAs(dx, dy, ax, ay) && !sameAs(dx, dy, bx, by))
        return true;
    return false;
}

} // namespace pcb
