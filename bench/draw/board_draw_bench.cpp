// Generates boards of 1 000 to 8 000 components (the engine tests' generator: pads, routed and
// unrouted connections with vias, a ground plane, obstacles and texts) and times, per size, the
// full paint of the whole board into a 1920 x 1080 image and the full paint of a window of
// half an inch around the board's middle. The 8000-component picture is written beside the
// program as board_draw_8000.png.
#include "board_generator.h"

#include "pcb/draw/board_view.h"
#include "pcb/draw/zoom.h"
#include "pcb/engine_host.h"
#include "pcb/preferences.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "tsn_bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The best of a few paints, in milliseconds.
double paintMilliseconds(pcb::ImageView& view, int runs) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        tsn::bench::Stopwatch watch;
        view.paint();
        best = std::min(best, watch.seconds() * 1000);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "board_draw_bench";
    if (!pcbgen::startBoardDb(work, "board draw bench"))
        return 1;
    pcb::EngineHost host;
    pcb::preferences().HOLLOWPADS = 0;
    for (const long size : tsn::bench::sizesFromArguments(argc, argv, {1000, 4000, 8000})) {
        pcbgen::newGeneratedBoard({.components = int32_t(size), .seed = 41});
        DbRec h;
        DbGet(&h);
        tsn::bench::report("board", size, "connections", h.connCount, "records");
        {
            pcb::ImageView view(1920, 1080, host.window());
            view.open();
            pcb::ZoomTo(0, 0, 0, 0);
            tsn::bench::report("full redraw of the whole board, 1920x1080", size, "time", paintMilliseconds(view, 3),
                               "ms");
            if (size == 8000)
                view.writePng("board_draw_8000.png");
            const int32_t half = int32_t(0.25 / h.inchesPerBase);
            pcb::ZoomTo(int32_t((int64_t(h.minX) + h.maxX) / 2), int32_t((int64_t(h.minY) + h.maxY) / 2), 2 * half,
                        2 * half);
            tsn::bench::report("redraw of a half-inch window, 1920x1080", size, "time", paintMilliseconds(view, 5),
                               "ms");
        }
        tsn::bench::report("board drawing", size, "peak", tsn::bench::peakMemoryMiB(), "MiB");
        DeleteActiveDatabase();
    }
    std::filesystem::remove_all(work);
    return 0;
}
