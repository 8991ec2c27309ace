// The consistency report: which reports are acted on (level and switches), the text with its
// level, the trace file with its time line (and a file that cannot be written), the question
// and "Yes to All", over-long texts cut, and the model's self-checks routed through it.
#include "capture/cfg_keys.h"
#include "capture/message_log.h"
#include "capture/shell/consistency_report.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <regex>

namespace capture::shell {
namespace {

// Calls civReportText with a host that records what it is given and returns a preset answer, so
// traces, questions and debugger breaks can be counted without a user. The switches and the level
// are global cfg items, which the fixture sets before each test and puts back after it. A report
// first has to pass the level and the switches; the trace file is then written before the question
// is asked, so a failed write ends the report early. The last test reaches the same path through
// civReport.
struct recordingReportHost : consistencyReportHost {
    std::vector<std::string> traced, asked;
    // The tests use 2 for the answer that breaks into the debugger and 3 for "Yes to All"; the
    // default 1 does neither.
    int answer = 1, breaks = 0;
    void debugOutput(const std::string& text) override { traced.push_back(text); }
    int askAssertion(const std::string& text) override {
        asked.push_back(text);
        return answer;
    }
    void breakIntoDebugger() override { ++breaks; }
};

// The cfg items outlive a test, so the destructor restores the switches and also the file name,
// which may point into this test's temporary folder.
struct consistencyReportTest : ::testing::Test {
    consistencyReportTest() { set(1, 0, 0, 0); }
    ~consistencyReportTest() override {
        set(1, 0, 0, 0);
        cfg::CIVLog2FileName.set("trace.dbg");
    }
    static void set(int trace, int toFile, int ask, int level) {
        cfg::CIVTraceEachErr.value = trace;
        cfg::CIVLog2File.value = toFile;
        cfg::CIVAssertOnEachErr.value = ask;
        cfg::CIVLevel.value = level;
    }
    tsn::test::TempDir dir;
    recordingReportHost host;
};

// A report is made when its level is at most CIVLevel and at least one switch is on: level 4
// passes a CIVLevel of 4, level 5 does not.
TEST_F(consistencyReportTest, LevelAndSwitchesDecideWhetherAReportIsMade) {
    const struct {
        int trace, toFile, ask, level, reportLevel, answer;
    } cases[] = {
        {1, 0, 0, 0, 1, 0}, // the defaults: a level-1 report is above CIVLevel
        {1, 0, 0, 0, 0, 1}, {1, 0, 0, 4, 4, 1}, {1, 0, 0, 4, 5, 0}, {0, 0, 0, 4, 1, 0}, // every switch off
        {0, 0, 1, 4, 1, 1},
    };
    for (const auto& c : cases) {
        set(c.trace, c.toFile, c.ask, c.level);
        // A new host for each row keeps the count of traces to that row alone.
        recordingReportHost h;
        EXPECT_EQ(civReportText(c.reportLevel, "schitem, invalid object", h), c.answer)
            << c.trace << c.toFile << c.ask << " level " << c.level << " report " << c.reportLevel;
        // The last row is made through the question alone, so it returns 1 but traces nothing.
        EXPECT_EQ(h.traced.size(), c.answer && c.trace ? 1u : 0u);
    }
}

TEST_F(consistencyReportTest, TheTraceFileGetsATimeLineAndTheText) {
    set(0, 1, 0, 4);
    const auto trace = dir.path() / "trace.dbg";
    cfg::CIVLog2FileName.set(trace.string().c_str());
    EXPECT_EQ(civReportText(1, "bus, invalid object", host), 1);
    // The second report must be added after the first; the pattern below expects both in one file.
    EXPECT_EQ(civReportText(4, "bitmap, Not Created", host), 1);
    EXPECT_TRUE(host.traced.empty());
    const std::string text = tsn::test::readFile(trace);
    // The day is padded with a space, not a zero, hence [ 0-9] before its last digit.
    const std::regex shape(
        "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n1 - bus, invalid object\n"
        "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n4 - bitmap, Not Created\n");
    // regex_match has to cover the whole text, so an extra line would fail here too.
    EXPECT_TRUE(std::regex_match(text, shape)) << text;
    EXPECT_EQ(text.find('\n'), 24u) << "the time line is the 24-character date and time";

    set(0, 1, 1, 4);
    // The folder "missing" is not created, so the file cannot be opened. The question is switched
    // on here to show that the failure comes before it.
    cfg::CIVLog2FileName.set((dir.path() / "missing" / "trace.dbg").string().c_str());
    EXPECT_EQ(civReportText(1, "wire, invalid object", host), 0) << "a file that cannot be written";
    EXPECT_TRUE(host.asked.empty()) << "and then nothing is asked";
}

TEST_F(consistencyReportTest, TheQuestionAndYesToAll) {
    set(1, 0, 1, 4);
    host.answer = 2;
    EXPECT_EQ(civReportText(1, "schitem, More than 1 label", host), 1);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0], "1 - schitem, More than 1 label\n -  Continue? ");
    EXPECT_EQ(host.breaks, 1) << "No asks for the debugger";
    host.answer = 3;
    // Read before the report, because the answer 3 changes the item during the call.
    const int modified = cfg::CIVAssertOnEachErr.modified;
    civReportText(1, "again", host);
    EXPECT_EQ(cfg::CIVAssertOnEachErr.value, 0);
    EXPECT_NE(cfg::CIVAssertOnEachErr.modified, modified) << "the item is marked changed";
    // With the question now off, tracing is the one switch left on, and it is enough for the
    // report to be made.
    EXPECT_EQ(civReportText(1, "once more", host), 1);
    EXPECT_EQ(host.asked.size(), 2u) << "Yes to All stops the questions";
    EXPECT_EQ(host.traced.size(), 3u) << "the reports are still traced";
}

TEST_F(consistencyReportTest, OverlongTextsAreCut) {
    set(1, 0, 1, 4);
    civReportText(1, std::string(5000, 'x'), host);
    ASSERT_EQ(host.traced.size(), 1u);
    // The limit holds for the whole string the host receives, not just for the caller's text.
    EXPECT_EQ(host.traced[0].size(), kCivReportLimit);
    EXPECT_EQ(host.asked[0].size(), kCivReportLimit) << "no room for the question's tail";
}

TEST_F(consistencyReportTest, TheModelsSelfChecksReportThroughIt) {
    set(0, 1, 0, 4);
    const auto trace = dir.path() / "model.dbg";
    cfg::CIVLog2FileName.set(trace.string().c_str());
    // From here until removeConsistencyReport, what civReport::report is given goes to the trace
    // file instead of the list that take() returns.
    installConsistencyReport();
    civReport::report(1, "schState, invalid wire in select list");
    removeConsistencyReport();
    EXPECT_TRUE(civReport::take().empty()) << "the report took it";
    EXPECT_NE(tsn::test::readFile(trace).find("1 - schState, invalid wire in select list\n"),
              std::string::npos);
    civReport::report(1, "after");
    EXPECT_EQ(civReport::take().size(), 1u) << "without the report the entries are kept as before";
}

} // namespace
} // namespace capture::shell
