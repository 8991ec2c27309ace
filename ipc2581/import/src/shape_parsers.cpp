// Parsers that serve other families and talk to no client: the standard primitive shapes, texts
// and the typed attributes.

#include "creators.h"
#include "readers.h"

#include <algorithm>
#include <cmath>

namespace IPC2581ImportModule {

// The path elements keep ids above the shape types; a step profile is read as a contour.
enum PathElement : int {
    // OnStartElement sends the ids from PATH_ARC upwards to startPath and the rest to the switch
    // over the primitives, so the shape type values must stay below 30 and new path ids must come
    // after this one.
    PATH_ARC = 30,
    PATH_LINE,
    PATH_OUTLINE,
    PATH_POLYLINE,
    PATH_CONTOUR,
    PATH_POLYGON,
    PATH_POLY_BEGIN,
    PATH_POLY_SEGMENT,
    PATH_POLY_CURVE,
    PATH_CUTOUT,
    PATH_LINE_DESC,
    PATH_LINE_DESC_REF,
};

// The standard primitives and the path elements; every tag inside a geometry element is the
// geometry parser's own except "UserSpecial".
const TagTable& GeometryTags() {
    // The switches below compare with positive ids, so the minus sign is a mark on the entry and
    // not part of its id. "Profile" shares the id of "Contour" and is read by the same cases.
    static const TagTable table{{"Butterfly", -S::Shape::SHAPE_BUTTERFLY},
                                {"Circle", -S::Shape::SHAPE_CIRCLE},
                                {"Diamond", -S::Shape::SHAPE_DIAMOND},
                                {"Donut", -S::Shape::SHAPE_DONUT},
                                {"Ellipse", -S::Shape::SHAPE_ELLIPSE},
                                {"Hexagon", -S::Shape::SHAPE_HEXAGON},
                                {"Moire", -S::Shape::SHAPE_MOIRE},
                                {"Octagon", -S::Shape::SHAPE_OCTAGON},
                                {"Oval", -S::Shape::SHAPE_OVAL},
                                {"RectCenter", -S::Shape::SHAPE_RECT_CENTER},
                                {"RectCham", -S::Shape::SHAPE_RECT_CHAM},
                                {"RectCorner", -S::Shape::SHAPE_RECT_CORNER},
                                {"RectRound", -S::Shape::SHAPE_RECT_ROUND},
                                {"Thermal", -S::Shape::SHAPE_THERMAL},
                                {"Triangle", -S::Shape::SHAPE_TRIANGLE},
                                {"Arc", -PATH_ARC},
                                {"Line", -PATH_LINE},
                                {"Outline", -PATH_OUTLINE},
                                {"Polyline", -PATH_POLYLINE},
                                {"Contour", -PATH_CONTOUR},
                                {"Profile", PATH_CONTOUR},
                                {"Polygon", PATH_POLYGON},
                                {"PolyBegin", PATH_POLY_BEGIN},
                                {"PolyStepSegment", PATH_POLY_SEGMENT},
                                {"PolyStepCurve", PATH_POLY_CURVE},
                                {"Cutout", PATH_CUTOUT},
                                {"LineDesc", PATH_LINE_DESC},
                                {"LineDescRef", PATH_LINE_DESC_REF}};
    return table;
}

const TagTable& ComplexGeometryTags() {
    static const TagTable table{{"UserSpecial", -1}};
    return table;
}

S::Point ReadXYPoint(const CIPC2581ElementParser& parser, const std::string& tag, const AttributeTable& a) {
    S::Point point;
    std::string text;
    if (parser.Required(a, tag, "x", text))
        point.x = StringToDouble(text);
    if (parser.Required(a, tag, "y", text))
        point.y = StringToDouble(text);
    return point;
}

const TagTable& TextTags() {
    // These ids are the case numbers in CTextParser; 1 is the element that opens and closes the
    // parser, the others stand inside it.
    static const TagTable table{{"Text", -1},   {"Xform", 2}, {"BoundingBox", 3},
                                {"FontRef", 4}, {"Color", 5}, {"ColorRef", 6}};
    return table;
}

const TagTable& AttributeTags() {
    // Ids 1 to 5 index kValueKind in ReadAttributeElement and 6 takes its own branch there, so the
    // numbering and that array have to change together.
    static const TagTable table{{"BooleanAttribute", -1}, {"IntegerAttribute", -2},
                                {"DoubleAttribute", -3},  {"TextAttribute", -4},
                                {"OptionAttribute", -5},  {"NonstandardAttribute", -6}};
    return table;
}

S::IPC2581Attribute ReadAttributeElement(const CIPC2581ElementParser& parser, const std::string& tag,
                                         const AttributeTable& a) {
    // The kind of value each element carries; a non-standard attribute names it.
    static constexpr int kValueKind[] = {0,
                                         S::IPC2581Attribute::BOOLEAN_ATTRIBUTE,
                                         S::IPC2581Attribute::INTEGER_ATTRIBUTE,
                                         S::IPC2581Attribute::DOUBLE_ATTRIBUTE,
                                         S::IPC2581Attribute::TEXT_ATTRIBUTE,
                                         S::IPC2581Attribute::OPTION_ATTRIBUTE};
    S::IPC2581Attribute read;
    // An unknown tag has id 0: neither branch below applies, kind stays 0 and the value is kept as
    // text.
    const int id = GetTagId(AttributeTags(), tag);
    const bool named = parser.Required(a, tag, "name", read.name);
    std::string value;
    int kind = 0;
    // Trace: a "NonstandardAttribute" with type "INTEGER" and value "12" gets kind
    // INTEGER_ATTRIBUTE and intValue 12; with a type not listed here kind is 0 and "12" goes to
    // textValue.
    if (id == 6) {
        if (parser.Required(a, tag, "type", value))
            kind = value == "DOUBLE"    ? S::IPC2581Attribute::DOUBLE_ATTRIBUTE
                   : value == "INTEGER" ? S::IPC2581Attribute::INTEGER_ATTRIBUTE
                   : value == "BOOLEAN" ? S::IPC2581Attribute::BOOLEAN_ATTRIBUTE
                   : value == "STRING"  ? S::IPC2581Attribute::TEXT_ATTRIBUTE
                                        : 0;
        read.type = kind;
    } else if (id >= 1 && id <= 5) {
        kind = kValueKind[id];
        // Without a name the type is left at 0, yet the value is still converted by the element's
        // kind.
        read.type = named ? kind : 0;
    }
    // The string may still hold the "type" text here; were "value" missing, that text would
    // otherwise be taken for the value.
    value.clear();
    parser.Required(a, tag, "value", value);
    switch (kind) {
    case S::IPC2581Attribute::BOOLEAN_ATTRIBUTE:
        read.boolValue = StringToBool(value);
        break;
    case S::IPC2581Attribute::INTEGER_ATTRIBUTE:
        read.intValue = StringToInt(value);
        break;
    case S::IPC2581Attribute::DOUBLE_ATTRIBUTE:
        read.doubleValue = StringToDouble(value);
        break;
    default:
        read.textValue = value;
        break;
    }
    return read;
}

namespace {

S::Shape::GeomShape outlineKind(const std::string& text) {
    return text == "SQUARE"    ? S::Shape::SQUARE
           : text == "HEXAGON" ? S::Shape::HEXAGON
           : text == "OCTAGON" ? S::Shape::OCTAGON
           : text == "ROUND"   ? S::Shape::ROUND
                               : S::Shape::NOT_DEFINED;
}

// Reads one shape element into shape_. A primitive is complete after its start tag; a path shape
// such as an outline or a contour grows as its inner tags arrive, with familyState_ naming the
// open element and saved_ the one around an open polygon or cutout. OnEndElement answers true for
// inner tags and false once the shape element itself ends, which finishes the parser. The result
// is then collected through TakeChildShape, where null means that nothing usable was read.
class CGeometryParser final : public CIPC2581ElementParser {
public:
    using CIPC2581ElementParser::CIPC2581ElementParser;

