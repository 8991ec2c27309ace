// Route mode over a session of the program: the window checks its mode afresh after the grids
// change under it or an edit is undone, and the status line names a batch sweep by its strategy.
#include "shell_fixture.h"

#include "pcb/shell/app.h"

#include "pcb/autoroute/zoom_to_conn.h"
#include "pcb/dialogs/layout_dialog.h"
#include "pcb/dialogs/system_settings.h"
#include "pcb/draw/zoom.h"
#include "pcb/engine_state.h"
#include "pcb/preferences.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_mode.h"
#include "pcb/selection.h"

#include "boarddb/record_field.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/units.h"

namespace pcbshell {
namespace {

namespace d = pcb::dialogs;

class RouteModeSession : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        pcb::installSubsystems(true);
        ASSERT_EQ(open(board()), 1) << lastBox();
        design().engineCommand(pcb::cmd::RouteArtwork);
        ASSERT_EQ(design().engineWindow().mode, pcb::ModeRoute);
    }
    void TearDown() override {
        pcb::installSubsystems(false);
        ShellFixture::TearDown();
    }
    // The design's routing grid as the router maps it.
    static int32_t routingGrid() {
        const DbRec h = header();
        return pcb::dispatchState().routeGridDoubled ? h.gridDiv / 2 : h.gridDiv;
    }
    // System Settings with the routing grid typed in, in the design's display units; the grid
    // the design took.
    int32_t setRoutingGridInOptions(const std::string& text) {
        host.dialogHost.scripts.push_back([text](d::LayoutDialog& dialog) {
            dialog.controls.setText(d::SsRouteGrid, text);
            return d::press(dialog, d::IdOk);
        });
        EXPECT_EQ(frame->runCommand(32788), 1);
        return routingGrid();
    }
    // A left click on the board: the route tools validate the router's objects first.
    void clickBoard() {
        pcb::InputEvent e;
        e.x = 300;
        e.y = 200;
        e.kind = pcb::InputKind::LeftDown;
        design().onInput(e);
        e.kind = pcb::InputKind::LeftUp;
        design().onInput(e);
    }
};

// A grid changed in the Options while route mode is on: the router's maps are made again on the
// new grid at once (with a part tool) or at the next pick (with the track tool, which keeps its
// operation), the tool stays, and the on-line check switch is not touched.
TEST_F(RouteModeSession, ANewRoutingGridStartsTheRouterAgainAndKeepsTheTool) {
    const int32_t before = routingGrid();
    ASSERT_GT(before, 2);
    ASSERT_EQ(pcb::mazeGeometry().grid, before);
    const int32_t onlineDrc = pcb::preferences().ACTIVATE_ON_LINE_DRC;
    const struct {
        int tool;
        const char* grid;
    } cases[] = {{pcb::tool::Component, "10"}, {pcb::tool::Track, "5"}};
    int32_t previous = before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        design().engineCommand(c.tool);
        ASSERT_EQ(design().engineWindow().tool, c.tool);
        const int32_t mapWidth = pcb::mazeGeometry().W;
        const int32_t grid = setRoutingGridInOptions(c.grid);
        ASSERT_LT(grid, previous) << "the dialog took the finer grid";
        previous = grid;
        if (c.tool == pcb::tool::Track)
            clickBoard();
        EXPECT_TRUE(pcb::mzGridCurrent());
        EXPECT_EQ(pcb::mazeGeometry().grid, grid);
        EXPECT_GT(pcb::mazeGeometry().W, mapWidth) << "the map covers the board on the finer grid";
        EXPECT_EQ(design().engineWindow().mode, pcb::ModeRoute);
        EXPECT_EQ(design().engineWindow().tool, c.tool);
        EXPECT_EQ(pcb::routeSwitches().routerActive, 1);
        EXPECT_EQ(pcb::preferences().ACTIVATE_ON_LINE_DRC, onlineDrc);
        pcb::engine().toolCallback = nullptr;
    }
    EXPECT_EQ(design().bracketDepth(), 0);
}

// An undo in route mode brings the window back to its mode with the tool it had, the on-line
// check untouched and the router ready.
TEST_F(RouteModeSession, AnUndoInRouteModeKeepsTheModeTheToolAndTheRouter) {
    design().engineCommand(pcb::tool::Component);
    const int32_t onlineDrc = pcb::preferences().ACTIVATE_ON_LINE_DRC;
    ASSERT_EQ(frame->runCommand(57643), 1);
    EXPECT_EQ(design().engineWindow().mode, pcb::ModeRoute);
    EXPECT_EQ(design().engineWindow().tool, pcb::tool::Component);
    EXPECT_EQ(pcb::preferences().ACTIVATE_ON_LINE_DRC, onlineDrc);
    EXPECT_EQ(pcb::routeSwitches().routerActive, 1);
    EXPECT_TRUE(pcb::mzGridCurrent());
    EXPECT_EQ(design().bracketDepth(), 0);
}

// The autorouter's sweep over windows shows each window it moves to in the design's view: the
// view is centred on the window and as large as the map.
TEST_F(RouteModeSession, TheSweepsWindowIsShownInTheView) {
    const pcb::MazeGeometry& geo = pcb::mazeGeometry();
    ASSERT_GT(geo.W, 0);
    DbRec h = header();
    const int32_t cx = h.minX + (h.maxX - h.minX) / 3, cy = h.minY + (h.maxY - h.minY) / 3;
    h.batchWindow[0] = cx;
    h.batchWindow[1] = cy;
    DbPut(&h);
    design().beginEngineCommand();
    pcb::UrZoomToWindow();
    design().endEngineCommand();
    const pcb::ViewRequest v = pcb::viewRequest();
    EXPECT_EQ(v.centreX, cx);
    EXPECT_EQ(v.centreY, cy);
    EXPECT_EQ(v.width, geo.W * geo.grid);
    EXPECT_EQ(v.height, geo.H * geo.grid);
}

// While a batch sweep runs the status line names it by its strategy's name; a strategy without
// a name is named by its sweep number.
TEST_F(RouteModeSession, TheStatusLineNamesTheBatchSweepByItsStrategy) {
    DbRec h = header();
    h.strategyIndex = 3;
    DbPut(&h);
    std::array<uint8_t, boarddb::SfRec::size> s{};
    const auto nameSweep = [&](const char* name) {
        SfGet(s.data());
        std::memset(boarddb::bytesAt(s.data(), boarddb::SfRec::name), 0, boarddb::SfRec::name.size);
        std::memcpy(boarddb::bytesAt(s.data(), boarddb::SfRec::name), name, std::strlen(name));
        SfPut(s.data());
    };
    const auto statusLine = [&] {
        pcb::EngineCommand bracket(design());
        pcb::UStatusLineUpdate();
        return host.status;
    };
    nameSweep("Fanout escape");
    EXPECT_NE(statusLine().find("Sweep Fanout escape"), std::string::npos) << host.status;
    nameSweep("");
    EXPECT_NE(statusLine().find("Sweep 3"), std::string::npos) << host.status;
    h = header();
    h.strategyIndex = 0;
    DbPut(&h);
    EXPECT_EQ(statusLine().find("Sweep"), std::string::npos) << "no batch sweep runs: " << host.status;
}

} // namespace
} // namespace pcbshell
