// Designs with objects: components, nets, connections, segments, obstacles, texts, and the
// strategy, colour, report, marker, aperture, pin map, extension and attribute sections.
#include "conversion_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace interchange;
using Sections = interchange_test::ConversionFixture;

// The parts every design below places.
constexpr const char* Prefix = R"((MIN (VERSION 7001) (L 2) (V 1)
 (BEGIN
  (HEADER (GRID 500) (USERDIV 1000))
  (L 1 "TOP" (ETCH))
  (L 2 "BOTTOM" (ETCH))
  (THRU "PAD60" (L 1 (ROUND 3600)) (L 2 (ROUND 3600)))
  (SYM "DIP2" (P "1" 0 0 "PAD60") (P "2" 6000 0 1))
  (PACKAGE "RES" (P "G1" "1" 1 0) (P "G1" "2" 1 1))
)";

// Prefix leaves the MIN and BEGIN lists open, and the last two brackets of the tail close them. A
// body must therefore be balanced by itself; one with an unclosed list uses up those brackets and
// the file ends early.
std::string design(const std::string& body) {
    return Prefix + body + "\n  (END)))\n";
}

// The objects refer to each other by name or by number: (SYM 1) is the DIP2 of Prefix, and (P "R2"
// 2) is the second pin of that part. The lists that are referred to stand before the lists that
// name them. Each value here has its counterpart in the expected text of the test below, so the
// two change together.
const std::string Everything = design(R"(
  (NET "GND" (BW 1200) (BMAX 2000) (L 1 YES) (L "BOTTOM" NO) (ENABLED NO) (TESTPT))
  (NET "VCC" (W 2) (MIN 1) (RECONN MIN) (WEIGHT 40) (SHOVE NO))
  (COMP "R1" (UID 77) (10000 20000) (PART "RES100") (VALUE "100R") (SYM "DIP2") (PACKAGE "RES") (R 5400) (LOCKED) (PLACED NO) (MIRRORED))
  (COMP "R2" (30000 20000) (SYM 1) (KEY) (GROUP 3))
  (C (NET "GND") (P "R1" "1") (P "R2" 2) (L 1) (BW 900) (10000 20000) (20000 20000) (V 1) (L 2) (30000 20000) (LOCKED))
  (C (P "R1" 2) (10 10))
  (OBS "EDGE" (OUTLINE) (W 200) (0 0) (100000 0) (100000 80000) (0 80000))
  (OBS (KEEPOUT) (L 1) (NET "GND") (SOLIDFILL) (0 0) (1000 0) (1000 1000))
  (OBS (COMPOUTLINE) (L 1) (SYM "DIP2") (P "2") (-1000 -1000) (7000 -1000) (7000 1000))
  (TEXT "HELLO" (5000 6000) (L 1) (H 1500) (W 100) (MIRRORED) (FREE) 77)
  (TEXT (REFDES) (COMP "R2") (0 1500) (L 1) (N "REF"))
  (STRAT 2 (N "Fast") (DIAG MAX) (PASS 1 (MAZE) (ENABLED) (VIA 40)) (L 1 (COST 30)))
  (PLACESTRAT (MATRXNODRC) (PASS 3 (SWAPCOMP) (ITERATIONS 7)))
  (COLOR NET (L 1) (GROUP 0) (VALUE 255))
  (COLOR OBS KEEPOUT (L 1) (GROUP 2) (VALUE 65280))
  (COLOR NET (L 1) (GROUP 0) (VALUE 16711680))
  (REPORT (OUTPUT "art01.gbr") (DEVICE "GERBER") (ENABLED) (COLORCOUNT 1 (COLOR VIA (L 255) (GROUP 0) (VALUE 7))))
  (ERR "too close" (1000 2000) (L 1) (ERRKIND 3) (VALUE 50) (CHECKVALUE 100) (AUTHORIZE))
  (APERTURE 1 (DCODE 10) (KIND FLASH) (SHAPE round) (WIDTH 600) (HEIGHT 600))
  (PINMAP (DBUID 77) (DBPIN "1") (ORIGINUID "U5") (ORIGINPIN "A1"))
  (EXT 40 (UID 9) (STR "hello") (DATA 01 ff 7A))
  (ATTR COMP 1 USER "note" 12)
  (NOTE "whole design"))");

