// The board side: a hand-written file with every element, references to what the file does not
// define, and shapes whose sizes would make the reader's clients loop.

#include "import_run.h"
#include "polygon_area.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>

using namespace ipc2581_import_test;

namespace {

// The cast does not check the geometry's type, so this is for shapes known to hold one polygon.
// The reference points into the shape, which has to outlive it.
const S::Polygon& onlyPolygon(const S::Shape& shape) {
    EXPECT_EQ(shape.geometries.size(), 1u);
    return static_cast<const S::Polygon&>(*shape.geometries[0]);
}

} // namespace

// The fixture is first validated against the schema and then imported, so that a failure further
// down speaks of the reader and not of a mistake in the fixture. The checks follow the order of
// the document: header, layers and stackup, step, packages, components, nets, layer features, DFX.
TEST(BoardElementsTest, AHandWrittenFileWithEveryBoardElementIsRead) {
    const std::filesystem::path file = tsn::test::sourceDir() / "fixtures" / "board_elements.xml";
    TSN_REQUIRE_TOOL("xmllint");
    // With --noout xmllint does not print the document itself, which keeps the failure text down
    // to the validator's messages.
    const tsn::test::ToolResult lint =
        tsn::test::runTool({"xmllint", "--noout", "--schema", IPC2581_SCHEMA, file.string()});
    ASSERT_EQ(lint.exitCode, 0) << lint.output;

    RecordingFlow flow;
    RecordingHandler handler;
    const ImportResult result = importFile(flow, &handler, file);
    ASSERT_TRUE(result.answer) << result.thrownText;
    // A valid file has to be read without a single report, warnings included. Each one becomes a
    // failure of its own, so a run that goes wrong lists them all at once.
    for (const auto& report : handler.reports)
        ADD_FAILURE() << report.category << ": " << report.description;

    EXPECT_EQ(flow.ecads, std::vector<std::string>{"elements"});
    ASSERT_EQ(flow.specs.size(), 1u);
    const S::CADHeaderSpec& spec = flow.specs[0];
    EXPECT_EQ(spec.name, "SPACING");
    EXPECT_EQ(spec.value, "0.2");
    EXPECT_EQ(spec.instruction, "keep");
    EXPECT_DOUBLE_EQ(spec.tolPlus, 0.05);
    EXPECT_DOUBLE_EQ(spec.tolMinus, 0.01);
    EXPECT_TRUE(spec.global);
    EXPECT_EQ(spec.comment, "c");
    EXPECT_DOUBLE_EQ(spec.xform.GetRotation(), 90);
    EXPECT_DOUBLE_EQ(spec.location.y, 2);
    // The ASSERT guards the pointer that the next line follows; the same pattern is used for the
    // hole and the drawing outline below.
    ASSERT_TRUE(spec.feature);
    EXPECT_EQ(spec.feature->GetShapeType(), S::Shape::SHAPE_SIMPLE);
    EXPECT_EQ(spec.repairInfo, "none");
    EXPECT_EQ(spec.weldsPermitted, 1);

    ASSERT_EQ(flow.finishes.size(), 1u);
    ASSERT_EQ(flow.finishes[0].finishes.size(), 2u);
    EXPECT_EQ(flow.finishes[0].finishes[0]->id, "F1");
    // A colour can come as its own RGB value, as in the first finish, or as the id of a dictionary
    // entry, as in the second, where refId carries RED.
    EXPECT_EQ(flow.finishes[0].finishes[0]->color.rgb, S::ColorGroup(200, 200, 200).rgb);
    EXPECT_EQ(flow.finishes[0].finishes[1]->color.refId, "RED");

    ASSERT_EQ(flow.layers.size(), 3u);
    // The layer function is handed over as a number; 24 is the code that
    // LayerFunctionsAreReadInBothSpellings expects for PLANE.
    EXPECT_EQ(flow.layers[1].layerFunction, 24);
    EXPECT_TRUE(flow.layers[1].polarity);
    ASSERT_EQ(flow.layers[2].drillTools.size(), 2u);
    EXPECT_EQ(flow.layers[2].drillTools[0]->bitUnit, 4);
    EXPECT_EQ(flow.layers[2].drillTools[1]->type, 3);
    EXPECT_EQ(flow.layers[2].drillTools[1]->bitUnit, 0);

    ASSERT_EQ(flow.stackups.size(), 1u);
    EXPECT_EQ(flow.stackups[0].whereMeasured, 1);
    ASSERT_EQ(flow.stackupGroups.size(), 1u);
    // Stackup layers reach the client inside their group, so the layer's weight, coating, comment
    // and attributes are read from the group's record. The ASSERT on the attribute count comes
    // before the first attribute is used.
    const S::StackUpLayer& top = *flow.stackupGroups[0].layers[0];
    EXPECT_DOUBLE_EQ(top.weight, 1);
    EXPECT_EQ(top.coating, "Tin");
    EXPECT_EQ(top.comment, "outer");
    ASSERT_EQ(top.attributes.size(), 1u);
    EXPECT_EQ(top.attributes[0].textValue, "Acme");
    ASSERT_EQ(flow.impedances.size(), 1u);
    EXPECT_EQ(flow.impedances[0].type, 6);
    EXPECT_EQ(flow.impedances[0].introduction, "single ended");
    EXPECT_DOUBLE_EQ(flow.impedances[0].location.x, 3);

    EXPECT_EQ(flow.steps, std::vector<std::string>{"board"});
    ASSERT_EQ(flow.stepAttributes.size(), 1u);
    EXPECT_EQ(flow.stepAttributes[0].intValue, 2);
    ASSERT_EQ(flow.stepRepeats.size(), 1u);
    EXPECT_EQ(flow.stepRepeats[0].stepRef, "board");
    EXPECT_EQ(flow.stepRepeats[0].nx, 2);
    EXPECT_DOUBLE_EQ(flow.stepRepeats[0].dx, 25);
    ASSERT_EQ(flow.profiles.size(), 1u);
    // A profile is a contour: one outer polygon and a list of cutouts. That is why the step count
    // is read through profile.polygon, unlike the package outline below, which is a bare polygon.
    const auto& profile = static_cast<const S::Contour&>(*flow.profiles[0]->geometries[0]);
    EXPECT_EQ(profile.polygon->steps.size(), 5u);
    EXPECT_EQ(profile.cutouts.size(), 1u);

    ASSERT_EQ(flow.padStacks.size(), 2u);
    const S::PadStack& via = flow.padStacks[0];
    EXPECT_EQ(via.net, "VCC");
    ASSERT_TRUE(via.hole);
    EXPECT_EQ(via.hole->platingStatus, 3);
    EXPECT_EQ(via.hole->span.toLayer, "BOTTOM");
    EXPECT_DOUBLE_EQ(via.hole->location.x, 5);
    ASSERT_EQ(via.layerPads.size(), 2u);
    // A pad's shape comes either by reference, where the feature carries the name PAD1, or inline,
    // where it has a type and sizes of its own. The second pad is the inline circle, turned by 45
    // degrees and tied to pin P1.
    EXPECT_EQ(via.layerPads[0]->feature->name, "PAD1");
    EXPECT_EQ(via.layerPads[1]->layerRef, "BOTTOM");
    EXPECT_EQ(via.layerPads[1]->feature->GetShapeType(), S::Shape::SHAPE_CIRCLE);
    EXPECT_DOUBLE_EQ(via.layerPads[1]->xform.GetRotation(), 45);
    EXPECT_EQ(via.layerPads[1]->pinRef.pin, "P1");
    // The hole is optional. A pad stack without one arrives with an empty pointer, so a client has
    // to test it before use.
    EXPECT_FALSE(flow.padStacks[1].hole);

    EXPECT_EQ(flow.routes, std::vector<std::string>{"VCC"});
    ASSERT_EQ(flow.layerFeatures.size(), 2u);
    // Features of both layer features land in one list, so the indexes used further down (0 to 3)
    // count over the whole file. Adding a Features element in the middle of the fixture shifts
    // them.
    ASSERT_EQ(flow.features.size(), 4u);
    const S::Shape& trace = *flow.features[0].feature;
    ASSERT_EQ(trace.GetShapeType(), S::Shape::SHAPE_SIMPLE);
    ASSERT_EQ(trace.geometries[0]->GetGeomType(), S::Geometry::GEOM_POLYLINE);
    // The two casts here rest on the ASSERTs above: SHAPE_SIMPLE and GEOM_POLYLINE have to hold
    // before the trace can be read as a polyline.
    const auto& polyline = static_cast<const S::Polyline&>(*trace.geometries[0]);
    ASSERT_EQ(polyline.steps.size(), 3u);
    // An arc is a step of the polyline like a straight segment, and it is IsArc that tells them
    // apart. The radius belongs to the step that ends the arc.
    EXPECT_TRUE(polyline.steps[2]->IsArc());
    EXPECT_DOUBLE_EQ(polyline.steps[2]->GetArcRadius(), 1);
    // The line width is kept in the line description of the simple shape, so the cast goes to
    // ShapeSimple and not to the polyline.
    EXPECT_DOUBLE_EQ(static_cast<const S::ShapeSimple&>(trace).lineDesc.lineWidth, 0.2);

    ASSERT_EQ(flow.packages.size(), 1u);
    EXPECT_EQ(flow.packages[0].type, 34);
    EXPECT_EQ(flow.packages[0].pinOne, "1");
    EXPECT_DOUBLE_EQ(flow.packages[0].height, 1.75);
    ASSERT_EQ(flow.packageOutlines.size(), 1u);
    EXPECT_EQ(onlyPolygon(*flow.packageOutlines[0]).steps.size(), 4u);
    ASSERT_EQ(flow.landPatterns.size(), 1u);
    EXPECT_EQ(flow.landPatterns[0].pads.size(), 2u);
    EXPECT_EQ(flow.landPatterns[0].pads[0]->pinRef.pin, "P1");
    EXPECT_EQ(flow.landPatterns[0].targets.size(), 1u);
    ASSERT_EQ(flow.silkscreens.size(), 1u);
    EXPECT_EQ(flow.silkscreens[0].outlines.size(), 1u);
    ASSERT_EQ(flow.silkscreens[0].markings.size(), 1u); // kept, as the writer puts drawings there
    EXPECT_EQ(flow.silkscreens[0].markings[0]->markingUsage, 5);
    ASSERT_EQ(flow.drawings.size(), 1u);
    ASSERT_TRUE(flow.drawings[0].outline);
    ASSERT_EQ(flow.drawings[0].markings.size(), 2u);
    EXPECT_EQ(flow.drawings[0].markings[0]->markingUsage, 7);
    EXPECT_EQ(flow.drawings[0].markings[1]->markingUsage, 0);
    EXPECT_EQ(flow.drawings[0].markings[1]->feature->name, "U1");
    // Package pins come in calls of their own and not inside the package record, so they are
    // counted in a list of the flow.
    ASSERT_EQ(flow.packagePins.size(), 2u);
    EXPECT_EQ(flow.packagePins[0].name, "IN");
    EXPECT_EQ(flow.packagePins[0].type, 3);
    EXPECT_EQ(flow.packagePins[0].mountType, 2);
    // The two pins show where a pin's name comes from in different fixtures of the same element;
    // the second also proves that the mirror flag of its transformation is read.
    EXPECT_EQ(flow.packagePins[1].name, "P2");
    EXPECT_TRUE(flow.packagePins[1].xform.GetMirror());

    ASSERT_EQ(flow.components.size(), 2u);
    const S::Component& u1 = flow.components[0];
    EXPECT_EQ(u1.refDes, "U1");
    EXPECT_EQ(u1.part, "LM358");
    EXPECT_DOUBLE_EQ(u1.weight, 0.5);
    EXPECT_DOUBLE_EQ(u1.standoff, 0.1);
    EXPECT_DOUBLE_EQ(u1.xform.GetRotation(), 180);
    ASSERT_EQ(u1.attributes.size(), 1u);
    EXPECT_DOUBLE_EQ(u1.attributes[0].doubleValue, 0.25);
    EXPECT_EQ(flow.components[1].mountType, 2);

    ASSERT_EQ(flow.logicalNets.size(), 2u);
    EXPECT_EQ(flow.logicalNets[0].netClass, 6);
    EXPECT_EQ(flow.logicalNets[1].netClass, 0);
    ASSERT_EQ(flow.logicalNets[0].pins.size(), 2u);
    EXPECT_EQ(flow.logicalNets[0].pins[0]->title, "V+");
    EXPECT_EQ(flow.logicalNets[0].attributes.size(), 1u);
    ASSERT_EQ(flow.phyNets.size(), 2u);
    EXPECT_EQ(flow.phyNets[0].name, "PG");
    EXPECT_EQ(flow.phyNets[0].optimized, 1);
    EXPECT_EQ(flow.phyNets[0].netName, "VCC");
    ASSERT_EQ(flow.phyNets[0].points.size(), 2u);
    // The first point has a value in each of these fields, and its stagger is given in x alone, so
    // a mix-up of x and y would show: 0.5 against 0. Its feature is a named shape, that of the
    // second point an inline circle.
    const S::PhyNetPoint& end = flow.phyNets[0].points[0];
    EXPECT_EQ(end.netNode, 1);
    EXPECT_EQ(end.exposure, 1);
    EXPECT_EQ(end.via, 1);
    EXPECT_EQ(end.test, 2);
    EXPECT_EQ(end.fiducial, 0);
    EXPECT_DOUBLE_EQ(end.staggerX, 0.5);
    EXPECT_DOUBLE_EQ(end.staggerY, 0);
    EXPECT_EQ(end.feature->name, "PAD1");
    EXPECT_EQ(flow.phyNets[0].points[1].feature->GetShapeType(), S::Shape::SHAPE_CIRCLE);
    EXPECT_EQ(flow.phyNets[1].points[0].exposure, 2);

    // The sets of both layer features are recorded in one list too. The second one is the set with
    // nearly every attribute filled in; the third shows what a set looks like without a net, where
    // the name is empty.
    ASSERT_EQ(flow.sets.size(), 3u);
    const S::LayerFeatureSetHeader& set = flow.sets[1];
    EXPECT_EQ(set.net, "SIG");
    EXPECT_EQ(set.padUsage, 2);
    EXPECT_EQ(set.testPoint, 1);
    EXPECT_EQ(set.geometry, "VIA_1");
    EXPECT_EQ(set.plate, 1);
    EXPECT_EQ(set.toolRef, "T1");
    EXPECT_EQ(flow.sets[2].polarity, 1);
    EXPECT_EQ(flow.sets[2].padUsage, 1); // the schema's TERMINATION, as "TOE" of older files
    EXPECT_EQ(flow.sets[2].net, "");
    ASSERT_EQ(flow.setAttributes.size(), 1u);
    EXPECT_TRUE(flow.setAttributes[0].boolValue);
    ASSERT_EQ(flow.pads.size(), 1u);
    EXPECT_EQ(flow.pads[0].pinRef.componentRef, "U1");
    ASSERT_EQ(flow.fiducials.size(), 1u);
    EXPECT_EQ(flow.fiducials[0].fiducialType, 2);
    ASSERT_EQ(flow.holes.size(), 1u);
    EXPECT_EQ(flow.holes[0].platingStatus, 1);
    EXPECT_DOUBLE_EQ(flow.holes[0].minusTol, 0.01);
    ASSERT_EQ(flow.slots.size(), 1u);
    EXPECT_EQ(flow.slots[0].platingStatus, 2);
    ASSERT_EQ(flow.slots[0].shapes.size(), 1u);
    // A slot's outline is a list of shapes, and here the first is a plain line.
    EXPECT_EQ(flow.slots[0].shapes[0]->geometries[0]->GetGeomType(), S::Geometry::GEOM_SINGLE_LINE);
    ASSERT_EQ(flow.setColors.size(), 1u);
    EXPECT_EQ(flow.setColors[0].refId, "RED");
    ASSERT_EQ(flow.setLineDescs.size(), 1u);
    EXPECT_EQ(flow.setLineDescs[0].refId, "THIN");
    const S::LayerFeature& contour = flow.features[1];
    // One feature with two locations: the shape is handed over once together with the list of
    // places where it is to be put, and the scale of 2 belongs to the feature's transformation.
    EXPECT_EQ(contour.locations.size(), 2u);
    EXPECT_DOUBLE_EQ(contour.xform.GetScale(), 2);
    EXPECT_EQ(contour.feature->GetShapeType(), S::Shape::SHAPE_CONTOUR);
    EXPECT_EQ(flow.features[2].feature->name, "U1");
    ASSERT_EQ(flow.features[3].feature->GetShapeType(), S::Shape::SHAPE_THERMAL);
    // The cast to ShapeThermal is allowed by the ASSERT on the shape type just above.
    EXPECT_EQ(static_cast<const S::ShapeThermal&>(*flow.features[3].feature).spokeCount, 4);

    ASSERT_EQ(flow.dfxLists.size(), 1u);
    EXPECT_EQ(flow.dfxLists[0].category, 2);
    EXPECT_DOUBLE_EQ(flow.dfxLists[0].criteria, 0.1);
    ASSERT_EQ(flow.dfxMeasurements.size(), 1u);
    EXPECT_EQ(flow.dfxMeasurements[0].unitMode, 1);
    EXPECT_EQ(flow.dfxMeasurements[0].shapes.size(), 1u);
    EXPECT_EQ(flow.dfxMeasurements[0].featureDescriptions.size(), 2u);
    EXPECT_EQ(flow.dfxMeasurements[0].locations.size(), 2u);
    // The closing call proves that the run got to the end of the Ecad element and did not stop
    // after the last list checked here.
    EXPECT_TRUE(flow.called("EndEcad"));
}

