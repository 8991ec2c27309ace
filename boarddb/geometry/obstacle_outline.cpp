// The geometry of one obstacle record: closure, extents with arcs and circles, rotation,
// arcs turned into straight pieces and the reduction of redundant corners.
#include "boarddb/obstacle_outline.h"

#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "frame/db_block.h"
#include "geometry/obstacle_corners.h"
#include "geometry/obstacle_kinds.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace boarddb::geom {
namespace {

constexpr double kOutlinePi = 3.141592653589793;

// Extents being gathered; a coordinate of an unused matrix entry never raises a maximum.
struct OutlineBox {
    // The limits start inverted so that the first ordinary point sets them. A box to which nothing
    // is added stays inverted, and is written to the record that way.
    int64_t minX = 0x7FFFFFFF, minY = 0x7FFFFFFF, maxX = -0x7FFFFFFF, maxY = -0x7FFFFFFF;
    void add(Pt p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        if (p.x != ObsUnusedCoordinate)
            maxX = std::max(maxX, p.x);
        if (p.y != ObsUnusedCoordinate)
            maxY = std::max(maxY, p.y);
    }
};

// Quadrants are numbered counter-clockwise from the upper right. Each owns the half axis through
// which a turn in the given direction enters it, so an arc starting on an axis begins in the
// quadrant it runs into: the point right of the centre is in 1 counter-clockwise, but in 4
// clockwise.
int outlineQuadrant(Pt p, Pt c, bool clockwise) {
    if (clockwise) {
        if ((p.x > c.x && p.y > c.y) || (p.x == c.x && p.y > c.y))
            return 1;
        if (p.x < c.x && p.y >= c.y)
            return 2;
        if ((p.x < c.x && p.y < c.y) || (p.x == c.x && p.y <= c.y))
            return 3;
        return 4;
    }
    if (p.x > c.x && p.y >= c.y)
        return 1;
    if ((p.x < c.x && p.y > c.y) || (p.x == c.x && p.y > c.y))
        return 2;
    if (p.x < c.x && p.y <= c.y)
        return 3;
    return 4;
}

// Adds the arc from S around C to E: S, the extreme points it passes and E.
void addArcExtents(OutlineBox& box, Pt s, Pt c, Pt e, bool clockwise) {
    int64_t r;
    // A quarter arc with its ends on the axes takes the radius from its vertical arm. Other arcs
    // take the distance from S to C cut to a whole number, so an offset of (5, 5) gives 7.
    if (s.x == c.x && c.y == e.y)
        r = std::llabs(s.y - c.y);
    else if (c.x == e.x && s.y == c.y)
        r = std::llabs(e.y - c.y);
    else {
        const double dx = double(s.x - c.x), dy = double(s.y - c.y);
        const double sq = dx * dx + dy * dy;
        r = sq > 0 ? static_cast<int64_t>(std::sqrt(sq)) : 0;
    }
    const Pt right{c.x + r, c.y}, top{c.x, c.y + r}, left{c.x - r, c.y}, bottom{c.x, c.y - r};
    box.add(s);
    int q, last;
    Pt end = e;
    // Equal ends mean a full circle. The walk then starts in quadrant 1 whatever S is, and its
    // last quadrant and end point are chosen so that the four extreme points are added.
    if (s == e) {
        end = clockwise ? top : right;
        q = 1;
        last = clockwise ? 2 : 4;
    } else {
        q = outlineQuadrant(s, c, clockwise);
        last = outlineQuadrant(e, c, clockwise);
    }
    // At most one full turn of quadrants before E's quadrant comes round.
    for (int steps = 0; steps < 5; ++steps) {
        if (q == last) {
            box.add(end);
            return;
        }
        Pt passed;
        // Leaving a quadrant passes the extreme point on its border. Counter-clockwise from (100,
        // 0) around (0, 0) to (-100, 0), the walk adds (0, 100) and then (-100, 0), which is the
        // end, so the box is (-100, 0) to (100, 100).
        if (clockwise) {
            static constexpr int next[5] = {0, 4, 1, 2, 3};
            passed = q == 1 ? right : q == 4 ? bottom : q == 3 ? left : top;
            q = next[q];
        } else {
            static constexpr int next[5] = {0, 2, 3, 4, 1};
            passed = q == 1 ? top : q == 2 ? left : q == 3 ? bottom : right;
            q = next[q];
        }
        box.add(passed);
        if (passed == end)
            return;
    }
}

// The growth is applied in 64 bits and the result clamped afterwards, so a box near the limits of
// int32_t does not wrap.
void writeOutlineBox(void* record, const OutlineBox& b, int64_t grow) {
    setBox(record, ObsRec::extents,
           {clampToInt32(b.minX - grow), clampToInt32(b.minY - grow), clampToInt32(b.maxX + grow),
            clampToInt32(b.maxY + grow)});
}

// Moves the x, y, width and flags of corners [from, count) by `shift` places; the via, layer
// and trailing values stay with their places.
void shiftCornerGeometry(void* record, int32_t from, int32_t count, int32_t shift) {
    auto moveOne = [&](int32_t i) {
        const uint8_t* src = obsCornerAt(record, i);
        uint8_t* dst = obsCornerAt(record, i + shift);
        setField(dst, ObsCorner::x, getField(src, ObsCorner::x));
        setField(dst, ObsCorner::y, getField(src, ObsCorner::y));
        setField(dst, ObsCorner::width, getField(src, ObsCorner::width));
        setField(dst, ObsCorner::flags, getField(src, ObsCorner::flags));
    };
    // Source and target ranges overlap. Moving up has to start at the last corner and moving down
    // at the first, or corners would be overwritten before they are copied.
    if (shift > 0) {
        for (int32_t i = count - 1; i >= from; --i)
            moveOne(i);
    } else {
        for (int32_t i = from; i < count; ++i)
            moveOne(i);
    }
}

int32_t designUnitCount(int32_t noDbCode) {
    const DbBlock* db = activeDb();
    if (!db)
        ComErrInt(noDbCode, 0);
    // A resolution of zero or less counts as 1, because ObsToPoly divides by this value and
    // doubles it.
    return db->header.resolution > 0 ? db->header.resolution : 1;
}

// The arc whose start is corner i: S, the centre at i + 1 and E at i + 2.
DbArc outlineArcAt(const void* r, int32_t i) {
    // The turn is read from the flags of the centre corner, not from those of the start. The
    // caller must make sure that corner i + 2 exists.
    DbArc arc{};
    const Pt s = obsPoint(r, i), c = obsPoint(r, i + 1), e = obsPoint(r, i + 2);
    arc.startX = int32_t(s.x), arc.startY = int32_t(s.y);
    arc.centreX = int32_t(c.x), arc.centreY = int32_t(c.y);
    arc.endX = int32_t(e.x), arc.endY = int32_t(e.y);
    arc.direction = (obsCornerFlags(r, i + 1) & ObsCornerClockwise) ? DbArcCw : DbArcCcw;
    return arc;
}

void outlineExtents(void* record) {
    const int32_t n = obsCornerCount(record);
    OutlineBox box;
    // A circle record holds a point on the circle as corner 0 and the centre as corner 1, so its
    // box is the centre plus and minus their distance.
    if (getField(record, ObsRec::flags) & ObsFlagCircle) {
        if (n >= 2) {
            const Pt on = obsPoint(record, 0), c = obsPoint(record, 1);
            const int64_t r = pointPoint(on, c);
            box.add({c.x - r, c.y - r});
            box.add({c.x + r, c.y + r});
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            // An arc centre needs a neighbour on both sides, so the first and last corners count
            // as plain points whatever their flags. The centre itself stays out of the box, as it
            // need not lie on the outline.
            if (i > 0 && i < n - 1 && obsIsArcCentre(record, i))
                addArcExtents(box, obsPoint(record, i - 1), obsPoint(record, i), obsPoint(record, i + 1),
                              obsCornerFlags(record, i) & ObsCornerClockwise);
            else
                box.add(obsPoint(record, i));
        }
    }
    const int32_t kind = getField(record, ObsRec::obsKind);
    // The half width is cut to a whole number: a width of 15 grows the box by 7 on each side.
    writeOutlineBox(record, box, obsKindKeepsBareExtents(kind) ? 0 : getField(record, ObsRec::width) / 2);
}

} // namespace

