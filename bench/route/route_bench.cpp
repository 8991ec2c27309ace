// The maze router's speed: the wavefront's expansion over a 2000 by 2000-cell two-layer map
// (both loops, cells taken per second), and routing 100 connections one after another on the
// 4000-component synthetic board through the headless engine host. Every layer's
// Cost(Low-High) is 0, so that step costs stay small and the 8191 cost cap does not stop the
// wave before it has covered the map.
#include "board_generator.h"
#include "route_board.h"

#include "pcb/commands.h"
#include "pcb/engine_host.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/path_search.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"
#include "pcb/route/wave.h"

#include "boarddb/args.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/obstacles.h"
#include "tsn_bench/bench_support.h"
#include "tsn_bench/routed_figures.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace boarddb;

std::unique_ptr<pcb::EngineHost> startHost() {
    auto host = std::make_unique<pcb::EngineHost>();
    host->tickStep = 500;
    pcb::installRouter(true);
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    return host;
}

void stopHost(std::unique_ptr<pcb::EngineHost>& host) {
    pcb::engine().idleStep = nullptr;
    pcb::UrClose();
    pcb::installRouter(false);
    host.reset();
    DeleteActiveDatabase();
}

// One search across an empty map from one side to the other, with the full or the fast loop.
void waveBench(bool fast) {
    routetest::BoardSpec spec;
    spec.columns = spec.rows = 984; // with the border, a map of 1000 by 1000 grid steps
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    spec.layerCost = 0;
    routetest::buildRouteBoard(spec);
    auto host = startHost();
    const pcb::MazeGeometry& g = pcb::mazeGeometry();
    if (pcb::UrObjValidate(0) != 1) {
        std::printf("route mode did not start: %s\n", pcb::routerMessage().c_str());
        stopHost(host);
        return;
    }
    pcb::MzGoal& goal = pcb::mzGoal();
    goal.connId = 1;
    goal.objIndex = uint16_t(pcb::UrObjFindConn(1));
    goal.crn1Index = 0;
    goal.crn2Index = 1;
    goal.attemptKind = int32_t(pcb::AttemptKind::Window);
    goal.fastSearch = fast ? 1 : 0;
    pcb::startConn();
    pcb::WaveReset();
    pcb::mzSeed();
    tsn::bench::Stopwatch clock;
    const int met = pcb::WaveExpand(200000000);
    const double seconds = clock.seconds();
    const pcb::WaveStats s = pcb::waveStats();
    const char* what = fast ? "FastRun over the map" : "WaveRun over the map";
    const long long cells = (long long)g.FW * g.FH;
    tsn::bench::report(what, cells, "time", seconds * 1000, "ms");
    tsn::bench::report(what, cells, "cells taken", double(s.taken), "cells");
    tsn::bench::report(what, cells, "speed", double(s.taken) / seconds / 1e6, "million cells/s");
    tsn::bench::report(what, cells, "met", met, "");
    tsn::bench::report(what, cells, "peak memory", tsn::bench::peakMemoryMiB(), "MiB");
    stopHost(host);
}

