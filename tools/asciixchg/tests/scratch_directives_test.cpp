/*
 * Runs short netlist bodies through convertBody and checks the job result, the records left behind
 * and the messages reported. Accepted bodies give result 1 and rejected ones 0. The first and last
 * tests expect three records either way, so the directives they try add none. The padstack test
 * reads the codes it checks from a trace file in the work folder, and has to switch that trace on
 * and off around the conversion.
 */
#include "netlist_fixture.h"

#include "boarddb/errors.h"

namespace asciixchg::test {
namespace {

using boarddb::DbRecordKind;

using ScratchDirectivesTest = NetlistTest;

TEST_F(ScratchDirectivesTest, SettingsOfTheWorkingDesignLeaveNoRecord) {
    const Conversion c =
        convertBody("*LAYER 1 \"TOP\" SPACE 8 8 8 10 JUMPER\n"
                    "*THRU \"P1\" LAYER= TOP SHAPE= ROUND W: 60\n"
                    "*THRU 7 \"P2\" LAYER= 1 SHAPE= OBLONG W: 100 H: 50 XOFF: 10 ROT= 90 [30] LAYER= 2 "
                    "SHAPE= RECT H: 20\n"
                    "*STRATEGY 1 \"Route\" DIAG: ON PRIMARY: UP PASS 1 HEUR MAZE DONE LAYER 2 COST: 5 DIR: 1 "
                    "VIA 1 2 3 4 5 BOX 1 2 3 4 WHITEBACKGROUND YES\n"
                    "*PLACE BOX 1 2 3 4 PASS 2 ASSIGN ENABLED ITERATIONS 1 2 3\n"
                    "*NOTE \"A note\"");
    // gtest evaluates the streamed report line only when the check fails, so a short report does
    // no harm on success.
    EXPECT_EQ(c.job.result, 1) << c.report.at(2);
    // This has to be an ASSERT, because the next check indexes the records.
    ASSERT_EQ(c.records.size(), 3u);
    EXPECT_EQ(c.records[1].kind, DbRecordKind::Db);
}

TEST_F(ScratchDirectivesTest, PadstacksWithoutACodeTakeTheFirstFreeOnes) {
    OutMode(4);
    const Conversion c =
        convertBody("*DEBUG THRU\n*THRU 1 \"USED\" LAYER= 1 SHAPE= ROUND W: 10\n"
                    "*THRU \"P2\" LAYER= 1 SHAPE= ROUND W: 10\n*THRU \"P3\" LAYER= 1 SHAPE= SQUARE W: 10");
    // Both settings outlive the conversion, so they go back to 0 before the first check and not at
    // the end.
    OutMode(0);
    DebugMode = 0;
    EXPECT_EQ(c.job.result, 1);
    const std::string trace = tsn::test::readFile(work / "debug.lis");
    // Code 1 is taken by USED, so P2 gets 2, and P3 then finds 2 taken as well and gets 3.
    EXPECT_NE(trace.find("Thru code 2 (P2)"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Thru code 3 (P3)"), std::string::npos) << trace;
}

TEST_F(ScratchDirectivesTest, ChecksOfLayersPadsStrategiesAndPlacement) {
    struct Case {
        std::string body;
        std::string error;
    };
    const Case cases[] = {
        {"*THRU \"P\" LAYER= 1 SHAPE= ROUND W: 60 H: 50", "needs equal width and height"},
        {"*THRU \"P\" LAYER= 9 SHAPE= ROUND W: 60", "Pad layer 9 is outside"},
        {"*THRU \"P\" LAYER= XYZ SHAPE= ROUND W: 60", "Unknown pad layer XYZ"},
        {"*THRU \"P\" LAYER= 1 SHAPE= ROUND", "needs W: or H:"},
        {"*THRU \"P\" LAYER= 1 SHAPE= RECT W: -4", "Negative pad width"},
        {"*THRU \"P\" LAYER= 1 SHAPE= OBLONG W: 10 XOFF: 20", "Negative pad extent"},
        {"*THRU 1001 \"P\"", "Padstack code 1001"},
        {"*THRU 1 2", "Second padstack code 2"},
        {"*VIA 1 \"V\" LAYER= 1 SHAPE= ROUND W: 10", "Via number 1 is outside"},
        {"*LAYER 31 \"L\" SPACE 1 2 3", "Layer number 31"},
        {"*LAYER ,", "*LAYER needs a number or a name"},
        {"*STRATEGY 9 \"S\"", "Strategy index 9"},
        {"*STRATEGY 1 \"S\" PASS 5 HEUR", "Strategy pass 5"},
        {"*STRATEGY 1 \"S\" LAYER 31 COST: 1", "Strategy layer 31"},
        {"*STRATEGY 1 \"S\" BOX 1 0 1 1", "BOX needs nonzero"},
        {"*STRATEGY 1 \"S\" SIDEWAYS", "Unknown strategy option SIDEWAYS"},
        {"*PLACE PASS 12 ASSIGN", "Placement pass 12"},
    };
    for (const Case& k : cases) {
        const Conversion c = convertBody(k.body);
        // EXPECT lets the remaining rows run after a failure, and the streamed body tells which
        // row failed.
        EXPECT_EQ(c.job.result, 0) << k.body;
        EXPECT_TRUE(c.reportedError(k.error)) << k.body;
        EXPECT_EQ(c.records.size(), 3u) << k.body;
    }
}

} // namespace
} // namespace asciixchg::test
