// pcb_route_connections BOARD.qel ROUTED.qel: opens a board in the layout engine through the
// headless engine host, routes each connection that still has an unrouted stretch alone with the
// maze router (route mode, one connection at a time), prints what became of each, and saves the
// board as ROUTED. A path is installed only when it keeps every clearance.
//
// Every such connection is tried once, in the board's order; when that installed routes, the
// connections given up are tried once more (the routes installed since may have moved what was
// in the way). Connection ids move as routes are installed, so a connection is known by its net
// and its two ends.
#include "pcb/commands.h"
#include "pcb/engine_host.h"
#include "pcb/engine_state.h"
#include "pcb/route/route_mode.h"

#include "boarddb/args.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/lang.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace boarddb;

// A connection by its net, its ends (component and pin each, the lower end first) and, among
// connections with the same net and ends, its place in id order.
using ConnKey = std::tuple<int, int, int, int, int, int>;

// The connections with a stretch still to route (a segment on layer 0), in id order, with the
// id each has now. Connections that share net and ends are told apart by their order.
std::vector<std::pair<ConnKey, int32_t>> unfinished() {
    DbRec h;
    DbGet(&h);
    std::vector<std::pair<ConnKey, int32_t>> out;
    std::map<std::tuple<int, int, int, int, int>, int> seen;
    std::vector<uint8_t> c(ConnRec::bufferSize);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        const int n = getField(c.data(), ConnRec::cornerCount);
        bool open = false;
        for (int i = 0; i + 1 < n && !open; ++i)
            open = getField(element(c.data(), ConnRec::corners, i), ConnCorner::layer) == 0;
        if (!open)
            continue;
        std::pair<int, int> a{getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin)};
        std::pair<int, int> b{getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin)};
        if (b < a)
            std::swap(a, b);
        const auto ends =
            std::make_tuple(int(getField(c.data(), ConnRec::net)), a.first, a.second, b.first, b.second);
        const auto [net, c1, p1, c2, p2] = ends;
        out.emplace_back(ConnKey{net, c1, p1, c2, p2, seen[ends]++}, id);
    }
    return out;
}

// One pass over the unfinished connections: each one of `tries` whose count is below `pass` is
// tried once more; the number of routes installed.
int routePass(int pass, std::map<ConnKey, int>& tries, pcb::EngineHost& host) {
    int installed = 0;
    for (;;) {
        const auto now = unfinished();
        const auto next = std::find_if(now.begin(), now.end(), [&](const auto& e) {
            const auto it = tries.find(e.first);
            return it != tries.end() && it->second < pass;
        });
        if (next == now.end())
            return installed;
        ++tries[next->first];
        const int32_t conn = next->second;
        int outcome = 0;
        if (pcb::UrRouteConnection(conn) == 1) {
            host.runIdle(200);
            outcome = pcb::lastRouteOutcome();
        }
        std::printf("connection %d: %s\n", conn,
                    outcome == 3
                        ? "routed"
                        : (pcb::routerMessage().empty() ? "not routed" : pcb::routerMessage().c_str()));
        installed += outcome == 3;
    }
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
    // The connections to route: those unfinished when the board was opened.
    std::map<ConnKey, int> tries;
    for (const auto& e : unfinished())
        tries.emplace(e.first, 0);
    if (routePass(1, tries, host) > 0)
        routePass(2, tries, host);
    int left = 0;
    for (const auto& e : unfinished())
        left += tries.count(e.first) > 0;
    pcb::engine().idleStep = nullptr;
    pcb::UrClose();
    pcb::installRouter(false);
    std::printf("%d of %d connections routed\n", int(tries.size()) - left, int(tries.size()));
    if (host.save(std::filesystem::absolute(argv[2]).string()) != 1) {
        std::fprintf(stderr, "pcb_route_connections: cannot save %s: %s\n", argv[2], host.lastMessage().c_str());
        return 1;
    }
    return 0;
}
