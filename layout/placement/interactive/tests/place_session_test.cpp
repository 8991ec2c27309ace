// Placement mode sessions on the flow's board: parts dragged onto the board, rotated and flipped,
// the placement rule check's verdicts, undo and redo, refusals.
#include "place_session.h"

#include "pcb/placement/interactive/comp_drag.h"

#include "pcb/placement/batch_place.h"
#include "pcb/preferences.h"

#include "pcb/draw/board_view.h"
#include "pcb/draw/canvas.h"

#include "boarddb/args.h"
#include "boarddb/edit_store.h"

#include <cstdio>
#include <map>
#include <utility>

namespace placetest {
namespace {

// The designer's placement of the flow's board (examples/flow/top.plc), in mils.
const std::map<std::string, std::pair<int, int>> kPlan = {
    {"J1", {300, 750}},  {"R1", {700, 1150}}, {"R2", {1200, 1150}}, {"C1", {1700, 1150}},
    {"R3", {1200, 750}}, {"R4", {1700, 750}}, {"R5", {1200, 350}},  {"C2", {1700, 350}}};

TEST(PlaceSnap, PointerGoesToTheNearerGridLine) {
    struct Case {
        int32_t p, g, want;
    };
    for (const Case& c : {Case{15, 10, 10},
                          {16, 10, 20},
                          {20, 10, 20},
                          {7, 0, 7},
                          {-15, 10, -10},
                          {-16, 10, -10},
                          {2147483640, 25, 2147483647}})
        EXPECT_EQ(pcb::place::snapToGrid(c.p, c.g), c.want) << c.p << " on " << c.g;
}

TEST_F(PlaceSession, TheFlowsPartsDraggedOntoTheBoardCheckCleanAndUndoRedoStepsThroughTheLastMove) {
    openFlow();
    EXPECT_EQ(placeCheck().size(), kPlan.size()) << "every part starts beside the outline";
    for (const auto& [name, at] : kPlan)
        dragTo(comp(name.c_str()), boardX(at.first), boardY(at.second));
    EXPECT_EQ(AltGetDepth(), 0);
    // Undo takes the last move back, the next undo gives it again.
    const int32_t last = comp("R5"); // the plan's last entry
    host->command(pcb::cmd::Undo);
    EXPECT_NE(placedOf(last).x, boardX(1200));
    EXPECT_EQ(placedOf(comp("R4")).x, boardX(1700)) << "only the last move is taken back";
    host->command(pcb::cmd::Undo);
    for (const auto& [name, at] : kPlan) {
        const Placed p = placedOf(comp(name.c_str()));
        EXPECT_EQ(p.x, boardX(at.first)) << name;
        EXPECT_EQ(p.y, boardY(at.second)) << name;
    }
    const std::set<std::string> flagged = placeCheck();
    EXPECT_TRUE(flagged.empty()) << flagged.size() << " " << (flagged.empty() ? "" : *flagged.begin());
}

// The fan display (30640) draws the connection lines of every part in placement mode: lines on
// one pixel row are drawn apart, 4 pixels at a time, so that each shows; a second 30640 takes
// exactly what the first drew away.
TEST_F(PlaceSession, TheFanDisplaySpreadsLinesOnOneRowAndASecondTakesItAway) {
    openFlow();
    pcb::ImageView view(800, 600, host->window());
    view.open();
    view.paint();
    const pcb::EngineCanvas& c = view.view().canvas;
    const auto image = [&view] { return viewPixels(view, 800, 600); };
    const std::vector<uint32_t> before = image();
    host->command(30640);
    const std::vector<uint32_t> fan = image();
    // The resistors' pins stand in one row beside the board: their lines lie on that row.
    const auto [px, py] = grip(comp("R3"));
    (void)px;
    const int32_t row = pcb::pixelY(c, py);
    const auto drawnOn = [&](int32_t y) {
        int n = 0;
        for (int x = 0; x < 800; ++x)
            n += y >= 0 && y < 600 && fan[size_t(y) * 800 + size_t(x)] != before[size_t(y) * 800 + size_t(x)];
        return n;
    };
    EXPECT_GT(drawnOn(row), 10);
    // (Slanted lines cross the rows beside it at a pixel or two each.)
    EXPECT_GT(drawnOn(row - 4) + drawnOn(row + 4), 30) << "lines overlapping on the row drawn beside it";
    host->command(30640);
    EXPECT_EQ(image(), before) << "the second fan display takes the first away";
}

} // namespace
} // namespace placetest

