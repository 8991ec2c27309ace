// Generates boards of 1 000 to 8 000 components (the generator of the layout engine's tests:
// shared footprints, routed connections with vias, a ground plane, obstacles and texts) and
// times the rule checks of each: the spacing check command, the command of the enabled checks,
// and the full batch check as the engine's check sweep runs it (the spacing check of every
// connection, component, obstacle and text, then every enabled check, over one quad tree).
// One core; the markers the run made are printed too.
#include "board_generator.h"

#include "pcb/drc/checks.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/drc/drc_report.h"
#include "pcb/engine_host.h"
#include "pcb/preferences.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

int main(int argc, char** argv) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "drc_bench";
    if (!pcbgen::startBoardDb(work, "drc bench"))
        return 1;
    pcb::DrcServices services;
    pcb::EngineHost host(&services);
    double first = 0;
    for (long size : tsn::bench::sizesFromArguments(argc, argv, {1000, 4000, 8000})) {
        pcbgen::newGeneratedBoard({.components = int32_t(size), .seed = 41});
        DbRec h;
        DbGet(&h);
        tsn::bench::report("drc board", size, "connections", h.connCount, "records");

        pcb::drcState().options = 0x2FE; // every check (silkscreen with switch u)
        Flags['u' - 'a'] = 1;
        tsn::bench::Stopwatch spacing;
        pcb::DrcCheckSpacingAll();
        const double spacingSeconds = spacing.seconds();
        tsn::bench::Stopwatch passes;
        pcb::DrcRunChecks();
        const double passesSeconds = passes.seconds();
        // The engine's batch check sweep: one quad tree for the spacing check and the enabled checks.
        pcb::preferences().DRC_RULES = 0x2FE;
        tsn::bench::Stopwatch sweep;
        services.startCheckSweep(0);
        const double total = sweep.seconds();
        DbGet(&h);
        tsn::bench::report("DrcCheckSpacingAll", size, "time", spacingSeconds * 1000, "ms");
        tsn::bench::report("DrcRunChecks", size, "time", passesSeconds * 1000, "ms");
        tsn::bench::report("batch check", size, "time", total * 1000, "ms");
        tsn::bench::report("batch check", size, "markers", h.errorCount, "markers");
        std::map<int, int> byType;
        for (int32_t id = 1; id <= h.errorCount; ++id) {
            uint8_t m[boarddb::ErrorRec::size];
            DbErrorGet(id, m);
            ++byType[boarddb::getField(m, boarddb::ErrorRec::errorType)];
        }
        for (const auto& [type, count] : byType)
            tsn::bench::report("markers of type " + std::to_string(type), size, "count", count, "markers");
        if (first == 0)
            first = total;
        else
            tsn::bench::report("batch check", size, "time / first size", total / first, "x");
        tsn::bench::report("batch check", size, "peak memory", tsn::bench::peakMemoryMiB(), "MiB");
        DeleteActiveDatabase();
    }
    return 0;
}
