// The automatic placer's speed and quality on generated boards of two kinds (placement_board.h:
// clustered, and parts in cells with the outline grown 1.5 times about its corner): for each size
// given (50, 200, 1000, 4000 and 8000 components) and each kind, the batch autoplacement
// (command 30174, the proximity pass a first board gets) through the headless engine host from
// the parts beside the board (or piled at one point), timed from the command to the end of the
// batch (processor time and wall time, medians of three from 1000 components on); the total of
// the nets' minimum spanning trees after it against a random legal placement and against the
// placement the generator made (lower is better), and the ratsnest the engine draws against the
// one it draws over the generator's placement; the placed components outside the outline or
// overlapping, and those off the placement grid (0); on the smaller boards the autorouter's
// completion on the placed board. Last, how the time grew from 1000 to 8000 components. A run
// that leaves a part unplaced, outside the outline, overlapping or off the placement grid ends
// with a failure, so that the smoke run catches it.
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
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/ratsnest.h"
#include "tsn_bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Times {
    double cpu = 0, wall = 0;
};

// The batch autoplacement from the command to its end.
Times autoplace(pcb::EngineHost& host) {
    // PLACEMENT_BENCH_PASS ("ATTEMPTS COOLING", or with a comma between) sets the proximity pass's
    // figures.
    int attempts = pcb::placement::FirstBoardAttempts, cooling = pcb::placement::FirstBoardCooling;
    if (const char* pass = std::getenv("PLACEMENT_BENCH_PASS"))
        std::sscanf(pass, "%d%*[ ,]%d", &attempts, &cooling);
    pcb::placement::setProximityPass(attempts, cooling);
    Flags['b' - 'a'] = 1;
    tsn::bench::Stopwatch clock;
    const std::clock_t cpu = std::clock();
    host.command(30174);
    while (pcb::engine().idleStep)
        pcb::engine().idleStep();
    return {double(std::clock() - cpu) / CLOCKS_PER_SEC, clock.seconds()};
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

// One placement of a fresh board of the size, with the random sequence a fresh program starts
// with; the quality figures when asked.
// The parts a run left unplaced, outside or overlapping, over every run.
long faults = 0;

const char* title(placetest::BoardKind kind) {
    return kind == placetest::BoardKind::Cells ? "autoplace the cells board" : "autoplace the board";
}

placetest::BoardSpec boardSpec(placetest::BoardKind kind, long components) {
    placetest::BoardSpec spec;
    spec.kind = kind;
    spec.components = int(components);
    // PLACEMENT_BENCH_GROWTH sets how far the cells board's outline is grown about its corner.
    if (const char* growth = std::getenv("PLACEMENT_BENCH_GROWTH"))
        spec.cellGrowth = std::atof(growth);
    // PLACEMENT_BENCH_SEED sets the generator's seed.
    const char* seed = std::getenv("PLACEMENT_BENCH_SEED");
    spec.seed = seed ? std::strtoull(seed, nullptr, 10) : 7;
    spec.placed = false;
    return spec;
}

// The board of the size with its parts where the placer starts: in columns beside the board, or
// with PLACEMENT_BENCH_START=pile all at one point beside it, as a merged netlist leaves them
// (every pin of a net on one spot: the ratsnest's ties decide how its connections run).
void buildStartBoard(placetest::BoardKind kind, long components) {
    const placetest::PlacementBoard board = placetest::buildPlacementBoard(boardSpec(kind, components));
    const char* start = std::getenv("PLACEMENT_BENCH_START");
    if (!start || std::string(start) != "pile")
        return;
    DbRec h;
    DbGet(&h);
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t r[boarddb::CompRec::size];
        CompGet(c, r);
        boarddb::setField(r, boarddb::CompRec::x, board.width + 500 * placetest::kMil);
        boarddb::setField(r, boarddb::CompRec::y, 0);
        CompPut(c, r);
    }
    DbRepair();
    TraceAllReconn();
    DbCalcAllMinMax();
}

// The board of the size saved as DIR/KIND-SIZE.qel, its parts where the placer starts, for the
// batch program (`pcb_autoplace_run`) to place as a designer would, with the ratsnest length of
// the generator's placement to read its figure against; false when it could not be written.
bool saveBoard(placetest::BoardKind kind, long components, const std::string& dir) {
    // The ratsnest of the generator's placement, to read against the placed board's.
    placetest::placeAt(placetest::buildPlacementBoard(boardSpec(kind, components)).generated);
    placetest::minimumRatsnest();
    const double generated = pcb::placement::ratsnestLength() / placetest::kMil;
    DeleteActiveDatabase();
    buildStartBoard(kind, components);
    const std::string file = dir + "/" + (kind == placetest::BoardKind::Cells ? "cells-" : "clusters-") +
                             std::to_string(components) + ".qel";
    const bool saved = DbSave(file.c_str(), DbSaveDesign) == 1;
    std::printf("%s %s (ratsnest at the generator's placement: %.0f mils)\n", saved ? "saved" : "could not save",
                file.c_str(), generated);
    DeleteActiveDatabase();
    return saved;
}

