// Distances from a point, a segment and a rectangle to one pad of a placed component on a
// layer, by the pad's shape: a box, a box with round ends, or a circle; a pad turned by other
// than quarter turns is measured in its own unrotated frame.
#include "boarddb/components.h"
#include "boarddb/geometry.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "db_context.h"
#include "geometry/geometry_internal.h"
#include "record_tables.h"
#include "records_internal.h"

#include <cmath>

namespace boarddb::rec {
namespace {

using geom::Pt;

// Angles are held in minutes of arc, so 10800 of them make the half turn this constant stands for:
// 5400 * kPadPi / 10800 is a right angle in radians.
constexpr double kPadPi = 3.141592653589793;

// Where a pad lies and how it is turned, as CompPadLoc gives it.
struct PadPlace {
    Pt origin;
    int32_t padstack;
    // Measured against only while the pad counts as not turned; turnedPad works from the
    // padstack's extents instead.
    DbBox box;
    uint8_t shape;
    int32_t angle;
};

// Collects a pad's placement for the three distance calls. Each passes its own two fatal codes, so
// a failure tells which entry point was called. Only the component number is range checked here,
// before CompPadLoc gets it.
PadPlace padPlace(int32_t comp, int32_t pad, int32_t layer, int32_t noDbCode, int32_t badCompCode) {
    activeState(noDbCode);
    if (comp < 1 || comp > CompTable::count())
        fatal(badCompCode, comp);
    uint8_t padRec[SymPad::size];
    uint8_t loc[CompPadLocRec::size];
    CompPadLoc(comp, pad, layer, padRec, loc);
    return {{getField(padRec, SymPad::x), getField(padRec, SymPad::y)},
            getField(padRec, SymPad::padstack),
            getBox(loc, CompPadLocRec::box),
            getField(loc, CompPadLocRec::shape),
            getField(loc, CompPadLocRec::angle)};
}

// Shapes measured as a circle about the pad origin, which no angle changes.
bool roundShape(uint8_t shape) {
    return shape == ThruShapeRound || shape == ThruShapeThermal || shape == ThruShapeAnnular;
}
bool boxShape(uint8_t shape) {
    return shape == ThruShapeSquare || shape == ThruShapeRectangle;
}
bool roundEndShape(uint8_t shape) {
    return shape == ThruShapeOblong || shape == ThruShapeOval;
}

// The unrotated pad around its centre C, half sizes hw and hh, turned by the angle about C.
struct TurnedPad {
    // The middle of the pad's extents, which is not the pad origin when opposite extents differ.
    Pt centre;
    int64_t hw, hh;
    double cosA, sinA;
    // A point in the pad's own frame: turned back by the angle about the centre.
    Pt unturned(Pt p) const {
        // The inverse rotation, truncated to whole units. With a quarter turn (cosA 0, sinA 1) a
        // point 10 above the centre comes out 10 to its right.
        const double dx = double(p.x - centre.x), dy = double(p.y - centre.y);
        return {centre.x + static_cast<int64_t>(dx * cosA + dy * sinA),
                centre.y + static_cast<int64_t>(-dx * sinA + dy * cosA)};
    }
    // Both ends must have been through unturned first. A rotation keeps lengths, so the distance
    // found in the pad's frame also holds on the board.
    int64_t rectDistance(Pt a, Pt b) const {
        return geom::segRect(a.x, a.y, b.x, b.y, centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh);
    }
};

TurnedPad turnedPad(const PadPlace& p, int32_t layer) {
    uint8_t def[ThruPad::size];
    // ThruGetLev rather than the stored pad, so that an enlarged pad is measured at its enlarged
    // size.
    ThruGetLev(p.padstack, layer, def);
    const int64_t left = p.origin.x - getField(def, ThruPad::extent(0));
    const int64_t bottom = p.origin.y - getField(def, ThruPad::extent(1));
    const int64_t right = p.origin.x + getField(def, ThruPad::extent(2));
    const int64_t top = p.origin.y + getField(def, ThruPad::extent(3));
    // With the origin at x = 0, a left extent of 10 and a right extent of 30, the edges are -10
    // and 30, the centre is 10 and the half width 20.
    const Pt c{(left + right) / 2, (bottom + top) / 2};
    const double a = double(p.angle) * kPadPi / 10800;
    return {c, right - c.x, top - c.y, std::cos(a), std::sin(a)};
}

// The centre line of a box with round ends, and the radius of its ends.
struct Spine {
    Pt a, b;
    int64_t radius;
};

// Pulls the box in by half its shorter side. A box from (0, 0) to (100, 40) gives the line (20,
// 20) to (80, 20) with radius 20; a square box gives a line of no length, and so a circle.
Spine boxSpine(const DbBox& box) {
    // Widened before subtracting, since the width of a 32-bit box may not fit 32 bits.
    const int64_t m = std::min(int64_t(box.right) - box.left, int64_t(box.top) - box.bottom) / 2;
    return {{box.left + m, box.bottom + m}, {box.right - m, box.top - m}, m};
}

// Gives the line in board coordinates, so points measured against it must not be unturned. With hw
// 50, hh 20 and a quarter turn, half is (0, 30) and the radius 20.
Spine turnedSpine(const TurnedPad& t) {
    Pt half;
    // The line follows the longer side: the pad's own x axis, (cosA, sinA) on the board, or else
    // its y axis, (-sinA, cosA).
    if (t.hw >= t.hh)
        half = {static_cast<int64_t>(double(t.hw - t.hh) * t.cosA),
                static_cast<int64_t>(double(t.hw - t.hh) * t.sinA)};
    else
        half = {static_cast<int64_t>(-double(t.hh - t.hw) * t.sinA),
                static_cast<int64_t>(double(t.hh - t.hw) * t.cosA)};
    return {{t.centre.x - half.x, t.centre.y - half.y},
            {t.centre.x + half.x, t.centre.y + half.y},
            std::min(t.hw, t.hh)};
}

// Subtracting a radius goes negative inside the pad: 12 from the line with radius 20 gives -8,
// which is returned as 0.
int32_t padResult(int64_t d) {
    return geom::clampDistance(std::max<int64_t>(d, 0));
}

// Round shapes stay on the unturned path whatever their angle, because their width and origin
// already describe them.
bool turned(const PadPlace& p) {
    return p.angle != 0 && !roundShape(p.shape);
}

} // namespace

BOARDDB_API int32_t DistPntPad(int32_t component, int32_t pad, int32_t layer, int32_t px, int32_t py) {
    const PadPlace p = padPlace(component, pad, layer, 5261201, 5261050);
    const Pt q{px, py};
    const DbBox& b = p.box;
    // Must come before the turned test: a missing pad with an angle would pass it and end in the
    // fatal error for unknown shapes.
    if (p.shape == ThruShapeNone)
        return DistNoPad;
    if (turned(p)) {
        const TurnedPad t = turnedPad(p, layer);
        if (boxShape(p.shape)) {
            // The point goes in as a segment of no length, against the unrotated box around the
            // centre.
            const Pt u = t.unturned(q);
            return padResult(geom::segRect(u.x, u.y, u.x, u.y, t.centre.x - t.hw, t.centre.y - t.hh,
                                           t.centre.x + t.hw, t.centre.y + t.hh));
        }
        if (roundEndShape(p.shape)) {
            const Spine s = turnedSpine(t);
            return padResult(geom::pointSeg(q, s.a, s.b) - s.radius);
        }
        fatal(5261018, p.shape);
    }
    if (boxShape(p.shape))
        return padResult(DistPointRect(px, py, b.left, b.bottom, b.right, b.top));
    if (roundEndShape(p.shape)) {
        const Spine s = boxSpine(b);
        return padResult(geom::pointSeg(q, s.a, s.b) - s.radius);
    }
    // The radius is half the box width: with a box 100 wide, a point 80 from the origin is 30 from
    // the pad.
    if (roundShape(p.shape))
        return padResult(geom::pointPoint(p.origin, q) - (int64_t(b.right) - b.left) / 2);
    fatal(5261098, p.shape);
}

BOARDDB_API int32_t DistSegPad(int32_t component, int32_t pad, int32_t layer, int32_t ax, int32_t ay,
                               int32_t bx, int32_t by) {
    const PadPlace p = padPlace(component, pad, layer, 5261211, 5261051);
    const Pt a{ax, ay}, e{bx, by};
    const DbBox& b = p.box;
    if (p.shape == ThruShapeNone)
        return DistNoPad;
    if (turned(p)) {
        // Tested before turnedPad, so an unknown shape is fatal before the padstack is read.
        if (!boxShape(p.shape) && !roundEndShape(p.shape))
            fatal(5261049, p.shape);
        const TurnedPad t = turnedPad(p, layer);
        return padResult(t.rectDistance(t.unturned(a), t.unturned(e)));
    }
    if (boxShape(p.shape))
        return padResult(geom::segRect(a.x, a.y, e.x, e.y, b.left, b.bottom, b.right, b.top));
    // A segment crossing the centre line has distance 0 there, and padResult lifts the negative
    // remainder back to 0.
    if (roundEndShape(p.shape)) {
        const Spine s = boxSpine(b);
        return padResult(geom::segSeg(a.x, a.y, e.x, e.y, s.a.x, s.a.y, s.b.x, s.b.y) - s.radius);
    }
    if (roundShape(p.shape))
        return padResult(geom::pointSeg(p.origin, a, e) - (int64_t(b.right) - b.left) / 2);
    fatal(5261048, p.shape);
}

// The corners are passed on in the order given, with x1, y1 in the place where the pad box passes
// left and bottom.
BOARDDB_API int32_t DistRectPad(int32_t component, int32_t pad, int32_t layer, int32_t x1, int32_t y1,
                                int32_t x2, int32_t y2) {
    const PadPlace p = padPlace(component, pad, layer, 5261231, 5261052);
    const DbBox& b = p.box;
    if (p.shape == ThruShapeNone)
        return DistNoPad;
    if (turned(p)) {
        if (!boxShape(p.shape) && !roundEndShape(p.shape))
            fatal(5261249, p.shape);
        const TurnedPad t = turnedPad(p, layer);
        return padResult(t.rectDistance(t.unturned({x1, y1}), t.unturned({x2, y2})));
    }
    if (boxShape(p.shape))
        return padResult(DistRectRect(x1, y1, x2, y2, b.left, b.bottom, b.right, b.top));
    // The roles swap here: the pad's centre line is the segment and the caller's rectangle is the
    // box it is measured to.
    if (roundEndShape(p.shape)) {
        const Spine s = boxSpine(b);
        return padResult(geom::segRect(s.a.x, s.a.y, s.b.x, s.b.y, x1, y1, x2, y2) - s.radius);
    }
    // Distance from the circle's centre to the rectangle, less the radius.
    if (roundShape(p.shape))
        return padResult(DistPointRect(int32_t(p.origin.x), int32_t(p.origin.y), x1, y1, x2, y2) -
                         (int64_t(b.right) - b.left) / 2);
    fatal(5261248, p.shape);
}

} // namespace boarddb::rec