// Compares the whole listing at once, so a changed default shows up as well as a changed value.
// The route of GND shows two rules. (V 1) and (L 2) follow the second pair and so belong to that
// corner, giving 900:1:2:0. The last corner is written at x 30000 but lies on pin 2 of R2, at
// 30000 + 6000, and with the shift of 132000 it is read as 168000.
TEST_F(Sections, EveryObjectAndDesignSectionIsStoredAsAnotherReaderReadsIt) {
    TSN_REQUIRE_PYTHON("struct");
    std::string path;
    ASSERT_TRUE(convert(Everything, path)) << errors();
    EXPECT_EQ(sink.errorCount(), 0);
    // Each key stands for a message that the run must have left in the sink; streaming the key
    // names the one that is absent.
    for (int key : {InfoComponents, InfoNets, InfoConnections, InfoObstacles, InfoTexts, InfoMarkers,
                    InfoReports, InfoApertures, InfoExtensions, InfoSaving})
        EXPECT_TRUE(sink.entries().count(key)) << key;
    // The slots the file leaves alone keep their defaults; the reader's other lines are the file's.
    std::istringstream lines(read("read_design.py", path));
    // Lines of the slot named Sweep are dropped before the comparison, and the line ends that
    // getline removes are put back.
    std::string got;
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("sf Sweep", 0) != 0)
            got += l + "\n";
    // The save moves the board by (132000, 126000); owned objects keep their owner's frame.
    EXPECT_EQ(
        got,
        "sf Fast diag=3 passes=4114,4098,18,18,0 via=50,40,50,50,100 cost1=30\n"
        "ps matrix=512 method3=16 iterations3=7\n"
        "comp R1 part=RES100 value=100R at=142000,146000 rot=5400 state=532 kind=0 fp=1 pack=1 group=0\n"
        "comp R2 part= value= at=162000,146000 rot=0 state=128 kind=0 fp=1 pack=0 group=3\n"
        "net GND width=1200 min=480 max=2000 mask=65533 style=16 group=0 weight=50 flags=16385\n"
        "net VCC width=2 min=1 max=480 mask=65535 style=8 group=0 weight=40 flags=2\n"
        // the second connection has one end only and is dropped
        "conn net=1 1.1-2.2 142000,146000:900:0:1:0 152000,146000:900:1:2:0 168000,146000:900:0:2:1\n"
        "obs EDGE kind=0 layer=0 fill=0 flags=0 net=-32767 owner=0 width=200 132000,126000:0:0:0:0 "
        "232000,126000:0:0:0:0 232000,206000:0:0:0:0 132000,206000:0:0:0:0\n"
        "obs  kind=1 layer=1 fill=4 flags=0 net=1 owner=0 width=60 132000,126000:0:0:0:0 "
        "133000,126000:0:0:0:0 "
        "133000,127000:0:0:0:0 132000,126000:0:0:0:0\n"
        "obs 6 kind=10 layer=1 fill=0 flags=0 net=-2 owner=1 width=60 -1000,-1000:0:0:0:0 7000,-1000:0:0:0:0 "
        "7000,1000:0:0:0:0 -1000,-1000:0:0:0:0\n"
        "text 'HELLO' name=HELLO at=137000,132000 h=1500 w=100 layer=1 type=0 flags=1 owner=0\n"
        "text '&Comp' name=REF at=0,1500 h=4500 w=600 layer=1 type=1 flags=0 owner=-2\n"
        // the second rule for nets on layer 1, group 0 replaced the first
        "color 4/0/1/0=16711680\n"
        "color 5/1/1/2=65280\n"
        "rpt output=art01.gbr device=GERBER flags=16387 colours=2/0/255/0=7\n"
        "attr key=4 10.1/0.0 text=note number=12\n"
        "error too close at=133000,128000 type=3 layer=1 flags=1 value=50 check=100\n"
        "app d=10 kind=2 shape=1 600x600\n"
        "pinmap uid=77 pin=1 origin=U5.A1\n"
        "ext type=40 key=9 strings=hello data=01ff7a\n");
}

