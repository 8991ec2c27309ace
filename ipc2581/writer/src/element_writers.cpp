// Transforms, locations, poly steps, colours, line descriptions, holes, markings and boxes.

#include "export_impl.h"
#include "geometry_writers.h"
#include "ipc2581/enum_texts.h"
#include "units.h"

#include <cmath>

namespace IPC2581ExportModule {

namespace {

// WriteXform leaves out an attribute whose distance from its neutral value is within these limits,
// so rounding noise from the matrix does not reach the file.
constexpr double offsetThreshold = 0.000001;
constexpr double rotationThreshold = 0.01; // degrees
constexpr double scaleThreshold = 0.000001;

// The rotation within [0, 360), as the file's angles are.
double normalisedRotation(double degrees) {
    // NaN and infinities pass through unchanged, and both fail the range test in WriteXform, so no
    // rotation is written for them.
    if (!std::isfinite(degrees))
        return degrees;
    // fmod keeps the sign of its first operand: 450 gives 90, while -90 stays -90 and needs the
    // added turn to become 270.
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0)
        angle += 360.0;
    // A tiny negative angle such as -1e-20 rounds to exactly 360.0 once the turn is added; this
    // folds it to 0 and keeps the upper bound exclusive.
    return angle >= 360.0 ? angle - 360.0 : angle;
}

void writeStepPoint(CIPC2581XmlWriter& w, const char* element, const S::Point& p) {
    w.StartTag(element);
    w.WriteDoubleAttribute("x", p.x);
    w.WriteDoubleAttribute("y", p.y);
    w.EndTag(element);
}

// The arc starts at the point the previous step ended on, so only its end, centre and direction
// are written. Both points must already be in the file's units.
void writeCurve(CIPC2581XmlWriter& w, const S::Point& end, const S::Point& center, bool clockwise) {
    w.StartTag("PolyStepCurve");
    w.WriteDoubleAttribute("x", end.x);
    w.WriteDoubleAttribute("y", end.y);
    w.WriteDoubleAttribute("centerX", center.x);
    w.WriteDoubleAttribute("centerY", center.y);
    w.WriteBoolAttribute("clockwise", clockwise);
    w.EndTag("PolyStepCurve");
}

} // namespace

// Writes the transform as separate offset, rotation, mirror and scale attributes, each present
// only when it differs from its neutral value.
bool WriteXform(CIPC2581ExportImpl& engine, const S::XForm& transform) {
    CIPC2581XmlWriter& w = engine.Writer();
    w.StartTag("Xform");
    if (transform.IsIdentityMatrix()) {
        // An identity transform still gets one explicit attribute, so the element is not left
        // bare.
        w.WriteDoubleAttribute("rotation", 0.0);
    } else {
        const S::Point offset = transform.GetOffset();
        // Both offsets are written as soon as one of them counts: (5, 0) gives xOffset 5 and
        // yOffset 0.
        if (std::fabs(offset.x) > offsetThreshold || std::fabs(offset.y) > offsetThreshold) {
            w.WriteDoubleAttribute("xOffset", offset.x);
            w.WriteDoubleAttribute("yOffset", offset.y);
        }
        const double rotation = normalisedRotation(transform.GetRotation());
        // Angles close to a full turn count as no rotation too. For 359.995 the second difference
        // is 0.005, below the threshold, so nothing is written.
        if (rotation > rotationThreshold && 360.0 - rotation > rotationThreshold)
            w.WriteDoubleAttribute("rotation", rotation);
        if (transform.GetMirror())
            w.WriteBoolAttribute("mirror", true);
        const double scale = transform.GetScale();
        // Zero and negative scales are left out along with those that equal 1 within the
        // threshold.
        if (scale > scaleThreshold && std::fabs(scale - 1) > scaleThreshold)
            w.WriteDoubleAttribute("scale", scale);
    }
    w.EndTag("Xform");
    return true;
}

// Adds x and y to whichever element the caller has open, so it must run after StartTag and before
// any child element is started.
bool WritePointAttributes(CIPC2581ExportImpl& engine, const S::Point& p, int pointUnits, int fileUnits) {
    // The conversion functions take the target units first and the source units last, the reverse
    // of the parameter order used here.
    const S::Point converted = pointUnits == fileUnits ? p : ConvertPoint(fileUnits, p, pointUnits);
    engine.Writer().WriteDoubleAttribute("x", converted.x);
    engine.Writer().WriteDoubleAttribute("y", converted.y);
    return true;
}

bool WriteLocation(CIPC2581ExportImpl& engine, const S::Point& p, int pointUnits, int fileUnits) {
    engine.Writer().StartTag("Location");
    WritePointAttributes(engine, p, pointUnits, fileUnits);
    engine.Writer().EndTag("Location");
    return true;
}

