/*
 * Stores an arc as two ends and a middle point and works out the circle from them when geometry is
 * needed, so no centre or radius is kept that could go stale. The arc runs counter-clockwise on
 * the screen from a through b to c; mirroring, parsing and dragging the middle point exchange the
 * ends where that run would otherwise miss b. Hit testing and the box methods share one membership
 * test, isOnArc, which treats collinear points as the straight line from a to c. Rotations are in
 * tenths of a degree, so 900 is a quarter turn.
 */
#include "capture/arc.h"

#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/polyline.h"
#include "graphics/wide_int.h"
#include "line_scan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace capture {

namespace {

int32_t clamp32(wide v) {
    return static_cast<int32_t>(std::clamp<wide>(v, INT32_MIN, INT32_MAX));
}

// The box of the circle round (cx, cy) with radius r, saturated at the 32-bit limits.
zbox circleBox(int32_t cx, int32_t cy, int32_t r) {
    return {saturate32(int64_t(cx) - r), saturate32(int64_t(cy) - r), saturate32(int64_t(cx) + r),
            saturate32(int64_t(cy) + r)};
}

wide absw(wide v) {
    return v < 0 ? -v : v;
}

// (|n| + |d| / 2) / |d|, negated when exactly one of n and d is negative.
wide roundedQuotient(wide n, wide d) {
    const wide q = (absw(n) + absw(d) / 2) / absw(d);
    return ((n < 0) != (d < 0)) ? -q : q;
}

// A point's direction from the centre, in radians from 0 to 2 pi, growing counter-clockwise on
// the screen (y grows downward) from the right-hand side. It is exact to the last bit of a
// double: a position counted in thousandths of the radius from the sine saturates near the top
// and bottom of the circle, where points several degrees apart (hundreds of units on a large
// arc) came out equal, so that an arc read through its middle point was stored the long way
// round and hit beyond its ends.
double directionOf(const zpoint& p, int32_t cx, int32_t cy) {
    const double angle = std::atan2(double(int64_t(cy) - p.y), double(int64_t(p.x) - cx));
    return angle < 0 ? angle + 2 * M_PI : angle;
}

// Coinciding ends also count as straight, since both products are then zero.
bool isStraight(const zpoint& a, const zpoint& b, const zpoint& c) {
    return a == b || b == c ||
           (int64_t(a.y) - b.y) * (int64_t(a.x) - c.x) == (int64_t(c.y) - a.y) * (int64_t(b.x) - a.x);
}

} // namespace

// Solves the perpendicular bisectors of p1-p2 and p2-p3 as two linear equations in wide integers
// and rounds just the final quotients. For (0,0), (10,10), (20,0), d is 1600 and nx is 16000,
// giving centre (10,0) and radius 10.
int circleFromThreePoints(const zpoint& p1, const zpoint& p2, const zpoint& p3, int32_t& cx, int32_t& cy,
                          int32_t& r) {
    const wide x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
    const wide a1 = 2 * (x1 - x2), b1 = 2 * (y1 - y2), c1 = x1 * x1 - x2 * x2 + y1 * y1 - y2 * y2;
    const wide a2 = 2 * (x2 - x3), b2 = 2 * (y2 - y3), c2 = x2 * x2 - x3 * x3 + y2 * y2 - y3 * y3;
    const wide d = 2 * (a2 * b1 - a1 * b2);
    // Zero means collinear or repeated points, which have no circle. The outputs are still set, to
    // radius 0 at the middle point, and the return value is the same 0 as for a real circle, so
    // callers must recognise this case themselves.
    if (d == 0) {
        cx = p2.x;
        cy = p2.y;
        r = 0;
        return 0;
    }
    const wide nx = 2 * (c2 * b1 - c1 * b2);
    const wide ny = 2 * (c1 * a2 - c2 * a1);
    cx = clamp32(roundedQuotient(nx, d));
    cy = clamp32(roundedQuotient(ny, d));
    // The radius runs from the rounded centre to p1, so p2 and p3 can lie slightly off the
    // resulting circle.
    r = intHypot64(int64_t(p1.x) - cx, int64_t(p1.y) - cy);
    return 0;
}

