// Placing and routing walked in NimbPCB's own window under Xvfb: the ribbon's drop-down commands
// as their menus send them, clicks and keys through the X server, Ctrl+S, and each saved board
// read by the record format's independent reader and the editing tests' reader outside the suite.
#include "program_hand.h"
#include "saved_board.h"

#include "pcb/dialogs/controls.h"
#include "pcb/dialogs/net_name.h"
#include "pcb/dialogs/track_width.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "pcb/shell/ribbon.h"
#include "pcb/shell/shell_host.h"
#include "pcb/shell/status_bar.h"
#include "pcb/shell/wx/status_bar_window.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/ribbon.h"

#include "pcb/autoroute/batch_setup.h"
#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/engine_state.h"
#include "pcb/placement/batch_place.h"
#include "pcb/preferences.h"

#include "boarddb/edit_store.h"
#include "boarddb/units.h"

#include <wx/combobox.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <array>
#include <deque>

#include <tsn_test/window.h>

namespace win = tsn::test::window;

namespace pcb::wxui {
namespace {

// The parts' places and the routed segments of a saved board, as the reader sees them.
const char* const PartPlaces = "sorted((c['name'], c['x'], c['y'], c['rot']) for c in b['comps'])";
const char* const RoutedSegments = "sum(1 for c in b['conns'] for k in c['corners'][:-1] if k['layer'] != 0)";

void saveWithCtrlS(ProgramFixture& f, const std::string& board) {
    EXPECT_TRUE(savedWithCtrlS(f, board)) << "Ctrl+S saved the board";
}

// NimbPCB on a copy of the flow's board, walked by a designer's hand.
class RouteWalk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.session.ok()) << "no display";
        TSN_REQUIRE_PYTHON();
    }
    // Starts the program on a copy of the board named `name`, the view showing the whole design.
    void start(const char* name) {
        board = boardCopy(f.dir, name);
        ASSERT_TRUE(f.start({board}));
        hand.key(WXK_HOME);
    }

    ProgramFixture f;
    Hand hand{f, {}};
    std::string board;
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

// Autoplace, then Autoroute Board: the routes go onto the placed board, and the saved board
// keeps both.
TEST_F(RouteWalk, AutorouteBoardRightAfterAutoplaceRoutesThePlacedBoard) {
    start("autoplace then route.qel");
    const std::string unplaced = savedBoard(board, PartPlaces);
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
    win::pressKey(WXK_HOME);
    settleWindows(20);
    f.artefact(*f.design().window(), "nimbpcb_autoplace_autoroute.png");
    saveWithCtrlS(f, board);

    EXPECT_NE(savedBoard(board, PartPlaces), unplaced) << "the placement is kept";
    EXPECT_GT(std::stoi(savedBoard(board, RoutedSegments)), 0) << "the placed board is routed";
}

wxComboBox& drcBoxOf(ProgramFixture& f) {
    wxComboBox* box = drcBox(f);
    EXPECT_NE(box, nullptr);
    return *box;
}

// A fresh window's DRC box says "DRC Off Mode". There F2 (Add Follow) and a click on a pad pick
// no part, and the status line says which modes route. A route tool that enters route mode (F4,
// Suggest Vias) does so. With "DRC Warn Mode" chosen, F2 and clicks route the connection by hand,
// each click installing its step, and Ctrl+S saves the route.
TEST_F(RouteWalk, RoutingByHandStartsInTheModesThatRouteAndWarnModeInstallsEveryClick) {
    start("route by hand.qel");
    const EngineWindow& engineWindow = f.design().view().engineWindow();
    f.frame().updateStatusBar();
    settleWindows(5);
    EXPECT_EQ(drcBoxOf(f).GetValue().utf8_string(), "DRC Off Mode");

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
    EXPECT_NE(drcBoxOf(f).GetValue().utf8_string(), "DRC Off Mode");

    ASSERT_TRUE(chooseDrcMode(f, "DRC Warn Mode"));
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

// In route mode a route is clicked from its pad; half-way "Change Width" from the route's context
// menu takes a width typed into its window; the route goes on and ends on the far pad. The saved
// connection ends there, with nothing after it, and the steps after the change have the width.
TEST_F(RouteWalk, AWidthChangedFromTheRoutesMenuLeavesNoTailBehindTheFarPad) {
    start("width mid-route.qel");
    ASSERT_TRUE(chooseDrcMode(f, "DRC Prevent Mode"));
    ASSERT_EQ(f.design().view().engineWindow().mode, ModeRoute);
    hand.key(WXK_F2);
    hand.click(RouteClicks[0][0], RouteClicks[0][1]);
    hand.click(RouteClicks[1][0], RouteClicks[1][1]);

    auto* dialogs = dynamic_cast<dialogs::wxui::WxLayoutDialogHost*>(&f.host->layoutDialogs());
    ASSERT_NE(dialogs, nullptr);
    bool typed = false;
    dialogs->whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        settleWindows();
        if (wxWindow* field = d.widget(dialogs::TwWidth)) {
            typed = true;
            typeAndPressOk(d, *field, "12");
        }
        if (d.IsModal())
            d.EndModal(wxID_CANCEL); // refused: the walk must not hang
    };
    f.answer = platform::MbResult::Yes; // a width beyond the net's rules is confirmed
    EXPECT_TRUE(hand.menuChoice(141000, 196000, "Change Width"));
    dialogs->whileShown = nullptr;
    EXPECT_TRUE(typed) << "the width window opened";

    hand.click(RouteClicks[2][0], RouteClicks[2][1]);
    hand.click(RouteClicks[3][0], RouteClicks[3][1]);
    EXPECT_EQ(engine().toolCallback, nullptr) << "the far pad ended the route: " << hand.status();
    f.artefact(hand.window(), "nimbpcb_route_width_changed.png");
    saveWithCtrlS(f, board);
    EXPECT_EQ(savedBoard(board, RoutedPadToPad), "True\n");
    EXPECT_EQ(savedBoard(board, "[k['width'] for c in b['conns'] if c['corners'][0]['x'] == 129000 and "
                                "c['corners'][0]['y'] == 186000 for k in c['corners'][1:-1]][-1]"),
              std::to_string(UiUnitsToBase("12", 0)) + "\n")
        << "the last step has the width typed";
}

