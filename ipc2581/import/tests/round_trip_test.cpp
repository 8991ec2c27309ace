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

struct Container {
    const char* name;
    TestBoardOptions options;
    const char* file; // what the writer makes of board.xml
};

class RoundTripTest : public ::testing::TestWithParam<Container> {
protected:
    // Writes the test board in the container and reads it back.
    ImportResult writeAndRead(IAPI::ImportMode mode = IAPI::ImportMode::Import) {
        TestBoard board(GetParam().options);
        ipc2581_test::RecordingHandler writerHandler;
        const ipc2581_test::ExportResult written =
            ipc2581_test::exportBoard(board, writerHandler, dir / "board.xml", board.contentInfo());
        EXPECT_TRUE(written.answer) << written.thrownText;
        info = board.contentInfo();
        return importFile(flow, &handler, dir / GetParam().file, mode);
    }

    tsn::test::TempDir dir;
    RecordingFlow flow;
    RecordingHandler handler;
    S::ContentInfo info;
};

} // namespace

TEST_P(RoundTripTest, WhatArrivesIsWhatTheWriterWasGiven) {
    const ImportResult result = writeAndRead();
    ASSERT_TRUE(result.answer) << result.thrownText;
    EXPECT_FALSE(result.threw);
    EXPECT_EQ(flow.revision, 1);
    EXPECT_EQ(flow.called("GetPassword"), GetParam().options.usePassword);

    ASSERT_EQ(flow.contentInfos.size(), 1u);
    const S::ContentInfo& content = flow.contentInfos[0];
    EXPECT_EQ(content.roleRef, info.roleRef);
    EXPECT_EQ(content.functionMode.mode, info.functionMode.mode);
    EXPECT_EQ(content.functionMode.level, info.functionMode.level);
    EXPECT_EQ(content.stepRefs, info.stepRefs);
    EXPECT_EQ(content.layerRefs, info.layerRefs);

    ASSERT_EQ(flow.standardEntries.size(), 2u);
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
    EXPECT_NEAR(flow.lineDescs[1].lineWidth * 25.4, 0.2, 1e-5);
    EXPECT_EQ(flow.lineDescs[1].lineEnd, S::SQUARE);

    ASSERT_EQ(flow.colors.size(), 2u);
    EXPECT_EQ(flow.colors[0].refId, "COPPER");
    EXPECT_EQ(flow.colors[0].rgb, 0x3373B8);
    EXPECT_EQ(flow.colors[1].refId, "MASK");
    EXPECT_EQ(flow.colors[1].rgb, S::ColorGroup(0, 128, 0).rgb);

    ASSERT_EQ(flow.firmware.size(), 1u);
    EXPECT_EQ(flow.firmware[0].firmwareRef, "FW1");
    EXPECT_EQ(flow.firmware[0].hexEncodedBinary, "0A1B2C3D");

    ASSERT_EQ(flow.logistic.size(), 1u);
    const S::LogisticHeader& header = flow.logistic[0];
    ASSERT_EQ(header.roles.size(), 1u);
    EXPECT_EQ(header.roles[0].id, "Owner");
    EXPECT_EQ(header.roles[0].roleFunction, 2);
    ASSERT_EQ(header.enterprises.size(), 1u);
    EXPECT_EQ(header.enterprises[0].id, "Company");
    EXPECT_EQ(header.enterprises[0].name, "Board & Co");
    EXPECT_EQ(header.enterprises[0].code, "0000");
    EXPECT_EQ(header.enterprises[0].codeType, 2);
    ASSERT_EQ(header.persons.size(), 1u);
    EXPECT_EQ(header.persons[0].name, "Designer");
    EXPECT_EQ(header.persons[0].enterpriseRef, "Company");

    ASSERT_EQ(flow.histories.size(), 1u);
    const S::HistoryRecordHeader& history = flow.histories[0];
    EXPECT_EQ(history.number, "3");
    EXPECT_EQ(history.origination.year, 2011);
    EXPECT_EQ(history.origination.month, 3);
    EXPECT_EQ(history.origination.day, 3);
    EXPECT_EQ(history.origination.hour, 9);
    EXPECT_EQ(history.origination.minute, 5);
    EXPECT_FLOAT_EQ(history.origination.second, 7);
    EXPECT_FALSE(history.software.empty());
    ASSERT_EQ(flow.revisions.size(), 1u);
    EXPECT_EQ(flow.revisions[0].fileRevisionId, "B");
    EXPECT_EQ(flow.revisions[0].comment, "test board");
    ASSERT_EQ(flow.revisions[0].softwarePackage.certifications.size(), 1u);
    EXPECT_EQ(flow.revisions[0].softwarePackage.certifications[0].certificationStatus, 2);
    EXPECT_EQ(flow.revisions[0].softwarePackage.certifications[0].certificationCategory, 7);
    EXPECT_TRUE(flow.called("EndHistoryRecord"));
    EXPECT_TRUE(flow.called("EndImport"));

    // Nothing of what the writer wrote is refused or skipped.
    for (const auto& report : handler.reports)
        ADD_FAILURE() << report.category << ": " << report.description;
}