// For kinds that are not closed by nature at least three corners are needed, so two equal corners
// alone do not make a closed outline.
BOARDDB_API int32_t ObsIsClosed(const void* record) {
    if (obsKindAlwaysClosed(getField(record, ObsRec::obsKind)))
        return 1;
    const int32_t n = obsCornerCount(record);
    return n >= 3 && obsPoint(record, n - 1) == obsPoint(record, 0) ? 1 : 0;
}

BOARDDB_API void ObsCalcMinMax(void* record) {
    outlineExtents(record);
}

// Turns the corners around the origin (0, 0), not around the obstacle, and then moves them by dx
// and dy: (10, 0) with angle 5400 and dx = 5 becomes (5, 10). The angle is in arc minutes, 21600
// to the full turn.
BOARDDB_API void ObsRotate(void* record, int32_t dx, int32_t dy, int32_t angle) {
    int32_t a = static_cast<int16_t>(angle);
    while (a < 0)
        a += 21600;
    const int32_t n = obsCornerCount(record);
    const bool quarter = a % 5400 == 0;
    const double radians = a * kOutlinePi / 10800, c = std::cos(radians), s = std::sin(radians);
    OutlineBox box;
    for (int32_t i = 0; i < n; ++i) {
        const Pt p = obsPoint(record, i);
        int64_t x = p.x, y = p.y;
        // Quarter turns only exchange coordinates and signs, so they stay exact, while other
        // angles go through doubles and are cut toward zero.
        if (quarter) {
            // The angle is not reduced below a full turn first, hence the remainder: 27000 is five
            // quarters and acts as one.
            switch ((a / 5400) % 4) {
            case 1:
                x = -p.y, y = p.x;
                break;
            case 2:
                x = -p.x, y = -p.y;
                break;
            case 3:
                x = p.y, y = -p.x;
                break;
            default:
                break;
            }
        } else {
            x = static_cast<int64_t>(double(p.x) * c - double(p.y) * s);
            y = static_cast<int64_t>(double(p.x) * s + double(p.y) * c);
        }
        const int32_t nx = clampToInt32(x + dx), ny = clampToInt32(y + dy);
        setObsPoint(record, i, nx, ny);
        box.add({nx, ny});
    }
    // Corners alone do not bound an arc, which can bulge past them, and a centre corner may lie
    // off the outline, so such records are measured again. Otherwise the box of the moved corners
    // is stored without any half width.
    if (getField(record, ObsRec::flags) & (ObsFlagArcs | ObsFlagCircle))
        outlineExtents(record);
    else
        writeOutlineBox(record, box, 0);
}