arc::arc(int32_t layer) : gprim(layer) {}

int arc::copy(const arc& other) {
    // The points are taken over after the base copy succeeds, so a failed copy leaves them
    // unchanged.
    if (gprim::copy(other))
        return 1;
    a = other.a;
    b = other.b;
    c = other.c;
    return 0;
}

gprim* arc::clone() const {
    auto* g = new arc(LAYER_SYMBOLS);
    g->copy(*this);
    return g;
}

int arc::moveBy(const zpoint& offset) {
    for (zpoint* p : {&a, &b, &c})
        *p = {p->x + offset.x, p->y + offset.y};
    return 0;
}

// Puts end a on p and shifts b and c by the same distance, which has to be taken before a changes.
int arc::moveTo(const zpoint& p) {
    const zpoint d{p.x - a.x, p.y - a.y};
    b = {b.x + d.x, b.y + d.y};
    c = {c.x + d.x, c.y + d.y};
    a = p;
    return 0;
}

int arc::rotate90(const zpoint& pivot, int) {
    for (zpoint* p : {&a, &b, &c})
        p->rotateAround(pivot, 0, 0, 900, false);
    return 0;
}

// Reflects in a vertical line and exchanges the ends as well, because the reflected arc would
// otherwise run clockwise from a to c.
int arc::mirror(const zpoint& pivot, const int32_t* lowestX) {
    // Mirroring about a turns that point into c, so a second mirror about a has to use c to undo
    // the first. With a.x 100 and c.x 200 the first gives 0 and 100; the second reflects in x =
    // 100 and gives 100 and 200 again.
    const int64_t line = (rotation == 1800 && pivot == a) ? c.x : pivot.x;
    auto flip = [&](const zpoint& p) { return zpoint{static_cast<int32_t>(2 * line - p.x), p.y}; };
    const zpoint na = flip(c), nb = flip(b), nc = flip(a);
    // The limit, 0 unless the caller gives one, is tested on the reflected points before they are
    // stored, so a refused mirror leaves the arc as it was.
    if (std::min({na.x, nb.x, nc.x}) < (lowestX ? *lowestX : 0))
        return 1;
    a = na;
    b = nb;
    c = nc;
    rotation = (rotation + 1800) % 3600;
    return 0;
}

int arc::drawWithInfo(const displayInfo& info, const zpoint* offset, const zpoint* pivot, int32_t rot,
                      bool mirrored, bool setCopyMode, bool keepColour, bool, const zbox* clip) {
    if (!intersectsClip(offset, clip))
        return 1;
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    zpoint start = transformPoint(a, offset, pivot, rot, mirrored);
    const zpoint middle = transformPoint(b, offset, pivot, rot, mirrored);
    zpoint end = transformPoint(c, offset, pivot, rot, mirrored);
    // Mirroring reverses the turn, so the ends are exchanged to hand drawArc a counter-clockwise
    // run again.
    if (mirrored)
        std::swap(start, end);
    if (setCopyMode)
        env->setDrawMode(dmCopy);
    penScope pen(*env, info, keepColour, false);
    env->drawArc(start, middle, end);
    return 0;
}

int arc::draw(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored, bool setCopyMode,
              bool keepColour, bool allowFill, const zbox* clip) {
    return drawWithInfo(display.resolved(), offset, pivot, rot, mirrored, setCopyMode, keepColour, allowFill,
                        clip);
}

int arc::drawRubberBand(const zpoint* offset) {
    drawenv* env = drawenv::current();
    if (!env)
        return 1;
    rubberBandScope band(*env, true);
    env->drawArc(transformPoint(a, offset, nullptr, 0, false), transformPoint(b, offset, nullptr, 0, false),
                 transformPoint(c, offset, nullptr, 0, false));
    return 1;
}

