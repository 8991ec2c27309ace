// pcb_autoplace_run BOARD.qel PLACED.qel [ATTEMPTS ITERATIONS]: opens a board in the layout
// engine through the headless engine host and places its components as a batch run (command
// 30174) with the batch switches b (no boxes) and k (save as PLACED and close when done). A
// board whose placement strategy has no pending pass gets one: pass 1 places the components by
// proximity. Prints the run's figures (components placed, outside the outline, overlapping, the
// ratsnest before and after) and its messages.
#include "pcb/autoroute/autorouter.h"
#include "pcb/placement/batch_place.h"
#include "pcb/placement/placement_figures.h"

#include "pcb/commands.h"
#include "pcb/engine_host.h"
#include "pcb/engine_state.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/lang.h"
#include "boarddb/ps_rec.h"
#include "boarddb/strategies.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: pcb_autoplace_run BOARD.qel PLACED.qel [ATTEMPTS ITERATIONS]\n");
        return 2;
    }
    const int attempts = argc == 5 ? std::atoi(argv[3]) : pcb::placement::FirstBoardAttempts;
    const int iterations = argc == 5 ? std::atoi(argv[4]) : pcb::placement::FirstBoardCooling;
    if (attempts < 0 || attempts > 100 || iterations < 0 || iterations > 100) {
        std::fprintf(stderr, "pcb_autoplace_run: attempts and iterations lie in 0..100\n");
        return 2;
    }
    const std::string board = argv[1];
    SetWorkFolder(std::filesystem::absolute(board).parent_path().string().c_str());
    ParseArgs("-b");
    LangInit("LAYOUT.CTL");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "pcb_autoplace") != 1) {
        std::fprintf(stderr, "pcb_autoplace_run: the board database library did not start\n");
        return 1;
    }
    pcb::RealClockHost host;
    if (host.open(board) != 1) {
        std::fprintf(stderr, "pcb_autoplace_run: cannot open %s: %s\n", board.c_str(),
                     host.lastMessage().c_str());
        return 1;
    }
    pcb::placement::installPlacement(true);
    uint8_t ps[boarddb::PsRec::size];
    PsGet(ps);
    if (pcb::placement::firstPendingPass(ps) == 0) {
        std::printf("The strategy has no pending pass: pass 1 places the components by proximity\n");
        pcb::placement::setProximityPass(attempts, iterations);
    }
    const pcb::placement::PlacementFigures before = pcb::placement::placementFigures();
    const std::string placed = std::filesystem::absolute(argv[2]).string();
    if (placed.size() >= size_t(ArgNameSize)) {
        std::fprintf(stderr, "pcb_autoplace_run: the name %s is too long\n", placed.c_str());
        return 1;
    }
    std::snprintf(SaveFilename, size_t(ArgNameSize), "%s", placed.c_str());
    Flags['b' - 'a'] = 1;
    Flags['k' - 'a'] = 1;
    host.command(30174);
    const int steps = pcb::runBatch(host);
    const bool closed = !host.posted.empty() && host.posted.front() == pcb::cmd::CloseProgram;
    const pcb::placement::PlacementFigures after = pcb::placement::placementFigures();
    std::printf("Placed %d components (%d left unplaced); %d outside the board outline, %d overlapping\n",
                int(after.components), int(after.notPlaced), int(after.outside), int(after.overlapping));
    std::printf(
        "Ratsnest length %.0f mils before, %.0f mils after\n",
        before.ratsnest * 1000 *
            [] {
                DbRec h;
                DbGet(&h);
                return h.inchesPerBase;
            }(),
        after.ratsnest * 1000 *
            [] {
                DbRec h;
                DbGet(&h);
                return h.inchesPerBase;
            }());
    for (const std::string& m : pcb::placement::placementMessages())
        std::printf("  %s\n", m.c_str());
    std::printf("(%d idle steps; %s)\n", steps,
                closed ? "the batch saved the board and closed" : "the batch did not close");
    pcb::placement::installPlacement(false);
    return closed ? 0 : 1;
}