TEST_P(RoundTripTest, TheBoardArrivesFieldByField) {
    const ImportResult result = writeAndRead();
    ASSERT_TRUE(result.answer) << result.thrownText;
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
    EXPECT_TRUE(gold.id.empty());

    ASSERT_EQ(flow.layers.size(), 3u);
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
    const auto& contour = static_cast<const S::Contour&>(*flow.profiles[0]->geometries[0]);
    ASSERT_TRUE(contour.polygon);
    ASSERT_EQ(contour.polygon->steps.size(), 5u);
    EXPECT_DOUBLE_EQ(contour.polygon->steps[2]->x, 4);
    EXPECT_DOUBLE_EQ(contour.polygon->steps[2]->y, 3);
    ASSERT_EQ(contour.cutouts.size(), 1u);
    ASSERT_TRUE(contour.cutouts[0]->IsVoid());
    const auto& cutout = static_cast<const S::Polygon&>(*contour.cutouts[0]);
    ASSERT_EQ(cutout.steps.size(), 3u);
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
    EXPECT_EQ(flow.pads[0].feature->name, "ROUND_20");
    ASSERT_EQ(flow.features.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const S::LayerFeature& feature = flow.features[i];
        const int n = static_cast<int>(i % 4);
        ASSERT_EQ(feature.locations.size(), 1u);
        EXPECT_NEAR(feature.locations[0].x, 0.1 + 0.001 * n, 1e-9);
        EXPECT_NEAR(feature.locations[0].y, 0.2, 1e-9);
        EXPECT_DOUBLE_EQ(feature.xform.GetRotation(), n % 3 == 0 ? 90 : 0);
        ASSERT_TRUE(feature.feature);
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
    const ImportResult result = writeAndRead(IAPI::ImportMode::Analyze);
    ASSERT_TRUE(result.answer) << result.thrownText;
    EXPECT_EQ(flow.modeSeen, IAPI::ImportMode::Analyze);
    EXPECT_EQ(flow.standardEntries.size(), 2u);
    EXPECT_EQ(flow.lineDescs.size(), 2u);
    EXPECT_EQ(flow.colors.size(), 2u);
    EXPECT_EQ(flow.firmware.size(), 1u);
}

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
    flow.password = "wrong";
    RecordingHandler handler;
    const ImportResult result = importFile(flow, &handler, dir / "board.xml");
    EXPECT_FALSE(result.answer);
    EXPECT_TRUE(handler.received("The file decrypting is failed - invalid password"));
    EXPECT_EQ(flow.calls, std::vector<std::string>{"GetPassword"});
}

TEST(RoundTripPasswordTest, AClientWithoutPasswordGetsInvalidFormat) {
    tsn::test::TempDir dir;
    TestBoard board({.usePassword = true, .zip = true, .password = "secret"});
    ipc2581_test::RecordingHandler writerHandler;
    ipc2581_test::exportBoard(board, writerHandler, dir / "board.xml", board.contentInfo());
    RecordingFlow flow;
    flow.refuse = {"GetPassword"};
    RecordingHandler handler;
    EXPECT_FALSE(importFile(flow, &handler, dir / "board.zip").answer);
    EXPECT_TRUE(handler.received("Invalid format"));
    EXPECT_FALSE(flow.called("BeginImport"));
}