std::string arc::lineText() const {
    char buf[128];
    // The leading 0 is the first of the seven numbers that parseText scans, and it is ignored
    // there. Six coordinates of up to 11 characters with their blanks make at most 76 characters,
    // which the buffer holds.
    std::snprintf(buf, sizeof buf, "a %d %d %d %d %d %d %d ", 0, a.x, a.y, b.x, b.y, c.x, c.y);
    return buf + display.tokenText() + "\n";
}

int32_t arc::parseText(const char* line) {
    int32_t v[7];
    if (!scanShapeRecord(line, v, 7, display))
        return errInvalidArc;
    a = {v[1], v[2]};
    b = {v[3], v[4]};
    c = {v[5], v[6]};
    // Older files may give the ends in the other turn: they are swapped only when that puts the
    // middle point on the arc. A thin or straight arc whose middle point lies on neither keeps
    // the order written, so that reading and writing it again changes nothing.
    if (!isOnArc(b, 2, nullptr)) {
        // With (0,0), (10,10), (20,0) the run from the left end passes the bottom of the screen
        // circle, where the middle point is, and nothing changes. With the ends written the other
        // way the test fails and this swap repairs it. The tolerance of 2 leaves room for the
        // rounded centre and radius.
        std::swap(a, c);
        if (!isOnArc(b, 2, nullptr))
            std::swap(a, c);
    }
    return 0;
}

char* arc::parseLine(zfile& file, char* line, int32_t size, int32_t& err) {
    return parseShapeLine(*this, file, line, size, err);
}

int arc::write(zfile& file) const {
    return writeText(file, lineText());
}

bool arc::isOnArc(const zpoint& p, int32_t t, hitRecord* hit) {
    if (hit)
        hit->reset();
    // A straight arc has no usable circle, so the line from a to c is tested; the middle point
    // plays no part.
    if (isStraight(a, b, c)) {
        polyline line(LAYER_SYMBOLS);
        line.addVertex(a);
        line.addVertex(c);
        return line.hitTest(p, t, hit);
    }
    int32_t cx, cy, r;
    circleFromThreePoints(a, b, c, cx, cy, r);
    const int64_t reach = int64_t(r) + t;
    // A cheap rejection before the square root and the arctangents.
    if (p.x < cx - reach || p.x > cx + reach || p.y < cy - reach || p.y > cy + reach)
        return false;
    const int32_t d = std::abs(intHypot64(int64_t(p.x) - cx, int64_t(p.y) - cy) - r);
    if (d > t)
        return false;
    // The point must lie in the counter-clockwise run from a to c, which wraps through 0 when a
    // has the larger direction. With a at 5.5 and c at 0.5, directions 6.0 and 0.2 are on the arc
    // and 3.0 is not.
    const double pa = directionOf(a, cx, cy), pc = directionOf(c, cx, cy), pp = directionOf(p, cx, cy);
    // Different ends can still share one direction. The comparisons of a with c then tell whether
    // the run is nearly a full turn, in which case a point near the circle counts whatever its
    // direction.
    bool on;
    if (pa < pc)
        on = pa <= pp && pp <= pc;
    else if (pa > pc)
        on = pp >= pa || pp <= pc;
    else
        on = pp == pa || (a.x < c.x && a.y < cy) || (c.x < a.x && a.y > cy) ||
             (a.y < c.y && int64_t(a.x) == int64_t(cx) + r) || (c.y < a.y && int64_t(a.x) == int64_t(cx) - r);
    if (!on)
        return false;
    if (hit)
        hit->distance = d;
    return true;
}

bool arc::hitTest(const zpoint& p, int32_t t, hitRecord* hit) {
    if (isOnArc(p, t, hit)) {
        fillHitInfo(hit, p);
        return true;
    }
    // The defining points count as hits even when rounding leaves them off the computed circle.
    if (p == a || p == b || p == c) {
        if (hit)
            hit->distance = 0;
        return true;
    }
    return false;
}

