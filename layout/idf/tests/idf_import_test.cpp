// The IDF import: a hand-written board and library pair, arcs, and damaged files that must
// leave the design exactly as it was.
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
#include "tsn_test/support.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using namespace idftest;
using namespace boarddb;

// Sections in an unusual order, comments, quoted names with blanks, both units.
const char* const kBoardFile = R"(.HEADER
board_file 2.0 "Other Mechanical Program" 2026/12/14.10:00:00 1
"my board" THOU
.END_HEADER
; placement first, outline later
.PLACEMENT
"DIP 8" "74HC00" U1
1000.0 500.0 90.0 TOP PLACED
RES400 "10k" R1
2000.0 500.0 0.0 BOTTOM FIXED
.END_PLACEMENT
.BOARD_OUTLINE
62.0
0 0.0 0.0 0.0
0 3000.0 0.0 0.0
0 3000.0 2000.0 0.0
0 0.0 2000.0 0.0
0 0.0 0.0 0.0
1 1500.0 1000.0 0.0
1 1600.0 1000.0 360.0
.END_BOARD_OUTLINE
.NOTES
1000 1000 TOP "some note"
.END_NOTES
.ROUTE_KEEPOUT
BOTH
0 100.0 100.0 0.0
0 200.0 100.0 0.0
0 200.0 200.0 0.0
0 100.0 100.0 0.0
.END_ROUTE_KEEPOUT
.PLACE_REGION
TOP "Group = 3"
0 300.0 300.0 0.0
0 400.0 300.0 0.0
0 400.0 400.0 0.0
0 300.0 300.0 0.0
.END_PLACE_REGION
.DRILLED_HOLES
125.0 2800.0 1800.0 NPTH BOARD
125.0 200.0 1800.0 NPTH BOARD
40.0 1000.0 500.0 PTH U1
.END_DRILLED_HOLES
)";

// Each part states its own units, so the reader has to switch from millimetres for "DIP 8" to thou
// for RES400 within one section run. The outline of "DIP 8" is 10 by 6 mm and 3.5 mm high.
const char* const kLibraryFile = R"(.HEADER
LIBRARY_FILE 2.0 "Other Mechanical Program" 2026/12/14.10:00:00 1.0
.END_HEADER
.ELECTRICAL
"DIP 8" "74HC00" MM 3.5
0 -5.0 -3.0 0.0
0 5.0 -3.0 0.0
0 5.0 3.0 0.0
0 -5.0 3.0 0.0
0 -5.0 -3.0 0.0
.END_ELECTRICAL
.MECHANICAL
RES400 "10k" THOU 100.0
0 -250.0 -50.0 0.0
0 250.0 -50.0 0.0
0 250.0 50.0 0.0
0 -250.0 50.0 0.0
0 -250.0 -50.0 0.0
.END_MECHANICAL
)";

class IdfImportTest : public IdfDesignTest {
protected:
    tsn::test::TempDir dir;
    // Writes the pair, imports it into the open design and returns a copy of the messages. The
    // outcome itself is left in trState().resultCode, which callers check right after the call.
    std::string run(const std::string& board, const std::string& library = kLibraryFile) {
        tsn::test::writeFile(dir / "b.emn", board);
        tsn::test::writeFile(dir / "b.emp", library);
        pcb::TrBeginSession();
        pcb::IdfImportOptions& o = pcb::idfImportOptions();
        // Starts from default options, because the object is shared by all runs in the program.
        o = pcb::IdfImportOptions{};
        o.boardFile = (dir / "b.emn").string();
        // An empty library text means an import without a library: the option stays empty,
        // although an empty b.emp is written.
        o.libraryFile = library.empty() ? std::string() : (dir / "b.emp").string();
        pcb::IdfToQel();
        return std::string(pcb::TrMessageBuffer());
    }
    // Returns the record's bytes, or an empty vector when no obstacle has the name, so callers
    // check empty() before reading a field.
    std::vector<uint8_t> obstacleNamed(const char* name) {
        std::vector<uint8_t> r(ObsRec::bufferSize);
        const int32_t id = ObsFind(name);
        if (id)
            ObsGet(id, r.data());
        else
            r.clear();
        return r;
    }
};