// The parts whose origin (their pad 1, the placer's reference point) is off the placement grid.
long partsOffTheGrid() {
    DbRec h;
    DbGet(&h);
    long off = 0;
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t r[boarddb::CompRec::size];
        CompGet(c, r);
        off += boarddb::getField(r, boarddb::CompRec::x) % h.placeGrid[0] != 0 ||
               boarddb::getField(r, boarddb::CompRec::y) % h.placeGrid[1] != 0;
    }
    return off;
}

Times placeOnce(placetest::BoardKind kind, long components, bool figures) {
    double random = 0, generated = 0, generatedDrawn = 0;
    if (figures) {
        const placetest::PlacementBoard board = placetest::buildPlacementBoard(boardSpec(kind, components));
        placetest::randomLegalPlacement(11);
        random = placetest::minimumRatsnest();
        placetest::placeAt(board.generated);
        generated = placetest::minimumRatsnest();
        generatedDrawn = pcb::placement::ratsnestLength();
        DeleteActiveDatabase();
    }
    // The placer starts where a designer's netlist leaves the parts: beside the board.
    buildStartBoard(kind, components);
    auto host = std::make_unique<pcb::EngineHost>();
    host->tickStep = 500;
    pcb::placement::installPlacement(true);
    pcb::placement::plRandSeed(1);
    const Times t = autoplace(*host);
    const pcb::placement::PlacementFigures f = pcb::placement::placementFigures();
    const long offGrid = partsOffTheGrid();
    faults += f.outside + f.overlapping + f.notPlaced + offGrid;
    if (figures) {
        const char* what = title(kind);
        const double placed = placetest::minimumRatsnest();
        const double drawn = pcb::placement::ratsnestLength();
        tsn::bench::report(what, components, "temperature steps", pcb::placement::annealState().steps, "");
        tsn::bench::report(what, components, "outside or overlapping", f.outside + f.overlapping, "");
        tsn::bench::report(what, components, "not placed", f.notPlaced, "");
        tsn::bench::report(what, components, "off the placement grid", offGrid, "");
        tsn::bench::report(what, components, "ratsnest / random legal", placed / random, "");
        tsn::bench::report(what, components, "ratsnest / generator's", placed / generated, "");
        tsn::bench::report(what, components, "drawn ratsnest / generator's drawn", drawn / generatedDrawn, "");
        if (components <= 200)
            tsn::bench::report(what, components, "routed", routeCompletion(*host), "%");
    }
    pcb::engine().idleStep = nullptr;
    pcb::placement::installPlacement(false);
    host.reset();
    pcb::placement::PlaceClose();
    pcb::placement::PlTreeClose();
    DeleteActiveDatabase();
    return t;
}

// The figures of a size and its times: the median of three placements from 1000 components on,
// where the load of a shared machine makes single times vary.
Times run(placetest::BoardKind kind, long components, int repeats) {
    std::vector<Times> times;
    for (int r = 0; r < repeats; ++r)
        times.push_back(placeOnce(kind, components, r == 0));
    auto median = [&](double Times::*field) {
        std::vector<double> v;
        for (const Times& t : times)
            v.push_back(t.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const Times t{median(&Times::cpu), median(&Times::wall)};
    const char* what = title(kind);
    tsn::bench::report(what, components, "processor time", t.cpu, "s");
    tsn::bench::report(what, components, "wall time", t.wall, "s");
    tsn::bench::report(what, components, "peak memory", tsn::bench::peakMemoryMiB(), "MiB");
    return t;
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
    // PLACEMENT_BENCH_REPEATS sets the runs per size (by default three from 1000 components on).
    const char* repeatsText = std::getenv("PLACEMENT_BENCH_REPEATS");
    // PLACEMENT_BENCH_KIND ("clusters" or "cells") runs one kind of board only.
    const std::string only = std::getenv("PLACEMENT_BENCH_KIND") ? std::getenv("PLACEMENT_BENCH_KIND") : "";
    for (const placetest::BoardKind kind : {placetest::BoardKind::Clusters, placetest::BoardKind::Cells}) {
        if (!only.empty() && only != (kind == placetest::BoardKind::Cells ? "cells" : "clusters"))
            continue;
        std::map<long, Times> times;
        for (long n : tsn::bench::sizesFromArguments(argc, argv, {50, 200, 1000, 4000, 8000})) {
            // PLACEMENT_BENCH_SAVE (a folder) saves the boards instead of placing them.
            if (const char* dir = std::getenv("PLACEMENT_BENCH_SAVE")) {
                if (!saveBoard(kind, n, dir))
                    return 1;
                continue;
            }
            times[n] = run(kind, n, repeatsText ? std::max(1, std::atoi(repeatsText)) : n >= 1000 ? 3 : 1);
        }
        if (times.count(1000) && times.count(8000))
            tsn::bench::report(title(kind), 8000, "processor time / 1000 components'",
                               times[8000].cpu / times[1000].cpu, "");
    }
    if (faults) {
        std::fprintf(stderr,
                     "placement bench: %ld parts left unplaced, outside the outline, overlapping or off the grid\n",
                     faults);
        return 1;
    }
    return 0;
}
