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
#include "boarddb/obs_rec.h"
#include "boarddb/database.h"
#include "tsn_bench/bench_support.h"
#include "tsn_bench/routed_figures.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace boarddb;

// The keep-outs of the 100-mil lattice, square, in mils.
constexpr int kKeepoutMils = 30;

enum class Board { Connections, LargerThanTheMap, Parts, FinePitch, Chained, ChainedKeepouts };

// The connections left unrouted, by their ends in mils, when there are few.
void printUnrouted() {
    DbRec h;
    DbGet(&h);
    std::vector<std::string> left;
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, r.data());
        const int n = getField(r.data(), ConnRec::cornerCount);
        bool routed = n >= 2;
        for (int i = 0; i + 1 < n; ++i)
            routed = routed && getField(element(r.data(), ConnRec::corners, i), ConnCorner::layer) != 0;
        if (routed)
            continue;
        const uint8_t* a = element(r.data(), ConnRec::corners, 0);
        const uint8_t* b = element(r.data(), ConnRec::corners, n - 1);
        const double mil = 60.0;
        char line[160];
        std::snprintf(line, sizeof line, "unrouted: connection %d from (%g, %g) to (%g, %g) mils", id,
                      getField(a, ConnCorner::x) / mil, getField(a, ConnCorner::y) / mil, getField(b, ConnCorner::x) / mil,
                      getField(b, ConnCorner::y) / mil);
        left.push_back(line);
    }
    if (left.size() <= 40)
        for (const std::string& l : left)
            std::printf("%s\n", l.c_str());
}

// `strayLeft` >= 0: the board of 50 connections, with one trace keep-out of 100 mils that many
// units left of its left edge (none at 0); `size` is then that distance.
void autorouteBench(long size, Board kind, uint64_t seed = 1, int keepoutSize = kKeepoutMils, long strayLeft = -1,
                    int retryCost = 50) {
    long connections = strayLeft >= 0 ? 50 : size;
    if (kind == Board::LargerThanTheMap) {
        autoroutetest::buildWindowedBoard();
    } else if (kind == Board::Parts) {
        connections = autoroutetest::buildPartsBoard(int(size), 7).connections;
    } else if (kind == Board::FinePitch) {
        connections = autoroutetest::buildFinePitchBoard(int(size), 7).connections;
    } else if (kind == Board::Chained || kind == Board::ChainedKeepouts) {
        autoroutetest::ChainedLatticeSpec spec;
        spec.side = int(size);
        spec.seed = seed;
        spec.retryCost = retryCost;
        if (kind == Board::ChainedKeepouts) {
            spec.pitch = 4;
            spec.keepouts = 1000 * spec.side * spec.side / (48 * 48);
            spec.keepoutSize = keepoutSize;
        }
        connections = autoroutetest::buildChainedLattice(spec).connections;
    } else {
        autoroutetest::BoardSpec spec;
        spec.connections = strayLeft >= 0 ? 50 : int(connections);
        spec.seed = 5;
        autoroutetest::buildAutorouteBoard(spec);
    }
    if (strayLeft > 0) {
        DbCalcMinMax(0, 0);
        DbRec h;
        DbGet(&h);
        const int32_t x2 = int32_t(std::max<int64_t>(int64_t(h.minX) - strayLeft, INT32_MIN + 6000));
        routetest::keepout(1, x2 - 100 * routetest::kMil, h.minY, x2, h.minY + 100 * routetest::kMil, ObsKindTraceKeepout);
        DbCalcMinMax(0, 0);
    }
    const char* what = strayLeft >= 0                  ? "autoroute the board with a keep-out far left (size: units left)"
                       : kind == Board::LargerThanTheMap ? "autoroute a board larger than the map"
                       : kind == Board::Parts          ? "autoroute the parts board (size: parts)"
                       : kind == Board::FinePitch      ? "autoroute the 75-mil lattice (size: side)"
                       : kind == Board::Chained        ? "autoroute the chained 75-mil lattice (size: side)"
                       : kind == Board::ChainedKeepouts ? "autoroute the chained 100-mil lattice with keep-outs (size: side)"
                                                       : "autoroute the board";
    pcb::batchSweepDefault(0x01, true);
    auto host = std::make_unique<pcb::EngineHost>();
    host->tickStep = 500;
    // The generated board as a design file, for `pcb_autoroute_run` of another tree.
    if (const char* path = std::getenv("AUTOROUTE_BENCH_BOARD"))
        host->save(path);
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
    printUnrouted();
    // The routed board for the outside check (layout/autoroute/tests/autoroute_check.py).
    if (const char* path = std::getenv("AUTOROUTE_BENCH_DESCRIBE")) {
        if (std::FILE* f = std::fopen(path, "w")) {
            const std::string text = autoroutetest::describeBoard();
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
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
    // "--fine-pitch SIDE ...", "--chained SIDE[:SEED[:MILS[:RETRY]]] ..." and "--keepouts SIDE[:SEED[:MILS[:RETRY]]]
    // ..." (RETRY: sweep 0's "Retry Cost", 50 unless given; MILS only for keep-outs) ask
    // for those lattices alone, "--windowed" for the board larger than the map; other sizes on
    // the command line ask for the small boards only.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--fine-pitch" || mode == "--chained" || mode == "--keepouts") {
        const Board kind = mode == "--fine-pitch" ? Board::FinePitch : mode == "--chained" ? Board::Chained : Board::ChainedKeepouts;
        for (int a = 2; a < argc; ++a) {
            char* rest = nullptr;
            const long side = std::strtol(argv[a], &rest, 10);
            const uint64_t seed = rest && *rest == ':' ? std::strtoull(rest + 1, &rest, 10) : 1;
            const int keepoutSize = rest && *rest == ':' ? int(std::strtol(rest + 1, &rest, 10)) : kKeepoutMils;
            const int retryCost = rest && *rest == ':' ? int(std::strtol(rest + 1, nullptr, 10)) : 50;
            autorouteBench(side, kind, seed, keepoutSize, -1, retryCost);
        }
        return 0;
    }
    // "--stray-keepout UNITS ...": the board of 50 connections with one trace keep-out that far
    // left of it (0: none).
    if (mode == "--stray-keepout") {
        for (int a = 2; a < argc; ++a) {
            const long left = std::strtol(argv[a], nullptr, 10);
            autorouteBench(left, Board::Connections, 1, kKeepoutMils, left);
        }
        return 0;
    }
    if (mode == "--windowed") {
        autorouteBench(30, Board::LargerThanTheMap);
        return 0;
    }
    for (long n : tsn::bench::sizesFromArguments(argc, argv, {50, 150, 500}))
        autorouteBench(n, Board::Connections);
    if (argc > 1)
        return 0;
    // Connections that cross routing windows are routed in pieces, window by window.
    autorouteBench(30, Board::LargerThanTheMap);
    // Boards that fit one map but hold more objects than one window of the router can take.
    for (long parts : {1000, 4000, 8000})
        autorouteBench(parts, Board::Parts);
    // Every point of a 48 by 48 lattice at 75 mils a pad: two tracks between neighbours.
    autorouteBench(48, Board::FinePitch);
    // 30-mil pads at 75 mils, seven points in ten taken, nets of 2 to 4 pads chained: no grid
    // line between neighbours; then the same at 100 mils with 1000 trace keep-outs.
    autorouteBench(48, Board::Chained);
    autorouteBench(48, Board::ChainedKeepouts);
    return 0;
}