// The placement comes before the outline and the library mixes units, so the result must not
// depend on the order of sections or on the units read last. The numbers in the obstacle names run
// on across the kinds: 1 for the board, 3 for the cutout, 4 and 5 for the two sides of the route
// keep-out, 6 for the region.
TEST_F(IdfImportTest, HandWrittenPairBuildsOutlineComponentsHolesAndKeepouts) {
    ASSERT_NE(LevFind("TOP"), 0);
    const std::string messages = run(kBoardFile);
    ASSERT_EQ(pcb::trState().resultCode, 0) << messages;
    // A section that is not read leaves a message but does not fail the run.
    EXPECT_NE(messages.find("Section .NOTES is not read"), std::string::npos) << messages;

    const auto board = obstacleNamed("BOARD_1");
    ASSERT_FALSE(board.empty()) << dumpDesign();
    EXPECT_EQ(getField(board.data(), ObsRec::obsKind), ObsKindBoardOutline);
    // Straight records give one corner each, so index 2 is the third record, (3000, 2000), or
    // 180000 and 120000 base units.
    const uint8_t* far = element(board.data(), ObsRec::corners, 2);
    EXPECT_EQ(getField(far, ObsCorner::x), mils(3000));
    EXPECT_EQ(getField(far, ObsCorner::y), mils(2000));
    // The round cutout: a full circle about (1500, 1000) through (1600, 1000).
    const auto cutout = obstacleNamed("CUTOUT_3");
    ASSERT_FALSE(cutout.empty()) << dumpDesign();
    EXPECT_EQ(getField(cutout.data(), ObsRec::obsKind), ObsKindCopperVoid);
    EXPECT_FALSE(obstacleNamed("KEEPOUT_2").empty());
    // BOTH gives a keep-out on each outer layer; the region keeps its group.
    const auto top = obstacleNamed("KEEPOUT_4"), bottom = obstacleNamed("KEEPOUT_5");
    // Both must exist before their bytes are read.
    ASSERT_FALSE(top.empty() || bottom.empty()) << dumpDesign();
    EXPECT_EQ(getField(top.data(), ObsRec::layer), LevFind("TOP"));
    EXPECT_EQ(getField(bottom.data(), ObsRec::layer), LevFind("BOT"));
    const auto region = obstacleNamed("GROUP_6");
    ASSERT_FALSE(region.empty());
    EXPECT_EQ(getField(region.data(), ObsRec::obsKind), ObsKindGroupKeepin);
    // The number from "Group = 3" is kept in the width field, unscaled: 3, not a length in base
    // units.
    EXPECT_EQ(getField(region.data(), ObsRec::width), 3);

    uint8_t comp[CompRec::size];
    const int32_t u1 = CompFind("U1");
    ASSERT_NE(u1, 0);
    CompGet(u1, comp);
    EXPECT_EQ(getField(comp, CompRec::x), mils(1000));
    EXPECT_EQ(getField(comp, CompRec::rotation), 5400);
    EXPECT_FALSE(getField(comp, CompRec::state) & CompStateMirrored);
    const int32_t r1 = CompFind("R1");
    ASSERT_NE(r1, 0);
    CompGet(r1, comp);
    // BOTTOM in the file becomes the mirrored bit and FIXED the fixed bit; both must be set in the
    // same state word.
    EXPECT_TRUE(getField(comp, CompRec::state) & CompStateMirrored);
    EXPECT_TRUE(getField(comp, CompRec::state) & CompStateFixed);
    // U1's outline came from the library in millimetres: 10 mm wide, 3.5 mm high.
    const DbRec h = header();
    std::vector<uint8_t> o(ObsRec::bufferSize);
    int outlines = 0;
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, o.data());
        // A component's outline is found through its owner, the negated component id.
        if (getField(o.data(), ObsRec::owner) == -u1 && getField(o.data(), ObsRec::obsKind) == ObsKindComponentOutline) {
            ++outlines;
            // 3.5 mm / 25.4 * 60000 is about 8267.7 base units, so a difference of one unit is
            // allowed for rounding.
            EXPECT_NEAR(getField(o.data(), ObsRec::width), 3.5 / 25.4 * 60000, 1);
        }
    }
    EXPECT_EQ(outlines, 1);
    // Only BOARD holes become mounting holes, and two equal holes share a padstack.
    EXPECT_NE(CompFind("MTHOLE_1"), 0);
    EXPECT_NE(CompFind("MTHOLE_2"), 0);
    // The third hole in the file belongs to U1, so it gives no mounting hole of its own.
    EXPECT_EQ(CompFind("MTHOLE_3"), 0);
}

