// Batch runs of the autorouter through the headless engine host on generated boards.
#include "autoroute_fixture.h"

#include "pcb/drc/drc_driver.h"
#include "pcb/preferences.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"

#include <algorithm>
#include <cstdio>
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
    std::printf("%s; %s", s.line2.c_str(), out.c_str());
}

INSTANTIATE_TEST_SUITE_P(Boards, GeneratedBoards,
                         ::testing::Values(std::tuple{50, 2, 1u}, std::tuple{50, 2, 2u}, std::tuple{50, 4, 3u},
                                           std::tuple{150, 2, 4u}, std::tuple{500, 2, 5u}));

} // namespace
} // namespace autoroutetest

namespace autoroutetest {
namespace {

class BatchRun : public AutorouteFixture {};

std::vector<int32_t> routedIds() {
    DbRec h;
    DbGet(&h);
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= h.connCount; ++id)
        if (fullyRouted(connRecord(id)))
            ids.push_back(id);
    return ids;
}

TEST_F(BatchRun, StoppedMidwayItSavesReopensAndResumesTheRecordedSweep) {
    BoardSpec spec;
    spec.connections = 150;
    spec.seed = 11;
    start(spec);
    Flags['b' - 'a'] = 1;
    host->command(pcb::cmd::RouteBoard);
    ASSERT_NE(pcb::engine().idleStep, nullptr);
    for (int i = 0; i < 60 && pcb::engine().idleStep; ++i)
        pcb::engine().idleStep();
    host->pressKey(pcb::PollKey::Escape);
    pcb::runBatch(*host, 1000);
    EXPECT_EQ(pcb::engine().idleStep, nullptr) << "the interrupt stopped the run";
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.strategyIndex, 0) << "no sweep is current after the stop";
    EXPECT_EQ(h.batchState, 1) << "the sweep in progress stays recorded";
    const std::vector<int32_t> before = routedIds();
    ASSERT_GT(before.size(), 0u);
    ASSERT_LT(int(before.size()), spec.connections) << "the run stopped before its end";

    const auto saved = dir.path() / "stopped.qel";
    ASSERT_EQ(pcb::BatchSave(saved.string().c_str()), 1);
    stopHost();
    DeleteActiveDatabase();
    host = std::make_unique<pcb::EngineHost>();
    host->tickStep = 500;
    ASSERT_EQ(host->open(saved.string()), 1) << host->lastMessage();
    pcb::installAutorouter(true);
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    Flags['b' - 'a'] = 1;
    host->command(pcb::cmd::ResumeRouting);
    const int steps = pcb::runBatch(*host);
    EXPECT_GT(steps, 0) << "the recorded sweep was resumed";
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
    const std::vector<int32_t> after = routedIds();
    for (int32_t id : before)
        EXPECT_TRUE(std::find(after.begin(), after.end(), id) != after.end()) << "connection " << id << " stays routed";
    EXPECT_GT(after.size(), before.size()) << "the rest got routed";
    EXPECT_EQ(pcb::lastStatistics().routed, int(after.size()));
    EXPECT_GE(int(after.size()) * 10, spec.connections * 8);
}

TEST_F(BatchRun, SavingDuringARunKeepsTheRealRoutingGrid) {
    BoardSpec spec;
    spec.connections = 10;
    start(spec);
    DbRec h;
    DbGet(&h);
    const int32_t grid = h.gridDiv;
    h.gridDiv = 2 * grid;
    DbPut(&h);
    pcb::dispatchState().routeGridDoubled = 1;
    const auto saved = dir.path() / "doubled.qel";
    const int written = pcb::BatchSave(saved.string().c_str());
    pcb::dispatchState().routeGridDoubled = 0;
    ASSERT_EQ(written, 1);
    DbGet(&h);
    EXPECT_EQ(h.gridDiv, 2 * grid) << "the open design keeps its doubled grid";
    stopHost();
    DeleteActiveDatabase();
    ASSERT_EQ(DbLoad(saved.string().c_str(), 0), 1);
    DbGet(&h);
    EXPECT_EQ(h.gridDiv, grid) << "the file holds the real grid";
}

} // namespace
} // namespace autoroutetest
