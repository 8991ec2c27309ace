// Route next (34442): the next connection with a stretch to route is held and its route starts;
// each routed to its far pad in turn, until every net is routed and the designer is told so.
#include "route_session.h"

#include "pcb/route/interactive/interactive_route.h"

#include <set>
#include <string>
#include <vector>

namespace routetest {
namespace {

class RouteNext : public RouteSession {};

TEST_F(RouteNext, EachUnroutedConnectionInTurnThenAllRoutedIsTold) {
    const auto conns = startBoard();
    std::set<int32_t> routed;
    for (int round = 0; round < 2; ++round) {
        host->command(34442);
        ASSERT_TRUE(pcb::interactiveRouteActive()) << round << ": " << host->lastMessage();
        const int32_t held = pcb::mzGoal().connId;
        EXPECT_FALSE(routed.count(held)) << "a routed connection is not taken again";
        const auto c = cornersOf(held);
        clickAt(c.back().x, c.back().y);
        EXPECT_FALSE(pcb::interactiveRouteActive()) << round << ": the route ended on the far pad";
        const auto after = cornersOf(held);
        for (size_t i = 0; i + 1 < after.size(); ++i)
            EXPECT_NE(after[i].layer, 0) << round << ": segment " << i;
        routed.insert(held);
    }
    EXPECT_EQ(routed, (std::set<int32_t>{conns[0], conns[1]}));
    host->command(34442);
    EXPECT_FALSE(pcb::interactiveRouteActive());
    EXPECT_EQ(pcb::mzGoal().connId, 0);
    EXPECT_NE(host->lastMessage().find("All enabled nets are fully routed."), std::string::npos)
        << host->lastMessage();
}

} // namespace
} // namespace routetest