// Works a quarter arc through by hand. From (0, 0) to (60, 0) in base units, 90 degrees
// counter-clockwise, the centre lies to the left of the chord at (30, 30) and the radius is 60 /
// sqrt(2), about 42.4. The record's single end point thus becomes two corners, the centre with its
// direction flag and then the end.
TEST_F(IdfImportTest, ArcRecordBecomesCentreAndEnd) {
    const std::string board = R"(.HEADER
board_file 2.0 x 2026/1/1.0:0:0 1
b THOU
.END_HEADER
.PLACE_OUTLINE
1 0.0 0.0 0.0
1 1.0 0.0 90.0
1 0.0 0.0 0.0
.END_PLACE_OUTLINE
)";
    run(board, "");
    ASSERT_EQ(pcb::trState().resultCode, 0) << pcb::TrMessageBuffer();
    const DbRec h = header();
    std::vector<uint8_t> r(ObsRec::bufferSize);
    // Obstacles are numbered in the order they are created, so the last one is the outline just
    // read.
    ObsGet(h.obsCount, r.data());
    ASSERT_GE(getField(r.data(), ObsRec::cornerCount), 3) << dumpDesign();
    SCOPED_TRACE(dumpDesign());
    const uint8_t* centre = element(r.data(), ObsRec::corners, 1);
    // The arc dips below y = 0, so the design is moved up until nothing lies below 0.
    const uint8_t* start = element(r.data(), ObsRec::corners, 0);
    EXPECT_EQ(getField(centre, ObsCorner::x) - getField(start, ObsCorner::x), 30);
    EXPECT_EQ(getField(centre, ObsCorner::y) - getField(start, ObsCorner::y), 30);
    // The lowest point of the arc is 30 - 42.4, about -12.4, so the start moves up from 0 to 12.
    EXPECT_EQ(getField(start, ObsCorner::y), 12);
    EXPECT_EQ(getField(centre, ObsCorner::flags), ObsCornerCounterClockwise);
    // Corner 2 is the arc's end, 1 mil or 60 units along x; only y was shifted.
    EXPECT_EQ(getField(element(r.data(), ObsRec::corners, 2), ObsCorner::x), 60);
}

