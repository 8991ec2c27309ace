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
#include "pcb/shell/scalable_view.h"
#include "pcb/shell/shell_host.h"
#include "pcb/shell/status_bar.h"
#include "pcb/shell/wx/status_bar_window.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/ribbon.h"

#include "pcb/autoroute/batch_setup.h"
#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/zoom.h"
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
    // Starts the program on a copy of the board named `name`, the view showing the whole design:
    // the flow's board as EcoEditor makes it, or (`within`) with its outline round the parts left
    // beside it, for the walks that route them.
    void start(const char* name, bool within = false) {
        board = within ? boardWithinCopy(f.dir, name) : boardCopy(f.dir, name);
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
    start("route by hand.qel", true);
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
    start("width mid-route.qel", true);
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

// Connect Pins: from the pick on a pin, the connection being drawn runs on the screen to the
// pointer and follows it; Esc takes it off the screen again.
TEST_F(RouteWalk, TheConnectionBeingDrawnFollowsThePointer) {
    start("rubber band.qel");
    ASSERT_TRUE(clickRibbonButton(f.window(), ribboncat::Insert, 32958)) << "Add Connection";
    EngineWindow& w = f.design().view().engineWindow();
    ASSERT_EQ(w.tool, tool::NetConnect);
    wxWindow& view = *f.design().window();
    const wxImage before = win::clientShot(view);
    // The tool's pointer keeps to the placement grid, which this board's pads are off: a click
    // beside the pad at (FromX, FromY) picks it, and the band runs from the pad's centre.
    ASSERT_TRUE(hand.click(FromX + 1000, FromY));
    ASSERT_NE(engine().toolCallback, nullptr) << hand.status();
    ASSERT_TRUE(hand.moveTo(FromX, FromY + 14000));
    const int32_t endX = w.snapX, endY = w.snapY;
    ASSERT_GT(endY, FromY + 6000);
    // Whether pixels near the band's far half differ from the picture before.
    const auto bandShown = [&](const wxImage& now) {
        const EngineCanvas& c = f.design().engineView().canvas;
        for (int k = 5; k <= 9; ++k) {
            const wxPoint at(pixelX(c, FromX + (endX - FromX) * k / 10),
                             pixelY(c, FromY + (endY - FromY) * k / 10));
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (now.GetRed(at.x + dx, at.y + dy) != before.GetRed(at.x + dx, at.y + dy) ||
                        now.GetGreen(at.x + dx, at.y + dy) != before.GetGreen(at.x + dx, at.y + dy) ||
                        now.GetBlue(at.x + dx, at.y + dy) != before.GetBlue(at.x + dx, at.y + dy))
                        return true;
        }
        return false;
    };
    const wxImage drawing = win::clientShot(view);
    win::saveShot(drawing, "nimbpcb_connect_pins_band.png");
    EXPECT_TRUE(bandShown(drawing)) << "the band runs from the pad to the pointer";
    hand.key(WXK_ESCAPE);
    EXPECT_EQ(engine().toolCallback, nullptr);
    EXPECT_FALSE(bandShown(win::clientShot(view))) << "Esc took the band away";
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

// Connection 2 as the saved board has it: its corners (x, y, layer, flags), from whichever end.
const char* const Conn2Corners =
    "[[(k['x'], k['y'], k['layer'], k['flags']) for k in c['corners']] for c in b['conns'] if "
    "{(c['corners'][0]['x'], c['corners'][0]['y']), (c['corners'][-1]['x'], c['corners'][-1]['y'])} <= "
    "{(129000, 186000), (147000, 186000), (153000, 186000)} and len(c['corners']) > 2][0]";

// A route by hand keeps going through Ctrl+S and Home: the saved board holds the step taken so
// far, and the next clicks end the route on the far pad. L locks the route; a click on it asks
// first, Cancel leaves it locked, OK unlocks it and the edit goes on from the click.
TEST_F(RouteWalk, ARouteGoesOnThroughASaveAndAZoomAndLockedCopperAsksBeforeItsEdited) {
    start("route interrupted.qel", true);
    ASSERT_TRUE(chooseDrcMode(f, "DRC Prevent Mode"));
    hand.key(WXK_F2);
    hand.click(RouteClicks[0][0], RouteClicks[0][1]);
    hand.click(RouteClicks[1][0], RouteClicks[1][1]);
    saveWithCtrlS(f, board);
    EXPECT_EQ(savedBoard(board, Conn2Corners),
              "[(129000, 186000, 1, 0), (135000, 192000, 0, 0), (153000, 186000, 0, 0)]\n")
        << "the first step is saved";
    hand.key(WXK_HOME);
    EXPECT_NE(engine().toolCallback, nullptr) << "the route goes on after the save and the zoom";
    hand.click(RouteClicks[2][0], RouteClicks[2][1]);
    hand.click(RouteClicks[3][0], RouteClicks[3][1]);
    EXPECT_EQ(engine().toolCallback, nullptr) << "the far pad ended the route: " << hand.status();
    saveWithCtrlS(f, board);
    EXPECT_EQ(savedBoard(board, RoutedPadToPad), "True\n");

    // Locked: the question, Cancel, then OK.
    hand.moveTo(141000, 192000);
    hand.key('l');
    const std::string locked =
        "[(129000, 186000, 1, 1), (135000, 192000, 1, 1), (147000, 192000, 1, 1), (153000, 186000, 0, 1)]\n";
    saveWithCtrlS(f, board);
    EXPECT_EQ(savedBoard(board, Conn2Corners), locked);
    f.boxes.clear();
    f.answer = platform::MbResult::Cancel;
    hand.click(141000, 192000);
    ASSERT_EQ(f.boxes.size(), 1u) << "the click on locked copper asks";
    EXPECT_NE(f.boxes[0].find("locked"), std::string::npos) << f.boxes[0];
    EXPECT_EQ(engine().toolCallback, nullptr) << "Cancel starts nothing";
    saveWithCtrlS(f, board);
    EXPECT_EQ(savedBoard(board, Conn2Corners), locked) << "Cancel leaves the route locked";
    f.boxes.clear();
    f.answer = platform::MbResult::Ok;
    hand.click(144000, 192000);
    EXPECT_EQ(f.boxes.size(), 1u);
    EXPECT_NE(engine().toolCallback, nullptr) << "OK unlocks the route and the edit goes on";
    hand.key(WXK_ESCAPE);
    saveWithCtrlS(f, board);
    EXPECT_EQ(savedBoard(board, "any(k[3] & 1 for k in " + std::string(Conn2Corners) + ")"), "False\n")
        << "unlocked: " << savedBoard(board, Conn2Corners);
}

// With C (arc corners) a route's turns are quarter arcs, Backspace takes back a step, and the
// route's last arc ends on the far pad's corner: no two corners at one place. A part turned to
// the other side with Z while moved (M) carries its pad, and the route starts from where it went.
TEST_F(RouteWalk, ArcCornersEndOnThePadAndAPartOnTheOtherSideIsRoutedFromItsMirroredPad) {
    start("route arcs.qel", true);
    ASSERT_TRUE(chooseDrcMode(f, "DRC Prevent Mode"));
    hand.key(WXK_F2);
    hand.key('c');
    EXPECT_EQ(preferences().CURVEROUTING, 1) << "C chose arc corners";
    hand.click(RouteClicks[0][0], RouteClicks[0][1]);
    hand.click(RouteClicks[1][0], RouteClicks[1][1]);
    hand.click(RouteClicks[2][0], RouteClicks[2][1]);
    hand.key(WXK_BACK);
    saveWithCtrlS(f, board);
    EXPECT_EQ(savedBoard(board, "len(" + std::string(Conn2Corners) + ")"), "3\n")
        << "Backspace took the step back";
    hand.click(RouteClicks[2][0], RouteClicks[2][1]);
    hand.click(RouteClicks[3][0], RouteClicks[3][1]);
    EXPECT_EQ(engine().toolCallback, nullptr) << "the far pad ended the route: " << hand.status();
    saveWithCtrlS(f, board);
    const std::string c = std::string("(") + Conn2Corners + ")";
    EXPECT_EQ(savedBoard(board, "any(k[3] & 4 for k in " + c + ")"), "True\n") << "arc centres";
    EXPECT_EQ(savedBoard(board, "[i for i in range(len(" + c + ") - 1) if " + c + "[i][:2] == " + c +
                                    "[i + 1][:2]]"),
              "[]\n")
        << "no corner stands on the next one: " << savedBoard(board, Conn2Corners);
    EXPECT_EQ(savedBoard(board, c + "[-1][:2]"), "(153000, 186000)\n");
    {
        // The picture shows the route up close.
        EngineCommand bracket(f.design().view());
        ZoomTo(141000, 189000, 36000, 16000);
    }
    f.design().window()->Refresh();
    settleWindows(20);
    f.artefact(hand.window(), "nimbpcb_route_arcs.png");

    // R5 turned to the other side: its pin 1 goes from (129000, 186000) to (147000, 186000).
    hand.key('d');
    hand.key('z', wxMOD_CONTROL);
    hand.key(WXK_HOME);
    hand.key('m');
    hand.click(138000, 186000);
    hand.key('z');
    hand.click(138000, 186000);
    saveWithCtrlS(f, board);
    EXPECT_EQ(savedBoard(board, "[c['state'] & 0x200 for c in b['comps'] if c['name'] == 'R5']"), "[512]\n");
    hand.key(WXK_F2);
    hand.click(147000, 186000);
    EXPECT_NE(engine().toolCallback, nullptr) << "the route starts on the moved pad: " << hand.status();
    hand.click(153000, 186000);
    EXPECT_EQ(engine().toolCallback, nullptr) << hand.status();
    saveWithCtrlS(f, board);
    EXPECT_EQ(savedBoard(board, "any(all(k['layer'] for k in c['corners'][:-1]) and {(c['corners'][0]['x'], "
                                "c['corners'][0]['y']), (c['corners'][-1]['x'], c['corners'][-1]['y'])} == "
                                "{(147000, 186000), (153000, 186000)} for c in b['conns'])"),
              "True\n")
        << "routed from the mirrored pad: "
        << savedBoard(
               board,
               "[[(k['x'], k['y'], k['layer']) for k in c['corners']] for c in b['conns'] if c['net'] == 2]");
}

} // namespace
} // namespace pcb::wxui
