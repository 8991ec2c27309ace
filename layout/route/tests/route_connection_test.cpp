// Routing one connection through the headless engine host.
#include "route_fixture.h"

#include "pcb/route/maze.h"
#include "pcb/route/route_attempt.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace routetest {
namespace {

using namespace boarddb;

class RouteConnection : public RouteFixture {};

TEST_F(RouteConnection, RoutesAcrossAnEmptyBoard) {
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    const RouteBoard b = start(spec);
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    EXPECT_EQ(route(b.conn), 3) << pcb::routerMessage();
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(b.conn, r.data());
    const int n = getField(r.data(), ConnRec::cornerCount);
    ASSERT_GE(n, 2);
    for (int i = 0; i + 1 < n; ++i)
        EXPECT_NE(getField(element(r.data(), ConnRec::corners, i), ConnCorner::layer), 0) << "segment " << i << " is routed";
}

} // namespace
} // namespace routetest

namespace routetest {
namespace {

// The routed connection checked by shapely against the records of the board.
std::string shapelyCheck(const std::filesystem::path& folder, int32_t conn) {
    const auto input = folder / "board.txt";
    tsn::test::writeFile(input, describeForClearance(conn));
    const auto result = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "route_clearance.py").string(), input.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

class RouteGenerated : public RouteFixture, public ::testing::WithParamInterface<std::tuple<int, uint64_t>> {};

TEST_P(RouteGenerated, InstalledRouteKeepsTheSpacingRules) {
    TSN_REQUIRE_PYTHON("shapely");
    BoardSpec spec;
    spec.layers = std::get<0>(GetParam());
    spec.seed = std::get<1>(GetParam());
    const RouteBoard b = start(spec);
    const int outcome = route(b.conn);
    if (outcome != 3) {
        // A given-up connection leaves its record as it was: unrouted.
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(b.conn, r.data());
        EXPECT_EQ(getField(r.data(), ConnRec::cornerCount), 2) << pcb::routerMessage();
        GTEST_SKIP() << "not routed: " << pcb::routerMessage();
    }
    const std::string out = shapelyCheck(dir.path(), b.conn);
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
}

INSTANTIATE_TEST_SUITE_P(Boards, RouteGenerated,
                         ::testing::Combine(::testing::Values(2, 4), ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u)));

} // namespace
} // namespace routetest

#include "pcb/route/block_map.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/union_access.h"

namespace routetest {
namespace {

std::vector<uint8_t> connRecord(int32_t id) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(id, r.data());
    r.resize(size_t(ConnRec::sizeFor(getField(r.data(), ConnRec::cornerCount))));
    return r;
}

// A track keep-out over the whole of the second pad on every layer.
void encloseTargetPad() {
    std::vector<uint8_t> c = connRecord(1);
    const uint8_t* end = element(c.data(), ConnRec::corners, 1);
    const int32_t x = getField(end, ConnCorner::x), y = getField(end, ConnCorner::y);
    std::vector<uint8_t> o(ObsRec::bufferSize);
    const int32_t id = UnionCreate(DbKind::Obs);
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, ObsKindTraceKeepout);
    setField(o.data(), ObsRec::layer, uint8_t(0));
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    const int32_t pts[5][2] = {{x - kGrid, y - kGrid}, {x + kGrid, y - kGrid}, {x + kGrid, y + kGrid},
                               {x - kGrid, y + kGrid}, {x - kGrid, y - kGrid}};
    setField(o.data(), ObsRec::cornerCount, int16_t(5));
    for (int k = 0; k < 5; ++k) {
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, pts[k][0]);
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, pts[k][1]);
    }
    UnionPut(DbKind::Obs, id, o.data());
}

