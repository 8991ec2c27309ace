// NimbPCB's window under Xvfb, route mode's copy routes and automatic test points as a designer
// uses them: a route drawn by hand, a box dragged round it, Copy Routes from the menu, the copy
// turned half round under the pointer and clicked down round the other side of the pad between
// its ends; automatic test points on a board without a test-point padstack say why they cannot run;
// Copy from the route's own menu while routing by hand keeps a locked copy of the route so far;
// Finish from the steering menu has the router route the held connection.
#include "pcb/shell/wx/main_frame_window.h"
#include "pcb/shell/wx/scalable_view_window.h"

#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/route/copy/copy_routes.h"
#include "pcb/route/route_mode.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <wx/statusbr.h>

#include "program_fixture.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace pcb::wxui {
namespace {

std::vector<std::array<int32_t, 3>> routeOf(int32_t conn) {
    std::vector<uint8_t> r(boarddb::ConnRec::bufferSize);
    ConnGet(conn, r.data());
    std::vector<std::array<int32_t, 3>> out;
    for (int i = 0; i < boarddb::getField(r.data(), boarddb::ConnRec::cornerCount); ++i) {
        const uint8_t* k = element(r.data(), boarddb::ConnRec::corners, i);
        out.push_back({boarddb::getField(k, boarddb::ConnCorner::x),
                       boarddb::getField(k, boarddb::ConnCorner::y),
                       boarddb::getField(k, boarddb::ConnCorner::layer)});
    }
    return out;
}

// A walk in route mode: the program on a copy of the shipped board, route mode entered and
// `tool` chosen by their commands, the whole board in view.
struct RouteWalk {
    ProgramFixture& f;
    ScalableViewWindow& view;
    wxEngineWindow& window;

    static bool enter(ProgramFixture& f, const std::string& board, int tool) {
        if (!f.start({board}))
            return false;
        ScalableViewWindow& view = f.design();
        view.window()->SetFocus();
        settleWindows();
        view.view().engineCommand(cmd::RouteArtwork);
        settleWindows();
        if (view.view().engineWindow().mode != ModeRoute)
            return false;
        view.view().engineCommand(tool);
        settleWindows();
        win::pressKey(WXK_HOME);
        settleWindows();
        return true;
    }
    explicit RouteWalk(ProgramFixture& fixture)
        : f(fixture), view(fixture.design()), window(*fixture.design().window()) {}
    wxPoint at(int32_t x, int32_t y) const {
        const EngineCanvas& canvas = view.engineView().canvas;
        return wxPoint(pixelX(canvas, x), pixelY(canvas, y));
    }
    void click(int32_t x, int32_t y) const { win::clickAt(window, at(x, y)); }
    std::string status() const { return f.window().GetStatusBar()->GetStatusText(0).utf8_string(); }
    // The context menu opened at (x, y) and its item named `text` chosen: false when it has none.
    bool chooseFromMenu(int32_t x, int32_t y, const std::string& text) {
        bool offered = false;
        f.host->answerMenu = [&](const ContextMenu& menu) {
            for (const MenuItem& item : menu)
                if (item.text == text) {
                    offered = true;
                    return item.id;
                }
            return 0;
        };
        win::clickAt(window, at(x, y), wxMOUSE_BTN_RIGHT);
        settleWindows();
        f.host->answerMenu = nullptr;
        return offered;
    }
    // Ctrl+S, then the check script on the saved board's route from (ax, ay) to (bx, by).
    void saveAndCheckRoute(const std::string& board, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
        window.SetFocus();
        settleWindows(5);
        win::pressKey('s', wxMOD_CONTROL);
        settleWindows();
        const auto check = tsn::test::runTool(
            {tsn::test::pythonProgram(),
             (tsn::test::projectDir() / "layout/route/interactive/tests/saved_route_check.py").string(),
             board, std::to_string(ax), std::to_string(ay), std::to_string(bx), std::to_string(by), "0"});
        EXPECT_EQ(check.exitCode, 0) << check.output;
        EXPECT_EQ(check.output.rfind("ok\n", 0), 0u) << check.output;
    }
};

TEST(NimbPCBWindow, ADesignerCopiesARouteRoundTheOtherSideOfAPadAndAsksForTestPoints) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardWithinCopy(f.dir, "copy walk.qel");
    ASSERT_TRUE(f.start({board}));
    ScalableViewWindow& view = f.design();
    wxEngineWindow& window = *view.window();
    window.SetFocus();
    settleWindows();
    const EngineCanvas& canvas = view.engineView().canvas;
    const auto at = [&](int32_t x, int32_t y) { return wxPoint(pixelX(canvas, x), pixelY(canvas, y)); };
    const auto moveTo = [&](int32_t x, int32_t y) {
        win::moveTo(window, at(x, y));
        settleWindows(5);
    };
    const auto click = [&](int32_t x, int32_t y) { win::clickAt(window, at(x, y)); };
    const auto status = [&] { return f.window().GetStatusBar()->GetStatusText(0).utf8_string(); };
    view.view().engineCommand(cmd::RouteArtwork);
    settleWindows();
    ASSERT_EQ(view.view().engineWindow().mode, ModeRoute) << status();
    view.view().engineCommand(tool::Track);
    settleWindows();
    win::pressKey(WXK_HOME);
    settleWindows();
    Preferences& p = preferences();
    p.DEGREE45ROUTING = 1, p.DEGREE90ROUTING = 0, p.ANYANGLEROUTING = 0, p.CURVEROUTING = 0;
    p.AUTORIP = 0;
    p.SELECTION_FILTER = 1;

