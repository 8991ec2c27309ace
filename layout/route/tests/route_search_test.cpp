// The maze search against an independent shortest-path search on the same cell graph.
#include "route_fixture.h"

#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/path_search.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/wave.h"

#include "boarddb/db_rec.h"

#include <set>
#include <sstream>
#include <string>

namespace routetest {
namespace {

// The maze as the search sees it after seeding.
std::string describeMaze() {
    // Call this after mzSeed and before WaveExpand, so that the text holds the seeded state. Each
    // section opens with a keyword and the loops below fix the order of its values, so whatever
    // reads the text has to follow the same order.
    const pcb::MazeGeometry& g = pcb::mazeGeometry();
    DbRec h;
    DbGet(&h);
    std::ostringstream out;
    out << "maze " << g.W << " " << g.H << " " << h.layerCount << "\n";
    std::vector<int> layers;
    // Planes run from 1 to activePlanes and are mapped to layer numbers here; the per-layer
    // sections below are keyed by those numbers and come in plane order.
    for (int p = 1; p <= g.activePlanes; ++p)
        layers.push_back(pcb::MazeLayerOfPlane(p));
    out << "planes";
    for (int l : layers)
        out << " " << l;
    out << "\n";
    for (int l : layers) {
        const pcb::MazeLayer& m = pcb::mazeLayers()[size_t(l)];
        out << "ycost " << l;
        for (int k = 0; k < 256; ++k)
            out << " " << m.yCost[k];
        out << "\nxcost " << l;
        for (int k = 0; k < 256; ++k)
            out << " " << m.xCost[k];
        out << "\n";
    }
    // The pairs go to a stream of their own because their count is printed before them. Both
    // orders of a pair are tried, so layers 1 and 2 can give two entries. A LayerPairVia of 0
    // leaves the pair out; any other value is the index into viaCosts.
    std::ostringstream vias;
    int pairs = 0;
    for (int a : layers)
        for (int b : layers)
            if (a != b && pcb::LayerPairVia(a, b)) {
                vias << " " << a << " " << b << " " << pcb::viaCosts()[size_t(pcb::LayerPairVia(a, b))];
                ++pairs;
            }
    out << "vias " << pairs << vias.str() << "\n";
    out << "shove " << pcb::mzGoal().shoveLevel << "\n";
    for (int l : layers) {
        out << "cells " << l;
        // Row by row with x running fastest, FW * FH values per layer. The cast makes a cell of a
        // byte type print as a number instead of a character.
        for (int y = 0; y < g.FH; ++y)
            for (int x = 0; x < g.FW; ++x)
                out << " " << int(*pcb::mazeCellPtr(x, y, l));
        out << "\nclasses " << l;
        for (int y = 0; y < g.FH; ++y)
            for (int x = 0; x < g.FW; ++x)
                out << " " << pcb::MazeCostClass(x, y, l);
        out << "\n";
    }
    out << "sites";
    for (int y = 0; y < g.FH; ++y)
        for (int x = 0; x < g.FW; ++x)
            out << " " << pcb::ViaSiteGet(x, y, 1);
    out << "\n";
    return out.str();
}

// The defaults mark lines that never arrived. shortest starts at -2 because -1 is a real answer,
// no path found, and a run that printed nothing must not pass for it.
struct SearchResult {
    int recomputed = -1, router = -1, shortest = -2;
    bool adjacent = false;
};

// The maze text dates from before the wavefront, while the path cost and back-track are read from
// the router at the time of the call, so after a meeting this has to follow PathFind.
SearchResult independentSearch(const std::filesystem::path& folder, const std::string& maze) {
    std::ostringstream text;
    text << maze << "cost " << pcb::mzGoal().pathCost << "\n";
    for (const pcb::TraceStep& s : pcb::lastBackTrack())
        text << "step " << s.x << " " << s.y << " " << int(s.layer) << " " << int(s.code) << "\n";
    const auto input = folder / "maze.txt";
    tsn::test::writeFile(input, text.str());
    const auto result = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "route_shortest.py").string(), input.string()});
    // ASSERT_ macros need a function returning void, so a failed run is only recorded here and
    // parsing goes on.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    SearchResult r;
    std::istringstream lines(result.output);
    std::string word;
    // Other words are skipped; a keyword without its number fails the stream and ends the loop.
    while (lines >> word) {
        if (word == "recomputed")
            lines >> r.recomputed;
        else if (word == "router")
            lines >> r.router;
        else if (word == "shortest")
            lines >> r.shortest;
        else if (word == "adjacent")
            r.adjacent = true;
    }
    return r;
}

