// Push, Pop and Top over the level tree: windows (each a design open in a view with its
// editor) pushed into one below the other, the chain's text and names, Pop bringing the window
// above to the front, Top closing the windows on the way up (asking when there are several)
// and showing the top one, a closed window leaving the level without a window.
#include "capture/attr_list.h"
#include "capture/editor/sch_act.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/where_dialog.h"
#include "capture/gr_window.h"
#include "capture/page.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <list>

namespace capture {
namespace {

struct levelWindowHarness;

// A window's host: Push opens the next window of the test (on a copy of the top design, so
// that every window again shows the hierarchical part X1).
struct levelHost : editorHost {
    std::function<schState*(const std::string&)> open;
    schState* pushInto(const std::string& childPath) override {
        lastPush = childPath;
        return open ? open(childPath) : nullptr;
    }
};

struct levelWindowHarness {
    CVschedDoc doc;
    grImage image{800, 600};
    std::unique_ptr<schView> view;
    levelHost host;
    std::unique_ptr<schAct> act;
    schState& st() { return *act->getState(); }
    explicit levelWindowHarness(const std::filesystem::path& file) {
        EXPECT_TRUE(doc.OnOpenDocument(file.string()));
        view = std::make_unique<schView>(doc);
        view->attach(&image);
        EXPECT_EQ(view->showPage(1), 0);
        act = std::make_unique<schAct>(doc, *view, host);
    }
    schitem* x1() {
        for (schitem* item : visibleItems(st().currentPage()->parts))
            if (item->attrs && item->attrs->valueOfKind(akREFDES) &&
                std::string(item->attrs->valueOfKind(akREFDES)) == "X1")
                return item;
        return nullptr;
    }
};

struct hierarchyLevels : ::testing::Test {
    tsn::test::TempDir dir;
    std::list<std::unique_ptr<levelWindowHarness>> windows;
    schCommands commands;
    platform::MbResult answer = platform::MbResult::No;
    std::vector<std::string> asked;
    platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            asked.push_back(r.text);
            return answer;
        });
    ~hierarchyLevels() override {
        windows.clear();
        platform::setMessageBoxSink(sinkWas);
    }
    void SetUp() override {
        for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
            std::filesystem::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, dir.path() / f);
        openWindow(dir.path() / "top.sch");
    }
    levelWindowHarness& openWindow(const std::filesystem::path& file) {
        windows.push_back(std::make_unique<levelWindowHarness>(file));
        levelWindowHarness& w = *windows.back();
        w.host.open = [this](const std::string&) {
            const auto copy = dir.path() / ("level" + std::to_string(windows.size() + 1) + ".sch");
            std::filesystem::copy_file(dir.path() / "top.sch", copy);
            return &openWindow(copy).st();
        };
        return w;
    }
    levelWindowHarness& window(size_t i) { return **std::next(windows.begin(), static_cast<long>(i)); }
    // Pushes from the window into X1: the new window.
    levelWindowHarness& pushFrom(levelWindowHarness& w) {
        w.st().selection.clear();
        w.st().selection.selectItem(w.x1());
        EXPECT_TRUE(commands.run(*w.act, editcmd::push));
        return *windows.back();
    }
};