// Replaces the arc whose start is corner `position` with straight pieces, where position + 1 must
// be its centre. The points come from `arc`, which is not compared with the corners, so the caller
// must pass the arc stored there. The record's flags and extents are left alone.
BOARDDB_API void ObsArcAdd(void* record, const DbArc* arc, int32_t position, int32_t step) {
    const int32_t n = obsCornerCount(record);
    if (position < 0 || position > n)
        ComErrInt(5245020, position);
    if (position + 1 >= n || !obsIsArcCentre(record, position + 1))
        ComErrInt(5245022, 0);
    std::vector<uint8_t> points(ObsRec::bufferSize);
    ArcToSeg(step, arc, points.data());
    // The first and last points from ArcToSeg are the arc's ends, which the record already has as
    // corners.
    const int32_t inner = std::max(0, obsCornerCount(points.data()) - 2);
    // The centre goes and the inner points come in after the start corner.
    const int32_t after = n - 1 + inner;
    if (after >= ObsRec::maxCorners)
        ComErrInt(5245024, 0);
    // The first shift closes the place of the centre, which leaves the end corner at position + 1.
    // The second opens a gap of `inner` places before it: S C E F with three inner points becomes
    // S E F, then S, three free places, E F.
    shiftCornerGeometry(record, position + 2, n, -1);
    shiftCornerGeometry(record, position + 1, n - 1, inner);
    const int32_t width = getField(obsCornerAt(record, position), ObsCorner::width);
    for (int32_t k = 0; k < inner; ++k) {
        const Pt p = obsPoint(points.data(), k + 1);
        uint8_t* c = obsCornerAt(record, position + 1 + k);
        setField(c, ObsCorner::x, int32_t(p.x));
        setField(c, ObsCorner::y, int32_t(p.y));
        setField(c, ObsCorner::width, width);
        // Cleared flags keep the new points from being taken for arc centres, which ObsToPoly
        // relies on to come to an end.
        setField(c, ObsCorner::flags, int16_t(0));
    }
    setField(record, ObsRec::cornerCount, int16_t(after));
}