// A colour that refers to a dictionary entry is written as its id alone; the r, g and b values are
// used only for an inline colour.
bool WriteColor(CIPC2581ExportImpl& engine, const S::ColorGroup& color) {
    CIPC2581XmlWriter& w = engine.Writer();
    if (color.IsReference()) {
        w.StartTag("ColorRef");
        w.WriteAttribute("id", color.refId);
        w.EndTag("ColorRef");
        return true;
    }
    w.StartTag("Color");
    w.WriteIntAttribute("r", color.GetR());
    w.WriteIntAttribute("g", color.GetG());
    w.WriteIntAttribute("b", color.GetB());
    w.EndTag("Color");
    return true;
}

// As with colours, a reference takes precedence and the line end and width are then ignored. An
// inline width is converted only when the two units differ.
bool WriteLineDesc(CIPC2581ExportImpl& engine, const S::LineDescGroup& lineDesc, int sourceUnits, int targetUnits) {
    CIPC2581XmlWriter& w = engine.Writer();
    if (lineDesc.IsReference()) {
        w.StartTag("LineDescRef");
        w.WriteAttribute("id", lineDesc.refId);
        w.EndTag("LineDescRef");
        return true;
    }
    w.StartTag("LineDesc");
    w.WriteAttribute("lineEnd", S::LineEndName(lineDesc.lineEnd));
    w.WriteDoubleAttribute("lineWidth", sourceUnits == targetUnits
                                            ? lineDesc.lineWidth
                                            : ConvertUnits(lineDesc.lineWidth, targetUnits, sourceUnits));
    w.EndTag("LineDesc");
    return true;
}

// Turns the step list into one PolyBegin followed by segments and curves. An empty list writes
// nothing and still returns true.
bool WritePolySteps(CIPC2581ExportImpl& engine, const S::VectorPointers<S::PolyStep>& steps, int sourceUnits,
                    int targetUnits) {
    CIPC2581XmlWriter& w = engine.Writer();
    bool first = true;
    for (const S::PolyStep* step : steps) {
        // Null entries do not clear the first flag, so PolyBegin comes from the first step that
        // really exists, wherever it stands in the list.
        if (!step)
            continue;
        const S::Point end = ConvertPoint(targetUnits, S::Point(step->x, step->y), sourceUnits);
        if (first) {
            // An arc needs a preceding point to start from, which the first step lacks. The
            // warning goes straight to the handler, and the step's end point is used as the plain
            // starting point.
            if (step->IsArc())
                CGeomExportWrnExcpt("Unexpected PolyStepCurve (PolyBegin is expected) - the arc data is ignored")
                    .Handle(engine.Handler());
            writeStepPoint(w, "PolyBegin", end);
            first = false;
        } else if (step->IsArc()) {
            writeCurve(w, end, ConvertPoint(targetUnits, step->GetArcCenter(), sourceUnits), step->IsArcClockwise());
        } else {
            writeStepPoint(w, "PolyStepSegment", end);
        }
    }
    return true;
}

// Writes the outline without an enclosing element, so that WritePolygon and WriteCutout can share
// it. Geometry types other than polygons and circles write nothing and return false.
bool WriteOutlineSteps(CIPC2581ExportImpl& engine, const S::Geometry& geometry, int sourceUnits, int targetUnits) {
    switch (geometry.GetGeomType()) {
    case S::Geometry::GEOM_POLYGON:
        return WritePolySteps(engine, static_cast<const S::Polygon&>(geometry).steps, sourceUnits, targetUnits);
    case S::Geometry::GEOM_HOLLOW_CIRCLE:
    case S::Geometry::GEOM_FILLED_CIRCLE: {
        const auto& circle = dynamic_cast<const S::CircleBase&>(geometry);
        // Target units of 0 mean that no conversion is wanted, so the circle's numbers are written
        // as they stand.
        const bool convert = targetUnits != 0 && sourceUnits != targetUnits;
        const S::Point c = convert ? ConvertPoint(targetUnits, circle.center, sourceUnits) : circle.center;
        const double r = convert ? ConvertUnits(circle.radius, targetUnits, sourceUnits) : circle.radius;
        CIPC2581XmlWriter& w = engine.Writer();
        // A circle becomes two half-turns, because an arc whose start and end coincide would not
        // show how far it sweeps. With centre (5, 5) and radius 2 the path starts at (3, 5),
        // curves to (7, 5) and returns to (3, 5), counterclockwise both times.
        writeStepPoint(w, "PolyBegin", S::Point(c.x - r, c.y));
        writeCurve(w, S::Point(c.x + r, c.y), c, false);
        writeCurve(w, S::Point(c.x - r, c.y), c, false);
        return true;
    }
    default:
        return false;
    }
}