// Every standard primitive placed inline, with the optional sizes and flags left out where the
// schema allows, and the fiducial marks of each kind: each arrives as its shape with its sizes and
// the explicit geometry the reader adds.
TEST(BoardElementsTest, EveryPrimitiveFormAndFiducialMarkIsRead) {
    const std::filesystem::path file = tsn::test::sourceDir() / "fixtures" / "primitive_forms.xml";
    TSN_REQUIRE_TOOL("xmllint");
    const tsn::test::ToolResult lint =
        tsn::test::runTool({"xmllint", "--noout", "--schema", IPC2581_SCHEMA, file.string()});
    ASSERT_EQ(lint.exitCode, 0) << lint.output;
    RecordingFlow flow;
    RecordingHandler handler;
    ASSERT_TRUE(importFile(flow, &handler, file).answer);
    for (const auto& report : handler.reports)
        ADD_FAILURE() << report.category << ": " << report.description;
    // The expected types in the order of the fixture. The positions are used again below:
    // features[6] is the moire and features[13] the thermal, so a primitive added to the fixture
    // moves both this table and those numbers.
    const S::Shape::ShapeType types[] = {
        S::Shape::SHAPE_BUTTERFLY,   S::Shape::SHAPE_BUTTERFLY, S::Shape::SHAPE_DIAMOND,
        S::Shape::SHAPE_DONUT,       S::Shape::SHAPE_ELLIPSE,   S::Shape::SHAPE_HEXAGON,
        S::Shape::SHAPE_MOIRE,       S::Shape::SHAPE_OCTAGON,   S::Shape::SHAPE_OVAL,
        S::Shape::SHAPE_RECT_CENTER, S::Shape::SHAPE_RECT_CHAM, S::Shape::SHAPE_RECT_CORNER,
        S::Shape::SHAPE_RECT_ROUND,  S::Shape::SHAPE_THERMAL,   S::Shape::SHAPE_TRIANGLE};
    // An ASSERT, as the loop and the checks after it index the features by position in the table.
    ASSERT_EQ(flow.features.size(), std::size(types));
    for (size_t i = 0; i < std::size(types); ++i) {
        const S::Shape& shape = *flow.features[i].feature;
        EXPECT_EQ(shape.GetShapeType(), types[i]) << i;
        // The type with its sizes and the list of geometries are two views of one shape. A client
        // that does not know a type can draw the geometries, so an empty list would lose the shape
        // for it.
        EXPECT_FALSE(shape.geometries.empty()) << i << ": the explicit geometry";
        // Has to stop the test on failure: locations[0] is read for two of the features below.
        ASSERT_EQ(flow.features[i].locations.size(), 1u) << i;
    }
    EXPECT_DOUBLE_EQ(flow.features[2].locations[0].x, 1) << "a location given";
    EXPECT_DOUBLE_EQ(flow.features[3].locations[0].x, 0) << "no location: the origin";
    // The first two entries are both butterflies; it is the second that is square, so the type
    // alone would not show whether the form was read.
    const auto& square = static_cast<const S::ShapeButterfly&>(*flow.features[1].feature);
    EXPECT_EQ(square.shape, S::Shape::SQUARE);
    EXPECT_DOUBLE_EQ(square.size, 0.04);
    EXPECT_EQ(static_cast<const S::ShapeDonut&>(*flow.features[3].feature).shape, S::Shape::SQUARE);
    const auto& moire = static_cast<const S::ShapeMoire&>(*flow.features[6].feature);
    EXPECT_EQ(moire.ringNumber, 2);
    EXPECT_DOUBLE_EQ(moire.lineWidth, 0) << "left out";
    const auto& cham = static_cast<const S::ShapeRectCham&>(*flow.features[10].feature);
    EXPECT_DOUBLE_EQ(cham.chamfer, 0.005);
    // The fixture names one corner, and so that one corner is cut. With no corner named,
    // StandardPrimitivesCarryTheirExplicitGeometry expects all four to be cut.
    EXPECT_TRUE(cham.upperRight);
    EXPECT_FALSE(cham.upperLeft || cham.lowerLeft || cham.lowerRight) << "left out: false";
    const auto& corner = static_cast<const S::ShapeRectCorner&>(*flow.features[11].feature);
    // Rect corner keeps the two opposite corners as coordinates, not a width and height, so
    // negative values such as -0.02 are in order here and are not reported.
    EXPECT_DOUBLE_EQ(corner.lowerLeftX, -0.02);
    EXPECT_DOUBLE_EQ(corner.upperRightY, 0.02);
    const auto& thermal = static_cast<const S::ShapeThermal&>(*flow.features[13].feature);
    EXPECT_EQ(thermal.spokeCount, 2);
    EXPECT_DOUBLE_EQ(thermal.spokeStartAngle, 0);
    EXPECT_DOUBLE_EQ(static_cast<const S::ShapeTriangle&>(*flow.features[14].feature).base, 0.04);

    ASSERT_EQ(flow.fiducials.size(), 3u);
    // Local fiducials, bad board marks and good panel marks arrive through the same list and
    // differ in fiducialType; the checks therefore also depend on their order in the fixture.
    EXPECT_EQ(flow.fiducials[0].fiducialType, S::Fiducial::LOCAL_FIDUCIAL);
    EXPECT_EQ(flow.fiducials[1].fiducialType, S::Fiducial::BAD_BOARD_MARK);
    EXPECT_DOUBLE_EQ(flow.fiducials[1].xform.GetRotation(), 45);
    EXPECT_DOUBLE_EQ(flow.fiducials[1].location.x, 0.2);
    EXPECT_EQ(flow.fiducials[1].feature->GetShapeType(), S::Shape::SHAPE_RECT_CENTER);
    EXPECT_EQ(flow.fiducials[2].fiducialType, S::Fiducial::GOOD_PANEL_MARK);
}

