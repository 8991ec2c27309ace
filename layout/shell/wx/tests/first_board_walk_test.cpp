// A first board as a fresh installation makes it (the flow's board, from the shipped two-layer
// technology template): Autoplace and Autoroute Board from the ribbon do their work with the
// strategies the board brings, each saved with Ctrl+S and read back by an outside reader.
#include "program_hand.h"

#include "pcb/engine_state.h"
#include "pcb/panes/wx/display_bar_window.h"
#include "pcb/preferences.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_field.h"

namespace pcb::wxui {
namespace {

std::string boardCheck(const std::string& board) {
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "layout/placement/tests/placed_board_check.py").string(), board});
    return r.output;
}

// The design view's raster, pixel by pixel.
std::vector<uint32_t> viewPixels(ProgramFixture& f) {
    wxEngineWindow& view = *f.design().window();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < view.clientHeight(); ++y)
        for (int x = 0; x < view.clientWidth(); ++x)
            pixels.push_back(view.backing().pixel(x, y));
    return pixels;
}
int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size())
        return int(std::max(a.size(), b.size()));
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// The unrouted connections whose line the design view shows: at a quarter, a half or three
// quarters of its way, a pixel (or one beside it) that is neither the black background nor a
// white grid dot.
int ratsnestLinesShown(ProgramFixture& f) {
    wxEngineWindow& view = *f.design().window();
    const EngineCanvas& canvas = f.design().engineView().canvas;
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> c(static_cast<size_t>(boarddb::ConnRec::bufferSize));
    int shown = 0;
    for (int id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        const uint8_t* a = boarddb::element(c.data(), boarddb::ConnRec::corners, 0);
        const uint8_t* b = boarddb::element(c.data(), boarddb::ConnRec::corners, 1);
        if (boarddb::getField(c.data(), boarddb::ConnRec::cornerCount) != 2 ||
            boarddb::getField(a, boarddb::ConnCorner::layer) != 0)
            continue;
        bool seen = false;
        for (const int quarter : {1, 2, 3}) {
            const auto along = [&](auto field) {
                const int64_t from = boarddb::getField(a, field), to = boarddb::getField(b, field);
                return int32_t(from + (to - from) * quarter / 4);
            };
            const int px = pixelX(canvas, along(boarddb::ConnCorner::x)),
                      py = pixelY(canvas, along(boarddb::ConnCorner::y));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const uint32_t p = view.backing().pixel(px + dx, py + dy) & 0xffffff;
                    seen = seen || (p != 0 && p != 0xffffff);
                }
        }
        shown += seen;
    }
    return shown;
}

// After Autoplace the view shows the board as it stands: reconnection off again (the ribbon's
// Reconnection button says so), the ratsnest drawn, and a redraw changes nothing.
void expectTheBoardAsItStands(ProgramFixture& f, const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(preferences().INSTANTANEOUS_RECONN_MODE, 0) << "Reconnection On";
    EXPECT_NE(f.design().view().engineWindow().mode, ModePlaceReconnect)
        << "left in placement's view of clusters";
    EXPECT_GE(ratsnestLinesShown(f), 8) << "of the board's 10 ratsnest lines";
    // The display bar's overview spans the board, and the parts now stand inside it.
    const panes::OverviewBox& board = f.window().displayBar()->bar().overview().world;
    int outside = 0;
    uint8_t comp[boarddb::CompRec::size] = {};
    DbRec h;
    DbGet(&h);
    for (int id = 1; id <= h.compCount; ++id) {
        CompGet(id, comp);
        const boarddb::DbBox p = boarddb::getBox(comp, boarddb::CompRec::extents);
        outside += p.left < board.left || p.right > board.right || p.bottom < board.bottom || p.top > board.top;
    }
    EXPECT_EQ(outside, 0) << "parts the overview shows off the board";
    const std::vector<uint32_t> ended = viewPixels(f);
    ASSERT_TRUE(f.window().runMenuCommand(32819)) << "Redraw";
    settleWindows();
    EXPECT_EQ(differing(ended, viewPixels(f)), 0) << "pixels the redraw changed";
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
        // Nothing selected: the Place drop-down opens. Its first item places the held parts
        // into the matrix and says so when none are held; its second is Autoplace.
        MainFrameWindow& w = f.window();
        ASSERT_TRUE(chooseFromRibbonList(w, categoryOf(w, 33012), 33012, 1)) << "the Place drop-down";
        EXPECT_EQ((Hand{f, {}}.status()), "Select one or more components first.") << "Autoplace On Matrix";
        EXPECT_EQ(AltGetDepth(), 0);
        ASSERT_TRUE(chooseFromRibbonList(w, categoryOf(w, 33012), 33012, 2)) << "the Place drop-down";
        ASSERT_TRUE(batchEnded()) << "Autoplace";
        expectTheBoardAsItStands(f, "Autoplace from the Place drop-down");
        saveWithCtrlS(f);
        f.artefact(f.window(), "nimbpcb_first_board_autoplaced.png");
        EXPECT_EQ(boardCheck(board), "components 8 outside 0 connections 10 unrouted 10\n")
            << (f.boxes.empty() ? "" : f.boxes.back());
    }
    {
        ProgramFixture f;
        ASSERT_TRUE(f.start({board}));
        ASSERT_TRUE(runBatchCommand(f, 32900)) << "Autoroute Board";
        // The view shows the routed board as soon as the batch has ended, as a redraw does.
        const std::vector<uint32_t> ended = viewPixels(f);
        ASSERT_TRUE(f.window().runMenuCommand(32819)) << "Redraw";
        settleWindows();
        EXPECT_EQ(differing(ended, viewPixels(f)), 0) << "pixels the redraw changed";
        saveWithCtrlS(f);
        f.artefact(f.window(), "nimbpcb_first_board_autorouted.png");
        EXPECT_EQ(boardCheck(board), "components 8 outside 0 connections 10 unrouted 0\n")
            << (f.boxes.empty() ? "" : f.boxes.back());
    }
}

