// A first board as a fresh installation makes it (the flow's board, from the shipped two-layer
// technology template): Autoplace and Autoroute Board from the ribbon do their work with the
// strategies the board brings, each saved with Ctrl+S and read back by an outside reader.
#include "program_hand.h"

#include "pcb/engine_state.h"

namespace pcb::wxui {
namespace {

std::string boardCheck(const std::string& board) {
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "layout/placement/tests/placed_board_check.py").string(), board});
    return r.output;
}

TEST(FirstBoard, AutoplaceAndAutorouteBoardFromTheRibbonPlaceAndRouteIt) {
    TSN_REQUIRE_PYTHON("struct");
    // Current while it runs: the copies the passes write after themselves land here.
    tsn::test::TempDir dir("pcb-first-board-", true);
    const std::string board = (dir.path() / "first.qel").string();
    fs::copy_file(TSN_FLOW_BOARD, board);
    ASSERT_EQ(boardCheck(board), "components 8 outside 8 connections 10 unrouted 10\n")
        << "EcoEditor left the parts beside the outline";
    {
        ProgramFixture f;
        ASSERT_TRUE(f.session.ok()) << "no display";
        ASSERT_TRUE(f.start({board}));
        ASSERT_TRUE(runBatchCommand(f, 32893)) << "Autoplace";
        saveWithCtrlS(f);
        f.artefact(f.window(), "nimbpcb_first_board_autoplaced.png");
        EXPECT_EQ(boardCheck(board), "components 8 outside 0 connections 10 unrouted 10\n")
            << (f.boxes.empty() ? "" : f.boxes.back());
    }
    {
        ProgramFixture f;
        ASSERT_TRUE(f.start({board}));
        ASSERT_TRUE(runBatchCommand(f, 32900)) << "Autoroute Board";
        saveWithCtrlS(f);
        f.artefact(f.window(), "nimbpcb_first_board_autorouted.png");
        EXPECT_EQ(boardCheck(board), "components 8 outside 0 connections 10 unrouted 0\n")
            << (f.boxes.empty() ? "" : f.boxes.back());
    }
}

// In a window just opened, the first part picked with Move Part is carried by the pointer, turned
// with R and dropped where the click lets it go, as every later part is.
TEST(FirstBoard, TheFirstPartPickedInANewWindowFollowsThePointer) {
    TSN_REQUIRE_PYTHON("struct");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardCopy(f.dir, "carried.qel");
    ASSERT_TRUE(f.start({board}));
    Hand hand{f, {}};
    hand.key(WXK_HOME);
    const int category = categoryOf(f.window(), 32797);
    ASSERT_TRUE(clickRibbonButton(f.window(), category, 32797)) << "Move Part";
    // The flow's board: C1 at (246000, 150000) beside the outline, which starts at x 300000.
    hand.click(246000, 150000);
    hand.moveTo(280000, 170000);
    hand.moveTo(324000, 198000);
    hand.key('r');
    hand.click(324000, 198000);
    EXPECT_TRUE(savedWithCtrlS(f, board));
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import sys\nsys.path.insert(0, sys.argv[1])\nimport board_records\n"
         "c = board_records.read(sys.argv[2])['comps'][0]\nprint(c['name'], c['x'], c['y'], c['rot'])\n",
         (tsn::test::projectDir() / "layout/edit/tests").string(), board});
    EXPECT_EQ(r.output, "C1 324000 198000 5400\n") << "C1 dropped in the outline, turned";
}

} // namespace
} // namespace pcb::wxui
