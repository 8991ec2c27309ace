// Reports that cannot be written, appended reports, and names that would break a report's
// lines or columns.
#include "report_fixture.h"

#include "pcb/host.h"
#include "pcb/reports/report_framework.h"
#include "pcb/reports/report_writers.h"

#include "boarddb/args.h"
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "platform/atomic_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <sstream>

namespace {

using namespace pcb::reports;
using namespace boarddb;
namespace fs = std::filesystem;

// Drives report writing into failures and checks that the returned count, lastReportWritten(), the
// run log and the files on disk tell the same story. The fixture tests work in process on the
// small board: each loads it first, then changes settings, flags or records, and provokes failures
// with file permissions, a missing folder or an AtomicWriteFault. The last test runs the built
// program instead and judges it by exit code and output. Settings, batch flag, host answer and run
// log are reached through globals, so the order of calls within a test matters.
class ReportFailures : public reporttest::ReportFixture {
protected:
    // The search resumes one character after each match, so overlapping matches count separately:
    // "AA" occurs twice in "AAA".
    int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    // Counts the flagged records that still carry a text. AttrNext takes just the buffer, so the
    // search position lives outside this method; the key is compared again on each record it
    // delivers.
    int renameRecords() {
        uint8_t a[AttrRec::size];
        int n = 0;
        AttrSearch(AttrKeyFlagged3, 0, 0, 0);
        while (AttrNext(a))
            n += getField(a, AttrRec::key) == AttrKeyFlagged3 && getField(a, AttrRec::text) != 0;
        return n;
    }
};

TEST_F(ReportFailures, AppendsToTheOldReport) {
    loadSmallBoard();
    reportSettings().append = true;
    ASSERT_EQ(RptCreateReports({{"STATS", "Statistics"}}), 1);
    ASSERT_EQ(RptCreateReports({{"STATS", "Statistics"}}), 1);
    const std::string text = tsn::test::readFile(out() / "STATS.TXT");
    // Two headings and two bodies show that the second run neither replaced the first report nor
    // left out its figures.
    EXPECT_EQ(count(text, "STATISTICS REPORT"), 2);
    EXPECT_EQ(count(text, "Board area"), 2);
}

TEST_F(ReportFailures, LeavesTheOldFileWhenTheNewCannotReplaceIt) {
    loadSmallBoard();
    const fs::path stats = out() / "STATS.TXT";
    tsn::test::writeFile(stats, "old report\n");
    // A read-only report file.
    fs::permissions(stats, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The return value counts the report although its file was refused; lastReportWritten() is
    // what tells whether a file came out.
    EXPECT_EQ(RptCreateReports({{"STATS", "Statistics"}}), 1);
    EXPECT_EQ(lastReportWritten(), 0);
    // Writable again, so that the failures below come from the injected step and not from the
    // permissions.
    fs::permissions(stats, fs::perms::owner_read | fs::perms::owner_write);
    // A full disk while the staging file is made or written, a folder that refuses the rename.
    for (auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                      platform::AtomicWriteStep::Rename}) {
        // Each pass has its own fault object, so one step fails at a time.
        platform::AtomicWriteFault fault(step);
        RptCreateReports({{"STATS", "Statistics"}});
        EXPECT_EQ(lastReportWritten(), 0);
    }
    EXPECT_EQ(tsn::test::readFile(stats), "old report\n");
    const auto& messages = reportRunLog().messages;
    // One message from the read-only file and three from the injected steps.
    ASSERT_EQ(messages.size(), 4u);
    for (const std::string& m : messages)
        EXPECT_NE(m.find(stats.string()), std::string::npos) << m;
    EXPECT_TRUE(reportRunLog().written.empty());
}

TEST_F(ReportFailures, SaysWhenAFolderTakesNoReport) {
    loadSmallBoard();
    reportSettings().folder = (dir / "missing").string();
    EXPECT_EQ(RptCreateReports({{"DRLAYLST", "Drill pairs"}, {"DRILLIST", "Drills"}}), 2);
    EXPECT_EQ(lastReportWritten(), 0);
    // Each file of the drill pairs says so, then the drill list.
    const auto& messages = reportRunLog().messages;
    // Two reports give three messages, because the drill pairs report writes two files here. The
    // loop below also fixes their order.
    ASSERT_EQ(messages.size(), 3u);
    int i = 0;
    for (const char* name : {"1_2.TXT", "Lev1_Lev2.TXT", "DRILLS.TXT"})
        EXPECT_NE(messages[size_t(i++)].find("missing/" + std::string(name) + " (the folder does not exist)"),
                  std::string::npos);
    EXPECT_EQ(DrillPairsOut((dir / "missing").string(), ".TXT", false), 0);
}

TEST_F(ReportFailures, ClearsRenameRecordsOnlyAfterTheListWasWritten) {
    loadSmallBoard();
    // The test needs two records to start with; otherwise the later counts would prove nothing.
    ASSERT_EQ(renameRecords(), 2);
    {
        // The inner scope ends the fault before the next lists are written.
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename);
        RptCreateReports({{"RENAMES", "Renames"}});
    }
    EXPECT_EQ(renameRecords(), 2);
    // Answered No, the records stay and a second list shows the same.
    Flags['b' - 'a'] = 0;
    // The answer matters because the flag above is cleared: a batch run asks nobody.
    pcb::headlessHost().answer = 0;
    RptCreateReports({{"RENAMES", "Renames"}});
    EXPECT_EQ(renameRecords(), 2);
    const std::string first = tsn::test::readFile(out() / "RENAMES.TXT");
    EXPECT_NE(first.find("R2 <- R9"), std::string::npos);
    pcb::headlessHost().answer = 1;
    RptCreateReports({{"RENAMES", "Renames"}});
    // The same text as after the refusal shows that No left the records intact, and that this list
    // was written before Yes cleared them.
    EXPECT_EQ(tsn::test::readFile(out() / "RENAMES.TXT"), first);
    EXPECT_EQ(renameRecords(), 0);
}