// Each damaged board file fails the run with its place named, and the design (which already
// holds an outline and a component) is exactly as it was.
TEST_F(IdfImportTest, DamagedFilesLeaveTheDesignUnchanged) {
    // The existing design holds what an import makes itself, a component named like its mounting
    // holes and a board outline, so a partly applied run would show in the dump.
    const int32_t fp = putFootprint("FP", {{0, 0}}, putPadstack("P", 600));
    putComponent("MTHOLE_9", fp, 6000, 6000);
    putBoardObstacle(ObsKindBoardOutline, 0, {{0, 0}, {60000, 0}, {60000, 60000}, {0, 0}});
    const std::string before = dumpDesign();
    // A valid header that the cases build on, so that each one fails at its own fault and not
    // earlier.
    const std::string head = ".HEADER\nboard_file 2.0 x 2026/1/1.0:0:0 1\nb THOU\n.END_HEADER\n";
    // Left without its end line on purpose; the cases add the rest, damaged or not.
    const std::string outline = ".BOARD_OUTLINE\n62.0\n0 0.0 0.0 0.0\n0 100.0 0.0 0.0\n0 100.0 100.0 0.0\n";
    const std::string placement = ".PLACEMENT\nGEOM PART R1\n1 2 0 TOP PLACED\n.END_PLACEMENT\n";
    // Well over the 135 characters of IdfMaxNameLength.
    const std::string longName(300, 'N');
    // Each case names the board text and a part of the message it must cause. The library stays
    // empty except in the cases whose fault lies in the library, where the board itself is valid.
    const struct {
        const char* name;
        std::string board;
        const char* message;
        std::string library = "";
    } cases[] = {
        {"no header end", ".HEADER\nboard_file 2.0 x y 1\nb THOU\n", "hit end of file"},
        {"bad units", ".HEADER\nboard_file 2.0 x y 1\nb INCH\n.END_HEADER\n", "Expecting a units String"},
        {"unclosed outline", head + outline, "Expecting: '.END_BOARD_OUTLINE'"},
        {"unclosed placement", head + outline + ".END_BOARD_OUTLINE\n.PLACEMENT\nA B C\n1 2 0 TOP PLACED\n",
         "Expecting: '.END_PLACEMENT'"},
        {"holes then garbage",
         head + ".DRILLED_HOLES\n10 1 1 PTH BOARD\nten 1 1 PTH BOARD\n.END_DRILLED_HOLES\n",
         "Floating point number"},
        {"out of range", head + outline + "0 1e12 0.0 0.0\n.END_BOARD_OUTLINE\n", "Number out of range"},
        {"long line", head + outline + std::string(10000, '7') + "\n.END_BOARD_OUTLINE\n",
         "Line longer than"},
        {"loop label", head + ".BOARD_OUTLINE\n62.0\nx 0.0 0.0 0.0\n.END_BOARD_OUTLINE\n", "Decimal number"},
        {"wrong end", head + ".VIA_KEEPOUT\nTOP\n0 1 1 0\n.END_ROUTE_KEEPOUT\n",
         "Expecting: '.END_VIA_KEEPOUT'"},
        {"cut mid record", head + ".PLACEMENT\nGEOM PART R9\n", "Expecting: '.END_PLACEMENT'"},
        // Names longer than the name buffer, which the design's name table would refuse.
        {"long designator",
         head + ".PLACEMENT\nGEOM PART " + longName + "\n1 2 0 TOP PLACED\n.END_PLACEMENT\n",
         "A name longer than 135 characters"},
        {"long geometry",
         head + ".PLACEMENT\n\"" + longName + "\" PART R1\n1 2 0 TOP PLACED\n.END_PLACEMENT\n",
         "A name longer than 135 characters"},
        {"long library part", head + placement, "A name longer than 135 characters",
         ".HEADER\nLIBRARY_FILE 2.0 x y 1\n.END_HEADER\n.ELECTRICAL\nGEOM " + longName +
             " THOU 10\n0 0 0 0\n0 10 0 0\n.END_ELECTRICAL\n"},
        // IDF 3.0 adds a mounting offset before the rotation: read as 2.0, this part would land
        // on the top at 0 degrees.
        {"board version 3.0",
         ".HEADER\nBOARD_FILE 3.0 x y 1\nb THOU\n.END_HEADER\n.PLACEMENT\nGEOM PART U1\n"
         "1000.0 750.0 0.0 90.0 BOTTOM PLACED\n.END_PLACEMENT\n",
         "IDF version '3.0' is not read"},
        {"library version 3.0", head + placement, "IDF version '3.0' is not read",
         ".HEADER\nLIBRARY_FILE 3.0 x y 1\n.END_HEADER\n"},
    };
    // The cases share one design without a reset in between. That works because each must leave it
    // as it was, so `before` holds for the whole loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A further section follows each damaged text, so an unclosed section runs into a line
        // beginning with '.' and reports the end keyword it misses. The header without an end
        // still reaches the end of the file, since the added lines hold no .END_HEADER.
        const std::string messages = run(c.board + ".DRILLED_HOLES\n.END_DRILLED_HOLES\n", c.library);
        EXPECT_EQ(pcb::trState().resultCode, pcb::TrResultFailed) << messages;
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_NE(messages.find("File: "), std::string::npos) << messages;
        // Some cases fail only after good records, such as the hole read before the line starting
        // with "ten"; nothing of those may stay in the design.
        EXPECT_EQ(dumpDesign(), before);
    }
}

