// The view's command table: the rules that enable and check its commands, the key table of the
// schematic windows, the view's own handlers (display switches, page sizes), the editing
// commands that the window's editor runs, and the answer of the commands whose targets are not
// built.
#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/gr_window.h"
#include "capture/mrp_list.h"
#include "capture/page.h"
#include "capture/schitem.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/recent_parts.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/view_commands.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <set>

namespace capture {
namespace {

struct viewCommandsTest : ::testing::Test {
    tsn::test::TempDir dir;
    CVschedDoc doc;
    grImage image{800, 600};
    std::unique_ptr<schView> view;
    void SetUp() override {
        for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
            std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
        ASSERT_TRUE(doc.OnOpenDocument((dir.path() / "preamp.sch").string()));
        view = std::make_unique<schView>(doc);
        view->attach(&image);
        ASSERT_EQ(view->showPage(1), 0);
    }
    bool enabled(int id, const selectionFacts& sel = {}) {
        return viewCommandState(id, view.get(), sel).enabled;
    }
};

TEST(ViewCommandTable, EveryNumberOnceAndTheKeyTableDecides) {
    std::set<int> ids;
    for (const viewCommand& c : viewCommandTable())
        EXPECT_TRUE(ids.insert(c.id).second) << c.id;
    EXPECT_EQ(ids.size(), 185u);
    for (int libraryTool : {33451, 33452, 33202, 33203, 33200})
        EXPECT_TRUE(ids.count(libraryTool)) << libraryTool;
    const std::tuple<int, int, int> keys[] = {{keymod::ctrl, 'A', 57642},
                                              {keymod::ctrl, 'P', 57607},
                                              {0, viewKey::pageUp, 33010},
                                              {keymod::ctrl, 'i', 4877},
                                              {0, 'L', 4360},
                                              {keymod::ctrl, 'E', 4360},
                                              {keymod::shift, viewKey::enter, 33205},
                                              {keymod::ctrl | keymod::alt, viewKey::f12, 33200},
                                              {0, viewKey::escape, 32768},
                                              {keymod::alt, 'A', 0}};
    for (const auto& [mods, key, command] : keys)
        EXPECT_EQ(viewCommandOfKey(mods, key), command) << mods << " " << key;
    EXPECT_EQ(notBuiltMessage(4868), "The command \"Create Page...\" is not available in this version.");
}

TEST(ViewCommandTable, EveryKeyRunsACommandOfTheTable) {
    for (const viewAccelerator& a : viewAccelerators())
        EXPECT_NE(findViewCommand(a.command), nullptr)
            << "modifiers " << a.modifiers << " key " << a.key << ": " << a.command << " has no row";
    const viewCommand* recent = findViewCommand(viewCommandOfKey(keymod::ctrl, 'R'));
    ASSERT_NE(recent, nullptr);
    EXPECT_STREQ(recent->text, "Recent Parts");
    EXPECT_EQ(recent->runner, commandRunner::frame) << "the frame offers the parts";
    EXPECT_EQ(viewCommandOfKey(0, 'R'), 4363) << "R alone rotates";
}

TEST_F(viewCommandsTest, RecentPartsWaitsForAPartPlacedBefore) {
    const std::filesystem::path ini = dir.path() / "capture.ini";
    tsn::test::writeFile(ini, "[PART LIBS]\n");
    auto oldSink = platform::setMessageBoxSink(
        [](const platform::MessageBoxRequest& r) { return platform::unattendedAnswer(r); });
    ASSERT_EQ(coreStartup(ini.string()), 1);
    EXPECT_FALSE(enabled(33089)) << "nothing placed yet";
    recentParts().add("R");
    EXPECT_TRUE(enabled(33089));
    EXPECT_FALSE(viewCommandState(33089, nullptr, {}).enabled) << "no window to place into";
    EXPECT_EQ(runViewCommand(*view, 33089), commandResult::unknown) << "the frame's, not the view's";
    coreShutdown();
    platform::setMessageBoxSink(oldSink);
}

TEST_F(viewCommandsTest, RulesFollowThePageTheSelectionAndTheSettings) {
    EXPECT_FALSE(enabled(4865)) << "no page before the first";
    EXPECT_TRUE(enabled(4866));
    view->showPage(3);
    EXPECT_TRUE(enabled(4865));
    EXPECT_FALSE(enabled(4866));
    EXPECT_FALSE(viewCommandState(5121, nullptr, {}).enabled) << "no view, no window";
    EXPECT_FALSE(viewCommandState(5121, view.get(), {}, false).enabled);
    EXPECT_TRUE(enabled(5125)) << "a page change saved the view";

    // The rules of editing commands, which the editor's selection facts drive, in instance mode
    // and outside it.
    selectionFacts inInstance;
    inInstance.instanceMode = true;
    inInstance.differsFromRoot = true;
    inInstance.editDepth = 1;
    const commandState instance = viewCommandState(4876, view.get(), inInstance);
    EXPECT_TRUE(instance.checked);
    EXPECT_TRUE(instance.enabled) << "a schematic pushed into";
    EXPECT_FALSE(viewCommandState(4876, view.get(), {}).enabled) << "a root has no instance to edit";
    EXPECT_FALSE(viewCommandState(4877, view.get(), inInstance).checked);
    EXPECT_TRUE(viewCommandState(4877, view.get(), {}).checked);
    selectionFacts graphics;
    graphics.entries = 1;
    graphics.graphicKind = 't';
    EXPECT_EQ(viewCommandState(4373, view.get(), graphics).text, "Text Propert&ies...");

    // The layout commands stand open on a fresh install, whose layout editor's command line is
    // empty: none of them needs it (Run Layout Editor then says none is configured).
    const std::string layoutWas = cfg::WENDAROCMD.value;
    cfg::WENDAROCMD.value[0] = '\0';
    selectionFacts anEditor;
    anEditor.editor = true;
    for (int id : {32851, 32853, 32854, 33018, 33022})
        EXPECT_TRUE(enabled(id, anEditor)) << id;
    std::snprintf(cfg::WENDAROCMD.value, cfgstr::capacity, "%s", layoutWas.c_str());

    // Checks show the settings.
    const int64_t ortho = cfg::orthogonal.value;
    cfg::orthogonal.value = 1;
    EXPECT_TRUE(viewCommandState(33153, view.get(), {}).checked);
    EXPECT_FALSE(viewCommandState(33154, view.get(), {}).checked);
    cfg::orthogonal.value = ortho;
    page* pg = view->currentPage();
    EXPECT_TRUE(viewCommandState(33126, view.get(), {}).checked == (pg->sizeCode == 'B'));
}

// The editing commands are the editor's: off without one, and said to be unavailable when run;
// with one, enabled by their rules over its facts and handed to it.
TEST_F(viewCommandsTest, EditingCommandsAreTheEditorsAndFollowItsFacts) {
    selectionFacts oneItem;
    oneItem.items = oneItem.entries = 1;
    oneItem.canRotate = true;
    EXPECT_FALSE(enabled(4363, oneItem)) << "no editor";
    EXPECT_EQ(runViewCommand(*view, 4363, oneItem), commandResult::notBuilt);

    oneItem.editor = true;
    selectionFacts nothing;
    nothing.editor = true;
    selectionFacts busy = oneItem;
    busy.idle = false;
    const struct {
        int id;
        bool withNothing, withOneItem, whileBusy;
    } cases[] = {
        {57634, false, true, false},  // Copy
        {4358, false, true, false},   // Delete
        {4363, false, true, true},    // Rotate works on a drag in progress
        {4364, false, false, false},  // Flip: the item cannot be mirrored
        {4365, false, false, false},  // Align needs two entries
        {57637, false, false, false}, // Paste: the buffer is empty
        {57642, true, true, true},    // Select All
        {4618, true, true, true},     // Box
        {5124, true, true, true},     // Zoom Area
    };
    for (const auto& c : cases) {
        EXPECT_EQ(enabled(c.id, nothing), c.withNothing) << c.id;
        EXPECT_EQ(enabled(c.id, oneItem), c.withOneItem) << c.id;
        EXPECT_EQ(enabled(c.id, busy), c.whileBusy) << c.id;
    }
    selectionFacts inInstance = oneItem;
    inInstance.instanceMode = true;
    EXPECT_FALSE(enabled(57635, inInstance)) << "Cut edits the definition";
    EXPECT_TRUE(enabled(57634, inInstance)) << "Copy does not";
    EXPECT_EQ(runViewCommand(*view, 4363, oneItem), commandResult::editor);
    EXPECT_EQ(runViewCommand(*view, 4358, nothing), commandResult::disabled);
    EXPECT_EQ(runViewCommand(*view, 5121, oneItem), commandResult::done) << "Fit stays the view's";
}

TEST_F(viewCommandsTest, DisplaySwitchesAndPageSizes) {
    // Display Grid twice: the value and its changed mark come back, so nothing is written.
    const int64_t grid = cfg::GRIDON.value;
    const int gridModified = cfg::GRIDON.modified;
    EXPECT_EQ(runViewCommand(*view, 33091), commandResult::done);
    EXPECT_NE(cfg::GRIDON.value, grid);
    EXPECT_EQ(runViewCommand(*view, 33091), commandResult::done);
    EXPECT_EQ(cfg::GRIDON.value, grid);
    EXPECT_EQ(cfg::GRIDON.modified, gridModified);

    // The wire switches are ticked by their settings wherever their rows stand (the Options
    // drop-down of the ribbon): each command's tick follows the value it toggles or sets.
    const struct {
        int command;
        cfgbool* item;
        int64_t value;
        bool checked;
    } ticks[] = {{33197, &cfg::stayOnGrid, 1, true},   {33197, &cfg::stayOnGrid, 0, false},
                 {33198, &cfg::rubberband, 1, true},   {33198, &cfg::rubberband, 0, false},
                 {33153, &cfg::orthogonal, 1, true},   {33154, &cfg::orthogonal, 1, false},
                 {33153, &cfg::orthogonal, 0, false},  {33154, &cfg::orthogonal, 0, true}};
    for (const auto& t : ticks) {
        const int64_t was = t.item->value;
        t.item->value = t.value;
        const commandState state = viewCommandState(t.command, view.get(), {});
        EXPECT_TRUE(state.enabled) << t.command;
        EXPECT_EQ(state.checked, t.checked) << t.command << " at " << t.value;
        t.item->value = was;
    }

    const bool titleShown = layerTable::instance().getLayer(LAYER_TITLEBLOCK).isShown();
    EXPECT_EQ(runViewCommand(*view, 33095), commandResult::done);
    EXPECT_NE(layerTable::instance().getLayer(LAYER_TITLEBLOCK).isShown(), titleShown);
    EXPECT_EQ(viewCommandState(33095, view.get(), {}).checked, !titleShown);
    runViewCommand(*view, 33095);

    // Enable Voltage / Current Display: the bias values' layer shown and printed, or neither.
    const int64_t biasWas = cfg::BiasBackAnnotate.value;
    cfg::BiasBackAnnotate.value = 1;
    for (const auto& [command, index] : {std::pair{33045, 33}, std::pair{33046, 32}}) {
        const bool shown = layerTable::instance().getLayer(index).isShown();
        EXPECT_EQ(runViewCommand(*view, command), commandResult::done) << command;
        const displayLayer& now = layerTable::instance().getLayer(index);
        EXPECT_NE(now.isShown(), shown) << command;
        EXPECT_EQ(now.print, now.display) << command;
        runViewCommand(*view, command);
        EXPECT_EQ(layerTable::instance().getLayer(index).isShown(), shown) << command;
    }
    cfg::BiasBackAnnotate.value = biasWas;

    EXPECT_EQ(runViewCommand(*view, 4107), commandResult::done) << "View Messages does nothing in the view";
    EXPECT_EQ(runViewCommand(*view, 4868), commandResult::notBuilt);
    EXPECT_EQ(runViewCommand(*view, 4865), commandResult::disabled) << "on page 1";
    EXPECT_EQ(runViewCommand(*view, 1), commandResult::unknown);

    // Custom Size opens the Options dialog on its sheet page (cancelled here by the headless
    // host) and changes nothing by itself; A4 turns the page metric
    // and keeps the title block at the new lower right corner.
    page* pg = view->currentPage();
    const int codeWas = pg->sizeCode;
    EXPECT_EQ(runViewCommand(*view, 33135), commandResult::done);
    EXPECT_EQ(pg->sizeCode, codeWas);
    const size_t saved = view->views().size();
    EXPECT_EQ(runViewCommand(*view, 33130), commandResult::done);
    EXPECT_EQ(pg->sizeCode, 'a');
    EXPECT_EQ(pg->unit, 'm');
    EXPECT_TRUE(viewCommandState(33130, view.get(), {}).checked);
    EXPECT_EQ(view->views().size(), saved + 1) << "Zoom Previous goes back to the view before";
    if (schitem* tb = pg->findTitleBlock()) {
        int w = 0, h = 0;
        pg->getSize(&w, &h, nullptr, nullptr);
        EXPECT_EQ(*tb->getPos(), (zpoint{image.unitsToDevice(w), image.unitsToDevice(h)}));
    }
}

} // namespace
} // namespace capture
