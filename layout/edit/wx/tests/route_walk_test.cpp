// Placing and routing walked in NimbPCB's own window under Xvfb: the ribbon's drop-down commands
// as their menus send them, clicks and keys through the X server, Ctrl+S, and each saved board
// read by the record format's independent reader and the editing tests' reader outside the suite.
#include "program_fixture.h"
#include "saved_board.h"

#include "pcb/autoroute/batch_setup.h"
#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/engine_state.h"
#include "pcb/placement/batch_place.h"

#include <wx/uiaction.h>

#include <gtest/gtest.h>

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

} // namespace
} // namespace pcb::wxui