namespace placetest {
namespace {

// NimbPCB started with the switches p, i and k on a board whose strategy has a pending pass:
// placement mode starts the batch, and its end saves under the second name and asks the
// program to close with no box for anybody to answer (ending and starting the mode again at the
// batch's end is no letting go).
TEST_F(PlaceSession, SwitchesPIAndKPlaceTheBoardSaveItAndCloseWithoutABox) {
    Flags['p' - 'a'] = Flags['i' - 'a'] = Flags['k' - 'a'] = 1;
    const auto placed = dir.path() / "placed.qel";
    std::snprintf(SaveFilename, size_t(ArgNameSize), "%s", placed.c_str());
    openFlow();
    pcb::placement::installPlacement(true);
    runBatch();
    ASSERT_FALSE(host->posted.empty());
    EXPECT_EQ(host->posted.front(), pcb::cmd::CloseProgram);
    EXPECT_TRUE(std::filesystem::exists(placed));
    for (const auto& b : host->boxes)
        ADD_FAILURE() << "a box: " << b.text;
    EXPECT_EQ(Flags['b' - 'a'], 1) << "still a batch run when the program closes";
}

// Autoplace started in another mode takes the window into placement for the batch and brings it
// back when the batch ends or is let go: instantaneous reconnection off again and the connections
// drawn, so the view shows the placed board with its ratsnest (not placement's view of clusters).
TEST_F(PlaceSession, AutoplaceFromAnotherModeEndsBackInItWithTheRatsnestDrawn) {
    // Placement's own switch turns reconnection on as it enters and off as it leaves.
    struct Restore {
        int32_t was = std::exchange(pcb::preferences().INSTANTANEOUS_RECONN_MODE, 0);
        ~Restore() { pcb::preferences().INSTANTANEOUS_RECONN_MODE = was; }
    } restore;
    openFlow();
    pcb::placement::installPlacement(true);
    host->command(pcb::cmd::PlaceMode);
    const int16_t mode = host->window().mode;
    ASSERT_NE(mode, pcb::ModePlaceReconnect);
    ASSERT_EQ(pcb::preferences().INSTANTANEOUS_RECONN_MODE, 0);
    Flags['b' - 'a'] = 1;
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go" : "ended");
        pcb::placement::setProximityPass();
        host->command(30174);
        EXPECT_EQ(host->window().mode, pcb::ModePlaceReconnect) << "placement runs the batch";
        if (letGo)
            EXPECT_EQ(host->command(pcb::cmd::Cancel), 1);
        else
            runBatch();
        EXPECT_EQ(pcb::engine().idleStep, nullptr);
        EXPECT_EQ(host->window().mode, mode);
        EXPECT_EQ(pcb::preferences().INSTANTANEOUS_RECONN_MODE, 0);
        EXPECT_EQ(host->window().flags & 0x1, 0) << "connections are drawn";
    }
    EXPECT_EQ(placeCheck().size(), 0u) << "the ended batch placed every part";
    // Started in placement, the batch leaves the window there.
    host->command(pcb::cmd::PlaceMode);
    pcb::placement::setProximityPass();
    host->command(30174);
    runBatch();
    EXPECT_EQ(host->window().mode, pcb::ModePlaceReconnect);
    EXPECT_EQ(pcb::preferences().INSTANTANEOUS_RECONN_MODE, 1);
}

// make run's program: the plan placed through placement mode, saved, and the saved board judged
// by the outside reader and shapely; a plan it cannot follow leaves the board as it was.
class PlaceRun : public ::testing::Test {
protected:
    tsn::test::ToolResult run(const std::string& plan) {
        std::filesystem::copy_file(TSN_FLOW_BOARD, board, std::filesystem::copy_options::overwrite_existing);
        tsn::test::writeFile(dir.path() / "plan.plc", plan);
        return tsn::test::runTool({PCB_PLACE_RUN, board.string(), (dir.path() / "plan.plc").string()});
    }
    std::string verdicts() {
        return tsn::test::runTool({tsn::test::pythonProgram(),
                                   (tsn::test::sourceDir() / "saved_verdicts.py").string(),
                                   (tsn::test::projectDir() / "layout/edit/tests").string(), board.string()})
            .output;
    }
    tsn::test::TempDir dir{"pcb-place-run-"};
    std::filesystem::path board = dir.path() / "top.qel";
};

TEST_F(PlaceRun, ThePlanIsPlacedSavedAndCheckedCleanByAnOutsideReader) {
    TSN_REQUIRE_PYTHON("shapely");
    const std::string plan =
        tsn::test::readFile(tsn::test::projectDir() / "examples/flow/top.plc") + "R1 [700, 1150] ROT=270\n";
    const auto r = run(plan);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Placement check: 0 placement markers"), std::string::npos) << r.output;
    const std::string v = verdicts();
    EXPECT_EQ(v.substr(0, v.find('\n')), "conflicts") << v;
    EXPECT_NE(v.find("at R1 342000 201000 16200 top"), std::string::npos) << v;
}

TEST_F(PlaceRun, APlanItCannotFollowLeavesTheBoardAsItWas) {
    const std::string before = tsn::test::readFile(TSN_FLOW_BOARD);
    struct Case {
        const char* plan;
        int exitCode;
        const char* says;
    };
    for (const Case& c : {Case{"R1 700 1150\n", 2, "not a line"},
                          {"R1 [700, 1150] ROT=45\n", 2, "multiple of 90"},
                          {"R99 [700, 1150]\n", 1, "no part R99"},
                          {"R1 [700, 1150]\nR2 [700, 1150]\n", 1, "not saved"},
                          {"R1 [500000, 0]\n", 1, "not saved"}}) {
        const auto r = run(c.plan);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.plan << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.plan << r.output;
        EXPECT_EQ(tsn::test::readFile(board), before) << c.plan;
    }
}

} // namespace
} // namespace placetest
