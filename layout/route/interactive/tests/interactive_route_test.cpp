// The interactive route through the headless host: a connection routed by hand from pad to pad
// with bends, a 45-degree corner, a via from a layer change and a width step, one undo level
// for the whole route, a step into another net's copper refused; the installed copper judged by
// shapely (spacing) and networkx (which pads it joins).
#include "route_fixture.h"

#include "pcb/engine_state.h"
#include "pcb/preferences.h"
#include "pcb/route/interactive/interactive_route.h"
#include "pcb/route/interactive/route_tool.h"
#include "pcb/route/interactive/route_width.h"
#include "pcb/route/route_mode.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/record_field.h"

#include <string>
#include <vector>

namespace routetest {
namespace {

using namespace boarddb;

struct Corner {
    int32_t x, y;
    int layer, via;
    int32_t width;
};

std::vector<Corner> cornersOf(int32_t conn) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conn, r.data());
    std::vector<Corner> out;
    for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i) {
        const uint8_t* k = element(r.data(), ConnRec::corners, i);
        out.push_back({getField(k, ConnCorner::x), getField(k, ConnCorner::y), getField(k, ConnCorner::layer),
                       getField(k, ConnCorner::via), getField(k, ConnCorner::width)});
    }
    return out;
}

class InteractiveRoute : public RouteFixture {
protected:
    static constexpr int32_t g = kGrid;
    void SetUp() override {
        RouteFixture::SetUp();
        pcb::installInteractiveRoute(true);
        pcb::WidthStepReset();
    }
    void TearDown() override {
        pcb::installInteractiveRoute(false);
        RouteFixture::TearDown();
    }
    // Pads A (4,4) and B (12,10) joined by connection 0; pads C (8,7) and D (14,4) of another net.
    std::vector<int32_t> startBoard() {
        PadBoardSpec spec;
        spec.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {8 * g, 7 * g}, {14 * g, 4 * g}};
        spec.links = {{0, 1}, {2, 3}};
        const std::vector<int32_t> conns = buildPadBoard(spec);
        host = std::make_unique<pcb::EngineHost>();
        host->tickStep = 500;
        pcb::installRouter(true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        EXPECT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
        pcb::Preferences& p = pcb::preferences();
        p.DEGREE45ROUTING = 1, p.ANYANGLEROUTING = 0, p.DEGREE90ROUTING = 0, p.CURVEROUTING = 0;
        p.SNAPTOGRIDROUTING = 1;
        p.AUTORIP = 1;
        p.SELECTION_FILTER = 0;
        host->command(pcb::tool::Track);
        return conns;
    }
    void moveTo(int32_t x, int32_t y) {
        host->window().snapX = x;
        host->window().snapY = y;
        host->command(pcb::cmd::PointerMoved);
    }
    void clickAt(int32_t x, int32_t y) {
        moveTo(x, y);
        host->command(pcb::cmd::Pick);
    }
    std::string runChecker(const char* script, int32_t conn) {
        const auto input = dir.path() / "board.txt";
        tsn::test::writeFile(input, describeForClearance(conn));
        const auto r = tsn::test::runTool({tsn::test::pythonProgram(), script, input.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }
    std::string shapely(int32_t conn) {
        return runChecker((tsn::test::projectDir() / "layout/route/tests/route_clearance.py").c_str(), conn);
    }
    std::string networkx(int32_t conn) {
        return runChecker((tsn::test::projectDir() / "layout/route/interactive/tests/route_join.py").c_str(),
                          conn);
    }
};

TEST_F(InteractiveRoute, RoutedByHandFromPadToPadWithBendsAViaAndOneUndo) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const auto conns = startBoard();
    const int32_t conn = conns[0];
    clickAt(4 * g, 4 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();

    // A straight step down, then a 45-degree step.
    clickAt(4 * g, 8 * g);
    auto c = cornersOf(conn);
    ASSERT_EQ(c.size(), 3u) << host->lastMessage();
    EXPECT_EQ((std::vector<int32_t>{c[1].x, c[1].y}), (std::vector<int32_t>{4 * g, 8 * g}));
    EXPECT_NE(c[0].layer, 0);
    EXPECT_EQ(c[1].layer, 0) << "the rest is still unrouted";
    clickAt(6 * g, 10 * g);
    c = cornersOf(conn);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[2].x - c[1].x, c[2].y - c[1].y) << "a 45-degree segment";

    // A width step, then layer 2 by its command: a via where the layer changes.
    // (A layer change takes the net's width on the new layer; the step comes after it.)
    host->command(30642);
    const int32_t before = pcb::mzGoal().trackWidth;
    host->command(34444);
    EXPECT_GT(pcb::mzGoal().trackWidth, before);
    clickAt(12 * g, 10 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive()) << "the route ended on the far pad";
    c = cornersOf(conn);
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c.back().x, 12 * g);
    EXPECT_EQ(c.back().y, 10 * g);
    bool via = false;
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        EXPECT_NE(c[i].layer, 0) << "segment " << i;
        if (i > 0 && c[i].layer != c[i - 1].layer) {
            EXPECT_NE(c[i].via, 0) << "a via at corner " << i;
            via = true;
        }
    }
    EXPECT_TRUE(via);
    EXPECT_EQ(c[c.size() - 2].layer, 2);
    EXPECT_GT(c[c.size() - 2].width, before) << "the wider width went into the last step";

    const std::string spacing = shapely(conn);
    EXPECT_EQ(spacing.substr(0, 3), "ok\n") << spacing;
    const std::string join = networkx(conn);
    EXPECT_EQ(join, std::to_string(4 * g) + "," + std::to_string(4 * g) + " " + std::to_string(12 * g) + "," +
                        std::to_string(10 * g) + "\njoined\n")
        << "the route joins exactly its two pads";

    // One undo takes the whole route back.
    host->command(pcb::cmd::Undo);
    c = cornersOf(conn);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].layer, 0);
}

TEST_F(InteractiveRoute, StepIntoAnotherNetsCopperIsRefusedAndNothingChanges) {
    const auto conns = startBoard();
    const auto other = cornersOf(conns[1]);
    clickAt(4 * g, 4 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive());
    clickAt(4 * g, 7 * g);
    const auto before = cornersOf(conns[0]);
    // Straight across pad C (8, 7) of the other net.
    clickAt(10 * g, 7 * g);
    const auto after = cornersOf(conns[0]);
    ASSERT_EQ(after.size(), before.size()) << "the step was refused";
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].layer, before[i].layer);
    EXPECT_EQ(cornersOf(conns[1]).size(), other.size());
    EXPECT_TRUE(pcb::interactiveRouteActive()) << "the route goes on";
    // Cancel ends it, the first step stays.
    host->command(pcb::cmd::Cancel);
    EXPECT_FALSE(pcb::interactiveRouteActive());
    EXPECT_EQ(cornersOf(conns[0]).size(), before.size());
}

TEST_F(InteractiveRoute, BackUpTakesTheLastStepBack) {
    const auto conns = startBoard();
    clickAt(4 * g, 4 * g);
    clickAt(4 * g, 8 * g);
    clickAt(6 * g, 10 * g);
    ASSERT_EQ(cornersOf(conns[0]).size(), 4u);
    host->command(30230);
    const auto c = cornersOf(conns[0]);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_NE(c[0].layer, 0);
    EXPECT_EQ(c[1].layer, 0);
    host->command(pcb::cmd::Cancel);
}

} // namespace
} // namespace routetest
