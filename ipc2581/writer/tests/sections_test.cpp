// The sections of a document as a client meets them: layers, step attributes, datum and
// profile, the CAD header, and client failures inside a step.

#include "export_run.h"

#include <gtest/gtest.h>

using namespace ipc2581_test;

namespace {

// What a test keeps of one export: the answer, the text and the collected reports. The directory
// that run() exports into goes out of scope with it, so tests read the text in result.file and
// never a path.
struct SectionRun {
    ExportResult result;
    RecordingHandler handler;
    // When no file came out this gives empty text, so has() is false for a non-empty fragment. A
    // check that something is absent then passes too, which is why tests pair it with an expected
    // report or another fragment.
    std::string xml() const { return result.file.value_or(""); }
    bool has(const std::string& fragment) const { return xml().find(fragment) != std::string::npos; }
};

// Takes the options by value so that a test can write run({.units = 5}) and leave the other fields
// at their defaults. A test that has to hand the file to a tool uses runKept() instead.
SectionRun run(TestBoardOptions options) {
    tsn::test::TempDir dir;
    SectionRun r;
    TestBoard board(std::move(options));
    r.result = exportBoard(board, r.handler, dir / "board.xml", board.contentInfo());
    return r;
}

// Function 9 comes out as DOCUMENT, as the L9 layer further down shows. The side is left at its
// default, which is written as NONE.
S::Layer layerNamed(const std::string& name) {
    S::Layer layer;
    layer.name = name;
    layer.layerFunction = 9;
    return layer;
}

// An export kept on disk, for readers of the file.
struct KeptRun {
    // Held next to the run so that the path from file() stays usable for as long as the KeptRun
    // lives.
    tsn::test::TempDir dir;
    SectionRun run;
    std::filesystem::path file() const { return dir / "board.xml"; }
};

// Exports to the same path that file() returns, so lintErrors() reads exactly the file whose text
// is in the run. The caller must hold the returned pointer until the last check on the file.
std::unique_ptr<KeptRun> runKept(TestBoardOptions options) {
    auto kept = std::make_unique<KeptRun>();
    TestBoard board(std::move(options));
    kept->run.result = exportBoard(board, kept->run.handler, kept->file(), board.contentInfo());
    return kept;
}

} // namespace

// Builds a fresh board for each value, so a fragment found in the text comes from that value.
// Values 3, 4 and 9 share the name NONE; the others in the table have a name of their own.
TEST(SectionsTest, PadUsagesAreTheSchemasValues) {
    TSN_REQUIRE_TOOL("xmllint");
    const std::pair<int, const char*> cases[] = {{1, "TERMINATION"},  {2, "VIA"},   {3, "NONE"}, {4, "NONE"},
                                                 {5, "TOOLING_HOLE"}, {6, "PLANE"}, {7, "MASK"}, {9, "NONE"}};
    for (const auto& [usage, text] : cases) {
        TestBoardOptions options;
        options.padUsage = usage;
        auto kept = runKept(options);
        // ASSERT leaves the whole test at the first refused export, while the EXPECT lines below
        // let the remaining values run.
        ASSERT_TRUE(kept->run.result.answer) << usage;
        EXPECT_TRUE(kept->run.has(std::string("padUsage=\"") + text + "\"")) << usage;
        EXPECT_EQ(lintErrors(kept->file(), true), "") << usage;
    }
}

// Each stamp goes in as the origination of the history record. A valid one must appear unchanged
// and without a report; an invalid one must be missing from the text and reported, yet the export
// still answers true.
TEST(SectionsTest, HistoryDatesOutOfRangeAreReplacedAndReported) {
    TSN_REQUIRE_TOOL("xmllint");
    struct Case {
        const char* name;
        S::DateTime stamp;
        bool writtenAsGiven;
    };
    // The stamp fields run year, month, day, hour, minute, second, zone. The day is checked
    // against the calendar and not just against 31: 30 February 2021 is refused, while 29 February
    // 2020 passes because 2020 is a leap year. For the zone, -14 is accepted and +20 is not.
    const Case cases[] = {
        {"month 13", {2020, 13, 2, 10, 1, 0, 0}, false},
        {"day 32", {2020, 1, 32, 10, 1, 0, 0}, false},
        {"hour 25, minute 61", {2020, 1, 2, 25, 61, 0, 0}, false},
        {"zone +20", {2020, 1, 2, 10, 1, 0, 20}, false},
        {"30 February", {2021, 2, 30, 10, 1, 0, 0}, false},
        {"29 February of a leap year", {2020, 2, 29, 10, 1, 0, 0}, true},
        {"zone -14", {2020, 1, 2, 10, 1, 0, -14}, true},
    };
    for (const Case& c : cases) {
        TestBoardOptions options;
        options.origination = c.stamp;
        auto kept = runKept(options);
        ASSERT_TRUE(kept->run.result.answer) << c.name;
        // Linted for the refused stamps as well, so whatever replaces them has to fit the schema
        // too.
        EXPECT_EQ(lintErrors(kept->file(), true), "") << c.name;
        // Formats even an invalid stamp, to get the very text that must not turn up. For month 13
        // the search has to fail, for zone -14 it has to succeed.
        const std::string given = "origination=\"" + FormatDateTime(c.stamp) + "\"";
        EXPECT_EQ(kept->run.has(given), c.writtenAsGiven) << c.name << ": " << given;
        bool reported = false;
        for (const Report& r : kept->run.handler.reports)
            reported = reported || r.description.find("is not a valid date and time") != std::string::npos;
        EXPECT_EQ(reported, !c.writtenAsGiven) << c.name;
    }
}

