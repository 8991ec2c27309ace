// pcb_route_connections BOARD.qel ROUTED.qel: opens a board in the layout engine through the
// headless engine host, routes each unrouted connection alone with the maze router (route
// mode, one connection at a time), prints what became of each, and saves the board as ROUTED.
// A path is installed only when it keeps every clearance (push and shove come later).
#include "pcb/commands.h"
#include "pcb/engine_host.h"
#include "pcb/engine_state.h"
#include "pcb/route/route_mode.h"

#include "boarddb/args.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/lang.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The connections whose every segment is still unrouted (on layer 0).
std::vector<int32_t> unroutedConnections() {
    DbRec h;
    DbGet(&h);
    std::vector<int32_t> out;
    std::vector<uint8_t> c(boarddb::ConnRec::bufferSize);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        const int n = boarddb::getField(c.data(), boarddb::ConnRec::cornerCount);
        bool unrouted = n >= 2;
        for (int i = 0; i + 1 < n && unrouted; ++i)
            unrouted = boarddb::getField(boarddb::element(c.data(), boarddb::ConnRec::corners, i), boarddb::ConnCorner::layer) == 0;
        if (unrouted)
            out.push_back(id);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pcb_route_connections BOARD.qel ROUTED.qel\n");
        return 2;
    }
    const std::string board = argv[1];
    SetWorkFolder(std::filesystem::absolute(board).parent_path().string().c_str());
    ParseArgs("-b");
    LangInit("LAYOUT.CTL");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "pcb_route_connections") != 1) {
        std::fprintf(stderr, "pcb_route_connections: the board database library did not start\n");
        return 1;
    }
    pcb::EngineHost host;
    host.tickStep = 500;
    if (host.open(board) != 1) {
        std::fprintf(stderr, "pcb_route_connections: cannot open %s: %s\n", board.c_str(), host.lastMessage().c_str());
        return 1;
    }
    pcb::installRouter(true);
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    int installed = 0, tried = 0;
    // Connection ids move as routes are installed: the list is taken afresh after each one.
    for (std::vector<int32_t> left = unroutedConnections(); tried < 1000 && !left.empty();) {
        const int32_t conn = left.front();
        ++tried;
        int outcome = 0;
        if (pcb::UrRouteConnection(conn) == 1) {
            host.runIdle(200);
            outcome = pcb::lastRouteOutcome();
        }
        std::printf("connection %d: %s\n", conn,
                    outcome == 3 ? "routed" : (pcb::routerMessage().empty() ? "not routed" : pcb::routerMessage().c_str()));
        installed += outcome == 3;
        std::vector<int32_t> now = unroutedConnections();
        // What was not routed is not tried again.
        std::erase_if(now, [&](int32_t id) { return outcome != 3 && id <= conn; });
        left = now;
    }
    pcb::engine().idleStep = nullptr;
    pcb::UrClose();
    pcb::installRouter(false);
    std::printf("%d of %d connections routed\n", installed, tried);
    if (host.save(std::filesystem::absolute(argv[2]).string()) != 1) {
        std::fprintf(stderr, "pcb_route_connections: cannot save %s: %s\n", argv[2], host.lastMessage().c_str());
        return 1;
    }
    return 0;
}
