// The tools' context menus in NimbPCB's window as a designer sees them, from the shipped
// settings: a right click with each tool shows its switches ticked as they are in force (the
// track tool's snap and corner mode (Edit Trace), the measure tool's snap, the dimension tool's snap and
// kind, the block tool's preferences); and the density view's keys (Ctrl+I, I, Shift+I) reach
// the engine as its three grids.
#include "program_hand.h"

#include "pcb/engine_state.h"
#include "pcb/preferences.h"
#include "pcb/shell/frame_commands.h"

#include <wx/menu.h>

namespace pcb::wxui {
namespace {

struct Tick {
    int command;         // the menu item
    bool shouldBeTicked; // what the preferences say
};

// The ticks the open context menu shows for `items`, read while the menu is open; the menu is
// then closed with Escape.
std::vector<int> ticksShown(ProgramFixture& f, wxWindow& view, wxPoint at, const std::vector<Tick>& items) {
    std::vector<int> shown;
    win::MenuAnswer read([&] {
        if (const wxMenu* menu = f.host->shownMenu())
            for (const Tick& t : items) {
                const wxMenuItem* item = menu->FindItem(platform::ui::toolkitId(t.command));
                shown.push_back(!item ? -1 : item->IsCheckable() && item->IsChecked() ? 1 : 0);
            }
        win::pressKey(WXK_ESCAPE);
    });
    win::clickAt(view, at, wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(read.waitUntilAnswered());
    settleWindows();
    return shown;
}

TEST(NimbPCBToolMenus, EachToolsMenuTicksTheSwitchesInForce) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "board.qel")}));
    MainFrameWindow& w = f.window();
    wxWindow& view = *f.design().window();
    const wxPoint middle(view.GetClientSize().x / 2, view.GetClientSize().y / 2);
    const Preferences& p = preferences();
    ASSERT_EQ(p.SNAPTOGRIDROUTING, 1) << "the shipped settings snap routes to the grid";
    ASSERT_EQ(p.DEGREE45ROUTING, 1);

    struct Case {
        const char* tool;
        int command; // the command that starts the tool
        bool clickFirst;
        std::vector<Tick> items;
    };
    const Case cases[] = {
        {"route", 32928, false,
         {{33039, p.SNAPTOGRIDROUTING != 0}, {33040, p.DEGREE45ROUTING != 0}, {33041, p.DEGREE90ROUTING != 0}}},
        {"measure", 32922, true, {{33117, p.SNAPTO_GRID_MEASURE == 1}}},
        {"dimension", 32918, false,
         {{33153, p.SNAPTO_GRID_DIMENSION == 1}, {33152, p.SNAPTO_GRIDLESS_DIMENSION == 1},
          {33150, p.ABSOLUTE_DIMENSION != 1}, {33151, p.ABSOLUTE_DIMENSION == 1}}},
        {"block", 32793, false, {{33309, p.BLOCK_SELECT_LOCKED == 1}, {33311, p.BLOCK_BREAK_TRACKS != 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        w.runMenuCommand(c.command);
        settleWindows();
        if (c.clickFirst) {
            win::clickAt(view, middle);
            settleWindows();
        }
        std::vector<int> expected;
        for (const Tick& t : c.items)
            expected.push_back(t.shouldBeTicked ? 1 : 0);
        EXPECT_EQ(ticksShown(f, view, middle, c.items), expected);
        w.runMenuCommand(32813); // Escape: the tool ends
        settleWindows();
    }
}

// The commands that reach the engine's current tool first (the density view's grids among them).
std::vector<int> g_engineCommands;
int recordEngineCommand(int command) {
    g_engineCommands.push_back(command);
    return 0;
}

TEST(NimbPCBToolMenus, TheDensityViewsKeysSetItsGrid) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    // The placed board: its parts stand inside the outline, where the density is drawn.
    const fs::path board = f.dir / "placed.qel";
    fs::copy_file(TSN_FLOW_BOARD_PLACED, board);
    ASSERT_TRUE(f.start({board.string()}));
    MainFrameWindow& w = f.window();
    ASSERT_TRUE(clickRibbonButton(w, categoryOf(w, 32815), 32815)); // Density Graph
    ASSERT_TRUE(win::settleUntil([&] { return f.frame().tabView().activeViewIndex() == 2; }));
    wxWindow& density = *w.viewWindow(2).window();
    win::settleUntil([&] { return win::viewable(density); });
    settleWindows(20);
    win::saveShot(win::grabWindow(density), "nimbpcb_density_view.png");
    // Ctrl+I fine, I medium, Shift+I coarse, each the engine's grid command of the density view.
    g_engineCommands.clear();
    engine().toolCallback = &recordEngineCommand;
    for (const int modifiers : {int(wxMOD_CONTROL), 0, int(wxMOD_SHIFT)}) {
        win::moveTo(density, {density.GetClientSize().x / 2, density.GetClientSize().y / 2});
        win::pressKey('I', modifiers);
        settleWindows(10);
    }
    engine().toolCallback = nullptr;
    std::vector<int> grids;
    for (const int c : g_engineCommands)
        if (c == 30190 || c == 30192 || c == 30194)
            grids.push_back(c);
    EXPECT_EQ(grids, (std::vector<int>{30190, 30192, 30194}));
}

} // namespace
} // namespace pcb::wxui
