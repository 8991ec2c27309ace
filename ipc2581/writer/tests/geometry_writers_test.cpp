// The shared element writers, the geometry checks and the name look-ups.

#include "engine_fixture.h"
#include "geometry_writers.h"

#include <gtest/gtest.h>

using namespace ipc2581_test;
using namespace IPC2581ExportModule;
namespace S = IPC2581Structures;

namespace {

// The points are taken as given and no closing point is added, so a caller can build open
// outlines, single points or an empty polygon. The result is a raw pointer that the caller passes
// on to a shape.
S::Polygon* polygonOf(std::initializer_list<std::pair<double, double>> points) {
    S::Polygon* p = S::Polygon::Create();
    for (auto [x, y] : points)
        p->steps.push_back(S::PolyStep::Create(S::Point(x, y)));
    return p;
}

// The shape stores the pointer itself, so a geometry should be given to one shape only. Callers
// below hold the returned shape in a unique_ptr.
S::ShapeSimple* simpleOf(S::Geometry* geometry) {
    S::ShapeSimple* shape = S::ShapeSimple::Create();
    shape->geometries.push_back(geometry);
    return shape;
}

} // namespace

TEST(GeometryWritersTest, XformWritesItsDescriptionWithinThresholds) {
    // The offset is added before the rotation, and the expected text keeps it unturned: (0, 2.5)
    // with 90 degrees still gives xOffset 0.0 and yOffset 2.5.
    const auto offsetThenRotate = [](double ox, double oy, double degrees) {
        S::XForm t;
        t.AddOffset(S::Point(ox, oy));
        t.AddRotation(degrees);
        return t;
    };
    // Values close to the default are left out, as the 0.01 degrees beside an offset show, but an
    // element with nothing else to say still carries rotation="0.0". An offset writes both
    // coordinates even if one is zero. Angles are brought into one turn: -90 + 360 = 270 and 450 -
    // 360 = 90. Whole numbers print with one decimal, others with six.
    const struct {
        S::XForm transform;
        const char* xml;
    } cases[] = {
        {S::XForm(0.005, 1, false), "<Xform rotation=\"0.0\"/>\n"},
        {offsetThenRotate(0, 2.5, 90), "<Xform xOffset=\"0.0\" yOffset=\"2.500000\" rotation=\"90.0\"/>\n"},
        {offsetThenRotate(1, 0, 0.01), "<Xform xOffset=\"1.0\" yOffset=\"0.0\"/>\n"},
        {S::XForm(0, 2, true), "<Xform mirror=\"true\" scale=\"2.0\"/>\n"},
        {S::XForm(-90, 1, false), "<Xform rotation=\"270.0\"/>\n"},
        {S::XForm(450, 1, false), "<Xform rotation=\"90.0\"/>\n"},
    };
    for (const auto& c : cases) {
        // A fresh engine for each case keeps the output down to a single element.
        EngineFixture f;
        WriteXform(f.engine, c.transform);
        EXPECT_EQ(f.output(), c.xml);
    }
}

