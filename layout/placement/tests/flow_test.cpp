// End to end: boards from a netlist placed by the batch autoplacer through the headless host,
// then routed by the batch autorouter and checked: the flow's board (written by EcoEditor from
// the two-level schematic) and generated clustered boards. The placements are checked by
// shapely (placement_check.py), independently of the placer.
#include "placement_fixture.h"
#include "rule_check.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/autoroute/batch_setup.h"
#include "pcb/colour_rules.h"
#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/placement/anneal.h"
#include "pcb/placement/batch_place.h"
#include "pcb/placement/pin_swap.h"
#include "pcb/placement/placement_figures.h"
#include "pcb/route/route_mode.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

namespace placetest {
namespace {

using namespace boarddb;

class FlowPlacement : public PlacementFixture {
protected:
    void openCopy(const std::filesystem::path& board) {
        const auto copy = dir.path() / board.filename();
        std::filesystem::copy_file(board, copy);
        startHost();
        ASSERT_EQ(host->open(copy.string()), 1) << host->lastMessage();
    }
    // Places with the random sequence a fresh program starts with (as `make run` does), so that
    // the run does not depend on the tests before it.
    void place(int attempts = pcb::placement::FirstBoardAttempts,
               int iterations = pcb::placement::FirstBoardCooling) {
        pcb::placement::plRandSeed(1);
        pcb::placement::setProximityPass(attempts, iterations);
        Flags['b' - 'a'] = 1;
        host->command(30174);
        runBatch();
        ASSERT_EQ(pcb::engine().idleStep, nullptr) << "the batch ended";
    }
    // Routes the placed board as `make run` does; its completion in percent.
    int route() {
        pcb::installAutorouter(true);
        pcb::batchSweepDefault(0x01, true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        Flags['b' - 'a'] = 1;
        host->command(pcb::cmd::RouteBoard);
        pcb::runBatch(*host);
        const pcb::RouteStatistics& s = pcb::lastStatistics();
        pcb::engine().idleStep = nullptr;
        pcb::UrClose();
        pcb::installAutorouter(false);
        return s.total ? 100 * s.routed / s.total : 100;
    }
    // A generated clustered board (seed 3, no power nets), its parts beside the outline.
    PlacementBoard generatedBoard(int components) {
        bindBoardDbOnce();
        BoardSpec spec;
        spec.components = components;
        spec.seed = 3;
        spec.placed = false;
        spec.powerNets = false;
        return buildPlacementBoard(spec);
    }
    // Every part placed inside the outline and none overlapping, by the figures and by shapely.
    void expectPlacedClean() {
        const pcb::placement::PlacementFigures f = pcb::placement::placementFigures();
        EXPECT_EQ(f.notPlaced, 0);
        EXPECT_EQ(f.outside, 0);
        EXPECT_EQ(f.overlapping, 0);
        const std::string check = shapelyCheck(dir.path());
        EXPECT_EQ(check.substr(0, 3), "ok ") << check;
    }
};

TEST_F(FlowPlacement, TheFlowBoardIsPlacedInsideTheOutlineRoutedAndCheckedClean) {
    TSN_REQUIRE_PYTHON("shapely");
    openCopy(TSN_FLOW_BOARD);
    const pcb::placement::PlacementFigures before = pcb::placement::placementFigures();
    place();
    const pcb::placement::PlacementFigures after = pcb::placement::placementFigures();
    EXPECT_EQ(after.components, before.components + before.notPlaced);
    EXPECT_EQ(after.notPlaced, 0);
    EXPECT_EQ(after.outside, 0);
    EXPECT_EQ(after.overlapping, 0);
    EXPECT_LT(after.ratsnest, before.ratsnest);
    const std::string check = shapelyCheck(dir.path());
    EXPECT_EQ(check.substr(0, 3), "ok ") << check;
    EXPECT_EQ(route(), 100);
    const std::vector<std::string> m = autoroutetest::ruleCheckMarkers();
    EXPECT_TRUE(m.empty()) << m.size() << " markers, the first: " << (m.empty() ? "" : m.front());
}

// The connections of every component: (net, from comp.pin, to comp.pin), each once.
std::multiset<std::tuple<int, int, int, int, int>> allConnections() {
    std::multiset<std::tuple<int, int, int, int, int>> out;
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    DbRec h;
    DbGet(&h);
    for (int32_t comp = 1; comp <= h.compCount; ++comp)
        for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
            ConnGet(id, c.data());
            if (getField(c.data(), ConnRec::fromComp) == comp)
                out.insert({getField(c.data(), ConnRec::net), comp, getField(c.data(), ConnRec::fromPin),
                            getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin)});
        }
    return out;
}

// The batch swap reconnects both pins' nets inside one edit level: R3's pins sit on two nets of
// three pins each, so both nets are rebuilt one after the other. Each net keeps as many
// connections as before, none deleted twice or left behind.
TEST_F(FlowPlacement, ABatchPinSwapBetweenTwoBusyNetsKeepsEachConnectionOnce) {
    openCopy(TSN_FLOW_BOARD);
    const int32_t r3 = CompFind("R3");
    ASSERT_GT(r3, 0);
    const auto before = allConnections();
    uint8_t record[CompRec::size];
    CompGet(r3, record);
    AltPush();
    pcb::placement::swapPinsInstall(r3, record, 1, 2);
    AltPop(1);
    const auto after = allConnections();
    EXPECT_EQ(after.size(), before.size());
    std::map<int, int> perNet;
    for (const auto& c : after)
        ++perNet[std::get<0>(c)];
    for (const auto& c : before)
        --perNet[std::get<0>(c)];
    for (const auto& [net, change] : perNet)
        EXPECT_EQ(change, 0) << "net " << net;
    EXPECT_NE(after, before);
}

TEST_F(FlowPlacement, GeneratedBoardsArePlacedCleanShorterThanARandomPlacementAndRouted) {
    TSN_REQUIRE_PYTHON("shapely");
    const PlacementBoard board = generatedBoard(60);
    ASSERT_TRUE(randomLegalPlacement(11));
    const double random = minimumRatsnest();
    placeAt(board.generated);
    const double generated = minimumRatsnest();
    startHost();
    place();
    const double placed = minimumRatsnest();
    expectPlacedClean();
    EXPECT_LT(placed, 0.7 * random) << "generated " << generated;
    std::printf("ratsnest: random %.0f, generated %.0f, placed %.0f\n", random, generated, placed);
    EXPECT_GE(route(), 90);
}

// On a larger board the annealing's moves must find the parts' nets across the board: the
// placement comes out well shorter than the generator's own, cluster by cluster, and clean.
TEST_F(FlowPlacement, AFourHundredPartBoardComesOutShorterThanTheGeneratorsPlacement) {
    TSN_REQUIRE_PYTHON("shapely");
    const PlacementBoard board = generatedBoard(400);
    placeAt(board.generated);
    const double generated = minimumRatsnest();
    startHost();
    place(20, 50);
    expectPlacedClean();
    EXPECT_LT(minimumRatsnest(), 0.72 * generated);
}

// The program `make run` starts: it places the flow's board, saves it and prints its figures, and
// its summary gives the time the placement really took (the headless host's clock is simulated).
TEST(PlacementRunProgram, PlacesTheFlowBoardSavesItAndReportsTheTimeItTook) {
    tsn::test::TempDir dir("tsn-test-", true); // current: the copy after the pass lands here
    const auto board = dir.path() / "top.qel";
    std::filesystem::copy_file(TSN_FLOW_BOARD, board);
    const auto started = std::chrono::steady_clock::now();
    const tsn::test::ToolResult run =
        tsn::test::runTool({PCB_AUTOPLACE_RUN, board.string(), (dir.path() / "placed.qel").string()});
    const auto took =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "placed.qel"));
    EXPECT_NE(run.output.find("(0 left unplaced); 0 outside the board outline, 0 overlapping"),
              std::string::npos)
        << run.output;
    int hours = -1, minutes = -1, seconds = -1;
    const size_t at = run.output.find("Automatic placement took");
    ASSERT_NE(at, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at,
                          "Automatic placement took %d hours, %d minutes and %d seconds", &hours, &minutes,
                          &seconds),
              3)
        << run.output;
    EXPECT_LE(hours * 3600 + minutes * 60 + seconds, took.count()) << run.output;
}