// Works on a copy and writes the record back only once the final corner count has passed. The
// outline usually gets longer, so the caller's buffer must have room for the added corners. The
// extents are not recomputed.
BOARDDB_API void ObsToPoly(void* record) {
    std::vector<uint8_t> work(ObsRec::bufferSize);
    // Only the bytes that the corner count calls for are copied, since the caller's record may be
    // smaller than a full buffer.
    const int32_t stored = ObsRec::sizeFor(obsCornerCount(record));
    std::memcpy(work.data(), record, size_t(stored));
    void* w = work.data();
    double length = 0;
    for (int32_t i = 0, n = obsCornerCount(w); i + 2 < n; ++i) {
        if (!obsIsArcCentre(w, i + 1))
            continue;
        const Pt s = obsPoint(w, i), c = obsPoint(w, i + 1), e = obsPoint(w, i + 2);
        int32_t sweep = DbCalcAngle(clampToInt32(e.x - c.x), clampToInt32(e.y - c.y)) -
                        DbCalcAngle(clampToInt32(s.x - c.x), clampToInt32(s.y - c.y));
        const bool clockwise = obsCornerFlags(w, i + 1) & ObsCornerClockwise;
        // The difference of the angles is brought to the sign of the turn: counter-clockwise from
        // 16200 to 5400 gives -10800, corrected to 10800. A difference of zero is a full circle.
        if (!clockwise && sweep < 0)
            sweep += 21600;
        if (clockwise && sweep > 0)
            sweep -= 21600;
        if (sweep == 0)
            sweep = 21600;
        length += double(pointPoint(e, c)) * 2 * kOutlinePi * std::abs(sweep) / 21600;
    }
    int64_t step = designUnitCount(5245261);
    // Existing corners plus arc length over step estimates the final count. Ten corners and a
    // length of 600000 with a step of 100 give 6010, and doubling to 800 brings it to 760. The
    // bound on step keeps the doubled value within int32_t, as ObsArcAdd takes it.
    while (obsCornerCount(w) + length / double(step) >= 1000 && step < INT32_MAX / 2)
        step *= 2;
    for (bool found = true; found;) {
        found = false;
        for (int32_t i = 0; i < obsCornerCount(w) - 1; ++i) {
            // ObsArcAdd changes the corner count, so it is read anew each time. A centre in the
            // last place has no end corner and is left as it is.
            if (obsIsArcCentre(w, i + 1) && i < obsCornerCount(w) - 2) {
                const DbArc arc = outlineArcAt(w, i);
                ObsArcAdd(w, &arc, i, int32_t(step));
                found = true;
            }
        }
    }
    const int32_t n = obsCornerCount(w);
    if (n >= ObsRec::maxCorners)
        ComErrInt(17324, 0);
    std::memcpy(record, w, size_t(ObsRec::sizeFor(n)));
    setField(record, ObsRec::flags,
             int16_t(getField(record, ObsRec::flags) & ~(ObsFlagArcs | ObsFlagCircle)));
}

