// Every file the writer's test board writes (plain, zipped, zipped with a password,
// enciphered) is read back, and what the reader's flows receive equals what the writer was
// given.

#include "export_run.h"
#include "import_run.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

using namespace ipc2581_import_test;
using ipc2581_test::TestBoard;
using ipc2581_test::TestBoardOptions;

namespace {

// One way of packing the board. The options go to the writer, and the name becomes the last part
// of the test's name.
struct Container {
    const char* name;
    TestBoardOptions options;
    const char* file; // what the writer makes of board.xml
};

// GoogleTest builds a new fixture for each test and container, so the flow and the handler start
// empty and the counts below belong to one import.
class RoundTripTest : public ::testing::TestWithParam<Container> {
protected:
    // Writes the test board in the container and reads it back.
    ImportResult writeAndRead(IAPI::ImportMode mode = IAPI::ImportMode::Import) {
        // The board lives only for this call. What later checks compare with is therefore copied
        // into `info`, and all the rest is compared with literal values.
        TestBoard board(GetParam().options);
        ipc2581_test::RecordingHandler writerHandler;
        const ipc2581_test::ExportResult written =
            ipc2581_test::exportBoard(board, writerHandler, dir / "board.xml", board.contentInfo());
        // EXPECT and not ASSERT: the ASSERT macros leave with an empty return, which does not
        // compile in a function that returns a value. After a failed export the import still runs
        // and fails in its own right.
        EXPECT_TRUE(written.answer) << written.thrownText;
        info = board.contentInfo();
        return importFile(flow, &handler, dir / GetParam().file, mode);
    }

    // A member, so the written file is there for as long as the test runs.
    tsn::test::TempDir dir;
    RecordingFlow flow;
    RecordingHandler handler;
    S::ContentInfo info;
};

} // namespace

TEST_P(RoundTripTest, WhatArrivesIsWhatTheWriterWasGiven) {
    const ImportResult result = writeAndRead();
    // Stops here if the import failed, since the checks below index into what the flow recorded.
    // For the same reason the sizes are checked with ASSERT and the contents with EXPECT.
    ASSERT_TRUE(result.answer) << result.thrownText;
    EXPECT_FALSE(result.threw);
    EXPECT_EQ(flow.revision, 1);
    // Checks both directions: the password is asked for in the two containers that use one, and is
    // not asked for in the plain and the zipped file.
    EXPECT_EQ(flow.called("GetPassword"), GetParam().options.usePassword);

    ASSERT_EQ(flow.contentInfos.size(), 1u);
    const S::ContentInfo& content = flow.contentInfos[0];
    EXPECT_EQ(content.roleRef, info.roleRef);
    EXPECT_EQ(content.functionMode.mode, info.functionMode.mode);
    EXPECT_EQ(content.functionMode.level, info.functionMode.level);
    EXPECT_EQ(content.stepRefs, info.stepRefs);
    EXPECT_EQ(content.layerRefs, info.layerRefs);

    ASSERT_EQ(flow.standardEntries.size(), 2u);
    // The type is asserted before the cast, because static_cast does not check what the shape
    // really is.
    ASSERT_EQ(flow.standardEntries[0]->GetShapeType(), S::Shape::SHAPE_CIRCLE);
    EXPECT_EQ(flow.standardEntries[0]->name, "ROUND_20");
    EXPECT_EQ(flow.standardEntries[0]->units, S::UNITS_INCH);
    EXPECT_DOUBLE_EQ(static_cast<S::ShapeCircle&>(*flow.standardEntries[0]).diameter, 0.02);
    ASSERT_EQ(flow.standardEntries[1]->GetShapeType(), S::Shape::SHAPE_RECT_CENTER);
    EXPECT_EQ(flow.standardEntries[1]->name, "RECT_60x30");
    EXPECT_DOUBLE_EQ(static_cast<S::ShapeRectCenter&>(*flow.standardEntries[1]).width, 0.06);
    EXPECT_DOUBLE_EQ(static_cast<S::ShapeRectCenter&>(*flow.standardEntries[1]).height, 0.03);

    ASSERT_EQ(flow.lineDescs.size(), 2u);
    EXPECT_EQ(flow.lineDescs[0].refId, "LINE_8");
    EXPECT_DOUBLE_EQ(flow.lineDescs[0].lineWidth, 0.008);
    EXPECT_EQ(flow.lineDescs[0].lineEnd, S::ROUND);
    EXPECT_EQ(flow.lineDescs[0].units, S::UNITS_INCH);
    // Given as 0.2 mm, written in the dictionary's inches.
    EXPECT_EQ(flow.lineDescs[1].refId, "LINE_MM");
    // 0.2 mm is about 0.007874 inch. The value went through a division and through text, so it is
    // compared in millimetres with a small tolerance and not as an exact double.
    EXPECT_NEAR(flow.lineDescs[1].lineWidth * 25.4, 0.2, 1e-5);
    EXPECT_EQ(flow.lineDescs[1].lineEnd, S::SQUARE);

    ASSERT_EQ(flow.colors.size(), 2u);
    EXPECT_EQ(flow.colors[0].refId, "COPPER");
    EXPECT_EQ(flow.colors[0].rgb, 0x3373B8);
    EXPECT_EQ(flow.colors[1].refId, "MASK");
    // Compared through the ColorGroup constructor, so the check does not repeat how the three
    // parts are packed into the number.
    EXPECT_EQ(flow.colors[1].rgb, S::ColorGroup(0, 128, 0).rgb);

    ASSERT_EQ(flow.firmware.size(), 1u);
    EXPECT_EQ(flow.firmware[0].firmwareRef, "FW1");
    // The binary arrives as the hexadecimal text itself, not decoded into bytes.
    EXPECT_EQ(flow.firmware[0].hexEncodedBinary, "0A1B2C3D");

    ASSERT_EQ(flow.logistic.size(), 1u);
    const S::LogisticHeader& header = flow.logistic[0];
    ASSERT_EQ(header.roles.size(), 1u);
    EXPECT_EQ(header.roles[0].id, "Owner");
    EXPECT_EQ(header.roles[0].roleFunction, 2);
    ASSERT_EQ(header.enterprises.size(), 2u);
    EXPECT_EQ(header.enterprises[1].codeType, 1) << "DUNNS, as the schema spells it";
    EXPECT_EQ(header.enterprises[0].id, "Company");
    // The ampersand has to be escaped in XML; here it must be back as a single character.
    EXPECT_EQ(header.enterprises[0].name, "Board & Co");
    EXPECT_EQ(header.enterprises[0].code, "0000");
    EXPECT_EQ(header.enterprises[0].codeType, 2);
    ASSERT_EQ(header.persons.size(), 1u);
    EXPECT_EQ(header.persons[0].name, "Designer");
    EXPECT_EQ(header.persons[0].enterpriseRef, "Company");

    ASSERT_EQ(flow.histories.size(), 1u);
    const S::HistoryRecordHeader& history = flow.histories[0];
    EXPECT_EQ(history.number, "3");
    // Month, day, hour, minute and second are all below ten, so a mistake with leading zeros would
    // show here.
    EXPECT_EQ(history.origination.year, 2011);
    EXPECT_EQ(history.origination.month, 3);
    EXPECT_EQ(history.origination.day, 3);
    EXPECT_EQ(history.origination.hour, 9);
    EXPECT_EQ(history.origination.minute, 5);
    EXPECT_FLOAT_EQ(history.origination.second, 7);
    // Only its presence is checked; the text itself is not compared with anything.
    EXPECT_FALSE(history.software.empty());
    ASSERT_EQ(flow.revisions.size(), 1u);
    EXPECT_EQ(flow.revisions[0].fileRevisionId, "B");
    EXPECT_EQ(flow.revisions[0].comment, "test board");
    const auto& certifications = flow.revisions[0].softwarePackage.certifications;
    ASSERT_EQ(certifications.size(), 3u);
    EXPECT_EQ(certifications[0].certificationStatus, 2);
    EXPECT_EQ(certifications[0].certificationCategory, 7);
    // The certification without a category still arrives as an entry of its own, so the third one
    // keeps index 2.
    EXPECT_EQ(certifications[1].certificationCategory, 0) << "a category without a text is not written";
    EXPECT_EQ(certifications[2].certificationCategory, 20);
    EXPECT_TRUE(flow.called("EndHistoryRecord"));
    EXPECT_TRUE(flow.called("EndImport"));

    // Nothing of what the writer wrote is refused or skipped.
    for (const auto& report : handler.reports)
        ADD_FAILURE() << report.category << ": " << report.description;
}