    static constexpr int kMaxSpokes = 4;
    // Rings of a moire: more than this many would be drawn over one another at any size a
    // board can have.
    static constexpr int kMaxMoireRings = 1000;

    int GetParserKind() const override { return KIND_GEOMETRY; }
    int GetElementId(const std::string& tag) const override { return GetTagId(GeometryTags(), tag); }
    void Reset() override {
        // The same object can serve element after element, so each field has to return to its
        // initial value; polyline_ must go with shape_, as it points into it.
        CIPC2581ElementParser::Reset();
        shape_.reset();
        contour_.reset();
        polygon_.reset();
        polyline_ = nullptr;
        saved_ = 0;
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        const int id = GetElementId(tag);
        if (id >= PATH_ARC)
            return startPath(id, tag, a);
        // A standard primitive without any attribute yields nothing.
        if (a.empty())
            return true;
        const auto number = [&](const char* name) {
            std::string text;
            return Required(a, tag, name, text) ? StringToDouble(text) : 0.0;
        };
        const auto flag = [&](const char* name) {
            std::string text;
            return Optional(a, name, text) && StringToBool(text);
        };
        std::string text;
        switch (GetElementId(tag)) {
        case S::Shape::SHAPE_BUTTERFLY: {
            Required(a, tag, "shape", text);
            const S::Shape::GeomShape kind = outlineKind(text);
            std::string size;
            // The size stands in "side" for a square and in "diameter" for any other shape, an
            // unrecognised one included. When missing, it is reported and read from the empty text
            // as 0.
            if (!Optional(a, kind == S::Shape::SQUARE ? "side" : "diameter", size))
                ReportMissingAttribute(kind == S::Shape::SQUARE ? "side" : "diameter", this, tag);
            shape_.reset(S::ShapeButterfly::Create(kind, StringToDouble(size)));
            break;
        }
        case S::Shape::SHAPE_CIRCLE:
            shape_.reset(S::ShapeCircle::Create(number("diameter")));
            break;
        case S::Shape::SHAPE_DIAMOND:
            shape_.reset(S::ShapeDiamond::Create(number("width"), number("height")));
            break;
        case S::Shape::SHAPE_DONUT:
        case S::Shape::SHAPE_THERMAL: {
            Required(a, tag, "shape", text);
            const S::Shape::GeomShape kind = outlineKind(text);
            // The factories take the inner diameter before the outer, the reverse of the order
            // read here.
            const double outer = number("outerDiameter");
            const double inner = number("innerDiameter");
            if (GetElementId(tag) == S::Shape::SHAPE_DONUT) {
                shape_.reset(S::ShapeDonut::Create(kind, inner, outer));
                break;
            }
            auto* thermal = S::ShapeThermal::Create(kind, inner, outer);
            // Ownership goes to shape_ before the other fields are read, because StringToDouble
            // can throw and the shape would then be lost.
            shape_.reset(thermal);
            Optional(a, "spokeCount", thermal->spokeCount, StringToInt);
            // The format allows no more than four spokes; a count beyond would make the gaps
            // overlap (and a huge one would stall whoever draws them).
            if (thermal->spokeCount < 0 || thermal->spokeCount > kMaxSpokes) {
                CIPC2581GeomParserWarningExcpt("Incorrect Thermal shape spoke count " +
                                               std::to_string(thermal->spokeCount))
                    .Handle(Handler());
                // A count of 9 becomes 4 and one of -2 becomes 0; the shape itself is kept.
                thermal->spokeCount = std::clamp(thermal->spokeCount, 0, kMaxSpokes);
            }
            Optional(a, "gap", thermal->gap, StringToDouble);
            Optional(a, "spokeStartAngle", thermal->spokeStartAngle, StringToDouble);
            break;
        }
        case S::Shape::SHAPE_ELLIPSE:
            shape_.reset(S::ShapeEllipse::Create(number("width"), number("height")));
            break;
        case S::Shape::SHAPE_OVAL:
            shape_.reset(S::ShapeOval::Create(number("width"), number("height")));
            break;
        case S::Shape::SHAPE_RECT_CENTER:
            shape_.reset(S::ShapeRectCenter::Create(number("width"), number("height")));
            break;
        case S::Shape::SHAPE_HEXAGON:
            shape_.reset(S::ShapeHexagon::Create(number("length")));
            break;
        case S::Shape::SHAPE_OCTAGON:
            shape_.reset(S::ShapeOctagon::Create(number("length")));
            break;
        case S::Shape::SHAPE_MOIRE: {
            auto* moire = S::ShapeMoire::Create();
            shape_.reset(moire);
            moire->diameter = number("diameter");
            moire->ringWidth = number("ringWidth");
            moire->ringGap = number("ringGap");
            moire->ringNumber = Required(a, tag, "ringNumber", text) ? StringToInt(text) : 0;
            Optional(a, "lineWidth", moire->lineWidth, StringToDouble);
            Optional(a, "lineLength", moire->lineLength, StringToDouble);
            Optional(a, "lineAngle", moire->lineAngle, StringToDouble);
            // The ring count has to be within bounds before BuildPrimitiveGeometry receives the
            // shape after the switch.
            checkMoire(*moire);
            break;
        }
        case S::Shape::SHAPE_RECT_CHAM:
        case S::Shape::SHAPE_RECT_ROUND: {
            const bool round = GetElementId(tag) == S::Shape::SHAPE_RECT_ROUND;
            const double width = number("width");
            const double height = number("height");
            // The two shapes differ in the name of the corner size. The corner flags go on in the
            // order upper right, upper left, lower left, lower right, and an absent one is false.
            const double corner = number(round ? "radius" : "chamfer");
            const bool ur = flag("upperRight"), ul = flag("upperLeft"), ll = flag("lowerLeft"),
                       lr = flag("lowerRight");
            if (round)
                shape_.reset(S::ShapeRectRound::Create(width, height, corner, ur, ul, ll, lr));
            else
                shape_.reset(S::ShapeRectCham::Create(width, height, corner, ur, ul, ll, lr));
            break;
        }
        case S::Shape::SHAPE_RECT_CORNER: {
            const double llx = number("lowerLeftX"), lly = number("lowerLeftY");
            const double urx = number("upperRightX"), ury = number("upperRightY");
            shape_.reset(S::ShapeRectCorner::Create(S::Point(llx, lly), S::Point(urx, ury)));
            break;
        }
        case S::Shape::SHAPE_TRIANGLE:
            shape_.reset(S::ShapeTriangle::Create(number("base"), number("height")));
            break;
        default:
            break;
        }
        if (shape_) {
            // Runs after the switch, when the fields that the thermal and moire cases set after
            // Create have their final values.
            BuildPrimitiveGeometry(*shape_, Handler());
            shape_->units = Reader()->Root().currentUnits;
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        const int id = GetElementId(tag);
        switch (id) {
        case PATH_POLYGON:
            endPolygon();
            return true;
        case PATH_CUTOUT:
            endCutout();
            return true;
        case PATH_POLY_BEGIN:
        case PATH_POLY_SEGMENT:
        case PATH_POLY_CURVE:
        case PATH_LINE_DESC:
        case PATH_LINE_DESC_REF:
            return true;
        case PATH_CONTOUR:
            // A contour without an outer polygon is dropped together with its shape, cutouts and
            // all. Otherwise the contour moves into the shape, which owns it from then on.
            if (contour_ && contour_->polygon && shape_)
                shape_->geometries.push_back(contour_.release());
            else
                shape_.reset();
            contour_.reset();
            break;
        case PATH_POLYLINE:
            // The steps are looked at before shape_ is reset, and the pointer is cleared in either
            // case, since the polyline belongs to the shape.
            if (!polyline_ || polyline_->steps.empty())
                shape_.reset();
            polyline_ = nullptr;
            break;
        case 0:
            return true;
        default:
            break;
        }
        // A shape element ended: the parser is finished; an empty shape yields nothing.
        if (shape_ && shape_->geometries.empty() && id != PATH_CONTOUR && isPathShape(id))
            shape_.reset();
        // Set again at the end, since ChildFinished may have put another shape in place since the
        // start tag.
        if (shape_)
            shape_->units = Reader()->Root().currentUnits;
        return false;
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        // A "UserSpecial" that yields a shape replaces what was read so far; an empty one leaves
        // shape_ as it is.
        if (child->GetParserKind() == KIND_COMPLEX_GEOMETRY)
            if (std::unique_ptr<S::Shape> shape = TakeComplexShape(child))
                shape_ = std::move(shape);
        return true;
    }

    std::unique_ptr<S::Shape> TakeShape() { return std::move(shape_); }

private:
    static bool isPathShape(int id) { return id == PATH_LINE || id == PATH_ARC || id == PATH_OUTLINE; }

    void checkMoire(S::ShapeMoire& moire) {
        // A count of 5000 becomes 1000 and one of -3 becomes 0.
        if (moire.ringNumber > kMaxMoireRings || moire.ringNumber < 0) {
            CIPC2581GeomParserWarningExcpt("Incorrect Moir shape ring number " +
                                           std::to_string(moire.ringNumber))
                .Handle(Handler());
            moire.ringNumber = std::clamp(moire.ringNumber, 0, kMaxMoireRings);
        }
        // Rings repeat at gap plus width: a step that is not positive never moves on.
        if (moire.ringNumber > 1 && !(std::fabs(moire.ringGap) + moire.ringWidth > 0)) {
            // Example: gap 0 and width 0 with 5 rings add up to no step, so one ring is kept. Gap
            // -0.2 with width 0.1 passes, as the gap counts without its sign: 0.2 + 0.1 = 0.3.
            CIPC2581GeomParserWarningExcpt("Incorrect Moir shape ring gap size " + NumberText(moire.ringGap))
                .Handle(Handler());
            moire.ringNumber = 1;
        }
    }

    bool startPath(int id, const std::string& tag, const AttributeTable& a) {
        std::string text;
        const auto number = [&](const char* name) {
            return Required(a, tag, name, text) ? StringToDouble(text) : 0.0;
        };
        // Cases that open a shape break out of the switch and so are recorded in familyState_ at
        // the bottom; inner elements return early, so that the enclosing element stays the current
        // one. Polygon and cutout set familyState_ themselves.
        switch (id) {
        case PATH_LINE:
        case PATH_ARC: {
            if (a.empty())
                break;
            const S::Point start(number("startX"), number("startY"));
            const S::Point end(number("endX"), number("endY"));
            auto shape = std::unique_ptr<S::ShapeSimple>(S::ShapeSimple::Create());
            if (id == PATH_LINE) {
                shape->geometries.push_back(S::SingleLine::Create(start, end));
            } else {
                const S::Point center(number("centerX"), number("centerY"));
                // An absent "clockwise" means counter-clockwise here, the opposite of a curved
                // polygon step below.
                const bool clockwise = Optional(a, "clockwise", text) && StringToBool(text);
                // The radius is the distance from the center to the end point, 5 for center (0, 0)
                // and end (3, 4); the start point plays no part in it.
                const double radius = std::hypot(end.x - center.x, end.y - center.y);
                shape->geometries.push_back(S::SingleArc::Create(center, start, end, radius, clockwise));
            }
            shape_ = std::move(shape);
            break;
        }
        case PATH_OUTLINE:
            shape_.reset(S::ShapeSimple::Create());
            break;
        case PATH_POLYLINE:
            shape_.reset(S::ShapeSimple::Create());
            // shape_ owns the polyline; polyline_ merely lets the later steps find it.
            polyline_ = S::Polyline::Create();
            shape_->geometries.push_back(polyline_);
            break;
        case PATH_CONTOUR:
            shape_.reset(S::ShapeContour::Create());
            // The contour is kept apart until its end tag, because only then is it known whether a
            // polygon came to make it worth adding to the shape.
            contour_.reset(S::Contour::Create());
            break;
        case PATH_POLYGON:
            // endPolygon puts this back. There is room for one enclosing state, which is enough as
            // long as polygons and cutouts stand side by side and not inside one another.
            saved_ = familyState_;
            if (saved_ == PATH_CONTOUR) {
                if (!contour_) {
                    shape_.reset();
                    skipDepth_ += 2;
                    throw CIPC2581GeomParserErrorExcpt("Missing Contour geometry - ignored");
                }
                polygon_.reset(S::Polygon::Create());
            } else {
                // An outline's polygon stays a polygon.
                polygon_.reset(S::Polygon::Create());
            }
            familyState_ = PATH_POLYGON;
            return true;
        case PATH_CUTOUT:
            saved_ = familyState_;
            // A cutout uses polygon_ as well, so the step cases below fill it without knowing
            // which of the two is open.
            polygon_.reset(S::PolygonVoid::Create());
            familyState_ = PATH_CUTOUT;
            return true;
        case PATH_POLY_BEGIN:
        case PATH_POLY_SEGMENT:
        case PATH_POLY_CURVE: {
            if (a.empty())
                return true;
            const S::Point at = ReadXYPoint(*this, tag, a);
            std::unique_ptr<S::PolyStep> step;
            if (id == PATH_POLY_CURVE) {
                const S::Point center(number("centerX"), number("centerY"));
                // The schema makes a curved step clockwise unless it says otherwise.
                const bool clockwise = !Optional(a, "clockwise", text) || StringToBool(text);
                step.reset(S::PolyStepArc::Create(at, center, std::hypot(at.x - center.x, at.y - center.y),
                                                  clockwise));
            } else {
                // "PolyBegin" and "PolyStepSegment" give the same kind of step; the beginning is
                // simply the first one in the list.
                step.reset(S::PolyStep::Create(at));
            }
            // An open polygon or cutout has precedence over a polyline. With neither open the step
            // is freed when it goes out of scope.
            if (polygon_)
                polygon_->steps.push_back(step.release());
            else if (polyline_)
                polyline_->steps.push_back(step.release());
            return true;
        }
        case PATH_LINE_DESC:
        case PATH_LINE_DESC_REF:
            // A line description is stored for simple shapes (line, arc, outline, polyline); the
            // type test also makes the cast below valid. Inside a contour the element is ignored.
            if (shape_ && shape_->GetShapeType() == S::Shape::SHAPE_SIMPLE)
                static_cast<S::ShapeSimple&>(*shape_).lineDesc =
                    id == PATH_LINE_DESC ? ReadLineDesc(*this, a) : ReadLineDescRef(*this, a);
            return true;
        default:
            break;
        }
        familyState_ = id;
        if (shape_)
            shape_->units = Reader()->Root().currentUnits;
        return true;
    }

    void endPolygon() {
        // Restored first, because the test for PATH_OUTLINE below asks for the enclosing element
        // and not for the polygon.
        familyState_ = saved_;
        saved_ = 0;
        // Taken out of polygon_, so that steps that come later cannot reach the closed polygon;
        // one without steps is freed on return.
        std::unique_ptr<S::Polygon> polygon = std::move(polygon_);
        if (!polygon || polygon->steps.empty())
            return;
        if (contour_)
            contour_->polygon = polygon.release();
        else if (shape_ && familyState_ == PATH_OUTLINE)
            shape_->geometries.push_back(polygon.release());
    }

    void endCutout() {
        familyState_ = saved_;
        saved_ = 0;
        // Cutouts count only inside a contour; elsewhere, or without steps, they are dropped here.
        std::unique_ptr<S::Polygon> cutout = std::move(polygon_);
        if (cutout && !cutout->steps.empty() && contour_)
            contour_->cutouts.push_back(cutout.release());
    }

    std::unique_ptr<S::Shape> shape_;
    // Set from the start of a contour to its end and empty otherwise, which is how endPolygon and
    // endCutout tell a contour from an outline.
    std::unique_ptr<S::Contour> contour_;
    std::unique_ptr<S::Polygon> polygon_;
    S::Polyline* polyline_ = nullptr; // the open polyline, held by the shape
    // familyState_ as it was before the open polygon or cutout; 0 when none is open.
    int saved_ = 0;
};

// A "UserSpecial": shapes and texts gathered into one complex shape.
class CComplexGeometryParser final : public CIPC2581ElementParser {
public:
    using CIPC2581ElementParser::CIPC2581ElementParser;

