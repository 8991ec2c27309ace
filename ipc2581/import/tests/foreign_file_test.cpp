// A file another program wrote: written by hand from the revision A schema and checked against
// it with xmllint before the reader sees it.

#include "import_run.h"
#include "polygon_area.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace ipc2581_import_test;

namespace {

// Reads a fixture after xmllint has found it valid against the schema.
void importValidFixture(const char* name, RecordingFlow& flow, RecordingHandler& handler) {
    const std::filesystem::path file = tsn::test::sourceDir() / "fixtures" / name;
    // With --noout xmllint prints no copy of the document, so the output attached to a failure
    // holds just its messages. The exit code is 0 only if the file is well formed and valid; a
    // failure here therefore points at the fixture, not at the reader.
    const tsn::test::ToolResult lint =
        tsn::test::runTool({"xmllint", "--noout", "--schema", IPC2581_SCHEMA, file.string()});
    // A failed ASSERT returns from the function it stands in, here this helper and not the test
    // that called it. That is why the helper returns void and why each caller asks
    // HasFatalFailure() right after the call.
    ASSERT_EQ(lint.exitCode, 0) << lint.output;
    const ImportResult result = importFile(flow, &handler, file);
    ASSERT_TRUE(result.answer) << result.thrownText;
}

} // namespace

