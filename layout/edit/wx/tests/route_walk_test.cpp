// Placing and routing walked in NimbPCB's own window under Xvfb: the ribbon's drop-down commands
// as their menus send them, clicks and keys through the X server, Ctrl+S, and each saved board
// read by the record format's independent reader and the editing tests' reader outside the suite.
#include "program_fixture.h"
#include "saved_board.h"

#include "pcb/shell/status_bar.h"
#include "pcb/shell/wx/status_bar_window.h"

#include "pcb/autoroute/batch_setup.h"
#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/engine_state.h"
#include "pcb/placement/batch_place.h"
#include "pcb/preferences.h"

#include "boarddb/edit_store.h"

#include <wx/combobox.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <array>

namespace pcb::wxui {
namespace {

// Lets the window run its idle steps until the batch run under way has ended (a bound on the
// rounds, not on time, so that a loaded machine only takes longer).
bool batchEnded(int rounds = 20000) {
    for (int i = 0; i < rounds && engine().idleStep; ++i)
        settleWindows(1);
    return engine().idleStep == nullptr;
}

// The parts' places and the routed segments of a saved board, as the reader sees them.
const char* const PartPlaces = "sorted((c['name'], c['x'], c['y'], c['rot']) for c in b['comps'])";
const char* const RoutedSegments = "sum(1 for c in b['conns'] for k in c['corners'][:-1] if k['layer'] != 0)";

void saveWithCtrlS(ProgramFixture& f, const std::string& board) {
    const auto stamp = fs::last_write_time(board);
    f.design().window()->SetFocus();
    settleWindows(5);
    wxUIActionSimulator().Char('s', wxMOD_CONTROL);
    settleWindows();
    EXPECT_NE(fs::last_write_time(board), stamp) << "Ctrl+S saved the board";
}

// Autoplace, then Autoroute Board: the routes go onto the placed board, and the saved board
// keeps both.
TEST(RouteWalk, AutorouteBoardRightAfterAutoplaceRoutesThePlacedBoard) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    const std::string board = boardCopy(f.dir, "autoplace then route.qel");
    const std::string unplaced = savedBoard(board, PartPlaces);
    ASSERT_TRUE(f.start({board}));
    f.answer = platform::MbResult::Ok;
    {
        // The passes a designer enables under Setup: a proximity placement, a routing sweep.
        EngineCommand bracket(f.design().view());
        placement::setProximityPass(1, 1);
        batchSweepDefault(0x01, true);
    }

    ASSERT_TRUE(f.window().runMenuCommand(32893)) << "Place > Autoplace";
    ASSERT_TRUE(batchEnded()) << "the placement ends";
    ASSERT_TRUE(f.window().runMenuCommand(32900)) << "Route > Autoroute Board";
    ASSERT_TRUE(batchEnded()) << "the routing ends";
    f.design().window()->SetFocus();
    settleWindows(5);
    wxUIActionSimulator().Char(WXK_HOME);
    settleWindows(20);
    f.artefact(*f.design().window(), "nimbpcb_autoplace_autoroute.png");
    saveWithCtrlS(f, board);

    EXPECT_NE(savedBoard(board, PartPlaces), unplaced) << "the placement is kept";
    EXPECT_GT(std::stoi(savedBoard(board, RoutedSegments)), 0) << "the placed board is routed";
}

// A designer's hand at the design view: clicks and keys through the X server at board points.
struct Hand {
    ProgramFixture& f;
    wxUIActionSimulator sim;

