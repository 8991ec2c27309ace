// The IDF export: an independent reader takes the pair apart, the pair imports back into a new
// design, and a failed write keeps the old files.
#include "idf_export.h"
#include "idf_fixture.h"
#include "idf_import.h"
#include "translator_runtime.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/layers.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"
#include "platform/atomic_file.h"
#include "tsn_test/support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace idftest;
using namespace boarddb;

// Puts one known board into the design before each test, so that the tests can expect exact
// positions. The ids in u1 and r1 belong to the design made in SetUp; a test that goes on in
// ROUNDTRIP has to look its components up by name again.
class IdfExportTest : public IdfDesignTest {
protected:
    tsn::test::TempDir dir;
    int32_t u1 = 0, r1 = 0;
    void SetUp() override {
        // The base SetUp comes first: it creates the design the builders write into and names the
        // layers that LevFind looks for below.
        IdfDesignTest::SetUp();
        // A radius of 30 mil is 1800 base units on the pad layers and half of it, 900, on DRL. The
        // drill is what gives U1 its plated holes in the exported file.
        const int32_t pad = putPadstack("PAD60", mils(30));
        const int32_t dip = putFootprint("DIP8", {{0, 0}, {mils(100), 0}}, pad);
        const int32_t res = putFootprint("RES400", {{-mils(200), 0}, {mils(200), 0}}, pad);
        // Created before every other obstacle and so obstacle 1, the number under which the
        // idf2vrml test reads it back. The first corner is repeated at the end to close the loop.
        putBoardObstacle(ObsKindBoardOutline, 0,
                         {{0, 0}, {mils(3000), 0}, {mils(3000), mils(2000)}, {0, mils(2000)}, {0, 0}}, mils(10));
        // Four corners without a repeat of the first: unlike the board outline, this loop is
        // stored open.
        putBoardObstacle(ObsKindTraceViaKeepout, LevFind("TOP"),
                         {{mils(100), mils(100)}, {mils(200), mils(100)}, {mils(200), mils(200)}, {mils(100), mils(100)}});
        // Rotations count 60 units to the degree, so 5400 is the 90.0 that the exported placement
        // must show.
        u1 = putComponent("U1", dip, mils(1000), mils(500), 5400);
        r1 = putComponent("R.1", res, mils(2000), mils(700), 0, CompStateFixed);
        // The corners are relative to the component, from -50 to 150 mil around pads at 0 and 100,
        // not around U1's place at (1000, 500). The width field holds the height, 250 mil. The
        // negated component id as owner ties the outline to U1, which therefore has to exist
        // before it.
        putBoardObstacle(ObsKindComponentOutline, 0, {{-mils(50), -mils(50)}, {mils(150), -mils(50)},
                                                      {mils(150), mils(50)}, {-mils(50), mils(50)}, {-mils(50), -mils(50)}},
                         mils(250), int16_t(-u1));
    }
    // With `displayUnits` the design's display unit decides between thou and millimetres.
    void exportPair(bool displayUnits = false) {
        pcb::TrBeginSession();
        // Lets a test export twice into the same directory, as the loop over thou and millimetres
        // does.
        pcb::trState().overwriteAll = true;
        pcb::IdfExportOptions& o = pcb::idfExportOptions();
        // The options are one object shared by the whole program, so they are reset as a whole;
        // otherwise a setting of an earlier export would carry over.
        o = pcb::IdfExportOptions{};
        o.useDisplayUnits = displayUnits;
        // Only a name here: neither SetUp nor this method writes board.qel, and the exported
        // content comes from the design that is open in BoardDb.
        o.inputDesign = (dir / "board.qel").string();
        o.boardFile = (dir / "board.emn").string();
        o.libraryFile = (dir / "board.emp").string();
        o.boardThickness = 62;
        // Differs from the 250 mil of U1's outline, so the height read back for DIP8 tells which
        // of the two values was used.
        o.defaultHeight = 100;
        pcb::QelToIDF();
    }
};