// The schema's layer function names and the older spellings give the same codes.
TEST(BoardElementsTest, LayerFunctionsAreReadInBothSpellings) {
    RecordingFlow flow;
    RecordingHandler handler;
    std::string layers;
    const std::pair<const char*, int> cases[] = {
        {"BOARD_OUTLINE", 8}, {"BOARDOUTLINE", 8}, {"ROUT", 11}, {"ROUTE", 11}, {"PLANE", 24}};
    // Each case becomes a layer named after its spelling: "ROUT" gives a layer LROUT with
    // layerFunction ROUT. The names stay different even where two spellings share a code.
    for (const auto& [text, code] : cases)
        layers += std::string("<Layer name=\"L") + text + "\" layerFunction=\"" + text +
                  "\" side=\"NONE\" polarity=\"POSITIVE\"/>";
    importText(flow, &handler,
               document("<Ecad name=\"e\"><CadHeader units=\"INCH\"/><CadData>" + layers +
                        "<Step name=\"s\"><Datum x=\"0\" y=\"0\"/></Step></CadData></Ecad>"));
    // Layers arrive in document order, so layer i belongs to case i. The count comes first,
    // because a missing layer would shift the pairs and run past the end of the list.
    ASSERT_EQ(flow.layers.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(flow.layers[i].layerFunction, cases[i].second) << cases[i].first;
}

TEST(BoardElementsTest, ElementsAndAttributesOfLaterRevisionsAreSkippedWithAWarning) {
    RecordingFlow flow;
    RecordingHandler handler;
    const ImportResult result =
        importText(flow, &handler,
                   document("<Ecad name=\"e\"><CadHeader units=\"INCH\"/><CadData>"
                            "<Layer name=\"TOP\" layerFunction=\"SIGNAL\" side=\"TOP\" polarity=\"POSITIVE\" "
                            "thicknessHint=\"2\"><Future a=\"1\"><Layer name=\"X\"/></Future></Layer>"
                            "<Step name=\"s\"><Datum x=\"0\" y=\"0\"/></Step></CadData></Ecad>"));
    // Something unknown costs a warning and nothing more: the run still answers true.
    EXPECT_TRUE(result.answer);
    EXPECT_TRUE(handler.received("Skipping unknown attribute Layer->thicknessHint"));
    EXPECT_TRUE(handler.received("Skipping unknown tag Future"));
    // Future is skipped with all it contains. The Layer X nested in it is therefore not handed
    // over, although Layer is a known tag, and TOP remains the one layer.
    ASSERT_EQ(flow.layers.size(), 1u);
    EXPECT_EQ(flow.layers[0].name, "TOP");
    // The datum comes after the skipped element, so its arrival shows that reading picked up again
    // at the right depth.
    EXPECT_EQ(flow.datums.size(), 1u);
}

namespace {

struct BadReference {
    // Used as the suffix of the test name, so it has to be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    const char* body; // inside the step, after the layer TOP and the package P
    // The complete text of the one error expected. The list of errors is compared as a whole.
    const char* report;
};

// Layer TOP and package P exist; nothing else.
std::string boardWith(const std::string& step, const std::string& outside = std::string()) {
    // Builds a document that is correct on its own, so that an error in a test comes from the part
    // handed in. The step text goes to the end of step s, after package P; the outside text goes
    // before the Ecad, which lets a test refer to things that are defined later in the file.
    return document(outside +
                    "<Ecad name=\"e\"><CadHeader units=\"MILLIMETER\"/><CadData>"
                    "<Layer name=\"TOP\" layerFunction=\"SIGNAL\" side=\"TOP\" polarity=\"POSITIVE\"/>"
                    "<Step name=\"s\"><Datum x=\"0\" y=\"0\"/>"
                    "<Package name=\"P\" type=\"CHIP\"><Outline><Polygon><PolyBegin x=\"0\" y=\"0\"/>"
                    "<PolyStepSegment x=\"1\" y=\"0\"/><PolyStepSegment x=\"0\" y=\"0\"/></Polygon>"
                    "<LineDesc lineWidth=\"1\" lineEnd=\"NONE\"/></Outline></Package>" +
                    step + "</Step></CadData></Ecad>");
}

class BadReferenceTest : public ::testing::TestWithParam<BadReference> {};

} // namespace

// The same checks run for all cases, also where a case has no element of that kind; the loops then
// have nothing to look at. An object with a broken reference may be dropped or arrive without it,
// but no unknown name gets through.
TEST_P(BadReferenceTest, IsAnErrorAndNothingDanglingReachesTheClient) {
    RecordingFlow flow;
    RecordingHandler handler;
    const ImportResult result = importText(flow, &handler, boardWith(GetParam().body));
    // A broken reference is an error in the reports, not the end of the run, so the answer stays
    // true.
    EXPECT_TRUE(result.answer);
    // Comparing the whole list and not searching it also catches a second report that merely
    // follows from the first.
    EXPECT_EQ(reportsIn(handler, "IPC2581 data parser errors"), std::vector<std::string>{GetParam().report});
    // In the net pin case the component R1 is valid and does arrive, so the list may hold
    // something, and what it holds must name TOP and P.
    for (const S::Component& component : flow.components) {
        EXPECT_EQ(component.layerRef, "TOP");
        EXPECT_EQ(component.packageRef, "P");
    }
    // Just one case has a LayerFeature, the one on L9, and it must be dropped with its contents:
    // features without a known layer have no place to go.
    EXPECT_TRUE(flow.layerFeatures.empty());
    for (const S::PadStack& stack : flow.padStacks)
        EXPECT_TRUE(stack.layerPads.empty());
    // The pin is taken out and not the net: a net may arrive, but no pin of it that points to R2.
    for (const S::LogicalNet& net : flow.logicalNets)
        EXPECT_TRUE(net.pins.empty());
    // After the error the step is still closed properly, so a client that pairs BeginStep with
    // EndStep is not left waiting.
    EXPECT_TRUE(flow.called("EndStep"));
}

// The function at the end turns the case's name into the test's suffix, which gives
// Board/BadReferenceTest.IsAnErrorAndNothingDanglingReachesTheClient/ComponentOnUnknownLayer and
// lets one case be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(
    Board, BadReferenceTest,
    ::testing::Values(
        BadReference{
            "ComponentOnUnknownLayer",
            "<Component refDes=\"R1\" packageRef=\"P\" part=\"x\" layerRef=\"INNER\" mountType=\"SMT\">"
            "<Location x=\"0\" y=\"0\"/></Component>",
            "Undefined layer 'INNER' - Component R1"},
        BadReference{
            "ComponentOfUnknownPackage",
            "<Component refDes=\"R1\" packageRef=\"Q\" part=\"x\" layerRef=\"TOP\" mountType=\"SMT\">"
            "<Location x=\"0\" y=\"0\"/></Component>",
            "Undefined package 'Q' - Component R1"},
        BadReference{"LayerFeatureOnUnknownLayer",
                     "<LayerFeature layerRef=\"L9\"><Set><Features><Location x=\"0\" y=\"0\"/>"
                     "<Circle diameter=\"1\"/></Features></Set></LayerFeature>",
                     "Undefined layer 'L9' - LayerFeature"},
        BadReference{"LayerPadOnUnknownLayer",
                     "<PadStack><LayerPad layerRef=\"L9\"><Location x=\"0\" y=\"0\"/><Circle diameter=\"1\"/>"
                     "</LayerPad></PadStack>",
                     "Undefined layer 'L9' - LayerPad"},
        BadReference{
            "NetPinOfUnknownComponent",
            "<Component refDes=\"R1\" packageRef=\"P\" part=\"x\" layerRef=\"TOP\" mountType=\"SMT\">"
            "<Location x=\"0\" y=\"0\"/></Component>"
            "<LogicalNet name=\"N\"><PinRef componentRef=\"R2\" pin=\"A\"/></LogicalNet>",
            "Undefined component 'R2' - LogicalNet N"},
        BadReference{
            "StepRepeatOfUnknownStep",
            "<StepRepeat stepRef=\"panel\" x=\"0\" y=\"0\" nx=\"1\" ny=\"1\" dx=\"0\" dy=\"0\" angle=\"0\" "
            "mirror=\"false\"/>",
            "Undefined step 'panel' - StepRepeat of step s"},
        BadReference{"PadStackOfUnknownNet", "<PadStack net=\"GHOST\"/><LogicalNet name=\"N\"/>",
                     "Undefined net 'GHOST' - PadStack"}),
    [](const ::testing::TestParamInfo<BadReference>& p) { return std::string(p.param.name); });