TEST_F(RouteConnection, UnroutableConnectionIsReportedAndChangesNothing) {
    BoardSpec spec;
    spec.seed = 3;
    const RouteBoard b = start(spec, encloseTargetPad);
    const std::vector<uint8_t> before = connRecord(b.conn);
    EXPECT_EQ(route(b.conn), 1);
    EXPECT_NE(pcb::routerMessage().find("could not be routed"), std::string::npos) << pcb::routerMessage();
    EXPECT_EQ(connRecord(b.conn), before);
    EXPECT_EQ(AltGetDepth(), 0) << "no edit level is left open";
    EXPECT_EQ(pcb::engine().idleStep, nullptr) << "the run ended";
}

TEST_F(RouteConnection, PadOutsideTheMapIsReported) {
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    // A window over the left part of the board: the second pad lies beyond it.
    pcb::MazeWindowOverride(true, -8 * kGrid, -8 * kGrid, 30, 40);
    const RouteBoard b = start(spec);
    pcb::MazeWindowOverride(false);
    const std::vector<uint8_t> before = connRecord(b.conn);
    EXPECT_EQ(pcb::UrRouteConnection(b.conn), 0);
    EXPECT_NE(pcb::routerMessage().find("outside the routing map"), std::string::npos) << pcb::routerMessage();
    EXPECT_EQ(connRecord(b.conn), before);
}

TEST_F(RouteConnection, BoardLargerThanTheMapIsRoutedInAWindowAndTooLongAConnectionIsReported) {
    BoardSpec spec;
    spec.columns = 1200;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    const RouteBoard b = start(spec);
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    EXPECT_TRUE(pcb::mazeGeometry().windowed);
    EXPECT_LE(pcb::mazeGeometry().W, pcb::kMaxMapSteps);
    const std::vector<uint8_t> before = connRecord(b.conn);
    EXPECT_EQ(pcb::UrRouteConnection(b.conn), 0);
    EXPECT_NE(pcb::routerMessage().find("at most 1000 steps"), std::string::npos) << pcb::routerMessage();
    EXPECT_EQ(connRecord(b.conn), before);
}

TEST_F(RouteConnection, ClearanceCheckFindsARouteThroughAKeepOut) {
    TSN_REQUIRE_PYTHON("shapely");
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    const RouteBoard b = start(spec, encloseTargetPad);
    // Routed by hand straight into the enclosed pad.
    std::vector<uint8_t> c = connRecord(b.conn);
    c.resize(ConnRec::bufferSize);
    setField(element(c.data(), ConnRec::corners, 0), ConnCorner::layer, uint8_t(1));
    ConnPut(b.conn, c.data());
    const std::string out = shapelyCheck(dir.path(), b.conn);
    EXPECT_NE(out.find("keep-out"), std::string::npos) << out;
}

// Routes a connection of a hand-made board (buildPadBoard) with the router in route mode.
class RoutePadBoard : public RouteFixture {
protected:
    std::vector<int32_t> startPads(const PadBoardSpec& spec) {
        const std::vector<int32_t> conns = buildPadBoard(spec);
        host = std::make_unique<pcb::EngineHost>();
        host->tickStep = 500;
        pcb::installRouter(true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        return conns;
    }
    // The routed connection's length in grid steps and shapely's verdict.
    std::pair<double, std::string> checked(int32_t conn) {
        const auto input = dir.path() / "board.txt";
        tsn::test::writeFile(input, describeForClearance(conn, kPadRadius));
        const auto result = tsn::test::runTool(
            {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "route_clearance.py").string(), input.string()});
        const size_t at = result.output.rfind("length ");
        const double length = at == std::string::npos ? -1 : std::stod(result.output.substr(at + 7)) / kGrid;
        return {length, result.output};
    }
};

