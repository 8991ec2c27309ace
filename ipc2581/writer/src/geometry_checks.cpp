// Checks of outlines, geometries and primitive shapes, and the name look-ups.

#include "dictionary_managers.h"
#include "export_impl.h"
#include "geometry_writers.h"
#include "units.h"

#include <cmath>

namespace IPC2581ExportModule {

namespace {

// Decides whether shapes and geometries may be written, and explains a refusal in the caller's
// string, which stays untouched on success. Shapes enter through CheckStandardShape,
// ValidateUserShape or CheckMarkingShape: a named one is looked up in its dictionary, an inline
// one is passed down to size checks or to CheckGeometry. Outlines enter through ValidateOutline
// and end in the same polygon and circle tests. Tolerances follow the engine's current units and
// references are answered from the dictionaries' state at the time of the call, so both must be
// set up before a check runs.
std::string pointText(const S::Point& p) { return "(" + StreamNumber(p.x) + ", " + StreamNumber(p.y) + ")"; }

// A polygon counts as closed when its last step returns to its first; the steps in between are not
// examined. HasPolySteps has to come first, because front() and back() on an empty list are
// undefined.
bool checkPolygonSteps(const S::Polygon& polygon, std::string& message, double tolerance) {
    if (!HasPolySteps(polygon.steps, message))
        return false;
    const S::PolyStep* first = polygon.steps.front();
    const S::PolyStep* last = polygon.steps.back();
    // Both coordinates must agree to less than the tolerance. With a tolerance of 0.01, a start at
    // (0, 0) and an end at (0.005, 0) are closed, while an end at (0.01, 0) is not. The comparison
    // is written as a negated "closed" test so that a NaN coordinate, for which < is false, ends
    // up refused.
    if (!first || !last || !(std::fabs(first->x - last->x) < tolerance && std::fabs(first->y - last->y) < tolerance)) {
        message = "Polygon geometry is not closed";
        return false;
    }
    return true;
}

// The radius has to exceed the tolerance, not merely zero, so a circle that would shrink to a
// point at the export's precision is refused. A NaN radius fails the comparison too.
bool checkCircleRadius(double radius, std::string& message, double tolerance) {
    if (radius > tolerance)
        return true;
    message = "Invalid Circle diameter: Radius = " + StreamNumber(radius);
    return false;
}

} // namespace

// One step gives no segment, so two are the minimum. Just the count is judged here; the pointers
// are not looked at, which is why checkPolygonSteps tests the two it dereferences.
bool HasPolySteps(const S::VectorPointers<S::PolyStep>& steps, std::string& message) {
    if (steps.size() > 1)
        return true;
    message = "Missing PolyStep geometry";
    return false;
}

// The type tag picks the static_cast, so the tag and the real class of the geometry must agree.
// Open figures such as lines, arcs and polylines land in the default case, since they enclose no
// area.
bool ValidatePolygonGeometry(std::string& message, const S::Geometry& geometry, const CIPC2581ExportImpl& engine) {
    const double tolerance = GeometryTolerance(engine.Units());
    switch (geometry.GetGeomType()) {
    case S::Geometry::GEOM_POLYGON:
        return checkPolygonSteps(static_cast<const S::Polygon&>(geometry), message, tolerance);
    case S::Geometry::GEOM_HOLLOW_CIRCLE:
        return checkCircleRadius(static_cast<const S::HollowCircle&>(geometry).radius, message, tolerance);
    case S::Geometry::GEOM_FILLED_CIRCLE:
        return checkCircleRadius(static_cast<const S::FilledCircle&>(geometry).radius, message, tolerance);
    // Ellipses pass CheckGeometry as geometries of their own but cannot serve as an outline or a
    // cutout, hence a message that names them.
    case S::Geometry::GEOM_HOLLOW_ELLIPSE:
    case S::Geometry::GEOM_FILLED_ELLIPSE:
        message = "Unsupported Polygon geometry: : Ellipse";
        return false;
    default:
        message = "Unsupported Polygon geometry: ";
        return false;
    }
}

bool ValidateOutline(const S::Shape* shape, std::string& message, const CIPC2581ExportImpl& engine) {
    if (!shape) {
        message = "Missing Outline geometry";
        return false;
    }
    // The size test stands before front(), which must not be called on an empty vector, and the
    // null test before the dereference below.
    if (shape->GetShapeType() != S::Shape::SHAPE_SIMPLE || shape->geometries.size() != 1 ||
        !shape->geometries.front()) {
        message = "Outline geometry is not correct";
        return false;
    }
    return ValidatePolygonGeometry(message, *shape->geometries.front(), engine);
}

// Unlike ValidatePolygonGeometry, this also takes open figures, ellipses and contours. Each case
// returns by itself, so the lines after the switch are reached just for a type that has no case.
bool CheckGeometry(const S::Geometry& geometry, std::string& message, const CIPC2581ExportImpl& engine) {
    const double t = GeometryTolerance(engine.Units());
    switch (geometry.GetGeomType()) {
    case S::Geometry::GEOM_SINGLE_ARC: {
        const auto& arc = static_cast<const S::SingleArc&>(geometry);
        const double startRadius = std::hypot(arc.startPoint.x - arc.center.x, arc.startPoint.y - arc.center.y);
        const double endRadius = std::hypot(arc.endPoint.x - arc.center.x, arc.endPoint.y - arc.center.y);
        // Start and end must lie on one circle around the centre. With centre (0, 0), start (1, 0)
        // and end (0, 1) both radii are 1 and the arc passes; with end (0, 2) they are 1 and 2,
        // and the difference of 1 is refused under a smaller tolerance.
        if (std::fabs(startRadius - endRadius) <= t)
            return true;
        message = "Invalid UserPrimitive Arc parameters: Start = " + pointText(arc.startPoint) +
                  " End = " + pointText(arc.endPoint) + " Center = " + pointText(arc.center);
        return false;
    }
    case S::Geometry::GEOM_SINGLE_LINE: {
        const auto& line = static_cast<const S::SingleLine&>(geometry);
        // A line needs a visible length along at least one axis. The axes are tested separately,
        // so a horizontal line passes on its x difference alone although its y difference is 0.
        if (std::fabs(line.endPoint.x - line.startPoint.x) >= t || std::fabs(line.endPoint.y - line.startPoint.y) >= t)
            return true;
        message = "Invalid UserPrimitive Line parameters: Start = " + pointText(line.startPoint) +
                  " End = " + pointText(line.endPoint);
        return false;
    }
    case S::Geometry::GEOM_POLYLINE:
        return HasPolySteps(static_cast<const S::Polyline&>(geometry).steps, message);
    case S::Geometry::GEOM_POLYGON:
    case S::Geometry::GEOM_HOLLOW_CIRCLE:
    case S::Geometry::GEOM_FILLED_CIRCLE:
        return ValidatePolygonGeometry(message, geometry, engine);
    case S::Geometry::GEOM_HOLLOW_ELLIPSE:
    case S::Geometry::GEOM_FILLED_ELLIPSE: {
        // A dynamic_cast to a reference throws std::bad_cast when the object is not an
        // EllipseBase, so a mismatched type tag surfaces here as an exception rather than as a
        // false answer.
        const auto& ellipse = dynamic_cast<const S::EllipseBase&>(geometry);
        // The major radius is not stored; it is the distance from the centre to the end of the
        // major axis. Centre (0, 0) and end (3, 4) give 5. Both radii must exceed the tolerance.
        const double major = std::hypot(ellipse.majorEnd.x - ellipse.center.x, ellipse.majorEnd.y - ellipse.center.y);
        if (ellipse.minorRadius > t && major > t)
            return true;
        message = "Invalid Ellipse parameters: MinorRadius = " + StreamNumber(ellipse.minorRadius) +
                  " End = " + pointText(ellipse.majorEnd) + " Center = " + pointText(ellipse.center);
        return false;
    }
    case S::Geometry::GEOM_CONTOUR: {
        const auto& contour = static_cast<const S::Contour&>(geometry);
        if (!contour.polygon) {
            message = "Polygon geometry is not defined in Contour";
            return false;
        }
        // The inner checks fill their own string, so that the final message can say whether the
        // contour's polygon or one of its cutouts was at fault.
        std::string reason;
        if (!checkPolygonSteps(*contour.polygon, reason, t)) {
            message = "Contour Polygon: " + reason;
            return false;
        }
        // Cutouts may be polygons or circles, as ValidatePolygonGeometry allows. Null entries are
        // passed over, and the first bad cutout refuses the whole contour. Whether a cutout lies
        // inside the polygon is not tested.
        for (const S::FilledGeometry* cutout : contour.cutouts) {
            if (cutout && !ValidatePolygonGeometry(reason, *cutout, engine)) {
                message = "Contour CutOut: " + reason;
                return false;
            }
        }
        return true;
    }
    }
    message = "Unsupported geometry type";
    return false;
}

namespace {

std::string dimensionsText(const char* kind, const char* firstName, double first, const char* secondName,
                           double second) {
    return std::string("Invalid ") + kind + " dimensions: " + firstName + " = " + StreamNumber(first) + ", " +
           secondName + " = " + StreamNumber(second);
}

// Sizes are compared with zero, not with the unit tolerance; the contour is the exception, as it
// is handed to CheckGeometry. Zero, negative and NaN sizes all fail a "> 0" test. Type tag and
// class must agree here as well, because the casts are static.
bool checkPrimitiveSizes(const S::Shape& shape, std::string& message, const CIPC2581ExportImpl& engine) {
    switch (shape.GetShapeType()) {
    case S::Shape::SHAPE_BUTTERFLY:
        if (static_cast<const S::ShapeButterfly&>(shape).size > 0)
            return true;
        message = "Butterfly size is equal to zero";
        return false;
    case S::Shape::SHAPE_CIRCLE:
        if (static_cast<const S::ShapeCircle&>(shape).diameter > 0)
            return true;
        message = "Circle diameter is equal to zero";
        return false;
    case S::Shape::SHAPE_CONTOUR:
        // Exactly one geometry is expected, and its own tag must say contour: CheckGeometry alone
        // would also accept a line or a circle here.
        if (shape.geometries.size() == 1 && shape.geometries.front() &&
            shape.geometries.front()->GetGeomType() == S::Geometry::GEOM_CONTOUR) {
            return CheckGeometry(*shape.geometries.front(), message, engine);
        }
        message = "Invalid Contour geometry";
        return false;
    case S::Shape::SHAPE_DIAMOND:
    case S::Shape::SHAPE_ELLIPSE:
    case S::Shape::SHAPE_OVAL:
    case S::Shape::SHAPE_RECT_CENTER: {
        // The diamond keeps its width and height in a class of its own; the ellipse, oval and
        // centred rectangle are read through ShapeRectCenter.
        const double width = shape.GetShapeType() == S::Shape::SHAPE_DIAMOND
                                 ? static_cast<const S::ShapeDiamond&>(shape).width
                                 : static_cast<const S::ShapeRectCenter&>(shape).width;
        const double height = shape.GetShapeType() == S::Shape::SHAPE_DIAMOND
                                  ? static_cast<const S::ShapeDiamond&>(shape).height
                                  : static_cast<const S::ShapeRectCenter&>(shape).height;
        if (width > 0 && height > 0)
            return true;
        const char* kind = shape.GetShapeType() == S::Shape::SHAPE_DIAMOND   ? "Diamond"
                           : shape.GetShapeType() == S::Shape::SHAPE_ELLIPSE ? "Ellipse"
                           : shape.GetShapeType() == S::Shape::SHAPE_OVAL    ? "Oval"
                                                                             : "RectCenter";
        message = dimensionsText(kind, "Height", height, "Width", width);
        return false;
    }
    case S::Shape::SHAPE_DONUT:
    case S::Shape::SHAPE_THERMAL: {
        const auto& donut = static_cast<const S::ShapeDonut&>(shape);
        // The spoke count is tested ahead of the diameters, so a thermal with both wrong is
        // reported for its spokes. Counts from 0 to 4 pass. The diameters then follow the donut's
        // rule: both positive and the outer one strictly larger.
        if (shape.GetShapeType() == S::Shape::SHAPE_THERMAL) {
            const int spokes = static_cast<const S::ShapeThermal&>(shape).spokeCount;
            if (spokes < 0 || spokes > 4) {
                message = "Invalid Thermal spoke count: " + std::to_string(spokes);
                return false;
            }
        }
        if (donut.innerDiameter > 0 && donut.outerDiameter > 0 && donut.outerDiameter > donut.innerDiameter)
            return true;
        message = dimensionsText(shape.GetShapeType() == S::Shape::SHAPE_DONUT ? "Donut" : "Thermal", "Inner",
                                 donut.innerDiameter, "Outer", donut.outerDiameter);
        return false;
    }
    case S::Shape::SHAPE_HEXAGON:
        if (static_cast<const S::ShapeHexagon&>(shape).length > 0)
            return true;
        message = "Hexagon length is equal to zero";
        return false;
    case S::Shape::SHAPE_OCTAGON:
        if (static_cast<const S::ShapeOctagon&>(shape).length > 0)
            return true;
        message = "Octagon length is equal to zero";
        return false;
    case S::Shape::SHAPE_MOIRE: {
        const auto& m = static_cast<const S::ShapeMoire&>(shape);
        // At least one ring is needed, and rings must be narrower than the gap value: width 0.2
        // with gap 0.5 passes, width 0.5 with gap 0.5 does not.
        if (m.diameter > 0 && m.ringWidth > 0 && m.ringGap > 0 && m.ringNumber >= 1 && m.ringWidth < m.ringGap)
            return true;
        message = "Invalid Moire dimensions: Diameter = " + StreamNumber(m.diameter) +
                  ", Ring Number = " + std::to_string(m.ringNumber) + ", Ring Width = " + StreamNumber(m.ringWidth) +
                  ", Ring Gap = " + StreamNumber(m.ringGap);
        return false;
    }
    case S::Shape::SHAPE_RECT_CHAM:
    case S::Shape::SHAPE_RECT_ROUND: {
        const auto& r = static_cast<const S::ShapeRectCham&>(shape);
        // The corner cut is limited to half of the shorter side, since two cuts share each side. A
        // 10 by 4 rectangle takes a chamfer of 2, while 2.5 exceeds 4 / 2 and is refused.
        if (r.width > 0 && r.height > 0 && r.chamfer > 0 && r.chamfer <= r.height / 2 && r.chamfer <= r.width / 2)
            return true;
        message = dimensionsText(shape.GetShapeType() == S::Shape::SHAPE_RECT_CHAM ? "RectCham" : "RectRound",
                                 "Height", r.height, "Width", r.width) +
                  ", Chamfer = " + StreamNumber(r.chamfer);
        return false;
    }
    case S::Shape::SHAPE_RECT_CORNER: {
        const auto& r = static_cast<const S::ShapeRectCorner&>(shape);
        // The corners must be in order and apart on both axes; swapped corners are refused, not
        // exchanged.
        if (r.upperRightX > r.lowerLeftX && r.upperRightY > r.lowerLeftY)
            return true;
        message = "Invalid RectCorner dimensions: LowerLeft = " + pointText(S::Point(r.lowerLeftX, r.lowerLeftY)) +
                  " UpperRight = " + pointText(S::Point(r.upperRightX, r.upperRightY));
        return false;
    }
    case S::Shape::SHAPE_TRIANGLE: {
        const auto& t = static_cast<const S::ShapeTriangle&>(shape);
        if (t.base > 0 && t.height > 0)
            return true;
        message = dimensionsText("Triangle", "Height", t.height, "Base", t.base);
        return false;
    }
    default:
        message = "Unsupported geometry type";
        return false;
    }
}

bool checkUserSimple(const S::Shape& shape, std::string& message, const CIPC2581ExportImpl& engine) {
    // This is a comparison by enumeration order: whatever stands after GEOM_FILLED_CIRCLE is
    // refused before CheckGeometry sees it. Where a new geometry type is placed in the enumeration
    // therefore decides whether a simple shape may hold it.
    if (shape.geometries.size() != 1 || !shape.geometries.front() ||
        shape.geometries.front()->GetGeomType() > S::Geometry::GEOM_FILLED_CIRCLE) {
        message = "Incorrect UserPrimitive Simple geometry";
        return false;
    }
    return CheckGeometry(*shape.geometries.front(), message, engine);
}

bool checkUserSpecial(const S::ShapeComplex& shape, std::string& message, CIPC2581ExportImpl& engine) {
    if (shape.shapes.empty()) {
        message = "UserSpecial: Missing geometry";
        return false;
    }
    // Members go through CheckMarkingShape, so they may be standard or user primitives, inline or
    // by reference, and a complex member brings the control back here one level down. Each level
    // puts its own "UserSpecial: " in front of the reason. Null members are passed over.
    for (const S::Shape* member : shape.shapes) {
        std::string reason;
        if (member && !CheckMarkingShape(reason, *member, engine)) {
            message = "UserSpecial: " + reason;
            return false;
        }
    }
    return true;
}

bool checkUserText(const S::Text& text, std::string& message, CIPC2581ExportImpl& engine) {
    const S::Rectangle& box = text.boundingBox;
    // The text must not be empty, the font size not zero, and the box must have a positive width
    // and height. These share one message, so it lists all the values tested.
    if (!text.textString.empty() && text.fontSize != 0 && box.upperRightY > box.lowerLeftY &&
        box.upperRightX > box.lowerLeftX) {
        // The font a text names (by default "STANDARD") must be an entry of the font dictionary.
        if (text.fontRef.empty() || IsDictionaryEntryDefined(engine.FontDictionary().State(), text.fontRef))
            return true;
        message = "Undefined FontRef: " + text.fontRef;
        return false;
    }
    message = "Invalid UserPrimitive Text parameters: Text = \"" + text.textString + " \", FontSize = " +
              std::to_string(static_cast<unsigned>(text.fontSize)) + ", BoundsLowerLeft = (" +
              StreamNumber(box.lowerLeftX) + ", " + StreamNumber(box.lowerLeftY) + "), BoundsUpperRight = (" +
              StreamNumber(box.upperRightX) + ", " + StreamNumber(box.upperRightY) + ")";
    return false;
}

} // namespace

// With definition true the name is the shape's own new entry and not a reference, so it is ignored
// and the sizes are checked. An anonymous shape is checked the same way in both modes.
bool CheckStandardShape(const S::Shape& shape, CIPC2581ExportImpl& engine, std::string& message, bool definition) {
    if (!definition && !shape.name.empty()) {
        if (IsDictionaryEntryDefined(engine.StandardDictionary().State(), shape.name))
            return true;
        message = "Undefined StandardPrimitiveRef:  " + shape.name;
        return false;
    }
    return checkPrimitiveSizes(shape, message, engine);
}

// checkGeometry plays the part that definition plays in CheckStandardShape: when true, a named
// shape is checked by content. When false, a defined name is enough and the shape's own geometry
// is not looked at.
bool ValidateUserShape(const S::Shape& shape, std::string& message, CIPC2581ExportImpl& engine, bool checkGeometry) {
    if (!checkGeometry && !shape.name.empty()) {
        if (IsDictionaryEntryDefined(engine.UserDictionary().State(), shape.name))
            return true;
        message = "Undefined UserPrimitiveRef: " + shape.name;
        return false;
    }
    switch (shape.GetShapeType()) {
    case S::Shape::SHAPE_SIMPLE:
        return checkUserSimple(shape, message, engine);
    case S::Shape::SHAPE_COMPLEX:
        return checkUserSpecial(static_cast<const S::ShapeComplex&>(shape), message, engine);
    case S::Shape::SHAPE_TEXT:
        return checkUserText(static_cast<const S::ShapeText&>(shape).text, message, engine);
    default:
        message = "Unsupported geometry type";
        return false;
    }
}

bool RequireSimpleUserShape(const S::Shape& shape, std::string& message, CIPC2581ExportImpl& engine) {
    if (shape.GetShapeType() != S::Shape::SHAPE_SIMPLE) {
        message = "Geometry is not UserPrimitive Simple";
        return false;
    }
    return ValidateUserShape(shape, message, engine, false);
}

bool CheckMarkingShape(std::string& message, const S::Shape& shape, CIPC2581ExportImpl& engine) {
    const int kind = shape.GetShapeType();
    // The range test relies on the standard shapes lying between SHAPE_BUTTERFLY and
    // SHAPE_TRIANGLE in the enumeration. A reference has no kind of its own, so the standard
    // dictionary is asked first; a name it knows is taken as standard even if the user dictionary
    // has it too.
    const bool standard = (kind >= S::Shape::SHAPE_BUTTERFLY && kind <= S::Shape::SHAPE_TRIANGLE) ||
                          (kind == S::Shape::SHAPE_REFERENCE &&
                           IsDictionaryEntryDefined(engine.StandardDictionary().State(), shape.name));
    if (standard)
        return CheckStandardShape(shape, engine, message, false);
    if (IsUserPrimitive(shape, engine))
        return ValidateUserShape(shape, message, engine, false);
    message = "Unsupported geometry type";
    return false;
}

// These free functions let code that has just the forward declaration of the engine ask its
// registries. An empty name answers false, and a name counts from the moment it was added, so the
// order of writing matters.
bool IsLayerDefined(const std::string& name, const CIPC2581ExportImpl& engine) { return engine.IsLayerDefined(name); }
bool IsComponentDefined(const std::string& name, const CIPC2581ExportImpl& engine) {
    return engine.IsComponentDefined(name);
}
bool IsPackageDefined(const std::string& name, const CIPC2581ExportImpl& engine) {
    return engine.IsPackageDefined(name);
}

} // namespace IPC2581ExportModule
