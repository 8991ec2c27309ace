// The explicit geometry of the standard primitives: polygons with straight and curved steps,
// circles and ellipses, centred on the primitive's own origin. Bad sizes are reported and
// repaired where a repair is plain (a negative size taken as its absolute value); a primitive
// that still has no size gets no geometry.

#include "creators.h"
#include "readers.h"

#include <cmath>

namespace IPC2581ImportModule {

namespace {

using S::Point;

// The value is appended to the text as it stood when the problem was found, so callers warn before
// they repair it.
void warn(IPC2581ErrorHandling::IErrorHandler* handler, const std::string& text, double value) {
    CIPC2581GeomParserWarningExcpt(text + NumberText(value)).Handle(handler);
}

// A size that is not positive is reported; a negative one becomes its absolute value.
bool checkedSize(IPC2581ErrorHandling::IErrorHandler* handler, const std::string& text, double& size) {
    // Zero is reported as well, but negating it still gives no size, so the result is false. A
    // size of -3 is reported, becomes 3 and passes. The parameter is a reference into the shape,
    // so the repaired value stays there after the geometry is built.
    if (size <= 0) {
        warn(handler, text, size);
        size = -size;
    }
    return size > 0;
}

// Makes one step per point in the given order and adds no closing step, so callers repeat the
// first point at the end. The template parameter lets the same outline serve as a solid polygon or
// as a cutout. The result is a raw pointer that the caller must hand on to a geometry list or a
// contour.
template <class PolygonKind = S::Polygon> PolygonKind* polygonOf(std::initializer_list<Point> points) {
    auto* polygon = PolygonKind::Create();
    for (const Point& p : points)
        polygon->steps.push_back(S::PolyStep::Create(p));
    return polygon;
}

// Starts at the lower left and runs counter-clockwise: 4 by 2 gives (-2, -1), (2, -1), (2, 1),
// (-2, 1) and the first point again.
template <class PolygonKind = S::Polygon> PolygonKind* rectangle(double w, double h) {
    return polygonOf<PolygonKind>(
        {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}, {-w / 2, -h / 2}});
}

// The size is measured from corner to opposite corner, with corners at the bottom and top. For
// size 2, r is 1 and c about 0.866, so the hexagon is 2 high but only about 1.73 wide.
template <class PolygonKind = S::Polygon> PolygonKind* hexagon(double size) {
    const double r = size / 2, c = r * std::sqrt(3.0) / 2;
    return polygonOf<PolygonKind>(
        {{0, -r}, {c, -r / 2}, {c, r / 2}, {0, r}, {-c, r / 2}, {-c, -r / 2}, {0, -r}});
}

// Here too the size runs from corner to opposite corner. Four corners lie on the axes and four on
// the diagonals: size 2 gives r = 1 and e about 0.707, which keeps the diagonal corners at
// distance 1 from the centre.
template <class PolygonKind = S::Polygon> PolygonKind* octagon(double size) {
    const double r = size / 2, e = r / std::sqrt(2.0);
    return polygonOf<PolygonKind>(
        {{0, -r}, {e, -e}, {r, 0}, {e, e}, {0, r}, {-e, e}, {-r, 0}, {-e, -e}, {0, -r}});
}

// Whatever is neither square nor hexagon comes out as an octagon, so callers must first test that
// the kind is one of the three.
template <class PolygonKind = S::Polygon> PolygonKind* outlineOfKind(int kind, double size) {
    return kind == S::Shape::SQUARE    ? rectangle<PolygonKind>(size, size)
           : kind == S::Shape::HEXAGON ? hexagon<PolygonKind>(size)
                                       : octagon<PolygonKind>(size);
}

// The arc begins where the previous step ended, so a polygon needs a step before its first curve.
// The direction flag is fixed, and the paths built here all turn counter-clockwise. For a half
// circle, ends and centre do not tell which side it bulges to, so a path laid out clockwise would
// bulge inwards.
void curveTo(S::Polygon& polygon, const Point& end, const Point& center, double radius) {
    polygon.steps.push_back(S::PolyStepArc::Create(end, center, radius, false));
}

S::Polygon* oval(double w, double h) {
    auto* polygon = S::Polygon::Create();
    // The shorter side gives the radius of the end caps, and a is the distance from the origin to
    // each cap's centre. For 6 by 2, r is 1 and a is 2: a line from (-2, -1) to (2, -1), an arc to
    // (2, 1), a line to (-2, 1) and an arc back.
    if (h < w) {
        const double r = h / 2, a = w / 2 - r;
        polygon->steps.push_back(S::PolyStep::Create({-a, -r}));
        polygon->steps.push_back(S::PolyStep::Create({a, -r}));
        curveTo(*polygon, {a, r}, {a, 0}, r);
        polygon->steps.push_back(S::PolyStep::Create({-a, r}));
        curveTo(*polygon, {-a, -r}, {-a, 0}, r);
    } else {
        // Equal sides come here too: a is then 0, the straight steps have no length and the two
        // arcs make a full circle.
        const double r = w / 2, a = h / 2 - r;
        polygon->steps.push_back(S::PolyStep::Create({-r, a}));
        polygon->steps.push_back(S::PolyStep::Create({-r, -a}));
        curveTo(*polygon, {r, -a}, {0, -a}, r);
        polygon->steps.push_back(S::PolyStep::Create({r, a}));
        curveTo(*polygon, {-r, a}, {0, a}, r);
    }
    return polygon;
}

// Corner by corner, counter-clockwise from the lower left.
S::Polygon* cornered(S::ShapeRectCham& rect, bool round) {
    // The corner size must be positive and at most half the shorter side, or the cuts on one side
    // would overlap; the caller sees to that. With 4 by 2, corner size 0.5 and all corners cut,
    // the path starts at (-2, -0.5), goes to (-1.5, -1), then (1.5, -1), (2, -0.5) and so on
    // round.
    const double b = rect.width / 2, d = rect.height / 2, c = rect.chamfer;
    auto* polygon = S::Polygon::Create();
    // Steps to the point where the cut begins, then goes to its end by an arc or a straight line.
    // The centre matters only for the arc.
    const auto corner = [&](const Point& from, const Point& to, const Point& center) {
        polygon->steps.push_back(S::PolyStep::Create(from));
        if (round)
            curveTo(*polygon, to, center, c);
        else
            polygon->steps.push_back(S::PolyStep::Create(to));
    };
    if (rect.lowerLeft) {
        polygon->steps.push_back(S::PolyStep::Create({-b, c - d}));
        if (round)
            curveTo(*polygon, {c - b, -d}, {c - b, c - d}, c);
        else
            polygon->steps.push_back(S::PolyStep::Create({c - b, -d}));
    } else {
        polygon->steps.push_back(S::PolyStep::Create({-b, -d}));
    }
    // The path starts at a different point depending on whether the lower left corner is cut, so
    // the point is copied here for the closing step.
    const Point start = *polygon->steps[0];
    if (rect.lowerRight)
        corner({b - c, -d}, {b, c - d}, {b - c, c - d});
    else
        polygon->steps.push_back(S::PolyStep::Create({b, -d}));
    if (rect.upperRight)
        corner({b, d - c}, {b - c, d}, {b - c, d - c});
    else
        polygon->steps.push_back(S::PolyStep::Create({b, d}));
    if (rect.upperLeft)
        corner({c - b, d}, {-b, d - c}, {c - b, d - c});
    else
        polygon->steps.push_back(S::PolyStep::Create({-b, d}));
    polygon->steps.push_back(S::PolyStep::Create(start));
    return polygon;
}

// The diameters of a donut or thermal: reported when the ring is not a ring, then repaired.
bool checkedRing(IPC2581ErrorHandling::IErrorHandler* handler, const std::string& what,
                 S::ShapeDonut& donut) {
    double& di = donut.innerDiameter;
    double& dout = donut.outerDiameter;
    // An inner diameter of zero is accepted as a full disc. Inner 5 with outer 3 is reported and
    // swapped to 3 and 5; inner 2 with outer 0 becomes 0 and 2 and still passes. For finite values
    // the result is false only when both are zero.
    if (di < 0 || dout <= 0 || std::fabs(di) >= std::fabs(dout)) {
        CIPC2581GeomParserWarningExcpt("Incorrect " + what + " shape diameters " + NumberText(di) + " " +
                                       NumberText(dout))
            .Handle(handler);
        di = std::fabs(di);
        dout = std::fabs(dout);
        if (di > dout)
            std::swap(di, dout);
    }
    return dout > 0;
}

// Relies on checkedRing having run, so that neither diameter is negative and the inner one is not
// the larger.
void buildDonut(S::ShapeDonut& donut) {
    const double di = donut.innerDiameter, dout = donut.outerDiameter;
    if (donut.shape == S::Shape::SQUARE || donut.shape == S::Shape::HEXAGON ||
        donut.shape == S::Shape::OCTAGON) {
        auto* contour = S::Contour::Create();
        contour->polygon = outlineOfKind(donut.shape, dout);
        if (di > 0)
            contour->cutouts.push_back(outlineOfKind<S::PolygonVoid>(donut.shape, di));
        donut.geometries.push_back(contour);
    } else if (di > 0) {
        // Drawn at the mean radius, the stroke as wide as the ring.
        auto* ring = S::HollowCircle::Create(Point(), (dout + di) / 4);
        // For diameters 6 and 10 the circle has radius 4 and a stroke of 2, which covers the radii
        // from 3 to 5.
        ring->lineWidth = (dout - di) / 2;
        donut.geometries.push_back(ring);
    } else {
        donut.geometries.push_back(S::FilledCircle::Create(Point(), dout / 2));
    }
}

void buildThermal(S::ShapeThermal& thermal) {
    const double di = thermal.innerDiameter, dout = thermal.outerDiameter;
    auto* contour = S::Contour::Create();
    if (thermal.shape == S::Shape::SQUARE || thermal.shape == S::Shape::HEXAGON ||
        thermal.shape == S::Shape::OCTAGON) {
        contour->polygon = outlineOfKind(thermal.shape, dout);
        if (di > 0)
            contour->cutouts.push_back(outlineOfKind<S::PolygonVoid>(thermal.shape, di));
    } else {
        // The outline of a contour is a polygon: the round outer edge is its arc path.
        auto* circle = S::Polygon::Create();
        // The full circle is made of two half arcs, so that each arc has distinct ends: the first
        // passes below the origin, the second above it.
        circle->steps.push_back(S::PolyStep::Create({-dout / 2, 0}));
        curveTo(*circle, {dout / 2, 0}, {}, dout / 2);
        curveTo(*circle, {-dout / 2, 0}, {}, dout / 2);
        contour->polygon = circle;
        if (di > 0)
            contour->cutouts.push_back(S::CircleVoid::Create(Point(), di / 2));
    }
    // Each slot is as wide as the gap and runs from the centre to one percent of the outer
    // diameter beyond the outer radius. With an outer diameter of 10 it ends at 5.1, so on a round
    // outline it cuts right through the edge.
    const double g = thermal.gap, length = dout / 100 + dout / 2;
    S::XForm turn(thermal.spokeStartAngle, 1, false);
    for (int i = 0; i < thermal.spokeCount; ++i) {
        // The corners are set afresh in each pass because ApplyToPoint changes them in place while
        // the turn keeps adding up. Turning the previous slot's corners again would add the angles
        // twice.
        Point corners[] = {{0, -g / 2}, {length, -g / 2}, {length, g / 2}, {0, g / 2}};
        for (Point& p : corners)
            turn.ApplyToPoint(p);
        contour->cutouts.push_back(
            polygonOf<S::PolygonVoid>({corners[0], corners[1], corners[2], corners[3], corners[0]}));
        // The slots are spread evenly: four of them starting at 45 degrees stand at 45, 135, 225
        // and 315. The floating-point 360.0 keeps the fraction for counts such as 7.
        turn.AddRotation(360.0 / thermal.spokeCount);
    }
    thermal.geometries.push_back(contour);
}

void buildMoire(IPC2581ErrorHandling::IErrorHandler* handler, S::ShapeMoire& moire) {
    // Without a usable diameter the crossing lines are left out as well, not just the rings.
    if (!checkedSize(handler, "Incorrect Moir shape diameter ", moire.diameter))
        return;
    // The step goes from the middle of one stroke to the middle of the next. Diameter 10 with
    // width 1 and gap 1 gives radii 5, 3 and 1, and then the radius is below zero and the loop
    // ends, even if more rings were asked for.
    const double width = moire.ringWidth, step = std::fabs(moire.ringGap) + moire.ringWidth;
    double r = moire.diameter / 2;
    // The ring count was capped when read, and a step that is not positive gives one ring.
    for (int ring = 0; r > 0 && ring < moire.ringNumber; ++ring, r -= step) {
        // Once the radius is no more than half the stroke, the stroke would cover the centre, so a
        // disc with the stroke's outer radius stands in: radius 0.4 with width 1 gives a disc of
        // radius 0.9.
        if (r > width / 2) {
            auto* circle = S::HollowCircle::Create(Point(), r);
            circle->lineWidth = width;
            moire.geometries.push_back(circle);
        } else {
            moire.geometries.push_back(S::FilledCircle::Create(Point(), r + width / 2));
        }
        // Written as a negation so that a step that is not a number also ends the loop.
        if (!(step > 0))
            break;
    }
    if (moire.lineLength > 0) {
        S::XForm turn(moire.lineAngle, 1, false);
        // Two lines of equal length cross at the origin, the first at the given angle and the
        // second 90 degrees further. A length that is not positive means no lines and draws no
        // warning.
        for (int i = 0; i < 2; ++i) {
            Point ends[] = {{-moire.lineLength / 2, 0}, {moire.lineLength / 2, 0}};
            for (Point& p : ends)
                turn.ApplyToPoint(p);
            auto* line = S::Polyline::Create();
            line->lineWidth = moire.lineWidth;
            line->steps.push_back(S::PolyStep::Create(ends[0]));
            line->steps.push_back(S::PolyStep::Create(ends[1]));
            moire.geometries.push_back(line);
            turn.AddRotation(90);
        }
    }
}

} // namespace