    // Connection 2 joins pads at (129000, 186000) and (153000, 186000) round another net's pad
    // between them: routed by hand above that pad.
    const int32_t conn = 2, ax = 129000, ay = 186000, bx = 153000;
    const int32_t m1x = 135000, m1y = 192000, m2x = 147000;
    click(ax, ay);
    click(m1x, m1y);
    click(m2x, m1y);
    click(bx, ay);
    const auto routed = routeOf(conn);
    ASSERT_GE(routed.size(), 4u) << status();
    DbRec h;
    DbGet(&h);
    const int32_t connsBefore = h.connCount;

    // A box round the route, then Copy Tracks from the view's menu: the outline follows the
    // pointer.
    view.view().engineCommand(tool::Track);
    settleWindows();
    const int32_t x1 = 126000, y1 = 183000, x2 = 156000, y2 = 198000;
    win::pressAt(window, at(x1, y1));
    win::moveOn(window, at((x1 + x2) / 2, (y1 + y2) / 2));
    win::moveOn(window, at(x2, y2));
    win::release();
    RouteWalk walk(f);
    ASSERT_TRUE(walk.chooseFromMenu(x2, y2, "Copy Tracks")) << "the track tool's menu offers Copy Tracks";
    settleWindows();
    ASSERT_EQ(copyRoutesState().copies.size(), 1u) << status();
    EXPECT_EQ(engine().toolCallback, &CopyRoutesCallback);
    const EngineWindow& w = view.view().engineWindow();
    const int32_t px = w.snapX, py = w.snapY;
    // Mirror from the copy tool's menu turns the copy over about the pointer's x; chosen again
    // there it turns it back.
    const auto copyXs = [] {
        std::vector<int32_t> xs;
        const uint8_t* c = copyRoutesState().copies.front().rec.data();
        for (int i = 0; i < boarddb::getField(c, boarddb::ConnRec::cornerCount); ++i)
            xs.push_back(boarddb::getField(element(c, boarddb::ConnRec::corners, i), boarddb::ConnCorner::x));
        return xs;
    };
    const std::vector<int32_t> unmirrored = copyXs();
    ASSERT_TRUE(walk.chooseFromMenu(px, py, "Mirror")) << "the copy tool's menu offers Mirror";
    std::vector<int32_t> mirrored;
    for (const int32_t x : unmirrored)
        mirrored.push_back(2 * w.snapX - x);
    EXPECT_EQ(copyXs(), mirrored);
    ASSERT_TRUE(walk.chooseFromMenu(px, py, "Mirror"));
    EXPECT_EQ(copyXs(), unmirrored);
    // Turned half round about the pointer at the mirror image of the box corner through the
    // middle of the two pads: the copy runs from B to A below the pad.
    const int32_t mx = (ax + bx) / 2, my = ay;
    moveTo(2 * mx - px, 2 * my - py);
    EXPECT_EQ(w.snapX, 2 * mx - px);
    EXPECT_EQ(w.snapY, 2 * my - py);
    view.view().engineCommand(30224);
    view.view().engineCommand(30224);
    window.Refresh(false); // what the commands drew shows at the next paint
    settleWindows();
    f.artefact(window, "nimbpcb_copy_routes_outline.png");
    click(2 * mx - px, 2 * my - py);
    EXPECT_EQ(copyRoutesState().placed, 1) << status();
    win::pressKey(WXK_ESCAPE);
    settleWindows();
    EXPECT_EQ(engine().toolCallback, nullptr) << "Esc ends the copy tool";
    settleWindows(20);
    f.artefact(window, "nimbpcb_copy_routes_placed.png");
    // The net now runs both ways round the pad: the hand route above it, the copy below it, each
    // routed from pad to pad (the net's ratsnest was rebuilt, so the ids may have moved).
    const auto routedRound = [&](int32_t y) {
        DbGet(&h);
        for (int32_t k = 1; k <= h.connCount; ++k) {
            const auto r = routeOf(k);
            bool all = r.size() >= 2, through = false;
            for (size_t i = 0; i + 1 < r.size(); ++i)
                all = all && r[i][2] != 0;
            for (const auto& c : r)
                through = through || (c[1] == y && c[0] > ax && c[0] < bx);
            const bool ends =
                (r.front()[0] == ax && r.back()[0] == bx) || (r.front()[0] == bx && r.back()[0] == ax);
            if (all && through && ends)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(routedRound(m1y)) << "the route drawn by hand stays";
    EXPECT_TRUE(routedRound(2 * my - m1y)) << "the copy runs below the pad: " << status();
    EXPECT_EQ(h.connCount, connsBefore + 1) << "one new connection";

    // Automatic test points: this board has no test-point padstack, and the box says so.
    f.boxes.clear();
    view.view().engineCommand(30298);
    settleWindows();
    ASSERT_FALSE(f.boxes.empty()) << status();
    EXPECT_EQ(f.boxes.back(), engineText(61222));
    f.artefact(f.window(), "nimbpcb_test_points_refused.png");
}

// While a route is drawn by hand, Copy from the route's context menu locks the route so far and
// keeps a copy of it with a stretch left open; the route goes on to the far pad, and the saved
// board (read by the check script) holds the finished route from pad to pad.
TEST(NimbPCBWindow, ADesignerCopiesTheRouteHeldFromTheRoutesMenuAndRoutesOn) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const std::string board = boardWithinCopy(f.dir, "copy held walk.qel");
    ASSERT_TRUE(RouteWalk::enter(f, board, tool::Track));
    RouteWalk walk(f);

    const int32_t conn = 2, ax = 129000, ay = 186000, bx = 153000;
    const int32_t m1x = 135000, m1y = 192000, m2x = 147000;
    DbRec h;
    DbGet(&h);
    const int32_t connsBefore = h.connCount;
    walk.click(ax, ay);
    walk.click(m1x, m1y);
    ASSERT_TRUE(walk.chooseFromMenu(m2x, m1y, "Copy")) << "the route's menu offers Copy";
    DbGet(&h);
    ASSERT_EQ(h.connCount, connsBefore + 1) << walk.status();
    const auto copy = routeOf(h.connCount);
    bool open = false;
    for (size_t i = 0; i + 1 < copy.size(); ++i)
        open = open || copy[i][2] == 0;
    EXPECT_TRUE(open) << "the copy keeps a stretch to route";
    walk.click(m2x, m1y);
    walk.click(bx, ay);
    settleWindows(5);
    f.artefact(walk.window, "nimbpcb_copy_held_route.png");
    const auto routed = routeOf(conn);
    ASSERT_GE(routed.size(), 4u) << walk.status();
    for (size_t i = 0; i + 1 < routed.size(); ++i)
        EXPECT_NE(routed[i][2], 0) << "segment " << i << " of the route is routed";
    walk.saveAndCheckRoute(board, ax, ay, bx, ay);
}

// Steering picked on a ratsnest line, then Finish from the steering menu: the router routes the
// held connection from pad to pad round the other net's pad between them, wherever the pointer
// is; the saved board is read by the check script.
TEST(NimbPCBWindow, ADesignerSteersAConnectionAndFinishesItFromTheMenu) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const std::string board = boardWithinCopy(f.dir, "steer walk.qel");
    ASSERT_TRUE(RouteWalk::enter(f, board, tool::Route1));
    RouteWalk walk(f);

    const int32_t conn = 2, ax = 129000, ay = 186000, bx = 153000;
    walk.click(ax + 3000, ay);
    settleWindows();
    ASSERT_NE(engine().toolCallback, nullptr) << "steering started: " << walk.status();
    win::moveTo(walk.window, walk.at(ax + 6000, ay + 9000));
    settleWindows(5);
    ASSERT_TRUE(walk.chooseFromMenu(ax + 6000, ay + 9000, "Finish")) << "the steering menu offers Finish";
    const auto routedPadToPad = [&] {
        settleWindows(2);
        const auto r = routeOf(conn);
        bool all = r.size() >= 3;
        for (size_t i = 0; i + 1 < r.size(); ++i)
            all = all && r[i][2] != 0;
        return all && engine().idleStep == nullptr;
    };
    ASSERT_TRUE(tsn::test::waitUntil(routedPadToPad))
        << walk.status() << " corners " << routeOf(conn).size() << " held " << mzGoal().connId;
    f.artefact(walk.window, "nimbpcb_steer_finish_routed.png");
    walk.saveAndCheckRoute(board, ax, ay, bx, ay);
}

} // namespace
} // namespace pcb::wxui
