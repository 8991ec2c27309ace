// Push, Pop and Top over the level tree: windows (each a design open in a view with its
// editor) pushed into one below the other, the chain's text and names, Pop bringing the window
// above to the front, Top closing the windows on the way up (asking when there are several)
// and showing the top one, a closed window leaving the level without a window.
#include "capture/attr_list.h"
#include "capture/block.h"
#include "capture/cfg_keys.h"
#include "capture/editor/sch_act.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/where_dialog.h"
#include "capture/editor/window_input.h"
#include "capture/error_reporter.h"
#include "capture/gr_window.h"
#include "capture/item_dialogs.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/view_commands.h"
#include "capture/shell/window_title.h"
#include "capture/symdef.h"
#include "capture/target_attr.h"
#include "schematic_file_check.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <list>
#include <map>
#include <set>

namespace capture {
namespace {

struct levelWindowHarness;

// What the block set-up dialog answers in the test ("" cancels).
std::string& setUpAnswer() {
    static std::string answer;
    return answer;
}

// A window's host: Push opens the next window of the test (on a copy of the top design, so
// that every window again shows the hierarchical part X1).
struct levelHost : editorHost {
    std::function<schState*(const pushTarget&)> open;
    schState* pushInto(const pushTarget& target) override {
        lastPush = target.childPath;
        return open ? open(target) : nullptr;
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
        show();
    }
    // A window on the instance Push asks for, pushed into from the other window's document.
    levelWindowHarness(CVschedDoc& from, const pushTarget& target) {
        EXPECT_TRUE(doc.OnOpenInstance(target.childPath, from, target.instanceText, target.path));
        show();
    }
    void show() {
        view = std::make_unique<schView>(doc);
        view->attach(&image);
        EXPECT_EQ(view->showPage(1), 0);
        act = std::make_unique<schAct>(doc, *view, host);
    }
    schitem* x1() { return part("X1"); }
    // The part of the page shown whose designator reads so.
    schitem* part(const std::string& refdes) {
        for (schitem* item : visibleItems(st().currentPage()->parts))
            if (item->attrs && item->attrs->valueOfKind(akREFDES) &&
                std::string(item->attrs->valueOfKind(akREFDES)) == refdes)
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
        w.host.open = [this](const pushTarget&) {
            const auto copy = dir.path() / ("level" + std::to_string(windows.size() + 1) + ".sch");
            std::filesystem::copy_file(dir.path() / "top.sch", copy);
            return &openWindow(copy).st();
        };
        return w;
    }
    levelWindowHarness& window(size_t i) { return **std::next(windows.begin(), static_cast<long>(i)); }
    // The shipped library of port symbols among the window's design's own, for the interface
    // ports of a child made by Push.
    void addShippedPorts(levelWindowHarness& w) {
        std::filesystem::copy_file(tsn::test::projectDir() / "data/Tessarine/1.1/library/sample.slb",
                                   dir.path() / "sample.slb");
        schematic& design = *w.st().currentSchematic();
        std::vector<std::string> libraries;
        design.copyLibraryLines(libraries);
        libraries.push_back("sample [.slb]");
        design.setLibraryLines(libraries);
        ASSERT_EQ(design.openListedLibraries(), 0);
    }
    // Pushes from the window into X1: the new window.
    levelWindowHarness& pushFrom(levelWindowHarness& w) {
        w.st().selection.clear();
        w.st().selection.selectItem(w.x1());
        EXPECT_TRUE(commands.run(*w.act, cmd::push));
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
    EXPECT_EQ(amp.st().level->pushedBlock, static_cast<int>(top.x1()->id)) << "the block pushed into";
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
    commands.run(*amp.act, cmd::pop);
    EXPECT_EQ(top.host.activated, 1);
    // Top from just below the top closes only this window, without a question.
    commands.run(*amp.act, cmd::top);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(amp.host.closed, 1);
    EXPECT_EQ(top.host.closed, 0);
    EXPECT_EQ(top.host.activated, 2);
}

// A part picked by its designator's text is the part Push descends from, as the ribbon's Push
// Down offers it; the text of a part with no schematic behind it offers nothing.
// Push on a part whose view is a DSL file: no schematic window; the procedure, named after the
// file and given to the part, is appended to a new file from the symbol's pins, found there
// and checked by the next Push, and a port renamed in the file is a mismatch that is shown.
TEST_F(hierarchyLevels, PushIntoADslBlockAppendsThenChecksItsProcedure) {
    levelWindowHarness& top = window(0);
    schitem* r9 = top.part("R9");
    ASSERT_NE(r9, nullptr);
    ASSERT_NE(r9->getSymbol(), nullptr);
    r9->getSymbol()->setDefaultView("filter.dsl");
    // An input and an output, as a programmable-logic symbol's pins are.
    ASSERT_GE(r9->getSymbol()->getPinCount(), 2);
    r9->getSymbol()->pinDefAt(0)->setErcType('i');
    r9->getSymbol()->pinDefAt(1)->setErcType('o');
    const auto push = [&] {
        top.st().selection.clear();
        top.st().selection.selectItem(r9);
        asked.clear();
        (void)commands.run(*top.act, cmd::push);
    };
    push();
    EXPECT_TRUE(top.host.lastPush.empty()) << "no schematic is opened: " << top.host.lastPush;
    EXPECT_STREQ(r9->attrs->valueOfKind(akPLMODEL), "filter");
    const std::filesystem::path dsl = dir.path() / "filter.dsl";
    const std::string made = tsn::test::readFile(dsl);
    EXPECT_NE(made.find("PROCEDURE filter"), std::string::npos) << made;
    for (const pindef* pin : {r9->getSymbol()->pinDefAt(0), r9->getSymbol()->pinDefAt(1)}) {
        ASSERT_NE(pin, nullptr);
        EXPECT_NE(made.find(pin->getName()), std::string::npos) << pin->getName() << " in " << made;
    }
    push();
    EXPECT_EQ(tsn::test::readFile(dsl), made) << "found and checked, not appended again";
    for (const std::string& box : asked)
        EXPECT_EQ(box.find("Mismatch"), std::string::npos) << box;
    std::string renamed = made;
    const std::string first = r9->getSymbol()->pinDefAt(0)->getName();
    renamed.replace(renamed.find(first, renamed.find("PROCEDURE")), first.size(), "zz9");
    tsn::test::writeFile(dsl, renamed);
    push();
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [](const std::string& b) {
        return b.find("Mismatch between DSL procedure interface nodes and DSL pins.") != std::string::npos;
    })) << ::testing::PrintToString(asked);
}

TEST_F(hierarchyLevels, PushDescendsIntoThePartWhoseTextIsPicked) {
    levelWindowHarness& top = window(0);
    schitem* x1 = top.x1();
    ASSERT_NE(x1, nullptr);
    attribute* refdes = x1->attrs ? x1->attrs->findByKind(akREFDES) : nullptr;
    ASSERT_NE(refdes, nullptr);
    top.st().selection.clear();
    top.st().selection.selectAttribute(x1, refdes, nullptr);
    ASSERT_TRUE(top.st().selection.items.empty()) << "the text alone is picked";
    EXPECT_FALSE(editorFacts(top.st()).hasViews);
    EXPECT_TRUE(editorFacts(top.st()).canPush);
    ASSERT_TRUE(commands.run(*top.act, cmd::push));
    EXPECT_EQ(windows.size(), 2u) << "the push opened X1's schematic";
    EXPECT_NE(top.host.lastPush.find("amp.sch"), std::string::npos);

    schitem* r9 = top.part("R9");
    ASSERT_NE(r9, nullptr);
    top.st().selection.clear();
    top.st().selection.selectAttribute(r9, r9->attrs->findByKind(akREFDES), nullptr);
    EXPECT_FALSE(editorFacts(top.st()).canPush);
}

TEST_F(hierarchyLevels, TopFromTheFourthLevelAsksBeforeClosingTheWindowsBetween) {
    levelWindowHarness& deepest = pushFrom(pushFrom(pushFrom(window(0))));
    ASSERT_EQ(deepest.st().level->depth(), 4);
    answer = platform::MbResult::No;
    commands.run(*deepest.act, cmd::top);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Close all intermediate schematics"), std::string::npos);
    EXPECT_EQ(deepest.host.closed, 1);
    EXPECT_EQ(window(1).host.closed + window(2).host.closed, 0) << "No closes only this window";
    EXPECT_EQ(window(0).host.activated, 1) << "the top window comes to the front";

    answer = platform::MbResult::Yes;
    commands.run(*deepest.act, cmd::top);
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

// Push on a block drawn on the page, which has no schematic yet: its set-up names the file,
// which is made over the design's libraries with an interface port for each of its pins, and
// the push opens it. Cancelled, nothing is made.
TEST_F(hierarchyLevels, PushOnANewBlockMakesItsSchematicWithAPortPerPin) {
    levelWindowHarness& top = window(0);
    ASSERT_NO_FATAL_FAILURE(addShippedPorts(top));
    auto* drawn = new block();
    drawn->moveBy({400, 400});
    ASSERT_EQ(drawn->addPinAtEdge(0, 20, "IN", 'i'), 0);
    ASSERT_EQ(drawn->addPinAtEdge(40, 40, "OUT", 'o'), 0);
    page& pg = *top.st().currentPage();
    drawn->id = pg.newItemId();
    ASSERT_EQ(pg.addBasepart(drawn, nullptr, 0), 0);
    const blockServices was = installedBlockServices();
    installedBlockServices().setUp = [](blockSetup& record, const std::vector<std::string>&) {
        record.fileName = setUpAnswer();
        return record.fileName.empty() ? kDialogCancel : kDialogOk;
    };
    // The program runs in another folder than the design's: the new schematic goes beside the
    // design, and the library the design names there opens for its ports.
    tsn::test::TempDir elsewhere;
    const std::filesystem::path folderWas = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path());
    auto pushOnBlock = [&](const std::string& named) {
        setUpAnswer() = named;
        top.st().selection.clear();
        top.st().selection.selectItem(drawn->currentVersion(&pg));
        commands.run(*top.act, cmd::push);
    };
    pushOnBlock("");
    EXPECT_EQ(windows.size(), 1u) << "a cancelled set-up pushes nowhere";
    pushOnBlock("stage.sch"); // as the dialog completes the name
    installedBlockServices() = was;
    std::filesystem::current_path(folderWas);
    ASSERT_EQ(windows.size(), 2u) << ::testing::PrintToString(asked) << " " << errorReporter::takeLastShown();
    EXPECT_EQ(top.host.lastPush, (dir.path() / "stage.sch").string());
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "stage.sch"));
    EXPECT_TRUE(asked.empty()) << asked.front();
    schematic child;
    ASSERT_EQ(child.load((dir.path() / "stage.sch").string().c_str()), 0);
    page* first = nullptr;
    ASSERT_EQ(child.loadPage(1, &first, 0), 0);
    std::map<std::string, std::string> ports;
    portiter it(&first->ports);
    for (schitem* item = it.first(1); item; item = it.next(1))
        ports[item->getPinName(0, nullptr)] = item->getSymbol()->name();
    EXPECT_EQ(ports, (std::map<std::string, std::string>{{"IN", "IF_IN"}, {"OUT", "IF_OUT"}}));
}