TEST_P(RoundTripTest, TheBoardArrivesFieldByField) {
    const ImportResult result = writeAndRead();
    ASSERT_TRUE(result.answer) << result.thrownText;
    // Comparing whole vectors checks the count, the order and the texts in one step.
    EXPECT_EQ(flow.ecads, std::vector<std::string>{"board"});
    EXPECT_EQ(flow.cadUnits, std::vector<int>{S::UNITS_INCH});

    ASSERT_EQ(flow.finishes.size(), 1u);
    EXPECT_EQ(flow.finishes[0].layerRef, "TOP");
    ASSERT_EQ(flow.finishes[0].finishes.size(), 1u);
    const S::FinishType& gold = *flow.finishes[0].finishes[0];
    EXPECT_EQ(gold.name, "ENIG");
    EXPECT_EQ(gold.material, "Gold");
    EXPECT_DOUBLE_EQ(gold.thickness, 0.0001);
    EXPECT_EQ(gold.color.refId, "COPPER");
    // An id that was not written arrives as an empty string and raises no report.
    EXPECT_TRUE(gold.id.empty());

    ASSERT_EQ(flow.layers.size(), 3u);
    // The two copper layers differ only in name and side: TOP is on side 1 and BOTTOM on side 2,
    // which is i + 1.
    for (int i : {0, 1}) {
        EXPECT_EQ(flow.layers[i].name, i == 0 ? "TOP" : "BOTTOM");
        EXPECT_EQ(flow.layers[i].layerFunction, 1);
        EXPECT_EQ(flow.layers[i].side, i + 1);
        EXPECT_FALSE(flow.layers[i].polarity);
        EXPECT_EQ(flow.layers[i].context, 0);
        EXPECT_TRUE(flow.layers[i].drillTools.empty());
    }
    const S::Layer& drill = flow.layers[2];
    EXPECT_EQ(drill.name, "DRILL_TOP_BOTTOM");
    EXPECT_EQ(drill.layerFunction, 10);
    EXPECT_EQ(drill.side, 5);
    EXPECT_EQ(drill.span.fromLayer, "TOP");
    EXPECT_EQ(drill.span.toLayer, "BOTTOM");
    // The tool is held by pointer, so the size is asserted before it is dereferenced.
    ASSERT_EQ(drill.drillTools.size(), 1u);
    const S::DrillTool& tool = *drill.drillTools[0];
    EXPECT_EQ(tool.id, "T1");
    EXPECT_EQ(tool.type, 1);
    EXPECT_DOUBLE_EQ(tool.tolPlus, 0.5);
    EXPECT_DOUBLE_EQ(tool.tolMinus, 0);
    EXPECT_EQ(tool.bitUnit, 1);
    EXPECT_DOUBLE_EQ(tool.finishSize, 10);
    EXPECT_DOUBLE_EQ(tool.drillSize, 0.012);

    ASSERT_EQ(flow.stackups.size(), 1u);
    EXPECT_DOUBLE_EQ(flow.stackups[0].overallThickness, 0.062);
    EXPECT_EQ(flow.stackups[0].whereMeasured, 2);
    ASSERT_EQ(flow.stackupGroups.size(), 1u);
    EXPECT_EQ(flow.stackupGroups[0].name, "GROUP_1");
    // The group is as thick as its two copper layers.
    EXPECT_DOUBLE_EQ(flow.stackupGroups[0].thickness, 0.0028);
    ASSERT_EQ(flow.stackupGroups[0].layers.size(), 2u);
    EXPECT_EQ(flow.stackupGroups[0].layers[1]->layerOrGroupRef, "BOTTOM");
    EXPECT_EQ(flow.stackupGroups[0].layers[1]->materialType, "Copper");
    EXPECT_DOUBLE_EQ(flow.stackupGroups[0].layers[1]->thickness, 0.0014);
    EXPECT_TRUE(flow.called("EndStackup"));

    EXPECT_EQ(flow.steps, std::vector<std::string>{"pcbdesign"});
    ASSERT_EQ(flow.datums.size(), 1u);
    EXPECT_DOUBLE_EQ(flow.datums[0].x, 0.5);
    EXPECT_DOUBLE_EQ(flow.datums[0].y, 0.25);
    // The profile's round cutout arrives as the closed arc path the writer made of it.
    ASSERT_EQ(flow.profiles.size(), 1u);
    ASSERT_EQ(flow.profiles[0]->GetShapeType(), S::Shape::SHAPE_CONTOUR);
    ASSERT_EQ(flow.profiles[0]->geometries.size(), 1u);
    // The cast is good only because the profile's type was asserted as a contour and its single
    // geometry was counted just before.
    const auto& contour = static_cast<const S::Contour&>(*flow.profiles[0]->geometries[0]);
    ASSERT_TRUE(contour.polygon);
    ASSERT_EQ(contour.polygon->steps.size(), 5u);
    EXPECT_DOUBLE_EQ(contour.polygon->steps[2]->x, 4);
    EXPECT_DOUBLE_EQ(contour.polygon->steps[2]->y, 3);
    ASSERT_EQ(contour.cutouts.size(), 1u);
    ASSERT_TRUE(contour.cutouts[0]->IsVoid());
    const auto& cutout = static_cast<const S::Polygon&>(*contour.cutouts[0]);
    // Three steps make the circle: a starting point and two arcs that lead round and back to it.
    ASSERT_EQ(cutout.steps.size(), 3u);
    // Starts at 1 because step 0 is only the starting point. Both arcs must share one centre and
    // one radius, otherwise the cutout would not be a circle.
    for (std::size_t i = 1; i < 3; ++i) {
        ASSERT_TRUE(cutout.steps[i]->IsArc());
        EXPECT_DOUBLE_EQ(cutout.steps[i]->GetArcCenter().x, 2);
        EXPECT_DOUBLE_EQ(cutout.steps[i]->GetArcCenter().y, 1.5);
        EXPECT_DOUBLE_EQ(cutout.steps[i]->GetArcRadius(), 0.25);
    }
    EXPECT_EQ(flow.profiles[0]->units, S::UNITS_INCH);

    ASSERT_EQ(flow.layerFeatures.size(), 2u);
    EXPECT_EQ(flow.layerFeatures[1].layerRef, "BOTTOM");
    ASSERT_EQ(flow.sets.size(), 4u);
    // All four sets carry the same net and the same defaults, so one loop covers both layers.
    for (const S::LayerFeatureSetHeader& set : flow.sets) {
        EXPECT_EQ(set.net, "GND");
        EXPECT_EQ(set.polarity, 0);
        EXPECT_EQ(set.padUsage, 0);
    }
    ASSERT_EQ(flow.setColors.size(), 2u);
    EXPECT_EQ(flow.setColors[0].refId, "COPPER");
    ASSERT_EQ(flow.pads.size(), 2u);
    EXPECT_DOUBLE_EQ(flow.pads[0].location.x, 1);
    EXPECT_DOUBLE_EQ(flow.pads[0].location.y, 1);
    ASSERT_TRUE(flow.pads[0].feature);
    // The pad's shape is known here by its dictionary name; its size was checked with the
    // dictionary in the other test.
    EXPECT_EQ(flow.pads[0].feature->name, "ROUND_20");
    ASSERT_EQ(flow.features.size(), 8u);
    // The eight features are two runs of the same four, and n is the place within a run. Feature 7
    // has n = 3: x is 0.103, it is turned by 90 degrees, and as an odd one it refers to
    // RECT_60x30.
    for (std::size_t i = 0; i < 8; ++i) {
        const S::LayerFeature& feature = flow.features[i];
        const int n = static_cast<int>(i % 4);
        ASSERT_EQ(feature.locations.size(), 1u);
        // The expected x is itself a computed sum, so a small tolerance replaces the exact
        // comparison.
        EXPECT_NEAR(feature.locations[0].x, 0.1 + 0.001 * n, 1e-9);
        EXPECT_NEAR(feature.locations[0].y, 0.2, 1e-9);
        EXPECT_DOUBLE_EQ(feature.xform.GetRotation(), n % 3 == 0 ? 90 : 0);
        ASSERT_TRUE(feature.feature);
        // Even features bring a circle of their own, with its diameter. Odd ones name a dictionary
        // shape, so only the name is compared.
        if (n % 2 == 0) {
            ASSERT_EQ(feature.feature->GetShapeType(), S::Shape::SHAPE_CIRCLE);
            EXPECT_DOUBLE_EQ(static_cast<const S::ShapeCircle&>(*feature.feature).diameter, 0.01);
        } else {
            EXPECT_EQ(feature.feature->name, "RECT_60x30");
        }
    }
    EXPECT_TRUE(flow.called("EndCadData"));
    EXPECT_TRUE(flow.called("EndEcad"));
}

