// The export engine from the client's side: a whole board checked by the schema, the frame
// with its defaults, the errors that stop an export, aborts, repeated exports on one writer,
// and output that cannot be completed.

#include "export_run.h"
#include "ipc2581/export_errors.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

using namespace ipc2581_test;
using API::CExportManager;

// The checks run from the cheapest to the most demanding: the export's own answer, the reports, a
// byte comparison with the golden file, then the schema. The golden comparison stands before the
// tool requirement, so it runs whether or not xmllint is installed.
TEST(ExportEngineTest, TheTestBoardIsValidAgainstTheSchema) {
    tsn::test::TempDir dir;
    TestBoard board;
    RecordingHandler handler;
    const auto path = dir / "board.xml";
    ExportResult result = exportBoard(board, handler, path, board.contentInfo());
    EXPECT_TRUE(result.answer) << result.thrownText;
    // This must be an ASSERT, because the golden comparison below dereferences the optional.
    ASSERT_TRUE(result.file);
    // front() is evaluated only when the expectation fails, and then reports is not empty, so the
    // message cannot read from an empty vector.
    EXPECT_TRUE(handler.reports.empty()) << handler.reports.front().description;
    TSN_EXPECT_GOLDEN(*result.file, "golden/test_board.xml", withoutDates);

    TSN_REQUIRE_TOOL("xmllint");
    EXPECT_EQ(lintErrors(path, true), "");
}

TEST(ExportEngineTest, WithEveryDataFlowEmptyTheFrameKeepsItsDefaults) {
    tsn::test::TempDir dir;
    // All four flows are switched off, yet contentInfo() is still passed in full. The export
    // therefore gets past the checks on layer and step references and fails only later, on the
    // data itself.
    TestBoard board({.content = false, .logistic = false, .history = false, .cad = false});
    RecordingHandler handler;
    ExportResult result = exportBoard(board, handler, dir / "empty.xml", board.contentInfo());
    EXPECT_FALSE(result.answer); // no CAD data: the Ecad section reports it
    EXPECT_TRUE(handler.received("Missing layers data"));
    // A false answer does not mean there is no file: here the document is still written out, and
    // its content is pinned by the golden file.
    ASSERT_TRUE(result.file);
    TSN_EXPECT_GOLDEN(*result.file, "golden/empty_flows.xml", withoutDates);
}

// Each case changes one thing in an otherwise good setup and names the report it must cause.
// fileWritten separates the problems that leave no file at all from those that still leave one,
// which must then be well-formed.
TEST(ExportEngineTest, ProblemsThatStopAnExport) {
    struct Case {
        const char* name;
        // The three arguments are references to the loop's own options, info and path. A case
        // edits them in place before the board is built and the export starts.
        std::function<void(TestBoardOptions&, S::ContentInfo&, std::filesystem::path&)> setUp;
        const char* report;
        bool fileWritten;
    };
    const Case cases[] = {
        {"no layers", [](auto&, auto& info, auto&) { info.layerRefs.clear(); }, "Layers are not defined", false},
        {"no steps", [](auto&, auto& info, auto&) { info.stepRefs.clear(); }, "Steps are not defined", false},
        {"folder missing", [](auto&, auto&, auto& path) { path = path.parent_path() / "missing" / "b.xml"; },
         "Impossible to open file for writing", false},
        {"units 0", [](auto& o, auto&, auto&) { o.units = 0; }, "Measurement units are not defined", true},
        {"units refused", [](auto& o, auto&, auto&) { o.unitsAnswer = false; }, "Measurement units are not defined",
         true},
        {"no profile", [](auto& o, auto&, auto&) { o.profileAnswer = false; }, "pcbdesign: Missing geometry", true},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps a file written by one case from being taken for the
        // output of the next.
        tsn::test::TempDir dir;
        TestBoardOptions options;
        // The probe only supplies a complete ContentInfo. The board under test cannot supply it,
        // because it is built from options that setUp has yet to change.
        TestBoard probe;
        S::ContentInfo info = probe.contentInfo();
        std::filesystem::path path = dir / "board.xml";
        // This has to come before the TestBoard below is constructed, since the options are handed
        // to its constructor.
        c.setUp(options, info, path);
        TestBoard board(options);
        RecordingHandler handler;
        ExportResult result = exportBoard(board, handler, path, info);
        EXPECT_FALSE(result.answer) << c.name;
        EXPECT_TRUE(handler.received(c.report)) << c.name;
        // The comparison works both ways: a missing file fails the last three cases, and an
        // unexpected one fails the first three.
        EXPECT_EQ(result.file.has_value(), c.fileWritten) << c.name;
        // The tool is a condition here and not a requirement of the test, so without xmllint the
        // remaining cases still have their answers and reports checked.
        if (c.fileWritten && tsn::test::haveTool("xmllint")) {
            EXPECT_EQ(lintErrors(path, false), "") << c.name;
        }
    }
}