// Two pads on the arms of a U-shaped board: the straight route between them crosses the notch,
// outside the board. The route goes round the notch, inside the outline. Pads beside the board
// (a part not placed yet) cannot be reached: a connection to one, and one between two of them,
// whose only route runs outside the board, are left unrouted.
TEST_F(RoutePadBoard, RoutesStayInsideTheBoardOutline) {
    TSN_REQUIRE_PYTHON("shapely");
    const int32_t g = kGrid;
    PadBoardSpec spec;
    spec.pads = {{6 * g, 6 * g}, {34 * g, 6 * g}, {6 * g, 24 * g}, {46 * g, 24 * g}, {46 * g, 4 * g}, {52 * g, 14 * g}};
    spec.links = {{0, 1}, {2, 3}, {4, 5}};
    spec.outline = {{0, 0}, {13 * g, 0}, {13 * g, 18 * g}, {27 * g, 18 * g}, {27 * g, 0}, {40 * g, 0}, {40 * g, 30 * g},
                    {0, 30 * g}};
    const std::vector<int32_t> conns = startPads(spec);
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    ASSERT_EQ(route(conns[0]), 3) << pcb::routerMessage();
    const auto [length, verdict] = checked(conns[0]);
    EXPECT_EQ(verdict.substr(0, 3), "ok\n") << verdict;
    EXPECT_GT(length, 28 + 2 * 12) << "round the notch, not across it";
    for (const int32_t beside : {conns[1], conns[2]}) {
        const std::vector<uint8_t> before = connRecord(beside);
        EXPECT_EQ(route(beside), 1) << "connection " << beside << " reaches beside the board";
        EXPECT_TRUE(connRecord(beside) == before) << "connection " << beside << " is left as it was";
    }
}

// Copper drawn without a net over a pad is that pad's copper: the route of the pad's net runs
// straight over it where it went round it, and keeps clear of it for another net (shapely gives
// the copper the net of the pad it touches).
TEST_F(RoutePadBoard, CopperWithoutANetTakesTheNetOfThePadItTouches) {
    TSN_REQUIRE_PYTHON("shapely");
    const int32_t g = kGrid;
    PadBoardSpec spec;
    spec.pads = {{6 * g, 10 * g}, {22 * g, 10 * g}, {8 * g, 16 * g}, {20 * g, 4 * g}};
    spec.links = {{0, 1}, {2, 3}};
    spec.copper = {{{6 * g, 9 * g}, {18 * g, 9 * g}, {18 * g, 11 * g}, {6 * g, 11 * g}}};
    const std::vector<int32_t> conns = startPads(spec);
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    ASSERT_EQ(route(conns[0]), 3) << pcb::routerMessage();
    const auto [length, verdict] = checked(conns[0]);
    EXPECT_EQ(verdict.substr(0, 3), "ok\n") << verdict;
    EXPECT_LT(length, 16.5) << "straight over its own copper";
    ASSERT_EQ(route(conns[1]), 3) << pcb::routerMessage();
    const auto [otherLength, otherVerdict] = checked(conns[1]);
    EXPECT_EQ(otherVerdict.substr(0, 3), "ok\n") << otherVerdict << "another net keeps clear of it";
}

// How hard a search may shove follows the number of routing layers (more layers, less shoving),
// except in a sweep over the connection list without windows, which always shoves at 300.
TEST_F(RouteConnection, TheShoveLevelFollowsTheRoutingLayersButNotInASweepWithoutWindows) {
    struct Case {
        int layers;
        pcb::AttemptKind kind;
        int level;
    };
    const Case cases[] = {{4, pcb::AttemptKind::SweepWindows, 300},  {4, pcb::AttemptKind::SweepNoWindows, 300},
                          {6, pcb::AttemptKind::SweepWindows, 200},  {6, pcb::AttemptKind::SweepNoWindows, 300},
                          {10, pcb::AttemptKind::SweepWindows, 100}, {10, pcb::AttemptKind::SweepNoWindows, 300},
                          {10, pcb::AttemptKind::Window, 100}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        BoardSpec spec;
        spec.layers = c.layers;
        spec.keepouts = spec.otherTracks = spec.otherPads = 0;
        const RouteBoard b = start(spec);
        ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
        pcb::MzGoal& g = pcb::mzGoal();
        g.connId = int16_t(b.conn);
        g.objIndex = uint16_t(pcb::UrObjFindConn(b.conn));
        g.crn1Index = 0;
        g.crn2Index = 1;
        g.attemptKind = int32_t(c.kind);
        ASSERT_EQ(pcb::startConn(), 1) << pcb::routerMessage();
        EXPECT_EQ(g.shoveLevel, c.level) << c.layers << " layers, kind " << int(c.kind);
    }
}