BOARDDB_API void ObsCrnDelete(void* record, int32_t index) {
    const int32_t n = obsCornerCount(record);
    if (index < 0 || index > n - 1)
        ComErrInt(26425, index);
    // Whole corners move here, with their via and layer values, unlike in shiftCornerGeometry.
    // Deleting the last corner moves nothing.
    std::memmove(obsCornerAt(record, index), obsCornerAt(record, index + 1),
                 size_t(ObsCorner::size) * size_t(n - 1 - index));
    setField(record, ObsRec::cornerCount, int16_t(n - 1));
    if (index < n - 1) {
        uint8_t* c = obsCornerAt(record, index);
        // The corner that moved into the gap has lost the one before it, which would have been its
        // arc's start, so it can no longer serve as a centre.
        setField(c, ObsCorner::flags, int16_t(getField(c, ObsCorner::flags) & ~ObsCornerArc));
    }
}

// Closes the outline where its kind demands it, then removes repeated corners and the middle ones
// of straight runs. Circles are left alone, as their corners are not an outline.
BOARDDB_API void ObsReduce(void* record) {
    if (getField(record, ObsRec::flags) & ObsFlagCircle)
        return;
    int32_t n = obsCornerCount(record);
    // This applies to kinds that are closed whatever their corners. The copy of the first corner
    // goes to place n, which the test against maxCorners keeps inside the buffer, and its other
    // values are zero.
    if (n >= 1 && n <= ObsRec::maxCorners && ObsIsClosed(record) &&
        !(obsPoint(record, n - 1) == obsPoint(record, 0))) {
        const Pt first = obsPoint(record, 0);
        std::memset(obsCornerAt(record, n), 0, ObsCorner::size);
        setObsPoint(record, n, int32_t(first.x), int32_t(first.y));
        setField(record, ObsRec::cornerCount, int16_t(++n));
    }
    // A removal can make new neighbours equal or in line, and the index moves on past the corner
    // that slid into place, so passes repeat until one changes nothing. Every change removes a
    // corner, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t i = 0; i < obsCornerCount(record) - 1; ++i) {
            if (obsPoint(record, i + 1) == obsPoint(record, i)) {
                if (DebugMode)
                    OutFormat("obsReduce: dup corner %d", int(i));
                ObsCrnDelete(record, i);
                changed = true;
            }
        }
        for (int32_t i = 0; i < obsCornerCount(record) - 2; ++i) {
            if (obsIsArcCentre(record, i) || obsIsArcCentre(record, i + 1) || obsIsArcCentre(record, i + 2))
                continue;
            const Pt a = obsPoint(record, i), b = obsPoint(record, i + 1), c = obsPoint(record, i + 2);
            // Only horizontal, vertical and 45-degree runs are recognised: (0, 0), (2, 1), (4, 2)
            // keeps its middle corner. The middle need not lie between the others, so in (0, 0),
            // (10, 0), (5, 0) the corner (10, 0) goes and the doubled-back stretch with it.
            const bool straight = (a.x == b.x && a.x == c.x) || (a.y == b.y && a.y == c.y) ||
                                  (b.x - a.x == b.y - a.y && c.x - a.x == c.y - a.y) ||
                                  (b.x - a.x == a.y - b.y && c.x - a.x == a.y - c.y);
            if (!straight)
                continue;
            if (DebugMode)
                OutFormat("obsReduce: overlap crn %d", int(i + 1));
            ObsCrnDelete(record, i + 1);
            changed = true;
        }
    }
}

} // namespace boarddb::geom