// Push on a part whose view names a schematic not made yet (the example without amp.sch): the
// child is made with an interface port for each of X1's pins and pushed into. A view whose
// folder is missing is said, with the path, and opens nothing.
TEST_F(hierarchyLevels, PushOnAPartWithoutItsSchematicMakesItWithAPortPerPin) {
    levelWindowHarness& top = window(0);
    std::filesystem::remove(dir.path() / "amp.sch");
    ASSERT_NO_FATAL_FAILURE(addShippedPorts(top));
    errorReporter::takeLastShown();
    pushFrom(top);
    ASSERT_EQ(windows.size(), 2u) << errorReporter::takeLastShown();
    EXPECT_EQ(top.host.lastPush, (dir.path() / "amp.sch").string());
    schematic child;
    ASSERT_EQ(child.load((dir.path() / "amp.sch").string().c_str()), 0);
    page* first = nullptr;
    ASSERT_EQ(child.loadPage(1, &first, 0), 0);
    std::set<std::string> ports;
    portiter it(&first->ports);
    for (schitem* item = it.first(1); item; item = it.next(1))
        ports.insert(item->getPinName(0, nullptr));
    std::set<std::string> pins;
    const symdef* symbol = top.x1()->getSymbol();
    for (int i = 0; i < symbol->getPinCount(); ++i)
        pins.insert(symbol->pinDefAt(i)->getName());
    EXPECT_EQ(ports, pins);
    EXPECT_FALSE(ports.empty());

    // A view in a folder that is not there.
    ASSERT_EQ(top.x1()->getSymbol()->setDefaultView((dir.path() / "gone" / "amp.sch").string().c_str()), 0);
    windows.pop_back();
    pushFrom(top);
    EXPECT_EQ(windows.size(), 1u);
    const std::string said = errorReporter::takeLastShown();
    EXPECT_NE(said.find("Non-existent directory specified for the subschematic."), std::string::npos) << said;
    EXPECT_NE(said.find("gone"), std::string::npos) << said;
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
    EXPECT_TRUE(commands.run(*amp.act, cmd::where));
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

// Push opens the child as the instance pushed into: the root's values for that instance shown,
// its items kept where the definition puts them, its saves going to the root's file.
struct instanceWindows : ::testing::Test {
    tsn::test::TempDir dir;
    std::list<std::unique_ptr<levelWindowHarness>> windows;
    schCommands commands;
    std::vector<std::string> asked;
    platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            asked.push_back(r.text);
            return platform::MbResult::No;
        });
    std::string ampText;
    // Saves back the old file up into the test's folder.
    std::string backupWas = cfg::BACKUP.c_str();
    std::filesystem::path top() const { return dir.path() / "top.sch"; }
    std::filesystem::path amp() const { return dir.path() / "amp.sch"; }

    ~instanceWindows() override {
        closeAll();
        platform::setMessageBoxSink(sinkWas);
        cfg::BACKUP.set(backupWas.c_str());
    }
    void SetUp() override {
        cfg::BACKUP.set((dir.path() / "backups").string().c_str());
        for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
            std::filesystem::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, dir.path() / f);
        // The root gives R1 (id 2 of amp.sch) in X1 (id 2 of top.sch) a designator of its own.
        std::string text = tsn::test::readFile(top());
        const std::string section = "@targets\n";
        text.replace(text.find(section), section.size(),
                     section + targetAttr("1;2:\"amp\";1;2:", akREFDES, "R11").lineText() + "\n");
        tsn::test::writeFile(top(), text);
        ampText = tsn::test::readFile(amp());
    }
    // Latest first: instances go before the root they hang from.
    void closeAll() {
        while (!windows.empty())
            windows.pop_back();
    }
    levelWindowHarness& open(const std::filesystem::path& file) {
        windows.push_back(std::make_unique<levelWindowHarness>(file));
        return pushesInstances(*windows.back());
    }
    levelWindowHarness& pushesInstances(levelWindowHarness& w) {
        w.host.open = [this, &w](const pushTarget& target) {
            windows.push_back(std::make_unique<levelWindowHarness>(w.doc, target));
            return &pushesInstances(*windows.back()).st();
        };
        return w;
    }
    levelWindowHarness& push(levelWindowHarness& from, const std::string& refdes) {
        from.st().selection.clear();
        from.st().selection.selectItem(from.part(refdes));
        EXPECT_TRUE(commands.run(*from.act, cmd::push));
        return *windows.back();
    }
};