// The object list and the block map, as numbers.
std::vector<int> mapSnapshot() {
    std::vector<int> s;
    for (int i = 0; i <= pcb::urObjCount(); ++i) {
        const pcb::UrObj& o = pcb::urObj(i);
        s.insert(s.end(), {o.kind, o.flags & ~pcb::kObjInRun, o.id, o.net, o.aux});
    }
    for (int layer = 1; layer <= 4; ++layer)
        for (int r = 0; r < pcb::blockRows(); ++r)
            for (int c = 0; c < pcb::blockColumns(); ++c)
                if (const pcb::BlockCell* cell = pcb::blockCellAt(c, r, layer)) {
                    std::array<int16_t, 4> sorted = *cell;
                    std::sort(sorted.begin(), sorted.end());
                    s.insert(s.end(), sorted.begin(), sorted.end());
                }
    return s;
}

enum class Edit { MoveTrack, DeleteTrack, MoveComponent };

class RouteMapEdits : public RouteFixture, public ::testing::WithParamInterface<Edit> {};

TEST_P(RouteMapEdits, MapAfterAnEditEqualsAFreshMap) {
    BoardSpec spec;
    spec.seed = 5;
    const RouteBoard b = start(spec);
    ASSERT_EQ(pcb::UrObjValidate(0), 1);
    // The first routed track of another net.
    int32_t track = 0;
    for (int32_t id = 2; id <= 40 && !track; ++id) {
        std::vector<uint8_t> c = connRecord(id);
        if (getField(element(c.data(), ConnRec::corners, 0), ConnCorner::layer) != 0)
            track = id;
    }
    ASSERT_NE(track, 0);
    std::vector<uint8_t> r(ConnRec::bufferSize);
    AltPush();
    switch (GetParam()) {
    case Edit::MoveTrack: {
        // The track takes a detour one grid step aside; its ends stay on their pads.
        AltGet(DbKind::Conn, track, r.data());
        uint8_t* c = element(r.data(), ConnRec::corners, 0);
        std::memcpy(element(r.data(), ConnRec::corners, 3), element(r.data(), ConnRec::corners, 1), ConnCorner::size);
        const int32_t x1 = getField(c, ConnCorner::x), y1 = getField(c, ConnCorner::y);
        const int32_t x2 = getField(element(r.data(), ConnRec::corners, 3), ConnCorner::x);
        const int32_t y2 = getField(element(r.data(), ConnRec::corners, 3), ConnCorner::y);
        const bool vertical = x1 == x2;
        std::memcpy(element(r.data(), ConnRec::corners, 1), c, ConnCorner::size);
        std::memcpy(element(r.data(), ConnRec::corners, 2), c, ConnCorner::size);
        setField(element(r.data(), ConnRec::corners, 1), ConnCorner::x, x1 + (vertical ? kGrid : 0));
        setField(element(r.data(), ConnRec::corners, 1), ConnCorner::y, y1 + (vertical ? 0 : kGrid));
        setField(element(r.data(), ConnRec::corners, 2), ConnCorner::x, x2 + (vertical ? kGrid : 0));
        setField(element(r.data(), ConnRec::corners, 2), ConnCorner::y, y2 + (vertical ? 0 : kGrid));
        setField(r.data(), ConnRec::cornerCount, int16_t(4));
        AltPut(DbKind::Conn, track, pcb::UrObjFindConn(track), r.data());
        break;
    }
    case Edit::DeleteTrack: {
        AltGet(DbKind::Conn, track, r.data());
        const int32_t position = AltPut(DbKind::Conn, track, 0, r.data());
        AltView view;
        GetAltView(position, &view);
        view.flags |= kAltViewDelete;
        AltStore(&view, r.data());
        break;
    }
    case Edit::MoveComponent: {
        uint8_t comp[CompRec::size];
        AltGet(DbKind::Comp, 3, comp);
        setField(comp, CompRec::y, getField(comp, CompRec::y) + kGrid);
        AltPut(DbKind::Comp, 3, 0, comp);
        break;
    }
    }
    // The panes are told while the level is open; the map follows it when the level is kept.
    // A moved track is followed and the working set painted; a component edit reloads the
    // router and redraws the view; a deletion is a full reset that restarts the mode.
    int painted = 0;
    pcb::routeModeHooks().paintWorkingSet = [&painted] { ++painted; };
    pcb::mzGoal().shoveLevel = 123; // a restart allocates the router again, which sets 300
    const int repaints = host->repaints;
    host->command(30050);
    pcb::routeModeHooks().paintWorkingSet = nullptr;
    EXPECT_EQ(painted, GetParam() == Edit::MoveTrack ? 1 : 0);
    EXPECT_EQ(host->repaints > repaints, GetParam() == Edit::MoveComponent);
    EXPECT_EQ(pcb::mzGoal().shoveLevel == 300, GetParam() == Edit::DeleteTrack) << "the mode restarts";
    EXPECT_EQ(pcb::urObjValid(), GetParam() == Edit::MoveTrack);
    AltPop(1);
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    const std::vector<int> followed = mapSnapshot();
    pcb::UrObjInvalidate();
    ASSERT_EQ(pcb::UrObjValidate(0), 1);
    const std::vector<int> fresh = mapSnapshot();
    EXPECT_EQ(followed.size(), fresh.size());
    for (size_t i = 0; i < std::min(followed.size(), fresh.size()); ++i)
        if (followed[i] != fresh[i]) {
            ADD_FAILURE() << "differs at " << i << ": " << followed[i] << " after the edit, " << fresh[i] << " fresh (objects "
                          << 5 * (pcb::urObjCount() + 1) << " values, then blocks of " << pcb::blockColumns() << " columns)";
            break;
        }
    // The board still routes afterwards.
    EXPECT_EQ(route(b.conn), 3) << pcb::routerMessage();
}