TEST_F(IdfExportTest, IndependentReaderFindsOutlineComponentsHolesAndKeepouts) {
    exportPair();
    ASSERT_EQ(pcb::trState().resultCode, 0) << pcb::TrMessageBuffer();
    // Asked only after the export has been checked, so a machine without Python still tests that
    // the export itself succeeds.
    if (!tsn::test::haveTool(tsn::test::pythonProgram()))
        GTEST_SKIP() << "python3 is missing";
    const auto result = tsn::test::runTool({tsn::test::pythonProgram(), (tsn::test::sourceDir() / "idf_read.py").string(),
                                            (dir / "board.emn").string(), (dir / "board.emp").string(),
                                            "--check"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& json = result.output;
    // Both headers name the program as one field and carry a date the reader parses.
    EXPECT_NE(json.find("\"sources\": [\"Torvy_Layout\", \"Torvy Layout\"]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"units\": \"THOU\""), std::string::npos) << json;
    // Lengths go out in thou: the corner at 180000 base units divided by 60 is 3000.0.
    EXPECT_NE(json.find("\"outline\": [[0.0, 0.0], [3000.0, 0.0], [3000.0, 2000.0], [0.0, 2000.0], [0.0, 0.0]]"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"refdes\": \"U1\", \"x\": 1000.0, \"y\": 500.0, \"angle\": 90.0, \"side\": \"TOP\""),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"refdes\": \"R.1\""), std::string::npos) << "a name with a dot is quoted whole: " << json;
    EXPECT_NE(json.find("\"status\": \"FIXED\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"DIP8\": {\"part\": \"DIP8\", \"units\": \"THOU\", \"height\": 250.0"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"side\": \"TOP\", \"points\": [[100.0, 100.0]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"plating\": \"PTH\", \"owner\": \"U1\""), std::string::npos) << json;
}

TEST_F(IdfExportTest, PairImportsBackIntoANewDesign) {
    exportPair();
    ASSERT_EQ(pcb::trState().resultCode, 0) << pcb::TrMessageBuffer();
    // The new design becomes the open one, so the import starts without the board from SetUp.
    // IDFTEST stays in BoardDb until TearDown deletes both by name.
    CreateDatabase("ROUNDTRIP");
    DbInit();
    nameLayers();
    pcb::TrBeginSession();
    pcb::IdfImportOptions& o = pcb::idfImportOptions();
    o = pcb::IdfImportOptions{};
    o.boardFile = (dir / "board.emn").string();
    o.libraryFile = (dir / "board.emp").string();
    pcb::IdfToQel();
    ASSERT_EQ(pcb::trState().resultCode, 0) << pcb::TrMessageBuffer();
    uint8_t comp[CompRec::size];
    const int32_t u = CompFind("U1");
    // Zero means not found. The test ends here in that case, because the id goes into CompGet and,
    // negated, into the search for the outline's owner below.
    ASSERT_NE(u, 0) << dumpDesign();
    CompGet(u, comp);
    // The board's lower left corner is already at (0, 0), so the positions are expected back
    // without any shift.
    EXPECT_EQ(getField(comp, CompRec::x), mils(1000));
    EXPECT_EQ(getField(comp, CompRec::y), mils(500));
    EXPECT_EQ(getField(comp, CompRec::rotation), 5400);
    ASSERT_NE(CompFind("R.1"), 0);
    // Taken after the import: header() returns a copy, and its counts do not follow later changes.
    const DbRec h = header();
    std::vector<uint8_t> r(ObsRec::bufferSize);
    int outlines = 0, keepouts = 0;
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, r.data());
        // Each comparison adds 1 or 0, so the sums count the obstacles of that kind.
        outlines += getField(r.data(), ObsRec::obsKind) == ObsKindBoardOutline;
        keepouts += getField(r.data(), ObsRec::obsKind) == ObsKindTraceViaKeepout;
        if (getField(r.data(), ObsRec::obsKind) == ObsKindComponentOutline && getField(r.data(), ObsRec::owner) == -u) {
            EXPECT_EQ(getField(r.data(), ObsRec::width), mils(250));
        }
    }
    EXPECT_EQ(outlines, 1);
    // The keep-out lay on TOP alone. Had its side been lost and read as both sides, there would be
    // two here.
    EXPECT_EQ(keepouts, 1);
}