// Sizes the schema keeps at or above 0: a hole without a positive diameter and a repeat with a
// negative count or distance are not handed over; a size that may be left out becomes 0.
TEST(BoardSizeTest, OutOfRangeNumbersAreErrors) {
    // The body is a std::string because the helpers below put it together at run time. The check
    // looks at what reached the client, which differs between the cases: an object dropped, or
    // kept with 0 in place of the bad number.
    struct Case {
        const char* name;
        std::string body;
        std::string report;
        std::function<void(const RecordingFlow&)> check;
    };
    // Fixes the name, the plating and the position of the hole and leaves the three sizes to the
    // case. The layer TOP exists, so the number under test is the one thing wrong.
    const auto hole = [](const std::string& attributes) {
        return "<LayerFeature layerRef=\"TOP\"><Set><Hole name=\"H1\" platingStatus=\"PLATED\" x=\"1\" "
               "y=\"1\" " +
               attributes + "/></Set></LayerFeature>";
    };
    // The repeat refers to s, the very step that contains it. The reference can thus be resolved,
    // and the reports are left with the wrong number alone.
    const auto repeat = [](const std::string& attributes) {
        return "<StepRepeat stepRef=\"s\" x=\"0\" y=\"0\" " + attributes + " mirror=\"false\"/>";
    };
    const Case cases[] = {
        {"negative hole diameter", hole("diameter=\"-0.1\" plusTol=\"0\" minusTol=\"0\""),
         "Incorrect Hole H1 diameter -0.1", [](const RecordingFlow& f) { EXPECT_TRUE(f.holes.empty()); }},
        {"hole diameter 0", hole("diameter=\"0\" plusTol=\"0\" minusTol=\"0\""),
         "Incorrect Hole H1 diameter 0", [](const RecordingFlow& f) { EXPECT_TRUE(f.holes.empty()); }},
        {"negative hole tolerance", hole("diameter=\"0.1\" plusTol=\"-1\" minusTol=\"0\""),
         "Incorrect Hole H1 plusTol -1",
         [](const RecordingFlow& f) {
             // An ASSERT inside a lambda leaves just the lambda. If the hole is missing, the loop
             // below still checks EndStep and goes on to the next case.
             ASSERT_EQ(f.holes.size(), 1u);
             EXPECT_DOUBLE_EQ(f.holes[0].plusTol, 0);
             // The diameter of 0.1 has to survive the wrong plusTol beside it: the repair touches
             // one number, not the hole.
             EXPECT_DOUBLE_EQ(f.holes[0].diameter, 0.1);
         }},
        {"negative repeat count", repeat("nx=\"-2\" ny=\"1\" dx=\"1\" dy=\"1\" angle=\"0\""),
         "Incorrect StepRepeat s nx -2", [](const RecordingFlow& f) { EXPECT_TRUE(f.stepRepeats.empty()); }},
        {"negative repeat distance", repeat("nx=\"2\" ny=\"1\" dx=\"-1\" dy=\"1\" angle=\"0\""),
         "Incorrect StepRepeat s dx -1", [](const RecordingFlow& f) { EXPECT_TRUE(f.stepRepeats.empty()); }},
        {"negative component weight",
         "<Component refDes=\"R1\" packageRef=\"P\" part=\"x\" layerRef=\"TOP\" mountType=\"SMT\" "
         "weight=\"-3\" height=\"2\"><Location x=\"0\" y=\"0\"/></Component>",
         "Incorrect Component R1 weight -3",
         [](const RecordingFlow& f) {
             // The weight of -3 becomes 0 while the height of 2, read from the same element, stays
             // as it is.
             ASSERT_EQ(f.components.size(), 1u);
             EXPECT_DOUBLE_EQ(f.components[0].weight, 0);
             EXPECT_DOUBLE_EQ(f.components[0].height, 2);
         }},
    };
    for (const Case& c : cases) {
        RecordingFlow flow;
        RecordingHandler handler;
        EXPECT_TRUE(importText(flow, &handler, boardWith(c.body)).answer) << c.name;
        // One wrong number gives one report, with the element's kind, its name, the attribute and
        // the value as it was read: Hole, H1, diameter, -0.1.
        EXPECT_EQ(reportsIn(handler, "IPC2581 data parser errors"), std::vector<std::string>{c.report})
            << c.name;
        c.check(flow);
        EXPECT_TRUE(flow.called("EndStep")) << c.name;
    }
    // A number that is not finite is no size at all: the reading stops there, naming the element.
    for (const auto& [body, element] :
         {std::pair{hole("diameter=\"NaN\" plusTol=\"0\" minusTol=\"0\""), "Hole"},
          std::pair{repeat("nx=\"2\" ny=\"1\" dx=\"1\" dy=\"1\" angle=\"INF\""), "StepRepeat"}}) {
        // Unlike the cases above, the answer is now false and the report comes in the category of
        // the XML parser, not in that of the data parser. An angle may be negative but not INF, so
        // both a size and an angle are tried.
        RecordingFlow flow;
        RecordingHandler handler;
        EXPECT_FALSE(importText(flow, &handler, boardWith(body)).answer) << element;
        const std::vector<std::string> errors = reportsIn(handler, "XML parser errors");
        ASSERT_EQ(errors.size(), 1u) << element;
        // The text is searched and not compared, because a line number follows the bracket and
        // depends on how the document is laid out.
        EXPECT_NE(errors[0].find(std::string("of ") + element + " is not finite or out of range (line "),
                  std::string::npos)
            << errors[0];
        // The element is not handed over with a replaced value either; the run ended before it was
        // complete.
        EXPECT_TRUE(flow.holes.empty() && flow.stepRepeats.empty()) << element;
    }
}