// The design's own HEADER comes second, after the one in Prefix with USERDIV 1000, so the cases
// also show that a later header adds to the earlier one. VIEW gives a corner and a size: -100 200
// 5000 4000 is stored as the corners -100,200 and 4900,4200.
TEST_F(Sections, HeaderViewResumeDisplayAndDrillChartSettingsAreKept) {
    TSN_REQUIRE_PYTHON("struct");
    // The expected text is the complete output of the reader, so settings that a case does not
    // write are checked at their defaults.
    struct Case {
        const char* id;
        const char* header;
        const char* expected;
    };
    // In the last case 2147483000 + 5000 would be 2147488000, beyond the largest 32-bit value, and
    // the right edge is held at 2147483647 while the height is still added as usual.
    const Case cases[] = {
        {"every setting",
         "(HEADER (VIEW -100 200 5000 4000) (RESUME 3 1 2 3 4) (DISPLAYPRECISION 25) (DRLCHARTLOC -7 8)"
         " (DRLCHARTTEXTHEIGHT 9000) (DRLCHARTLINEWIDTH 300))",
         "header view=-100,200,4900,4200 resume=3:1,2,3,4 precision=25 chart=-7,8:9000:300\n"},
        // 60 follows the user divisor (1000 in the prefix's header) when the section ends
        {"precision 60", "(HEADER (DISPLAYPRECISION 60))",
         "header view=0,0,0,0 resume=0:0,0,0,0 precision=1000 chart=0,0:6000:480\n"},
        {"a later precision wins", "(HEADER (DISPLAYPRECISION 60) (USERDIV 500) (DISPLAYPRECISION 30))",
         "header view=0,0,0,0 resume=0:0,0,0,0 precision=30 chart=0,0:6000:480\n"},
        // without a setting the store gives the design resolution (60)
        {"a view at the coordinate limit stays at the limit", "(HEADER (VIEW 2147483000 0 5000 1))",
         "header view=2147483000,0,2147483647,1 resume=0:0,0,0,0 precision=60 chart=0,0:6000:480\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::string path;
        ASSERT_TRUE(convert(design(std::string("  ") + c.header), path)) << errors();
        // The script is run directly here because it needs the --header option in front of the
        // path.
        const tsn::test::ToolResult r =
            tsn::test::runTool({tsn::test::pythonProgram(),
                                (tsn::test::sourceDir() / "read_design.py").string(), "--header", path});
        // A failed script ends the test here with its own output, before that output could be
        // mistaken for wrong settings.
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output, c.expected);
    }
}

} // namespace

namespace {

// Two placed parts and a net, for the cases below.
const std::string Placed = R"(
  (NET "GND" (BW 500) (BMAX 5000))
  (COMP "R1" (SYM "DIP2") (10000 20000))
  (COMP "R2" (SYM "DIP2") (30000 20000))
)";

