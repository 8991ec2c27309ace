// pcb_autoroute_run BOARD.qel ROUTED.qel: opens a board in the layout engine through the headless
// engine host and autoroutes it as a batch run (route mode, command 30278) with the batch
// switches b (no boxes) and k (save as ROUTED and close when done). A board whose strategy has no
// sweep with a pass to run gets one. Prints the run's statistics and the connections it left
// alone; the saved board keeps the view it was opened with.
#include "pcb/autoroute/autorouter.h"
#include "pcb/autoroute/batch_setup.h"
#include "pcb/commands.h"
#include "pcb/batch.h"
#include "pcb/engine_host.h"
#include "pcb/engine_state.h"
#include "pcb/route/route_mode.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/lang.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pcb_autoroute_run BOARD.qel ROUTED.qel\n");
        return 2;
    }
    const std::string board = argv[1];
    SetWorkFolder(std::filesystem::absolute(board).parent_path().string().c_str());
    ParseArgs("-b");
    LangInit("LAYOUT.CTL");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "pcb_autoroute") != 1) {
        std::fprintf(stderr, "pcb_autoroute_run: the board database library did not start\n");
        return 1;
    }
    pcb::EngineHost host;
    host.tickStep = 500;
    if (host.open(board) != 1) {
        std::fprintf(stderr, "pcb_autoroute_run: cannot open %s: %s\n", board.c_str(), host.lastMessage().c_str());
        return 1;
    }
    pcb::installAutorouter(true);
    if (!pcb::batchSweepEligible()) {
        std::printf("The strategy has no sweep to run: sweep 1 routes straight routes, then the maze\n");
        pcb::batchSweepDefault(0x01, true);
    }
    // The batch zooms the view to its sweeps; the saved board keeps the view it was opened with.
    const pcb::DesignView opened = pcb::designViewGet();
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    const std::string routed = std::filesystem::absolute(argv[2]).string();
    if (routed.size() >= size_t(ArgNameSize)) {
        std::fprintf(stderr, "pcb_autoroute_run: the name %s is too long\n", routed.c_str());
        return 1;
    }
    std::snprintf(SaveFilename, size_t(ArgNameSize), "%s", routed.c_str());
    Flags['b' - 'a'] = 1;
    Flags['k' - 'a'] = 1;
    host.command(pcb::cmd::RouteBoard);
    const int steps = pcb::runBatch(host);
    const bool closed = !host.posted.empty() && host.posted.front() == 30116;
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    std::printf("%s\n%s\n", s.line1.c_str(), s.line2.c_str());
    for (const std::string& m : pcb::autorouteMessages())
        std::printf("  %s\n", m.c_str());
    std::printf("(%d idle steps; %s)\n", steps,
                closed ? "the batch saved the board and closed" : "the batch did not close");
    if (!closed)
        return 1;
    pcb::engine().idleStep = nullptr;
    pcb::UrClose();
    pcb::installAutorouter(false);
    pcb::designViewPut(opened);
    if (host.save(routed) != 1) {
        std::fprintf(stderr, "pcb_autoroute_run: cannot save %s: %s\n", argv[2], host.lastMessage().c_str());
        return 1;
    }
    return 0;
}