// A placed geometry that no library describes is not an error: J1 is still created with its
// position data and state.
TEST_F(IdfImportTest, MissingLibraryOutlineGivesAComponentWithoutOutline) {
    const std::string board = ".HEADER\nboard_file 2.0 x y 1\nb THOU\n.END_HEADER\n.PLACEMENT\nNOLIB P1 J1\n"
                              "10.0 20.0 -90.0 TOP UNPLACED\n.END_PLACEMENT\n";
    run(board, "");
    ASSERT_EQ(pcb::trState().resultCode, 0) << pcb::TrMessageBuffer();
    uint8_t comp[CompRec::size];
    CompGet(CompFind("J1"), comp);
    // -90 degrees is stored as 270, and 270 * 60 is 16200.
    EXPECT_EQ(getField(comp, CompRec::rotation), 16200);
    EXPECT_TRUE(getField(comp, CompRec::state) & CompStateUnplaced);
}

// Damaged copies of the hand-written pair (bytes changed, lines cut, the file cut anywhere):
// every run either succeeds or leaves the design exactly as it was, and none ends the process.
TEST_F(IdfImportTest, MutatedPairsEitherImportOrLeaveTheDesign) {
    // A fixed seed and plain remainders, without the library's distributions, give the same
    // damaged files on each run and platform, so a failing round can be repeated.
    std::mt19937 random(20261214);
    // Mostly characters that mean something in the format: digits, dots, signs, quotes, the
    // comment mark and line ends.
    const std::string noise = "0 .-;\"\n\t=>x9e";
    int failed = 0;
    for (int round = 0; round < 300; ++round) {
        // Odd rounds damage the library and even ones the board, 150 of each; the other file stays
        // intact.
        const bool library = round % 2 == 1;
        std::string copy = library ? kLibraryFile : kBoardFile;
        // One to four edits, applied one after the other to the same copy.
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % copy.size();
            switch (random() % 3) {
            case 0:
                copy[at] = noise[random() % noise.size()];
                break;
            case 1:
                // A count that reaches past the end is cut off there by erase.
                copy.erase(at, 1 + random() % 20);
                break;
            default:
                copy.resize(at);
                break;
            }
            // An edit can remove the whole text. The next edit takes a remainder by the size,
            // which must not be zero, and run() would take an empty library as no library at all.
            if (copy.empty())
                copy = ".";
        }
        // A successful round changes the design, so each round starts from a new one with the same
        // small outline.
        DeleteNamedDatabase("IDFTEST");
        CreateDatabase("IDFTEST");
        DbInit();
        nameLayers();
        putBoardObstacle(ObsKindBoardOutline, 0, {{0, 0}, {600, 0}, {600, 600}, {0, 0}});
        const std::string before = dumpDesign();
        if (library)
            run(kBoardFile, copy);
        else
            run(copy);
        // Only failed runs are compared, since damage that still reads as valid may import
        // whatever it describes. The damaged text and the messages are printed when the comparison
        // fails.
        if (pcb::trState().resultCode != 0) {
            ++failed;
            ASSERT_EQ(dumpDesign(), before) << copy << pcb::TrMessageBuffer();
        }
    }
    // Makes sure that the damage really reaches the failure path: more than 50 of the 300 rounds
    // have to fail, or the comparison above would prove little.
    EXPECT_GT(failed, 50);
}

} // namespace
