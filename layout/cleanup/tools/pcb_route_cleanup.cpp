// pcb_route_cleanup BOARD.qel CLEANED.qel: opens a board in the layout engine through the headless
// engine host with the maze router and the route-mode hooks of the clean-up, check and pour
// libraries installed, runs route mode's Cleanup Design (30244) and then its spacing check
// (30246) from the route menu, prints what they did and saves the board as CLEANED.
#include "pcb/cleanup/cleanup_route_hooks.h"
#include "pcb/batch.h"
#include "pcb/commands.h"
#include "pcb/drc/drc_route_hooks.h"
#include "pcb/engine_host.h"
#include "pcb/engine_state.h"
#include "pcb/pour_route_hooks.h"
#include "pcb/route/route_mode.h"

#include "boarddb/args.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/lang.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every connection's corners, to tell which the clean-up changed.
std::vector<std::vector<uint8_t>> connectionRecords() {
    DbRec h;
    DbGet(&h);
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> c(boarddb::ConnRec::bufferSize);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        const int n = boarddb::getField(c.data(), boarddb::ConnRec::cornerCount);
        out.emplace_back(c.begin(), c.begin() + boarddb::ConnRec::sizeFor(n));
    }
    return out;
}

int32_t markerCount() {
    DbRec h;
    DbGet(&h);
    return h.errorCount;
}

void installHooks(bool on) {
    pcb::installCleanupRouteHooks(on);
    pcb::installDrcRouteHooks(on);
    pcb::installPourRouteHooks(on);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pcb_route_cleanup BOARD.qel CLEANED.qel\n");
        return 2;
    }
    const std::string board = argv[1];
    SetWorkFolder(std::filesystem::absolute(board).parent_path().string().c_str());
    ParseArgs("-b");
    LangInit("LAYOUT.CTL");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "pcb_route_cleanup") != 1) {
        std::fprintf(stderr, "pcb_route_cleanup: the board database library did not start\n");
        return 1;
    }
    pcb::EngineHost host;
    host.tickStep = 500;
    if (host.open(board) != 1) {
        std::fprintf(stderr, "pcb_route_cleanup: cannot open %s: %s\n", board.c_str(), host.lastMessage().c_str());
        return 1;
    }
    // The checks zoom the view to their windows; the saved board keeps the view it was opened with.
    const pcb::DesignView opened = pcb::designViewGet();
    pcb::installRouter(true);
    installHooks(true);
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    if (host.window().mode != pcb::ModeRoute) {
        std::fprintf(stderr, "pcb_route_cleanup: route mode did not start: %s\n", pcb::routerMessage().c_str());
        return 1;
    }
    const auto before = connectionRecords();
    host.command(30244);
    const auto after = connectionRecords();
    int changed = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        changed += before[i] != after[i];
    std::printf("Cleanup Design from the route menu: %d of %zu connections reshaped\n", changed, after.size());
    const int32_t markersBefore = markerCount();
    host.command(30246);
    std::printf("Spacing check from the route menu: %d error markers (%d before)\n", int(markerCount()), int(markersBefore));
    pcb::engine().idleStep = nullptr;
    pcb::UrClose();
    installHooks(false);
    pcb::installRouter(false);
    pcb::designViewPut(opened);
    if (host.save(std::filesystem::absolute(argv[2]).string()) != 1) {
        std::fprintf(stderr, "pcb_route_cleanup: cannot save %s: %s\n", argv[2], host.lastMessage().c_str());
        return 1;
    }
    return 0;
}
