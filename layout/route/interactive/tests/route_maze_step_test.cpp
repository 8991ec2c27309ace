// The maze tool's step: where the rubber band cannot go (a wall of another net's pads and track
// across the straight way on a one-layer board), the maze router finds the way round it; the
// track tool refuses the same click. The route keeps its spacing (shapely) and joins exactly its
// two pads (networkx), and is one undo level.
#include "route_session.h"
#include "saved_board.h"

#include "pcb/route/interactive/interactive_route.h"
#include "pcb/shove/shove.h"

#include <algorithm>
#include <random>
#include <string>

namespace routetest {
namespace {

class MazeStep : public RouteSession {
protected:
    // Pads A (4,10) and B (20,10); the other net's pads (12,7) and (12,13) joined by a track.
    std::vector<int32_t> startWall() {
        PadBoardSpec spec;
        spec.layers = 1;
        spec.pads = {{4 * g, 10 * g}, {20 * g, 10 * g}, {12 * g, 7 * g}, {12 * g, 13 * g}};
        spec.links = {{0, 1}, {2, 3}};
        return startWith(spec, [](const std::vector<int32_t>& ids) {
            const auto c = cornersOf(ids[1]);
            putCorners(ids[1], {{c.front().x / kGrid, c.front().y / kGrid, 1},
                                {c.back().x / kGrid, c.back().y / kGrid, 0}});
        });
    }
};

TEST_F(MazeStep, TheMazeToolFindsTheWayRoundWhereTheRubberBandCannotGo) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    for (const int tool : {pcb::tool::Track, pcb::tool::Route4}) {
        SCOPED_TRACE(tool);
        const auto conns = startWall();
        host->command(tool);
        clickAt(4 * g, 10 * g);
        ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
        clickAt(20 * g, 10 * g);
        const auto c = cornersOf(conns[0]);
        if (tool == pcb::tool::Track) {
            EXPECT_TRUE(pcb::interactiveRouteActive()) << "the track tool's step is refused";
            EXPECT_EQ(c.size(), 2u);
            EXPECT_EQ(c[0].layer, 0);
            host->command(pcb::cmd::Cancel);
        } else {
            EXPECT_FALSE(pcb::interactiveRouteActive()) << host->lastMessage();
            ASSERT_GT(c.size(), 2u) << "the way round has corners";
            for (size_t i = 0; i + 1 < c.size(); ++i)
                EXPECT_NE(c[i].layer, 0) << "segment " << i;
            EXPECT_EQ(shapely(conns[0]).substr(0, 3), "ok\n");
            EXPECT_EQ(networkx(conns[0]), std::to_string(4 * g) + "," + std::to_string(10 * g) + " " +
                                              std::to_string(20 * g) + "," + std::to_string(10 * g) +
                                              "\njoined\n");
            host->command(pcb::cmd::Undo);
            EXPECT_EQ(cornersOf(conns[0]).size(), 2u) << "one undo level";
        }
        host.reset();
        DeleteActiveDatabase();
    }
}

// Random walls (another net's pads joined by a track across the way) on one-layer boards: the
// maze tool's route, when it finds one, keeps its spacing (shapely) and joins exactly its two
// pads (networkx); when it finds none, the connection is as it was.
TEST_F(MazeStep, TheMazeToolsRoutesKeepTheRulesOnRandomWalls) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    std::mt19937 rng(430);
    int routed = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        PadBoardSpec spec;
        spec.layers = 1;
        const int wallX = 9 + int(rng() % 7), top = 3 + int(rng() % 5), bottom = 13 + int(rng() % 5);
        const int ay = 6 + int(rng() % 9), by = 6 + int(rng() % 9);
        spec.pads = {{4 * g, ay * g}, {22 * g, by * g}, {wallX * g, top * g}, {wallX * g, bottom * g}};
        spec.links = {{0, 1}, {2, 3}};
        const auto conns = startWith(spec, [](const std::vector<int32_t>& ids) {
            const auto c = cornersOf(ids[1]);
            putCorners(ids[1], {{c.front().x / kGrid, c.front().y / kGrid, 1},
                                {c.back().x / kGrid, c.back().y / kGrid, 0}});
        });
        host->command(pcb::tool::Route4);
        clickAt(4 * g, ay * g);
        ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
        clickAt(22 * g, by * g);
        if (pcb::interactiveRouteActive())
            host->command(pcb::cmd::Cancel);
        const auto c = cornersOf(conns[0]);
        bool complete = true;
        for (size_t i = 0; i + 1 < c.size(); ++i)
            complete = complete && c[i].layer != 0;
        if (complete) {
            ++routed;
            EXPECT_EQ(shapely(conns[0]).substr(0, 3), "ok\n");
            const std::string join = networkx(conns[0]);
            EXPECT_NE(join.find("\njoined\n"), std::string::npos) << join;
        } else {
            EXPECT_EQ(c.size(), 2u) << "nothing of a refused step stays";
        }
        host.reset();
        DeleteActiveDatabase();
    }
    EXPECT_GT(routed, 0);
}