// Prepares the whole connection (pad to pad) as a window route and seeds the maze for it.
void seedWholeConnection(int32_t conn) {
    // A failed ASSERT_ leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    pcb::MzGoal& g = pcb::mzGoal();
    g.connId = int16_t(conn);
    g.objIndex = uint16_t(pcb::UrObjFindConn(conn));
    g.crn1Index = 0;
    g.crn2Index = 1;
    g.attemptKind = int32_t(pcb::AttemptKind::Window);
    g.fastSearch = 0;
    ASSERT_EQ(pcb::startConn(), 1) << pcb::routerMessage();
    pcb::WaveReset();
    ASSERT_EQ(pcb::mzSeed(), 1);
}

class RouteSearch : public RouteFixture, public ::testing::WithParamInterface<std::tuple<int, uint64_t>> {};

// The full wavefront over a window's run kind: the path's cost is the sum of its step costs,
// never below the cheapest meeting of the two ends, and the ends meet whenever they can.
TEST_P(RouteSearch, PathCostIsTheSumOfItsStepsAndNoCheaperPathExists) {
    TSN_REQUIRE_PYTHON("scipy", "numpy");
    BoardSpec spec;
    spec.layers = std::get<0>(GetParam());
    spec.seed = std::get<1>(GetParam());
    spec.keepouts = 10;
    spec.otherTracks = 14;
    const RouteBoard b = start(spec);
    ASSERT_NO_FATAL_FAILURE(seedWholeConnection(b.conn));
    const pcb::MzGoal& g = pcb::mzGoal();
    const std::string maze = describeMaze();
    const int met = pcb::WaveExpand(200000000);
    if (met) {
        ASSERT_EQ(pcb::PathFind(pcb::workBuffer()), 1);
    }
    const SearchResult r = independentSearch(dir.path(), maze);
    if (!met) {
        EXPECT_EQ(r.shortest, -1) << "the independent search found a path the wavefront missed";
        return;
    }
    EXPECT_TRUE(r.adjacent) << "every back-track step moves one cell or changes layer";
    EXPECT_EQ(r.recomputed, g.pathCost);
    EXPECT_EQ(r.router, g.pathCost);
    // Stops on -1 and -2, which would let the comparison below pass for any cost from 0 up.
    ASSERT_GE(r.shortest, 0);
    EXPECT_GE(g.pathCost, r.shortest);
}

class RouteSeeding : public RouteFixture {};

// A pad of the goal that another connection also ends on is shared: seeding goes on along that
// connection to its far pad, whichever end of the goal and whichever way round it runs.
TEST_F(RouteSeeding, SeedsReachTheFarPadsOfConnectionsSharingTheGoalsPads) {
    const int32_t g0 = 25 * kMil, x = 1000 * kMil, y = 1000 * kMil;
    // The pair in other holds indices into spec.pads, counted from 0, while exits name components
    // from 1: pad 2 is component 3.
    const struct {
        const char* name;
        std::pair<int, int> other;
        bool shared;
    } cases[] = {{"starts on the goal's first pad", {0, 2}, true},
                 {"ends on the goal's first pad", {2, 0}, true},
                 {"starts on the goal's last pad", {1, 2}, true},
                 {"ends on the goal's last pad", {2, 1}, true},
                 {"touches neither", {2, 3}, false}};
    for (const auto& c : cases) {
        // The fixture's SetUp has already run when the test body starts, so each case tears down
        // first and then begins afresh.
        TearDown();
        SetUp();
        PadBoardSpec spec;
        spec.grid = g0;
        spec.padRadius = 15 * kMil;
        // The goal is 8 * 25 = 200 mils long; pads 2 and 3 lie on either side of its midpoint, 6 *
        // 25 = 150 mils off.
        spec.pads = {{x, y}, {x + 8 * g0, y}, {x + 4 * g0, y + 6 * g0}, {x + 4 * g0, y - 6 * g0}};
        spec.links = {{0, 1}, c.other};
        const std::vector<int32_t> conns = buildPadBoard(spec);
        host = std::make_unique<pcb::EngineHost>();
        host->tickStep = 500;
        pcb::installRouter(true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        ASSERT_NO_FATAL_FAILURE(seedWholeConnection(conns[0])) << c.name;
        std::set<int> seeded;
        for (const pcb::MzExit& e : pcb::exitList())
            seeded.insert(e.comp);
        // Components are made in pad order.
        EXPECT_TRUE(seeded.count(1) && seeded.count(2)) << c.name;
        EXPECT_EQ(seeded.count(3) == 1, c.shared) << c.name;
        // Pad 3 is linked only in the last case, by a connection that touches neither goal pad, so
        // component 4 is expected in no case.
        EXPECT_EQ(seeded.count(4), 0u) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, RouteSearch,
                         ::testing::Combine(::testing::Values(2, 4), ::testing::Values(11u, 12u, 13u, 14u)));

} // namespace
} // namespace routetest