TEST(BoardReferenceTest, ForwardReferencesAreCheckedAtTheEndOfTheRun) {
    RecordingFlow flow;
    RecordingHandler handler;
    // The BOM names a component and an AVL item that the file never defines; a repeat names a
    // step that comes after it.
    const std::string bom =
        "<Bom name=\"B\"><BomHeader assembly=\"A\" revision=\"1\"><StepRef name=\"s\"/>"
        "</BomHeader><BomItem OEMDesignNumberRef=\"X1\" quantity=\"1\" category=\"ELECTRICAL\">"
        "<RefDes name=\"R9\" packageRef=\"P\" populate=\"true\" layerRef=\"TOP\"/></BomItem></Bom>";
    // The BOM is put before the Ecad, so at the time its references are read neither the layer
    // TOP, the package P nor any component is known yet.
    const std::string text =
        boardWith("<StepRepeat stepRef=\"t\" x=\"0\" y=\"0\" nx=\"1\" ny=\"1\" dx=\"0\" dy=\"0\" "
                  "angle=\"0\" mirror=\"false\"/>"
                  "<Component refDes=\"R1\" packageRef=\"P\" part=\"x\" layerRef=\"TOP\" "
                  "mountType=\"SMT\"><Location x=\"0\" y=\"0\"/></Component>",
                  bom);
    // Step t is inserted behind step s, which holds the repeat that refers to it. The search finds
    // the right place because the document has a single closing CadData tag.
    std::string withLaterStep = text;
    withLaterStep.insert(withLaterStep.find("</CadData>"),
                         "<Step name=\"t\"><Datum x=\"0\" y=\"0\"/></Step>");
    // The AVL goes to the very end of the file and defines X2 alone, so there is a list of AVL
    // items to check against and X1 is not in it.
    withLaterStep.insert(
        withLaterStep.find("</IPC-2581>"),
        "<Avl name=\"A\"><AvlHeader title=\"t\" source=\"s\" author=\"a\" "
        "datetime=\"2020-01-01T00:00:00Z\" version=\"1\"/><AvlItem OEMDesignNumber=\"X2\"/></Avl>");
    importText(flow, &handler, withLaterStep);
    // Just the two names that stay undefined are reported. The repeat of step t, and P and TOP in
    // the BOM, were also unknown when they were read, yet they must not appear: checking them on
    // sight would have reported them too early.
    EXPECT_EQ(reportsIn(handler, "IPC2581 data parser errors"),
              (std::vector<std::string>{"Undefined AVL item 'X1' - BomItem of BOM B",
                                        "Undefined component 'R9' - BOM B"}));
    // Reported before the run ends, while the client still listens.
    EXPECT_TRUE(flow.called("EndImport"));
}

// Ring and spoke counts drive loops that build geometry, so a count straight from the file could
// keep the reader or its client busy without end. The wrong values are replaced and reported, and
// the shapes still arrive.
TEST(GeometryLimitsTest, CountsThatWouldNeverEndAreCappedAndReported) {
    RecordingFlow flow;
    RecordingHandler handler;
    importText(
        flow, &handler,
        document("<Content roleRef=\"x\"><DictionaryStandard units=\"INCH\">"
                 "<EntryStandard id=\"M1\"><Moire diameter=\"1\" ringWidth=\"0.1\" ringGap=\"0.1\" "
                 "ringNumber=\"2147483647\"/></EntryStandard>"
                 "<EntryStandard id=\"M2\"><Moire diameter=\"1\" ringWidth=\"0\" ringGap=\"0\" "
                 "ringNumber=\"5\"/></EntryStandard>"
                 "<EntryStandard id=\"M3\"><Moire diameter=\"1\" ringWidth=\"0.1\" ringGap=\"-0.2\" "
                 "ringNumber=\"3\"/></EntryStandard>"
                 "<EntryStandard id=\"T1\"><Thermal shape=\"ROUND\" outerDiameter=\"2\" innerDiameter=\"1\" "
                 "spokeCount=\"9\"/></EntryStandard>"
                 "<EntryStandard id=\"T2\"><Thermal shape=\"ROUND\" outerDiameter=\"2\" innerDiameter=\"1\" "
                 "spokeCount=\"-3\"/></EntryStandard>"
                 "</DictionaryStandard></Content>"));
    // All five entries come through, none is dropped. The two helpers below cast without a check,
    // so 0 to 2 have to be the moires and 3 and 4 the thermals, as in the document.
    ASSERT_EQ(flow.standardEntries.size(), 5u);
    const auto moire = [&](int i) { return static_cast<const S::ShapeMoire&>(*flow.standardEntries[i]); };
    // The count of 2147483647, the largest 32-bit signed integer, is cut down to 1000.
    EXPECT_EQ(moire(0).ringNumber, 1000);
    EXPECT_EQ(moire(1).ringNumber, 1) << "a ring step of 0 never moves on";
    // Width 0.1 and gap -0.2 give a ring step of 0.1 + 0.2 = 0.3, so all three rings can be built.
    // This entry has no line in the list of warnings below.
    EXPECT_EQ(moire(2).ringNumber, 3) << "a negative gap is taken as its size";
    const auto thermal = [&](int i) { return static_cast<const S::ShapeThermal&>(*flow.standardEntries[i]); };
    // Too many spokes are cut to 4, and a negative number becomes 0, that is, a thermal without
    // spokes: 9 gives 4, -3 gives 0.
    EXPECT_EQ(thermal(3).spokeCount, 4);
    EXPECT_EQ(thermal(4).spokeCount, 0);
    // The warnings come in the order of the dictionary and are compared in full, so a shape that
    // is corrected has to be reported once and M3 not at all.
    EXPECT_EQ(reportsIn(handler, "Geometry parser warnings"),
              (std::vector<std::string>{
                  "Incorrect Moir shape ring number 2147483647", "Incorrect Moir shape ring gap size 0",
                  "Incorrect Thermal shape spoke count 9", "Incorrect Thermal shape spoke count -3"}));
}

TEST(GeometryOwnershipTest, ALaterShapeReplacesAnEarlierOneAndPointsKeepTheirShapes) {
    RecordingFlow flow;
    RecordingHandler handler;
    std::string points;
    // Point i lies at x = i and has a circle of diameter i + 1, so no two shapes are alike: point
    // 7 must still have diameter 8 at the end. Forty of them make the list of points grow while it
    // holds shapes, and a shape lost or shared on the way would show as a wrong number.
    for (int i = 0; i < 40; ++i)
        points += "<PhyNetPoint x=\"" + std::to_string(i) +
                  "\" y=\"0\" layerRef=\"TOP\" netNode=\"END\" exposure=\"EXPOSED\"><Circle diameter=\"" +
                  std::to_string(i + 1) + "\"/></PhyNetPoint>";
    importText(
        flow, &handler,
        boardWith("<PadStack><LayerPad layerRef=\"TOP\"><Location x=\"0\" y=\"0\"/><Circle diameter=\"1\"/>"
                  "<Octagon length=\"2\"/></LayerPad></PadStack>"
                  "<Package name=\"Q\" type=\"CHIP\"><Outline><Polygon><PolyBegin x=\"0\" y=\"0\"/>"
                  "<PolyStepSegment x=\"1\" y=\"0\"/></Polygon><LineDesc lineWidth=\"1\" lineEnd=\"NONE\"/>"
                  "</Outline><Pin number=\"A\" type=\"THRU\"><Location x=\"0\" y=\"0\"/>"
                  "<Circle diameter=\"1\"/><Circle diameter=\"3\"/></Pin></Package>"
                  "<PhyNetGroup name=\"G\"><PhyNet name=\"N\">" +
                  points + "</PhyNet></PhyNetGroup>"));
    ASSERT_EQ(flow.padStacks.size(), 1u);
    ASSERT_EQ(flow.padStacks[0].layerPads.size(), 1u);
    // The layer pad gives a circle and then an octagon. A pad has room for one shape, and the last
    // one read is kept.
    EXPECT_EQ(flow.padStacks[0].layerPads[0]->feature->GetShapeType(), S::Shape::SHAPE_OCTAGON);
    ASSERT_EQ(flow.packagePins.size(), 1u);
    // Both shapes of the pin are circles, so the type could not tell which one was kept; the
    // diameter can: 3 is the later one, 1 the earlier.
    EXPECT_DOUBLE_EQ(static_cast<const S::ShapeCircle&>(*flow.packagePins[0].feature).diameter, 3);
    ASSERT_EQ(flow.phyNets.size(), 1u);
    ASSERT_EQ(flow.phyNets[0].points.size(), 40u);
    // Runs over all points after the import is done, when the shapes belong to the recorded net
    // and no longer depend on the parser.
    for (int i = 0; i < 40; ++i)
        EXPECT_DOUBLE_EQ(static_cast<const S::ShapeCircle&>(*flow.phyNets[0].points[i].feature).diameter,
                         i + 1);
}