INSTANTIATE_TEST_SUITE_P(Edits, RouteMapEdits, ::testing::Values(Edit::MoveTrack, Edit::DeleteTrack, Edit::MoveComponent));

} // namespace
} // namespace routetest

namespace routetest {
namespace {

// One routing layer, rip-up free of cost, and a track of another net across the straight way:
// the route runs through the track, which is ripped up and routed again around the route.
void crossingTrack() {
    std::vector<uint8_t> c = connRecord(1);
    const int32_t y = getField(element(c.data(), ConnRec::corners, 0), ConnCorner::y);
    const int32_t x = 20 * kGrid;
    uint8_t tp[CompRec::size];
    AltGet(DbKind::Comp, 1, tp);
    int32_t pads[2];
    for (int k = 0; k < 2; ++k) {
        uint8_t comp[CompRec::size];
        std::memcpy(comp, tp, sizeof comp);
        setField(comp, CompRec::name, 0);
        setField(comp, CompRec::uid, 0);
        setField(comp, CompRec::x, x);
        setField(comp, CompRec::y, y + (k ? 6 : -6) * kGrid);
        pads[k] = CompCreate();
        CompPut(pads[k], comp);
    }
    std::vector<uint8_t> t(ConnRec::bufferSize);
    setField(t.data(), ConnRec::fromComp, int16_t(pads[0]));
    setField(t.data(), ConnRec::fromPin, int16_t(1));
    setField(t.data(), ConnRec::toComp, int16_t(pads[1]));
    setField(t.data(), ConnRec::toPin, int16_t(1));
    setField(t.data(), ConnRec::net, int16_t(2));
    setField(t.data(), ConnRec::cornerCount, int16_t(2));
    uint8_t* a = element(t.data(), ConnRec::corners, 0);
    setField(a, ConnCorner::x, x);
    setField(a, ConnCorner::y, y - 6 * kGrid);
    setField(a, ConnCorner::layer, uint8_t(1));
    setField(a, ConnCorner::width, kWidth);
    uint8_t* b = element(t.data(), ConnRec::corners, 1);
    setField(b, ConnCorner::x, x);
    setField(b, ConnCorner::y, y + 6 * kGrid);
    ConnPut(ConnCreate(), t.data());
    writeStrategy(1, 0, 50);
}

TEST_F(RouteConnection, RouteThroughAnotherNetsTrackRipsItUpAndRoutesItAgain) {
    TSN_REQUIRE_PYTHON("shapely");
    BoardSpec spec;
    spec.layers = 1;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    spec.retryCost = 0;
    const RouteBoard b = start(spec, [] {
        // A second net for the track.
        uint8_t r[NetRec::size];
        const int32_t id = NetCreate();
        NetGet(id, r);
        setField(r, NetRec::width, kWidth);
        setField(r, NetRec::layerMask, int32_t(-1));
        NetPut(id, r);
        crossingTrack();
    });
    ASSERT_TRUE(pcb::routeSwitches().shadowMap);
    const std::vector<uint8_t> track = connRecord(2);
    EXPECT_EQ(route(b.conn), 3) << pcb::routerMessage();
    EXPECT_NE(connRecord(2), track) << "the track was routed again";
    for (int32_t id : {b.conn, int32_t(2)}) {
        std::vector<uint8_t> c = connRecord(id);
        const int n = getField(c.data(), ConnRec::cornerCount);
        for (int i = 0; i + 1 < n; ++i)
            EXPECT_NE(getField(element(c.data(), ConnRec::corners, i), ConnCorner::layer), 0)
                << "connection " << id << " segment " << i << " is routed";
        const std::string out = shapelyCheck(dir.path(), id);
        EXPECT_EQ(out.substr(0, 3), "ok\n") << "connection " << id << ": " << out;
    }
}

} // namespace
} // namespace routetest