TEST(ExportEngineTest, NoLayersAndNoStepsReportBoth) {
    tsn::test::TempDir dir;
    TestBoard board;
    RecordingHandler handler;
    // A default ContentInfo refers to no layers and no steps. Both problems must be reported, in
    // this order, so the check may not stop at the first one.
    S::ContentInfo info;
    ExportResult result = exportBoard(board, handler, dir / "b.xml", info);
    EXPECT_FALSE(result.answer);
    EXPECT_EQ(handler.descriptions(), (std::vector<std::string>{"Layers are not defined", "Steps are not defined"}));
    // The references are checked before the client is asked for anything, so the board has
    // recorded no calls.
    EXPECT_TRUE(board.calls().empty());
}

TEST(ExportEngineTest, AClientFailureWhileAskingForOutputOptionsIsReportedAndTheExportGoesOn) {
    tsn::test::TempDir dir;
    // The fault is a standard exception thrown out of the client's own callback. The engine has to
    // catch it, report it with its text ("disk") and carry on, so the answer below is still true.
    TestBoard board({.faultAt = "GetOutputOptions", .fault = Fault::ThrowStd});
    RecordingHandler handler;
    ExportResult result = exportBoard(board, handler, dir / "b.xml", board.contentInfo());
    EXPECT_TRUE(result.answer);
    // Stops the test before reports[0] is read from an empty vector.
    ASSERT_FALSE(handler.reports.empty());
    EXPECT_EQ(handler.reports[0].description, "Unexpected dataflow error - disk");
    EXPECT_EQ(handler.reports[0].category, "Exporer errors");
    EXPECT_EQ(handler.reports[0].severity, 3);
}

TEST(ExportEngineTest, AnAbortInsideADictionaryEndsWithTheInterruptAndAWellFormedFile) {
    tsn::test::TempDir dir;
    TestBoard board({.faultAt = "WriteColorDictionary", .fault = Fault::Abort});
    RecordingHandler handler;
    // The writer is created by hand and used through exportWith, because the point of the test is
    // a second export on the same instance.
    CExportManager* writer = CExportManager::CreateInstance(&board, &handler);
    ASSERT_NE(writer, nullptr);
    const auto first = dir / "aborted.xml";
    ExportResult aborted = exportWith(*writer, first, board.contentInfo());
    // The abort reaches the caller as a thrown error with its own category. It is not sent to the
    // handler, which the loop over the reports confirms.
    EXPECT_EQ(aborted.thrownCategory, "IPC2581Interrupt");
    ASSERT_TRUE(aborted.file);
    // The root element closes directly after Content, so no later section was begun once the abort
    // was seen, and every open element was still closed.
    EXPECT_NE(aborted.file->find("</DictionaryLineDesc>\n</Content>\n</IPC-2581>"), std::string::npos);

    // The same writer exports again from a clean start: the dictionaries written before the
    // abort are not "several dictionaries", and nothing of the first export is left over.
    board.options().faultAt.clear();
    const auto second = dir / "second.xml";
    ExportResult again = exportWith(*writer, second, board.contentInfo());
    EXPECT_TRUE(again.answer) << again.thrownText;
    CExportManager::DeleteInstance(writer);
    // The handler is shared by both exports and is read after the writer is deleted, so a report
    // from any of these stages fails the test.
    for (const auto& r : handler.reports)
        ADD_FAILURE() << r.category << ": " << r.description;

    TSN_REQUIRE_TOOL("xmllint");
    EXPECT_EQ(lintErrors(first, false), "");
    EXPECT_EQ(lintErrors(second, true), "");
}

