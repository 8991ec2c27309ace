// Alt + click re-routes a routed connection from the pointer on: the copper up to the picked
// point stays, the route goes on from there (here on the other layer, through a via) to the far
// pad, the result judged by shapely and networkx, and one undo brings the old route back. An
// unrouted stretch under the pointer starts a plain route instead.
#include "route_session.h"

#include "pcb/route/interactive/interactive_route.h"

#include <string>
#include <vector>

namespace routetest {
namespace {

class Reroute : public RouteSession {
protected:
    std::vector<int32_t> startRouted() {
        PadBoardSpec spec;
        spec.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {8 * g, 7 * g}, {14 * g, 4 * g}};
        spec.links = {{0, 1}, {2, 3}};
        return startWith(spec, [](const std::vector<int32_t>& ids) {
            putCorners(ids[0], {{4, 4, 1}, {4, 10, 1}, {12, 10, 0}});
        });
    }
};

TEST_F(Reroute, AltClickKeepsTheCopperUpToThePointerAndRoutesOnFromThere) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const auto conns = startRouted();
    const auto before = cornersOf(conns[0]);
    moveTo(8 * g, 10 * g);
    host->command(30015);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    auto c = cornersOf(conns[0]);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ((std::vector<int32_t>{c[2].x, c[2].y, c[2].layer}), (std::vector<int32_t>{8 * g, 10 * g, 0}))
        << "routed up to the picked point, unrouted from there";
    EXPECT_EQ(c[1].layer, 1);

    host->command(30642);
    clickAt(12 * g, 10 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive()) << host->lastMessage();
    c = cornersOf(conns[0]);
    ASSERT_GE(c.size(), 4u);
    EXPECT_EQ(c[c.size() - 2].layer, 2) << "the new stretch runs on layer 2";
    EXPECT_NE(c[2].via, 0) << "through a via at the picked point";
    EXPECT_EQ(shapely(conns[0]).substr(0, 3), "ok\n");
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);

    host->command(pcb::cmd::Undo);
    c = cornersOf(conns[0]);
    ASSERT_EQ(c.size(), before.size()) << "one undo brings the old route back";
    for (size_t i = 0; i < c.size(); ++i)
        EXPECT_EQ((std::vector<int32_t>{c[i].x, c[i].y, c[i].layer}),
                  (std::vector<int32_t>{before[i].x, before[i].y, before[i].layer}));
}

TEST_F(Reroute, AltClickOnARatsnestLineStartsAPlainRoute) {
    const auto conns = startBoard();
    moveTo(4 * g, 4 * g);
    host->command(30015);
    EXPECT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    EXPECT_EQ(cornersOf(conns[0]).size(), 2u);
    host->command(pcb::cmd::Cancel);
}

} // namespace
} // namespace routetest
