#pragma once
// Integer plane geometry of drawings (a schematic page, a device's pixels): points, boxes,
// segments and polygons. Every distance is an integer; products of coordinates are formed in 64
// bits so that large page coordinates never overflow.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace capture {

// The drawable range of page coordinates: readers refuse a coordinate beyond it, so that the
// sum or difference of any two drawable coordinates still fits in 32 bits.
inline constexpr int32_t kDrawableLimit = 0x3fffffff;
inline constexpr bool isDrawable(int64_t v) {
    return v >= -int64_t(kDrawableLimit) && v <= kDrawableLimit;
}
// A 64-bit result brought back into 32 bits, saturating at the limits.
int32_t saturate32(int64_t v);

// Integer length of (dx, dy) with the page's shortcut: |dx| when dy is 0, |dy| when dx is 0,
// else the rounded square root.
int32_t pageDistance(int64_t dx, int64_t dy);

// Rounded integer square root of dx² + dy² in 64-bit arithmetic.
int32_t intHypot64(int64_t dx, int64_t dy);

struct zpoint {
    int32_t x = 0;
    int32_t y = 0;

    bool equals(const zpoint& other) const { return x == other.x && y == other.y; }
    bool operator==(const zpoint& other) const = default;
    int32_t distanceTo(const zpoint& other) const;

    // Turns the point about a pivot after a shift (dx, dy): rotation in tenths of a degree
    // (0, 900, 1800, 2700, whole turns added or taken away counting for nothing) and a mirror
    // about the vertical line through the pivot. Returns 1 and leaves the point unchanged when a
    // result coordinate would exceed 32767; any other rotation (a negative quarter turn among
    // them) sets the point to (0, 0).
    int rotateAround(const zpoint& pivot, int32_t dx, int32_t dy, int32_t rotation, bool mirror);
};

struct zbox {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;

    bool operator==(const zbox& other) const = default;
    bool isZero() const { return x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0; }
    int32_t width() const { return x2 > x1 ? x2 - x1 : x1 - x2; }
    int32_t height() const { return y2 > y1 ? y2 - y1 : y1 - y2; }

    void normalize();
    bool contains(const zpoint& p) const;
    bool onEdge(const zpoint& p) const;
    bool intersect(const zbox& other, zbox* overlap = nullptr) const;
    bool isStrictlyInside(const zbox& other) const;
    void extend(const zbox& other);
    int32_t inflate(int32_t margin);
    void moveBy(int32_t dx, int32_t dy);
    int32_t distanceToCenter(const zpoint& p) const;
    int32_t distanceToEdge(const zpoint& p) const;
    void nearestEdgePoint(const zpoint& p, zpoint& out) const;
};

struct zsegment {
    zpoint a;
    zpoint b;

    long double slope() const;
    bool containsPoint(const zpoint& p) const;
    bool intersect(const zsegment& other, zpoint* at) const;
    int32_t distanceTo(const zpoint& p) const;
    void nearestPoint(const zpoint& p, zpoint& out) const;
};

class zpolygon {
public:
    zpolygon(const zpoint* points, int32_t count);
    explicit zpolygon(std::vector<zpoint> points) : points_(std::move(points)) {}

    int32_t count() const { return static_cast<int32_t>(points_.size()); }
    const zpoint& at(int32_t i) const { return points_[static_cast<size_t>(i)]; }
    void bounds(zbox& out) const;
    bool containsPoint(const zpoint& p) const;

private:
    std::vector<zpoint> points_;
};

} // namespace capture