TEST_F(instanceWindows, PushShowsTheInstanceWithTheRootsValuesAndKeepsItsItemsInPlace) {
    levelWindowHarness& root = open(top());
    levelWindowHarness& x1 = push(root, "X1");
    ASSERT_NE(&x1, &root);
    const schematic* design = x1.doc.getSchematic();
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->parent, root.doc.getSchematic());
    EXPECT_EQ(design->instanceKey, "1;2:");
    EXPECT_TRUE(x1.doc.isInstanceCopy());
    EXPECT_NE(x1.part("R11"), nullptr) << "R1 shows the designator the root gives it in X1";
    EXPECT_EQ(x1.part("R1"), nullptr);
    EXPECT_NE(x1.part("R2"), nullptr);
    const std::string title = windowTitleText(titleFactsOf(x1.doc, *x1.view, 0));
    EXPECT_EQ(title.rfind("X1.", 0), 0u) << title;
    EXPECT_NE(title.find("Instance Editing Only"), std::string::npos) << title;
    EXPECT_EQ(x1.st().levelHierarchyText(), std::optional<std::string>("X1."));

    // Nothing that would change the definition's pages runs on an instance.
    const selectionFacts facts = editorFacts(x1.st());
    EXPECT_TRUE(facts.instanceMode);
    for (int id : {4610, 4612, 4613, 4615, 57637})
        EXPECT_FALSE(viewCommandState(id, x1.view.get(), facts).enabled) << "command " << id;
    EXPECT_TRUE(viewCommandState(4875, x1.view.get(), facts).enabled) << "Where";

    // A drag from R11 selects by area and moves nothing.
    schitem* r11 = x1.part("R11");
    const zpoint before = r11->position;
    const int undoBefore = x1.st().currentPage()->undoLevel;
    zpoint a = before, b{before.x + 100, before.y + 100};
    {
        currentDrawenv scope(&x1.image);
        x1.image.logicalToDevice(a);
        x1.image.logicalToDevice(b);
    }
    windowInput input(*x1.act);
    input.onLButtonDown(a.x, a.y, keyflag::left);
    input.onLButtonUp(a.x, a.y, 0);
    input.onLButtonDown(a.x, a.y, keyflag::left);
    input.onMouseMove((a.x + b.x) / 2, (a.y + b.y) / 2, keyflag::left);
    input.onMouseMove(b.x, b.y, keyflag::left);
    input.onLButtonUp(b.x, b.y, 0);
    EXPECT_EQ(r11->position, before);
    EXPECT_EQ(x1.st().currentPage()->undoLevel, undoBefore);
    EXPECT_FALSE(x1.doc.isModified());

    // The window's path follows the separator of the schematic it shows.
    hierPath slash;
    slash.pushLevel("X1");
    slash.setLastSeparator('/');
    x1.st().setPathSeparator(slash);
    EXPECT_EQ(x1.st().levelHierarchyText(), std::optional<std::string>("X1/"));
    x1.st().setPathSeparator(hierPath());
    EXPECT_EQ(x1.st().levelHierarchyText(), std::optional<std::string>("X1."));
}