TEST(GeometryWritersTest, OutlineChecksWithTheToleranceOfTheUnits) {
    // The limit depends on the units and is not one physical length converted. A gap of 0.0000005
    // inch, about 0.0127 micron, counts as closed, while 0.002 micron does not, although it is
    // smaller. For inches the limit lies between 0.0000005 and 0.000005.
    const struct {
        int units;
        S::Geometry* geometry;
        const char* message; // "" when valid
    } cases[] = {
        {S::UNITS_INCH, polygonOf({{0, 0}, {1, 0}, {1, 1}, {0.0000005, 0}}), ""},
        {S::UNITS_INCH, polygonOf({{0, 0}, {1, 0}, {1, 1}, {0.000005, 0}}), "Polygon geometry is not closed"},
        {S::UNITS_MICRON, polygonOf({{0, 0}, {100, 0}, {100, 100}, {0.002, 0}}), "Polygon geometry is not closed"},
        {S::UNITS_INCH, polygonOf({{0, 0}}), "Missing PolyStep geometry"},
        {S::UNITS_INCH, polygonOf({}), "Missing PolyStep geometry"},
        {S::UNITS_MILLIMETER, S::FilledCircle::Create(S::Point(), 0), "Invalid Circle diameter: Radius = 0"},
        {S::UNITS_MILLIMETER, S::FilledCircle::Create(S::Point(), 0.00002), ""},
        {S::UNITS_MILLIMETER, new S::FilledCircle([] {
             S::FilledCircle c;
             c.SetRadius(-1);
             return c;
         }()),
         "Invalid Circle diameter: Radius = -1"},
        {S::UNITS_INCH, S::FilledEllipse::Create(), "Unsupported Polygon geometry: : Ellipse"},
        {S::UNITS_INCH, S::Polyline::Create(), "Unsupported Polygon geometry: "},
    };
    for (const auto& c : cases) {
        EngineFixture f(c.units);
        // The unique_ptr takes over the shape built around the case's raw geometry pointer, so the
        // table can be walked only once.
        std::unique_ptr<S::Shape> outline(simpleOf(c.geometry));
        std::string message;
        // An empty expected message stands for a valid outline, so this one comparison gives the
        // expected answer for both kinds of case.
        EXPECT_EQ(ValidateOutline(outline.get(), message, f.engine), *c.message == '\0') << c.message;
        // For valid outlines this also shows that the check leaves the message untouched.
        EXPECT_EQ(message, c.message);
    }

    EngineFixture f;
    std::string message;
    // A null outline is an ordinary error with its own message, not a precondition of the call.
    EXPECT_FALSE(ValidateOutline(nullptr, message, f.engine));
    EXPECT_EQ(message, "Missing Outline geometry");
    // The polygon ends where it starts, so it would pass on its own; the second geometry added
    // below is what makes the outline incorrect.
    std::unique_ptr<S::Shape> two(simpleOf(polygonOf({{0, 0}, {1, 0}, {0, 0}})));
    two->geometries.push_back(S::FilledCircle::Create(S::Point(), 1));
    EXPECT_FALSE(ValidateOutline(two.get(), message, f.engine));
    // The same string still held the previous error, so this match shows that a new message
    // replaces the old one and is not appended to it.
    EXPECT_EQ(message, "Outline geometry is not correct");
}

TEST(GeometryWritersTest, ShapesAreWrittenAsReferencesOrInline) {
    {
        EngineFixture f;
        S::ShapeCircle named(1);
        named.name = "C1";
        // With the last argument false, a name is written as a reference even though the
        // dictionary does not hold it. With true, the name must be known, and the refused call
        // writes nothing: the output below holds a single reference.
        EXPECT_TRUE(WriteShape(f.engine, named, S::UNITS_INCH, false));
        EXPECT_FALSE(WriteShape(f.engine, named, S::UNITS_INCH, true));
        EXPECT_EQ(f.output(), "<StandardPrimitiveRef id=\"C1\"/>\n");
        EXPECT_EQ(f.handler.descriptions(), std::vector<std::string>{"Undefined StandardPrimitiveRef: C1"});
        EXPECT_EQ(f.handler.reports[0].category, "Geometry validation errors");
    }
    {
        EngineFixture f;
        // A plain Shape has a name but no concrete kind, so there is no telling which reference to
        // write. The call fails and leaves the output empty.
        S::Shape bare;
        bare.name = "X";
        EXPECT_FALSE(WriteShape(f.engine, bare, S::UNITS_INCH, false));
        EXPECT_EQ(f.output(), "");
        EXPECT_EQ(f.handler.descriptions(), std::vector<std::string>{"Unsupported geometry type"});
    }
    {
        EngineFixture f(S::UNITS_MILLIMETER);
        S::ShapeDonut donut(S::Shape::SQUARE, 1, 2);
        EXPECT_TRUE(WriteShape(f.engine, donut, S::UNITS_MILLIMETER, false));
        // The donut was given no units, and the call stores the default units passed to it in the
        // shape itself, so WriteShape can change its argument.
        EXPECT_EQ(donut.units, S::UNITS_MILLIMETER);
        S::ShapeCircle inch(1);
        // Units already set on the shape win over the default: a diameter of 1 inch is written as
        // 25.4 in a millimetre file.
        inch.units = S::UNITS_INCH;
        WriteShape(f.engine, inch, S::UNITS_MILLIMETER, false);
        EXPECT_EQ(f.output(), "<Donut shape=\"SQUARE\" outerDiameter=\"2.0\" innerDiameter=\"1.0\"/>\n"
                              "<Circle diameter=\"25.400000\"/>\n");
    }
    {
        EngineFixture f;
        // The fifth argument, the gap, is 0 here, yet the expected element has gap="1.0": a zero
        // gap is replaced, without a report.
        S::ShapeThermal thermal(S::Shape::ROUND, 1, 2, 4, 0, 45);
        WriteShape(f.engine, thermal, S::UNITS_INCH, false);
        // An unsupported outline does not drop the element. It is written as ROUND and the
        // substitution is reported.
        S::ShapeButterfly hexagonal(S::Shape::HEXAGON, 1);
        WriteShape(f.engine, hexagonal, S::UNITS_INCH, false);
        EXPECT_EQ(f.output(), "<Thermal shape=\"ROUND\" outerDiameter=\"2.0\" innerDiameter=\"1.0\" spokeCount=\"4\" "
                              "gap=\"1.0\" spokeStartAngle=\"45.0\"/>\n<Butterfly shape=\"ROUND\" diameter=\"1.0\"/>\n");
        EXPECT_EQ(f.handler.descriptions(),
                  std::vector<std::string>{"Butterfly shape is not defined (Round is assumed)"});
    }
}

