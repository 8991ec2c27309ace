/*
 * Feeds the reader broken, cut-off, oversized and interrupted input and checks that the job fails
 * with result 0 while its record stream is still properly closed. Most tests go through the
 * fixture's convert(). Those about saving, report files and signals call convertAsciiNetlist
 * directly, so that they can choose the paths and the save callback. Errors are looked up where
 * the job puts them: in the report file, or in the status lines and the log when no report is
 * asked for.
 */
#include "netlist_fixture.h"

#include "toolshell/status_lines.h"
#include "toolshell/tool_shell.h"

#include "platform/atomic_file.h"

#include <csignal>
#include <sstream>

namespace asciixchg::test {
namespace {

using boarddb::DbRecordKind;

using DamagedNetlistTest = NetlistTest;

TEST_F(DamagedNetlistTest, EachDamageIsReportedAndFailsTheJobWithACompleteFile) {
    struct Case {
        std::string text;
        std::vector<std::string> errors;
    };
    const std::string start = "*USER 60\n*INCH 0.00001666666666666667\n*START\n";
    const Case cases[] = {
        {start + "*COMP U1 7400\n*FOO 12\n*END\n", {"Unknown directive *FOO", "Line 5: *FOO 12"}},
        {start + "*COMP U1 7400 U1 7402\n*END\n", {"Duplicate reference designator: U1", "Line 5: *END"}},
        {start + "*STRATEGY 9 \"S\"\n*END\n", {"Strategy index 9 is outside 0..8"}},
        {start + "*START\n*END\n", {"*START may appear only once"}},
        {start + "*COMP U1 7400\n*NET \"N\" U1.1\n", {"End of input in *NET before *END"}},
        {"", {"End of input in *START before *END"}},
    };
    for (const Case& k : cases) {
        const Conversion c = convert(k.text);
        EXPECT_EQ(c.job.result, 0) << k.text;
        for (const std::string& error : k.errors)
            EXPECT_TRUE(c.reportedError(error)) << k.text << " lacks " << error;
        EXPECT_NE(c.report.back(), "Success:ASCII Extraction complete.") << k.text;
        // A failed job must still close its stream, so that the records form a complete file.
        EXPECT_TRUE(c.job.records.ended()) << k.text;
    }
}

TEST_F(DamagedNetlistTest, WhatWasReadBeforeTheEndOfInputIsKept) {
    // The text stops right after the last part name, without a line break. Both entries must be
    // finished from what is there, and the end record must still follow them.
    const Conversion c = convert("*USER 60\n*START\n*COMP U1 7400 U2 7400");
    EXPECT_EQ(c.job.result, 0);
    EXPECT_EQ(c.of(DbRecordKind::Comp).size(), 2u);
    EXPECT_EQ(c.records.back().kind, DbRecordKind::Eof);
}

TEST_F(DamagedNetlistTest, TheErrorCountNeverWrapsToSuccess) {
    std::string text = "*USER 60\n*START\n";
    // 65536 errors are exactly 2 to the 16th, so a plain 16-bit counter would be back at 0 and
    // look like success. The count has to stay at 32767 instead.
    for (int i = 0; i < 65536; ++i)
        text += "*X\n";
    const Conversion c = convert(text + "*END\n");
    EXPECT_EQ(c.job.result, 0);
    EXPECT_EQ(c.job.errorCount, 32767);
}

TEST_F(DamagedNetlistTest, ComponentNumbersStopAtTheDesignLimit) {
    std::ostringstream text;
    // The range asks for one part more than the limit of 32000. R32001 is refused, and the net
    // then refers to R32000 to show that the last accepted number is still usable.
    text << "*USER 60\n*START\n*COMP R[1-32001] RES\n*NET \"N\" R32000.1\n*END\n";
    const Conversion c = convert(text.str());
    EXPECT_EQ(c.job.result, 0);
    EXPECT_TRUE(c.reportedError("Too many components"));
    EXPECT_EQ(c.of(DbRecordKind::Comp).size(), 32000u);
    EXPECT_EQ(c.of(DbRecordKind::Conn).size(), 1u);
}

TEST_F(DamagedNetlistTest, WithoutAReportFileErrorsGoToStatusLinesAndTheLog) {
    toolshell::clearStatusLines();
    // The false argument leaves the report path empty, so c.report holds nothing and the checks
    // must look at the status lines and the log.
    const Conversion c = convert("*USER 60\n*START\n*BAD\n*END\n", false);
    EXPECT_EQ(c.job.result, 0);
    EXPECT_EQ(toolshell::statusLineText(19), "Unknown directive *BAD");
    EXPECT_EQ(toolshell::statusLineText(20), "Line 3: *BAD");
    EXPECT_EQ(toolshell::statusLineText(17), "ASCII extraction failed");
    EXPECT_NE(tsn::test::readFile(work / "layout.log").find("Unknown directive *BAD"), std::string::npos);

    // Clearing first makes sure that the text checked below comes from the second run and not from
    // the failed one.
    toolshell::clearStatusLines();
    EXPECT_EQ(convert("*USER 60\n*START\n*END\n", false).job.result, 1);
    EXPECT_EQ(toolshell::statusLineText(18), "ASCII extraction complete");
}

TEST_F(DamagedNetlistTest, AReportThatCannotBeWrittenFailsTheJobAndKeepsTheOldOne) {
    tsn::test::writeFile(work / "out.log", "old report\n");
    // Each step of replacing the report is made to fail in turn. The old text must survive them
    // all, as the new report may take its place only once it is complete.
    for (auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                      platform::AtomicWriteStep::Flush, platform::AtomicWriteStep::Rename}) {
        platform::AtomicWriteFault fault(step);
        tsn::test::writeFile(work / "in.asc", "*USER 60\n*START\n*END\n");
        AsciiJobFiles files{(work / "in.asc").string(), (work / "out.mnl").string(),
                            (work / "out.log").string()};
        // This callback claims success without writing, so a result of 0 cannot come from saving
        // the netlist.
        const AsciiJobResult result = convertAsciiNetlist(files, [](const std::string&, const RecordStream&) {
            return SaveResult{true, {}};
        });
        // Without a report file from the start the job runs on; a report lost later fails it.
        if (step != platform::AtomicWriteStep::Create) {
            EXPECT_EQ(result.result, 0) << int(step);
        }
        EXPECT_EQ(tsn::test::readFile(work / "out.log"), "old report\n") << int(step);
    }
}

TEST_F(DamagedNetlistTest, AnInterruptedConversionFails) {
    tsn::test::writeFile(work / "in.asc", "*USER 60\n*START\n*COMP U1 7400\n*END\n");
    AsciiJobFiles files{(work / "in.asc").string(), (work / "out.mnl").string(), (work / "out.log").string()};
    // Declared outside the lambda because ToolMain hands back only an exit code, while the records
    // are examined after it has returned.
    AsciiJobResult result;
    const char* argv[] = {"AsciiXchg", "-b"};
    const auto job = [&] {
        // The signal is raised inside the job, when ToolMain is already in control. Raised
        // earlier, SIGINT's default action would end the test process.
        std::raise(SIGINT); // what ESC is to the window
        result = convertAsciiNetlist(files, [](const std::string&, const RecordStream&) {
            return SaveResult{true, {}};
        });
        return result.result;
    };
    EXPECT_EQ(toolshell::ToolMain(toolshell::ToolDefinition{"AsciiXchg", job}, 2, argv),
              toolshell::ExitJobFailed);
    EXPECT_NE(tsn::test::readFile(work / "out.log").find("Error:Reading interrupted"), std::string::npos);
    EXPECT_TRUE(result.records.ended());
}

TEST_F(DamagedNetlistTest, AFailedSaveIsReported) {
    tsn::test::writeFile(work / "in.asc", "*USER 60\n*START\n*END\n");
    AsciiJobFiles files{(work / "in.asc").string(), (work / "out.mnl").string(), (work / "out.log").string()};
    const AsciiJobResult result = convertAsciiNetlist(files, [](const std::string&, const RecordStream&) {
        return SaveResult{false, "disk full"};
    });
    EXPECT_EQ(result.result, 0);
    EXPECT_NE(tsn::test::readFile(work / "out.log").find("Error:Cannot write the binary netlist"),
              std::string::npos);

    // No callback is passed this time, and the folder does not exist. The record list stays empty,
    // without even the header record, so this failure comes before anything is read.
    files.output = (work / "no such folder" / "out.mnl").string();
    const AsciiJobResult unopened = convertAsciiNetlist(files);
    EXPECT_EQ(unopened.result, 0);
    EXPECT_TRUE(unopened.records.records().empty());
    EXPECT_NE(tsn::test::readFile(work / "out.log").find("Error:Error Opening file: "), std::string::npos);
}

} // namespace
} // namespace asciixchg::test
