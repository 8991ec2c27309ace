// The batch autorouter's speed: generated boards of two-pad connections (pads on the routing
// grid, two routing layers) routed from the first sweep to the end of the batch through the
// headless engine host, as `make run` routes the flow's board. Prints the time, the idle steps,
// the completion and the peak memory per size; then the board larger than the routing map, routed
// window by window; then the dense boards of 1000, 4000 and 8000 two-pad parts on a lattice, each
// pad joined to a pad of another part up to three lattice steps away.
#include "autoroute_board.h"
#include "board_generator.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/autoroute/batch_setup.h"
#include "pcb/commands.h"
#include "pcb/engine_host.h"
#include "pcb/engine_state.h"
#include "pcb/route/route_mode.h"

#include "boarddb/args.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/database.h"
#include "tsn_bench/bench_support.h"
#include "tsn_bench/routed_figures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Board { Connections, LargerThanTheMap, Parts, FinePitch };

void autorouteBench(long size, Board kind) {
    long connections = size;
    if (kind == Board::LargerThanTheMap) {
        autoroutetest::buildWindowedBoard();
    } else if (kind == Board::Parts) {
        connections = autoroutetest::buildPartsBoard(int(size), 7).connections;
    } else if (kind == Board::FinePitch) {
        connections = autoroutetest::buildFinePitchBoard(int(size), 7).connections;
    } else {
        autoroutetest::BoardSpec spec;
        spec.connections = int(connections);
        spec.seed = 5;
        autoroutetest::buildAutorouteBoard(spec);
    }
    const char* what = kind == Board::LargerThanTheMap ? "autoroute a board larger than the map"
                       : kind == Board::Parts          ? "autoroute the parts board (size: parts)"
                       : kind == Board::FinePitch      ? "autoroute the 75-mil lattice (size: side)"
                                                       : "autoroute the board";
    pcb::batchSweepDefault(0x01, true);
    auto host = std::make_unique<pcb::EngineHost>();
    host->tickStep = 500;
    pcb::installAutorouter(true);
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    Flags['b' - 'a'] = 1;
    tsn::bench::Stopwatch clock;
    const std::clock_t cpuStart = std::clock();
    host->command(pcb::cmd::RouteBoard);
    const int steps = pcb::runBatch(*host);
    const double seconds = clock.seconds();
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    std::printf("%s\n", s.line2.c_str());
    tsn::bench::report(what, size, "connections", double(connections), "");
    tsn::bench::report(what, size, "time", seconds, "s");
    tsn::bench::report(what, size, "processor time", cpu, "s");
    tsn::bench::report(what, size, "per connection", 1000.0 * seconds / double(connections), "ms");
    tsn::bench::report(what, size, "idle steps", steps, "");
    tsn::bench::report(what, size, "completion", s.total ? 100.0 * s.routed / s.total : 0.0, "%");
    const tsn::bench::RoutedFigures routed = tsn::bench::routedFigures();
    tsn::bench::report(what, size, "routed length", routed.lengthMils, "mil");
    tsn::bench::report(what, size, "vias", double(routed.vias), "");
    tsn::bench::report(what, size, "peak memory", tsn::bench::peakMemoryMiB(), "MiB");
    pcb::engine().idleStep = nullptr;
    pcb::UrClose();
    pcb::installAutorouter(false);
    host.reset();
    DeleteActiveDatabase();
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "autoroute_bench";
    if (!pcbgen::startBoardDb(work, "autoroute bench"))
        return 1;
    if (argc <= 1 || std::string(argv[1]) != "--fine-pitch")
        for (long n : tsn::bench::sizesFromArguments(argc, argv, {50, 150, 500}))
            autorouteBench(n, Board::Connections);
    // "--fine-pitch SIDE ..." asks for the 75-mil lattices alone; other sizes on the command line
    // ask for the small boards only.
    if (argc > 1 && std::string(argv[1]) == "--fine-pitch") {
        for (int a = 2; a < argc; ++a)
            autorouteBench(std::atol(argv[a]), Board::FinePitch);
        return 0;
    }
    if (argc > 1)
        return 0;
    // Connections that cross routing windows are routed in pieces, window by window.
    autorouteBench(30, Board::LargerThanTheMap);
    // Boards that fit one map but hold more objects than one window of the router can take.
    for (long parts : {1000, 4000, 8000})
        autorouteBench(parts, Board::Parts);
    // Every point of a 48 by 48 lattice at 75 mils a pad: two tracks between neighbours.
    autorouteBench(48, Board::FinePitch);
    return 0;
}