TEST_F(ReportFailures, KeepsLinesWholeWhateverTheNames) {
    loadSmallBoard();
    const int32_t c1 = CompFind("C1");
    uint8_t r[CompRec::size];
    CompGet(c1, r);
    // The bracket, the closing bracket, the comma and the line break each turn into one blank, so
    // the reports show "C 1  X Y" with two blanks after the 1.
    setField(r, CompRec::name, int32_t(NameCreate("C(1),X\nY")));
    setField(r, CompRec::value, int32_t(NameCreate(std::string(250, 'V').c_str())));
    CompPut(c1, r);
    RptCreateReports({{"PICKPLC", "Pick and place"}, {"INSTLIST", "Insertion"}, {"COMPLIST", "Components"}});

    // Pick-and-place: one line per part, eight comma-separated fields, the name's separators blank.
    std::istringstream pnp(tsn::test::readFile(out() / "PICKPLC.TXT"));
    int parts = 0;
    for (std::string l; std::getline(pnp, l);) {
        const size_t eq = l.find("= (");
        if (eq == std::string::npos)
            continue;
        ++parts;
        // Eight fields need seven commas; a comma let through from the name would make eight.
        EXPECT_EQ(std::count(l.begin(), l.end(), ','), 7) << l;
        if (l.rfind("C 1  X Y", 0) == 0) {
            // This report has no fixed columns to keep, so the long value must appear uncut.
            EXPECT_NE(l.find(std::string(250, 'V')), std::string::npos);
        }
    }
    EXPECT_EQ(parts, 5);
    // Column reports: no line longer than the report, the long value cut with "..".
    for (const char* file : {"INSERT.TXT", "COMPS.TXT"}) {
        std::istringstream in(tsn::test::readFile(out() / file));
        bool cut = false;
        for (std::string l; std::getline(in, l);) {
            EXPECT_LE(l.size(), 120u) << file << ": " << l;
            EXPECT_EQ(l.find('\r'), std::string::npos);
            cut = cut || l.find("VV..") != std::string::npos;
            EXPECT_NE(l.rfind("Y ", 0), 0u) << "a name's line break split a line of " << file;
        }
        EXPECT_TRUE(cut) << file;
    }
    ASSERT_FALSE(reportRunLog().messages.empty());
    EXPECT_NE(reportRunLog().messages[0].find("reference designator 'C 1  X Y'"), std::string::npos)
        << reportRunLog().messages[0];
}

// The program fails (status 1, the file named) when a report or the swap file could not be
// written, or its folder could not be made.
TEST(ReportTool, FailsWhenNothingCouldBeWritten) {
    tsn::test::TempDir dir("pcb-reports-tool-");
    // A copy in the temporary folder, because --swap writes board.SWP beside the board.
    const fs::path board = dir / "board.qel";
    fs::copy_file(TSN_FLOW_BOARD, board);
    tsn::test::writeFile(dir / "plain", "a file, not a folder");
    // The arguments come in by value, since the program's path is inserted in front of them.
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), TSN_REPORTS_TOOL);
        return tsn::test::runTool(args);
    };
    tsn::test::ToolResult r = run({"--out", (dir / "plain" / "sub").string(), board.string(), "STATS"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("cannot make the folder"), std::string::npos) << r.output;
    // A folder where the report file would go: the staging file cannot replace it.
    fs::create_directories(dir / "out" / "STATS.TXT");
    r = run({"--out", (dir / "out").string(), board.string(), "STATS"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("not written: " + (dir / "out" / "STATS.TXT").string()), std::string::npos)
        << r.output;
    // A folder with the swap file's name blocks that file alone: the report is still written, yet
    // the exit code must be 1.
    fs::create_directories(dir / "board.SWP");
    r = run({"--out", (dir / "fine").string(), "--swap", board.string(), "STATS"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(fs::exists(dir / "fine" / "STATS.TXT"));
    // The folder is empty, so a plain remove clears the way for the successful run.
    fs::remove(dir / "board.SWP");
    r = run({"--out", (dir / "fine").string(), "--swap", board.string(), "STATS"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::is_regular_file(dir / "board.SWP"));
}

} // namespace
