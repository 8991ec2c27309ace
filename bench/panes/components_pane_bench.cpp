// The components pane over generated boards: filling every row from the records, a sort by the
// reference designators and a sort by X, and the refresh the frame sends after each stored change
// of the design (every row read again) beside the one that only mirrors the selection, each timed.
#include "board_generator.h"

#include "pcb/panes/components_pane.h"

#include "pcb/commands.h"
#include "pcb/shell/frame.h"

#include "boarddb/database.h"

#include <tsn_bench/bench_support.h>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "components_pane_bench";
    if (!pcbgen::startBoardDb(work, "components_pane_bench"))
        return 1;
    for (const long size : tsn::bench::sizesFromArguments(argc, argv, {1000, 4000, 8000})) {
        pcbgen::newGeneratedBoard({.components = int32_t(size), .seed = 74});
        pcb::panes::CComponentsPane pane;
        tsn::bench::Stopwatch fill;
        pane.fill();
        tsn::bench::report("components pane filled", size, "time", fill.seconds() * 1000, "ms");
        if (pane.rowCount() != size_t(size))
            std::fprintf(stderr, "components_pane_bench: %zu rows for %ld components\n", pane.rowCount(),
                         size);
        tsn::bench::Stopwatch byName;
        pane.sortBy(pcb::panes::CComponentsPane::RefDes, true);
        tsn::bench::report("sorted by reference designator", size, "time", byName.seconds() * 1000, "ms");
        tsn::bench::Stopwatch byX;
        pane.sortBy(pcb::panes::CComponentsPane::X, false);
        tsn::bench::report("sorted by X", size, "time", byX.seconds() * 1000, "ms");
        tsn::bench::Stopwatch mirrored;
        pane.broadcast(pcb::cmd::Refresh, 0);
        tsn::bench::report("refresh mirroring the selection", size, "time", mirrored.seconds() * 1000, "ms");
        tsn::bench::Stopwatch reread;
        pane.broadcast(pcb::cmd::Refresh, pcb::RefreshDesignChanged);
        tsn::bench::report("refresh after a design change", size, "time", reread.seconds() * 1000, "ms");
        DeleteActiveDatabase();
    }
    std::filesystem::remove_all(work);
    return 0;
}