// An unusual net name is the client's data, so the export keeps it and answers true; the mismatch
// costs a warning and nothing more. The file is not linted here, because the kept name is the very
// thing that does not fit.
TEST(SectionsTest, NamesOutsideTheSchemasPatternAreKeptAndReportedOnce) {
    for (const char* net : {"+5V", "N$2"}) {
        TestBoardOptions options;
        options.featureNet = net;
        SectionRun r = run(options);
        ASSERT_TRUE(r.result.answer) << net;
        EXPECT_TRUE(r.has(std::string("net=\"") + net + "\"")) << "kept as given";
        // Counts just the reports that quote this net name, so a report about something else
        // cannot disturb the count.
        int warnings = 0;
        for (const Report& report : r.handler.reports)
            if (report.description.find(std::string("\"") + net + "\" does not fit the schema") !=
                std::string::npos) {
                ++warnings;
                EXPECT_EQ(report.severity, IPC2581ErrorHandling::IErrorHandler::Warning) << net;
            }
        EXPECT_EQ(warnings, 1) << net << ": once, though every feature set names it";
    }
    // The control run: the default board raises no such report, so the warnings counted above come
    // from the net name given there.
    SectionRun fine = run({});
    for (const Report& report : fine.handler.reports)
        EXPECT_EQ(report.description.find("does not fit the schema"), std::string::npos)
            << report.description;
}

TEST(SectionsTest, LayerFunctionsAndSidesAreTheSchemasValues) {
    TSN_REQUIRE_TOOL("xmllint");
    struct Case {
        int function, side;
        const char* text;
    };
    // Function and side are checked together, as one fragment with both attributes next to each
    // other. Functions 32 and 36 both become OTHER, and sides 0 and 6 both become NONE.
    for (const Case& c : {Case{2, 1, "layerFunction=\"PLANE\" side=\"TOP\""},
                          Case{8, 6, "layerFunction=\"BOARD_OUTLINE\" side=\"NONE\""},
                          Case{11, 3, "layerFunction=\"ROUT\" side=\"BOTH\""},
                          Case{32, 4, "layerFunction=\"OTHER\" side=\"INTERNAL\""},
                          Case{36, 0, "layerFunction=\"OTHER\" side=\"NONE\""},
                          Case{39, 2, "layerFunction=\"COMPONENT_BOTTOM\" side=\"BOTTOM\""}}) {
        S::Layer layer = layerNamed("X");
        layer.layerFunction = c.function;
        layer.side = c.side;
        TestBoardOptions options;
        options.extraLayers = {layer};
        auto kept = runKept(options);
        // Starting the fragment at the name ties the match to the added layer X; the board's own
        // layers could otherwise supply the same function and side.
        EXPECT_TRUE(kept->run.has(std::string("<Layer name=\"X\" ") + c.text)) << c.function;
        EXPECT_EQ(lintErrors(kept->file(), true), "") << c.function;
    }
}

// Three extra layers meet three outcomes: L9 is reported but written, a second TOP is reported and
// dropped, and the layer without a name is reported and left out. None of them makes the export
// fail.
TEST(SectionsTest, LayersAreCheckedRegisteredAndWrittenOnce) {
    S::Layer span = layerNamed("L9");
    // Set so that the check on "context=" below means something: the value must not reach the
    // file.
    span.context = 12;
    span.span.toLayer = "BOTTOM";
    // A null drill tool is passed over in silence. It adds no report to the exact list below and
    // no child beside the Span.
    span.drillTools.push_back(nullptr);
    TestBoardOptions options;
    options.extraLayers = {span, layerNamed("TOP"), layerNamed("")};
    SectionRun r = run(options);
    EXPECT_TRUE(r.result.answer);
    // Compares the full list, so an additional report fails the test as well. The order follows
    // extraLayers.
    EXPECT_EQ(
        r.handler.descriptions(),
        (std::vector<std::string>{"Unexpected layer definition (the layerRef is not defined in Content): L9",
                                  "TOP - the layer is already defined", "Missing Name"}));
    EXPECT_TRUE(r.has("<Layer name=\"L9\" layerFunction=\"DOCUMENT\" side=\"NONE\" polarity=\"POSITIVE\">\n"
                      "<Span toLayer=\"BOTTOM\"/>\n</Layer>\n"));
    EXPECT_EQ(r.xml().find("context="), std::string::npos);
    // The first and the last match coincide when the tag occurs no more than once, so a second TOP
    // layer would separate them.
    EXPECT_EQ(r.xml().find("<Layer name=\"TOP\""), r.xml().rfind("<Layer name=\"TOP\""));
}