// Each body holds one mistake and follows the valid objects of Placed, so that R1, R2 and GND are
// found and the conversion fails on the mistake under test.
TEST_F(Sections, BadObjectsAreReportedWithTheirLineAndWriteNothing) {
    // 1001 corners are one more than a connection holds. Their x values step by 10, so no two
    // corners coincide.
    std::string manyCorners = "(C (NET \"GND\") (P \"R1\" 1) (P \"R2\" 1)";
    for (int i = 0; i < 1001; ++i)
        manyCorners += " (" + std::to_string(i * 10) + " 0)";
    manyCorners += ")";
    // The 150 letters exceed the 100 that a text holds.
    const std::string longText = "(TEXT \"" + std::string(150, 'T') + "\" (0 0))";
    // The body is a std::string because two of them are built above at run time. The message is
    // only a part of the expected report, which also carries the line.
    struct Case {
        const char* id;
        std::string body;
        const char* message;
    };
    // Several limits follow from Prefix and Placed: two layers, one via padstack, and two
    // components already placed, so that a third is the highest number allowed. The reach ends at
    // 1073741823, which is 2 to the power 30 less 1. A track counts with half its width:
    // 1073100000 + 2000000 / 2 gives the 1074100000 of the message, although both corners lie
    // inside. In the truncated case four lists are open, the tail closes two, and MIN and BEGIN
    // stay open at the end.
    const Case cases[] = {
        {"truncated inside a component", "(COMP \"R3\" (SYM \"DIP2\") (1000",
         "The file ends inside an open list"},
        {"not a number", "(NET \"N\" (W nan))", "An integer value is expected here"},
        {"unknown layer name", "(NET \"N\" (L \"INNER7\" YES))", "Layer name not found"},
        {"text beyond its record", longText, "A text holds at most 100 characters"},
        {"number beyond the count", "(COMP 7 \"R7\" (SYM 1))", "The value must lie between 0 and 3"},
        {"missing footprint", "(COMP \"U1\" (SYM \"NOSUCH\"))", "Padstack or footprint not found"},
        {"no footprint at all", "(COMP \"U2\")", "No footprint found for the component"},
        {"missing net", "(C (NET \"NOPE\") (P \"R1\" 1) (P \"R2\" 1))", "Net not found"},
        {"missing component", "(C (NET \"GND\") (P \"U9\" 1) (P \"R2\" 1))", "Component not found"},
        {"missing pin", "(C (NET \"GND\") (P \"R1\" \"9\") (P \"R2\" 1))",
         "has no pin of that name or number"},
        {"three ends", "(C (NET \"GND\") (P \"R1\" 1) (P \"R2\" 1) (P \"R2\" 2))",
         "A connection has only two ends"},
        {"via before the first corner", "(C (NET \"GND\") (V 1) (0 0))",
         "A via comes before the first corner"},
        {"flag before the first corner", "(SEG (NET \"GND\") (LOCKED) (0 0))", "A corner flag comes before"},
        {"connection without its net", "(C (P \"R1\" 1) (P \"R2\" 1) (0 0) (10 0))",
         "A connection names no net"},
        {"connection beyond its corners", manyCorners, "A connection holds at most 1000 corners"},
        {"via beyond the via padstacks", "(C (NET \"GND\") (P \"R1\" 1) (P \"R2\" 1) (0 0) (V 2))",
         "The value must lie between 0 and 1"},
        {"layer beyond the design", "(OBS (KEEPOUT) (L 3) (0 0) (10 0) (10 10))",
         "The value must lie between 0 and 2"},
        {"obstacle without corners", "(OBS (KEEPOUT) (L 1))", "An obstacle needs at least one corner"},
        {"circle of two corners", "(OBS (KEEPOUT) (L 1) (CIRCLE) (0 0) (10 0))",
         "A circle needs three corners"},
        {"pin before the owner", "(OBS (COMPOUTLINE) (L 1) (P 1) (0 0) (10 0) (10 10))",
         "A pin is named before the obstacle's owner"},
        {"arc before the first corner", "(OBS (KEEPOUT) (L 1) (CW) (0 0) (10 0) (10 10))",
         "An arc direction comes before the first corner"},
        {"error kind beyond the kinds", "(ERR (0 0) (L 1) (ERRKIND 35))",
         "The value must lie between 0 and 34"},
        {"marker without its kind", "(ERR (0 0) (L 1))", "An error marker needs its error kind"},
        {"extension of a reserved type", "(EXT 12 (UID 1) (DATA 00))", "invalid record type"},
        {"extension without its type", "(EXT (UID 1))", "extension record number is missing"},
        {"extension data not hexadecimal", "(EXT 40 (UID 1) (DATA 0g))", "not a hexadecimal value"},
        {"colour rule without value", "(COLOR NET (L 1) (GROUP 0))", "needs its L, GROUP and VALUE lists"},
        {"colour rule for nothing", "(COLOR WIDGET (L 1) (GROUP 0) (VALUE 1))", "names no object it colours"},
        {"report with a colour missing", "(REPORT (COLORCOUNT 2 (COLOR NET (L 1) (GROUP 0) (VALUE 1))))",
         "'Color' keyword expected."},
        {"strategy slot beyond nine", "(STRAT 9 (DIAG ON))", "The value must lie between 0 and 8"},
        {"pin map without its component", "(PINMAP (DBPIN \"1\"))", "A pin map entry needs its DBUID"},
        {"aperture without its D code", "(APERTURE (WIDTH 10))", "An aperture needs its D code"},
        {"attribute of an unknown kind", "(ATTR BOGUS 1 USER \"x\" 1)", "This keyword is not allowed here"},
        {"resume state beyond eight", "(HEADER (RESUME 9 0 0 0 0))", "The value must lie between 0 and 8"},
        {"resume without its window", "(HEADER (RESUME 1 0 0))", "An integer value is expected here"},
        {"view of negative width", "(HEADER (VIEW 0 0 -5 10))", "The value must not be negative"},
        {"drill chart text of no height", "(HEADER (DRLCHARTTEXTHEIGHT 0))", "between 1 and 300000000"},
        {"drill chart line too wide", "(HEADER (DRLCHARTLINEWIDTH 1000001))", "between 1 and 1000000"},
        // Values beyond the board's reach, each named with its value at its line.
        {"segment corner at the end of the number range",
         "(NET \"FREE\")\n  (SEG (NET \"FREE\") (L 1) (BW 400) (50000 50000) (50000 2147483647) (V 1) (60000 50000))",
         "between -1073741823 and 1073741823, not 2147483647"},
        {"connection corner beyond reach", "(C (NET \"GND\") (P \"R1\" 1) (P \"R2\" 1) (L 1) (-2000000000 0) (10 0))",
         "between -1073741823 and 1073741823, not -2000000000"},
        {"track wide enough to reach beyond", "(SEG (NET \"GND\") (L 1) (BW 2000000) (1073000000 0) (1073100000 0))",
         "The object would reach beyond what the board can hold, to 1074100000"},
        {"obstacle corner beyond reach", "(OBS (KEEPOUT) (L 1) (0 0) (1073741824 0) (0 10))",
         "between -1073741823 and 1073741823, not 1073741824"},
        {"unused corner outside a placement matrix", "(OBS (KEEPOUT) (L 1) (0 0) (10 *****) (0 10))",
         "Only a placement matrix has corners of \"*****\""},
        {"obstacle corner width beyond reach", "(OBS (KEEPOUT) (L 1) (0 0) (WIDTH 2000000000) (10 0) (0 10))",
         "not 2000000000"},
        {"text placed beyond reach", "(TEXT \"FAR\" (0 -1500000000) (L 1))", "not -1500000000"},
        {"text too high", "(TEXT \"TALL\" (0 0) (L 1) (H 1200000000))", "not 1200000000"},
    };
    // The cases share one directory, and the trace names the case in which a check fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Without this removal a library written by one case would also fail the existence check
        // of the cases after it.
        fs::remove(dir / "DESIGN.LLB");
        std::string path;
        EXPECT_FALSE(convert(design(Placed + "  " + c.body), path));
        const std::string e = errors();
        EXPECT_NE(e.find(c.message), std::string::npos) << e;
        EXPECT_NE(e.find("line "), std::string::npos) << e;
        // A refused design must not leave a library behind, not even a partly written one.
        EXPECT_FALSE(fs::exists(dir / "DESIGN.LLB"));
    }
}