// Routes `count` unrouted connections of signal nets one after another. The ground net is left
// out: it belongs to the plane layer, and its connections join pads scattered over the whole
// board. `routedShare` is the generator's share of connections it draws routed: those run
// straight across the pads of other nets, so that a path to such a pad cannot keep its spacing.
// On a routing grid of `gridMils` 10 every pad of the generator lies on the grid.
void routeBench(const char* board, int components, int count, double routedShare, int32_t gridMils) {
    const pcbgen::Board gen =
        pcbgen::newGeneratedBoard({.components = components, .seed = 41, .routedShare = routedShare});
    std::printf("%s\n", board);
    DbRec h;
    DbGet(&h);
    h.gridDiv = gridMils * routetest::kMil;
    DbPut(&h);
    // The generator draws each footprint's outline on the top copper layer; a drawing layer is
    // where outlines belong, so they leave the copper here.
    for (int32_t fp = 1; fp <= 4; ++fp)
        for (int32_t id = ObsSymFirst(fp); id > 0; id = ObsSymFirst(fp))
            ObsDelete(id);
    // Spacings of 0: the generator puts pads off the routing grid, where a track in the next
    // free cell keeps no more than a few mils from them, and no shove moves it yet.
    for (int l = 1; l <= 4; ++l) {
        uint8_t lev[LevRec::size];
        LevGet(l, lev);
        for (int k = 0; k < 6; ++k)
            setField(lev, LevRec::length(k), 0);
        LevPut(l, lev);
    }
    // The generator's copper layers are 1 (top) and 3 (bottom); 2 is a plane and 4 the drill layer.
    routetest::writeStrategy(4, 100, 0);
    auto host = startHost();
    if (host->window().mode != pcb::ModeRoute) {
        std::printf("route mode did not start: %s\n", pcb::routerMessage().c_str());
        stopHost(host);
        return;
    }
    // A board with more objects than the router's object list holds is routed in a window around
    // each connection; the whole-board list is then refused at once.
    tsn::bench::Stopwatch map;
    if (pcb::UrObjValidate(0) == 1)
        tsn::bench::report("object list and map of the board", components, "time", map.seconds() * 1000, "ms");
    else
        std::printf("the board holds more objects than the router's list: each connection is routed in a window\n");
    std::vector<int32_t> unrouted;
    std::vector<uint8_t> r(ConnRec::bufferSize);
    DbGet(&h);
    for (int32_t id = 1; id <= h.connCount && int(unrouted.size()) < count; ++id) {
        ConnGet(id, r.data());
        if (getField(r.data(), ConnRec::cornerCount) == 2 && getField(r.data(), ConnRec::net) != gen.groundNet &&
            getField(element(r.data(), ConnRec::corners, 0), ConnCorner::layer) == 0)
            unrouted.push_back(id);
    }
    // The search alone: goal, seeds, wavefront and back-track of each connection.
    int found = 0;
    tsn::bench::Stopwatch search;
    for (int32_t id : unrouted) {
        if (pcb::UrRouteConnection(id) != 1)
            continue; // places the window around the connection; the attempt itself is not run
        pcb::routeChoice(pcb::CmdCancel);
        pcb::MzGoal& goal = pcb::mzGoal();
        goal.connId = int16_t(id);
        goal.objIndex = uint16_t(pcb::UrObjFindConn(id));
        goal.crn1Index = 0;
        goal.crn2Index = 1;
        goal.attemptKind = int32_t(pcb::AttemptKind::Window);
        if (pcb::startConn() != 1)
            continue;
        pcb::WaveReset();
        pcb::mzSeed();
        if (pcb::WaveExpand(200000000) == 1 && pcb::PathFind(pcb::workBuffer()) == 1)
            ++found;
    }
    const double searchSeconds = search.seconds();
    tsn::bench::report("search connections one by one", components, "paths found", found, "");
    tsn::bench::report("search connections one by one", components, "per connection",
                       searchSeconds * 1000 / double(std::max<size_t>(unrouted.size(), 1)), "ms");
    int installed = 0;
    tsn::bench::Stopwatch clock;
    for (int32_t id : unrouted) {
        if (pcb::UrRouteConnection(id) == 1)
            host->runIdle(100);
        installed += pcb::lastRouteOutcome() == 3;
    }
    const double seconds = clock.seconds();
    const tsn::bench::RoutedFigures routed = tsn::bench::routedFigures(unrouted);
    tsn::bench::report("route connections one by one", components, "routed length", routed.lengthMils, "mil");
    tsn::bench::report("route connections one by one", components, "vias", double(routed.vias), "");
    tsn::bench::report("route connections one by one", components, "connections", double(unrouted.size()), "");
    tsn::bench::report("route connections one by one", components, "routed and installed", installed, "");
    tsn::bench::report("route connections one by one", components, "time", seconds * 1000, "ms");
    tsn::bench::report("route connections one by one", components, "per connection",
                       seconds * 1000 / double(std::max<size_t>(unrouted.size(), 1)), "ms");
    tsn::bench::report("route connections one by one", components, "peak memory", tsn::bench::peakMemoryMiB(), "MiB");
    stopHost(host);
}

} // namespace

int main() {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "route_bench";
    if (!pcbgen::startBoardDb(work, "route bench"))
        return 1;
    waveBench(false);
    waveBench(true);
    routeBench("the generated board: half its connections drawn routed, 25-mil grid", 4000, 100, 0.5, 25);
    routeBench("every connection unrouted, 25-mil grid", 4000, 100, 0.0, 25);
    routeBench("every connection unrouted, 10-mil grid (every pad on the grid)", 4000, 100, 0.0, 10);
    return 0;
}