TEST_P(RoundTripTest, AnAnalysisRunHandsOverTheSameEntries) {
    // The file is the same as in the other tests and only the mode of the import changes. The
    // counts below are the ones an Import run gives.
    const ImportResult result = writeAndRead(IAPI::ImportMode::Analyze);
    ASSERT_TRUE(result.answer) << result.thrownText;
    EXPECT_EQ(flow.modeSeen, IAPI::ImportMode::Analyze);
    EXPECT_EQ(flow.standardEntries.size(), 2u);
    EXPECT_EQ(flow.lineDescs.size(), 2u);
    EXPECT_EQ(flow.colors.size(), 2u);
    EXPECT_EQ(flow.firmware.size(), 1u);
}

// Four containers times the tests of the fixture. The designators have to follow the order in
// which TestBoardOptions declares its members, so usePassword stands before zip and password. The
// last argument makes the test names, which must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Containers, RoundTripTest,
    ::testing::Values(
        Container{"Plain", {}, "board.xml"}, Container{"Zip", {.zip = true}, "board.zip"},
        Container{"ZipWithPassword", {.usePassword = true, .zip = true, .password = "secret"}, "board.zip"},
        Container{"Enciphered", {.usePassword = true, .password = "secret"}, "board.xml"}),
    [](const ::testing::TestParamInfo<Container>& p) { return std::string(p.param.name); });

TEST(RoundTripPasswordTest, AWrongPasswordReadsNothing) {
    tsn::test::TempDir dir;
    TestBoard board({.usePassword = true, .password = "secret"});
    ipc2581_test::RecordingHandler writerHandler;
    ipc2581_test::exportBoard(board, writerHandler, dir / "board.xml", board.contentInfo());
    RecordingFlow flow;
    // Has to be set before the import, because the flow is asked for the password while the file
    // is being opened.
    flow.password = "wrong";
    RecordingHandler handler;
    const ImportResult result = importFile(flow, &handler, dir / "board.xml");
    EXPECT_FALSE(result.answer);
    EXPECT_TRUE(handler.received("The file decrypting is failed - invalid password"));
    // The whole list of calls is compared: asking for the password is the only thing the client
    // saw, so no part of the content reached it.
    EXPECT_EQ(flow.calls, std::vector<std::string>{"GetPassword"});
}

TEST(RoundTripPasswordTest, AClientWithoutPasswordGetsInvalidFormat) {
    tsn::test::TempDir dir;
    TestBoard board({.usePassword = true, .zip = true, .password = "secret"});
    ipc2581_test::RecordingHandler writerHandler;
    ipc2581_test::exportBoard(board, writerHandler, dir / "board.xml", board.contentInfo());
    RecordingFlow flow;
    // Makes the flow turn down the request itself, which is a different case from answering it
    // with a wrong password.
    flow.refuse = {"GetPassword"};
    RecordingHandler handler;
    EXPECT_FALSE(importFile(flow, &handler, dir / "board.zip").answer);
    // The report is about the format, not about a failed decryption as with the wrong password
    // above.
    EXPECT_TRUE(handler.received("Invalid format"));
    EXPECT_FALSE(flow.called("BeginImport"));
}

