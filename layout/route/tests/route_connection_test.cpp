// Routing one connection through the headless engine host.
#include "route_fixture.h"

#include "pcb/route/maze.h"
#include "pcb/route/route_attempt.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace routetest {
namespace {

using namespace boarddb;

class RouteConnection : public RouteFixture {};

TEST_F(RouteConnection, RoutesAcrossAnEmptyBoard) {
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    const RouteBoard b = start(spec);
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    EXPECT_EQ(route(b.conn), 3) << pcb::routerMessage();
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(b.conn, r.data());
    const int n = getField(r.data(), ConnRec::cornerCount);
    ASSERT_GE(n, 2);
    for (int i = 0; i + 1 < n; ++i)
        EXPECT_NE(getField(element(r.data(), ConnRec::corners, i), ConnCorner::layer), 0) << "segment " << i << " is routed";
}

} // namespace
} // namespace routetest

namespace routetest {
namespace {

// The routed connection checked by shapely against the records of the board.
std::string shapelyCheck(const std::filesystem::path& folder, int32_t conn) {
    const auto input = folder / "board.txt";
    tsn::test::writeFile(input, describeForClearance(conn));
    const auto result = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "route_clearance.py").string(), input.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

class RouteGenerated : public RouteFixture, public ::testing::WithParamInterface<std::tuple<int, uint64_t>> {};

TEST_P(RouteGenerated, InstalledRouteKeepsTheSpacingRules) {
    TSN_REQUIRE_PYTHON("shapely");
    BoardSpec spec;
    spec.layers = std::get<0>(GetParam());
    spec.seed = std::get<1>(GetParam());
    const RouteBoard b = start(spec);
    const int outcome = route(b.conn);
    if (outcome != 3) {
        // A given-up connection leaves its record as it was: unrouted.
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(b.conn, r.data());
        EXPECT_EQ(getField(r.data(), ConnRec::cornerCount), 2) << pcb::routerMessage();
        GTEST_SKIP() << "not routed: " << pcb::routerMessage();
    }
    const std::string out = shapelyCheck(dir.path(), b.conn);
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
}

INSTANTIATE_TEST_SUITE_P(Boards, RouteGenerated,
                         ::testing::Combine(::testing::Values(2, 4), ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u)));

} // namespace
} // namespace routetest
