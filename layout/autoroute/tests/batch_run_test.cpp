// Batch runs of the autorouter through the headless engine host on generated boards.
#include "autoroute_fixture.h"

#include "pcb/drc/drc_driver.h"
#include "pcb/preferences.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"

#include <string>
#include <tuple>
#include <vector>

namespace autoroutetest {
namespace {

using namespace boarddb;

std::vector<uint8_t> connRecord(int32_t id) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(id, r.data());
    r.resize(size_t(ConnRec::sizeFor(getField(r.data(), ConnRec::cornerCount))));
    return r;
}

bool fullyRouted(const std::vector<uint8_t>& r) {
    const int n = getField(r.data(), ConnRec::cornerCount);
    for (int i = 0; i + 1 < n; ++i)
        if (getField(element(r.data(), ConnRec::corners, i), ConnCorner::layer) == 0)
            return false;
    return true;
}

int unroutedConnections() {
    DbRec h;
    DbGet(&h);
    int n = 0;
    for (int32_t id = 1; id <= h.connCount; ++id)
        n += !fullyRouted(connRecord(id));
    return n;
}

// The rule checks over the whole design; the number of markers they leave.
int ruleCheckMarkers() {
    pcb::preferences().DRC_RULES = 0x26E;
    pcb::DrcRunChecks();
    DbRec h;
    DbGet(&h);
    return h.errorCount;
}

// The outside check: shapely measures every routed segment and via against the pads and copper
// of other nets, networkx joins each net's pads through its routed copper.
std::string outsideCheck(const std::filesystem::path& folder) {
    const auto input = folder / "board.txt";
    tsn::test::writeFile(input, describeBoard());
    const auto result = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "autoroute_check.py").string(), input.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

class GeneratedBoards : public AutorouteFixture, public ::testing::WithParamInterface<std::tuple<int, int, uint64_t>> {};

TEST_P(GeneratedBoards, EveryConnectionRoutedOrReportedAndTheResultKeepsTheRules) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    BoardSpec spec;
    spec.connections = std::get<0>(GetParam());
    spec.layers = std::get<1>(GetParam());
    spec.seed = std::get<2>(GetParam());
    const AutorouteBoard b = start(spec);
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    const int steps = routeBoard();
    EXPECT_EQ(pcb::engine().idleStep, nullptr) << "the batch ended after " << steps << " steps";
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    ASSERT_FALSE(s.line2.empty()) << "the run reports its completion";
    EXPECT_EQ(s.total, b.connections);
    EXPECT_EQ(s.line2, std::to_string(s.routed) + " of " + std::to_string(s.total) + " connections routed (" +
                           std::to_string(s.routed * 100 / s.total) + "%)");
    // What the run reports as unrouted is what the ratsnest of the result holds.
    EXPECT_EQ(unroutedConnections(), s.total - s.routed);
    EXPECT_GE(s.routed * 10, s.total * 8) << s.line2;
    const std::string out = outsideCheck(dir.path());
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
    EXPECT_EQ(ruleCheckMarkers(), 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, GeneratedBoards,
                         ::testing::Values(std::tuple{50, 2, 1u}, std::tuple{50, 2, 2u}, std::tuple{50, 4, 3u},
                                           std::tuple{150, 2, 4u}, std::tuple{500, 2, 5u}));

} // namespace
} // namespace autoroutetest