// The two segments meet at 20000,20000 and each names one pin, so together they reach from R1 to
// R2. The second has no BW and takes the 500 of its net, which shows that a width is not carried
// over from the segment before.
TEST_F(Sections, SegmentsAreJoinedIntoTheirNetsConnections) {
    TSN_REQUIRE_PYTHON("struct");
    std::string path;
    // The unrouted connection gives the net its pads; the segments route it.
    ASSERT_TRUE(convert(design(Placed + R"(
  (C (NET "GND") (P "R1" 1) (P "R2" 1))
  (SEG (NET "GND") (P "R1" 1) (L 1) (BW 700) (10000 20000) (20000 20000))
  (SEG (NET "GND") (P "R2" 1) (L 1) (20000 20000) (30000 20000)))"),
                        path))
        << errors();
    // The segments must not add a message of their own for connections: one entry is expected, not
    // two.
    EXPECT_EQ(sink.entries().count(InfoConnections), 1u);
    // One routed connection in place of the unrouted one: the first segment's width, the second
    // the net's, both on layer 1.
    const std::string got = read("read_design.py", path);
    // Width and layer stand on the corner that begins a leg, so the last corner, where no leg
    // begins, reads 0:0:0:0.
    EXPECT_NE(
        got.find("conn net=1 1.1-2.1 10000,20000:700:0:1:0 20000,20000:500:0:1:0 30000,20000:0:0:0:0\n"),
        std::string::npos)
        << got;
    // An unrouted connection left beside the routed one would start at the same pad with the net's
    // width 500 and layer 0.
    EXPECT_EQ(got.find("10000,20000:500:0:0:0"), std::string::npos) << got;
}

// A route that runs beyond the parts (the file has no outline to widen the design) arrives with
// every corner: the segments are joined before anything in the design covers them.
TEST_F(Sections, ARouteBeyondThePartsKeepsItsCorners) {
    // The comparison needs the Python reader with its struct module, as in the other tests that
    // read a design back.
    TSN_REQUIRE_PYTHON("struct");
    std::string path;
    // One segment names both pins and climbs to y 60000, while the parts lie at y 20000. The two
    // upper corners are the ones that would be lost if the design were cut to its parts.
    ASSERT_TRUE(convert(design(Placed + R"(
  (SEG (NET "GND") (P "R1" 1) (P "R2" 1) (L 1) (BW 700) (10000 20000) (10000 60000) (30000 60000) (30000 20000)))"),
                        path))
        << errors();
    const std::string got = read("read_design.py", path);
    // Written from either end.
    const bool forward = got.find("conn net=1 1.1-2.1 10000,20000:700:0:1:0 10000,60000:700:0:1:0 "
                                  "30000,60000:700:0:1:0 30000,20000:0:0:0:0\n") != std::string::npos;
    // Read from the other end, the line is not just the same corners turned round: the values
    // belong to the leg that a corner begins, so the zeros move from the pad of R2 to that of R1.
    const bool backward = got.find("conn net=1 2.1-1.1 30000,20000:700:0:1:0 30000,60000:700:0:1:0 "
                                   "10000,60000:700:0:1:0 10000,20000:0:0:0:0\n") != std::string::npos;
    // The direction is left open because both describe the same copper; the listing is printed if
    // neither is found.
    EXPECT_TRUE(forward || backward) << got;
}

