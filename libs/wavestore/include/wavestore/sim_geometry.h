#pragma once
// Points, lines and rectangles in the plane of a signal (x the sweep, y the value), and the
// tolerance by which the library takes two doubles as equal.

#include "wavestore/export.h"

namespace wavestore {

// The largest finite single-precision float, held in a double: -kUnbounded marks an unset
// coordinate, +kUnbounded an unbounded upper limit.
inline constexpr double kUnbounded = 3.4028234663852886e38;
// Ten times the double-precision machine epsilon.
inline constexpr double kRelativeTolerance = 2.220446049250313e-15;

// |a - b| <= max(|a|, |b|) * kRelativeTolerance; zero is almost equal only to zero.
WAVESTORE_API bool almostEqual(double a, double b);
// Greater and not almost equal; less and not almost equal.
WAVESTORE_API bool strictlyGreater(double a, double b);
WAVESTORE_API bool strictlyLess(double a, double b);

class WAVESTORE_API SimPoint {
public:
    SimPoint() = default;
    SimPoint(double px, double py) : x(px), y(py) {}

    bool isRightOf(const SimPoint& p) const { return strictlyGreater(x, p.x); }
    bool isLeftOf(const SimPoint& p) const { return strictlyLess(x, p.x); }
    bool isAbove(const SimPoint& p) const { return strictlyGreater(y, p.y); }
    bool isBelow(const SimPoint& p) const { return strictlyLess(y, p.y); }
    bool operator==(const SimPoint& p) const { return almostEqual(x, p.x) && almostEqual(y, p.y); }
    bool operator!=(const SimPoint& p) const { return !(*this == p); }

    double x = -kUnbounded;
    double y = -kUnbounded;
};

class SimRectangle;

class WAVESTORE_API SimLine {
public:
    SimLine() = default;
    SimLine(double px1, double py1, double px2, double py2) : x1(px1), y1(py1), x2(px2), y2(py2) {}
    SimLine(const SimPoint& first, const SimPoint& second)
        : x1(first.x), y1(first.y), x2(second.x), y2(second.y) {}

    // 0 for a horizontal line (and for two equal points), +kUnbounded for a vertical one.
    double slope() const;
    SimPoint pointAtX(double x) const;
    SimPoint pointAtY(double y) const;
    SimPoint midPoint() const;
    // The part of this line inside the rectangle; false when no part of it is.
    bool clipToBox(const SimRectangle& box, SimLine& clipped) const;

    double x1 = -kUnbounded;
    double y1 = -kUnbounded;
    double x2 = -kUnbounded;
    double y2 = -kUnbounded;
};

// (x1, y1) the lower-left corner, (x2, y2) the upper-right one; not normalised.
class WAVESTORE_API SimRectangle {
public:
    SimRectangle() = default;
    SimRectangle(double px1, double py1, double px2, double py2) : x1(px1), y1(py1), x2(px2), y2(py2) {}
    SimRectangle(const SimPoint& lowerLeft, const SimPoint& upperRight)
        : x1(lowerLeft.x), y1(lowerLeft.y), x2(upperRight.x), y2(upperRight.y) {}

    void copy(const SimRectangle& other) { *this = other; }
    // The edges belong to the rectangle, within the tolerance.
    bool inRectangle(const SimPoint& p) const;

    double x1 = -kUnbounded;
    double y1 = -kUnbounded;
    double x2 = kUnbounded;
    double y2 = kUnbounded;
};

} // namespace wavestore