TEST(GeometryWritersTest, PointsCirclesPolygonsColoursAndMarkings) {
    // All calls share this engine, and their joined output is compared with one golden file, so
    // reordering or inserting a call changes that file.
    EngineFixture f(S::UNITS_MILLIMETER);
    // The only call here with two different units, so it is the one that exercises conversion
    // between inches and millimetres.
    WriteLocation(f.engine, S::Point(1, 2), S::UNITS_INCH, S::UNITS_MILLIMETER);
    WritePolygon(f.engine, S::FilledCircle(S::Point(10, 5), 2), S::UNITS_MILLIMETER, S::UNITS_MILLIMETER);
    auto arcFirst = std::make_unique<S::Polygon>();
    // The run deliberately opens with an arc. A first step can only be a starting point, so its
    // centre and direction are dropped, which causes the single report expected below.
    arcFirst->steps.push_back(S::PolyStepArc::Create(S::Point(3, 4), S::Point(), 5, true));
    arcFirst->steps.push_back(S::PolyStep::Create(S::Point(1, 0)));
    arcFirst->steps.push_back(S::PolyStep::Create(S::Point(0, 0)));
    WritePolySteps(f.engine, arcFirst->steps, S::UNITS_MILLIMETER, S::UNITS_MILLIMETER);
    // The refusal is told only through the return value: the list of reports below has no entry
    // for the ellipse.
    EXPECT_FALSE(WritePolygon(f.engine, S::FilledEllipse(), S::UNITS_MILLIMETER, S::UNITS_MILLIMETER));
    WriteColor(f.engine, S::ColorGroup("C1", -1));
    WriteColor(f.engine, S::ColorGroup(17, 34, 51));
    S::Marking marking;
    marking.markingUsage = 9;
    WriteMarking(f.engine, marking);
    TSN_EXPECT_GOLDEN(f.output(), "golden/element_writers.xml");
    EXPECT_EQ(f.handler.descriptions(),
              std::vector<std::string>{"Unexpected PolyStepCurve (PolyBegin is expected) - the arc data is ignored"});
}

TEST(GeometryWritersTest, NameLookupsAndUserShapeChecks) {
    EngineFixture f;
    f.engine.AddLayerName("TOP");
    // Look-ups are case-sensitive: "TOP" is known and "Top" is not.
    EXPECT_TRUE(IsLayerDefined("TOP", f.engine));
    EXPECT_FALSE(IsLayerDefined("Top", f.engine));
    // Even after an empty name has been added, the look-up must say no, so an element without a
    // layer name is never taken for a valid reference.
    f.engine.AddLayerName("");
    EXPECT_FALSE(IsLayerDefined("", f.engine));
    EXPECT_FALSE(IsComponentDefined("", f.engine));
    EXPECT_FALSE(IsPackageDefined("P1", f.engine));

    std::string message;
    S::ShapeCircle circle(1);
    circle.name = "C";
    // The kind of shape is checked before the dictionary. The circle's name is not in the
    // dictionary either, but the message is about its kind.
    EXPECT_FALSE(RequireSimpleUserShape(circle, message, f.engine));
    EXPECT_EQ(message, "Geometry is not UserPrimitive Simple");
    S::ShapeSimple u1;
    u1.name = "U1";
    EXPECT_FALSE(RequireSimpleUserShape(u1, message, f.engine));
    EXPECT_EQ(message, "Undefined UserPrimitiveRef: U1");
    // The id is put straight into the dictionary's state, which makes the name known without
    // writing an entry.
    f.engine.UserDictionary().State().ids.insert("U1");
    // Cleared so that the empty message expected after the successful call is not hidden by the
    // error left from the previous one.
    message.clear();
    EXPECT_TRUE(RequireSimpleUserShape(u1, message, f.engine));
    EXPECT_EQ(message, "");

    // The rectangle borrows the name U1, which is in the dictionary by now. It still fails when
    // the last argument is true, so a known name does not make up for the wrong kind of shape.
    S::ShapeRectCenter rect(1, 1);
    rect.name = "U1";
    EXPECT_TRUE(ValidateUserShape(rect, message, f.engine, false));
    EXPECT_FALSE(ValidateUserShape(rect, message, f.engine, true));
    EXPECT_EQ(message, "Unsupported geometry type");

    S::ShapeText text;
    text.text.textString = "R1";
    // A font size of 0 must be refused. The message then repeats all the text's parameters,
    // including the valid box from (0, 0) to (1, 1).
    text.text.fontSize = 0;
    text.text.boundingBox = S::Rectangle{0, 0, 1, 1};
    EXPECT_FALSE(ValidateUserShape(text, message, f.engine, false));
    EXPECT_EQ(message, "Invalid UserPrimitive Text parameters: Text = \"R1 \", FontSize = 0, BoundsLowerLeft = "
                       "(0, 0), BoundsUpperRight = (1, 1)");
}