// Board holes of an imported file carry their drill on the drill layer (the last layer of the
// design's table), so that they are board holes again when the design is exported.
TEST_F(IdfExportTest, ImportedBoardHolesKeepTheirDrillOnExport) {
    TSN_REQUIRE_TOOL(tsn::test::pythonProgram());
    // An empty design in place of the one from SetUp, so that board holes found after the export
    // can only come from in.emn.
    CreateDatabase("ROUNDTRIP");
    DbInit();
    nameLayers();
    // The two holes differ in diameter, place and plating, so neither can pass for the other in
    // the output; both are owned by BOARD.
    tsn::test::writeFile(dir / "in.emn",
                         ".HEADER\nboard_file 2.0 x y 1\nb THOU\n.END_HEADER\n"
                         ".BOARD_OUTLINE\n62.0\n0 0 0 0\n0 3000 0 0\n0 3000 2000 0\n0 0 0 0\n"
                         ".END_BOARD_OUTLINE\n.DRILLED_HOLES\n125.0 2800.0 1800.0 NPTH BOARD\n"
                         "40.0 200.0 200.0 PTH BOARD\n.END_DRILLED_HOLES\n");
    pcb::TrBeginSession();
    pcb::IdfImportOptions& in = pcb::idfImportOptions();
    in = pcb::IdfImportOptions{};
    in.boardFile = (dir / "in.emn").string();
    pcb::IdfToQel();
    ASSERT_EQ(pcb::trState().resultCode, 0) << pcb::TrMessageBuffer();
    const int32_t drill = pcb::IdfDrillLayer();
    ASSERT_EQ(drill, header().layerCount) << "the design's table ends with its drill layer";
    // Exports the design that is open now, ROUNDTRIP with the imported holes, over the import's
    // result without saving it first.
    exportPair();
    ASSERT_EQ(pcb::trState().resultCode, 0) << pcb::TrMessageBuffer();
    const auto result =
        tsn::test::runTool({tsn::test::pythonProgram(), (tsn::test::sourceDir() / "idf_read.py").string(),
                            (dir / "board.emn").string(), (dir / "board.emp").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(
        result.output.find(
            "{\"d\": 125.0, \"x\": 2800.0, \"y\": 1800.0, \"plating\": \"NPTH\", \"owner\": \"BOARD\"}"),
        std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find(
                  "{\"d\": 40.0, \"x\": 200.0, \"y\": 200.0, \"plating\": \"PTH\", \"owner\": \"BOARD\"}"),
              std::string::npos)
        << result.output;
}

TEST_F(IdfExportTest, FailedWriteKeepsTheOldPair) {
    tsn::test::writeFile(dir / "board.emn", "old board");
    tsn::test::writeFile(dir / "board.emp", "old library");
    {
        // Acts on the rename, the step at which new content would take the place of the old file.
        // The object lives only to the end of the inner block, so the checks after it read the
        // files without the fault.
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename, 1);
        pcb::TrBeginSession();
        pcb::trState().overwriteAll = true;
        pcb::IdfExportOptions& o = pcb::idfExportOptions();
        o = pcb::IdfExportOptions{};
        o.boardFile = (dir / "board.emn").string();
        o.libraryFile = (dir / "board.emp").string();
        pcb::trState().confirm = [](const std::string&) { return pcb::TrConfirmOverwrite; };
        pcb::QelToIDF();
        // trState() outlives the test, so the answering function is taken out again and cannot
        // reply for a later test.
        pcb::trState().confirm = nullptr;
    }
    EXPECT_NE(pcb::trState().resultCode, 0);
    EXPECT_NE(pcb::TrMessageBuffer().find("Problem closing"), std::string::npos) << pcb::TrMessageBuffer();
    EXPECT_EQ(tsn::test::readFile(dir / "board.emn"), "old board");
}

TEST_F(IdfExportTest, WritingOverTheDesignIsRefused) {
    tsn::test::writeFile(dir / "board.qel", "design");
    pcb::TrBeginSession();
    pcb::IdfExportOptions& o = pcb::idfExportOptions();
    o = pcb::IdfExportOptions{};
    o.inputDesign = (dir / "board.qel").string();
    // The same path as the input design. The file must still read "design" afterwards, so the
    // names have to be compared before anything is written.
    o.boardFile = (dir / "board.qel").string();
    o.libraryFile = (dir / "board.emp").string();
    pcb::QelToIDF();
    EXPECT_NE(pcb::TrMessageBuffer().find("Old filename and New filename are the same"), std::string::npos);
    EXPECT_EQ(tsn::test::readFile(dir / "board.qel"), "design");
}

// The pair as another program reads it: idf2vrml builds its board model from both files (an
// outline with rounded corners, a round cutout, keep-outs on every side, a part on the bottom,
// names with blanks) in thou and in millimetres, and says nothing is wrong.
TEST_F(IdfExportTest, AnOutsideReaderBuildsTheBoardFromThePair) {
    TSN_REQUIRE_TOOL("idf2vrml");
    // The outline's corners at (3000, 2000) and (0, 2000) become quarter arcs of 200 mil.
    const std::vector<std::pair<int32_t, int32_t>> corners = {{0, 0},
                                                              {mils(3000), 0},
                                                              {mils(3000), mils(1800)},
                                                              {mils(2800), mils(1800)},
                                                              {mils(2800), mils(2000)},
                                                              {mils(200), mils(2000)},
                                                              {mils(200), mils(1800)},
                                                              {0, mils(1800)},
                                                              {0, 0}};
    std::vector<uint8_t> r(ObsRec::bufferSize);
    ObsGet(1, r.data());
    // Guards the assumption that obstacle 1 is the outline; the corners of whatever record this is
    // are replaced below.
    ASSERT_EQ(getField(r.data(), ObsRec::obsKind), ObsKindBoardOutline);
    // Or-ed in so that the record's other flags stay. The cast is needed because the | of two
    // int16_t values is an int.
    setField(r.data(), ObsRec::flags, int16_t(getField(r.data(), ObsRec::flags) | ObsFlagArcs));
    setField(r.data(), ObsRec::cornerCount, int16_t(corners.size()));
    for (size_t k = 0; k < corners.size(); ++k) {
        uint8_t* c = element(r.data(), ObsRec::corners, int32_t(k));
        setField(c, ObsCorner::x, corners[k].first);
        setField(c, ObsCorner::y, corners[k].second);
        // Corners 3 and 6 are arc centres, not points of the outline. From (3000, 1800) about the
        // centre (2800, 1800) to (2800, 2000) the direction goes from 0 to 90 degrees, which is
        // counter-clockwise with a radius of 200 mil.
        setField(c, ObsCorner::flags, int16_t(k == 3 || k == 6 ? ObsCornerCounterClockwise : 0));
    }
    ObsPut(1, r.data());
    // Start and end are the same point, (1600, 1000), and the middle corner is the centre, which
    // makes a full circle of radius 100 mil once the arc flags are set below.
    const int32_t hole = putBoardObstacle(
        ObsKindCopperVoid, 0, {{mils(1600), mils(1000)}, {mils(1500), mils(1000)}, {mils(1600), mils(1000)}});
    ObsGet(hole, r.data());
    setField(r.data(), ObsRec::flags, int16_t(getField(r.data(), ObsRec::flags) | ObsFlagArcs));
    setField(element(r.data(), ObsRec::corners, 1), ObsCorner::flags, ObsCornerClockwise);
    ObsPut(hole, r.data());
    putBoardObstacle(
        ObsKindTraceViaKeepout, 0,
        {{mils(2500), mils(100)}, {mils(2700), mils(100)}, {mils(2700), mils(300)}, {mils(2500), mils(100)}});
    putBoardObstacle(
        ObsKindViaKeepout, LevFind("BOT"),
        {{mils(2500), mils(500)}, {mils(2700), mils(500)}, {mils(2700), mils(700)}, {mils(2500), mils(500)}});
    putBoardObstacle(
        ObsKindHeightKeepout, LevFind("TOP"),
        {{mils(100), mils(1000)}, {mils(400), mils(1000)}, {mils(400), mils(1300)}, {mils(100), mils(1000)}},
        mils(50));
    const int32_t pad = putPadstack("PAD60", mils(30));
    const int32_t conn = putFootprint("CONN 2", {{0, 0}, {mils(100), 0}}, pad);
    // Mirrored puts the part on the bottom, and -5400 is a turn of -90 degrees. The blanks in its
    // name and in "CONN 2" need quotes in the files.
    putComponent("J 1", conn, mils(600), mils(400), -5400, CompStateMirrored);
    for (const bool metric : {false, true}) {
        // Read again in each round because DbPut writes the whole header back; a copy from before
        // the obstacles were added would carry old counts.
        DbRec h = header();
        // Unit 4 must come out as MM and unit 1 as THOU, as the check of the board file below
        // expects.
        h.displayUnit = metric ? 4 : 1;
        DbPut(&h);
        exportPair(true);
        ASSERT_EQ(pcb::trState().resultCode, 0) << pcb::TrMessageBuffer();
        ASSERT_NE(tsn::test::readFile(dir / "board.emn").find(metric ? "     MM" : "     THOU"),
                  std::string::npos);
        // Removes the model of the previous round, so that the file found at the end was written
        // by this run.
        std::filesystem::remove(dir / "board.wrl");
        const auto result = tsn::test::runTool({"idf2vrml", "-f", (dir / "board.emn").string(), "-k"});
        EXPECT_EQ(result.exitCode, 0) << result.output << tsn::test::readFile(dir / "board.emn");
        EXPECT_EQ(result.output.find("Failed"), std::string::npos) << result.output;
        // Leaves out the first letter to match both "Error" and "error".
        EXPECT_EQ(result.output.find("rror"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("WARNING"), std::string::npos) << result.output;
        EXPECT_TRUE(std::filesystem::exists(dir / "board.wrl")) << result.output;
    }
}

} // namespace