// A routed segment of a net that no pin joins cannot become a connection: the saved design
// keeps its copper as a free-trace obstacle made from a connection, on its layer and with its
// width, where the other reader finds it.
TEST_F(Sections, ASegmentOfANetWithoutPinsIsKeptAsAnObstacle) {
    TSN_REQUIRE_PYTHON("struct");
    std::string path;
    // LOOSE is declared after GND and is therefore net 2. It has no pin, so there is no pair of
    // ends that a connection could name.
    ASSERT_TRUE(convert(design(Placed + R"(
  (NET "LOOSE" (BW 500))
  (SEG (NET "LOOSE") (L 2) (BW 700) (12000 25000) (26000 25000)))"),
                        path))
        << errors();
    const std::string got = read("read_design.py", path);
    // Checked apart from the obstacle below, since copper stored in both forms would be there
    // twice.
    EXPECT_EQ(got.find("conn net=2"), std::string::npos) << got;
    // The two spaces after obs enclose an empty name. The net field holds the same -32767 as the
    // outline in the first test, so the obstacle is not tied to net 2; width 700 and layer 2 are
    // kept on the corners too.
    EXPECT_NE(got.find("obs  kind=0 layer=2 fill=0 flags=512 net=-32767 owner=0 width=700 "
                       "12000,25000:700:0:2:0 26000,25000:700:0:2:0\n"),
              std::string::npos)
        << got;
}

} // namespace

namespace {

// Random outlines and routes written as a file, converted, and read back by the independent
// reader: every corner, width, layer, via and flag arrives as generated, moved by the board
// shift of the save (read off the outline at the origin).
TEST_F(Sections, RandomOutlinesAndRoutesArriveAsGenerated) {
    TSN_REQUIRE_PYTHON("struct");
    // The fixed seed repeats the same values on each run with the same standard library, so a
    // failure can be repeated. Distributions may differ between libraries, and for that reason no
    // check depends on a particular number.
    std::mt19937 rng(86);
    // Both bounds are included, so pick(0, 3) == 0 is true about once in four draws.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The outline comes first and begins at 0 0, so its first corner as read back is the shift
    // itself. At 600000 it also encloses the generated corners, which end at 500000.
    std::string body = Placed + "  (OBS \"EDGE\" (OUTLINE) (0 0) (600000 0) (600000 600000) (0 600000))\n";
    // After the pair, the fields stand in the order in which the reader prints them: width, via,
    // layer, flags.
    struct Corner {
        int x, y, width, via, layer, flags;
    };
    // What is written into the body is kept here as well, in file order, and serves later as the
    // expected result.
    std::vector<std::vector<Corner>> obstacles, routes;
    std::vector<int> layers, widths;
    for (int i = 0; i < 40; ++i) {
        std::vector<Corner> cs;
        layers.push_back(pick(1, 2));
        widths.push_back(pick(60, 5000));
        body += "  (OBS (KEEPOUT) (L " + std::to_string(layers.back()) + ") (W " +
                std::to_string(widths.back()) + ")";
        // Three corners are the least, so that each outline encloses an area. The count falls in
        // the condition, so the body of the loop sees n from the count less one down to 0.
        for (int n = pick(3, 30); n-- > 0;) {
            // The zeros are expected values: these corners are written without a width, via, layer
            // or flag of their own.
            cs.push_back({pick(1000, 500000), pick(1000, 500000), 0, 0, 0, 0});
            body += " (" + std::to_string(cs.back().x) + " " + std::to_string(cs.back().y) + ")";
        }
        body += ")\n";
        obstacles.push_back(cs);
    }
    for (int i = 0; i < 20; ++i) {
        std::vector<Corner> cs;
        body += "  (C (NET \"GND\") (P \"R1\" 1) (P \"R2\" 1)";
        // Each corner's values follow its pair; the ends lie on the pads, as the store keeps them.
        for (int n = pick(2, 40), first = n; n-- > 0;) {
            // A braced list is evaluated from left to right, so the order of the random draws is
            // fixed.
            Corner k{pick(1000, 500000), pick(1000, 500000), pick(100, 3000), 0, pick(1, 2), 0};
            // The first pass sees n at first - 1 and the last sees 0. With two corners those are 1
            // and 0, so both are placed on pads and none in between.
            if (n == first - 1)
                k.x = 10000, k.y = 20000;
            else if (n == 0)
                k.x = 30000, k.y = 20000;
            // Layer and width are written for each corner, since a value once given would
            // otherwise hold for the following corners too.
            body += " (" + std::to_string(k.x) + " " + std::to_string(k.y) + ") (L " +
                    std::to_string(k.layer) + ") (BW " + std::to_string(k.width) + ")";
            // The last corner gets no via: it ends on the pad of R2 and no leg begins there. The
            // comma keeps the text and the expected value under the same condition.
            if (n > 0 && pick(0, 3) == 0)
                body += " (V 1)", k.via = 1;
            // A lock may fall on any corner, the two on the pads included.
            if (pick(0, 4) == 0)
                body += " (LOCKED)", k.flags = 1;
            cs.push_back(k);
        }
        body += ")\n";
        routes.push_back(cs);
    }
    std::string path;
    ASSERT_TRUE(convert(design(body), path)) << errors();
    std::istringstream lines(read("read_design.py", path));
    std::vector<std::string> obs, conns;
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind("obs ", 0) == 0)
            obs.push_back(l);
        else if (l.rfind("conn ", 0) == 0)
            conns.push_back(l);
    }
    // One obstacle more than generated, for the outline. These two assertions stop the test before
    // the loops below index past the end of the lists.
    ASSERT_EQ(obs.size(), obstacles.size() + 1);
    ASSERT_EQ(conns.size(), routes.size());
    int dx = 0, dy = 0;
    // %*d reads the width without storing it, so the two stored numbers make the result 2. dx and
    // dy are then the shift added to each expected corner.
    ASSERT_EQ(std::sscanf(obs[0].c_str() + obs[0].find("width="), "width=%*d %d,%d", &dx, &dy), 2) << obs[0];
    // Builds the expected text in the reader's own form, so that a route or outline is compared as
    // one string. It captures dx and dy by reference and is called only after they are read.
    auto corners = [&](const std::vector<Corner>& cs, bool closed) {
        std::string s;
        for (const Corner& k : cs)
            s += " " + std::to_string(k.x + dx) + "," + std::to_string(k.y + dy) + ":" +
                 std::to_string(k.width) + ":" + std::to_string(k.via) + ":" + std::to_string(k.layer) + ":" +
                 std::to_string(k.flags);
        if (closed) // an outline is closed onto its first corner
            s += " " + std::to_string(cs[0].x + dx) + "," + std::to_string(cs[0].y + dy) + ":0:0:0:0";
        return s;
    };
    // Index i + 1 passes over the outline. The search begins at the layer field, so the name and
    // kind in front of it are not compared.
    for (size_t i = 0; i < obstacles.size(); ++i)
        EXPECT_NE(obs[i + 1].find("layer=" + std::to_string(layers[i]) +
                                  " fill=4 flags=0 net=-32767 owner=0 width=" + std::to_string(widths[i]) +
                                  corners(obstacles[i], true)),
                  std::string::npos)
            << i << ": " << obs[i + 1];
    // Here the whole line must be equal, so an additional corner at the end of a route fails as
    // well.
    for (size_t i = 0; i < routes.size(); ++i)
        EXPECT_EQ(conns[i], "conn net=1 1.1-2.1" + corners(routes[i], false)) << i;
}

} // namespace