// The outline's result is returned only after the end tag, so the tags stay balanced when it is
// false.
bool WritePolygon(CIPC2581ExportImpl& engine, const S::Geometry& geometry, int sourceUnits, int targetUnits) {
    engine.Writer().StartTag("Polygon");
    const bool written = WriteOutlineSteps(engine, geometry, sourceUnits, targetUnits);
    engine.Writer().EndTag("Polygon");
    return written;
}

bool WriteCutout(CIPC2581ExportImpl& engine, const S::Geometry& geometry, int sourceUnits, int targetUnits,
                 bool validate) {
    std::string reason;
    // Validation runs before the start tag, so a rejected cutout leaves no trace in the output.
    // With validate false the geometry is written unchecked.
    if (validate && !ValidatePolygonGeometry(reason, geometry, engine)) {
        engine.Raise(CGeomValidationErrExcpt("CutOut: " + reason));
        return false;
    }
    engine.Writer().StartTag("Cutout");
    const bool written = WriteOutlineSteps(engine, geometry, sourceUnits, targetUnits);
    engine.Writer().EndTag("Cutout");
    return written;
}

// Writes attributes only, so the caller must have started the element and must end it. The numbers
// are not converted: diameter, tolerances and location have to be in the file's units already.
void WriteHoleAttributes(CIPC2581ExportImpl& engine, const S::Hole& hole) {
    CIPC2581XmlWriter& w = engine.Writer();
    w.WriteAttribute("name", hole.name);
    w.WriteDoubleAttribute("diameter", hole.diameter);
    w.WriteAttribute("platingStatus", S::PlatingStatusText(hole.platingStatus));
    w.WriteDoubleAttribute("plusTol", hole.plusTol);
    w.WriteDoubleAttribute("minusTol", hole.minusTol);
    w.WriteDoubleAttribute("x", hole.location.x);
    w.WriteDoubleAttribute("y", hole.location.y);
}

// The optional parts come out in a fixed order: usage attribute, Xform, Location, then the
// feature's shape. The attribute has to precede the child elements, since it belongs to the start
// tag.
bool WriteMarking(CIPC2581ExportImpl& engine, const S::Marking& marking) {
    CIPC2581XmlWriter& w = engine.Writer();
    w.StartTag("Marking");
    // A usage the schema has no text for is left out, as an unset one is.
    const std::string usage = marking.markingUsage != 0 ? S::MarkingUsageText(marking.markingUsage) : "";
    if (!usage.empty())
        w.WriteAttribute("markingUsage", usage);
    if (!marking.xform.IsIdentityMatrix())
        WriteXform(engine, marking.xform);
    // A location at exactly (0, 0) is treated as the default and omitted. Passing the engine's
    // units twice means the point is written without conversion.
    if (marking.location.x != 0 || marking.location.y != 0)
        WriteLocation(engine, marking.location, engine.Units(), engine.Units());
    if (marking.feature) {
        // This changes the feature object itself, although the marking is const: a feature without
        // units takes on the engine's units and keeps them after the call.
        if (marking.feature->units == S::UNITS_NONE)
            marking.feature->units = engine.Units();
        WriteShape(engine, *marking.feature, engine.Units(), false);
    }
    w.EndTag("Marking");
    return true;
}

// Source units of 0 mean the units are unstated, and the corners are then written unchanged.
// Otherwise they are converted when source and target differ.
bool WriteBoundingBox(CIPC2581ExportImpl& engine, const S::Rectangle& box, int sourceUnits, int targetUnits) {
    const bool convert = sourceUnits != 0 && sourceUnits != targetUnits;
    const auto length = [&](double v) { return convert ? ConvertUnits(v, targetUnits, sourceUnits) : v; };
    CIPC2581XmlWriter& w = engine.Writer();
    w.StartTag("BoundingBox");
    w.WriteDoubleAttribute("lowerLeftX", length(box.lowerLeftX));
    w.WriteDoubleAttribute("lowerLeftY", length(box.lowerLeftY));
    w.WriteDoubleAttribute("upperRightX", length(box.upperRightX));
    w.WriteDoubleAttribute("upperRightY", length(box.upperRightY));
    w.EndTag("BoundingBox");
    return true;
}

// The caller chooses the element name, so one routine serves several kinds of pin reference. The
// title is left out when empty, whereas componentRef and pin are written regardless.
bool WritePinRef(CIPC2581ExportImpl& engine, const S::PinRef& pin, const char* element) {
    CIPC2581XmlWriter& w = engine.Writer();
    w.StartTag(element);
    w.WriteAttribute("componentRef", pin.componentRef);
    w.WriteAttribute("pin", pin.pin);
    if (!pin.title.empty())
        w.WriteAttribute("title", pin.title);
    w.EndTag(element);
    return true;
}

} // namespace IPC2581ExportModule
