// The feature writer and the standard and user primitive writers.

#include "dictionary_managers.h"
#include "export_impl.h"
#include "geometry_writers.h"
#include "units.h"

namespace IPC2581ExportModule {

namespace {

// Writes one shape as XML: a standard primitive, a user primitive or a reference to a dictionary
// entry. WriteShape picks the route: a shape with a name becomes a reference, one without goes to
// WriteStandardPrimitive or WriteUserPrimitive, and a UserSpecial sends its members back through
// WriteShape. Both primitive writers first give a shape without units the target units, because
// the conversions read shape.units. Refusals are raised on the engine and answered with false;
// when a step fails after a tag was opened, the tag is still closed.
void reportUnsupportedGeometry(CIPC2581ExportImpl& engine) {
    engine.Raise(CGeomValidationErrExcpt("Unsupported geometry type"));
}

// A range test on the enum, so the standard kinds must lie together from SHAPE_BUTTERFLY to
// SHAPE_TRIANGLE. A kind added inside the range also needs a case in writeStandardElement, whose
// default writes nothing.
bool isStandardKind(int kind) { return kind >= S::Shape::SHAPE_BUTTERFLY && kind <= S::Shape::SHAPE_TRIANGLE; }

// Writes a length of the shape in the target units.
struct LengthWriter {
    CIPC2581XmlWriter& writer;
    int target;
    int source;
    void operator()(const char* name, double value) const {
        // ConvertUnits takes the target before the source, as ConvertPoint does, while
        // WritePolygon and WriteLineDesc take the source first. The units are plain ints here, so
        // a swapped pair compiles and scales the wrong way.
        writer.WriteDoubleAttribute(name, ConvertUnits(value, target, source));
    }
    double operator()(double value) const { return ConvertUnits(value, target, source); }
};

const char* outlineKindName(int kind) {
    switch (kind) {
    case S::Shape::SQUARE:
        return "SQUARE";
    case S::Shape::HEXAGON:
        return "HEXAGON";
    case S::Shape::OCTAGON:
        return "OCTAGON";
    default:
        return "ROUND";
    }
}

// A corner that is not set gets no attribute, rather than one with the value false.
void writeCornerFlags(CIPC2581XmlWriter& writer, const S::ShapeRectCham& r) {
    if (r.upperRight)
        writer.WriteBoolAttribute("upperRight", true);
    if (r.upperLeft)
        writer.WriteBoolAttribute("upperLeft", true);
    if (r.lowerLeft)
        writer.WriteBoolAttribute("lowerLeft", true);
    if (r.lowerRight)
        writer.WriteBoolAttribute("lowerRight", true);
}

// The element of one standard primitive, after its check.
void writeStandardElement(CIPC2581ExportImpl& engine, S::Shape& shape, int units) {
    CIPC2581XmlWriter& w = engine.Writer();
    // The source units are copied here, so shape.units has to be settled before the call;
    // WriteStandardPrimitive does that.
    const LengthWriter length{w, units, shape.units};
    const auto warn = [&](const char* text) { CGeomExportWrnExcpt(text).Handle(engine.Handler()); };
    switch (shape.GetShapeType()) {
    case S::Shape::SHAPE_BUTTERFLY: {
        const auto& b = static_cast<const S::ShapeButterfly&>(shape);
        // An unknown outline is only warned about. The square test below is false for it, so it is
        // written as ROUND with its size under diameter, in line with the warning.
        if (b.shape != S::Shape::ROUND && b.shape != S::Shape::SQUARE)
            warn("Butterfly shape is not defined (Round is assumed)");
        w.StartTag("Butterfly");
        const bool square = b.shape == S::Shape::SQUARE;
        w.WriteAttribute("shape", square ? "SQUARE" : "ROUND");
        length(square ? "side" : "diameter", b.size);
        w.EndTag("Butterfly");
        return;
    }
    case S::Shape::SHAPE_CIRCLE:
        w.StartTag("Circle");
        length("diameter", static_cast<const S::ShapeCircle&>(shape).diameter);
        w.EndTag("Circle");
        return;
    case S::Shape::SHAPE_CONTOUR: {
        w.StartTag("Contour");
        const S::Geometry* first = shape.geometries.empty() ? nullptr : shape.geometries.front();
        if (first && first->GetGeomType() == S::Geometry::GEOM_CONTOUR) {
            const auto& contour = static_cast<const S::Contour&>(*first);
            // Cutouts follow only when the outer polygon was written, since they cut into it.
            if (contour.polygon && WritePolygon(engine, *contour.polygon, shape.units, units)) {
                for (const S::FilledGeometry* cutout : contour.cutouts)
                    if (cutout)
                        WriteCutout(engine, *cutout, shape.units, units, true);
            }
        }
        w.EndTag("Contour");
        return;
    }
    case S::Shape::SHAPE_DIAMOND: {
        const auto& d = static_cast<const S::ShapeDiamond&>(shape);
        w.StartTag("Diamond");
        length("width", d.width);
        length("height", d.height);
        w.EndTag("Diamond");
        return;
    }
    case S::Shape::SHAPE_DONUT:
    case S::Shape::SHAPE_THERMAL: {
        const auto& d = static_cast<const S::ShapeDonut&>(shape);
        // The outline and both diameters of a thermal are read through ShapeDonut; only the spoke
        // data needs the cast to ShapeThermal.
        const bool thermal = shape.GetShapeType() == S::Shape::SHAPE_THERMAL;
        if (d.shape != S::Shape::ROUND && d.shape != S::Shape::SQUARE && d.shape != S::Shape::HEXAGON &&
            d.shape != S::Shape::OCTAGON)
            warn(thermal ? "Thermal shape is not defined (Round is assumed)"
                         : "Donut shape is not defined (Round is assumed)");
        const char* element = thermal ? "Thermal" : "Donut";
        w.StartTag(element);
        w.WriteAttribute("shape", outlineKindName(d.shape));
        length("outerDiameter", d.outerDiameter);
        length("innerDiameter", d.innerDiameter);
        if (thermal) {
            const auto& t = static_cast<const S::ShapeThermal&>(shape);
            // Both always: an omitted spoke count reads back as 4, and the start angle is required.
            w.WriteIntAttribute("spokeCount", t.spokeCount);
            if (t.gap > 0)
                length("gap", t.gap);
            w.WriteDoubleAttribute("spokeStartAngle", t.spokeStartAngle);
        }
        w.EndTag(element);
        return;
    }
    case S::Shape::SHAPE_ELLIPSE:
    case S::Shape::SHAPE_OVAL:
    case S::Shape::SHAPE_RECT_CENTER: {
        // These three kinds keep their width and height in ShapeRectCenter, so only the element
        // name differs.
        const auto& r = static_cast<const S::ShapeRectCenter&>(shape);
        const char* element = shape.GetShapeType() == S::Shape::SHAPE_ELLIPSE ? "Ellipse"
                              : shape.GetShapeType() == S::Shape::SHAPE_OVAL  ? "Oval"
                                                                              : "RectCenter";
        w.StartTag(element);
        length("width", r.width);
        length("height", r.height);
        w.EndTag(element);
        return;
    }
    case S::Shape::SHAPE_HEXAGON:
    case S::Shape::SHAPE_OCTAGON: {
        const bool hexagon = shape.GetShapeType() == S::Shape::SHAPE_HEXAGON;
        const char* element = hexagon ? "Hexagon" : "Octagon";
        w.StartTag(element);
        length("length", hexagon ? static_cast<const S::ShapeHexagon&>(shape).length
                                 : static_cast<const S::ShapeOctagon&>(shape).length);
        w.EndTag(element);
        return;
    }
    case S::Shape::SHAPE_MOIRE: {
        const auto& m = static_cast<const S::ShapeMoire&>(shape);
        // An angle of 120 is warned about here and then left out by the range test below; it is
        // not written as 0.
        if (m.lineAngle > 90)
            CGeomExportWrnExcpt("Incorrect Moire angle (0.0 is assumed):" + StreamNumber(m.lineAngle))
                .Handle(engine.Handler());
        w.StartTag("Moire");
        length("diameter", m.diameter);
        length("ringWidth", m.ringWidth);
        length("ringGap", m.ringGap);
        w.WriteIntAttribute("ringNumber", m.ringNumber);
        // A negative line width or length gets no attribute, while zero is written.
        if (length(m.lineWidth) >= 0)
            length("lineWidth", m.lineWidth);
        if (length(m.lineLength) >= 0)
            length("lineLength", m.lineLength);
        if (m.lineAngle >= 0 && m.lineAngle <= 90)
            w.WriteDoubleAttribute("lineAngle", m.lineAngle);
        w.EndTag("Moire");
        return;
    }
    case S::Shape::SHAPE_RECT_CHAM:
    case S::Shape::SHAPE_RECT_ROUND: {
        // One struct serves both kinds: the chamfer field holds the corner radius when the shape
        // is a RectRound.
        const auto& r = static_cast<const S::ShapeRectCham&>(shape);
        const bool round = shape.GetShapeType() == S::Shape::SHAPE_RECT_ROUND;
        const char* element = round ? "RectRound" : "RectCham";
        w.StartTag(element);
        length("width", r.width);
        length("height", r.height);
        length(round ? "radius" : "chamfer", r.chamfer);
        writeCornerFlags(w, r);
        w.EndTag(element);
        return;
    }
    case S::Shape::SHAPE_RECT_CORNER: {
        const auto& r = static_cast<const S::ShapeRectCorner&>(shape);
        w.StartTag("RectCorner");
        length("lowerLeftX", r.lowerLeftX);
        length("lowerLeftY", r.lowerLeftY);
        length("upperRightX", r.upperRightX);
        length("upperRightY", r.upperRightY);
        w.EndTag("RectCorner");
        return;
    }
    case S::Shape::SHAPE_TRIANGLE: {
        const auto& t = static_cast<const S::ShapeTriangle&>(shape);
        w.StartTag("Triangle");
        length("base", t.base);
        length("height", t.height);
        w.EndTag("Triangle");
        return;
    }
    default:
        return;
    }
}

// Only the first geometry of the shape is written. The cast to ShapeSimple is unchecked, so the
// caller must have tested for SHAPE_SIMPLE, as WriteUserPrimitive does.
bool writeUserSimple(CIPC2581ExportImpl& engine, S::Shape& shape, int units, bool validate) {
    std::string message;
    if (validate && !ValidateUserShape(shape, message, engine, true)) {
        engine.Raise(CGeomValidationErrExcpt(message));
        return false;
    }
    const S::Geometry* geometry = shape.geometries.empty() ? nullptr : shape.geometries.front();
    // This test runs even with validate off, because the code below dereferences the geometry. It
    // relies on the enum order: kinds up to GEOM_FILLED_CIRCLE pass, and those without a case of
    // their own end in the Outline branch.
    if (!geometry || geometry->GetGeomType() > S::Geometry::GEOM_FILLED_CIRCLE) {
        reportUnsupportedGeometry(engine);
        return false;
    }
    const S::LineDescGroup& lineDesc = static_cast<const S::ShapeSimple&>(shape).lineDesc;
    CIPC2581XmlWriter& w = engine.Writer();
    const auto point = [&](const char* xName, const char* yName, const S::Point& p) {
        const S::Point converted = ConvertPoint(units, p, shape.units);
        w.WriteDoubleAttribute(xName, converted.x);
        w.WriteDoubleAttribute(yName, converted.y);
    };
    switch (geometry->GetGeomType()) {
    case S::Geometry::GEOM_SINGLE_ARC: {
        const auto& arc = static_cast<const S::SingleArc&>(*geometry);
        w.StartTag("Arc");
        point("startX", "startY", arc.startPoint);
        point("endX", "endY", arc.endPoint);
        point("centerX", "centerY", arc.center);
        w.WriteBoolAttribute("clockwise", arc.clockwise);
        // The result is kept rather than returned at once, so that EndTag still runs when the line
        // description fails.
        const bool written = WriteLineDesc(engine, lineDesc, shape.units, units);
        w.EndTag("Arc");
        return written;
    }
    case S::Geometry::GEOM_SINGLE_LINE: {
        const auto& line = static_cast<const S::SingleLine&>(*geometry);
        w.StartTag("Line");
        point("startX", "startY", line.startPoint);
        point("endX", "endY", line.endPoint);
        const bool written = WriteLineDesc(engine, lineDesc, shape.units, units);
        w.EndTag("Line");
        return written;
    }
    case S::Geometry::GEOM_POLYLINE: {
        // The schema's Polyline has three points at least: a two-point run is a Line, or an
        // Arc when its step is one.
        const auto& steps = static_cast<const S::Polyline&>(*geometry).steps;
        // Both steps must be non-null to take this way; otherwise the run goes on to
        // WritePolySteps. With equal units, steps (0, 0) and (10, 0) without an arc give a Line
        // with startX 0 and endX 10.
        if (steps.size() == 2 && steps[0] && steps[1]) {
            const S::PolyStep& end = *steps[1];
            const char* element = end.IsArc() ? "Arc" : "Line";
            w.StartTag(element);
            point("startX", "startY", *steps[0]);
            point("endX", "endY", end.GetArcEnd());
            if (end.IsArc()) {
                point("centerX", "centerY", end.GetArcCenter());
                w.WriteBoolAttribute("clockwise", end.IsArcClockwise());
            }
            const bool written = WriteLineDesc(engine, lineDesc, shape.units, units);
            w.EndTag(element);
            return written;
        }
        w.StartTag("Polyline");
        bool written = WritePolySteps(engine, static_cast<const S::Polyline&>(*geometry).steps, shape.units, units);
        if (written)
            written = WriteLineDesc(engine, lineDesc, shape.units, units);
        w.EndTag("Polyline");
        return written;
    }
    default: {
        w.StartTag("Outline");
        w.StartTag("Polygon");
        bool written = WriteOutlineSteps(engine, *geometry, shape.units, units);
        // Polygon is closed before the line description, which is a child of Outline.
        w.EndTag("Polygon");
        if (written)
            written = WriteLineDesc(engine, lineDesc, shape.units, units);
        w.EndTag("Outline");
        return written;
    }
    }
}

// Writes the members in list order and stops at the first that fails. Members written before it
// stay in the output, so false can mean an incomplete UserSpecial and not an absent one.
bool writeUserSpecial(CIPC2581ExportImpl& engine, S::ShapeComplex& shape, int units, bool validate) {
    std::string message;
    if (validate && !ValidateUserShape(shape, message, engine, true)) {
        engine.Raise(CGeomValidationErrExcpt(message));
        return false;
    }
    engine.Writer().StartTag("UserSpecial");
    bool written = true;
    for (S::Shape* member : shape.shapes) {
        if (!member)
            continue;
        // Going through WriteShape lets a member be a standard shape, a reference or another
        // UserSpecial. Its lengths are converted from its own units, not from those of the parent.
        written = WriteShape(engine, *member, units, validate);
        if (!written)
            break;
    }
    engine.Writer().EndTag("UserSpecial");
    return written;
}

// textUnits serves only the bounding box; the font size and the transform are passed on without
// units.
bool writeUserText(CIPC2581ExportImpl& engine, const S::Text& text, int textUnits, int units, bool validate) {
    S::ShapeText asShape(text);
    std::string message;
    if (validate && !ValidateUserShape(asShape, message, engine, true)) {
        engine.Raise(CGeomValidationErrExcpt(message));
        return false;
    }
    CIPC2581XmlWriter& w = engine.Writer();
    w.StartTag("Text");
    w.WriteAttribute("textString", text.textString);
    w.WriteUnsignedAttribute("fontSize", static_cast<unsigned>(text.fontSize));
    WriteXform(engine, text.xform);
    WriteBoundingBox(engine, text.boundingBox, textUnits, units);
    if (!text.fontRef.empty()) {
        w.StartTag("FontRef");
        w.WriteAttribute("id", text.fontRef);
        w.EndTag("FontRef");
    }
    if (text.color.IsDefined())
        WriteColor(engine, text.color);
    w.EndTag("Text");
    return true;
}

// Writes the name alone and leaves the shape's own geometry out. The lookup matters for an inline
// shape that carries a name, because WriteShape has already looked up a shape of kind
// SHAPE_REFERENCE.
bool writeReference(CIPC2581ExportImpl& engine, const S::Shape& shape, bool validate, bool standard) {
    const DictionaryState& dictionary =
        standard ? engine.StandardDictionary().State() : engine.UserDictionary().State();
    if (validate && !IsDictionaryEntryDefined(dictionary, shape.name)) {
        engine.Raise(CGeomValidationErrExcpt(standard ? "Undefined StandardPrimitiveRef: " + shape.name
                                                      : "Undefined UserPrimitiveRef:  " + shape.name));
        return false;
    }
    const char* element = standard ? "StandardPrimitiveRef" : "UserPrimitiveRef";
    engine.Writer().StartTag(element);
    engine.Writer().WriteAttribute("id", shape.name);
    engine.Writer().EndTag(element);
    return true;
}

} // namespace

// A named reference counts as a user primitive only when the user dictionary has its name, and a
// reference with an empty name does not count. Other shapes are judged by kind, whether they have
// a name or not.
bool IsUserPrimitive(const S::Shape& shape, CIPC2581ExportImpl& engine) {
    const int kind = shape.GetShapeType();
    if (kind == S::Shape::SHAPE_REFERENCE && !shape.name.empty())
        return IsDictionaryEntryDefined(engine.UserDictionary().State(), shape.name);
    return kind == S::Shape::SHAPE_SIMPLE || kind == S::Shape::SHAPE_COMPLEX || kind == S::Shape::SHAPE_TEXT;
}

bool WriteStandardPrimitive(CIPC2581ExportImpl& engine, S::Shape& shape, int units, bool validate) {
    // A shape without units is taken to be in the target units, so its numbers pass unchanged. The
    // value is stored in the caller's shape and stays there after the call.
    if (shape.units == S::UNITS_NONE)
        shape.units = units;
    if (!isStandardKind(shape.GetShapeType())) {
        reportUnsupportedGeometry(engine);
        return false;
    }
    std::string message;
    // Callers pass validate as false when they have made the check already, as the padstack
    // manager does through CheckPadRecord.
    if (validate && !CheckStandardShape(shape, engine, message, true)) {
        engine.Raise(CGeomValidationErrExcpt(message));
        return false;
    }
    writeStandardElement(engine, shape, units);
    return true;
}

bool WriteUserPrimitive(CIPC2581ExportImpl& engine, S::Shape& shape, int units, bool validate) {
    if (shape.units == S::UNITS_NONE)
        shape.units = units;
    switch (shape.GetShapeType()) {
    case S::Shape::SHAPE_SIMPLE:
        return writeUserSimple(engine, shape, units, validate);
    case S::Shape::SHAPE_COMPLEX:
        return writeUserSpecial(engine, static_cast<S::ShapeComplex&>(shape), units, validate);
    case S::Shape::SHAPE_TEXT:
        return writeUserText(engine, static_cast<S::ShapeText&>(shape).text, shape.units, units, validate);
    default:
        reportUnsupportedGeometry(engine);
        return false;
    }
}

bool WriteShape(CIPC2581ExportImpl& engine, S::Shape& shape, int units, bool validate) {
    const int kind = shape.GetShapeType();
    // The standard dictionary is asked first, so a name found in both is written as a
    // StandardPrimitiveRef. A reference whose name is in neither ends at the unsupported geometry
    // error below, whatever validate says.
    const bool standard = kind == S::Shape::SHAPE_REFERENCE && !shape.name.empty()
                              ? IsDictionaryEntryDefined(engine.StandardDictionary().State(), shape.name)
                              : isStandardKind(kind);
    // The name decides, not the geometry: an inline circle named C1 is written as a reference to
    // C1. It has to be nameless to be written in place.
    if (standard)
        return shape.name.empty() ? WriteStandardPrimitive(engine, shape, units, validate)
                                  : writeReference(engine, shape, validate, true);
    if (IsUserPrimitive(shape, engine))
        return shape.name.empty() ? WriteUserPrimitive(engine, shape, units, validate)
                                  : writeReference(engine, shape, validate, false);
    reportUnsupportedGeometry(engine);
    return false;
}

} // namespace IPC2581ExportModule