TEST_F(instanceWindows, AnInstancesSaveGoesIntoTheRootsFileAndLeavesTheChildsFileAlone) {
    levelWindowHarness& root = open(top());
    levelWindowHarness& x1 = push(root, "X1");
    // A value of this instance, as the instance's editing leaves it pending.
    x1.doc.getSchematic()->addPendingTargets({new targetAttr("1;2:\"amp\";1;3:", akREFDES, "R12")});
    EXPECT_TRUE(x1.doc.isModified());
    ASSERT_EQ(x1.doc.save(), 0);
    EXPECT_FALSE(x1.doc.isModified());
    EXPECT_EQ(tsn::test::readFile(amp()), ampText)
        << "nothing of an instance goes into its definition's file";
    const std::string saved = tsn::test::readFile(top());
    EXPECT_NE(saved.find("REFDES=R12"), std::string::npos);
    EXPECT_NE(saved.find("REFDES=R11"), std::string::npos);
    const auto check = test::checkSchematicFile(top().string());
    EXPECT_EQ(check.exitCode, 0) << check.output;
    closeAll();

    // Opened again: X1 shows both of its values; X2, which the root gives none, is edited as
    // the definition, whose designators it shows.
    levelWindowHarness& again = open(top());
    levelWindowHarness& x1Again = push(again, "X1");
    EXPECT_NE(x1Again.part("R11"), nullptr);
    EXPECT_NE(x1Again.part("R12"), nullptr);
    levelWindowHarness& x2 = push(again, "X2");
    EXPECT_FALSE(x2.doc.isInstanceCopy());
    EXPECT_NE(x2.part("R1"), nullptr);
    EXPECT_NE(x2.part("R2"), nullptr);
    EXPECT_EQ(x2.doc.getSchematic()->hierarchy.toString(), "X2.");
    EXPECT_FALSE(editorFacts(x2.st()).instanceMode);
}