// A connection of a net of three pins deleted with the net connection tool splits the net: the
// designer names both sides in "Modify Nets" and the saved board has nets of those names. A
// cancel there leaves the board as it was.
TEST_F(RouteWalk, DeletingAConnectionThatSplitsItsNetAsksBothSidesNames) {
    start("split net.qel");
    ASSERT_TRUE(clickRibbonButton(f.window(), ribboncat::Insert, 32958)) << "Add Connection";
    ASSERT_EQ(f.design().view().engineWindow().tool, tool::NetConnect);
    // Connection 2 joins (129000, 186000) to (153000, 186000), which connection 5 joins on to
    // (195000, 186000): without it the first pin stands alone.
    const auto deleteConnection = [&] {
        EXPECT_TRUE(hand.menuChoice(141000, 186000, "Delete Connection"));
        hand.click(141000, 186000);
    };
    auto* dialogs = dynamic_cast<dialogs::wxui::WxLayoutDialogHost*>(&f.host->layoutDialogs());
    ASSERT_NE(dialogs, nullptr);
    std::vector<std::string> proposed, typed;
    std::deque<const char*> answers;
    dialogs->whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        settleWindows();
        auto* field = dynamic_cast<wxComboBox*>(d.widget(dialogs::NetNameCombo));
        const char* answer = answers.empty() ? nullptr : answers.front();
        if (!answers.empty())
            answers.pop_front();
        if (field)
            proposed.push_back(field->GetValue().utf8_string());
        if (field && answer) {
            f.artefact(d, "nimbpcb_modify_nets.png");
            typeAndPressOk(d, *field, answer);
            typed.push_back(answer);
        }
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };
    f.answer = platform::MbResult::Yes;

    // The first name given, the second cancelled: nothing changes.
    answers = {"LEFT_SIDE", nullptr};
    deleteConnection();
    EXPECT_EQ(proposed.size(), 2u) << "both sides asked";
    saveWithCtrlS(f, board);
    const std::string unchanged =
        tsn::test::runTool({tsn::test::pythonProgram(),
                            (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(),
                            "decode", board})
            .output;
    EXPECT_EQ(unchanged.find("Net LEFT_SIDE"), std::string::npos) << "a cancel makes no net";

    proposed.clear();
    typed.clear();
    answers = {"LEFT_SIDE", "RIGHT_SIDE"};
    deleteConnection();
    dialogs->whileShown = nullptr;
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(typed, (std::vector<std::string>{"LEFT_SIDE", "RIGHT_SIDE"}));
    saveWithCtrlS(f, board);
    const auto decoded = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", board});
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_NE(decoded.output.find("Net LEFT_SIDE\n"), std::string::npos) << decoded.output;
    EXPECT_NE(decoded.output.find("Net RIGHT_SIDE\n"), std::string::npos);
    EXPECT_EQ(savedBoard(board, "sum(1 for c in b['conns'] if {(k['x'], k['y']) for k in c['corners']} == "
                                "{(129000, 186000), (153000, 186000)})"),
              "0\n")
        << "the connection is gone";
}

} // namespace
} // namespace pcb::wxui