    wxEngineWindow& window() { return *f.design().window(); }
    wxPoint at(int32_t x, int32_t y) {
        const EngineCanvas& c = f.design().engineView().canvas;
        return window().ClientToScreen(wxPoint(pixelX(c, x), pixelY(c, y)));
    }
    void click(int32_t x, int32_t y) {
        sim.MouseMove(at(x, y));
        settleWindows(5);
        sim.MouseClick(wxMOUSE_BTN_LEFT);
        settleWindows(10);
    }
    void key(int code, int modifiers = wxMOD_NONE) {
        window().SetFocus();
        settleWindows(3);
        sim.Char(code, modifiers);
        settleWindows(10);
    }
    // The message the status bar shows.
    std::string status() {
        wxWindow* shown = f.window().statusBar().widgetOf(statusid::Message);
        return shown ? shown->GetLabel().utf8_string() : std::string();
    }
};

// The route that connection 2 of the flow's board takes by hand: from its pad at (129000,
// 186000) round the other net's pad between, to its far pad at (153000, 186000); the saved
// board's reader tells whether a routed path joins the two pads.
constexpr int32_t FromX = 129000, FromY = 186000, ToX = 153000, ToY = 186000;
const std::vector<std::array<int32_t, 2>> RouteClicks = {
    {FromX, FromY}, {135000, 192000}, {147000, 192000}, {ToX, ToY}};
const char* const RoutedPadToPad =
    "any(len(c['corners']) > 2 and all(k['layer'] for k in c['corners'][:-1]) and "
    "{(c['corners'][0]['x'], c['corners'][0]['y']), (c['corners'][-1]['x'], c['corners'][-1]['y'])} == "
    "{(129000, 186000), (153000, 186000)} for c in b['conns'])";

// The DRC box of the status bar, and an item of it chosen as its drop-down list chooses it.
wxComboBox& drcBox(ProgramFixture& f) {
    auto* box = dynamic_cast<wxComboBox*>(f.window().statusBar().widgetOf(statusid::DrcMode));
    EXPECT_NE(box, nullptr);
    return *box;
}
void chooseDrcMode(ProgramFixture& f, const char* text) {
    wxComboBox& box = drcBox(f);
    const int item = box.FindString(text);
    ASSERT_GE(item, 0) << text;
    box.SetSelection(item);
    wxCommandEvent chosen(wxEVT_COMBOBOX, box.GetId());
    chosen.SetEventObject(&box);
    chosen.SetInt(item);
    box.ProcessWindowEvent(chosen);
    settleWindows(10);
}

// A fresh window's DRC box says "DRC Off Mode". There F2 (Add Follow) and a click on a pad pick
// no part, and the status line says which modes route. A route tool that enters route mode (F4,
// Suggest Vias) does so. With "DRC Warn Mode" chosen, F2 and clicks route the connection by hand,
// each click installing its step, and Ctrl+S saves the route.
TEST(RouteWalk, RoutingByHandStartsInTheModesThatRouteAndWarnModeInstallsEveryClick) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    const std::string board = boardCopy(f.dir, "route by hand.qel");
    ASSERT_TRUE(f.start({board}));
    Hand hand{f, {}};
    const EngineWindow& engineWindow = f.design().view().engineWindow();
    f.frame().updateStatusBar();
    settleWindows(5);
    EXPECT_EQ(drcBox(f).GetValue().utf8_string(), "DRC Off Mode");
    hand.key(WXK_HOME);

    hand.key(WXK_F2);
    hand.click(FromX, FromY);
    EXPECT_EQ(AltGetDepth(), 0) << "the part under the pad is not picked";
    EXPECT_EQ(engineWindow.tool, tool::Track);
    EXPECT_NE(hand.status().find("DRC Warn Mode"), std::string::npos) << hand.status();
    f.artefact(f.window().statusBar(), "nimbpcb_route_drc_off_status.png");

    hand.key(WXK_F4);
    EXPECT_EQ(engineWindow.mode, ModeRoute) << "Suggest Vias enters route mode";
    f.frame().updateStatusBar();
    settleWindows(5);
    EXPECT_NE(drcBox(f).GetValue().utf8_string(), "DRC Off Mode");

    chooseDrcMode(f, "DRC Warn Mode");
    EXPECT_EQ(engineWindow.mode, ModeRoute);
    hand.key(WXK_F2);
    for (size_t i = 0; i < RouteClicks.size(); ++i) {
        hand.click(RouteClicks[i][0], RouteClicks[i][1]);
        if (i + 1 < RouteClicks.size()) {
            EXPECT_NE(engine().toolCallback, nullptr)
                << "click " << i << " left the route running: " << hand.status();
        }
    }
    EXPECT_EQ(engine().toolCallback, nullptr) << "the far pad ended the route";
    f.artefact(hand.window(), "nimbpcb_route_warn_mode.png");
    saveWithCtrlS(f, board);
    EXPECT_EQ(savedBoard(board, RoutedPadToPad), "True\n") << hand.status();
}

} // namespace
} // namespace pcb::wxui