TEST_F(instanceWindows, TheApplicationOpensEachInstanceOnceAndClosesInstancesBeforeTheirRoot) {
    CVschedApp app;
    CVschedDoc* root = app.OpenDocumentFile(top().string());
    ASSERT_NE(root, nullptr);
    hierPath x1Path;
    x1Path.pushLevel("X1");
    CVschedDoc* x1 = app.openInstance(amp().string(), *root, "1;2:", x1Path);
    ASSERT_NE(x1, nullptr);
    EXPECT_TRUE(x1->isInstanceCopy());
    EXPECT_EQ(x1->rootDocument(), root);
    EXPECT_EQ(app.openInstance(amp().string(), *root, "1;2:", x1Path), x1) << "one document per instance";
    // File Open of the child gives its definition, not the instance copy.
    CVschedDoc* definition = app.OpenDocumentFile(amp().string());
    ASSERT_NE(definition, nullptr);
    EXPECT_NE(definition, x1);
    EXPECT_FALSE(definition->isInstanceCopy());
    // While the definition is edited, Push into another instance shows the definition.
    hierPath x2Path;
    x2Path.pushLevel("X2");
    EXPECT_EQ(app.openInstance(amp().string(), *root, "1;3:", x2Path), definition);

    x1->getSchematic()->addPendingTargets({new targetAttr("1;2:\"amp\";1;3:", akREFDES, "R12")});
    // Closing the root asks first whether the whole hierarchy may go: No keeps it all open.
    EXPECT_FALSE(app.closeDocument(root));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "Warning: this whole hierarchy of schematics will be closed. Continue ?");
    EXPECT_EQ(app.documents().size(), 3u);
    asked.clear();
    platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        asked.push_back(r.text);
        return r.text.starts_with("Warning: this whole hierarchy") ? platform::MbResult::Yes
                                                                   : platform::MbResult::No;
    });
    EXPECT_TRUE(app.closeDocument(root));
    ASSERT_EQ(app.documents().size(), 1u) << "the instance went with its root";
    EXPECT_EQ(app.documents().front().get(), definition);
    EXPECT_FALSE(asked.empty()) << "the instance's unsaved value was asked about";
}

} // namespace
} // namespace capture
