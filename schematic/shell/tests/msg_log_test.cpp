// Message logs and the log error handler: records reach a sink, else the log's tab, else the
// standard error stream; the handler's severities and texts; errors shown in a box that a
// scripted host answers.
#include "capture/message_log.h"
#include "capture/shell/msg_log.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace capture::shell {
namespace {

// Follows message records from a log or the error handler to where they end up, with a pane that
// merely stores what it is given. Logs announce themselves to the installed pane, so a pane must
// be in place before the logs whose tabs a test reads. A log offers a record to its sink first,
// then to the pane, and a refusal by the pane sends it to the fallback stream. The handler picks a
// log, builds the record and hands it over, so its tests read the result from the same tabs. The
// pane, the fallback stream and the box sink are global, and each test puts back what it replaced.
struct fakePane : messagePane {
    std::map<messageLog*, std::vector<msgRecord>> tabs;
    std::map<messageLog*, std::string> labels;
    // Kept beside the map because the map sorts by address, while lastLog needs the order of
    // creation.
    std::vector<messageLog*> order;
    void addLog(messageLog& log) override {
        tabs[&log];
        order.push_back(&log);
    }
    void removeLog(messageLog& log) override {
        tabs.erase(&log);
        std::erase(order, &log);
    }
    bool addMessage(messageLog& log, const msgRecord& record) override {
        // A lookup with [] would create the missing tab and accept the record, and the log would
        // never learn that it has to fall back.
        auto it = tabs.find(&log);
        if (it == tabs.end())
            return false;
        it->second.push_back(record);
        return true;
    }
    void clear(messageLog& log) override { tabs[&log].clear(); }
    void relabel(messageLog& log, const std::string& label) override { labels[&log] = label; }
    messageLog* lastLog() override { return order.empty() ? nullptr : order.back(); }
};

// Installs the pane for one test. Declare it before the logs: locals are destroyed in reverse, so
// the logs then leave while their pane still exists. The member order counts too, as old is
// initialised from the address of pane.
struct paneScope {
    fakePane pane;
    messagePane* old = setMessagePane(&pane);
    ~paneScope() { setMessagePane(old); }
};

struct collectingSink : messageLogger {
    std::vector<std::string> texts;
    void log(const msgRecord& record) override { texts.push_back(record.message); }
};

TEST(MessageLog, RecordsGoToTheSinkElseTheTabElseStderr) {
    // This part runs before any paneScope exists, so the record finds neither sink nor tab.
    FILE* stream = std::tmpfile();
    FILE* oldStream = setMessageFallbackStream(stream);
    {
        messageLog orphan("C:\\work/x\\net.sch");
        orphan.addMessage(msgRecord("no tab", severity::error, 1, nullptr, nullptr, nullptr, 1));
    }
    setMessageFallbackStream(oldStream);
    // C requires repositioning between writing to a stream and reading from it.
    std::rewind(stream);
    char line[200] = {};
    ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr) << "a record with nowhere to go is not lost";
    EXPECT_STREQ(line, "ERROR: no tab [net.sch]\n");
    std::fclose(stream);

    paneScope scope;
    // Both kinds of slash end a folder name, even mixed in one path, so the label is what follows
    // the last of either.
    messageLog log("C:\\a/b\\c.sch");
    EXPECT_EQ(scope.pane.labels[&log], "c.sch");
    collectingSink sink;
    log.setSink(&sink);
    log.addMessage(msgRecord("to sink", severity::info, 0, nullptr, nullptr, nullptr, 1));
    EXPECT_TRUE(scope.pane.tabs[&log].empty());
    // Without a sink the same log turns to its tab again; the record the sink took is not repeated
    // there.
    log.setSink(nullptr);
    log.addMessage(msgRecord("to tab", severity::info, 0, nullptr, nullptr, nullptr, 1));
    ASSERT_EQ(scope.pane.tabs[&log].size(), 1u);
    EXPECT_EQ(sink.texts, std::vector<std::string>{"to sink"});
    EXPECT_EQ(log.requestOnTop(), 1);
    EXPECT_EQ(messageLog::tabLabel("net.sch"), "net.sch");
}

