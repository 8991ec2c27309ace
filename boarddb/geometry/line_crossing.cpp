// Crossings of infinite lines and projections on them. Horizontal, vertical and 45-degree
// lines are solved in integers so that board-aligned crossings are exact; other cases in
// doubles, rounded half away from zero.
#include "boarddb/geometry.h"
#include "geometry/geometry_internal.h"

#include <utility>

namespace boarddb::geom {
namespace {

using Point = Pt;

int64_t rounded(double v) {
    return roundHalfAway(v);
}

// The test p.x != q.x keeps two equal points from passing as a diagonal, since both of their
// differences are zero.
bool isRising(Point p, Point q) {
    return q.x - p.x == q.y - p.y && p.x != q.x;
}
bool isFalling(Point p, Point q) {
    return q.x - p.x == p.y - q.y && p.x != q.x;
}
bool isDiagonal(Point p, Point q) {
    return isRising(p, q) || isFalling(p, q);
}

} // namespace

// The foot is not limited to the stretch between a and b. Equal a and b leave at the first test as
// a vertical line, so the division for t further down has no zero denominator.
Point projectOnLine(Point p, Point a, Point b) {
    if (a.x == b.x)
        return {a.x, p.y};
    if (a.y == b.y)
        return {p.x, a.y};
    // Integer halving and rounding are applied to the offset from a, so the choice of a can change
    // the result by a unit. Starting from the left point gives the same foot for either order of
    // the arguments.
    if (a.x > b.x)
        std::swap(a, b);
    if (isRising(a, b)) {
        // With a = (0, 0), b = (10, 10) and p = (4, 0), g is 2 and the foot (2, 2). An odd sum is
        // cut toward zero.
        const int64_t g = (p.x + p.y - a.x - a.y) / 2;
        return {a.x + g, a.y + g};
    }
    if (isFalling(a, b)) {
        const int64_t g = (p.x + a.y - a.x - p.y) / 2;
        return {a.x + g, a.y - g};
    }
    const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
    const double t =
        (static_cast<double>(p.x - a.x) * dx + static_cast<double>(p.y - a.y) * dy) / (dx * dx + dy * dy);
    return {a.x + rounded(dx * t), a.y + rounded(dy * t)};
}

namespace {

// The y of the line (b1, b2), which is not vertical, at x = X.
int64_t atOrdinate(int64_t X, Point b1, Point b2) {
    if (b1.y == b2.y)
        return b2.y;
    if (isRising(b1, b2))
        return b2.y + (X - b2.x);
    if (isFalling(b1, b2))
        return b2.y - (X - b2.x);
    // The rounding falls on the offset from b2, not on the final y: for b1 = (0, 0), b2 = (4, 2)
    // and X = 1 the offset -1.5 becomes -2, giving 0.
    return b2.y + rounded(static_cast<double>(b1.y - b2.y) * static_cast<double>(X - b2.x) /
                          static_cast<double>(b1.x - b2.x));
}

Point swapped(Point p) {
    return {p.y, p.x};
}

// Line a (through a1) is vertical at x = X; line b any: 2 when b is the same vertical line
// (the crossing taken as a1), 0 when b is another vertical line, else 1 and the crossing.
int32_t verticalCrossing(Point& out, Point a1, Point b1, Point b2) {
    const int64_t X = a1.x;
    if (b1.x == b2.x) {
        if (b1.x != X)
            return 0;
        out = {X, a1.y};
        return 2;
    }
    out = {X, atOrdinate(X, b1, b2)};
    return 1;
}

// Line 1 (p1, p2) is a diagonal, line 2 (q1, q2) is neither horizontal nor vertical.
int32_t diagonalCrossing(Point& out, Point p1, Point p2, Point q1, Point q2) {
    const int64_t l = (q2.x - p2.x) + (q2.y - p2.y);
    const bool rising = isRising(p1, p2);
    if (rising ? isRising(q1, q2) : isFalling(q1, q2)) {
        // The lines are parallel here, so they coincide exactly when q2 lies on the diagonal
        // through p2.
        const bool along = rising ? q2.x - p2.x == q2.y - p2.y : q2.x - p2.x == -(q2.y - p2.y);
        if (!along)
            return 0;
        out = q1;
        return 2;
    }
    // Going l / 2 from p2 in both axes reaches the x + y of q2: p2 = (0, 0) and q2 = (4, 0) give l
    // = 4 and the crossing (2, 2).
    if (rising && isFalling(q1, q2)) {
        out = {p2.x + l / 2, p2.y + l / 2};
        return 1;
    }
    if (!rising && isRising(q1, q2)) {
        out = {q2.x - l / 2, q2.y - l / 2};
        return 1;
    }
    const double ex = static_cast<double>(q1.x - q2.x), ey = static_cast<double>(q1.y - q2.y);
    const double m = rising ? static_cast<double>((q2.y - p2.y) - (q2.x - p2.x)) / (ex - ey)
                            : -static_cast<double>(l) / (ex + ey);
    out = {q2.x + rounded(m * ex), q2.y + rounded(m * ey)};
    return 1;
}

} // namespace

// Returns 1 for a single crossing, 2 for the same line with one of its points in out, and 0 for
// parallel lines with out left at (0, 0). A line given as a point can also return 0, with its
// projection on the other line in out.
int32_t lineCrossing(Point& out, Point a1, Point a2, Point b1, Point b2) {
    if (a1.x < a2.x)
        std::swap(a1, a2);
    out = {0, 0};
    const bool aPoint = a1.x == a2.x && a1.y == a2.y;
    const bool bPoint = b1.x == b2.x && b1.y == b2.y;
    if (aPoint) {
        out = projectOnLine(a1, b1, b2);
        return 0;
    }
    if (bPoint && a1.x != a2.x) {
        out = projectOnLine(b1, a1, a2);
        return 0;
    }
    // verticalCrossing wants the vertical line first, so the lines trade places if only b is
    // vertical.
    if (a1.x == a2.x || b1.x == b2.x) {
        if (a1.x != a2.x) {
            std::swap(a1, b1);
            std::swap(a2, b2);
        }
        return verticalCrossing(out, a1, b1, b2);
    }
    if (a1.y == a2.y || b1.y == b2.y) {
        // The same with x and y exchanged.
        if (a1.y != a2.y) {
            std::swap(a1, b1);
            std::swap(a2, b2);
        }
        Point swappedOut{0, 0};
        const int32_t result = verticalCrossing(swappedOut, swapped(a1), swapped(b1), swapped(b2));
        out = swapped(swappedOut);
        return result;
    }
    // Vertical and horizontal lines have returned by now, as diagonalCrossing requires of its
    // second line.
    if (isDiagonal(a1, a2))
        return diagonalCrossing(out, a1, a2, b1, b2);
    if (isDiagonal(b1, b2))
        return diagonalCrossing(out, b1, b2, a1, a2);
    const double bx = static_cast<double>(b1.x - b2.x), by = static_cast<double>(b1.y - b2.y);
    const double ax = static_cast<double>(a1.x - a2.x), ay = static_cast<double>(a1.y - a2.y);
    const double o = bx * ay - by * ax;
    // The coordinates are whole numbers, so a cross product of the directions between -1 and 1
    // stands for zero, meaning parallel. The second product then tests whether a2 lies on line b.
    if (-1 < o && o < 1) {
        const double cross = bx * static_cast<double>(b2.y - a2.y) - by * static_cast<double>(b2.x - a2.x);
        if (!(-1 < cross && cross < 1))
            return 0;
        out = b1;
        return 2;
    }
    // r is the share of b1 - b2 to go from b2. For a = (6, 3)-(0, 0) and b = (4, 0)-(2, 4), o is
    // 30 and r is 18 / 30 = 0.6, so (3.2, 1.6) is returned as (3, 2).
    const double r = (ax * static_cast<double>(b2.y - a2.y) - ay * static_cast<double>(b2.x - a2.x)) / o;
    out = {b2.x + rounded(bx * r), b2.y + rounded(by * r)};
    return 1;
}

// Gives 1 when c lies counter-clockwise of the direction a to b with y upward, -1 when clockwise
// and 0 when in line: (0, 0), (10, 0), (0, 5) give 50, hence 1.
int crossSign(Pt a, Pt b, Pt c) {
    const WideInt cross =
        static_cast<WideInt>(b.x - a.x) * (c.y - a.y) - static_cast<WideInt>(b.y - a.y) * (c.x - a.x);
    return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

} // namespace boarddb::geom

void IntProjPoint(int32_t* x, int32_t* y, int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx,
                  int32_t by) {
    const boarddb::geom::Pt foot = boarddb::geom::projectOnLine({px, py}, {ax, ay}, {bx, by});
    *x = boarddb::geom::clampToInt32(foot.x);
    *y = boarddb::geom::clampToInt32(foot.y);
}

// The segments count as infinite lines, so 1 does not mean that they touch: (0, 0)-(1, 0) and (5,
// 1)-(5, 2) give 1 and (5, 0). Callers that need a crossing within the segments must check the
// point themselves.
int32_t IntSegSeg(int32_t* x, int32_t* y, int32_t a1x, int32_t a1y, int32_t a2x, int32_t a2y, int32_t b1x,
                  int32_t b1y, int32_t b2x, int32_t b2y) {
    boarddb::geom::Pt out{0, 0};
    const int32_t result = boarddb::geom::lineCrossing(out, {a1x, a1y}, {a2x, a2y}, {b1x, b1y}, {b2x, b2y});
    *x = boarddb::geom::clampToInt32(out.x);
    *y = boarddb::geom::clampToInt32(out.y);
    return result;
}