namespace {

// A flow call that answers false tells the reader to leave out the part it opens. The two lists
// mark the borders of that part: what falls inside it and what comes after it.
struct Refusal {
    const char* call;                // the flow call that answers false
    std::vector<const char*> absent; // calls that must not follow
    // Calls that must still come. Without them a reader that gave up altogether after a refusal
    // would pass as well.
    std::vector<const char*> present;
};

class RefusalTest : public ::testing::TestWithParam<Refusal> {};

} // namespace

// Works on the fixture with every board element, so each call named in the lists does happen in a
// run without a refusal. A wrong name in absent would pass unnoticed, since a call that does not
// exist is not found either.
TEST_P(RefusalTest, ARefusedCallSkipsWhatItCovers) {
    RecordingFlow flow;
    RecordingHandler handler;
    // The refusal holds for every call of that name in the run. That is why BeginLayer can demand
    // that EndLayer is absent from the whole file, although the fixture has three layers.
    flow.refuse = {GetParam().call};
    // To refuse is the client's right and not a failure of the import, so the answer is still
    // true.
    ASSERT_TRUE(
        importFile(flow, &handler, tsn::test::sourceDir() / "fixtures" / "board_elements.xml").answer);
    for (const char* call : GetParam().absent)
        EXPECT_FALSE(flow.called(call)) << call;
    for (const char* call : GetParam().present)
        EXPECT_TRUE(flow.called(call)) << call;
}

// Refusing a Begin call leaves out the contents and the matching End. Refusing a call inside a
// block, such as SetDatum or EndStackupGroup, ends the block around it: EndStep or EndStackup does
// not come. Reading then goes on behind that block. As the call is the test's suffix, it can
// appear once in the table.
INSTANTIATE_TEST_SUITE_P(
    Board, RefusalTest,
    ::testing::Values(
        Refusal{"BeginCadHeader",
                {"BeginSpec", "BeginSurfaceFinish", "EndCadHeader"},
                {"BeginCadData", "EndEcad"}},
        Refusal{"EndCadHeader", {"BeginCadData", "EndEcad"}, {}},
        Refusal{"BeginEcad", {"BeginCadHeader", "EndEcad"}, {"EndImport"}},
        Refusal{"BeginLayer", {"EndLayer"}, {"BeginStackup"}},
        Refusal{"BeginStackupGroup", {"EndStackupGroup"}, {"EndStackupImpedance", "EndStackup"}},
        Refusal{"EndStackupGroup", {"BeginStackupImpedance", "EndStackup"}, {"BeginStep"}},
        Refusal{"BeginStep", {"SetDatum", "BeginPadStack", "EndStep"}, {"EndCadData"}},
        Refusal{"SetDatum", {"SetProfile", "EndStep"}, {"EndCadData"}},
        Refusal{"BeginPackage", {"SetPackageOutline", "AddPackagePin", "EndPackage"}, {"AddComponent"}},
        Refusal{"SetLandPattern", {"AddPackagePin", "EndPackage"}, {"AddComponent"}},
        Refusal{"BeginSet", {"AddPad", "AddHole", "EndSet"}, {"EndLayerFeature"}},
        Refusal{"AddPhyNet", {"EndPhyNetGroup"}, {"BeginLayerFeature"}},
        Refusal{"BeginRoute", {"EndRoute"}, {"BeginLayerFeature"}},
        Refusal{"AddDfxMeasurement", {"EndDfxMeasurementList"}, {"EndStep"}}),
    [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.call); });

// The units are matched with their case: "Inch" is not "INCH" and counts as not given. The header
// is still handed over with unit 0, and the geometry read under it carries the same 0.
TEST(BoardUnitsTest, UnitsOutsideTheListAreAnErrorAndTheHeaderStillComes) {
    RecordingFlow flow;
    RecordingHandler handler;
    importText(
        flow, &handler,
        document("<Ecad name=\"e\"><CadHeader units=\"Inch\"/><CadData><Step name=\"s\"><Profile><Polygon>"
                 "<PolyBegin x=\"0\" y=\"0\"/><PolyStepSegment x=\"1\" y=\"0\"/></Polygon></Profile>"
                 "</Step><Step/></CadData></Ecad>"));
    EXPECT_TRUE(handler.received("Measurement units are not specified"));
    EXPECT_EQ(flow.cadUnits, std::vector<int>{0});
    ASSERT_EQ(flow.profiles.size(), 1u);
    // The profile takes its unit from the header, so the unknown unit goes along with the shape
    // instead of being replaced by a default.
    EXPECT_EQ(flow.profiles[0]->units, 0);
    EXPECT_TRUE(handler.received("Missing Step name"));
    // The step without a name is reported but not dropped; the client gets it with an empty name.
    EXPECT_EQ(flow.steps, (std::vector<std::string>{"s", ""}));
}

// The recording flow throws in the named call. The reader has to catch it, report it under the
// element concerned and carry on, so the exception does not leave StartImport.
TEST(BoardFlowTest, AClientFaultIsReportedInItsFamilyAndTheRunGoesOn) {
    // The wording follows the kind of call: "on start converting" for a Begin, "on converting" for
    // an Add, "on end converting" for an End. For AddFeature the category names LayerFeature,
    // while the text speaks of Geometry.
    const struct {
        const char* call;
        const char* category;
        const char* text;
    } cases[] = {
        {"AddFeature", "LayerFeature data converter errors", "Error on converting Geometry - client fault"},
        {"EndLayer", "Layer data converter errors", "Error on end converting Layer - client fault"},
        {"AddComponent", "Component data converter errors", "Error on converting Component - client fault"},
        {"EndPadStack", "PadStack data converter errors", "Error on end converting PadStack - client fault"},
        {"BeginEcad", "Ecad data converter errors", "Error on start converting Ecad - client fault"},
    };
    for (const auto& c : cases) {
        RecordingFlow flow;
        RecordingHandler handler;
        flow.throwAt = c.call;
        const ImportResult result =
            importFile(flow, &handler, tsn::test::sourceDir() / "fixtures" / "board_elements.xml");
        EXPECT_TRUE(result.answer) << c.call;
        const std::vector<std::string> reports = reportsIn(handler, c.category);
        // The call may come several times in the fixture and fail each time, so the number of
        // reports is left open and the first one is compared.
        ASSERT_FALSE(reports.empty()) << c.call;
        EXPECT_EQ(reports[0], c.text);
        // Holds for BeginEcad as well, where the fault comes before any of the board has been
        // handed over.
        EXPECT_TRUE(flow.called("EndImport")) << c.call;
    }
}