// Starts from the ends and adds the leftmost, top, rightmost and bottom points of the circle that
// the arc passes through. For (0,0), (10,10), (20,0) just (10,10) enlarges the box, giving (0,0)
// to (20,10).
int arc::getBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    zbox box{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    int32_t cx, cy, r;
    circleFromThreePoints(a, b, c, cx, cy, r);
    const zbox round = circleBox(cx, cy, r);
    const zpoint extremes[4] = {{round.x1, cy}, {cx, round.y1}, {round.x2, cy}, {cx, round.y2}};
    for (const zpoint& e : extremes)
        if (isOnArc(e, 0, nullptr))
            box.extend(zbox{e.x, e.y, e.x, e.y});
    // A horizontal or vertical line has a box without height or width, so that side grows by 5
    // both ways: 40 to 40 becomes 35 to 45.
    if (box.x1 == box.x2) {
        box.x1 = saturate32(int64_t(box.x1) - 5);
        box.x2 = saturate32(int64_t(box.x2) + 5);
    }
    if (box.y1 == box.y2) {
        box.y1 = saturate32(int64_t(box.y1) - 5);
        box.y2 = saturate32(int64_t(box.y2) + 5);
    }
    x1 = box.x1;
    y1 = box.y1;
    x2 = box.x2;
    y2 = box.y2;
    return 0;
}

void arc::getBox(zbox& out) {
    int32_t cx, cy, r;
    circleFromThreePoints(a, b, c, cx, cy, r);
    out = circleBox(cx, cy, r);
}

bool arc::isInsideBox(const zbox& box) {
    if (!box.contains(a) || !box.contains(b) || !box.contains(c))
        return false;
    if (isStraight(a, b, c))
        return true;
    zbox full;
    getBox(full);
    // When the whole circle fits, so does the arc. Otherwise the circle's extreme points decide,
    // since between its ends an arc reaches furthest there.
    if (box.contains({full.x1, full.y1}) && box.contains({full.x2, full.y2}))
        return true;
    int32_t cx, cy, r;
    circleFromThreePoints(a, b, c, cx, cy, r);
    const zbox round = circleBox(cx, cy, r);
    const zpoint extremes[4] = {{round.x1, cy}, {cx, round.y1}, {round.x2, cy}, {cx, round.y2}};
    for (const zpoint& e : extremes)
        if (isOnArc(e, 0, nullptr) && !box.contains(e))
            return false;
    return true;
}

// Measures to the whole circle through the transformed points; the ends of the arc do not limit
// it.
int32_t arc::distanceTo(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rot,
                        bool mirrored) {
    int32_t cx, cy, r;
    circleFromThreePoints(transformPoint(a, offset, pivot, rot, mirrored),
                          transformPoint(b, offset, pivot, rot, mirrored),
                          transformPoint(c, offset, pivot, rot, mirrored), cx, cy, r);
    return std::abs(intHypot64(int64_t(p.x) - cx, int64_t(p.y) - cy) - r);
}

int arc::grabHandle(const zpoint& p, int32_t) {
    return p == b ? 1 : 0;
}

int arc::moveHandle(const zpoint& p, int32_t tolerance) {
    // The new middle point is stored first because isOnArc has to work on the circle it defines.
    b = p;
    if (!isOnArc(b, tolerance, nullptr))
        std::swap(a, c);
    return 1;
}

int32_t arc::getHandles(std::vector<zpoint>& points, std::vector<int32_t>& kinds) {
    points = {b};
    kinds = {hkVertex};
    return 1;
}

bool arc::rotateFits(const zpoint* pivot, const zpoint* refPoint, const zpoint* lowest) {
    return gprim::rotateFits(pivot ? pivot : (refPoint ? refPoint : &a), nullptr, lowest);
}

bool arc::mirrorFits(const zpoint* pivot, const zpoint* refPoint, const zpoint* lowest) {
    // Agrees with mirror, which at rotation 1800 reflects about c when the pivot is a.
    const zpoint* fallback = rotation == 1800 ? &c : &a;
    return gprim::mirrorFits(pivot ? pivot : (refPoint ? refPoint : fallback), nullptr, lowest);
}

} // namespace capture
