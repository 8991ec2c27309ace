// The automatic placer's speed and quality on generated clustered boards (placement_board.h).
// Speed: the batch autoplacement (command 30174, one proximity pass) through the headless
// engine host, timed from the command to the end of the batch, for each size given (1000, 4000
// and 8000 components). Quality, on boards of 100, 1000 and 4000 components: the total of the
// nets' minimum spanning trees after the placement, against a random legal placement and
// against the placement the generator made (lower is better), the placed components outside
// the outline or overlapping (0), and the autorouter's completion on the placed board (100 and
// 1000 components).
#include "placement_board.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/autoroute/batch_setup.h"
#include "pcb/commands.h"
#include "pcb/engine_host.h"
#include "pcb/engine_state.h"
#include "pcb/placement/anneal.h"
#include "pcb/placement/batch_place.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/placement_figures.h"
#include "pcb/placement/placement_tree.h"
#include "pcb/route/route_mode.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

// The strategy pcb_autoplace_run gives a board without one.
constexpr int Attempts = pcb::placement::FirstBoardAttempts, Iterations = pcb::placement::FirstBoardCooling;

// The batch autoplacement from the command to its end; its time in seconds.
double autoplace(pcb::EngineHost& host) {
    pcb::placement::setProximityPass(Attempts, Iterations);
    Flags['b' - 'a'] = 1;
    tsn::bench::Stopwatch clock;
    host.command(30174);
    while (pcb::engine().idleStep)
        pcb::engine().idleStep();
    return clock.seconds();
}

int routeCompletion(pcb::EngineHost& host) {
    pcb::installAutorouter(true);
    pcb::batchSweepDefault(0x01, true);
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    Flags['b' - 'a'] = 1;
    host.command(pcb::cmd::RouteBoard);
    pcb::runBatch(host);
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    pcb::engine().idleStep = nullptr;
    pcb::UrClose();
    pcb::installAutorouter(false);
    return s.total ? 100 * s.routed / s.total : 100;
}

void run(long components, bool quality) {
    placetest::BoardSpec spec;
    spec.components = int(components);
    spec.seed = 7;
    spec.placed = false;
    // Power nets reach every cluster; the boards whose routing is measured leave them out.
    spec.powerNets = !quality || components > 1000;
    const placetest::PlacementBoard board = placetest::buildPlacementBoard(spec);
    double random = 0, generated = 0;
    if (quality) {
        placetest::randomLegalPlacement(11);
        random = placetest::minimumRatsnest();
        placetest::placeAt(board.generated);
        generated = placetest::minimumRatsnest();
    }
    auto host = std::make_unique<pcb::EngineHost>();
    host->tickStep = 500;
    pcb::placement::installPlacement(true);
    const char* what = quality ? "placement quality" : "autoplace the board";
    const double seconds = autoplace(*host);
    const pcb::placement::PlacementFigures f = pcb::placement::placementFigures();
    tsn::bench::report(what, components, "time", seconds, "s");
    tsn::bench::report(what, components, "temperature steps", pcb::placement::annealState().steps, "");
    tsn::bench::report(what, components, "outside or overlapping", f.outside + f.overlapping, "");
    tsn::bench::report(what, components, "not placed", f.notPlaced, "");
    if (quality) {
        const double placed = placetest::minimumRatsnest();
        tsn::bench::report(what, components, "ratsnest / random legal", placed / random, "");
        tsn::bench::report(what, components, "ratsnest / generator's", placed / generated, "");
        if (components <= 1000)
            tsn::bench::report(what, components, "routed", routeCompletion(*host), "%");
    }
    tsn::bench::report(what, components, "peak memory", tsn::bench::peakMemoryMiB(), "MiB");
    pcb::engine().idleStep = nullptr;
    pcb::placement::installPlacement(false);
    host.reset();
    pcb::placement::PlaceClose();
    pcb::placement::PlTreeClose();
    DeleteActiveDatabase();
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "placement_bench";
    std::filesystem::create_directories(work);
    SetWorkFolder(work.string().c_str());
    ParseArgs("-b");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "placement bench") != 1) {
        std::fprintf(stderr, "placement bench: the board database library did not start\n");
        return 1;
    }
    for (long n : tsn::bench::sizesFromArguments(argc, argv, {1000, 4000, 8000}))
        run(n, false);
    for (long n : {100L, 1000L, 4000L})
        run(n, true);
    return 0;
}