// The full test board, assembly included: what the new writers wrote arrives as it was given.
TEST(FullBoardRoundTripTest, TheAssemblyArrivesFieldByField) {
    tsn::test::TempDir dir;
    // Turns on the parts the default board leaves out: packages, components, parts lists, nets and
    // the rest checked below.
    TestBoard board({.fullBoard = true});
    ipc2581_test::RecordingHandler writerHandler;
    const ipc2581_test::ExportResult written =
        ipc2581_test::exportBoard(board, writerHandler, dir / "board.xml", board.contentInfo());
    ASSERT_TRUE(written.answer) << written.thrownText;
    RecordingFlow flow;
    RecordingHandler handler;
    const ImportResult result = importFile(flow, &handler, dir / "board.xml");
    ASSERT_TRUE(result.answer) << result.thrownText;
    for (const auto& report : handler.reports)
        ADD_FAILURE() << report.category << ": " << report.description;

    // The order counts: the board's own step comes first, then the panel that repeats it.
    EXPECT_EQ(flow.steps, (std::vector<std::string>{"pcbdesign", "panel"}));
    ASSERT_EQ(flow.stepRepeats.size(), 1u);
    const S::StepRepeat& grid = flow.stepRepeats[0];
    EXPECT_EQ(grid.stepRef, "pcbdesign");
    EXPECT_DOUBLE_EQ(grid.location.x, 0.5);
    EXPECT_DOUBLE_EQ(grid.location.y, 0.5);
    // Two by two copies: from the start at 0.5 with a pitch of 4.5 and 3.5, they stand at x 0.5
    // and 5, y 0.5 and 4.
    EXPECT_EQ(grid.nx, 2);
    EXPECT_EQ(grid.ny, 2);
    EXPECT_DOUBLE_EQ(grid.dx, 4.5);
    EXPECT_DOUBLE_EQ(grid.dy, 3.5);
    EXPECT_DOUBLE_EQ(grid.angle, 0);
    EXPECT_FALSE(grid.mirror);

    ASSERT_EQ(flow.specs.size(), 1u);
    EXPECT_EQ(flow.specs[0].name, "THICKNESS");
    // The value of a spec is text and is compared as text, so its digits must come through
    // unchanged, while the tolerance is a number.
    EXPECT_EQ(flow.specs[0].value, "0.062");
    EXPECT_DOUBLE_EQ(flow.specs[0].tolPlus, 0.005);
    EXPECT_TRUE(flow.specs[0].global);
    EXPECT_EQ(flow.specs[0].weldsPermitted, 2);
    // The change record of the history and of the CAD header, at midnight.
    ASSERT_EQ(flow.changeEnds.size(), 2u);
    // The same record was given in two places, so both copies are held to the same values, their
    // approval included.
    for (const S::ChangeRec& change : flow.changeEnds) {
        EXPECT_EQ(change.personRef, "Designer");
        EXPECT_EQ(change.change, "U2 placed");
        EXPECT_EQ(change.datetime.day, 4);
        EXPECT_EQ(change.datetime.hour, 0);
        ASSERT_EQ(change.approvals.size(), 1u);
        EXPECT_EQ(change.approvals[0].datetime.hour, 12);
    }

    // Packages: outline, land pattern (pads, then the target), drawings and pins.
    ASSERT_EQ(flow.packages.size(), 2u);
    EXPECT_EQ(flow.packages[0].name, "SOIC8");
    EXPECT_EQ(flow.packages[0].type, 34);
    EXPECT_EQ(flow.packages[0].pinOne, "P1");
    EXPECT_DOUBLE_EQ(flow.packages[0].height, 0.06);
    EXPECT_EQ(flow.packages[1].name, "R0603");
    EXPECT_EQ(flow.packages[1].type, 8);
    ASSERT_EQ(flow.packageOutlines.size(), 2u);
    ASSERT_EQ(flow.landPatterns.size(), 2u);
    // One pad for each of the package's eight pins. The pads are pointers owned by the land
    // pattern.
    ASSERT_EQ(flow.landPatterns[0].pads.size(), 8u);
    EXPECT_DOUBLE_EQ(flow.landPatterns[0].pads[0]->location.x, -0.075);
    EXPECT_DOUBLE_EQ(flow.landPatterns[0].pads[0]->location.y, -0.1);
    EXPECT_DOUBLE_EQ(flow.landPatterns[0].pads[0]->xform.GetRotation(), 90);
    EXPECT_EQ(flow.landPatterns[0].pads[0]->feature->name, "RECT_60x30");
    ASSERT_EQ(flow.landPatterns[0].targets.size(), 1u);
    EXPECT_DOUBLE_EQ(flow.landPatterns[0].targets[0]->location.y, 0.15);
    // The flow gathers the pins of all packages in one list: eight of SOIC8, then two of R0603.
    // Index 7 is therefore the last pin of the first package.
    ASSERT_EQ(flow.packagePins.size(), 8u + 2u);
    EXPECT_EQ(flow.packagePins[7].number, "P8");
    EXPECT_EQ(flow.packagePins[7].name, "P8");
    EXPECT_EQ(flow.packagePins[7].type, 3);
    EXPECT_EQ(flow.packagePins[7].electricalType, 1);
    EXPECT_EQ(flow.packagePins[7].mountType, 1);
    // The last pin shares its x with the first pad and has the opposite y, so a mix-up of the two
    // rows would show.
    EXPECT_DOUBLE_EQ(flow.packagePins[7].location.x, -0.075);
    EXPECT_DOUBLE_EQ(flow.packagePins[7].location.y, 0.1);
    ASSERT_EQ(flow.silkscreens.size(), 2u);
    EXPECT_EQ(flow.silkscreens[0].outlines.size(), 1u);
    ASSERT_EQ(flow.drawings.size(), 2u);
    EXPECT_TRUE(flow.drawings[0].outline);
    ASSERT_EQ(flow.drawings[0].markings.size(), 1u);
    EXPECT_EQ(flow.drawings[0].markings[0]->markingUsage, 5);

    ASSERT_EQ(flow.components.size(), 5u);
    // U2 is the component placed on BOTTOM, so it is the one that shows whether mirroring and
    // rotation survive together.
    const S::Component& u2 = flow.components[1];
    EXPECT_EQ(u2.refDes, "U2");
    EXPECT_EQ(u2.packageRef, "SOIC8");
    EXPECT_EQ(u2.layerRef, "BOTTOM");
    EXPECT_EQ(u2.part, "IC-QUADNAND");
    EXPECT_EQ(u2.mountType, 1);
    EXPECT_DOUBLE_EQ(u2.height, 0.06);
    EXPECT_DOUBLE_EQ(u2.location.x, 3);
    EXPECT_DOUBLE_EQ(u2.location.y, 1);
    EXPECT_TRUE(u2.xform.GetMirror());
    EXPECT_NEAR(u2.xform.GetRotation(), 180, 1e-9);

    // BOM, AVL with the alternates, vendor data.
    ASSERT_EQ(flow.boms.size(), 1u);
    EXPECT_EQ(flow.boms[0].name, "BOM1");
    EXPECT_EQ(flow.boms[0].assembly, "MAIN-ASSY");
    EXPECT_EQ(flow.boms[0].revision, "B");
    EXPECT_TRUE(flow.boms[0].affecting);
    EXPECT_EQ(flow.boms[0].stepRef, "pcbdesign");
    ASSERT_EQ(flow.bomItems.size(), 2u);
    EXPECT_EQ(flow.bomItems[0].OEMDesignNumberRef, "IC-QUADNAND");
    // The quantity 2 fits the two designators U1 and U2 in the list below; the three resistors
    // belong to the other item.
    EXPECT_DOUBLE_EQ(flow.bomItems[0].quantity, 2);
    EXPECT_EQ(flow.bomItems[0].numberIO, 14);
    EXPECT_EQ(flow.bomItems[0].category, 2);
    EXPECT_EQ(flow.bomItems[0].description, "quad NAND gate");
    EXPECT_EQ(flow.bomItems[0].packageRef, "SOIC8");
    // The designators of both items end in one list, in the order of the items, so one comparison
    // covers the number, the order and the names.
    std::vector<std::string> designators;
    for (const S::RefDes& d : flow.refDes)
        designators.push_back(d.name);
    EXPECT_EQ(designators, (std::vector<std::string>{"U1", "U2", "R1", "R2", "R3"}));
    // Asserted because the next lines read element 0, which does not exist in an empty vector.
    ASSERT_FALSE(flow.refDes[0].firmware.empty());
    EXPECT_EQ(flow.refDes[0].firmware[0].firmwareGroup.firmwareRef, "FW1");
    EXPECT_EQ(flow.refDes[0].firmware[0].crc, "1A2B");
    ASSERT_EQ(flow.refDes[0].tunings.size(), 1u);
    EXPECT_EQ(flow.refDes[0].tunings[0].value, "T10");
    // Index 4 is R3, the last designator of the second item.
    EXPECT_TRUE(flow.refDes[4].populate);
    ASSERT_EQ(flow.characteristics.size(), 2u);
    ASSERT_EQ(flow.characteristics[1].measured.size(), 1u);
    EXPECT_EQ(flow.characteristics[1].measured[0].measuredCharacteristicName, "resistance");
    // The number and its unit arrive apart: 10000 with "OHM", and no scaled form such as 10K.
    EXPECT_DOUBLE_EQ(flow.characteristics[1].measured[0].measuredCharacteristicValue, 10000);
    EXPECT_EQ(flow.characteristics[1].measured[0].engineeringUnitOfMeasure, "OHM");
    ASSERT_EQ(flow.characteristics[1].textual.size(), 1u);
    EXPECT_DOUBLE_EQ(flow.characteristics[1].textual[0].value, 0.1);

    ASSERT_EQ(flow.avlItems.size(), 2u);
    EXPECT_EQ(flow.avlItems[1].OEMDesignNumber, "RES-10K");
    // The three alternates keep their order, so the rank of the last one, 3, equals its place
    // counted from 1.
    ASSERT_EQ(flow.avlItems[1].vmpns.size(), 3u);
    EXPECT_EQ(flow.avlItems[1].vmpns[0].mpnName, "MPN-10K-A");
    // `chosen` has three states in these tests: 1 for true, 2 for a written false and 0 for
    // nothing written. Testing it as a plain boolean would take a written false for true.
    EXPECT_EQ(flow.avlItems[1].vmpns[0].chosen, 1);
    EXPECT_EQ(flow.avlItems[1].vmpns[2].mpnName, "MPN-10K-C");
    EXPECT_EQ(flow.avlItems[1].vmpns[2].chosen, 2); // "false" is written always and reads as 2
    EXPECT_EQ(flow.avlItems[1].vmpns[2].rank, 3);
    EXPECT_EQ(flow.avlItems[1].vmpns[2].moistureSensitivity, 3);
    EXPECT_EQ(flow.avlItems[1].vmpns[2].enterpriseRef, "Company");
    EXPECT_EQ(flow.avlItems[1].header.version, 2);
    EXPECT_EQ(flow.avlItems[1].header.datetime.day, 3); // midnight, as given
    EXPECT_EQ(flow.avlItems[1].header.datetime.hour, 0);
    EXPECT_EQ(flow.avlItems[1].header.modeRef, 4);

    ASSERT_EQ(flow.vplPackages.size(), 1u);
    EXPECT_EQ(flow.vplPackages[0].name, "VENDOR-SOIC8");
    EXPECT_EQ(flow.vplPackages[0].type, 34);
    ASSERT_EQ(flow.vplPackages[0].pins.size(), 1u);
    // Here the pins hang on the vendor package itself, unlike those of the ordinary packages,
    // which the flow records in a list of their own.
    EXPECT_EQ(flow.vplPackages[0].pins[0]->number, "P1");
    EXPECT_TRUE(flow.vplPackages[0].outline);
    ASSERT_EQ(flow.vplComponents.size(), 1u);
    EXPECT_EQ(flow.vplComponents[0].componentRef, "U1");
    EXPECT_EQ(flow.vplComponents[0].bomItemRef, "IC-QUADNAND");
    EXPECT_EQ(flow.vplComponents[0].vplPackageRef, "VENDOR-SOIC8");
    ASSERT_EQ(flow.vplComponents[0].cadVmpns.size(), 2u);
    EXPECT_EQ(flow.vplComponents[0].cadVmpns[1].cadMpn, "MPN-QN-B");
    EXPECT_EQ(flow.vplComponents[0].cadVmpns[1].qualify, 1);
    // Compare the alternate RES-10K above, where false was written and arrives as 2.
    EXPECT_EQ(flow.vplComponents[0].cadVmpns[1].chosen, 0); // 0 is not written

    // Nets, pin by pin, and the physical net.
    ASSERT_EQ(flow.logicalNets.size(), 4u);
    EXPECT_EQ(flow.logicalNets[0].name, "GND");
    EXPECT_EQ(flow.logicalNets[0].netClass, 4);
    // Joins component and pin as "U1.P3", so a pin that landed on the wrong component shows up as
    // well as a wrong order.
    std::vector<std::string> pins;
    for (const S::PinRef* pin : flow.logicalNets[2].pins)
        pins.push_back(pin->componentRef + "." + pin->pin);
    EXPECT_EQ(pins, (std::vector<std::string>{"U1.P3", "R2.P1", "U2.P1"}));
    ASSERT_EQ(flow.phyNets.size(), 1u);
    EXPECT_EQ(flow.phyNets[0].name, "PHYSICAL");
    EXPECT_EQ(flow.phyNets[0].optimized, 1);
    EXPECT_EQ(flow.phyNets[0].netName, "GND");
    // Asserted first, as the checks below read the second point.
    ASSERT_EQ(flow.phyNets[0].points.size(), 2u);
    EXPECT_EQ(flow.phyNets[0].points[1].layerRef, "BOTTOM");
    EXPECT_DOUBLE_EQ(flow.phyNets[0].points[1].location.x, 3);
    EXPECT_EQ(flow.phyNets[0].points[1].exposure, 4);
    EXPECT_EQ(flow.phyNets[0].points[1].via, 1);

    ASSERT_EQ(flow.dfxLists.size(), 1u);
    EXPECT_EQ(flow.dfxLists[0].name, "CLEARANCE");
    EXPECT_EQ(flow.dfxLists[0].category, 2);
    EXPECT_DOUBLE_EQ(flow.dfxLists[0].criteria, 0.008);
    ASSERT_EQ(flow.dfxMeasurements.size(), 1u);
    EXPECT_DOUBLE_EQ(flow.dfxMeasurements[0].value, 0.01);
    EXPECT_EQ(flow.dfxMeasurements[0].unitMode, 1);
    // One measurement carries its feature description, two locations and one shape; the counts
    // show that none of them was dropped or moved to another measurement.
    ASSERT_EQ(flow.dfxMeasurements[0].featureDescriptions.size(), 1u);
    EXPECT_EQ(flow.dfxMeasurements[0].featureDescriptions[0].layerRef, "TOP");
    EXPECT_EQ(flow.dfxMeasurements[0].locations.size(), 2u);
    EXPECT_EQ(flow.dfxMeasurements[0].shapes.size(), 1u);
}

