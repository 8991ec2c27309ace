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

    // Nothing of what the writer wrote is refused; only the board part, which this version does
    // not read, is skipped.
    for (const auto& report : handler.reports)
        EXPECT_EQ(report.description, "Skipping unknown tag Ecad") << report.category;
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