TEST_F(hierarchyLevels, PushPopAndTopFollowTheLevels) {
    levelWindowHarness& top = window(0);
    levelWindowHarness& amp = pushFrom(top);
    ASSERT_NE(&amp, &top);
    EXPECT_NE(top.host.lastPush.find("amp.sch"), std::string::npos) << "X1's view names the child";
    ASSERT_NE(amp.st().level, nullptr);
    EXPECT_EQ(amp.st().level->parent(), top.st().level);
    EXPECT_EQ(amp.st().level->depth(), 2);
    EXPECT_TRUE(editorFacts(amp.st()).hasEditLevel);
    EXPECT_EQ(editorFacts(amp.st()).editDepth, 1);
    EXPECT_FALSE(editorFacts(top.st()).hasEditLevel);
    const std::string x1 = std::to_string(top.x1()->id);
    EXPECT_EQ(levelChainText(amp.st().level, 1024), "1;0:\"level2\";1;" + x1 + ":");
    ASSERT_TRUE(amp.st().level->instanceText().has_value());
    EXPECT_EQ(*amp.st().level->instanceText(), "1;" + x1 + ":") << "X1 on page 1";
    EXPECT_EQ(levelNames(amp.st().level).size(), 2u);
    // The title's hierarchy part names the instance, from the root down.
    EXPECT_EQ(amp.st().levelHierarchyText(), std::optional<std::string>("X1."));
    EXPECT_EQ(amp.host.titlesRefreshed, 1);
    EXPECT_EQ(top.st().levelHierarchyText(), std::optional<std::string>(""));
    EXPECT_EQ(pushFrom(amp).st().levelHierarchyText(), std::optional<std::string>("X1.X1."));
    windows.pop_back();

    // Pop shows the window pushed from.
    commands.run(*amp.act, editcmd::pop);
    EXPECT_EQ(top.host.activated, 1);
    // Top from just below the top closes only this window, without a question.
    commands.run(*amp.act, editcmd::top);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(amp.host.closed, 1);
    EXPECT_EQ(top.host.closed, 0);
    EXPECT_EQ(top.host.activated, 2);
}

TEST_F(hierarchyLevels, TopFromTheFourthLevelAsksBeforeClosingTheWindowsBetween) {
    levelWindowHarness& deepest = pushFrom(pushFrom(pushFrom(window(0))));
    ASSERT_EQ(deepest.st().level->depth(), 4);
    answer = platform::MbResult::No;
    commands.run(*deepest.act, editcmd::top);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Close all intermediate schematics"), std::string::npos);
    EXPECT_EQ(deepest.host.closed, 1);
    EXPECT_EQ(window(1).host.closed + window(2).host.closed, 0) << "No closes only this window";
    EXPECT_EQ(window(0).host.activated, 1) << "the top window comes to the front";

    answer = platform::MbResult::Yes;
    commands.run(*deepest.act, editcmd::top);
    EXPECT_EQ(deepest.host.closed, 2);
    EXPECT_EQ(window(1).host.closed, 1);
    EXPECT_EQ(window(2).host.closed, 1);
    EXPECT_EQ(window(0).host.closed, 0);
}

TEST_F(hierarchyLevels, PopAfterTheWindowAboveClosedBringsNothingBack) {
    pushFrom(pushFrom(window(0)));
    levelWindowHarness& third = window(2);
    windows.erase(std::next(windows.begin())); // the middle window goes
    EXPECT_EQ(commands.popLevel(third.st()), 1);
    EXPECT_EQ(window(0).host.activated, 0);
    EXPECT_TRUE(editorFacts(third.st()).hasEditLevel) << "the level stays, without its window";
}

TEST_F(hierarchyLevels, WhereShowsTheDesignItsInstancePathAndTheLevelsPushedInto) {
    levelWindowHarness& amp = pushFrom(window(0));
    scriptedDialogHost dialogs;
    dialogHost* previous = setDialogHost(&dialogs);
    std::string schematicText, pathText;
    std::vector<std::string> rows;
    bool editable = true;
    dialogs.push([&](dialog& d) {
        schematicText = d.getItemText(whereid::currentSchematic);
        pathText = d.getItemText(whereid::hierarchyPath);
        for (int i = 0; i < d.listCount(whereid::levels); ++i)
            rows.push_back(d.listText(whereid::levels, i));
        editable = d.isItemEnabled(whereid::currentSchematic) || d.isItemEnabled(whereid::hierarchyPath);
        d.command(dlgid::ok);
    });
    EXPECT_TRUE(commands.run(*amp.act, editcmd::where));
    setDialogHost(previous);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Where"});
    EXPECT_EQ(std::filesystem::path(schematicText).filename(), "level2.sch");
    EXPECT_EQ(pathText, "X1.");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::filesystem::path(rows[0]).filename(), "top.sch");
    EXPECT_EQ(std::filesystem::path(rows[1]).filename(), "level2.sch");
    EXPECT_FALSE(editable) << "Where only shows";

    // A window that was never pushed into: its own design, no levels.
    const whereRecord top = whereRecordOf(window(0).st());
    EXPECT_EQ(std::filesystem::path(top.schematicPath).filename(), "top.sch");
    EXPECT_EQ(top.hierarchyPath, "");
}

} // namespace
} // namespace capture