// The maze tool's step through copper of its own net: A-B's way round the other net's wall from
// A (4,10) towards (16,10) meets the net's track from C (8,4) to D (8,16), where A is joined to
// the rest of the net. Right after the step the ratsnest has one line per copper group beyond the
// first and joins the net (networkx), and one undo takes the step back.
TEST_F(MazeStep, AMazeStepThroughTheNetsCopperLeavesAMinimalRatsnest) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    PadBoardSpec spec;
    spec.layers = 1;
    spec.pads = {{4 * g, 10 * g}, {24 * g, 10 * g}, {12 * g, 7 * g}, {12 * g, 13 * g}, {8 * g, 4 * g}, {8 * g, 16 * g}};
    spec.links = {{0, 1}, {2, 3}, {4, 5}, {5, 1}};
    const auto conns = startWith(spec, [](const std::vector<int32_t>& ids) {
        oneNet({ids[0], ids[2], ids[3]});
        for (const int32_t id : {ids[1], ids[2]}) {
            const auto c = cornersOf(id);
            putCorners(id, {{c.front().x / kGrid, c.front().y / kGrid, 1}, {c.back().x / kGrid, c.back().y / kGrid, 0}});
        }
    });
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conns[0], r.data());
    const int net = getField(r.data(), ConnRec::net);
    const auto netWhole = [&] { return runChecker("net_whole.py", describeForClearance(ConnNetFirst(net)), dir.path()); };
    // The net's connections as records, in order.
    const auto netRecords = [&] {
        std::vector<std::vector<uint8_t>> out;
        for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
            ConnGet(id, r.data());
            out.emplace_back(r.begin(), r.begin() + ConnRec::sizeFor(getField(r.data(), ConnRec::cornerCount)));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto before = netRecords();
    ASSERT_EQ(netWhole(), "copper 3 unrouted 2\nwhole\n");
    host->command(pcb::tool::Route4);
    clickAt(4 * g, 10 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    clickAt(16 * g, 10 * g);
    bool fromA = false;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        const auto c = cornersOf(id);
        for (size_t i = 0; i < c.size(); ++i)
            fromA = fromA || (c[i].x == 4 * g && c[i].y == 10 * g && (c[i].layer || (i > 0 && c[i - 1].layer)));
    }
    ASSERT_TRUE(fromA) << "the maze tool's step from A was kept: " << host->lastMessage();
    EXPECT_EQ(netWhole(), "copper 2 unrouted 1\nwhole\n");
    if (pcb::interactiveRouteActive())
        host->command(pcb::cmd::Cancel);
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(netRecords(), before) << "one undo takes the step back";
}

// A hand route with the maze tool up the channel board's channel: the route's maze step
// searches fast, which is no FAST pass, so the shove's samples step half a step aside and push
// what is beside them (as the program's shove, installed with the autorouter, does); the saved
// board, read on its own, keeps the rules and joins the two pads.
class MazeStepShoving : public RouteSession {
protected:
    void installRouting() override {
        pcb::installRouter(true);
        pcb::installShove(true);
    }
    void TearDown() override {
        pcb::installShove(false);
        RouteSession::TearDown();
    }
};

TEST_F(MazeStepShoving, ARouteUpTheChannelStepsHalfAStepAside) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const ChannelBoard c = buildChannelBoard();
    enterRouting();
    host->command(pcb::tool::Route4);
    clickAt(c.x, c.y1 - 4 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    clickAt(c.x, c.y2 + 4 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive()) << host->lastMessage();
    const std::string check = savedBoardCheck(dir.path());
    EXPECT_EQ(check.substr(0, 3), "ok\n") << check;
    EXPECT_EQ(farthestRightOf(check, c.net, c.x), 25) << "half a step aside: " << check;
}

} // namespace
} // namespace routetest