// Gives the step three defects at once: an attribute without a name, a refused datum and a cutout
// of radius 0. Each costs its own element at most, and the export still answers true.
TEST(SectionsTest, StepAttributesDatumAndProfile) {
    S::IPC2581Attribute named;
    named.name = "pitch";
    named.type = 2;
    named.doubleValue = 0.05;
    S::IPC2581Attribute nameless;
    nameless.type = 1;
    TestBoardOptions options;
    // The nameless attribute comes first, to show that refusing it does not stop the one behind
    // it. Type 2 takes doubleValue, so 0.05 is written as a DoubleAttribute with the value
    // 0.050000.
    options.stepAttributes = {nameless, named};
    // The datum is still written when the client gives none, as a zero point and without a report.
    options.datumAnswer = false;
    options.cutoutRadius = 0;
    SectionRun r = run(options);
    EXPECT_TRUE(r.result.answer);
    EXPECT_TRUE(r.has("<Step name=\"pcbdesign\">\n<DoubleAttribute name=\"pitch\" value=\"0.050000\"/>\n"
                      "<Datum x=\"0.0\" y=\"0.0\"/>\n<Profile>"));
    EXPECT_FALSE(r.has("<Cutout>"));
    // Must be an ASSERT, since the lines below index both reports. They come in writing order,
    // attributes before profile, and differ in category.
    ASSERT_EQ(r.handler.reports.size(), 2u);
    EXPECT_EQ(r.handler.reports[0].description, "pcbdesign Missing Attribute name");
    EXPECT_EQ(r.handler.reports[0].category, "Step export errors");
    EXPECT_EQ(r.handler.reports[1].description, "pcbdesign: Invalid Circle diameter: Radius = 0");
    EXPECT_EQ(r.handler.reports[1].category, "Step Profile export errors");
}

// Sets two failures apart. A missing outline costs the Profile element and the step goes on to its
// layer features; a client that answers false for the profile ends the export.
TEST(SectionsTest, AProfileWithoutOutlineIsReportedAndTheStepGoesOn) {
    SectionRun r = run({.profileOutline = false});
    EXPECT_TRUE(r.handler.received("pcbdesign: Missing geometry"));
    EXPECT_FALSE(r.has("<Profile>"));
    EXPECT_TRUE(r.has("<LayerFeature layerRef=\"TOP\">"));

    SectionRun refused = run({.profileAnswer = false});
    EXPECT_FALSE(refused.result.answer);
    // The step's end tag directly after the datum shows that nothing more was written into the
    // step, and that the open element was closed all the same.
    EXPECT_TRUE(refused.has("<Datum x=\"0.500000\" y=\"0.250000\"/>\n</Step>"));
}

// The exception is reported first by the package section that met it and then by the step around
// it, whose report carries the text "disk". The two categories tell the levels apart.
TEST(SectionsTest, AClientFailureInsideAStepIsReportedTwiceAndEndsTheExport) {
    SectionRun r = run({.faultAt = "GetPackageDataFlow", .fault = Fault::ThrowStd});
    EXPECT_FALSE(r.result.answer);
    ASSERT_EQ(r.handler.reports.size(), 2u);
    EXPECT_EQ(r.handler.reports[0].description, "pcbdesign: Unexpected dataflow error");
    EXPECT_EQ(r.handler.reports[0].category, "Package export errors");
    EXPECT_EQ(r.handler.reports[1].description, "Step export failure - disk");
    EXPECT_EQ(r.handler.reports[1].category, "Step export errors");
    // The elements open at the time of the failure are closed on the way out, so the file ends
    // properly although the answer is false.
    EXPECT_TRUE(r.has("</Profile>\n</Step>\n</CadData>\n</Ecad>\n</IPC-2581>"));
}