// A box dragged with the mouse over every part holds them; Autoplace lets them go where they
// stand and places every one (letting go is not placing by hand).
TEST(FirstBoard, AutoplaceAfterABoxDraggedOverThePartsPlacesEveryPart) {
    TSN_REQUIRE_PYTHON("struct");
    tsn::test::TempDir dir("pcb-first-board-", true);
    const std::string board = (dir.path() / "boxed.qel").string();
    fs::copy_file(TSN_FLOW_BOARD, board);
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({board}));
    Hand hand{f, {}};
    hand.key(WXK_HOME);
    // The flow's board leaves its eight parts in a row beside the outline, from R5 at
    // (138000, 186000) to C1 at (246000, 150000).
    ASSERT_TRUE(hand.drag(120000, 130000, 270000, 205000));
    ASSERT_NE(engine().toolCallback, nullptr) << "the box holds the parts";
    ASSERT_TRUE(runBatchCommand(f, 32893)) << "Autoplace";
    expectTheBoardAsItStands(f, "Autoplace after a box");
    saveWithCtrlS(f);
    f.artefact(f.window(), "nimbpcb_first_board_boxed_autoplaced.png");
    EXPECT_EQ(boardCheck(board), "components 8 outside 0 connections 10 unrouted 10\n")
        << (f.boxes.empty() ? "" : f.boxes.back());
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

// Select Pin, a click on R1's pad: the prompt names the pin with its net and padstack; the pin's
// menu marks the pad a copper pour seed, and the saved board carries the mark (read outside the
// suite).
TEST(FirstBoard, APinPickedWithSelectPinIsNamedAndMarkedACopperPourSeedFromItsMenu) {
    TSN_REQUIRE_PYTHON("struct");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = (f.dir / "seed.qel").string();
    fs::copy_file(TSN_FLOW_BOARD_PLACED, board);
    ASSERT_TRUE(f.start({board}));
    Hand hand{f, {}};
    hand.key(WXK_HOME);
    ASSERT_TRUE(f.window().runMenuCommand(32799)) << "Select Pin";
    // SIG leaves R1 at (33000, 69000).
    hand.click(33000, 69000);
    f.artefact(f.window(), "nimbpcb_pin_picked.png");
    const std::string prompt = f.design().view().engineWindow().textBlock->prompt.data();
    EXPECT_EQ(prompt.rfind("Pin R1.", 0), 0u) << prompt;
    EXPECT_NE(prompt.find("  Net  SIG  Padstack "), std::string::npos) << prompt;
    EXPECT_TRUE(hand.menuChoice(33000, 69000, "Toggle Copper Pour Seed")) << hand.lastMenu;
    EXPECT_TRUE(savedWithCtrlS(f, board));
    const auto r =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c",
                            "import struct, sys\nsys.path.insert(0, sys.argv[1])\nimport board_records\nfrom "
                            "record_walk import records\n"
                            "comps = [c['name'] for c in board_records.read(sys.argv[2])['comps']]\n"
                            "for kind, p in records(open(sys.argv[2], 'rb').read()):\n"
                            "    if kind == 17 and p[0] == 25 and p[1] == 10:\n"
                            "        comp, pin = struct.unpack_from('<hh', p, 4)\n"
                            "        print(comps[comp - 1], pin, struct.unpack_from('<i', p, 16)[0])\n",
                            (tsn::test::projectDir() / "layout/edit/tests").string(), board});
    EXPECT_EQ(r.output.rfind("R1 ", 0), 0u) << r.output;
    EXPECT_EQ(r.output.substr(r.output.size() >= 2 ? r.output.size() - 2 : 0), "1\n")
        << "one mark, set: " << r.output;
}