namespace {

template <class T> const T& as(const S::Shape& shape) {
    // An unchecked cast. The caller must have made sure of the type before, as
    // sameStandardPrimitive does with its assertion on GetShapeType().
    return static_cast<const T&>(shape);
}

// Every field of a standard primitive as the writer was given it; the reader adds the explicit
// geometry of the primitive, which the writer never sees.
void sameStandardPrimitive(const S::Shape& got, const S::Shape& want) {
    // Puts the name of the primitive into each failure below, since one test passes many of them
    // through here.
    SCOPED_TRACE(want.name);
    EXPECT_EQ(got.name, want.name);
    // A failed assertion leaves only this function. The caller goes on, destroys the wanted shape
    // and compares the next one.
    ASSERT_EQ(got.GetShapeType(), want.GetShapeType());
    EXPECT_EQ(got.units, S::UNITS_INCH);
    EXPECT_FALSE(got.geometries.empty()) << "the explicit geometry";
    // Both shapes have the same type at this point, so the type of the wanted one decides the cast
    // for both.
    switch (want.GetShapeType()) {
    case S::Shape::SHAPE_BUTTERFLY: {
        const auto &a = as<S::ShapeButterfly>(got), &b = as<S::ShapeButterfly>(want);
        EXPECT_EQ(a.shape, b.shape);
        EXPECT_DOUBLE_EQ(a.size, b.size);
        break;
    }
    case S::Shape::SHAPE_CIRCLE:
        EXPECT_DOUBLE_EQ(as<S::ShapeCircle>(got).diameter, as<S::ShapeCircle>(want).diameter);
        break;
    case S::Shape::SHAPE_CONTOUR: {
        ASSERT_EQ(got.geometries.size(), 1u);
        // A checked cast for the shape that was read, since the kind of its geometry is not
        // established yet. The wanted shape comes from the test itself and is cast directly.
        const auto* contour = dynamic_cast<const S::Contour*>(got.geometries[0]);
        ASSERT_TRUE(contour && contour->polygon);
        const auto& wanted = static_cast<const S::Contour&>(*want.geometries[0]);
        // The sizes must agree before the loop indexes both polygons with the same counter.
        ASSERT_EQ(contour->polygon->steps.size(), wanted.polygon->steps.size());
        for (size_t i = 0; i < wanted.polygon->steps.size(); ++i) {
            EXPECT_DOUBLE_EQ(contour->polygon->steps[i]->x, wanted.polygon->steps[i]->x);
            EXPECT_DOUBLE_EQ(contour->polygon->steps[i]->y, wanted.polygon->steps[i]->y);
        }
        break;
    }
    case S::Shape::SHAPE_DIAMOND: {
        const auto &a = as<S::ShapeDiamond>(got), &b = as<S::ShapeDiamond>(want);
        EXPECT_DOUBLE_EQ(a.width, b.width);
        EXPECT_DOUBLE_EQ(a.height, b.height);
        break;
    }
    // A thermal has its spokes besides all that a donut has. After the spokes it runs on into the
    // donut case, so this relies on ShapeThermal being a ShapeDonut.
    case S::Shape::SHAPE_THERMAL: {
        const auto &a = as<S::ShapeThermal>(got), &b = as<S::ShapeThermal>(want);
        EXPECT_EQ(a.spokeCount, b.spokeCount);
        EXPECT_DOUBLE_EQ(a.gap, b.gap);
        EXPECT_DOUBLE_EQ(a.spokeStartAngle, b.spokeStartAngle);
        [[fallthrough]];
    }
    case S::Shape::SHAPE_DONUT: {
        const auto &a = as<S::ShapeDonut>(got), &b = as<S::ShapeDonut>(want);
        EXPECT_EQ(a.shape, b.shape);
        EXPECT_DOUBLE_EQ(a.innerDiameter, b.innerDiameter);
        EXPECT_DOUBLE_EQ(a.outerDiameter, b.outerDiameter);
        break;
    }
    case S::Shape::SHAPE_HEXAGON:
        EXPECT_DOUBLE_EQ(as<S::ShapeHexagon>(got).length, as<S::ShapeHexagon>(want).length);
        break;
    case S::Shape::SHAPE_OCTAGON:
        EXPECT_DOUBLE_EQ(as<S::ShapeOctagon>(got).length, as<S::ShapeOctagon>(want).length);
        break;
    case S::Shape::SHAPE_MOIRE: {
        const auto &a = as<S::ShapeMoire>(got), &b = as<S::ShapeMoire>(want);
        EXPECT_DOUBLE_EQ(a.diameter, b.diameter);
        EXPECT_DOUBLE_EQ(a.ringWidth, b.ringWidth);
        EXPECT_DOUBLE_EQ(a.ringGap, b.ringGap);
        EXPECT_EQ(a.ringNumber, b.ringNumber);
        EXPECT_DOUBLE_EQ(a.lineWidth, b.lineWidth);
        EXPECT_DOUBLE_EQ(a.lineLength, b.lineLength);
        EXPECT_DOUBLE_EQ(a.lineAngle, b.lineAngle);
        break;
    }
    // Chamfered and rounded rectangles share one structure: the size of the corner cut and a flag
    // for each corner. Width and height are then checked by the case below, which relies on
    // ShapeRectCham being a ShapeRectCenter.
    case S::Shape::SHAPE_RECT_CHAM:
    case S::Shape::SHAPE_RECT_ROUND: {
        const auto &a = as<S::ShapeRectCham>(got), &b = as<S::ShapeRectCham>(want);
        EXPECT_DOUBLE_EQ(a.chamfer, b.chamfer);
        EXPECT_EQ(a.upperRight, b.upperRight);
        EXPECT_EQ(a.upperLeft, b.upperLeft);
        EXPECT_EQ(a.lowerLeft, b.lowerLeft);
        EXPECT_EQ(a.lowerRight, b.lowerRight);
        [[fallthrough]];
    }
    // Ellipse, oval and centred rectangle are told apart by their type alone; their fields are the
    // same width and height.
    case S::Shape::SHAPE_ELLIPSE:
    case S::Shape::SHAPE_OVAL:
    case S::Shape::SHAPE_RECT_CENTER: {
        const auto &a = as<S::ShapeRectCenter>(got), &b = as<S::ShapeRectCenter>(want);
        EXPECT_DOUBLE_EQ(a.width, b.width);
        EXPECT_DOUBLE_EQ(a.height, b.height);
        break;
    }
    case S::Shape::SHAPE_RECT_CORNER: {
        const auto &a = as<S::ShapeRectCorner>(got), &b = as<S::ShapeRectCorner>(want);
        EXPECT_DOUBLE_EQ(a.lowerLeftX, b.lowerLeftX);
        EXPECT_DOUBLE_EQ(a.lowerLeftY, b.lowerLeftY);
        EXPECT_DOUBLE_EQ(a.upperRightX, b.upperRightX);
        EXPECT_DOUBLE_EQ(a.upperRightY, b.upperRightY);
        break;
    }
    case S::Shape::SHAPE_TRIANGLE: {
        const auto &a = as<S::ShapeTriangle>(got), &b = as<S::ShapeTriangle>(want);
        EXPECT_DOUBLE_EQ(a.base, b.base);
        EXPECT_DOUBLE_EQ(a.height, b.height);
        break;
    }
    // A primitive added to the test board needs a case above, or it fails here instead of passing
    // unchecked.
    default:
        ADD_FAILURE() << "not a standard primitive";
    }
}

// The points of a shape that consists of exactly one polyline. Anything else gives an empty list,
// so a comparison with expected points fails plainly and no null pointer is followed. Only x and y
// are taken, so an arc looks like a straight step.
std::vector<std::pair<double, double>> polylinePoints(const S::Shape& shape) {
    std::vector<std::pair<double, double>> out;
    if (shape.geometries.size() == 1)
        if (const auto* line = dynamic_cast<const S::Polyline*>(shape.geometries[0]))
            for (const S::PolyStep* step : line->steps)
                out.emplace_back(step->x, step->y);
    return out;
}

} // namespace

