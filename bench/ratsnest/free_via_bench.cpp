// Turns the via corners of a generated board's routed tracks into free vias and back again
// (FrViaConvertAllConnToFree, FrViaConvertAllFreeToConn) on boards of 1 000 to 8 000 pads whose
// routed tracks change layer through a via; prints the time of each direction per size.
#include "bench_start.h"
#include "board_generator.h"
#include "boarddb/database.h"
#include "boarddb/free_vias.h"
#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (!ratsnest_bench::startBoardDb("free_via_bench"))
        return 1;
    for (int i = 1; i < argc; ++i) {
        const int32_t size = int32_t(std::strtol(argv[i], nullptr, 10));
        CreateDatabase("bench.qel");
        DbInit();
        const ratsnest_gen::GeneratedBoard board = ratsnest_gen::generateBoard(
            {.pads = size, .seed = 11, .routedShare = 0.6, .routeAnyNet = true, .viaShare = 1});
        FrViaSetupDatabase();
        tsn::bench::report("free via board", size, "vias", board.vias, "vias");
        tsn::bench::Stopwatch split;
        const int32_t splits = FrViaConvertAllConnToFree(FrViaMaskBoth, 0);
        tsn::bench::report("FrViaConvertAllConnToFree", size, "time", split.seconds() * 1000, "ms");
        tsn::bench::Stopwatch join;
        const int32_t joins = FrViaConvertAllFreeToConn(FrViaMaskBoth, 0, 0);
        tsn::bench::report("FrViaConvertAllFreeToConn", size, "time", join.seconds() * 1000, "ms");
        if (joins != splits) {
            std::fprintf(stderr, "%d vias split, %d joined\n", splits, joins);
            return 1;
        }
        tsn::bench::report("free vias", size, "peak", tsn::bench::peakMemoryMiB(), "MiB");
        DeleteActiveDatabase();
    }
    return 0;
}