namespace routetest {
namespace {

// Track keep-outs across the whole board, on layer 2 at column 10 and on layer 1 at column 20:
// the route changes layers between them through a via.
void wall(uint8_t layer, int column) {
    std::vector<uint8_t> o(ObsRec::bufferSize);
    const int32_t id = UnionCreate(DbKind::Obs);
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, ObsKindTraceKeepout);
    setField(o.data(), ObsRec::layer, layer);
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    const int32_t x1 = (column - 1) * kGrid, x2 = (column + 1) * kGrid, y1 = -2 * kGrid, y2 = 32 * kGrid;
    const int32_t pts[5][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    setField(o.data(), ObsRec::cornerCount, int16_t(5));
    for (int k = 0; k < 5; ++k) {
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, pts[k][0]);
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, pts[k][1]);
    }
    UnionPut(DbKind::Obs, id, o.data());
}

TEST_F(RouteConnection, WallsOnBothLayersArePassedThroughAVia) {
    TSN_REQUIRE_PYTHON("shapely");
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = 0;
    const RouteBoard b = start(spec, [] {
        wall(2, 10);
        wall(1, 20);
    });
    ASSERT_EQ(route(b.conn), 3) << pcb::routerMessage();
    std::vector<uint8_t> c = connRecord(b.conn);
    int vias = 0;
    for (int i = 0; i < getField(c.data(), ConnRec::cornerCount); ++i)
        vias += getField(element(c.data(), ConnRec::corners, i), ConnCorner::via) == b.via;
    EXPECT_GE(vias, 1);
    const std::string out = shapelyCheck(dir.path(), b.conn);
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
}

} // namespace
} // namespace routetest