TEST(LogErrHandler, SeveritiesTargetsAndTexts) {
    paneScope scope;
    logErrHandler handler("Brevane", 0);
    EXPECT_EQ(handler.reportText(10, "lost", nullptr, 0, HUGE_VAL, HUGE_VAL, nullptr, 0, nullptr), 0)
        << "no log and no tab: nothing recorded";
    messageLog log("d.sch");
    messageLog second("e.sch");
    EXPECT_EQ(handler.reportText(0x2a, "to last tab", nullptr, 0, 0, 0, nullptr, 0, "more"), 1);
    ASSERT_EQ(scope.pane.tabs[&second].size(), 1u);
    // A reference into the tab's vector, good only until another record is added to that tab.
    const msgRecord& r = scope.pane.tabs[&second][0];
    EXPECT_EQ(r.severityName, "ERROR");
    EXPECT_EQ(r.codeText, "2A");
    EXPECT_EQ(r.detail, "more");
    EXPECT_EQ(r.program, "Brevane");
    EXPECT_EQ(r.design, "e.sch");

    // Unlike reportText, this does not turn to the pane's last log: without a default log it
    // records nothing and returns 0.
    EXPECT_EQ(handler.reportFileLine(0, "", nullptr, "/x/lib.txt", 12), 0);
    EXPECT_EQ(scope.pane.tabs[&second].size(), 1u) << "a file line uses no tab of the pane";
    EXPECT_EQ(handler.setDefaultLog(&log), nullptr);
    handler.report(0, "warned", nullptr, 0, 0, 0, nullptr, 1, nullptr);
    handler.reportFileLine(0, "", nullptr, "/x/lib.txt", 12);
    ASSERT_EQ(scope.pane.tabs[&log].size(), 2u);
    EXPECT_EQ(scope.pane.tabs[&log][0].severityName, "WARNING");
    EXPECT_EQ(scope.pane.tabs[&log][0].message, " warned")
        << "the number's text (none here), a blank, the extra";
    EXPECT_EQ(scope.pane.tabs[&log][1].location, "file open \"/x/lib.txt\" goto 12");
    EXPECT_EQ(scope.pane.tabs[&log][1].message, "") << "an empty extra text adds no blank";
    // Null means the default log here, which is log, although second is the pane's last one.
    handler.clear(nullptr);
    EXPECT_TRUE(scope.pane.tabs[&log].empty());
}

TEST(LogErrHandler, ErrorsAreShownInABoxAndLogged) {
    paneScope scope;
    std::vector<platform::MessageBoxRequest> shown;
    auto old = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        shown.push_back(r);
        return platform::MbResult::Ok;
    });
    logErrHandler handler("Brevane", 0);
    messageLog log("d.sch");
    handler.showError(2801, "Cannot open d.sch", &log);
    // Put back before the first ASSERT, which may leave the test early while the sink still refers
    // to the local vector.
    platform::setMessageBoxSink(old);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Cannot open d.sch");
    EXPECT_EQ(shown[0].caption, "Brevane");
    EXPECT_EQ(shown[0].icon, platform::MbIcon::Error);
    ASSERT_EQ(scope.pane.tabs[&log].size(), 1u);

    // What a library reported into its design's log reaches the shell's log.
    capture::messageLog libraryLog;
    // The qualified type is the library's own log, not the shell's class of the same name.
    libraryLog.add(logRecord{2899, "symbol missing", "", 2, 10, 20, true, true});
    handler.forwardLibraryLog(libraryLog, &log);
    ASSERT_EQ(scope.pane.tabs[&log].size(), 2u);
    EXPECT_EQ(scope.pane.tabs[&log][1].message, "symbol missing");
    EXPECT_EQ(scope.pane.tabs[&log][1].severityName, "WARNING");
    EXPECT_TRUE(libraryLog.records.empty());

    // A record with a message number is an error; a notice without one is information.
    libraryLog.add(logRecord{2402, "ERC: two outputs", "", 1, 0, 0, false, false});
    libraryLog.add(logRecord{0, "Netlist completed.", "", -1, 0, 0, false, false});
    // Forwarding empties the library's log, so this round adds just the two new records, 2 + 2 =
    // 4; a kept first record would make it 5.
    handler.forwardLibraryLog(libraryLog, &log);
    ASSERT_EQ(scope.pane.tabs[&log].size(), 4u);
    EXPECT_EQ(scope.pane.tabs[&log][2].severityName, "ERROR");
    EXPECT_EQ(scope.pane.tabs[&log][3].severityName, "INFO");
}

} // namespace
} // namespace capture::shell
