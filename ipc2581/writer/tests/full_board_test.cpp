// The full test board (four copper layers, stackup and impedance, every standard primitive,
// user primitives, a font, padstacks, a route and layer features) checked by the schema and by
// an independent reader; and the faults of the padstack, route and component managers.

#include "export_run.h"
#include "ipc2581/export_errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace ipc2581_test;

namespace {

// The reader's lines that start with `prefix`.
std::vector<std::string> linesStarting(const std::string& output, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    // Searching backwards from position 0 can match only at index 0, so this is a prefix test. A
    // line such as "phynet PHYSICAL GND" is therefore not picked up by the prefix "net ".
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

} // namespace

TEST(FullBoardTest, IsValidAndEveryReferenceResolves) {
    tsn::test::TempDir dir;
    TestBoard board({.fullBoard = true});
    RecordingHandler handler;
    const auto path = dir / "full.xml";
    ExportResult result = exportBoard(board, handler, path, board.contentInfo());
    EXPECT_TRUE(result.answer) << result.thrownText;
    ASSERT_TRUE(result.file);
    // ADD_FAILURE does not end the test, so every report is listed and not just the first.
    for (const auto& report : handler.reports)
        ADD_FAILURE() << report.category << ": " << report.description;
    // The board keeps the answers it received, grouped by operation, and one false is enough to
    // fail. An operation with an empty list passes, since all_of is true for an empty range.
    for (const auto& [operation, answers] : board.answers)
        EXPECT_TRUE(std::all_of(answers.begin(), answers.end(), [](bool a) { return a; })) << operation;

    TSN_REQUIRE_TOOL("xmllint");
    EXPECT_EQ(lintErrors(path, true), "");

    // The module check comes after the engine and schema checks, so skipping here gives up only
    // the reader's part; failures already recorded remain.
    if (!tsn::test::havePythonModules({"lxml"}))
        GTEST_SKIP() << "python3-lxml is missing (scripts/bootstrap installs it)";
    const tsn::test::ToolResult read =
        tsn::test::runTool({tsn::test::pythonProgram(), READ_FULL_BOARD_SCRIPT, path.string()});
    // The exit code and the PROBLEM lines are checked separately, and the whole output is attached
    // to the failure, because the expectations below all depend on this one run.
    EXPECT_EQ(read.exitCode, 0) << read.output;
    EXPECT_TRUE(linesStarting(read.output, "PROBLEM").empty()) << read.output;
    // at(0) throws if the reader printed no such line, where operator[] would read past the end of
    // an empty vector. The expected line lists sixteen primitives in alphabetical order.
    EXPECT_EQ(linesStarting(read.output, "standard primitives:").at(0),
              "standard primitives: Butterfly Circle Contour Diamond Donut Ellipse Hexagon Moire Octagon Oval "
              "RectCenter RectCham RectCorner RectRound Thermal Triangle")
        << read.output;
    // The whole line serves as the prefix here, so both counts are checked by finding it exactly
    // once.
    EXPECT_EQ(linesStarting(read.output, "user entries: 2 fonts: 1").size(), 1u) << read.output;
    const auto pads = linesStarting(read.output, "padstack pad");
    // The first four pads use ROUND_20 and run from TOP at index 0 to BOTTOM at index 3; the other
    // sixteen start at index 4 with STD_3. The size is asserted because fixed indexes are read
    // next.
    ASSERT_EQ(pads.size(), 4u + 16u) << read.output;
    EXPECT_EQ(pads[0], "padstack pad TOP 1.5 1.5 ROUND_20");
    EXPECT_EQ(pads[3], "padstack pad BOTTOM 1.5 1.5 ROUND_20");
    EXPECT_EQ(pads[4], "padstack pad TOP 0.5 2.5 STD_3");
    EXPECT_EQ(linesStarting(read.output, "padstack hole"), std::vector<std::string>{"padstack hole VIA1 1.5 1.5"});
    EXPECT_EQ(linesStarting(read.output, "route"), std::vector<std::string>{"route GND layers 2"});
    const auto features = linesStarting(read.output, "feature");
    // Step and route: per copper layer a pad, four features, a hole, a slot, a fiducial and a
    // user feature.
    EXPECT_EQ(features.size(), 2u * 2u * 9u) << read.output;
    // Unlike the pads, features are looked up by their full text, so their order in the file is
    // left open.
    EXPECT_NE(std::find(features.begin(), features.end(), "feature TOP Hole 3 2"), features.end())
        << read.output;
    EXPECT_NE(std::find(features.begin(), features.end(), "feature BOTTOM Features 2.5 0.5"), features.end())
        << read.output;

    // The assembly: the reader has matched the BOM with the components, every component with a
    // package that has a land pattern, and each net pin with a pin of a placed package.
    EXPECT_EQ(linesStarting(read.output, "package"),
              (std::vector<std::string>{"package SOIC8 SOIC pads 8 pins P1 P2 P3 P4 P5 P6 P7 P8",
                                        "package R0603 CHIP pads 2 pins P1 P2"}))
        << read.output;
    // The last word is true for exactly the two parts on BOTTOM, U2 and R3. A change to side or
    // mirroring in the test board has to keep the two in step.
    EXPECT_EQ(linesStarting(read.output, "component"),
              (std::vector<std::string>{"component U1 SOIC8 TOP 1 1 0 false", "component U2 SOIC8 BOTTOM 3 1 180 true",
                                        "component R1 R0603 TOP 1 2 90 false", "component R2 R0603 TOP 1.5 2 0 false",
                                        "component R3 R0603 BOTTOM 3 2 0 true"}))
        << read.output;
    // The number after each part equals the count of designators behind it: 2 for U1 and U2, 3 for
    // R1 to R3. Together they account for the five components above.
    EXPECT_EQ(linesStarting(read.output, "bom"),
              (std::vector<std::string>{"bom BOM1 IC-QUADNAND 2 PROGRAMMABLE U1 U2",
                                        "bom BOM1 RES-10K 3 ELECTRICAL R1 R2 R3"}))
        << read.output;
    // The space in the prefix limits the match to lines whose first word is exactly "net". Between
    // them the four nets use both pins of each resistor once.
    EXPECT_EQ(linesStarting(read.output, "net "),
              (std::vector<std::string>{"net GND GROUND U1.P4 U2.P4 R1.P2 R3.P2", "net VCC POWER U1.P8 U2.P8 R1.P1",
                                        "net OUT SIGNAL U1.P3 R2.P1 U2.P1", "net SENSE SIGNAL R2.P2 R3.P1"}))
        << read.output;
    EXPECT_EQ(linesStarting(read.output, "avl"),
              (std::vector<std::string>{"avl IC-QUADNAND MPN-QN-A* MPN-QN-B",
                                        "avl RES-10K MPN-10K-A* MPN-10K-B MPN-10K-C"}))
        << read.output;
    // The part numbers here are the two that the avl line gives for IC-QUADNAND, so the two
    // expectations have to change together.
    EXPECT_EQ(linesStarting(read.output, "vpl"),
              std::vector<std::string>{"vpl U1 IC-QUADNAND VENDOR-SOIC8 MPN-QN-A MPN-QN-B"})
        << read.output;
    // The points share their x values, 1 and 3, with U1 and U2 and lie 0.1 below them in y. Moving
    // those components in the test board may therefore affect this line.
    EXPECT_EQ(linesStarting(read.output, "phynet"),
              std::vector<std::string>{"phynet PHYSICAL GND TOP@1,0.9 BOTTOM@3,0.9"})
        << read.output;
    EXPECT_EQ(linesStarting(read.output, "repeat"), std::vector<std::string>{"repeat panel pcbdesign 2 2 4.5 3.5 0"})
        << read.output;
    EXPECT_EQ(linesStarting(read.output, "dfx"), std::vector<std::string>{"dfx CLEARANCE BOARDFAB 0.01 TOP 2 shapes 1"})
        << read.output;
}

TEST(FullBoardTest, NamesWithMarkupCharactersReadBackAsGiven) {
    tsn::test::TempDir dir;
    TestBoardOptions options;
    options.fullBoard = true;
    // The name holds an ampersand, both angle brackets and quotes, the characters that XML treats
    // as markup in text or attribute values.
    options.featureNet = "A&B<\"1\">";
    TestBoard board(options);
    RecordingHandler handler;
    const auto path = dir / "markup.xml";
    ExportResult result = exportBoard(board, handler, path, board.contentInfo());
    ASSERT_TRUE(result.file);
    TSN_REQUIRE_TOOL("xmllint");
    EXPECT_EQ(lintErrors(path, false), "");
    if (!tsn::test::havePythonModules({"lxml"}))
        GTEST_SKIP() << "python3-lxml is missing (scripts/bootstrap installs it)";
    const tsn::test::ToolResult read =
        tsn::test::runTool({tsn::test::pythonProgram(), READ_FULL_BOARD_SCRIPT, path.string()});
    // The schema tool would catch a missing escape, but not a double one: "&amp;amp;" is
    // well-formed and would read back as "A&amp;B". Only this comparison with the original name
    // catches that.
    EXPECT_EQ(linesStarting(read.output, "route"), std::vector<std::string>{"route A&B<\"1\"> layers 2"})
        << read.output;
}

// A feature naming an undefined primitive: reported and left out, or, when the client breaks
// on errors, the export stops; the file is well-formed either way.
TEST(FullBoardTest, AnUndefinedPrimitiveNeverLeavesHalfAFile) {
    for (bool breakOnError : {false, true}) {
        tsn::test::TempDir dir;
        TestBoard board({.fullBoard = true, .featureRef = "NO_SUCH_ENTRY"});
        // breakOnError decides how the same problem ends: false lets the export go on without the
        // feature, true stops it.
        RecordingHandler handler(true, breakOnError);
        const auto path = dir / "bad.xml";
        ExportResult result = exportBoard(board, handler, path, board.contentInfo());
        EXPECT_EQ(result.answer, !breakOnError) << breakOnError;
        // The text is the same in both runs but arrives by different routes: as a report to the
        // handler when the export goes on, as the thrown text when it stops.
        const std::string report = "Layer = TOP, Net = GND: Unsupported geometry type";
        EXPECT_TRUE(breakOnError ? result.thrownText == report : handler.received(report)) << result.thrownText;
        // The presence of a file is a condition, not a demand, so a stopped export may also leave
        // none.
        if (result.file && tsn::test::haveTool("xmllint")) {
            // A finished export gets the stricter check. A stopped one is incomplete, so it is
            // asked only to be well-formed.
            EXPECT_EQ(lintErrors(path, !breakOnError), "") << breakOnError;
            EXPECT_EQ(result.file->find("NO_SUCH_ENTRY"), std::string::npos);
        }
    }
}