TEST(GeometryBuildersTest, StandardPrimitivesCarryTheirExplicitGeometry) {
    RecordingFlow flow;
    RecordingHandler handler;
    importText(
        flow, &handler,
        document(
            "<Content roleRef=\"x\"><DictionaryStandard units=\"INCH\">"
            "<EntryStandard id=\"C\"><Circle diameter=\"-2\"/></EntryStandard>"
            "<EntryStandard id=\"RC\"><RectCham width=\"1\" height=\"1\" chamfer=\"0.2\"/></EntryStandard>"
            "<EntryStandard id=\"RR\"><RectRound width=\"1\" height=\"2\" radius=\"0.8\" "
            "upperRight=\"true\"/></EntryStandard>"
            "<EntryStandard id=\"T\"><Thermal shape=\"ROUND\" outerDiameter=\"2\" innerDiameter=\"1\" "
            "spokeCount=\"4\" gap=\"1\" spokeStartAngle=\"45\"/></EntryStandard>"
            "<EntryStandard id=\"D\"><Donut shape=\"ROUND\" outerDiameter=\"2\" innerDiameter=\"3\"/>"
            "</EntryStandard>"
            "<EntryStandard id=\"TR\"><Triangle base=\"2\" height=\"2\"/></EntryStandard>"
            "<EntryStandard id=\"M\"><Moire diameter=\"4\" ringWidth=\"0.2\" ringGap=\"0.3\" "
            "ringNumber=\"3\" lineWidth=\"0.1\" lineLength=\"5\" lineAngle=\"0\"/></EntryStandard>"
            "</DictionaryStandard></Content>"));
    ASSERT_EQ(flow.standardEntries.size(), 7u);
    const auto& circle = *flow.standardEntries[0];
    ASSERT_EQ(circle.geometries.size(), 1u);
    EXPECT_EQ(circle.geometries[0]->GetGeomType(), S::Geometry::GEOM_FILLED_CIRCLE);
    // The sign of the diameter is dropped: -2 is taken as 2, which gives a radius of 1, and the
    // value is reported in the list at the end.
    EXPECT_DOUBLE_EQ(static_cast<const S::FilledCircle&>(*circle.geometries[0]).radius, 1);

    const auto& chamfered = static_cast<const S::ShapeRectCham&>(*flow.standardEntries[1]);
    // No corner is named, so all four are cut. Each cut corner has two points, which makes 4 * 2 =
    // 8, and a ninth step returns to the start.
    EXPECT_EQ(onlyPolygon(chamfered).steps.size(), 9u);
    EXPECT_TRUE(chamfered.upperLeft && chamfered.lowerRight);

    const auto& rounded = static_cast<const S::ShapeRectRound&>(*flow.standardEntries[2]);
    // A corner radius cannot exceed half the shorter side. With width 1 and height 2 the limit is
    // 0.5, so the 0.8 of the file is cut down to it and reported.
    EXPECT_DOUBLE_EQ(rounded.chamfer, 0.5);
    const S::Polygon& roundedOutline = onlyPolygon(rounded);
    // Three square corners give one point each and the rounded one gives two, the start and the
    // end of its arc: 3 + 2 = 5, plus the step back to the start. The arc is the step that leads
    // to its end point.
    ASSERT_EQ(roundedOutline.steps.size(), 6u);
    EXPECT_TRUE(roundedOutline.steps[3]->IsArc());

    const auto& thermal = *flow.standardEntries[3];
    // The thermal is a single contour: the outer form with parts taken out of it, not a set of
    // separate pieces of copper.
    ASSERT_EQ(thermal.geometries.size(), 1u);
    const auto& contour = static_cast<const S::Contour&>(*thermal.geometries[0]);
    ASSERT_EQ(contour.cutouts.size(), 5u) << "the hole and four spoke gaps";
    EXPECT_EQ(contour.cutouts[0]->GetGeomType(), S::Geometry::GEOM_FILLED_CIRCLE);
    const auto& gap = static_cast<const S::Polygon&>(*contour.cutouts[1]);
    // A corner of the gap lies 1.02 along the spoke, a little beyond the outer radius of 1 so that
    // the cut goes right through, and half the gap, 0.5, to the side. The point (1.02, -0.5)
    // turned by 45 degrees has x = 1.02 * sqrt(0.5) + 0.5 * sqrt(0.5), about 1.075.
    EXPECT_NEAR(gap.steps[1]->x, (1.02 + 0.5) * std::sqrt(0.5), 1e-9)
        << "the first gap centred at 45 degrees";

    const auto& donut = static_cast<const S::ShapeDonut&>(*flow.standardEntries[4]);
    // The file gives an outer diameter of 2 and an inner one of 3. The two are exchanged and
    // reported, so the inner diameter is the smaller one for the client.
    EXPECT_DOUBLE_EQ(donut.innerDiameter, 2);
    EXPECT_DOUBLE_EQ(donut.outerDiameter, 3);
    ASSERT_EQ(donut.geometries.size(), 1u);
    EXPECT_EQ(donut.geometries[0]->GetGeomType(), S::Geometry::GEOM_HOLLOW_CIRCLE);
    // The ring is a circle drawn with a thick line. The width is the distance between the two
    // radii: (3 - 2) / 2 = 0.5.
    EXPECT_DOUBLE_EQ(donut.geometries[0]->GetLineWidth(), 0.5);

    const S::Polygon& triangle = onlyPolygon(*flow.standardEntries[5]);
    // Three corners and the return to the first one. The triangle is centred on the origin in
    // height, so with a height of 2 the tip lies at y = 1.
    ASSERT_EQ(triangle.steps.size(), 4u);
    EXPECT_DOUBLE_EQ(triangle.steps[2]->y, 1);

    // The cross hair consists of two lines, which with the three rings makes the five geometries.
    EXPECT_EQ(flow.standardEntries[6]->geometries.size(), 5u) << "three rings and the cross hair";
    EXPECT_EQ(reportsIn(handler, "Geometry parser warnings"),
              (std::vector<std::string>{"Incorrect Circle shape diameter -2",
                                        "Incorrect Rounded Rectangle shape corner size 0.8",
                                        "Incorrect Donut shape diameters 3 2"}));
}

// Random sizes and corners of the primitives whose outlines have arcs or cut corners, read from
// a dictionary: each outline closes, runs counter-clockwise and encloses the primitive's area as
// its closed form gives it.
TEST(GeometryBuildersTest, OutlinesEncloseThePrimitivesArea) {
    // The fixed seed makes the generator repeat its sequence, so a failing entry can be looked at
    // again by its number.
    std::mt19937 random(2581);
    // The fraction stays below 0.95, which keeps a corner smaller than half the shorter side.
    // Otherwise the reader would cut the size down, as it does with the radius of 0.8 above, and
    // the closed form would no longer fit.
    std::uniform_real_distribution<double> size(0.1, 5), fraction(0.05, 0.95);
    std::bernoulli_distribution coin;
    std::string entries;
    std::vector<double> expected;
    for (int i = 0; i < 60; ++i) {
        // The corner size is a fraction of half the shorter side: w = 2, h = 1 and a fraction of
        // 0.5 give c = 0.25.
        const double w = size(random), h = size(random), c = fraction(random) * std::min(w, h) / 2;
        const bool corners[4] = {coin(random), coin(random), coin(random), coin(random)};
        // The number of corners that are changed, as each true counts as 1.
        const int cut = corners[0] + corners[1] + corners[2] + corners[3];
        auto flags = [&] {
            std::ostringstream text;
            // The order of the names has to match that of corners[k]. All four flags are written
            // out each time, the false ones too.
            const char* names[] = {"upperRight", "upperLeft", "lowerLeft", "lowerRight"};
            for (int k = 0; k < 4; ++k)
                text << " " << names[k] << "=\"" << (corners[k] ? "true" : "false") << "\"";
            return text.str();
        };
        std::ostringstream entry;
        // Seventeen digits bring a double through text unchanged. With the stream's usual six the
        // sizes would be off by far more than the 1e-9 allowed below.
        entry.precision(17);
        // The four shapes take turns, so sixty entries give fifteen of each.
        switch (i % 4) {
        case 0:
            entry << "<Oval width=\"" << w << "\" height=\"" << h << "\"/>";
            // An oval is a rectangle with a half circle at both ends, which together make one full
            // circle over the shorter side. For 3 by 1 that is 2 * 1 + pi / 4, about 2.785.
            expected.push_back((std::max(w, h) - std::min(w, h)) * std::min(w, h) +
                               M_PI * std::pow(std::min(w, h) / 2, 2));
            break;
        case 1:
            entry << "<RectRound width=\"" << w << "\" height=\"" << h << "\" radius=\"" << c << "\""
                  << flags() << "/>";
            // A rounded corner loses its square of side c but for a quarter circle, (1 - pi / 4) *
            // c * c. For w = 2, h = 1, c = 0.4 and two corners that is 2 - 2 * 0.0343, about
            // 1.931. With no flag true nothing is cut and the full rectangle is expected.
            expected.push_back(w * h - cut * (1 - M_PI / 4) * c * c);
            break;
        case 2:
            entry << "<RectCham width=\"" << w << "\" height=\"" << h << "\" chamfer=\"" << c << "\""
                  << flags() << "/>";
            // A cut corner loses a triangle of c * c / 2. Unlike the rounded rectangle, one with
            // no flag true has all four corners cut: w = 2, h = 1 and c = 0.4 give 2 - 4 * 0.08 =
            // 1.68.
            expected.push_back(w * h - (cut ? cut : 4) * c * c / 2);
            break;
        default:
            entry << "<Triangle base=\"" << w << "\" height=\"" << h << "\"/>";
            expected.push_back(w * h / 2);
            break;
        }
        entries += "<EntryStandard id=\"E" + std::to_string(i) + "\">" + entry.str() + "</EntryStandard>";
    }
    RecordingFlow flow;
    RecordingHandler handler;
    importText(flow, &handler,
               document("<Content roleRef=\"x\"><DictionaryStandard units=\"INCH\">" + entries +
                        "</DictionaryStandard></Content>"));
    // Entry i is compared with expected[i], so the two lists have to be equally long and in the
    // same order.
    ASSERT_EQ(flow.standardEntries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const S::Polygon& outline = onlyPolygon(*flow.standardEntries[i]);
        // The smallest outline here is the triangle, with three corners and the step back to the
        // start.
        ASSERT_GE(outline.steps.size(), 4u) << "entry " << i;
        EXPECT_NEAR(outline.steps.front()->x, outline.steps.back()->x, 1e-12) << "entry " << i;
        EXPECT_NEAR(outline.steps.front()->y, outline.steps.back()->y, 1e-12) << "entry " << i;
        // The tolerance grows with the area, so small and large shapes are held to the same
        // relative accuracy. An arc taken as a straight line would miss it by far.
        EXPECT_NEAR(enclosedArea(outline), expected[i], 1e-9 * expected[i]) << "entry " << i;
    }
}