// Takes one part away from the CAD section per board and checks what stands in its place.
TEST(SectionsTest, CadHeaderUnitsSurfaceFinishAndStackup) {
    // Units outside INCH, MILLIMETER and MICRON have no name in the file.
    SectionRun odd = run({.units = 5});
    EXPECT_TRUE(odd.handler.received("Measurement units are not defined"));
    EXPECT_FALSE(odd.has("<CadHeader"));

    // An unknown finish layer empties the header without removing it: the element remains with its
    // units and closes itself.
    SectionRun finish = run({.finishLayer = "L7"});
    EXPECT_TRUE(finish.handler.received(" - the layer is not defined L7"));
    EXPECT_TRUE(finish.has("<CadHeader units=\"INCH\"/>\n<CadData>"));

    // With no stackup the step follows the last layer directly, so the fragment spans the place
    // where the stackup would stand.
    SectionRun noStackup = run({.stackup = false});
    EXPECT_FALSE(noStackup.has("<Stackup"));
    EXPECT_TRUE(noStackup.has("</Layer>\n<Step name=\"pcbdesign\">"));

    SectionRun noLayers = run({.layers = false});
    EXPECT_TRUE(noLayers.handler.received("Missing layers data"));
    EXPECT_TRUE(noLayers.has("<CadData>\n<Step name=\"pcbdesign\">"));
}

// Exports by hand instead of through run(), whose board is gone when it returns: the name is
// recorded in the options of the board that was exported.
TEST(SectionsTest, TheAttributeManagerNamesItsStep) {
    tsn::test::TempDir dir;
    TestBoard board;
    RecordingHandler handler;
    exportBoard(board, handler, dir / "b.xml", board.contentInfo());
    EXPECT_EQ(board.options().attributeContext, "pcbdesign");
}

// BOM and AVL sections of a client without BOM and AVL flows: a BOM without items is not written
// (the schema asks for one) and is reported; the AVL gets its default item, whose vendor is the
// first enterprise of the logistic header.
TEST(SectionsTest, BomsWithoutItemsAreReportedAndTheAvlGetsItsDefaultItem) {
    tsn::test::TempDir dir;
    TestBoard board;
    S::ContentInfo info = board.contentInfo();
    info.bomRefs = {"", "B"};
    info.avlRef = "A";
    RecordingHandler handler;
    const ExportResult result = exportBoard(board, handler, dir / "board.xml", info);
    ASSERT_TRUE(result.answer) << result.thrownText;
    // Asks for the presence of each report and not for an exact list, so further reports do not
    // fail the test.
    for (const char* report : {"B: Missing BomHeader data", "B: The Step is not defined -  ",
                               "B: Missing BomItems - the Bom is not written",
                               "Missing required AvlItems - a default one is generated"})
        EXPECT_TRUE(handler.received(report)) << report << "\n" << ::testing::PrintToString(handler.descriptions());
    const std::string xml = result.file.value_or("");
    EXPECT_EQ(xml.find("<Bom "), std::string::npos);
    // Stops before the value of datetime and leaves it open; the version behind it is checked by
    // itself.
    EXPECT_NE(xml.find("<AvlHeader title=\"\" source=\"\" author=\"\" datetime="), std::string::npos) << xml;
    EXPECT_NE(xml.find("version=\"1\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<AvlMpn name=\"UNDEFINED\"/>\n<AvlVendor enterpriseRef=\"Company\"/>"), std::string::npos);

    // Without the dangling BOM the file passes the schema.
    TSN_REQUIRE_TOOL("xmllint");
    // avlRef stays set, so it is the AVL with its generated item that goes through the schema. A
    // second handler and a second file name keep this export apart from the first.
    info.bomRefs.clear();
    RecordingHandler second;
    ASSERT_TRUE(exportBoard(board, second, dir / "avl.xml", info).answer);
    EXPECT_EQ(lintErrors(dir / "avl.xml", true), "");
}

// Two BOMs that both say they affect the design: only the first is written so.
TEST(SectionsTest, OnlyOneBomAffectsTheDesign) {
    tsn::test::TempDir dir;
    TestBoard board({.fullBoard = true});
    S::ContentInfo info = board.contentInfo();
    info.bomRefs = {"BOM1", "BOM2"};
    RecordingHandler handler;
    const ExportResult result = exportBoard(board, handler, dir / "board.xml", info);
    ASSERT_TRUE(result.answer) << result.thrownText;
    const std::string xml = result.file.value_or("");
    const auto first = xml.find("affecting=\"true\"");
    ASSERT_NE(first, std::string::npos);
    // If BOM2 were missing, find() would give npos, the largest value, and this comparison would
    // hold. The next check covers that case, since a search starting at npos finds nothing.
    EXPECT_LT(first, xml.find("<Bom name=\"BOM2\">"));
    EXPECT_NE(xml.find("affecting=\"false\">\n<StepRef", xml.find("<Bom name=\"BOM2\">")), std::string::npos) << xml;
}