TEST(ForeignFileTest, ASchemaValidFileOfAnotherWriterIsReadWhole) {
    TSN_REQUIRE_TOOL("xmllint");
    RecordingFlow flow;
    RecordingHandler handler;
    importValidFixture("foreign_board.xml", flow, handler);
    // Without this exit a failed lint or import would be followed by a long list of failures about
    // data that was never recorded.
    if (HasFatalFailure())
        return;
    EXPECT_EQ(flow.revision, 1);

    ASSERT_EQ(flow.contentInfos.size(), 1u);
    const S::ContentInfo& info = flow.contentInfos[0];
    EXPECT_EQ(info.roleRef, "Sender");
    EXPECT_EQ(info.functionMode.mode, 4);
    EXPECT_EQ(info.functionMode.level, 2);
    EXPECT_EQ(info.functionMode.comment, "for assembly");
    EXPECT_EQ(info.stepRefs, std::vector<std::string>{"panel"});
    EXPECT_EQ(info.layerRefs, (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(info.bomRefs, std::vector<std::string>{"MainBom"});
    EXPECT_EQ(info.avlRef, "MainAvl");

    // Sizes are checked with ASSERT where later lines index into the list, so that a short list
    // ends the test instead of being read past its end. Plain values use EXPECT, so one wrong
    // value does not hide the rest.
    ASSERT_EQ(flow.standardEntries.size(), 4u);
    EXPECT_EQ(flow.standardEntries[0]->units, S::UNITS_MILLIMETER);
    EXPECT_DOUBLE_EQ(static_cast<S::ShapeCircle&>(*flow.standardEntries[0]).diameter, 1.25);
    // The shape type is asserted before the static_cast, because a cast to the wrong derived shape
    // is not checked at run time. The index relies on the entries arriving in the order the
    // fixture lists them.
    ASSERT_EQ(flow.standardEntries[1]->GetShapeType(), S::Shape::SHAPE_RECT_ROUND);
    const auto& rounded = static_cast<S::ShapeRectRound&>(*flow.standardEntries[1]);
    EXPECT_DOUBLE_EQ(rounded.chamfer, 0.25);
    // Two diagonal corners are set and a third is clear, so a reader that rounds every corner or
    // swaps left and right fails on at least one of these three lines.
    EXPECT_TRUE(rounded.upperRight);
    EXPECT_TRUE(rounded.lowerLeft);
    EXPECT_FALSE(rounded.upperLeft);
    ASSERT_EQ(flow.standardEntries[2]->GetShapeType(), S::Shape::SHAPE_THERMAL);
    const auto& thermal = static_cast<S::ShapeThermal&>(*flow.standardEntries[2]);
    EXPECT_EQ(thermal.shape, S::Shape::SQUARE);
    EXPECT_EQ(thermal.spokeCount, 4);
    EXPECT_DOUBLE_EQ(thermal.gap, 0.3);
    ASSERT_EQ(flow.standardEntries[3]->GetShapeType(), S::Shape::SHAPE_MOIRE);
    EXPECT_EQ(static_cast<S::ShapeMoire&>(*flow.standardEntries[3]).ringNumber, 3);

    ASSERT_EQ(flow.fonts.size(), 1u);
    EXPECT_EQ(flow.fonts[0].kind, S::Font::FONT_EXTERNAL);
    EXPECT_EQ(flow.fonts[0].id, "F1");
    EXPECT_EQ(flow.fonts[0].urn, "urn:fonts:sans");
    EXPECT_EQ(flow.fonts[0].units, S::UNITS_MILLIMETER);
    ASSERT_EQ(flow.lineDescs.size(), 1u);
    EXPECT_DOUBLE_EQ(flow.lineDescs[0].lineWidth, 0.1);
    ASSERT_EQ(flow.colors.size(), 1u);
    EXPECT_EQ(flow.colors[0].rgb, 255);
    ASSERT_EQ(flow.firmware.size(), 1u);
    EXPECT_EQ(flow.firmware[0].hexEncodedBinary, "DEADBEEF");

    ASSERT_EQ(flow.logistic.size(), 1u);
    EXPECT_EQ(flow.logistic[0].roles[0].roleFunction, 1);
    // A bare ampersand is not allowed in XML text, so the fixture has to hold it in escaped form.
    // The match shows that the client receives decoded text.
    EXPECT_EQ(flow.logistic[0].roles[0].description, "sends & signs");
    EXPECT_EQ(flow.logistic[0].enterprises[0].codeType, 1);
    EXPECT_EQ(flow.logistic[0].enterprises[0].country, "FR");
    EXPECT_EQ(flow.logistic[0].persons[0].roleRef, "Sender");

    ASSERT_EQ(flow.histories.size(), 1u);
    const S::DateTime& origination = flow.histories[0].origination;
    EXPECT_EQ(origination.year, 2024);
    EXPECT_EQ(origination.day, 29);
    // The seconds keep their fraction and are compared as float, with the small rounding tolerance
    // of EXPECT_FLOAT_EQ.
    EXPECT_FLOAT_EQ(origination.second, 58.5f);
    // The zone offset is split in two fields: +05:30 arrives as hour 5 and minute 30. For a zone
    // west of Greenwich the hour field carries the sign, as the -5 of the change record further
    // down shows.
    EXPECT_EQ(origination.timeZone, 5);
    EXPECT_EQ(origination.timeZoneMinute, 30);
    ASSERT_EQ(flow.revisions.size(), 1u);
    EXPECT_EQ(flow.revisions[0].label, "rel");
    ASSERT_EQ(flow.revisions[0].softwarePackage.certifications.size(), 2u);
    EXPECT_EQ(flow.revisions[0].softwarePackage.certifications[0].certificationCategory, 18);
    EXPECT_EQ(flow.revisions[0].softwarePackage.certifications[1].certificationStatus, 4);
    ASSERT_EQ(flow.changeBegins.size(), 1u);
    // The begin call comes without approvals. The change text, its time and the one approval are
    // expected with the end call, so a client that needs them has to wait for that.
    EXPECT_TRUE(flow.changeBegins[0].approvals.empty());
    ASSERT_EQ(flow.changeEnds.size(), 1u);
    EXPECT_EQ(flow.changeEnds[0].change, "moved U1");
    EXPECT_EQ(flow.changeEnds[0].datetime.timeZone, -5);
    ASSERT_EQ(flow.changeEnds[0].approvals.size(), 1u);

    ASSERT_EQ(flow.boms.size(), 1u);
    EXPECT_EQ(flow.boms[0].name, "MainBom");
    EXPECT_EQ(flow.boms[0].stepRef, "panel");
    EXPECT_TRUE(flow.boms[0].affecting);
    ASSERT_EQ(flow.bomItems.size(), 2u);
    EXPECT_EQ(flow.bomItems[1].numberIO, 48);
    EXPECT_EQ(flow.bomItems[1].category, 2);
    // Designators are recorded in one flat list for the whole file: the two items yield three
    // entries, and index 2 counts across items, not within one.
    ASSERT_EQ(flow.refDes.size(), 3u);
    EXPECT_EQ(flow.refDes[0].tunings.size(), 1u);
    ASSERT_EQ(flow.refDes[2].firmware.size(), 1u);
    EXPECT_EQ(flow.refDes[2].firmware[0].fileName, "boot.hex");
    EXPECT_EQ(flow.refDes[2].firmware[0].firmwareGroup.hexEncodedBinary, "DEADBEEF");
    ASSERT_EQ(flow.characteristics.size(), 2u);
    ASSERT_EQ(flow.characteristics[0].measured.size(), 1u);
    EXPECT_DOUBLE_EQ(flow.characteristics[0].measured[0].measuredCharacteristicValue, 10000);
    EXPECT_EQ(flow.characteristics[0].textual.size(), 1u);

    ASSERT_EQ(flow.avlBegins.size(), 1u);
    EXPECT_EQ(flow.avlBegins[0].header.version, 4);
    EXPECT_EQ(flow.avlBegins[0].header.modeRef, 4);
    ASSERT_EQ(flow.avlItems.size(), 2u);
    ASSERT_EQ(flow.avlItems[0].vmpns.size(), 2u);
    EXPECT_EQ(flow.avlItems[0].vmpns[0].qualified, 1);
    EXPECT_EQ(flow.avlItems[0].vmpns[0].chosen, 2);
    EXPECT_EQ(flow.avlItems[0].vmpns[0].moistureSensitivity, 1);
    EXPECT_EQ(flow.avlItems[0].vmpns[0].enterpriseRef, "Acme");
    EXPECT_EQ(flow.avlItems[1].vmpns.size(), 1u);
    // The items alone would not show that the list was closed, so the closing call is checked by
    // name.
    EXPECT_TRUE(flow.called("EndAvl"));

    // The board side.
    EXPECT_EQ(flow.ecads, std::vector<std::string>{"board"});
    // Comparing with a one-element vector checks the value and also that the call came exactly
    // once.
    EXPECT_EQ(flow.cadUnits, std::vector<int>{S::UNITS_MILLIMETER});
    ASSERT_EQ(flow.layers.size(), 2u);
    EXPECT_EQ(flow.layers[1].name, "L2");
    EXPECT_EQ(flow.layers[1].layerFunction, 1);
    EXPECT_EQ(flow.layers[1].side, 2);
    EXPECT_EQ(flow.steps, std::vector<std::string>{"panel"});
    ASSERT_EQ(flow.profiles.size(), 1u);
    EXPECT_EQ(flow.profiles[0]->GetShapeType(), S::Shape::SHAPE_CONTOUR);
    ASSERT_EQ(flow.packages.size(), 2u);
    EXPECT_EQ(flow.packages[1].type, 24);
    ASSERT_EQ(flow.packageOutlines.size(), 2u);
    const auto& outline = static_cast<const S::ShapeSimple&>(*flow.packageOutlines[0]);
    // One geometry is asserted before its type is read, and the line width of 0.1 equals that of
    // the line description checked earlier.
    ASSERT_EQ(outline.geometries.size(), 1u);
    EXPECT_EQ(outline.geometries[0]->GetGeomType(), S::Geometry::GEOM_POLYGON);
    EXPECT_DOUBLE_EQ(outline.lineDesc.lineWidth, 0.1);
    ASSERT_EQ(flow.components.size(), 3u);
    EXPECT_EQ(flow.components[2].refDes, "U1");
    EXPECT_EQ(flow.components[2].packageRef, "QFN48");
    EXPECT_EQ(flow.components[2].mountType, 1);
    EXPECT_DOUBLE_EQ(flow.components[2].location.x, 5);
    // Reports are filtered by category here, so these two lines speak for the data parser alone.
    // The two-sided board test below fails on a report of any category.
    EXPECT_TRUE(reportsIn(handler, "IPC2581 data parser warnings").empty());
    EXPECT_TRUE(reportsIn(handler, "IPC2581 data parser errors").empty());
}

// Another program's two-sided board: outlines with arcs, one curved step leaving its direction to
// the schema's default (clockwise), a part on the bottom mirrored and turned, a designator of over
// a thousand characters referenced by a net, and names and texts outside plain ASCII.
TEST(ForeignFileTest, ATwoSidedBoardWithArcsAndAMirroredBottomPartIsReadAsWritten) {
    TSN_REQUIRE_TOOL("xmllint");
    RecordingFlow flow;
    RecordingHandler handler;
    importValidFixture("foreign_two_sided.xml", flow, handler);
    if (HasFatalFailure())
        return;
    // Each report becomes a failure of its own that shows its category and text. ADD_FAILURE does
    // not end the test, so the data checks below still run and help to find the cause.
    for (const auto& report : handler.reports)
        ADD_FAILURE() << report.category << ": " << report.description;
    EXPECT_EQ(flow.cadUnits, std::vector<int>{S::UNITS_INCH});

    // The board outline: three corners rounded with radius 0.1, and a round cutout of radius 0.1
    // drawn clockwise.
    ASSERT_EQ(flow.profiles.size(), 1u);
    ASSERT_EQ(flow.profiles[0]->geometries.size(), 1u);
    ASSERT_EQ(flow.profiles[0]->geometries[0]->GetGeomType(), S::Geometry::GEOM_CONTOUR);
    const auto& contour = static_cast<const S::Contour&>(*flow.profiles[0]->geometries[0]);
    const double r = 0.1;
    // Each rounded corner takes a square of side r away and gives a quarter circle back: 0.01 -
    // 0.007854 = 0.002146. Three corners cost 0.006438, so an outline of area 2 comes to about
    // 1.993562. Straight chords in place of the arcs would miss this by far more than the
    // tolerance of 1e-12.
    EXPECT_NEAR(enclosedArea(*contour.polygon), 2 - 3 * (r * r - std::numbers::pi * r * r / 4), 1e-12);
    ASSERT_EQ(contour.cutouts.size(), 1u);
    ASSERT_EQ(contour.cutouts[0]->GetGeomType(), S::Geometry::GEOM_POLYGON);
    const auto& cutout = static_cast<const S::Polygon&>(*contour.cutouts[0]);
    EXPECT_TRUE(cutout.steps[1]->IsArcClockwise()) << "the schema's default direction is clockwise";
    // The area is signed: the outline above counts as positive, this clockwise circle as negative,
    // about -0.031416. A step read with the wrong direction would change the sign or the size.
    EXPECT_NEAR(enclosedArea(cutout), -std::numbers::pi * r * r, 1e-12);

    ASSERT_EQ(flow.packages.size(), 1u);
    EXPECT_EQ(flow.packages[0].name, "SOT-23:reflow");
    ASSERT_EQ(flow.packageOutlines.size(), 1u);
    const auto& outline = static_cast<const S::ShapeSimple&>(*flow.packageOutlines[0]);
    ASSERT_EQ(outline.geometries.size(), 1u);
    const auto& body = static_cast<const S::Polygon&>(*outline.geometries[0]);
    // A rectangle of 0.12 by 0.06 has area 0.0072, and a full circle whose radius is half the
    // shorter side adds 0.002827, about 0.010027 in all. The positive sign also fixes the
    // direction in which the body is drawn.
    EXPECT_NEAR(enclosedArea(body), 0.12 * 0.06 + std::numbers::pi * 0.03 * 0.03, 1e-12);
    ASSERT_EQ(flow.landPatterns.size(), 1u);
    ASSERT_EQ(flow.landPatterns[0].pads.size(), 2u);
    EXPECT_DOUBLE_EQ(flow.landPatterns[0].pads[1]->xform.GetRotation(), 180);

    ASSERT_EQ(flow.padStacks.size(), 1u);
    // The hole is held through a pointer, so it is asserted before the next line follows it.
    ASSERT_TRUE(flow.padStacks[0].hole);
    EXPECT_EQ(flow.padStacks[0].hole->name, "via:v1");
    ASSERT_EQ(flow.padStacks[0].layerPads.size(), 2u);
    // The pair of pads tells a mirror flag read per pad from one applied to the whole stack: the
    // first must be clear, the one on Bot-Cu set.
    EXPECT_FALSE(flow.padStacks[0].layerPads[0]->xform.GetMirror());
    EXPECT_EQ(flow.padStacks[0].layerPads[1]->layerRef, "Bot-Cu");
    EXPECT_TRUE(flow.padStacks[0].layerPads[1]->xform.GetMirror());

    ASSERT_EQ(flow.components.size(), 2u);
    const S::Component& bottom = flow.components[0];
    // The length, the start and the last four characters are checked instead of the whole text. A
    // name cut at some buffer size would lose the "-039" at its end, and pieces joined in the
    // wrong order would disturb the start or the end.
    EXPECT_GT(bottom.refDes.size(), 1000u);
    EXPECT_EQ(bottom.refDes.substr(0, 21), "U_bottom-side-regulat");
    EXPECT_EQ(bottom.refDes.substr(bottom.refDes.size() - 4), "-039");
    EXPECT_EQ(bottom.part, "R\u00e9gulateur 3,3 V \u2013 1 \u00b5A <bottom>");
    EXPECT_EQ(bottom.layerRef, "Bot-Cu");
    EXPECT_TRUE(bottom.xform.GetMirror());
    EXPECT_DOUBLE_EQ(bottom.xform.GetRotation(), 90);
    // The offset of the transform and the location stay separate values: x is 0.5 here and 1.5
    // below. A reader that added them would report a location of 2.
    EXPECT_DOUBLE_EQ(bottom.xform.GetOffset().x, 0.5);
    EXPECT_DOUBLE_EQ(bottom.xform.GetOffset().y, -0.25);
    EXPECT_DOUBLE_EQ(bottom.location.x, 1.5);
    EXPECT_FALSE(flow.components[1].xform.GetMirror());

    ASSERT_EQ(flow.logicalNets.size(), 1u);
    ASSERT_EQ(flow.logicalNets[0].pins.size(), 2u);
    // The net's reference is compared with the complete designator, so a cut on one side alone
    // would show here; a cut on both sides would fail the checks of length and ending above.
    EXPECT_EQ(flow.logicalNets[0].pins[0]->componentRef, bottom.refDes);
    EXPECT_EQ(flow.logicalNets[0].pins[0]->pin, "P2");

    ASSERT_EQ(flow.vplPackages.size(), 1u);
    // The name is kept whole, with the part after the colon. That part alone sets it apart from
    // the package SOT-23:reflow above.
    EXPECT_EQ(flow.vplPackages[0].name, "SOT-23:vendor");
    EXPECT_EQ(flow.vplPackages[0].pins.size(), 1u);
}