// A fresh installation: the shipped data tree as TSN_HOME and no settings of the user's. The
// flow's board is made as forward annotation makes it, from the shipped two-layer technology
// template; Autoplace and Autoroute Board then do their work with the strategies the board
// brings, the run programs adding none.
TEST(ShippedSettings, AFreshInstallationAutoplacesAndAutoroutesTheFlowBoard) {
    tsn::test::TempDir dir("tsn-test-", true); // current: the copies after the passes land here
    const auto home = dir.path() / "install", config = dir.path() / "config", flow = dir.path() / "flow";
    std::filesystem::copy(TSN_DATA_DIR, home, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(config);
    const auto run = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), {"env", "TSN_HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string()});
        return tsn::test::runTool(argv);
    };
    const tsn::test::ToolResult made =
        run({(tsn::test::projectDir() / "examples/flow/make_flow_board.sh").string(),
             tsn::test::projectDir().string(), TSN_BUILD_DIR, flow.string()});
    ASSERT_EQ(made.exitCode, 0) << made.output;

    const tsn::test::ToolResult placed =
        run({PCB_AUTOPLACE_RUN, (flow / "top.qel").string(), (dir.path() / "placed.qel").string()});
    ASSERT_EQ(placed.exitCode, 0) << placed.output;
    EXPECT_EQ(placed.output.find("no pending pass"), std::string::npos) << placed.output;
    EXPECT_NE(placed.output.find(
                  "Placed 8 components (0 left unplaced); 0 outside the board outline, 0 overlapping"),
              std::string::npos)
        << placed.output;

    const tsn::test::ToolResult routed =
        run({PCB_AUTOROUTE_RUN, (dir.path() / "placed.qel").string(), (dir.path() / "routed.qel").string()});
    ASSERT_EQ(routed.exitCode, 0) << routed.output;
    EXPECT_EQ(routed.output.find("no sweep to run"), std::string::npos) << routed.output;
    EXPECT_NE(routed.output.find("10 of 10 connections routed (100%)"), std::string::npos) << routed.output;
}

} // namespace
} // namespace placetest
