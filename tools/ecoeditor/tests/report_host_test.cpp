// The accept/discard report dialog as the job sees it: a host that discards leaves no output
// board and board A as it was; errors offer only discarding; batch runs never ask.
#include "ecoeditor/eco_job.h"
#include "ecoeditor/report_host.h"

#include "eco_test_support.h"

#include "asciixchg/ascii_job.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using tsn::test::readFile;

// Constructing one registers it as the report host, and destroying it clears the registration to
// null, so it must stay alive for the whole job run. Copying is deleted because the registration
// is a single pointer to this object, and a copy's destructor would clear it while the original
// was still in use.
class ScriptedReportHost final : public ecoeditor::EcoReportHost {
public:
    explicit ScriptedReportHost(bool accept) : accept_(accept) { ecoeditor::setEcoReportHost(this); }
    ~ScriptedReportHost() override { ecoeditor::setEcoReportHost(nullptr); }
    ScriptedReportHost(const ScriptedReportHost&) = delete;
    ScriptedReportHost& operator=(const ScriptedReportHost&) = delete;

    bool showReport(const std::string& reportPath, bool errors) override {
        calls.push_back({reportPath, errors});
        // The report is complete on disk by the time the user sees it.
        reportSeen = readFile(reportPath);
        // The scripted answer ignores `errors`. In the "errors offer only discarding" row the host
        // says accept, yet result 0 is expected, so the row shows that the job itself overrules an
        // acceptance when there are errors.
        return accept_;
    }

    std::vector<std::pair<std::string, bool>> calls;
    std::string reportSeen;

private:
    bool accept_;
};

TEST(EcoReportDialog, TheAnswerDecidesWhetherTheBoardIsWritten) {
    ecotest::bindHeadlessToolShell();
    const struct {
        const char* what;
        bool batch;
        bool accept;
        bool missingFootprint;
        int32_t result;
        size_t calls;
        bool errorsShown;
    } cases[] = {
        {"accepted", false, true, false, 1, 1, false},
        {"discarded", false, false, false, 0, 1, false},
        {"errors offer only discarding", false, true, true, 0, 1, true},
        {"batch never asks", true, false, false, 1, 0, false},
        {"batch with errors never asks", true, true, true, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row keeps an out.qel written by an accepted row from being found
        // by a later row that expects none.
        tsn::test::TempDir work{"ecoeditor-dialog-"};
        fs::copy_file(ECO_TEMPLATE, work / "board.qel");
        std::string text = readFile(tsn::test::projectDir() / "examples/amplifier/amplifier.asc");
        // The quoted name is 6 characters, quotes included, so the replacement keeps the text
        // length. Only the first occurrence changes, which yields the single error expected below.
        // If the example no longer held "CK05", `find` would return npos and `replace` would
        // throw, failing the test instead of running it without an error.
        if (c.missingFootprint)
            text.replace(text.find("\"CK05\""), 6, "\"CK99\"");
        tsn::test::writeFile(work / "amp.asc", text);
        ASSERT_EQ(asciixchg::convertAsciiNetlist({(work / "amp.asc").string(), (work / "amp.mnl").string(), ""}).result,
                  1);
        const std::string before = readFile(work / "board.qel");

        ScriptedReportHost host(c.accept);
        ecoeditor::EcoSwitches sw;
        sw.batch = c.batch;
        const auto r = ecoeditor::runEcoJob(
            {(work / "board.qel").string(), "&FILE", (work / "amp.mnl").string(), (work / "out.qel").string(), ""},
            sw);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(fs::exists(work / "out.qel"), c.result == 1);
        EXPECT_EQ(readFile(work / "board.qel"), before);
        // True only for the "discarded" row: a run stopped by errors writes no board either, but
        // does not count as discarded by the user.
        EXPECT_EQ(r.discarded, !c.batch && !c.accept && !c.missingFootprint);
        // Fatal on mismatch, because the checks below index calls[0].
        ASSERT_EQ(host.calls.size(), c.calls);
        if (c.calls) {
            EXPECT_EQ(host.calls[0].first, r.reportPath);
            EXPECT_EQ(host.calls[0].second, c.errorsShown);
            EXPECT_TRUE(host.reportSeen.ends_with(c.errorsShown ? "1 error found\n" : "*EOF*\nNo errors found\n"))
                << host.reportSeen;
        }
    }
}

TEST(EcoReportDialog, ListsThePathThenEachLineOfTheReport) {
    tsn::test::TempDir work{"ecoeditor-dialog-"};
    const std::string path = (work / "r.LIS").string();
    // The text mixes a CRLF ending, an empty line, an overlong line and a last line without a
    // newline. That makes five report lines, six entries with the path line in front.
    tsn::test::writeFile(path, "EcoEditor Report\r\n\nAdding component R1\n" + std::string(1100, 'x') + "\nlast");
    const auto lines = ecoeditor::reportDialogLines(path);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "This report was written to file '" + path + "'");
    EXPECT_EQ(lines[1], "EcoEditor Report");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Adding component R1");
    // The 1100-character line is cut to 1023 and the other 77 characters are dropped, not carried
    // into an entry of their own: the next entry is already "last".
    EXPECT_EQ(lines[4], std::string(1023, 'x'));
    EXPECT_EQ(lines[5], "last");
    // A report that cannot be found still gives one line, so the list is never empty.
    EXPECT_EQ(ecoeditor::reportDialogLines((work / "none.LIS").string()).size(), 1u);
}

} // namespace
