// Generates boards of 1 000 to 8 000 components (the generator of the engine's tests: pads,
// routed and unrouted connections with vias, a ground plane, obstacles and texts) and times,
// per size: building the quad tree, 1 000 000 window queries of it, the same windows answered
// by a scan of every object's box (on a sample, since the scan is slow), and the connectivity
// of all nets (the full subnet marking).
#include "board_generator.h"
#include "record_scan.h"

#include "pcb/connectivity.h"
#include "pcb/quad_tree.h"
#include "pcb/subnets.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Each size runs as one pass over a freshly generated board: the tree is built, queried and
// closed, then the subnets are marked and their tables freed, and the database is deleted before
// the next size. The tree and the scan answer windows from one shared list, so their costs per
// window can be compared directly.
struct Window {
    int32_t x1, y1, x2, y2;
    int layer;
};

// Reads the extents from the active database's header, so a board must exist before the call, with
// maxX and maxY not below minX and minY.
std::vector<Window> windows(tsn::bench::Random& random, size_t count) {
    DbRec h;
    DbGet(&h);
    // Widened to 64 bits because the difference of two 32-bit coordinates can overflow; the +1
    // makes the far edge reachable. With minX -100 and maxX 100, w is 201, the offsets are 0 to
    // 200 and x runs from -100 to 100.
    const int64_t w = int64_t(h.maxX) - h.minX + 1, ht = int64_t(h.maxY) - h.minY + 1;
    std::vector<Window> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto x = int32_t(h.minX + int64_t(random() % uint64_t(w)));
        const auto y = int32_t(h.minY + int64_t(random() % uint64_t(ht)));
        // One size serves both sides, so the windows are squares. They may reach past the board's
        // far edges, and size 0 gives a single point.
        const auto size = int32_t(random() % 30000); // up to half an inch
        out.push_back({x, y, x + size, y + size, int(random() % 4)});
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "layout_engine_bench";
    if (!pcbgen::startBoardDb(work, "layout engine bench"))
        return 1;
    for (int a = 1; a < argc; ++a) {
        const int32_t size = int32_t(std::strtol(argv[a], nullptr, 10));
        pcbgen::newGeneratedBoard({.components = size, .seed = 41});
        DbRec h;
        DbGet(&h);
        tsn::bench::report("layout board", size, "connections", h.connCount, "records");
        tsn::bench::report("layout board", size, "obstacles", h.obsCount, "records");

        tsn::bench::Stopwatch build;
        pcb::MzQTreeInit();
        tsn::bench::report("MzQTreeInit", size, "time", build.seconds() * 1000, "ms");
        tsn::bench::report("MzQTreeInit", size, "entries", double(pcb::MzQTreeStatistics().entries), "entries");

        // The fixed seed repeats the same windows on every run over the same board.
        tsn::bench::Random random(7);
        const std::vector<Window> queries = windows(random, 1000000);
        pcb::QTreeGatherList list;
        size_t found = 0;
        tsn::bench::Stopwatch gather;
        for (const Window& q : queries) {
            pcb::MzQTreeGather(q.x1, q.y1, q.x2, q.y2, q.layer, list);
            found += list.size();
        }
        const double treeSeconds = gather.seconds();
        tsn::bench::report("MzQTreeGather 1000000 windows", size, "time", treeSeconds * 1000, "ms");
        // The 1e6 is the number of windows requested above; the two must change together.
        tsn::bench::report("MzQTreeGather", size, "objects found per window", double(found) / 1e6, "objects");

        tsn::bench::Stopwatch scanBuild;
        const std::vector<pcbscan::Object> objects = pcbscan::scanRecords();
        tsn::bench::report("record scan: boxes of every object", size, "time", scanBuild.seconds() * 1000, "ms");
        // Must not exceed the number of queries, since the loop below indexes them directly.
        const size_t sample = 2000;
        size_t scanFound = 0;
        tsn::bench::Stopwatch scan;
        for (size_t i = 0; i < sample; ++i) {
            const Window& q = queries[i];
            scanFound += pcbscan::objectsMeeting(objects, {q.x1, q.y1, q.x2, q.y2}, q.layer).size();
        }
        // Averages make the unequal counts comparable: 2000 scans in 0.1 s are 50 us each, 1000000
        // gathers in 0.5 s are 0.5 us each, a speed-up of 100. Collecting the boxes is timed apart
        // and not included.
        const double scanPerQuery = scan.seconds() / double(sample);
        const double treePerQuery = treeSeconds / double(queries.size());
        tsn::bench::report("box scan per window", size, "time", scanPerQuery * 1e6, "us");
        tsn::bench::report("MzQTreeGather per window", size, "time", treePerQuery * 1e6, "us");
        tsn::bench::report("quad tree over box scan", size, "speed-up", scanPerQuery / treePerQuery, "x");
        if (scanFound == 0)
            std::printf("  (the sample windows found nothing)\n");
        pcb::MzQTreeClose();

        tsn::bench::Stopwatch marking;
        pcb::SubnetMarkAll();
        tsn::bench::report("SubnetMarkAll (connectivity of all nets)", size, "time", marking.seconds() * 1000, "ms");
        // The count is read before the tables are freed.
        tsn::bench::report("SubnetMarkAll", size, "subnets", pcb::SubnetCount(), "subnets");
        pcb::SubnetTablesFree();
        tsn::bench::report("layout engine", size, "peak", tsn::bench::peakMemoryMiB(), "MiB");
        DeleteActiveDatabase();
    }
    std::filesystem::remove_all(work);
    return 0;
}
