/*
 * Measures, picks and edits obstacle outlines held as raw record bytes: a corner count followed by
 * fixed-size corners. An arc takes three consecutive corners, start, centre and end, and the
 * centre carries the direction flag; a circle keeps a rim point in corner 0 and its centre in
 * corner 1. A segment is named by the index of its start corner, so most loops must step over
 * centres. Distance queries go from obstacleDistance or UaPick through segmentDistance to the line
 * or arc formula, with ShapeFar meaning no such segment. The editing functions change the buffer
 * in place, so the caller must provide room for added corners, and indexes taken before an
 * insertion or reversal may no longer fit.
 */
#include "pcb/edit/shape_geometry.h"

#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pcb::shape {

using boarddb::element;
using boarddb::getField;
using boarddb::ObsCorner;
using boarddb::ObsRec;
using boarddb::setField;

namespace shape_detail {

constexpr double Pi = 3.141592653589793;
constexpr int32_t ShapeFar = 0x7FFFFFFF;

uint8_t* at(uint8_t* o, int i) {
    return element(o, ObsRec::corners, i);
}
const uint8_t* at(const uint8_t* o, int i) {
    return element(o, ObsRec::corners, i);
}

// Changes only the stored number; corner bytes beyond it stay as they were, so new corners are
// written separately.
void setCount(uint8_t* o, int n) {
    setField(o, ObsRec::cornerCount, int16_t(n));
}

int32_t dist(Point a, Point b) {
    return DistPointPoint(a.x, a.y, b.x, b.y);
}

// At least three corners are required, so two coincident points count as a double point and not as
// a closed outline.
bool shapeRepeatsFirst(const uint8_t* o) {
    const int n = count(o);
    return n >= 3 && corner(o, n - 1) == corner(o, 0);
}

// A copy of corner `from` written at `to` (all 20 bytes).
void copyCorner(uint8_t* o, int to, int from) {
    std::memmove(at(o, to), at(o, from), size_t(ObsCorner::size));
}

// Inserts a corner at place n holding p, with width and flags 0.
bool insertAt(uint8_t* o, int n, Point p) {
    const int c = count(o);
    if (n < 0 || n > c || c >= MaxCorners)
        return false;
    // Moves the tail up one place before the slot is cleared; with n equal to the count nothing
    // moves and the corner is appended.
    std::memmove(at(o, n + 1), at(o, n), size_t(ObsCorner::size) * size_t(c - n));
    std::memset(at(o, n), 0, size_t(ObsCorner::size));
    setCorner(o, n, p);
    setCount(o, c + 1);
    return true;
}

// Copies the position but leaves the flags 0, so no arc flag is carried along. Capacity is not
// checked here; closeOutline does that before calling.
void appendCopyOfFirst(uint8_t* o) {
    const int n = count(o);
    std::memset(at(o, n), 0, size_t(ObsCorner::size));
    setCorner(o, n, corner(o, 0));
    setCount(o, n + 1);
}

int64_t sgn(int64_t v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// The crossing of the lines through (a1, a2) and (b1, b2); false when they do not cross.
bool crossing(Point a1, Point a2, Point b1, Point b2, Point& out) {
    int32_t x = 0, y = 0;
    if (IntSegSeg(&x, &y, a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y) != 1)
        return false;
    out = {x, y};
    return true;
}

} // namespace shape_detail

using namespace shape_detail;

int count(const uint8_t* o) {
    // Limits a damaged count, so loops over the corners stay within maxCorners + 1 whatever the
    // record says.
    return std::clamp<int>(getField(o, ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
}

Point corner(const uint8_t* o, int i) {
    return {getField(at(o, i), ObsCorner::x), getField(at(o, i), ObsCorner::y)};
}

void setCorner(uint8_t* o, int i, Point p) {
    setField(at(o, i), ObsCorner::x, p.x);
    setField(at(o, i), ObsCorner::y, p.y);
}

int16_t cornerFlags(const uint8_t* o, int i) {
    return getField(at(o, i), ObsCorner::flags);
}

bool isCircle(const uint8_t* o) {
    return (getField(o, ObsRec::flags) & boarddb::ObsFlagCircle) != 0;
}

bool cornerIsArc(int i, const uint8_t* o) {
    return i >= 0 && i < count(o) && (cornerFlags(o, i) & boarddb::ObsCornerArc) != 0;
}

bool isClosed(const uint8_t* o) {
    return isCircle(o) || ObsIsClosed(o) != 0;
}

// Corner i must be the start of an arc, with i + 2 still inside the outline; neither is checked
// here. The direction is read from the centre corner, not from the start.
DbArc arcAt(const uint8_t* o, int i) {
    DbArc a{};
    const Point s = corner(o, i), c = corner(o, i + 1), e = corner(o, i + 2);
    a.startX = s.x, a.startY = s.y, a.centreX = c.x, a.centreY = c.y, a.endX = e.x, a.endY = e.y;
    a.direction = (cornerFlags(o, i + 1) & boarddb::ObsCornerClockwise) ? DbArcCw : DbArcCcw;
    return a;
}

Point circleCentre(const uint8_t* o) {
    return count(o) >= 2 ? corner(o, 1) : corner(o, 0);
}

int32_t circleRadius(const uint8_t* o) {
    return count(o) >= 2 ? dist(corner(o, 0), corner(o, 1)) : 0;
}

// Turns the outline into straight pieces: a circle gets 64 steps and an arc 32, whatever their
// size. A circle with fewer than two corners gives an empty result.
std::vector<Point> polyline(const uint8_t* o) {
    std::vector<Point> out;
    const int n = count(o);
    // Steps start at 1 because the caller has already pushed the start point. The sign of `sweep`
    // sets the direction of travel.
    const auto sample = [&](Point c, Point s, double sweep, int steps) {
        const double r = std::hypot(double(s.x) - c.x, double(s.y) - c.y);
        const double a0 = std::atan2(double(s.y) - c.y, double(s.x) - c.x);
        for (int k = 1; k <= steps; ++k) {
            const double a = a0 + sweep * k / steps;
            out.push_back(
                {int32_t(std::lround(c.x + r * std::cos(a))), int32_t(std::lround(c.y + r * std::sin(a)))});
        }
    };
    if (isCircle(o)) {
        if (n >= 2) {
            out.push_back(corner(o, 0));
            sample(corner(o, 1), corner(o, 0), 2 * Pi, 64);
        }
        return out;
    }
    for (int i = 0; i < n; ++i) {
        out.push_back(corner(o, i));
        if (i + 2 < n && cornerIsArc(i + 1, o)) {
            const Point s = corner(o, i), c = corner(o, i + 1), e = corner(o, i + 2);
            double sweep = std::atan2(double(e.y) - c.y, double(e.x) - c.x) -
                           std::atan2(double(s.y) - c.y, double(s.x) - c.x);
            const bool clockwise = cornerFlags(o, i + 1) & boarddb::ObsCornerClockwise;
            // The difference of two atan2 angles can have the wrong sign for the direction, so a
            // full turn is added or removed. Counterclockwise from 170 to -170 degrees gives -340,
            // which becomes 20. Equal start and end angles give a full circle.
            if (clockwise && sweep >= 0)
                sweep -= 2 * Pi;
            if (!clockwise && sweep <= 0)
                sweep += 2 * Pi;
            sample(c, s, sweep, 32);
            out.back() = e; // the arc ends exactly on its end corner
            i += 1;         // the centre is not a point of the outline
        }
    }
    return out;
}

// If the direction from the centre to p falls within the sweep, the distance is measured to the
// rim; otherwise the nearer end point counts.
int32_t arcDistance(const DbArc& a, Point p) {
    const double cx = a.centreX, cy = a.centreY;
    const double r = std::hypot(double(a.startX) - cx, double(a.startY) - cy);
    const double a0 = std::atan2(double(a.startY) - cy, double(a.startX) - cx);
    const double a1 = std::atan2(double(a.endY) - cy, double(a.endX) - cx);
    const double ap = std::atan2(double(p.y) - cy, double(p.x) - cx);
    const bool clockwise = a.direction == DbArcCw;
    const auto turn = [](double v) {
        v = std::fmod(v, 2 * Pi);
        return v < 0 ? v + 2 * Pi : v;
    };
    // Both angles are measured from the start in the arc's own direction and brought into 0 to one
    // turn, which handles arcs crossing the zero angle. Counterclockwise from 350 to 10 degrees
    // the sweep is 20; a point at 5 degrees lies 15 along and is on the arc.
    double sweep = turn(clockwise ? a0 - a1 : a1 - a0);
    if (sweep == 0)
        sweep = 2 * Pi;
    const double along = turn(clockwise ? a0 - ap : ap - a0);
    double d;
    if (along <= sweep)
        d = std::fabs(std::hypot(double(p.x) - cx, double(p.y) - cy) - r);
    else
        d = std::min(std::hypot(double(p.x) - a.startX, double(p.y) - a.startY),
                     std::hypot(double(p.x) - a.endX, double(p.y) - a.endY));
    return int32_t(std::min(std::lround(d), long(ShapeFar)));
}

int32_t obstacleArcDistance(int segment, const uint8_t* o, Point p) {
    if (segment < 0 || segment + 2 >= count(o) || !cornerIsArc(segment + 1, o))
        return ShapeFar;
    return arcDistance(arcAt(o, segment), p);
}

// An arc is measured once, under its start index. Asking for the centre's index gives ShapeFar, so
// the line from centre to end is never taken for an edge.
int32_t segmentDistance(int i, const uint8_t* o, Point p) {
    const int n = count(o);
    if (i < 0 || i + 1 >= n || cornerIsArc(i, o))
        return ShapeFar;
    if (cornerIsArc(i + 1, o))
        return obstacleArcDistance(i, o, p);
    const Point a = corner(o, i), b = corner(o, i + 1);
    return DistPointSeg(p.x, p.y, a.x, a.y, b.x, b.y);
}

Distance obstacleDistance(int32_t radius, const uint8_t* o, Point p, int currentLayer) {
    Distance d;
    const boarddb::DbBox b = boarddb::getBox(o, ObsRec::extents);
    const int64_t r = std::max<int32_t>(radius, 0);
    // Cheap rejection before any corner is read; the 64-bit radius keeps the widened box from
    // overflowing. The untouched default result is returned.
    if (p.x < b.left - r || p.x > b.right + r || p.y < b.bottom - r || p.y > b.top + r)
        return d;
    // The layer difference is added to the distance, so of two equally near shapes the one closer
    // to the current layer wins. A distance of 100 on layer 1 with layer 3 current gives 102.
    const int layerGap = std::abs(int(getField(o, ObsRec::layer)) - currentLayer);
    if (isCircle(o)) {
        if (count(o) < 2)
            return d;
        // Distance to the rim, not the disc: with radius 50, a point 20 from the centre is 30
        // away.
        d.value = std::abs(dist(p, circleCentre(o)) - circleRadius(o)) + layerGap;
        return d;
    }
    const int n = count(o);
    if (n < 2)
        return d;
    int64_t best = ShapeFar;
    for (int i = 0; i + 1 < n; ++i) {
        const int32_t s = segmentDistance(i, o, p);
        if (s == ShapeFar)
            continue;
        const bool arc = cornerIsArc(i + 1, o);
        if (arc)
            d.arcDistance =
                std::min<int32_t>(d.arcDistance, int32_t(std::min<int64_t>(s + int64_t(layerGap), ShapeFar)));
        if (s < best) {
            best = s;
            d.arcNearest = arc;
        }
    }
    // A real distance is capped one below ShapeFar, so it cannot be confused with "no segment
    // found".
    d.value = best == ShapeFar ? ShapeFar : int32_t(std::min<int64_t>(best + layerGap, ShapeFar - 1));
    return d;
}

// Swaps whole corners, so an arc's centre stays between its ends. Walking the outline backwards
// turns each arc the other way, hence the direction flags are exchanged afterwards; without that
// the arc would bulge to the opposite side.
void shapeReverse(uint8_t* o) {
    const int n = count(o);
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        uint8_t tmp[ObsCorner::size];
        std::memcpy(tmp, at(o, i), sizeof tmp);
        std::memcpy(at(o, i), at(o, j), sizeof tmp);
        std::memcpy(at(o, j), tmp, sizeof tmp);
    }
    for (int i = 0; i < n; ++i) {
        const int16_t f = cornerFlags(o, i);
        const int16_t arc = f & boarddb::ObsCornerArc;
        if (arc == boarddb::ObsCornerClockwise || arc == boarddb::ObsCornerCounterClockwise)
            setField(at(o, i), ObsCorner::flags,
                     int16_t((f & ~boarddb::ObsCornerArc) | (arc ^ boarddb::ObsCornerArc)));
    }
}

// Finds the nearest segment, then arranges the corner order so that the picked segment starts at
// its end nearer to p. This may reverse both buffers, which must therefore hold the same corners
// in the same order; the returned index refers to the order after reversal.
Pick UaPick(uint8_t* copy, uint8_t* record, Point p) {
    Pick pick;
    const int n = count(copy);
    if (n < 2)
        return pick;
    int64_t best = dist(p, corner(copy, 0));
    int cand = 0;
    // Runs downwards with a strict comparison, so on a tie the higher index is kept.
    for (int i = n - 2; i >= 0; --i) {
        const int32_t d = segmentDistance(i, copy, p);
        if (d < best) {
            best = d;
            cand = i;
        }
    }
    // An arc is not reversed. For a straight segment, index cand becomes n - cand - 2: with 5
    // corners, segment 1 from corner 1 to 2 becomes segment 2, and old corner 2, the nearer one,
    // is now its start.
    if (!cornerIsArc(cand + 1, copy) && dist(p, corner(copy, cand + 1)) < dist(p, corner(copy, cand))) {
        shapeReverse(copy);
        if (record != copy)
            shapeReverse(record);
        cand = n - cand - 2;
    }
    const int32_t toCorner = dist(p, corner(copy, cand));
    // A neighbouring arc is preferred over the straight segment if it is nearer to p than the
    // corner is: first the arc ending at cand, later the one starting at cand + 1.
    if (cand >= 2 && cornerIsArc(cand - 1, copy) && obstacleArcDistance(cand - 2, copy, p) < toCorner) {
        pick = {int16_t(cand - 2), true};
    } else if (cornerIsArc(cand + 1, copy)) {
        pick = {int16_t(cand), true};
    } else if (cornerIsArc(cand + 2, copy) && obstacleArcDistance(cand + 1, copy, p) < toCorner) {
        pick = {int16_t(cand + 1), true};
    } else {
        const Point a = corner(copy, cand), b = corner(copy, cand + 1);
        const Point mid{int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2)};
        // The flag is true when p is less than twice as far from the middle as from the corner. On
        // a segment from 0 to 100, a point at 30 gives 20 < 60, true; at 10 it gives 40 < 20,
        // false.
        pick = {int16_t(cand), int64_t(dist(p, mid)) < 2 * int64_t(toCorner)};
    }
    return pick;
}

// Duplicates corner n in place, flags included: the shift leaves the old bytes in slot n. At the
// end there is nothing to shift, so the last corner is copied, which is why an empty outline is
// refused.
bool obsCrnAdd(uint8_t* o, int n) {
    const int c = count(o);
    if (n < 0 || n > c || c >= MaxCorners || c == 0)
        return false;
    const bool closed = isClosed(o);
    std::memmove(at(o, n + 1), at(o, n), size_t(ObsCorner::size) * size_t(c - n));
    if (n == c)
        copyCorner(o, n, n - 1);
    setCount(o, c + 1);
    // A closed outline that had two corners needs a fourth so that it can end on its first. A, B
    // with n = 1 becomes A, B, B and then A, B, B, A.
    if (closed && c + 1 == 3 && !isCircle(o) && c + 2 <= MaxCorners) {
        std::memmove(at(o, n + 1), at(o, n), size_t(ObsCorner::size) * size_t(3 - n));
        setCount(o, 4);
        copyCorner(o, 3, 0);
    }
    return true;
}

bool obsCrnDelete(uint8_t* o, int n) {
    if (n < 0 || n >= count(o))
        return false;
    ObsCrnDelete(o, n);
    return true;
}

bool shapeIsDoublePoint(const uint8_t* o) {
    return count(o) == 2 && corner(o, 0) == corner(o, 1);
}

// Takes corner 0 as the rim point and corner 1 as the centre, so the radius is the distance
// between them. The third corner repeats the rim point, giving a full counterclockwise arc from
// the rim back to itself.
bool shapeMakeCircle(uint8_t* o) {
    if (count(o) != 2)
        return false;
    copyCorner(o, 2, 0);
    setField(at(o, 1), ObsCorner::flags, int16_t(boarddb::ObsCornerCounterClockwise));
    setField(o, ObsRec::flags, int16_t(getField(o, ObsRec::flags) | boarddb::ObsFlagCircle));
    setCount(o, 3);
    return true;
}

bool arcAdd(uint8_t* o, int n) {
    if (n < 0 || n + 2 >= count(o))
        return false;
    return ArcObsAdd(o, int16_t(n)) == 1;
}

// Works on absolute differences, so the result is the slope from 0 to 90 whatever the quadrant.
// Fractions are cut off: dx 100 and dy 50 give 26. Only dx = 0 yields 90; steep slopes stop at 89.
int vertexSnapAngle(Point a, Point b) {
    const double dx = std::fabs(double(b.x) - a.x), dy = std::fabs(double(b.y) - a.y);
    if (dx == 0)
        return 90;
    return std::clamp(int(std::atan2(dy, dx) * 180 / Pi), 0, 89);
}

// Moves the current corner so that its edge to one neighbour becomes horizontal, vertical or
// diagonal. An edge already at such an angle is left alone, even off the grid.
void vertexSnap(uint8_t* o, int current, int32_t grid, int ownerRotation) {
    const int n = count(o);
    if (current < 0 || current >= n || n < 2)
        return;
    int neighbour = current > 0 ? current - 1 : 1;
    // In a closed outline the last corner is the same point as corner 0, so the true neighbour is
    // the one before it.
    if (current == 0 && shapeRepeatsFirst(o))
        neighbour = n - 2;
    Point c = corner(o, current);
    const Point nb = corner(o, neighbour);
    const int64_t dx = int64_t(c.x) - nb.x, dy = int64_t(c.y) - nb.y;
    if (dx == 0 || dy == 0 || std::llabs(dx) == std::llabs(dy))
        return;
    // The angle in the owner's frame: a half turn of the owner changes nothing.
    (void)(ownerRotation % 10800);
    const int angle = vertexSnapAngle(nb, c);
    if (angle <= 24) {
        c.y = nb.y;
    } else if (angle >= 66) {
        c.x = nb.x;
    } else {
        const int64_t g = grid > 0 ? grid : 1;
        // Diagonal length is the mean of both offsets, rounded down to the grid. From (0, 0) to
        // (100, 70) with grid 10 the angle is 34 and the mean 85, so r is 80 and the corner lands
        // on (80, 80).
        const int64_t r = g * (((std::llabs(dx) + std::llabs(dy)) / 2) / g);
        c.x = int32_t(std::clamp<int64_t>(nb.x + sgn(dx) * r, INT32_MIN, INT32_MAX));
        c.y = int32_t(std::clamp<int64_t>(nb.y + sgn(dy) * r, INT32_MIN, INT32_MAX));
    }
    setCorner(o, current, c);
}

// Shifts one straight segment parallel to itself and keeps the adjoining edges on their lines by
// moving the shared corners to the new crossings. Where no crossing exists or an arc adjoins, the
// old corner stays and a new one is inserted. Moving the right side of a square from x = 100 to
// 130 stretches the top and bottom without adding corners.
bool vertexMoveSegment(uint8_t* o, int i, Point p) {
    int n = count(o);
    if (isCircle(o) || n < 2 || i < 0 || i >= n)
        return false;
    const bool closed = shapeRepeatsFirst(o);
    if (cornerIsArc(i, o))
        ++i; // the centre of an arc: the straight segment after the arc
    if (i + 1 >= n || cornerIsArc(i + 1, o))
        return false;
    const Point a = corner(o, i), b = corner(o, i + 1);
    Point d{p.x - a.x, p.y - a.y};
    // A vertical segment moves only sideways and a horizontal one only up or down; a slanted one
    // follows p in both directions.
    if (a.x == b.x)
        d.y = 0;
    else if (a.y == b.y)
        d.x = 0;
    const Point na{a.x + d.x, a.y + d.y}, nb{b.x + d.x, b.y + d.y};
    if (n == 2) {
        setCorner(o, 0, na);
        setCorner(o, 1, nb);
        return true;
    }
    // The far end first, so that an insertion there does not move corner i.
    int next = i + 2;
    // The last segment of a closed outline ends on the repeated first corner, so the following
    // edge leads to corner 1.
    if (closed && i + 1 == n - 1)
        next = 1;
    const bool hasNext = next < n && !(closed && i + 1 == n - 1 && n < 4);
    Point meet{};
    if (!hasNext) {
        setCorner(o, i + 1, nb);
    } else if (cornerIsArc(next, o) || cornerIsArc(i + 1, o) ||
               !crossing(corner(o, i + 1), corner(o, next), na, nb, meet)) {
        if (!insertAt(o, i + 1, nb))
            return false;
    } else {
        setCorner(o, i + 1, meet);
    }
    // The count is read again because the far end may have inserted a corner, which shifts the
    // index n - 2 used as predecessor of corner 0.
    n = count(o);
    int prev = i - 1;
    if (closed && i == 0)
        prev = n - 2;
    if (prev < 0 || prev == i) {
        setCorner(o, i, na);
    } else if (cornerIsArc(prev, o) || !crossing(corner(o, prev), corner(o, i), na, nb, meet)) {
        if (!insertAt(o, i + 1, na))
            return false;
    } else {
        setCorner(o, i, meet);
    }
    n = count(o);
    // First and last corner must stay equal. If segment 0 moved, corner 0 holds the new position
    // and is copied to the end; otherwise the last corner is copied to the front.
    if (closed) {
        if (i == 0)
            setCorner(o, n - 1, corner(o, 0));
        else
            setCorner(o, 0, corner(o, n - 1));
    }
    return true;
}

// Drops an existing repeat first, so closing a closed outline does not lengthen it. If the ends
// share an x or y, one closing edge is enough; otherwise an elbow corner makes both closing edges
// axis-parallel.
bool closeOutline(uint8_t* o) {
    if (shapeRepeatsFirst(o))
        setCount(o, count(o) - 1);
    const int n = count(o);
    if (n < 1)
        return false;
    const Point first = corner(o, 0), last = corner(o, n - 1);
    if (last.x == first.x || last.y == first.y) {
        if (n + 1 > MaxCorners)
            return false;
        appendCopyOfFirst(o);
        return true;
    }
    if (n + 2 > MaxCorners)
        return false;
    double cx = 0, cy = 0;
    for (int i = 0; i < n - 1; ++i) {
        cx += corner(o, i).x;
        cy += corner(o, i).y;
    }
    cx /= std::max(n - 1, 1);
    cy /= std::max(n - 1, 1);
    // Of the two possible elbows, the one farther from the mean of the corners before the last is
    // taken. For (0, 0), (100, 0), (120, 80) the mean is (50, 0); the sums are 130 and 70, so the
    // elbow is (0, 80).
    const bool firstChoice =
        std::fabs(first.x - cx) + std::fabs(last.y - cy) < std::fabs(last.x - cx) + std::fabs(first.y - cy);
    const Point elbow = firstChoice ? Point{last.x, first.y} : Point{first.x, last.y};
    std::memset(at(o, n), 0, size_t(ObsCorner::size));
    setCorner(o, n, elbow);
    setCount(o, n + 1);
    appendCopyOfFirst(o);
    return true;
}

// The reduction runs on a copy, so the caller's outline is not changed by asking.
bool wouldBeIncomplete(const uint8_t* o) {
    std::vector<uint8_t> copy(size_t{ObsRec::bufferSize});
    std::memcpy(copy.data(), o, size_t(ObsRec::sizeFor(count(o))));
    ObsReduce(copy.data());
    const int n = count(copy.data());
    return isClosed(copy.data()) ? n < 3 : n < 2;
}

void place(uint8_t* o, int32_t dx, int32_t dy, int angle) {
    ObsRotate(o, dx, dy, angle);
}

// Undoes place in the opposite order: the offset is removed first, then the rotation. The double
// remainder brings negative angles into range: -5400 becomes 16200, so the turn back is 5400.
// Whole turns need no second call.
void unplace(uint8_t* o, int32_t dx, int32_t dy, int angle) {
    ObsRotate(o, -dx, -dy, 0);
    if (angle % 21600 != 0)
        ObsRotate(o, 0, 0, 21600 - ((angle % 21600) + 21600) % 21600);
}

} // namespace pcb::shape
