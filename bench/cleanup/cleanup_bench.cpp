// Generates boards of 250 to 4 000 components (the generator of the layout engine's tests:
// routed connections with vias, some with gaps, the rest unrouted) and times Cleanup Design with
// every pass selected, then the whole-board fanout. One core.
#include "board_generator.h"

#include "pcb/cleanup/cleanup.h"
#include "pcb/cleanup/fanout.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/engine_host.h"
#include "pcb/preferences.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "tsn_bench/bench_support.h"

#include <filesystem>

int main(int argc, char** argv) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "cleanup_bench";
    if (!pcbgen::startBoardDb(work, "cleanup bench"))
        return 1;
    pcb::DrcServices services;
    pcb::EngineHost host(&services);
    double first = 0;
    for (long size : tsn::bench::sizesFromArguments(argc, argv, {250, 1000, 4000})) {
        pcbgen::newGeneratedBoard({.components = int32_t(size), .seed = 43});
        DbRec h;
        DbGet(&h);
        tsn::bench::report("cleanup board", size, "connections", h.connCount, "records");
        pcb::preferences().DFM_FLAGS = int16_t(pcb::kDfmDefaultFlags);
        tsn::bench::Stopwatch cleanup;
        pcb::CleanupDesign();
        const double cleanupSeconds = cleanup.seconds();
        tsn::bench::Stopwatch fanout;
        pcb::FanoutAll();
        const double fanoutSeconds = fanout.seconds();
        tsn::bench::report("CleanupDesign", size, "time", cleanupSeconds * 1000, "ms");
        tsn::bench::report("FanoutAll", size, "time", fanoutSeconds * 1000, "ms");
        if (first == 0)
            first = cleanupSeconds;
        else
            tsn::bench::report("CleanupDesign", size, "time / first size", cleanupSeconds / first, "x");
        tsn::bench::report("cleanup and fanout", size, "peak memory", tsn::bench::peakMemoryMiB(), "MiB");
        DeleteActiveDatabase();
    }
    return 0;
}
