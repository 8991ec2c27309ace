// Parsers that serve other families and talk to no client: the standard primitive shapes, texts
// and the typed attributes.

#include "creators.h"
#include "readers.h"

namespace IPC2581ImportModule {

// The standard primitives, read from their attributes. Lines, arcs, outlines, polylines,
// contours and user specials are not read by this version: their tags are not registered and
// are skipped with a warning.
const TagTable& GeometryTags() {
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
                                {"Triangle", -S::Shape::SHAPE_TRIANGLE}};
    return table;
}

const TagTable& TextTags() {
    static const TagTable table{{"Text", -1},   {"Xform", 2}, {"BoundingBox", 3},
                                {"FontRef", 4}, {"Color", 5}, {"ColorRef", 6}};
    return table;
}

const TagTable& AttributeTags() {
    static const TagTable table{{"BooleanAttribute", -1}, {"IntegerAttribute", -2},
                                {"DoubleAttribute", -3},  {"TextAttribute", -4},
                                {"OptionAttribute", -5},  {"NonstandardAttribute", -6}};
    return table;
}

namespace {

S::Shape::GeomShape outlineKind(const std::string& text) {
    return text == "SQUARE"    ? S::Shape::SQUARE
           : text == "HEXAGON" ? S::Shape::HEXAGON
           : text == "OCTAGON" ? S::Shape::OCTAGON
           : text == "ROUND"   ? S::Shape::ROUND
                               : S::Shape::NOT_DEFINED;
}

class CGeometryParser final : public CIPC2581ElementParser {
public:
    using CIPC2581ElementParser::CIPC2581ElementParser;

    int GetParserKind() const override { return KIND_GEOMETRY; }
    int GetElementId(const std::string& tag) const override { return GetTagId(GeometryTags(), tag); }
    void Reset() override {
        CIPC2581ElementParser::Reset();
        shape_.reset();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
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
            const double outer = number("outerDiameter");
            const double inner = number("innerDiameter");
            if (GetElementId(tag) == S::Shape::SHAPE_DONUT) {
                shape_.reset(S::ShapeDonut::Create(kind, inner, outer));
                break;
            }
            auto* thermal = S::ShapeThermal::Create(kind, inner, outer);
            shape_.reset(thermal);
            if (Optional(a, "spokeCount", text))
                thermal->spokeCount = StringToInt(text);
            if (Optional(a, "gap", text))
                thermal->gap = StringToDouble(text);
            if (Optional(a, "spokeStartAngle", text))
                thermal->spokeStartAngle = StringToDouble(text);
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
            if (Optional(a, "lineWidth", text))
                moire->lineWidth = StringToDouble(text);
            if (Optional(a, "lineLength", text))
                moire->lineLength = StringToDouble(text);
            if (Optional(a, "lineAngle", text))
                moire->lineAngle = StringToDouble(text);
            break;
        }
        case S::Shape::SHAPE_RECT_CHAM:
        case S::Shape::SHAPE_RECT_ROUND: {
            const bool round = GetElementId(tag) == S::Shape::SHAPE_RECT_ROUND;
            const double width = number("width");
            const double height = number("height");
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
        if (shape_)
            shape_->units = Reader()->Root().currentUnits;
        return true;
    }

    bool OnEndElement(const std::string& tag) override { return GetElementId(tag) == 0; }

    std::unique_ptr<S::Shape> TakeShape() { return std::move(shape_); }

private:
    std::unique_ptr<S::Shape> shape_;
};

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
        // The kind of value each element carries; a non-standard attribute names it.
        static constexpr int kValueKind[] = {0,
                                             S::IPC2581Attribute::BOOLEAN_ATTRIBUTE,
                                             S::IPC2581Attribute::INTEGER_ATTRIBUTE,
                                             S::IPC2581Attribute::DOUBLE_ATTRIBUTE,
                                             S::IPC2581Attribute::TEXT_ATTRIBUTE,
                                             S::IPC2581Attribute::OPTION_ATTRIBUTE};
        S::IPC2581Attribute read;
        const int id = GetElementId(tag);
        const bool named = Required(a, tag, "name", read.name);
        std::string value;
        int kind = 0;
        if (id == 6) {
            if (Required(a, tag, "type", value))
                kind = value == "DOUBLE"    ? S::IPC2581Attribute::DOUBLE_ATTRIBUTE
                       : value == "INTEGER" ? S::IPC2581Attribute::INTEGER_ATTRIBUTE
                       : value == "BOOLEAN" ? S::IPC2581Attribute::BOOLEAN_ATTRIBUTE
                       : value == "STRING"  ? S::IPC2581Attribute::TEXT_ATTRIBUTE
                                            : 0;
            read.type = kind;
        } else if (id >= 1 && id <= 5) {
            kind = kValueKind[id];
            read.type = named ? kind : 0;
        }
        value.clear();
        Required(a, tag, "value", value);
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
        attribute_ = read;
        return true;
    }

    bool OnEndElement(const std::string& tag) override { return GetElementId(tag) == 0; }

    const S::IPC2581Attribute& GetAttribute() const { return attribute_; }

private:
    S::IPC2581Attribute attribute_;
};

CIPC2581ElementParser* createGeometryParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow*) {
    return new CGeometryParser(reader);
}
CIPC2581ElementParser* createTextParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow*) {
    return new CTextParser(reader);
}
CIPC2581ElementParser* createAttributeParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow*) {
    return new CAttributeParser(reader);
}

} // namespace

const CElementParserCreator kGeometryParserCreator(&createGeometryParser);
const CElementParserCreator kTextParserCreator(&createTextParser);
const CElementParserCreator kAttributeParserCreator(&createAttributeParser);

std::unique_ptr<S::Shape> TakeChildShape(CIPC2581ElementParser* child) {
    if (!child || child->GetParserKind() != KIND_GEOMETRY)
        return nullptr;
    return static_cast<CGeometryParser*>(child)->TakeShape();
}

S::Text ChildText(CIPC2581ElementParser* child) {
    if (!child || child->GetParserKind() != KIND_TEXT)
        return {};
    return static_cast<CTextParser*>(child)->GetText();
}

S::IPC2581Attribute ChildAttribute(CIPC2581ElementParser* child) {
    if (!child || child->GetParserKind() != KIND_ATTRIBUTE)
        return {};
    return static_cast<CAttributeParser*>(child)->GetAttribute();
}

} // namespace IPC2581ImportModule