// Picks the builder by the shape's type and appends to the shape's geometry list, so a second call
// would add everything again. The casts rely on GetShapeType matching the real class. Repairs are
// written into the shape itself, and a type not listed is left as it is.
void BuildPrimitiveGeometry(S::Shape& shape, IPC2581ErrorHandling::IErrorHandler* handler) {
    switch (shape.GetShapeType()) {
    case S::Shape::SHAPE_CIRCLE: {
        auto& circle = static_cast<S::ShapeCircle&>(shape);
        if (checkedSize(handler, "Incorrect Circle shape diameter ", circle.diameter))
            shape.geometries.push_back(S::FilledCircle::Create(Point(), circle.diameter / 2));
        break;
    }
    case S::Shape::SHAPE_DIAMOND: {
        auto& d = static_cast<S::ShapeDiamond&>(shape);
        // The width's result is kept in a variable so that the height is checked and repaired even
        // when the width fails; joining both calls with && would lose the second warning. The
        // other shapes with two sizes do the same.
        const bool w = checkedSize(handler, "Incorrect Diamond shape width ", d.width);
        if (checkedSize(handler, "Incorrect Diamond shape height ", d.height) && w)
            shape.geometries.push_back(polygonOf({{0, -d.height / 2},
                                                  {d.width / 2, 0},
                                                  {0, d.height / 2},
                                                  {-d.width / 2, 0},
                                                  {0, -d.height / 2}}));
        break;
    }
    case S::Shape::SHAPE_ELLIPSE: {
        auto& e = static_cast<S::ShapeEllipse&>(shape);
        const bool w = checkedSize(handler, "Incorrect Ellipse shape width ", e.width);
        // The ellipse takes its half width as a point on the x axis and its half height as a
        // number: 6 by 4 gives (3, 0) and 2.
        if (checkedSize(handler, "Incorrect Ellipse shape height ", e.height) && w)
            shape.geometries.push_back(
                S::FilledEllipse::Create(Point(), Point(e.width / 2, 0), e.height / 2));
        break;
    }
    case S::Shape::SHAPE_HEXAGON: {
        auto& h = static_cast<S::ShapeHexagon&>(shape);
        if (checkedSize(handler, "Incorrect Hexagon shape size ", h.length))
            shape.geometries.push_back(hexagon(h.length));
        break;
    }
    case S::Shape::SHAPE_OCTAGON: {
        auto& o = static_cast<S::ShapeOctagon&>(shape);
        if (checkedSize(handler, "Incorrect Octagon shape size ", o.length))
            shape.geometries.push_back(octagon(o.length));
        break;
    }
    case S::Shape::SHAPE_OVAL: {
        auto& o = static_cast<S::ShapeOval&>(shape);
        const bool w = checkedSize(handler, "Incorrect Oval shape width ", o.width);
        if (checkedSize(handler, "Incorrect Oval shape height ", o.height) && w)
            shape.geometries.push_back(oval(o.width, o.height));
        break;
    }
    case S::Shape::SHAPE_RECT_CENTER: {
        auto& r = static_cast<S::ShapeRectCenter&>(shape);
        shape.geometries.push_back(rectangle(r.width, r.height));
        break;
    }
    case S::Shape::SHAPE_RECT_CORNER: {
        auto& r = static_cast<S::ShapeRectCorner&>(shape);
        // The corners are used as given, so this rectangle lies where its coordinates put it and
        // is not moved to the origin.
        shape.geometries.push_back(polygonOf({{r.lowerLeftX, r.lowerLeftY},
                                              {r.upperRightX, r.lowerLeftY},
                                              {r.upperRightX, r.upperRightY},
                                              {r.lowerLeftX, r.upperRightY},
                                              {r.lowerLeftX, r.lowerLeftY}}));
        break;
    }
    case S::Shape::SHAPE_TRIANGLE: {
        auto& t = static_cast<S::ShapeTriangle&>(shape);
        const bool b = checkedSize(handler, "Incorrect Triangle shape base size ", t.base);
        // The origin is at half the height, not at the centre of gravity: base 4 and height 6 give
        // (-2, -3), (2, -3) and (0, 3).
        if (checkedSize(handler, "Incorrect Triangle shape height ", t.height) && b)
            shape.geometries.push_back(polygonOf({{-t.base / 2, -t.height / 2},
                                                  {t.base / 2, -t.height / 2},
                                                  {0, t.height / 2},
                                                  {-t.base / 2, -t.height / 2}}));
        break;
    }
    case S::Shape::SHAPE_RECT_CHAM:
    case S::Shape::SHAPE_RECT_ROUND: {
        auto& r = static_cast<S::ShapeRectCham&>(shape);
        const bool round = shape.GetShapeType() == S::Shape::SHAPE_RECT_ROUND;
        const std::string name = round ? "Rounded" : "Chamfered";
        // Without a corner size there is nothing to cut or round, whatever the corner flags say.
        if (r.chamfer <= 0) {
            shape.geometries.push_back(rectangle(r.width, r.height));
            break;
        }
        const bool w = checkedSize(handler, "Incorrect " + name + " Rectangle shape width ", r.width);
        if (!checkedSize(handler, "Incorrect " + name + " Rectangle shape height ", r.height) || !w)
            break;
        // Must follow the size checks, since it needs the repaired sizes. For 4 by 2 the limit is
        // 1, so a corner size of 1.5 is reported and cut to 1, where the two cuts on the short
        // side just meet.
        const double smaller = std::min(r.width, r.height) / 2;
        if (r.chamfer > smaller) {
            warn(handler, "Incorrect " + name + " Rectangle shape corner size ", r.chamfer);
            r.chamfer = smaller;
        }
        // A chamfered rectangle that names no corner has all four cut. A rounded one is not
        // changed here, so its flags count as they stand.
        if (!round && !r.upperRight && !r.upperLeft && !r.lowerLeft && !r.lowerRight)
            r.upperRight = r.upperLeft = r.lowerLeft = r.lowerRight = true;
        shape.geometries.push_back(cornered(r, round));
        break;
    }
    case S::Shape::SHAPE_BUTTERFLY: {
        auto& b = static_cast<S::ShapeButterfly&>(shape);
        if (!checkedSize(handler, "Incorrect Baterfly shape size ", b.size))
            break;
        const double r = b.size / 2;
        // Both forms fill the upper left and lower right quadrants, as squares with half the size
        // as side or as quarter discs with it as radius. The two parts touch only at the origin.
        if (b.shape == S::Shape::SQUARE) {
            shape.geometries.push_back(polygonOf({{0, 0}, {0, r}, {-r, r}, {-r, 0}, {0, 0}}));
            shape.geometries.push_back(polygonOf({{0, 0}, {0, -r}, {r, -r}, {r, 0}, {0, 0}}));
        } else {
            // The second quarter is the first mirrored through the origin. That keeps the turning
            // direction, so curveTo fits both: from (0, r) to (-r, 0), and from (0, -r) to (r, 0).
            for (double sign : {1.0, -1.0}) {
                auto* quarter = polygonOf({{0, 0}, {0, sign * r}});
                curveTo(*quarter, {-sign * r, 0}, {}, r);
                quarter->steps.push_back(S::PolyStep::Create({0, 0}));
                shape.geometries.push_back(quarter);
            }
        }
        break;
    }
    case S::Shape::SHAPE_DONUT: {
        auto& donut = static_cast<S::ShapeDonut&>(shape);
        if (checkedRing(handler, "Donut", donut))
            buildDonut(donut);
        break;
    }
    case S::Shape::SHAPE_THERMAL: {
        auto& thermal = static_cast<S::ShapeThermal&>(shape);
        if (!checkedRing(handler, "Thermal", thermal))
            break;
        // With no spokes there is nothing to cut, so the thermal is drawn as a plain ring or disc.
        // This also means buildThermal gets a positive count.
        if (thermal.spokeCount <= 0)
            buildDonut(thermal);
        else
            buildThermal(thermal);
        break;
    }
    case S::Shape::SHAPE_MOIRE:
        buildMoire(handler, static_cast<S::ShapeMoire&>(shape));
        break;
    default:
        break;
    }
}

} // namespace IPC2581ImportModule