    int GetParserKind() const override { return KIND_COMPLEX_GEOMETRY; }
    int GetElementId(const std::string& tag) const override { return GetTagId(ComplexGeometryTags(), tag); }
    void Reset() override {
        CIPC2581ElementParser::Reset();
        shape_.reset();
    }
    bool OnStartElement(const std::string&, const AttributeTable&) override {
        shape_.reset(S::ShapeComplex::Create());
        return true;
    }
    bool OnEndElement(const std::string&) override {
        // With no member gathered the result is null, not an empty complex shape.
        if (shape_ && shape_->shapes.empty() && shape_->geometries.empty())
            shape_.reset();
        if (shape_)
            shape_->units = Reader()->Root().currentUnits;
        return false;
    }
    bool ChildFinished(CIPC2581ElementParser* child) override {
        if (!shape_)
            return true;
        if (child->GetParserKind() == KIND_GEOMETRY) {
            if (std::unique_ptr<S::Shape> member = TakeChildShape(child))
                shape_->shapes.push_back(member.release());
        } else if (child->GetParserKind() == KIND_TEXT) {
            auto text = std::make_unique<S::ShapeText>(ChildText(child));
            // The text parser records no units, so they are set here; a geometry member already
            // carries its own.
            text->units = Reader()->Root().currentUnits;
            shape_->shapes.push_back(text.release());
        }
        return true;
    }

