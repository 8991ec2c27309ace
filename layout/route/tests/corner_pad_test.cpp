// A pad of another net at or beside a corner of a connection's bounding box: whenever shapely
// finds an L-shaped route clear of the other pads the maze router routes the connection, and the
// route keeps its spacing (shapely).
#include "route_fixture.h"
#include "shapely_batch.h"

#include <string>
#include <vector>

namespace routetest {
namespace {

class CornerPad : public RouteFixture {
protected:
    // Routes the board's first connection with the router in route mode, into the batch.
    void routeBoard(const PadBoardSpec& spec) {
        TearDown();
        SetUp();
        const int32_t conn = buildPadBoard(spec).front();
        host = std::make_unique<pcb::EngineHost>();
        host->tickStep = 500;
        pcb::installRouter(true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        const std::string before = describeForClearance(conn, spec.padRadius);
        const bool routed = route(conn) == 3;
        batch.add(before, describeForClearance(conn, spec.padRadius), routed);
    }
    ShapelyBatch batch;
};

TEST_F(CornerPad, ConnectionsRoutePastAPadAtTheirCorner) {
    TSN_REQUIRE_PYTHON("shapely");
    for (const CornerCase& c : kCornerCases)
        routeBoard(cornerCaseSpec(c));
    const std::vector<std::string> verdicts = batch.verdicts();
    ASSERT_EQ(verdicts.size(), std::size(kCornerCases));
    for (size_t i = 0; i < verdicts.size(); ++i)
        EXPECT_EQ(verdicts[i], "board " + std::to_string(i + 1) + ": ok (routable)") << kCornerCases[i].name;
}

TEST_F(CornerPad, GeneratedBoardsRouteWheneverAnLIsClear) {
    TSN_REQUIRE_PYTHON("shapely");
    constexpr int kBoards = 30;
    for (uint64_t seed = 1; seed <= kBoards; ++seed)
        routeBoard(cornerPadSpec(seed));
    int routable = 0;
    for (const std::string& v : batch.verdicts()) {
        EXPECT_NE(v.find(": ok ("), std::string::npos) << v;
        routable += v.find("(routable)") != std::string::npos;
    }
    EXPECT_GE(routable, kBoards / 2) << "most generated boards leave an L clear";
}

} // namespace
} // namespace routetest
