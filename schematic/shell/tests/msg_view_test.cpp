// The Messages pane's model as the logs' sink: a tab per log, a message switching to its tab
// (and bringing its design forward), the toolbar's commands, picking rows and the journal.
#include "capture/shell/msg_view.h"

#include "platform/atomic_file.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture::shell {
namespace {

// Drives the real pane model through the logs that register with it. A log's construction adds a
// tab and its destruction removes it, while a message fills a row, brings the tab forward and
// calls the design activator. Commands act on the active tab's grid, and a row's command text goes
// to the runner. The fixture records both callbacks in vectors, so the tests can tell what was run
// or activated, and what was not.
msgRecord recordOf(const std::string& text, const std::string& command = {}, const std::string& detail = {}) {
    msgRecord r(text, severity::warning, 1, command.c_str(), "d.sch", "NimbCapture", 1);
    r.appendDetail(detail);
    return r;
}

// Logs are locals of the test bodies, so they are gone before the destructor here takes the pane
// out of use.
struct msgViewTest : ::testing::Test {
    msgViewModel pane;
    messagePane* old = setMessagePane(&pane);
    std::vector<std::string> ran, activated;
    msgViewTest() {
        pane.setCommandRunner([this](const std::string& c) { ran.push_back(c); });
        pane.setDesignActivator([this](const std::string& d) { activated.push_back(d); });
    }
    ~msgViewTest() override { setMessagePane(old); }
};

TEST_F(msgViewTest, TabsFollowTheLogsAndMessagesBringTheirTabForward) {
    // Held by pointer so that the test can destroy this log while the second one lives on.
    auto first = std::make_unique<messageLog>("/x/first.sch");
    messageLog second("C:\\y\\second.sch");
    ASSERT_EQ(pane.tabs().size(), 2u);
    EXPECT_EQ(pane.tabs()[0]->label, "first.sch");
    EXPECT_EQ(pane.tabs()[1]->label, "second.sch");
    EXPECT_EQ(pane.lastLog(), &second);
    EXPECT_EQ(pane.activeTab(), 0);

    second.addMessage(recordOf("late"));
    EXPECT_EQ(pane.activeTab(), 1);
    // The activator gets the full path, not the tab's short label.
    EXPECT_EQ(activated, (std::vector<std::string>{"C:\\y\\second.sch"}));
    pane.activateLogTab(*first);
    EXPECT_EQ(pane.activeTab(), 0);
    EXPECT_EQ(activated.size(), 1u) << "no editing window is touched";
    {
        // Two untitled designs: each log its own tab, though both names are empty.
        messageLog untitled(""), otherUntitled("");
        pane.activateLogTab(otherUntitled);
        EXPECT_EQ(pane.activeTab(), 3);
        pane.activateLogTab(untitled);
        EXPECT_EQ(pane.activeTab(), 2);
        EXPECT_EQ(activated.size(), 1u);
    }
    // Makes the tab about to vanish the active one; the second log then moves from index 1 to 0
    // and becomes active.
    pane.activateLogTab(*first);

    first.reset();
    ASSERT_EQ(pane.tabs().size(), 1u);
    EXPECT_EQ(pane.activeTab(), 0);
    EXPECT_EQ(pane.lastLog(), &second);
}

TEST_F(msgViewTest, ToolbarCommandsPickingAndTheJournal) {
    messageLog log("/x/d.sch");
    EXPECT_FALSE(pane.commandEnabled(msgcmd::goTop)) << "no rows";
    log.addMessage(recordOf("Pin unconnected", "GOTO \"d.sch\" X=1 Y=2 PAGE=1 "));
    log.addMessage(recordOf("net has no driver", "", "N1"));
    log.addMessage(recordOf("Another PIN", "cmd3"));
    EXPECT_TRUE(pane.commandEnabled(msgcmd::goTop));
    EXPECT_FALSE(pane.commandEnabled(msgcmd::find));
    EXPECT_TRUE(pane.commandEnabled(msgcmd::find, "pin"));

    // Case is ignored, so rows 0 and 2 match. The result is the number of matches, all of them are
    // selected, and the first becomes current.
    EXPECT_EQ(pane.find("pin"), 2);
    EXPECT_EQ(pane.activeGrid()->current, 0);
    EXPECT_EQ(pane.activeGrid()->selected, (std::vector<int>{0, 2}));
    EXPECT_EQ(pane.find("nothing like it"), 0);
    EXPECT_TRUE(pane.activeGrid()->selected.empty());

    pane.goBottom();
    EXPECT_EQ(pane.activeGrid()->current, 2);
    // Runs the command of row 2, the source of the single cmd3 expected below.
    pane.findObject();
    pane.setCurrentRow(1);
    EXPECT_FALSE(pane.commandEnabled(msgcmd::findObject)) << "the row has no command";
    // Neither pick runs anything: row 1 has no command, and row 7 does not exist.
    pane.pick(1);
    pane.pick(7);
    EXPECT_EQ(ran, (std::vector<std::string>{"cmd3"}));

    EXPECT_EQ(pane.journalText(),
              "WARNING: Pin unconnected\nWARNING: net has no driver (N1)\nWARNING: Another PIN\n");
    tsn::test::TempDir dir;
    ASSERT_TRUE(pane.saveJournal(dir.path() / "d.err"));
    EXPECT_EQ(tsn::test::readFile(dir.path() / "d.err"), pane.journalText());
    // A full disk: reported, and the journal written before stays as it was.
    tsn::test::writeFile(dir.path() / "old.err", "old");
    {
        // The fault lasts as long as this object, so the block confines it to the one save.
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Write);
        std::string error;
        EXPECT_FALSE(pane.saveJournal(dir.path() / "old.err", &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(tsn::test::readFile(dir.path() / "old.err"), "old");

    pane.deleteAll();
    EXPECT_TRUE(pane.activeGrid()->rows.empty());
    // Row numbers start again at 0 after clearing, and picking row 0 must run the new command, not
    // the GOTO that stood there before.
    log.addMessage(recordOf("after clearing", "cmd-new"));
    pane.pick(0);
    EXPECT_EQ(ran.back(), "cmd-new");
}

} // namespace
} // namespace capture::shell