    // A complex shape of one member gives that member.
    std::unique_ptr<S::Shape> TakeShape() {
        if (shape_ && shape_->shapes.size() == 1) {
            std::unique_ptr<S::Shape> member(shape_->shapes[0]);
            // The vector holds a bare pointer that now belongs to `member`, so it is emptied to
            // leave a single owner.
            shape_->shapes.clear();
            return member;
        }
        return std::move(shape_);
    }

private:
    std::unique_ptr<S::ShapeComplex> shape_;
};

// Reads a "Text" element with the elements inside it into text_. Inner tags fill their own parts,
// in whatever order they come; the parser goes on until the end of "Text" itself, and ChildText
// then copies the result out.
class CTextParser final : public CIPC2581ElementParser {
public:
    using CIPC2581ElementParser::CIPC2581ElementParser;

    int GetParserKind() const override { return KIND_TEXT; }
    int GetElementId(const std::string& tag) const override { return GetTagId(TextTags(), tag); }
    void Reset() override {
        CIPC2581ElementParser::Reset();
        text_ = S::Text();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string value;
        switch (GetElementId(tag)) {
        case 1:
            Required(a, tag, "textString", text_.textString);
            // Both spellings of the attribute are accepted. The size is read as a whole number:
            // "12.7" gives 12 and "-3" gives 0.
            if (Optional(a, "fontSize", value) || Optional(a, "FontSize", value))
                text_.fontSize = static_cast<int>(StringToUnsigned(value));
            else
                ReportMissingAttribute("fontSize", this, tag);
            break;
        case 2:
            text_.xform = ReadXform(a);
            break;
        case 3: {
            S::Rectangle& box = text_.boundingBox;
            for (auto [name, field] : {std::pair{"lowerLeftX", &box.lowerLeftX},
                                       {"lowerLeftY", &box.lowerLeftY},
                                       {"upperRightX", &box.upperRightX},
                                       {"upperRightY", &box.upperRightY}})
                if (Required(a, tag, name, value))
                    *field = StringToDouble(value);
            break;
        }
        case 4:
            Required(a, tag, "id", text_.fontRef);
            break;
        case 5:
            text_.color = ReadColor(*this, a);
            break;
        case 6:
            text_.color = ReadColorRef(*this, a);
            break;
        default:
            break;
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override { return GetElementId(tag) != 1; }

    const S::Text& GetText() const { return text_; }

private:
    S::Text text_;
};

// Reads a typed attribute, which is complete after its start tag; the end tag merely finishes the
// parser.
class CAttributeParser final : public CIPC2581ElementParser {
public:
    using CIPC2581ElementParser::CIPC2581ElementParser;

    int GetParserKind() const override { return KIND_ATTRIBUTE; }
    int GetElementId(const std::string& tag) const override { return GetTagId(AttributeTags(), tag); }
    void Reset() override {
        CIPC2581ElementParser::Reset();
        attribute_.Clear();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        attribute_ = ReadAttributeElement(*this, tag, a);
        return true;
    }

    // Each of the six attribute tags ends the parser; true is left for a tag that is not in the
    // table.
    bool OnEndElement(const std::string& tag) override { return GetElementId(tag) == 0; }

    const S::IPC2581Attribute& GetAttribute() const { return attribute_; }

private:
    S::IPC2581Attribute attribute_;
};

// The four factories leave the data flow unused, since these parsers keep their results for the
// parser above and pass none to a client. The new object belongs to the caller.
CIPC2581ElementParser* createGeometryParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow*) {
    return new CGeometryParser(reader);
}
CIPC2581ElementParser* createComplexGeometryParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow*) {
    return new CComplexGeometryParser(reader);
}
CIPC2581ElementParser* createTextParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow*) {
    return new CTextParser(reader);
}
CIPC2581ElementParser* createAttributeParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow*) {
    return new CAttributeParser(reader);
}

} // namespace

