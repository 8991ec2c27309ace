#include "graphics/geometry.h"

#include "graphics/wide_int.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace capture {

namespace {

int sign(wide v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Cross product of (b - a) and (c - a)'s components as used by the segment tests.
wide cross(int64_t ux, int64_t uy, int64_t vx, int64_t vy) {
    return wide(ux) * vy - wide(uy) * vx;
}

bool between(int32_t v, int32_t a, int32_t b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
}

} // namespace

int32_t intHypot64(int64_t dx, int64_t dy) {
    const uwide a = static_cast<uwide>(dx < 0 ? -dx : dx);
    const uwide b = static_cast<uwide>(dy < 0 ? -dy : dy);
    const uwide c = 4 * (a * a + b * b);
    // d = ceil(sqrt(c)); the length rounded to the nearest integer (halves down) is d / 2.
    auto d = static_cast<uwide>(std::sqrt(static_cast<long double>(c)));
    while (d * d < c)
        ++d;
    while (d > 0 && (d - 1) * (d - 1) >= c)
        --d;
    return clamp32(static_cast<int64_t>(d / 2));
}

int32_t pageDistance(int64_t dx, int64_t dy) {
    if (dy == 0)
        return clamp32(dx < 0 ? -dx : dx);
    if (dx == 0)
        return clamp32(dy < 0 ? -dy : dy);
    return intHypot64(dx, dy);
}

int32_t zpoint::distanceTo(const zpoint& other) const {
    return pageDistance(int64_t(other.x) - x, int64_t(other.y) - y);
}

int zpoint::rotateAround(const zpoint& pivot, int32_t dx, int32_t dy, int32_t rotation, bool mirror) {
    const int64_t m = mirror ? -1 : 1;
    const int64_t px = pivot.x, py = pivot.y;
    int64_t nx = 0, ny = 0;
    // Whole turns count for nothing; a negative angle keeps a negative remainder, which no case
    // takes.
    switch (rotation % 3600) {
    case 0:
        nx = dx + px - m * (px - x);
        ny = int64_t(dy) + y;
        break;
    case 900:
        nx = dx + px - m * (py - y);
        ny = dy + py + (px - x);
        break;
    case 1800:
        nx = dx + px + m * (px - x);
        ny = dy + 2 * py - y;
        break;
    case 2700:
        nx = dx + px + m * (py - y);
        ny = dy + py - (px - x);
        break;
    default:
        x = 0;
        y = 0;
        return 0;
    }
    if (nx > 32767 || ny > 32767)
        return 1;
    x = static_cast<int32_t>(nx);
    y = static_cast<int32_t>(ny);
    return 0;
}

void zbox::normalize() {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
}

bool zbox::contains(const zpoint& p) const {
    return between(p.x, x1, x2) && between(p.y, y1, y2);
}

bool zbox::onEdge(const zpoint& p) const {
    if ((p.x == x1 || p.x == x2) && between(p.y, y1, y2))
        return true;
    return (p.y == y1 || p.y == y2) && between(p.x, x1, x2);
}

bool zbox::intersect(const zbox& other, zbox* overlap) const {
    zbox a = *this, b = other;
    a.normalize();
    b.normalize();
    if (a.x1 > b.x2 || b.x1 > a.x2 || a.y1 > b.y2 || b.y1 > a.y2)
        return false;
    if (overlap)
        *overlap =
            zbox{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
    return true;
}

bool zbox::isStrictlyInside(const zbox& other) const {
    zbox a = *this, b = other;
    a.normalize();
    b.normalize();
    return b.x1 < a.x1 && a.x2 < b.x2 && b.y1 < a.y1 && a.y2 < b.y2;
}

void zbox::extend(const zbox& other) {
    zbox o = other;
    o.normalize();
    if (isZero()) {
        *this = o;
        return;
    }
    normalize();
    x1 = std::min(x1, o.x1);
    y1 = std::min(y1, o.y1);
    x2 = std::max(x2, o.x2);
    y2 = std::max(y2, o.y2);
}

int32_t saturate32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int32_t zbox::inflate(int32_t margin) {
    normalize();
    x1 = saturate32(int64_t(x1) - margin);
    y1 = saturate32(int64_t(y1) - margin);
    x2 = saturate32(int64_t(x2) + margin);
    y2 = saturate32(int64_t(y2) + margin);
    return margin;
}

void zbox::moveBy(int32_t dx, int32_t dy) {
    x1 += dx;
    x2 += dx;
    y1 += dy;
    y2 += dy;
}

int32_t zbox::distanceToCenter(const zpoint& p) const {
    zbox b = *this;
    b.normalize();
    const int64_t cx = b.x1 + (int64_t(b.x2) - b.x1) / 2;
    const int64_t cy = b.y1 + (int64_t(b.y2) - b.y1) / 2;
    return pageDistance(p.x - cx, p.y - cy);
}

int32_t zbox::distanceToEdge(const zpoint& p) const {
    const int64_t h = std::min(std::llabs(int64_t(p.x) - x1), std::llabs(int64_t(p.x) - x2));
    const int64_t v = std::min(std::llabs(int64_t(p.y) - y1), std::llabs(int64_t(p.y) - y2));
    const bool outX = !between(p.x, x1, x2);
    const bool outY = !between(p.y, y1, y2);
    if (outX && outY)
        return pageDistance(h, v);
    if (outX)
        return clamp32(h);
    if (outY)
        return clamp32(v);
    return clamp32(std::min(h, v));
}

void zbox::nearestEdgePoint(const zpoint& p, zpoint& out) const {
    const int64_t dx1 = std::llabs(int64_t(p.x) - x1), dx2 = std::llabs(int64_t(p.x) - x2);
    const int64_t dy1 = std::llabs(int64_t(p.y) - y1), dy2 = std::llabs(int64_t(p.y) - y2);
    const int32_t xn = dx1 <= dx2 ? x1 : x2;
    const int32_t yn = dy1 <= dy2 ? y1 : y2;
    const bool outX = !between(p.x, x1, x2);
    if (!between(p.y, y1, y2)) {
        out = outX ? zpoint{xn, yn} : zpoint{p.x, yn};
        return;
    }
    if (outX || std::min(dy1, dy2) >= std::min(dx1, dx2))
        out = zpoint{xn, p.y};
    else
        out = zpoint{p.x, yn};
}

long double zsegment::slope() const {
    if (a.x == b.x)
        return 2147483647.0L;
    return static_cast<long double>(int64_t(b.y) - a.y) / static_cast<long double>(int64_t(b.x) - a.x);
}

bool zsegment::containsPoint(const zpoint& p) const {
    if (a.y == b.y)
        return p.y == a.y && between(p.x, a.x, b.x);
    if (a.x == b.x)
        return p.x == a.x && between(p.y, a.y, b.y);
    if (!between(p.x, a.x, b.x) || !between(p.y, a.y, b.y))
        return false;
    return wide(int64_t(b.x) - a.x) * (int64_t(p.y) - a.y) == wide(int64_t(p.x) - a.x) * (int64_t(b.y) - a.y);
}

bool zsegment::intersect(const zsegment& other, zpoint* at) const {
    const zpoint& p1 = a;
    const zpoint& p2 = b;
    const zpoint& q1 = other.a;
    const zpoint& q2 = other.b;
    if (p1 == p2) {
        if (!other.containsPoint(p1))
            return false;
        if (at)
            *at = p1;
        return true;
    }
    const int64_t P1x = p1.x, P1y = p1.y, P2x = p2.x, P2y = p2.y;
    const int64_t Q1x = q1.x, Q1y = q1.y, Q2x = q2.x, Q2y = q2.y;
    // Signs only: the products of two crosses are never formed.
    const int m = sign(cross(P1x - Q1x, P1y - Q1y, P2x - Q1x, P2y - Q1y));
    const int o = m * sign(cross(P1x - Q2x, P1y - Q2y, P2x - Q2x, P2y - Q2y));
    const wide t1 = wide(P1x - Q1x) * (P1y - Q2y) - wide(P1y - Q1y) * (P1x - Q2x);
    const wide t2 = wide(P2y - Q2y) * (P2x - Q1x) - wide(P2y - Q1y) * (P2x - Q2x);
    const int t = sign(t1) * sign(t2);
    if (o > 0 || t > 0)
        return false;
    if (o < 0 && t < 0) {
        if (P1y == P2y && Q1y == Q2y && P1y != Q1y)
            return false;
        if (P1x == P2x && Q1x == Q2x && P1x != Q1x)
            return false;
        const wide a1 = P2y - P1y, b1 = P1x - P2x, c1 = -(P2y * b1) - P2x * a1;
        const wide a2 = Q2y - Q1y, b2 = Q1x - Q2x, c2 = -(Q2y * b2) - Q2x * a2;
        const wide f = a1 * b2 - a2 * b1;
        if (f == 0)
            return false;
        if (at)
            *at = zpoint{clamp32(static_cast<int64_t>((c2 * b1 - b2 * c1) / f)),
                         clamp32(static_cast<int64_t>((a2 * c1 - a1 * c2) / f))};
        return true;
    }
    zpoint candidate;
    bool found;
    if (o == 0) {
        candidate = m != 0 ? q2 : q1;
        found = containsPoint(candidate);
    } else {
        candidate = (t1 == 0) ? p1 : p2;
        found = other.containsPoint(candidate);
    }
    if (found && at)
        *at = candidate;
    return found;
}

namespace {

// The foot of the perpendicular from p on the sloped line through a and b, truncated.
zpoint footOnLine(const zpoint& a, const zpoint& b, const zpoint& p) {
    const long double e =
        static_cast<long double>(int64_t(b.y) - a.y) / static_cast<long double>(int64_t(b.x) - a.x);
    const long double k = a.y - e * a.x;
    const long double px = p.x, py = p.y;
    const long double xf = e * (px / e + py - k) / (e * e + 1);
    const long double yf = (k + e * e * (px / e + py)) / (e * e + 1);
    return zpoint{clamp32(static_cast<int64_t>(xf)), clamp32(static_cast<int64_t>(yf))};
}

bool strictlyBetween(int32_t v, int32_t a, int32_t b) {
    return v > std::min(a, b) && v < std::max(a, b);
}

// The end whose coordinate is nearer to v (the second end on a tie).
const zpoint& nearerEnd(int64_t v, int64_t e1, int64_t e2, const zpoint& a, const zpoint& b) {
    return std::llabs(v - e1) < std::llabs(v - e2) ? a : b;
}

} // namespace

int32_t zsegment::distanceTo(const zpoint& p) const {
    if (a == b)
        return p.distanceTo(a);
    if (a.x == b.x) {
        if ((p.y < a.y && p.y < b.y) || (p.y > a.y && p.y > b.y))
            return p.distanceTo(nearerEnd(p.y, a.y, b.y, a, b));
        return clamp32(std::llabs(int64_t(p.x) - a.x));
    }
    if (a.y == b.y) {
        if ((p.x < a.x && p.x < b.x) || (p.x > a.x && p.x > b.x))
            return p.distanceTo(nearerEnd(p.x, a.x, b.x, a, b));
        return clamp32(std::llabs(int64_t(p.y) - a.y));
    }
    const zpoint f = footOnLine(a, b, p);
    if (strictlyBetween(f.x, a.x, b.x) && strictlyBetween(f.y, a.y, b.y)) {
        const wide a1 = int64_t(b.y) - a.y, b1 = int64_t(a.x) - b.x;
        const wide c1 = -(wide(b.y) * b1) - wide(b.x) * a1;
        wide num = a1 * p.x + b1 * p.y + c1;
        if (num < 0)
            num = -num;
        const int64_t len =
            intHypot64(static_cast<int64_t>(a1 < 0 ? -a1 : a1), static_cast<int64_t>(b1 < 0 ? -b1 : b1));
        return len == 0 ? 0 : clamp32(static_cast<int64_t>(num / len));
    }
    return std::min(p.distanceTo(a), p.distanceTo(b));
}

void zsegment::nearestPoint(const zpoint& p, zpoint& out) const {
    if (a == b) {
        out = a;
        return;
    }
    if (a.x == b.x) {
        out = between(p.y, a.y, b.y) ? zpoint{a.x, p.y} : nearerEnd(p.y, a.y, b.y, a, b);
        return;
    }
    if (a.y == b.y) {
        out = between(p.x, a.x, b.x) ? zpoint{p.x, a.y} : nearerEnd(p.x, a.x, b.x, a, b);
        return;
    }
    const zpoint f = footOnLine(a, b, p);
    if (strictlyBetween(f.x, a.x, b.x) && strictlyBetween(f.y, a.y, b.y)) {
        out = f;
        return;
    }
    out = f.distanceTo(a) < f.distanceTo(b) ? a : b;
}

zpolygon::zpolygon(const zpoint* points, int32_t count) {
    if (points && count > 0)
        points_.assign(points, points + count);
}

void zpolygon::bounds(zbox& out) const {
    if (points_.empty()) {
        out = zbox{};
        return;
    }
    out = zbox{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
    for (const zpoint& p : points_) {
        out.x1 = std::min(out.x1, p.x);
        out.y1 = std::min(out.y1, p.y);
        out.x2 = std::max(out.x2, p.x);
        out.y2 = std::max(out.y2, p.y);
    }
}

bool zpolygon::containsPoint(const zpoint& p) const {
    if (points_.empty())
        return false;
    if (points_.size() == 1)
        return points_[0] == p;
    zbox box;
    bounds(box);
    if (!box.contains(p))
        return false;
    const zsegment probe{p, zpoint{clamp32(int64_t(box.x2) + 1), clamp32((int64_t(box.y1) + box.y2) / 2)}};
    int count = 0;
    int vertexSwitch = 1;
    const size_t n = points_.size();
    for (size_t i = 0; i < n; ++i) {
        const zsegment edge{points_[i], points_[(i + 1) % n]};
        zpoint at;
        if (!probe.intersect(edge, &at))
            continue;
        if (at == edge.a || at == edge.b)
            vertexSwitch ^= 1;
        if (vertexSwitch)
            ++count;
    }
    return count % 2 == 1;
}

} // namespace capture