// The full board's layers, stackup with its impedance, dictionaries (every standard primitive,
// the user primitives, the font) and padstacks arrive with every field the writer was given.
TEST(FullBoardRoundTripTest, LayersStackupDictionariesAndPadstacksArriveFieldByField) {
    tsn::test::TempDir dir;
    TestBoard board({.fullBoard = true});
    ipc2581_test::RecordingHandler writerHandler;
    ASSERT_TRUE(
        ipc2581_test::exportBoard(board, writerHandler, dir / "board.xml", board.contentInfo()).answer);
    RecordingFlow flow;
    RecordingHandler handler;
    ASSERT_TRUE(importFile(flow, &handler, dir / "board.xml").answer);
    for (const auto& report : handler.reports)
        ADD_FAILURE() << report.category << ": " << report.description;

    // Layers in the order written: copper SIGNAL (1) on its side, dielectrics DIELCORE (16)
    // inside, the drill layer with its span and tool.
    const std::vector<std::tuple<std::string, int, int>> layers = {
        {"TOP", 1, 1}, {"DIEL1", 16, 4}, {"IN1", 1, 4},    {"DIEL2", 16, 4},
        {"IN2", 1, 4}, {"DIEL3", 16, 4}, {"BOTTOM", 1, 2}, {"DRILL_TOP_BOTTOM", 10, 5}};
    // Must hold before the loop, which indexes the received layers by the length of the expected
    // list.
    ASSERT_EQ(flow.layers.size(), layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(flow.layers[i].name, std::get<0>(layers[i]));
        EXPECT_EQ(flow.layers[i].layerFunction, std::get<1>(layers[i])) << std::get<0>(layers[i]);
        EXPECT_EQ(flow.layers[i].side, std::get<2>(layers[i])) << std::get<0>(layers[i]);
        EXPECT_FALSE(flow.layers[i].polarity);
    }
    EXPECT_EQ(flow.layers[7].span.fromLayer, "TOP");
    EXPECT_EQ(flow.layers[7].span.toLayer, "BOTTOM");
    ASSERT_EQ(flow.layers[7].drillTools.size(), 1u);
    EXPECT_DOUBLE_EQ(flow.layers[7].drillTools[0]->drillSize, 0.012);

    // The stackup: seven layers, copper of weight 1, and the impedance with its line.
    ASSERT_EQ(flow.stackupGroups.size(), 1u);
    const S::StackUpGroup& group = flow.stackupGroups[0];
    // Four copper layers of 0.0014 make 0.0056, and the dielectrics 0.02, 0.0152 and 0.02 make
    // 0.0552: together 0.0608. The sum is rounded in binary, hence the tolerance.
    EXPECT_NEAR(group.thickness, 0.0608, 1e-9);
    const std::vector<std::pair<std::string, double>> stack = {
        {"TOP", 0.0014}, {"DIEL1", 0.02}, {"IN1", 0.0014},   {"DIEL2", 0.0152},
        {"IN2", 0.0014}, {"DIEL3", 0.02}, {"BOTTOM", 0.0014}};
    ASSERT_EQ(group.layers.size(), stack.size());
    for (size_t i = 0; i < stack.size(); ++i) {
        const S::StackUpLayer& got = *group.layers[i];
        // Copper is told by its name here: in this list just the dielectrics contain "DIEL".
        // Material and weight both follow from it, and a dielectric has weight 0.
        const bool copper = stack[i].first.find("DIEL") == std::string::npos;
        EXPECT_EQ(got.layerOrGroupRef, stack[i].first);
        EXPECT_EQ(got.materialType, copper ? "Copper" : "FR4") << stack[i].first;
        EXPECT_DOUBLE_EQ(got.thickness, stack[i].second) << stack[i].first;
        EXPECT_DOUBLE_EQ(got.weight, copper ? 1 : 0) << stack[i].first;
    }
    ASSERT_EQ(flow.impedances.size(), 1u);
    const S::StackUpImpedance& impedance = flow.impedances[0];
    // The impedance belongs to the stackup, but the flow records it in a list of its own.
    EXPECT_DOUBLE_EQ(impedance.value, 50);
    EXPECT_EQ(impedance.type, 2);
    EXPECT_DOUBLE_EQ(impedance.tolPlus, 5);
    EXPECT_DOUBLE_EQ(impedance.tolMinus, 5);
    EXPECT_EQ(impedance.introduction, "IN1 pair");
    ASSERT_EQ(impedance.lines.size(), 1u);
    EXPECT_EQ(polylinePoints(*impedance.lines[0]),
              (std::vector<std::pair<double, double>>{{1, 1}, {2, 1}, {2, 2}}));

    // Dictionaries: the two shapes of every board, then every standard primitive.
    std::vector<S::Shape*> primitives = ipc2581_test::everyStandardPrimitive();
    // The first two entries are the shapes that each test board has, so primitive i arrives as
    // entry 2 + i. That offset comes back in the padstack loop below.
    ASSERT_EQ(flow.standardEntries.size(), 2 + primitives.size());
    for (size_t i = 0; i < primitives.size(); ++i) {
        sameStandardPrimitive(*flow.standardEntries[2 + i], *primitives[i]);
        // The test owns the shapes made for the comparison and frees each one after its use. The
        // pointers left in the vector must not be followed after that; later checks take the names
        // from the flow's entries.
        S::Shape::Destroy(primitives[i]);
    }
    ASSERT_EQ(flow.userEntries.size(), 2u);
    EXPECT_EQ(flow.userEntries[0]->name, "USER_ZIGZAG");
    EXPECT_EQ(polylinePoints(*flow.userEntries[0]),
              (std::vector<std::pair<double, double>>{{0, 0}, {0.05, 0.02}, {0.1, 0}}));
    // The line is a reference into the line dictionary, unlike the glyph's line below, which
    // brings its width along.
    EXPECT_EQ(static_cast<const S::ShapeSimple&>(*flow.userEntries[0]).lineDesc.refId, "LINE_8");
    EXPECT_EQ(flow.userEntries[1]->name, "USER_CORNER");
    EXPECT_EQ(polylinePoints(*flow.userEntries[1]),
              (std::vector<std::pair<double, double>>{{0, 0}, {0, 0.04}, {0.04, 0.04}}));
    ASSERT_EQ(flow.fonts.size(), 1u);
    EXPECT_EQ(flow.fonts[0].id, "STANDARD");
    EXPECT_EQ(flow.fonts[0].name, "Stroke");
    ASSERT_EQ(flow.fonts[0].glyphs.size(), 1u);
    const S::FontGlyph& glyph = *flow.fonts[0].glyphs[0];
    // The character arrives as its code and not as text.
    EXPECT_EQ(glyph.charCode, 'A');
    EXPECT_DOUBLE_EQ(glyph.upperRightX, 0.06);
    EXPECT_DOUBLE_EQ(glyph.upperRightY, 0.1);
    ASSERT_EQ(glyph.shapes.size(), 1u);
    EXPECT_EQ(polylinePoints(*glyph.shapes[0]),
              (std::vector<std::pair<double, double>>{{0, 0}, {0.03, 0.1}, {0.06, 0}}));
    EXPECT_DOUBLE_EQ(static_cast<const S::ShapeSimple&>(*glyph.shapes[0]).lineDesc.lineWidth, 0.008);

    // Padstacks: the via with its hole and a pad on each copper layer, then one padstack per
    // standard primitive, its pad on alternate sides, every third turned by 45 degrees.
    ASSERT_EQ(flow.padStacks.size(), 1 + 16u);
    const S::PadStack& via = flow.padStacks[0];
    EXPECT_EQ(via.net, "GND");
    // The hole is optional, as the single pads below have none, so it is asserted before it is
    // dereferenced.
    ASSERT_TRUE(via.hole);
    EXPECT_EQ(via.hole->name, "VIA1");
    EXPECT_DOUBLE_EQ(via.hole->diameter, 0.012);
    EXPECT_EQ(via.hole->platingStatus, 3);
    EXPECT_DOUBLE_EQ(via.hole->location.x, 1.5);
    EXPECT_DOUBLE_EQ(via.hole->location.y, 1.5);
    EXPECT_EQ(via.hole->span.fromLayer, "TOP");
    EXPECT_EQ(via.hole->span.toLayer, "BOTTOM");
    // Only the copper layers: the via passes through the dielectrics but has no pad on them.
    const std::vector<std::string> copper = {"TOP", "IN1", "IN2", "BOTTOM"};
    ASSERT_EQ(via.layerPads.size(), copper.size());
    for (size_t i = 0; i < copper.size(); ++i) {
        EXPECT_EQ(via.layerPads[i]->layerRef, copper[i]);
        EXPECT_DOUBLE_EQ(via.layerPads[i]->location.x, 1.5);
        EXPECT_EQ(via.layerPads[i]->feature->name, "ROUND_20");
    }
    // Example for i = 3: an odd number puts the pad on BOTTOM, x is 0.5 + 0.3 = 0.8, a multiple of
    // three turns it by 45 degrees, and its shape is dictionary entry 5.
    for (int i = 0; i < 16; ++i) {
        const S::PadStack& single = flow.padStacks[size_t(1 + i)];
        EXPECT_FALSE(single.hole);
        ASSERT_EQ(single.layerPads.size(), 1u);
        const S::LayerPad& pad = *single.layerPads[0];
        EXPECT_EQ(pad.layerRef, i % 2 ? "BOTTOM" : "TOP");
        EXPECT_NEAR(pad.location.x, 0.5 + 0.1 * i, 1e-9);
        EXPECT_DOUBLE_EQ(pad.location.y, 2.5);
        EXPECT_DOUBLE_EQ(pad.xform.GetRotation(), i % 3 == 0 ? 45 : 0);
        // Taken from the entries that were read, so this checks that the pad's reference points to
        // the right one of them; the entries themselves were compared above.
        EXPECT_EQ(pad.feature->name, flow.standardEntries[size_t(2 + i)]->name);
    }

    // The layer features of the full board, on each copper side of the route and of the step: a
    // hole, a slot, a fiducial and a user feature besides the board's own features.
    EXPECT_EQ(flow.routes, std::vector<std::string>{"GND"});
    // Two copper sides in the route and two in the step make four of each kind.
    ASSERT_EQ(flow.holes.size(), 4u);
    ASSERT_EQ(flow.slots.size(), 4u);
    ASSERT_EQ(flow.fiducials.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // The sides alternate, top then bottom, first for one place and then for the other, so odd
        // entries are those of the bottom.
        EXPECT_EQ(flow.holes[i].name, i % 2 ? "HBOTTOM" : "HTOP");
        EXPECT_DOUBLE_EQ(flow.holes[i].diameter, 0.012);
        EXPECT_EQ(flow.holes[i].platingStatus, 1);
        EXPECT_DOUBLE_EQ(flow.holes[i].location.x, 3);
        EXPECT_DOUBLE_EQ(flow.holes[i].location.y, 2);
        EXPECT_EQ(flow.slots[i].name, "SLOT1");
        ASSERT_EQ(flow.slots[i].shapes.size(), 1u);
        // The slot's outline arrives in board coordinates, not relative to a location.
        EXPECT_EQ(polylinePoints(*flow.slots[i].shapes[0]),
                  (std::vector<std::pair<double, double>>{{3.2, 2}, {3.3, 2}, {3.3, 2.1}}));
        EXPECT_EQ(flow.fiducials[i].fiducialType, S::Fiducial::GLOBAL_FIDUCIAL);
        EXPECT_DOUBLE_EQ(flow.fiducials[i].location.x, 0.2);
        EXPECT_DOUBLE_EQ(flow.fiducials[i].location.y, 2.8);
        // The shape of a fiducial is looked up in the dictionary and brings the name of its entry.
        EXPECT_EQ(flow.fiducials[i].feature->name, "STD_4");
    }
}

// Every pad usage the schema names goes through the writer and back (fiducial codes have no
// value of their own in the schema: they are written NONE and read as 0).
TEST(RoundTripPadUsageTest, EverySchemaPadUsageArrivesAsWritten) {
    for (const auto& [written, read] :
         std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 0}, {5, 5}, {6, 6}, {7, 7}, {0, 0}}) {
        // Directory, board, flow and handler are made anew for each usage, so no set of an earlier
        // round is counted in this one.
        tsn::test::TempDir dir;
        TestBoard board({.padUsage = written});
        ipc2581_test::RecordingHandler writerHandler;
        ASSERT_TRUE(
            ipc2581_test::exportBoard(board, writerHandler, dir / "board.xml", board.contentInfo()).answer);
        RecordingFlow flow;
        RecordingHandler handler;
        ASSERT_TRUE(importFile(flow, &handler, dir / "board.xml").answer);
        // Without sets the loop below would check nothing and the usage would pass unseen.
        ASSERT_FALSE(flow.sets.empty());
        for (const S::LayerFeatureSetHeader& set : flow.sets)
            EXPECT_EQ(set.padUsage, read) << written;
    }
}
