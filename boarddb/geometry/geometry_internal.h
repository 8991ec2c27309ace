// What the geometry sources share: distances and line crossings on 64-bit coordinates, so that
// sums and differences of int32 coordinates never overflow, and the roundings the measures use.
#pragma once

#include "boarddb/geometry.h"

#include <cstdint>

namespace boarddb::geom {

// A distance not measured yet; it leaves a measure only when every measured one is larger.
inline constexpr int64_t kUnmeasured = 134217727;

// Products of two coordinate differences (up to 2^33 each) are formed exactly in 128 bits.
__extension__ typedef __int128 WideInt;

struct Pt {
    int64_t x, y;
    friend constexpr bool operator==(const Pt&, const Pt&) = default;
};

// A distance as the int32 the exports return: beyond the int32 range it is the largest int32.
int32_t clampDistance(int64_t d);
int64_t pointPoint(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
// Point to the vertical segment at x from y1 to y2.
int64_t pointAxisSeg(int64_t px, int64_t py, int64_t x, int64_t y1, int64_t y2);
int64_t pointSeg(int64_t px, int64_t py, int64_t ax, int64_t ay, int64_t bx, int64_t by);
int64_t segSeg(int64_t a1x, int64_t a1y, int64_t a2x, int64_t a2y, int64_t b1x, int64_t b1y, int64_t b2x,
               int64_t b2y);
int64_t segRect(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t x1, int64_t y1, int64_t x2,
                int64_t y2);

inline int64_t pointPoint(Pt a, Pt b) {
    return pointPoint(a.x, a.y, b.x, b.y);
}
inline int64_t pointSeg(Pt p, Pt a, Pt b) {
    return pointSeg(p.x, p.y, a.x, a.y, b.x, b.y);
}

// The crossing of the infinite lines through (a1, a2) and (b1, b2), as IntSegSeg: 1 crossing,
// 2 the same line, 0 parallel or undefined.
int32_t lineCrossing(Pt& out, Pt a1, Pt a2, Pt b1, Pt b2);
// The foot of P on the line AB.
Pt projectOnLine(Pt p, Pt a, Pt b);

// Orientation of C against the line A->B: 1 to the left, -1 to the right, 0 on it. Exact:
// the cross product is formed in 128 bits.
int crossSign(Pt a, Pt b, Pt c);

// Whether P lies within the sector of the arc (between the rays through its ends, turning
// counter-clockwise from the start of a counter-clockwise arc); a full circle holds every point.
bool pointInSector(Pt p, const DbArc& arc);
// Segment AB to the circle of radius r around C: 0 when AB crosses or touches the circle.
int64_t segCircle(int64_t r, Pt c, Pt a, Pt b);

// Half away from zero.
// A computed coordinate far outside any board (or not a number) is held to +-2^62, so that
// turning it into an int64 and adding an int32 coordinate to it stay defined.
inline double withinWideRange(double v) {
    constexpr double limit = 4611686018427387904.0; // 2^62
    return v > limit ? limit : v < -limit ? -limit : v == v ? v : 0.0;
}
inline int64_t roundHalfAway(double v) {
    v = withinWideRange(v);
    return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5);
}
// Away from zero only beyond the half; an exact half goes toward zero.
inline int64_t roundHalfToZero(double v) {
    v = withinWideRange(v);
    const auto t = static_cast<int64_t>(v);
    const double f = v - static_cast<double>(t);
    return f > 0.5 ? t + 1 : f < -0.5 ? t - 1 : t;
}

// An int64 value brought into the int32 range.
inline int32_t clampToInt32(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

} // namespace boarddb::geom