TEST(GeometryWritersTest, AttributeElementsByType) {
    // Every value field is filled with something different, so the output shows which one a type
    // picks: 1 the boolean, 2 the double, 3 the integer, 4 and 5 the text.
    const auto attribute = [](int type, std::string name = "n") {
        S::IPC2581Attribute a;
        a.name = std::move(name);
        a.type = type;
        a.intValue = -5;
        a.doubleValue = 2;
        a.boolValue = true;
        a.textValue = "t";
        return a;
    };
    EngineFixture f;
    // Types 0 and 9 match no element of their own and fall back to NonstandardAttribute with the
    // text value, still answering true.
    for (int type : {1, 2, 3, 4, 5, 0, 9})
        EXPECT_TRUE(f.engine.WriteAttributeElement(attribute(type), false));
    // An empty name is accepted and written as name="" when the flag is false. The same attribute
    // is refused with the flag true, and nothing is written for it.
    EXPECT_TRUE(f.engine.WriteAttributeElement(attribute(1, ""), false));
    EXPECT_FALSE(f.engine.WriteAttributeElement(attribute(1, ""), true));
    EXPECT_EQ(f.output(), "<BooleanAttribute name=\"n\" value=\"true\"/>\n"
                          "<DoubleAttribute name=\"n\" value=\"2.0\"/>\n"
                          "<IntegerAttribute name=\"n\" value=\"-5\"/>\n"
                          "<OptionAttribute name=\"n\" value=\"t\"/>\n"
                          "<TextAttribute name=\"n\" value=\"t\"/>\n"
                          "<NonstandardAttribute name=\"n\" type=\"STRING\" value=\"t\"/>\n"
                          "<NonstandardAttribute name=\"n\" type=\"STRING\" value=\"t\"/>\n"
                          "<BooleanAttribute name=\"\" value=\"true\"/>\n");
    // Exactly one report: the empty name that was accepted stays silent, as do the unknown types.
    ASSERT_EQ(f.handler.reports.size(), 1u);
    EXPECT_EQ(f.handler.reports[0].description, "Missing Attribute name");
    EXPECT_EQ(f.handler.reports[0].category, "Attribute export errors");
}

TEST(GeometryWritersTest, TwoPointRunsAreLinesOrArcs) {
    EngineFixture f;
    // Both runs have two steps, and the kind of the second one decides the element. A plain step
    // gives Line; an arc step gives Arc, with its start taken from the first step and its end,
    // centre and direction from the second.
    for (bool arc : {false, true}) {
        S::ShapeSimple run;
        S::Polyline* line = S::Polyline::Create();
        line->steps.push_back(S::PolyStep::Create(S::Point(0, 0)));
        if (arc)
            line->steps.push_back(S::PolyStepArc::Create(S::Point(2, 0), S::Point(1, 0), 1, true));
        else
            line->steps.push_back(S::PolyStep::Create(S::Point(1, 1)));
        run.geometries.push_back(line);
        // The line description is set on the shape, not on the polyline, and comes out as a child
        // element of the Line or Arc.
        run.lineDesc.lineWidth = 0.1;
        run.lineDesc.lineEnd = S::ROUND;
        EXPECT_TRUE(WriteShape(f.engine, run, S::UNITS_INCH, false));
    }
    EXPECT_EQ(f.output(),
              "<Line startX=\"0.0\" startY=\"0.0\" endX=\"1.0\" endY=\"1.0\">\n"
              "<LineDesc lineEnd=\"ROUND\" lineWidth=\"0.100000\"/>\n</Line>\n"
              "<Arc startX=\"0.0\" startY=\"0.0\" endX=\"2.0\" endY=\"0.0\" centerX=\"1.0\" centerY=\"0.0\" "
              "clockwise=\"true\">\n<LineDesc lineEnd=\"ROUND\" lineWidth=\"0.100000\"/>\n</Arc>\n");
}