namespace {

// Points the layout program's settings at `ini` for the life of the object.
class SettingsHome {
public:
    // The installation's file stands as the user's own settings too.
    SettingsHome(const fs::path& root, const std::string& ini) : config_("XDG_CONFIG_HOME", root.string()) {
        // The value is copied at once because the setenv below may make this pointer invalid. An
        // unset variable gives null, from which a std::string must not be built.
        const char* old = std::getenv("TSN_HOME");
        previous_ = old ? old : "";
        // The settings file is in place before TSN_HOME leads to it.
        tsn::test::writeFile(root / "Tessarine" / "1.1" / "NimbPCB.ini", ini);
        setenv("TSN_HOME", root.c_str(), 1);
    }
    // The body of the destructor runs before the members are destroyed, so previous_ is still
    // there to be put back and config_ ends after it.
    ~SettingsHome() { setenv("TSN_HOME", previous_.c_str(), 1); }

private:
    tsn::test::ScopedEnv config_;
    std::string previous_;
};

// A library made by this converter serves the footprints and padstacks that a later file names
// but does not hold.
TEST_F(Sections, FootprintsAndPadstacksMissingFromTheFileComeFromTheLibraries) {
    TSN_REQUIRE_PYTHON("struct");
    std::string library;
    // This first conversion holds padstacks and a footprint but no component, and its output file
    // becomes the library of the second.
    ASSERT_TRUE(convert(R"((MIN (VERSION 7001) (L 2) (V 1) (BEGIN
  (THRU "PAD60" (L 1 (ROUND 3600)) (L 2 (ROUND 3600)))
  (THRU "PAD80" (L 1 (SQUARE 4800)) (L 2 (SQUARE 4800)))
  (SYM "SOT3" (P "1" 0 0 "PAD60") (P "2" 5000 0 1) (P "3" 2500 4000 1))
  (END))))",
                        library, "shelf.min"))
        << errors();
    // Both sections name the same file, one for footprints and one for padstacks. The object must
    // live until the second conversion is done, since its destructor takes the settings away.
    const SettingsHome home(dir / "home",
                            "[LIBRARY]\nshelf=" + library + "\n[PADSTACK_LIB]\nshelf=" + library + "\n");
    std::string path;
    // PAD80 and SOT3 are not defined in this design or in Prefix, so they can only come from the
    // shelf.
    ASSERT_TRUE(convert(design(R"(
  (SYM "SQ1" (P "1" 0 0 "PAD80"))
  (COMP "Q1" (SYM "SOT3") (5000 5000)))"),
                        path))
        << errors();
    // The new design is read as a library to show that it holds its own copy of PAD80 and SOT3,
    // not just their names.
    const std::string got = read("read_library.py", path);
    EXPECT_NE(got.find("thru PAD80 flags=0 L1=2:4800,4800,4800,4800"), std::string::npos) << got;
    EXPECT_NE(got.find("sym SQ1 flags=0 pads=1 1@0,0/2:0"), std::string::npos) << got;
    EXPECT_NE(got.find("sym SOT3 flags=0 pads=3 "), std::string::npos) << got;
    // The local name hides the function design() from here to the end of the test. In the check,
    // fp=3 follows from the order: DIP2 is 1, SQ1 is 2, and SOT3 is added after them.
    const std::string design = read("read_design.py", path);
    EXPECT_NE(design.find("comp Q1 part= value= at=5000,5000 rot=0 state=0 kind=0 fp=3 "), std::string::npos)
        << design;
}

} // namespace