// CIPC2581Parser::Initialize registers the addresses of these objects and CreateChildParser
// compares them, so each creator has to be a single object that lives as long as the registry.
const CElementParserCreator kGeometryParserCreator(&createGeometryParser);
const CElementParserCreator kTextParserCreator(&createTextParser);
const CElementParserCreator kComplexGeometryParserCreator(&createComplexGeometryParser);
const CElementParserCreator kAttributeParserCreator(&createAttributeParser);

// The shape moves out of the child, so it can be taken once, and only before the child is reset
// for another element. The kind test is what makes the cast valid: no other class may report
// KIND_GEOMETRY.
std::unique_ptr<S::Shape> TakeChildShape(CIPC2581ElementParser* child) {
    if (!child || child->GetParserKind() != KIND_GEOMETRY)
        return nullptr;
    return static_cast<CGeometryParser*>(child)->TakeShape();
}

std::unique_ptr<S::Shape> TakeComplexShape(CIPC2581ElementParser* child) {
    if (!child || child->GetParserKind() != KIND_COMPLEX_GEOMETRY)
        return nullptr;
    return static_cast<CComplexGeometryParser*>(child)->TakeShape();
}

std::unique_ptr<S::Shape> TakeAnyShape(CIPC2581ElementParser* child) {
    return child && child->GetParserKind() == KIND_COMPLEX_GEOMETRY ? TakeComplexShape(child)
                                                                    : TakeChildShape(child);
}

// Returns a copy, so the text outlives the child and may be asked for repeatedly. Null or a child
// of another kind gives a default text.
S::Text ChildText(CIPC2581ElementParser* child) {
    if (!child || child->GetParserKind() != KIND_TEXT)
        return {};
    return static_cast<CTextParser*>(child)->GetText();
}

// A copy, as with ChildText; null or a child of another kind gives a default attribute instead of
// an error.
S::IPC2581Attribute ChildAttribute(CIPC2581ElementParser* child) {
    if (!child || child->GetParserKind() != KIND_ATTRIBUTE)
        return {};
    return static_cast<CAttributeParser*>(child)->GetAttribute();
}

} // namespace IPC2581ImportModule