// The flow's placed board copied as `name` and opened, shown whole, in the mode that routes (the
// status bar's DRC box) with Add Follow chosen; its path, empty when the program did not start.
std::string openPlacedBoardToRoute(ProgramFixture& f, const std::string& name) {
    const std::string board = (f.dir / name).string();
    fs::copy_file(TSN_FLOW_BOARD_PLACED, board);
    if (!f.start({board}))
        return {};
    Hand hand{f, {}};
    hand.key(WXK_HOME);
    EXPECT_TRUE(chooseDrcMode(f, "DRC Warn Mode"));
    EXPECT_TRUE(clickRibbonButton(f.window(), categoryOf(f.window(), 32964), 32964)) << "Add Follow";
    return board;
}

// With the shipped AUTOTOOL on, the route tool routes one connection after another: after a route
// ended on its far pad, a click on the next connection's pad starts that route, and does not pick
// up the part under the pad.
TEST(FirstBoard, ASecondRouteByHandStartsOnItsPadAndLeavesThePartWhereItIs) {
    TSN_REQUIRE_PYTHON("struct");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = openPlacedBoardToRoute(f, "two routes.qel");
    ASSERT_FALSE(board.empty());
    Hand hand{f, {}};
    // The flow's placed board: X1_MID from R3 up to R2 with a bend, then SIG from R1 across and
    // down to J1.
    const std::vector<std::vector<std::pair<int32_t, int32_t>>> routes = {
        {{63000, 45000}, {57000, 57000}, {63000, 69000}}, {{33000, 69000}, {15000, 69000}, {15000, 45000}}};
    for (const auto& clicks : routes) {
        for (const auto& [x, y] : clicks)
            hand.click(x, y);
        EXPECT_EQ(engine().toolCallback, nullptr) << "the far pad ended the route: " << hand.status();
    }
    EXPECT_TRUE(savedWithCtrlS(f, board));
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import sys\nsys.path.insert(0, sys.argv[1])\nimport board_records\nb = "
         "board_records.read(sys.argv[2])\n"
         "print(sorted((c['name'], c['x'], c['y']) for c in b['comps'] if c['name'] in ('R1', 'J1')))\n"
         "print(sorted({(c['corners'][0]['x'], c['corners'][-1]['x']) for c in b['conns'] if "
         "len(c['corners']) > 2 "
         "and all(k['layer'] for k in c['corners'][:-1])}))\n",
         (tsn::test::projectDir() / "layout/edit/tests").string(), board});
    EXPECT_EQ(r.output, "[('J1', 18000, 45000), ('R1', 42000, 69000)]\n[(33000, 15000), (63000, 63000)]\n")
        << "both routes saved, the parts under their pads where they were";
}

// Edit (F5) on a route drawn by hand: its horizontal segment clicked, carried down in steps and
// dropped with a click. The view then shows the board as a redraw draws it (no shape of the way
// left behind), and the saved route runs where the segment was dropped.
TEST(FirstBoard, ASegmentDraggedWithEditLeavesNoShapeOfTheWayBehind) {
    TSN_REQUIRE_PYTHON("struct");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = openPlacedBoardToRoute(f, "dragged.qel");
    ASSERT_FALSE(board.empty());
    Hand hand{f, {}};
    // SIG from R1 left to (15000, 69000) and down to J1.
    for (const auto& [x, y] :
         std::vector<std::pair<int32_t, int32_t>>{{33000, 69000}, {15000, 69000}, {15000, 45000}})
        hand.click(x, y);
    ASSERT_EQ(engine().toolCallback, nullptr) << hand.status();
    hand.key(WXK_F5);
    hand.click(24000, 69000);
    ASSERT_NE(engine().toolCallback, nullptr) << "the segment is held: " << hand.status();
    for (const int32_t y : {67000, 65000, 63000, 60000})
        hand.moveTo(24000, y);
    hand.click(24000, 60000);
    EXPECT_EQ(engine().toolCallback, nullptr) << "dropped: " << hand.status();
    const std::vector<uint32_t> dropped = viewPixels(f);
    f.artefact(*f.design().window(), "nimbpcb_segment_dragged.png");
    ASSERT_TRUE(f.window().runMenuCommand(32819)) << "Redraw";
    settleWindows();
    EXPECT_EQ(differing(dropped, viewPixels(f)), 0) << "pixels the redraw changed";
    EXPECT_TRUE(savedWithCtrlS(f, board));
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import sys\nsys.path.insert(0, sys.argv[1])\nimport board_records\nb = "
         "board_records.read(sys.argv[2])\n"
         "print(sorted({(k['x'], k['y']) for c in b['conns'] for k in c['corners'] if k['y'] == 60000}))\n",
         (tsn::test::projectDir() / "layout/edit/tests").string(), board});
    EXPECT_EQ(r.output, "[(15000, 60000), (33000, 60000)]\n") << "the segment saved where it was dropped";
}

} // namespace
} // namespace pcb::wxui
