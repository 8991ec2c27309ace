// Fills a ground pour over the whole top layer of generated boards (the generator of the engine's
// tests: pads, routed connections with vias, footprint outlines and texts) and prints, per size,
// the time of the fill, the strokes and ties it made, and the time of the pour rule check.
//
// Sizes first name boards of common parts (60% 0603 chips, 30% SOIC-8, 10% DIP-16, half the
// links routed) under a solid pour; sizes after the word "hatch" the generator's mixed boards
// under a cross-hatched pour. Peak memory is the process's, so a size of its own is measured alone.
#include "board_generator.h"

#include "pcb/pour_check.h"
#include "pcb/pour_fill.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/union_access.h"
#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using namespace boarddb;

constexpr int32_t kMil = 60;

// The process's page faults so far that needed no read (fresh memory first touched).
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

std::vector<uint8_t> groundPour(int32_t net, bool solid) {
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    const int32_t id = UnionCreate(DbKind::Obs);
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::name, int32_t(NameCreate("GROUND")));
    setField(o.data(), ObsRec::obsKind, ObsKindCopperPour);
    setField(o.data(), ObsRec::layer, uint8_t(1));
    setField(o.data(), ObsRec::net, int16_t(net));
    setField(o.data(), ObsRec::width, 10 * kMil);
    setField(o.data(), ObsRec::hatchSpacing, 20 * kMil);
    setField(o.data(), ObsRec::clearance, 12 * kMil);
    setField(o.data(), ObsRec::fillStyle, uint8_t(solid ? pcb::PourStyleSolid : 0x2)); // or cross hatch
    const int32_t pts[5][2] = {{h.minX, h.minY}, {h.minX, h.maxY}, {h.maxX, h.maxY}, {h.maxX, h.minY}, {h.minX, h.minY}};
    setField(o.data(), ObsRec::cornerCount, int16_t(5));
    for (int k = 0; k < 5; ++k) {
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, pts[k][0]);
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, pts[k][1]);
    }
    UnionPut(DbKind::Obs, id, o.data());
    AltGet(DbKind::Obs, id, o.data());
    return o;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "pour_bench";
    if (!pcbgen::startBoardDb(work, "pour bench"))
        return 1;
    std::vector<std::pair<bool, long>> runs;
    bool hatch = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "hatch")
            hatch = true;
        else
            runs.emplace_back(hatch, std::atol(argv[i]));
    }
    if (runs.empty())
        runs = {{false, 1000}, {false, 4000}, {false, 8000}};
    double previous = 0;
    long previousSize = 0;
    bool previousHatch = false;
    for (const auto& [crossHatch, size] : runs) {
        const pcbgen::Board board =
            pcbgen::newGeneratedBoard({.components = int32_t(size), .seed = 41, .commonParts = !crossHatch});
        const std::vector<uint8_t> pour = groundPour(board.groundNet, !crossHatch);
        const std::string what = crossHatch ? "hatched ground pour fill" : "solid ground pour fill";

        const long faultsBefore = minorFaults();
        tsn::bench::Stopwatch fill;
        tsn::bench::CpuStopwatch fillCpu;
        int interrupted = 0;
        const int failed = pcb::drawfillzone(pour.data(), &interrupted);
        const double seconds = fill.seconds(), processor = fillCpu.seconds();
        tsn::bench::report(what, size, "time", seconds * 1000, "ms");
        tsn::bench::report(what, size, "processor time", processor * 1000, "ms");
        tsn::bench::report(what, size, "page faults", double(minorFaults() - faultsBefore), "faults");
        if (failed) {
            std::printf("  the fill failed\n");
        } else if (const pcb::PourFillRec* f = pcb::PourCacheFind(getField(pour.data(), ObsRec::uid))) {
            size_t strokes = 0;
            pcb::PourEdgeForEach(const_cast<pcb::PourEdgeTree&>(f->index),
                                 [](pcb::PourEdge*, void* c) -> uint8_t {
                                     ++*static_cast<size_t*>(c);
                                     return 0;
                                 },
                                 &strokes);
            tsn::bench::report(what, size, "strokes", double(strokes), "edges");
            tsn::bench::report(what, size, "ties", f->ties, "ties");
            tsn::bench::report(what, size, "islands removed", f->islandsDropped, "edges");
            // Every stroke of the fill in the order of its records: a change to the fill's speed
            // leaves this figure as it was.
            const std::string dump = pcb::PourFillDump(*f);
            uint32_t hash = 2166136261u;
            for (const char c : dump)
                hash = (hash ^ uint8_t(c)) * 16777619u;
            tsn::bench::report(what, size, "copper checksum", double(hash), "");
        }
        if (previousSize != 0 && previousHatch == crossHatch)
            tsn::bench::report(what, size, "growth over the previous size",
                               seconds / previous / (double(size) / double(previousSize)), "x linear");
        previous = seconds;
        previousSize = size;
        previousHatch = crossHatch;

        const long checkFaults = minorFaults();
        tsn::bench::Stopwatch check;
        pcb::PourDrcCached();
        tsn::bench::report("pour rule check of the cached fill", size, "time", check.seconds() * 1000, "ms");
        tsn::bench::report("pour rule check of the cached fill", size, "page faults", double(minorFaults() - checkFaults), "faults");
        tsn::bench::report("pour rule check", size, "markers", pcb::PourDrcErrorCount(), "markers");
        tsn::bench::report("pour", size, "peak", tsn::bench::peakMemoryMiB(), "MiB");
        pcb::PourCacheClear();
        DeleteActiveDatabase();
    }
    std::filesystem::remove_all(work);
    return 0;
}