TEST(ExportEngineTest, OutputThatCannotBeCompletedIsCriticalAndLeavesTheOldFile) {
    const platform::AtomicWriteStep steps[] = {platform::AtomicWriteStep::Write, platform::AtomicWriteStep::Flush,
                                               platform::AtomicWriteStep::Rename};
    for (auto step : steps) {
        tsn::test::TempDir dir;
        const auto path = dir / "board.xml";
        // The old file is put in place before the fault object exists, so that the fault concerns
        // the export alone.
        tsn::test::writeFile(path, "old board");
        TestBoard board;
        RecordingHandler handler;
        platform::AtomicWriteFault fault(step);
        ExportResult result = exportBoard(board, handler, path, board.contentInfo());
        EXPECT_FALSE(result.answer);
        EXPECT_EQ(result.thrownCategory, "XML writer critical errors");
        EXPECT_EQ(result.thrownText, "Unexpected error during data writing");
        // Comparing the optional with a string also fails when the file is gone, so this covers
        // both loss and replacement of the old content.
        EXPECT_EQ(result.file, "old board");
        // The one entry expected is board.xml itself; a leftover temporary file would make the
        // count 2.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no staging file left";
    }
}

TEST(ExportEngineTest, OlderFileFormats) {
    tsn::test::TempDir dir;
    TestBoard board;
    RecordingHandler handler;
    ExportResult one = exportBoard(board, handler, dir / "f1.xml", board.contentInfo(), CExportManager::FORMAT_1);
    ASSERT_TRUE(one.file);
    // The text demands xmlns right after the element name, so an attribute written before it would
    // break the match.
    EXPECT_NE(one.file->find("<IPC-2581 xmlns="), std::string::npos) << "no revision attribute";
    // FORMAT_1 refers to the list by name, not to single steps. The "board" given here is the name
    // that the StepList element below must carry.
    EXPECT_NE(one.file->find("<StepListRef>board</StepListRef>\n<LayerDescRef>board</LayerDescRef>"),
              std::string::npos);
    EXPECT_NE(one.file->find("toolRef=\"Qvdipc5281module\""), std::string::npos);
    EXPECT_NE(one.file->find("<StepList name=\"board\">\n<Step name=\"pcbdesign\">"), std::string::npos);
    EXPECT_NE(one.file->find("<Role name=\"OWNER\"/>"), std::string::npos);

    ExportResult two = exportBoard(board, handler, dir / "f2.xml", board.contentInfo(), CExportManager::FORMAT_2);
    ASSERT_TRUE(two.file);
    EXPECT_NE(two.file->find("<StepRef>pcbdesign</StepRef>\n<LayerRef>TOP</LayerRef>"), std::string::npos);
    // This is the reverse check: FORMAT_2 refers to steps and layers directly and must not contain
    // the wrapping list at all.
    EXPECT_EQ(two.file->find("<StepList"), std::string::npos);
}

TEST(ExportEngineTest, CreationAnnouncesTheCategoriesAndDeletionAcceptsNull) {
    RecordingHandler handler;
    TestBoard board;
    CExportManager* writer = CExportManager::CreateInstance(&board, &handler);
    ASSERT_NE(writer, nullptr);
    // The registrations arrive during CreateInstance, before any export, and their order matters:
    // "Runtime errors" comes first.
    EXPECT_EQ(handler.registrations.front().first, "Runtime errors");
    // A lower bound, so adding categories does not break the test.
    EXPECT_GT(handler.registrations.size(), 80u);
    CExportManager::DeleteInstance(writer);
    CExportManager::DeleteInstance(nullptr);
    EXPECT_TRUE(handler.reports.empty());

    CExportManager* quiet = CExportManager::CreateInstance(nullptr, nullptr);
    ASSERT_NE(quiet, nullptr);
    tsn::test::TempDir dir;
    // The probe lends only its ContentInfo. It is never connected to the writer, which has neither
    // data flow nor handler.
    TestBoard probe;
    // Without a data flow the sections have nothing to ask: the frame is written with its
    // defaults and the missing CAD data stops the export, reported nowhere.
    ExportResult result = exportWith(*quiet, dir / "q.xml", probe.contentInfo());
    EXPECT_FALSE(result.answer);
    EXPECT_TRUE(result.file);
    CExportManager::DeleteInstance(quiet);
}