namespace {

// A segment that reaches from the parts almost to the edge of the board's reach: the repair of
// the save shrinks the design and moves it into the workspace as one, the copper made of the
// segment as far from the parts as before in the new units.
TEST_F(Sections, ASegmentReachingTheEdgeOfTheRangeMovesWithTheParts) {
    TSN_REQUIRE_PYTHON("struct");
    std::string path;
    // The far corner lies 823 units inside the limit of -1073741823, and half the width of 400
    // takes only 200 of them, so the file is accepted as written.
    ASSERT_TRUE(convert(design(Placed + R"(
  (SEG (NET "GND") (L 1) (BW 400) (50000 50000) (-1073741000 50000)))"),
                        path))
        << errors();
    std::istringstream lines(read("read_design.py", path));
    // Positions are kept by component name, because the checks compare distances between objects
    // and not absolute places, which the save changes.
    std::map<std::string, std::pair<long, long>> at;
    std::vector<std::pair<long, long>> copper;
    long width = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::string word, name, place;
        f >> word;
        if (word == "comp") {
            f >> name;
            // Skips the fields between the name and the position; the loop also ends when the line
            // has no more fields.
            while (f >> place && place.rfind("at=", 0) != 0) {
            }
            std::sscanf(place.c_str(), "at=%ld,%ld", &at[name].first, &at[name].second);
        } else if (word == "obs") {
            // Only a field of the form x,y:width gives all three numbers, so the other fields of
            // the line fall through without a match.
            for (std::string field; f >> field;) {
                long x = 0, y = 0, w = 0;
                if (field.rfind("width=", 0) == 0)
                    width = std::stol(field.substr(6));
                else if (std::sscanf(field.c_str(), "%ld,%ld:%ld", &x, &y, &w) == 3)
                    copper.emplace_back(x, y);
            }
        }
    }
    ASSERT_EQ(at.size(), 2u);
    ASSERT_EQ(copper.size(), 2u) << "the segment of a net without pins is kept as an obstacle";
    // The track was 400 wide in the file, so its width as read back gives the factor by which the
    // design was shrunk.
    const double f = width / 400.0; // the design's shrinking
    EXPECT_LT(f, 1) << "the design was shrunk to be moved";
    const auto [x1, y1] = at["R1"];
    EXPECT_EQ(at["R2"].first - x1, std::lround(20000 * f));
    // Sorting by x puts the far, negative end first, whichever end of the segment was written
    // first.
    std::sort(copper.begin(), copper.end());
    EXPECT_NEAR(double(copper[1].first - x1), 40000 * f, 2) << "the end by the parts stays by them";
    EXPECT_NEAR(double(copper[1].second - y1), 30000 * f, 2);
    // The long distance makes this a sharp test of the factor: an error of one millionth in f
    // would move the expected place by about 1074 units, while only 2 are allowed for rounding.
    EXPECT_NEAR(double(copper[0].first - x1), (-1073741000 - 10000) * f, 2) << "and the far end as far";
}

} // namespace