// Elements and attributes the schema requires, left out: each is reported, and what lacks its
// shape or its layer never reaches the client half made.
TEST(BoardRequiredTest, MissingRequiredPartsAreReported) {
    // The report is looked for among those received, not compared as a full list as in
    // OutOfRangeNumbersAreErrors: a part left out may lead to further reports.
    struct Case {
        const char* name;
        std::string body;
        const char* report;
        std::function<void(const RecordingFlow&)> check;
    };
    // For cases where the report is all that is asked. An empty std::function would throw when
    // called, so there has to be something to call.
    const auto nothing = [](const RecordingFlow&) {};
    // A shape can be missing in two ways: there is no shape element at all, or there is one that
    // gives no geometry, such as an Arc without attributes. The pad and the layer pad are tried
    // both ways and must end in the same report and the same result.
    const Case cases[] = {
        {"component without location",
         "<Component refDes=\"R1\" packageRef=\"P\" part=\"x\" layerRef=\"TOP\" mountType=\"SMT\"/>",
         "Missing required XML element Component R1->Location - placed at (0, 0)",
         [](const RecordingFlow& f) {
             // A component without a location is kept and put at the origin, in contrast to a pad
             // without a shape, which is dropped.
             ASSERT_EQ(f.components.size(), 1u);
             EXPECT_DOUBLE_EQ(f.components[0].location.x, 0);
         }},
        {"component without refDes",
         "<Component packageRef=\"P\" part=\"x\" layerRef=\"TOP\" mountType=\"SMT\"><Location x=\"0\" "
         "y=\"0\"/>"
         "</Component>",
         "Missing required XML tag attribute Component->refDes", nothing},
        {"layer feature without layer",
         "<LayerFeature><Set><Features><Location x=\"0\" y=\"0\"/><Circle diameter=\"1\"/></Features></Set>"
         "</LayerFeature>",
         "Undefined layer '' - LayerFeature",
         [](const RecordingFlow& f) { EXPECT_TRUE(f.layerFeatures.empty()); }},
        {"pad without shape",
         "<LayerFeature layerRef=\"TOP\"><Set><Pad><Location x=\"0\" y=\"0\"/></Pad></Set></LayerFeature>",
         "Missing Pad geometry - ignored", [](const RecordingFlow& f) { EXPECT_TRUE(f.pads.empty()); }},
        {"fiducial without shape",
         "<LayerFeature layerRef=\"TOP\"><Set><GlobalFiducial><Location x=\"0\" y=\"0\"/></GlobalFiducial>"
         "</Set></LayerFeature>",
         "Missing Fiducial geometry - ignored",
         [](const RecordingFlow& f) { EXPECT_TRUE(f.fiducials.empty()); }},
        {"features without shape",
         "<LayerFeature layerRef=\"TOP\"><Set><Features><Location x=\"0\" y=\"0\"/></Features></Set>"
         "</LayerFeature>",
         "Missing Feature geometry - ignored",
         [](const RecordingFlow& f) { EXPECT_TRUE(f.features.empty()); }},
        {"pad whose shape yields nothing",
         "<LayerFeature layerRef=\"TOP\"><Set><Pad><Location x=\"0\" "
         "y=\"0\"/><Arc/></Pad></Set></LayerFeature>",
         "Missing Pad geometry - ignored", [](const RecordingFlow& f) { EXPECT_TRUE(f.pads.empty()); }},
        {"land pattern pad whose shape yields nothing",
         "<Package name=\"Q\" type=\"CHIP\"><Outline><Polygon><PolyBegin x=\"0\" y=\"0\"/>"
         "<PolyStepSegment x=\"1\" y=\"0\"/></Polygon><LineDesc lineWidth=\"1\" lineEnd=\"NONE\"/></Outline>"
         "<LandPattern><Pad><Location x=\"0\" y=\"0\"/><Arc/></Pad></LandPattern></Package>",
         "Missing LandPattern Pad data - ignored",
         [](const RecordingFlow& f) {
             // The land pattern itself still arrives; what is taken out is the pad that has no
             // shape.
             ASSERT_EQ(f.landPatterns.size(), 1u);
             EXPECT_TRUE(f.landPatterns[0].pads.empty());
         }},
        {"layer pad whose shape yields nothing",
         "<PadStack><LayerPad layerRef=\"TOP\"><Location x=\"0\" y=\"0\"/><Arc/></LayerPad></PadStack>",
         "Missing required XML element LayerPad->geometry - the layer pad is left out",
         [](const RecordingFlow& f) {
             // As with the land pattern, the container stays: one pad stack comes, with no layer
             // pads in it.
             ASSERT_EQ(f.padStacks.size(), 1u);
             EXPECT_TRUE(f.padStacks[0].layerPads.empty());
         }},
        {"layer pad without shape",
         "<PadStack><LayerPad layerRef=\"TOP\"><Location x=\"0\" y=\"0\"/></LayerPad></PadStack>",
         "Missing required XML element LayerPad->geometry - the layer pad is left out",
         [](const RecordingFlow& f) {
             ASSERT_EQ(f.padStacks.size(), 1u);
             EXPECT_TRUE(f.padStacks[0].layerPads.empty());
         }},
        {"hole without name",
         "<LayerFeature layerRef=\"TOP\"><Set><Hole diameter=\"1\" platingStatus=\"PLATED\" plusTol=\"0\" "
         "minusTol=\"0\" x=\"1\" y=\"1\"/></Set></LayerFeature>",
         "Missing required XML tag attribute Hole->name", nothing},
        {"pin without number",
         "<Package name=\"Q\" type=\"CHIP\"><Outline><Polygon><PolyBegin x=\"0\" y=\"0\"/>"
         "<PolyStepSegment x=\"1\" y=\"0\"/></Polygon><LineDesc lineWidth=\"1\" lineEnd=\"NONE\"/></Outline>"
         "<Pin type=\"THRU\"><Location x=\"0\" y=\"0\"/><Circle diameter=\"1\"/></Pin></Package>",
         "Missing required XML tag attribute Pin->number", nothing},
        {"package pin whose shape yields nothing",
         "<Package name=\"Q\" type=\"CHIP\"><Outline><Polygon><PolyBegin x=\"0\" y=\"0\"/>"
         "<PolyStepSegment x=\"1\" y=\"0\"/></Polygon><LineDesc lineWidth=\"1\" lineEnd=\"NONE\"/></Outline>"
         "<Pin number=\"P1\" type=\"THRU\"><Location x=\"0\" y=\"0\"/><Arc/></Pin></Package>",
         "Missing Package Pin data - ignored",
         [](const RecordingFlow& f) { EXPECT_TRUE(f.packagePins.empty()); }},
        {"vendor package pin whose shape yields nothing",
         "<VplPackage name=\"V\" type=\"CHIP\"><Outline><Polygon><PolyBegin x=\"0\" y=\"0\"/>"
         "<PolyStepSegment x=\"1\" y=\"0\"/></Polygon><LineDesc lineWidth=\"1\" lineEnd=\"NONE\"/></Outline>"
         "<Pin number=\"P1\" type=\"THRU\"><Location x=\"0\" y=\"0\"/><Arc/></Pin></VplPackage>",
         "Missing VplPackage Pin data - ignored",
         [](const RecordingFlow& f) {
             // A vendor package carries its pins in its own record, so the package arrives with an
             // empty list. In the case above the pins come in separate calls, and there it is the
             // flow's list of pins that stays empty.
             ASSERT_EQ(f.vplPackages.size(), 1u);
             EXPECT_TRUE(f.vplPackages[0].pins.empty());
         }},
        {"physical net point without layer",
         "<PhyNetGroup name=\"G\"><PhyNet name=\"N\"><PhyNetPoint x=\"0\" y=\"0\" netNode=\"END\" "
         "exposure=\"EXPOSED\"><Circle diameter=\"1\"/></PhyNetPoint></PhyNet></PhyNetGroup>",
         "Undefined layer '' - PhyNet N",
         [](const RecordingFlow& f) {
             // Leaves open whether the net itself arrives; if it does, the point without a layer
             // must not be in it.
             for (const S::PhyNet& net : f.phyNets)
                 EXPECT_TRUE(net.points.empty());
         }},
        {"net pin in a file without components",
         "<LogicalNet name=\"N\"><PinRef componentRef=\"R7\" pin=\"A\"/>"
         "</LogicalNet>",
         "Undefined component 'R7' - LogicalNet N",
         [](const RecordingFlow& f) {
             // The net is kept without its pin. The check also has to work when the file defines
             // no component at all and there is nothing to compare the name with.
             ASSERT_EQ(f.logicalNets.size(), 1u);
             EXPECT_TRUE(f.logicalNets[0].pins.empty());
         }},
        {"logical net pin without component", "<LogicalNet name=\"N\"><PinRef pin=\"A\"/></LogicalNet>",
         "Missing required XML tag attribute PinRef->componentRef",
         [](const RecordingFlow& f) {
             // A componentRef that is left out is reported as a missing attribute, while a missing
             // layerRef above is reported as an undefined layer with an empty name.
             ASSERT_EQ(f.logicalNets.size(), 1u);
             EXPECT_TRUE(f.logicalNets[0].pins.empty());
         }},
    };
    for (const Case& c : cases) {
        // Puts the case's name on every failure until the end of the round, also on those raised
        // inside the check function, which does not know the case.
        SCOPED_TRACE(c.name);
        RecordingFlow flow;
        RecordingHandler handler;
        EXPECT_TRUE(importText(flow, &handler, boardWith(c.body)).answer);
        EXPECT_TRUE(handler.received(c.report));
        c.check(flow);
        // Whatever was left out, the step has to be closed, so one incomplete element does not end
        // the reading of the board.
        EXPECT_TRUE(flow.called("EndStep"));
    }
}
