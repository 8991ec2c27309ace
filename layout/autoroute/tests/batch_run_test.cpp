// Batch runs of the autorouter through the headless engine host on generated boards.
#include "autoroute_fixture.h"
#include "route_checks.h"

#include "pcb/autoroute/zoom_to_conn.h"
#include "pcb/colour_rules.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/drc/drc_report.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include "platform/paths.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace autoroutetest {
namespace {

using namespace boarddb;

class GeneratedBoards : public AutorouteFixture,
                        public ::testing::WithParamInterface<std::tuple<int, int, uint64_t>> {};

TEST_P(GeneratedBoards, EveryConnectionRoutedOrReportedAndTheResultKeepsTheRules) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    BoardSpec spec;
    spec.connections = std::get<0>(GetParam());
    spec.layers = std::get<1>(GetParam());
    spec.seed = std::get<2>(GetParam());
    const AutorouteBoard b = start(spec);
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    const int steps = routeBoard();
    EXPECT_EQ(pcb::engine().idleStep, nullptr) << "the batch ended after " << steps << " steps";
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    ASSERT_FALSE(s.line2.empty()) << "the run reports its completion";
    EXPECT_EQ(s.total, b.connections);
    EXPECT_EQ(s.line2, std::to_string(s.routed) + " of " + std::to_string(s.total) + " connections routed (" +
                           std::to_string(s.routed * 100 / s.total) + "%)");
    // What the run reports as unrouted is what the ratsnest of the result holds.
    EXPECT_EQ(unroutedConnections(), s.total - s.routed);
    EXPECT_GE(s.routed * 10, s.total * 8) << s.line2;
    const std::string out = outsideCheck(dir.path());
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
    const std::vector<std::string> markers = ruleCheckMarkers();
    EXPECT_TRUE(markers.empty()) << markers.size()
                                 << " markers, the first: " << (markers.empty() ? "" : markers.front());
    std::printf("%s; %s", s.line2.c_str(), out.c_str());
}

INSTANTIATE_TEST_SUITE_P(Boards, GeneratedBoards,
                         ::testing::Values(std::tuple{50, 2, 1u}, std::tuple{50, 2, 2u},
                                           std::tuple{50, 4, 3u}, std::tuple{150, 2, 4u},
                                           std::tuple{500, 2, 5u}));

} // namespace
} // namespace autoroutetest

namespace autoroutetest {
namespace {

class BatchRun : public AutorouteFixture {};

std::vector<int32_t> routedIds() {
    DbRec h;
    DbGet(&h);
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= h.connCount; ++id)
        if (fullyRouted(connRecord(id)))
            ids.push_back(id);
    return ids;
}

TEST_F(BatchRun, StoppedMidwayItSavesReopensAndResumesTheRecordedSweep) {
    BoardSpec spec;
    spec.connections = 150;
    spec.seed = 11;
    start(spec);
    Flags['b' - 'a'] = 1;
    host->command(pcb::cmd::RouteBoard);
    ASSERT_NE(pcb::engine().idleStep, nullptr);
    for (int i = 0; i < 60 && pcb::engine().idleStep; ++i)
        pcb::engine().idleStep();
    host->pressKey(pcb::PollKey::Escape);
    pcb::runBatch(*host, 1000);
    EXPECT_EQ(pcb::engine().idleStep, nullptr) << "the interrupt stopped the run";
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.strategyIndex, 0) << "no sweep is current after the stop";
    EXPECT_EQ(h.batchState, 1) << "the sweep in progress stays recorded";
    const std::vector<int32_t> before = routedIds();
    ASSERT_GT(before.size(), 0u);
    ASSERT_LT(int(before.size()), spec.connections) << "the run stopped before its end";

    const auto saved = dir.path() / "stopped.qel";
    ASSERT_EQ(pcb::BatchSave(saved.string().c_str()), 1);
    stopHost();
    DeleteActiveDatabase();
    host = std::make_unique<pcb::EngineHost>();
    host->tickStep = 500;
    ASSERT_EQ(host->open(saved.string()), 1) << host->lastMessage();
    pcb::installAutorouter(true);
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    Flags['b' - 'a'] = 1;
    host->command(pcb::cmd::ResumeRouting);
    const int steps = pcb::runBatch(*host);
    EXPECT_GT(steps, 0) << "the recorded sweep was resumed";
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
    const std::vector<int32_t> after = routedIds();
    for (int32_t id : before)
        EXPECT_TRUE(std::find(after.begin(), after.end(), id) != after.end())
            << "connection " << id << " stays routed";
    EXPECT_GT(after.size(), before.size()) << "the rest got routed";
    EXPECT_EQ(pcb::lastStatistics().routed, int(after.size()));
    EXPECT_GE(int(after.size()) * 10, spec.connections * 8);
}

// Takes a routed connection back to its two end points, unrouted.
void unrouteConnection(int32_t id) {
    using namespace boarddb;
    std::vector<uint8_t> r = connRecord(id);
    const int n = getField(r.data(), ConnRec::cornerCount);
    uint8_t* first = element(r.data(), ConnRec::corners, 0);
    std::copy_n(element(r.data(), ConnRec::corners, n - 1), ConnCorner::size,
                element(r.data(), ConnRec::corners, 1));
    setField(first, ConnCorner::layer, uint8_t(0));
    setField(first, ConnCorner::via, uint8_t(0));
    setField(r.data(), ConnRec::cornerCount, int16_t(2));
    ConnPut(id, r.data());
}

// A second Autoroute Board after a finished batch routes what was unrouted since: the new batch
// starts its sweeps again although the first one marked their passes done.
TEST_F(BatchRun, ASecondRouteBoardRoutesWhatWasUnroutedSince) {
    BoardSpec spec;
    spec.connections = 12;
    spec.seed = 5;
    start(spec);
    routeBoard();
    const std::vector<int32_t> routed = routedIds();
    ASSERT_GE(routed.size(), 2u);
    unrouteConnection(routed[0]);
    unrouteConnection(routed[1]);
    ASSERT_FALSE(fullyRouted(connRecord(routed[0])));
    EXPECT_GT(routeBoard(), 0) << "the second batch ran";
    EXPECT_TRUE(fullyRouted(connRecord(routed[0])));
    EXPECT_TRUE(fullyRouted(connRecord(routed[1])));
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
}

// Route mode's selection commands (Autoroute Part, Area, Net, Connection) run outside a batch
// on the design's own strategy: after a batch they route what was unrouted since.
TEST_F(BatchRun, AfterABatchTheWindowsRunRoutesWhatWasUnroutedSince) {
    BoardSpec spec;
    spec.connections = 12;
    spec.seed = 5;
    start(spec);
    routeBoard();
    const std::vector<int32_t> routed = routedIds();
    ASSERT_GE(routed.size(), 1u);
    unrouteConnection(routed[0]);
    ASSERT_EQ(pcb::UrObjValidate(0), 1);
    pcb::UrObjConnFlagsClear(pcb::kObjInRun);
    pcb::mzGoal().attemptKind = int32_t(pcb::AttemptKind::Window);
    EXPECT_EQ(pcb::UrStartRun(), 1) << (pcb::autorouteMessages().empty() ? ""
                                                                         : pcb::autorouteMessages().back());
    pcb::runBatch(*host);
    EXPECT_TRUE(fullyRouted(connRecord(routed[0])));
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
}

TEST_F(BatchRun, ASweepWithoutWindowsRoutesTheConnectionList) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    BoardSpec spec;
    spec.connections = 60;
    spec.seed = 12;
    start(spec, 0x10, false);
    routeBoard();
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
    EXPECT_EQ(pcb::mzGoal().attemptKind, int32_t(pcb::AttemptKind::SweepNoWindows));
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    EXPECT_GE(s.routed * 10, s.total * 9) << s.line2;
    EXPECT_EQ(unroutedConnections(), s.total - s.routed);
    const std::string out = outsideCheck(dir.path());
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
}

// The run's time is the real time it took, not the headless host's tick count (which moves on
// at each read, here by ten minutes), and is given in seconds, minutes or hours.
TEST_F(BatchRun, StatisticsGiveTheRealTimeOfTheRun) {
    BoardSpec spec;
    spec.connections = 30;
    start(spec);
    host->tickStep = 600000;
    const auto begun = std::chrono::steady_clock::now();
    routeBoard();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    ASSERT_GT(s.routedThisRun, 0);
    // The run reads its clock in whole milliseconds at both ends, so its figure may exceed the
    // test's own by up to one millisecond.
    EXPECT_LE(s.seconds, wall + 0.001);
    EXPECT_GE(s.seconds, 0.0);
    EXPECT_EQ(s.line1, pcb::routedLine(s.routedThisRun, s.seconds));
    const std::pair<double, const char*> lines[] = {
        {0.4, "7 connections routed in 0 seconds"},      {120, "7 connections routed in 120 seconds"},
        {120.5, "7 connections routed in 2.01 minutes"}, {7200, "7 connections routed in 120.00 minutes"},
        {7201, "7 connections routed in 2.00 hours"},
    };
    for (const auto& [seconds, line] : lines)
        EXPECT_EQ(pcb::routedLine(7, seconds), line);
    EXPECT_EQ(pcb::routedLine(0, 30), "No connection was routed");
}

TEST_F(BatchRun, SavingDuringARunKeepsTheRealRoutingGrid) {
    BoardSpec spec;
    spec.connections = 10;
    start(spec);
    DbRec h;
    DbGet(&h);
    const int32_t grid = h.gridDiv;
    h.gridDiv = 2 * grid;
    DbPut(&h);
    pcb::dispatchState().routeGridDoubled = 1;
    const auto saved = dir.path() / "doubled.qel";
    const int written = pcb::BatchSave(saved.string().c_str());
    pcb::dispatchState().routeGridDoubled = 0;
    ASSERT_EQ(written, 1);
    DbGet(&h);
    EXPECT_EQ(h.gridDiv, 2 * grid) << "the open design keeps its doubled grid";
    stopHost();
    DeleteActiveDatabase();
    ASSERT_EQ(DbLoad(saved.string().c_str(), 0), 1);
    DbGet(&h);
    EXPECT_EQ(h.gridDiv, grid) << "the file holds the real grid";
}

} // namespace
} // namespace autoroutetest

namespace autoroutetest {
namespace {

class BadInput : public AutorouteFixture {};

TEST_F(BadInput, LockedRoutesAndNetsOfOnePadAreSkippedWithAMessageAndTheRestRouted) {
    BoardSpec spec;
    spec.connections = 40;
    spec.seed = 21;
    spec.lockedTrack = spec.lockedUnrouted = spec.onePadNet = true;
    const AutorouteBoard b = start(spec);
    ASSERT_GT(b.lockedTrack, 0);
    ASSERT_GT(b.lockedUnrouted, 0);
    ASSERT_GT(b.onePad, 0);
    const std::vector<uint8_t> track = connRecord(b.lockedTrack), frozen = connRecord(b.lockedUnrouted);
    routeBoard();
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
    EXPECT_EQ(connRecord(b.lockedTrack), track) << "a locked track is neither moved nor ripped up";
    EXPECT_EQ(connRecord(b.lockedUnrouted), frozen);
    EXPECT_TRUE(
        messageHas("Connection " + std::to_string(b.lockedUnrouted) + " skipped: its route is locked"));
    EXPECT_TRUE(messageHas("Connection " + std::to_string(b.onePad) + " skipped"));
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    EXPECT_GE(s.routed, spec.connections * 8 / 10) << s.line2;
    EXPECT_EQ(unroutedConnections(), s.total - s.routed);
}

TEST_F(BadInput, ASweepWithImpossibleStrategyValuesIsSkippedAndTheNextOneRoutes) {
    BoardSpec spec;
    spec.connections = 30;
    spec.seed = 22;
    start(spec);
    // Sweep 2 is the good sweep; sweep 1 gets 200 % route attempts, which the router refuses.
    DbRec h;
    DbGet(&h);
    h.strategyIndex = 1;
    DbPut(&h);
    std::vector<uint8_t> s(SfRec::size);
    SfGet(s.data());
    h.strategyIndex = 2;
    DbPut(&h);
    SfPut(s.data());
    h.strategyIndex = 1;
    DbPut(&h);
    *element(s.data(), SfRec::attempts, 1) = 200;
    SfPut(s.data());
    h.strategyIndex = 0;
    DbPut(&h);
    routeBoard();
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
    EXPECT_TRUE(messageHas("Sweep 1 skipped")) << pcb::routerMessage();
    EXPECT_GE(pcb::lastStatistics().routed, spec.connections * 8 / 10) << pcb::lastStatistics().line2;
}

// The sweep set up for a board takes sweep 0's settings, not its name: the settings dialog
// lists it as "Sweep 1".
TEST_F(BadInput, TheSweepSetUpForABoardKeepsItsOwnName) {
    BoardSpec spec;
    spec.connections = 10;
    spec.seed = 5;
    buildAutorouteBoard(spec);
    pcb::batchSweepDefault(0x01, true);
    DbRec h;
    DbGet(&h);
    h.strategyIndex = 1;
    DbPut(&h);
    std::array<uint8_t, SfRec::size> s{};
    SfGet(s.data());
    h.strategyIndex = 0;
    DbPut(&h);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytesAt(s.data(), SfRec::name)), "Sweep 1");
}

TEST_F(BadInput, PadsOutsideTheMapAreSkippedWithAMessage) {
    BoardSpec spec;
    spec.connections = 60;
    spec.seed = 23;
    buildAutorouteBoard(spec);
    pcb::batchSweepDefault(0x01, false);
    // A map over the lower part of the board only.
    DbRec h;
    DbGet(&h);
    const int32_t height = (h.maxY - h.minY) / kGrid / 2;
    pcb::MazeWindowOverride(true, h.minX - 8 * kGrid, h.minY - 8 * kGrid, (h.maxX - h.minX) / kGrid + 16,
                            height);
    startHost();
    routeBoard();
    pcb::MazeWindowOverride(false);
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
    EXPECT_TRUE(messageHas("its ends cannot be reached in the routing map")) << pcb::routerMessage();
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    EXPECT_GT(s.routed, 0);
    EXPECT_LT(s.routed, s.total);
    EXPECT_EQ(unroutedConnections(), s.total - s.routed);
}

TEST_F(BadInput, TheChecksOfTheTestsSeeATrackOverAPadOfAnotherNet) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    BoardSpec spec;
    spec.connections = 10;
    spec.seed = 24;
    start(spec);
    routeBoard();
    // A routed connection moved straight through the pads of the next connection.
    std::vector<uint8_t> a = connRecord(1), b = connRecord(2);
    a.resize(ConnRec::bufferSize);
    const uint8_t* bf = element(b.data(), ConnRec::corners, 0);
    const uint8_t* bl = element(b.data(), ConnRec::corners, getField(b.data(), ConnRec::cornerCount) - 1);
    setField(a.data(), ConnRec::cornerCount, int16_t(2));
    setField(element(a.data(), ConnRec::corners, 0), ConnCorner::x, getField(bf, ConnCorner::x));
    setField(element(a.data(), ConnRec::corners, 0), ConnCorner::y, getField(bf, ConnCorner::y));
    setField(element(a.data(), ConnRec::corners, 0), ConnCorner::layer, uint8_t(1));
    setField(element(a.data(), ConnRec::corners, 1), ConnCorner::x, getField(bl, ConnCorner::x));
    setField(element(a.data(), ConnRec::corners, 1), ConnCorner::y, getField(bl, ConnCorner::y));
    ConnPut(1, a.data());
    const std::string out = outsideCheck(dir.path());
    EXPECT_NE(out.find("too close to pad"), std::string::npos) << out;
    EXPECT_FALSE(ruleCheckMarkers().empty());
}

} // namespace
} // namespace autoroutetest

namespace autoroutetest {
namespace {

class FastPass : public AutorouteFixture {};

// A shove that leaves another connection over a pad of a third net: the final check of the
// installation sees it, and nothing of that installation may reach the design.
int badShoves = 0;
int32_t victimId = 0;
int shoveOverAPad(uint8_t*) {
    if (badShoves++ > 0)
        return 1;
    // The victim is a connection other than the one being installed.
    const int32_t v = pcb::mzGoal().connId == 2 ? 4 : 2;
    victimId = v;
    std::vector<uint8_t> victim = connRecord(v), other = connRecord(v + 1);
    victim.resize(ConnRec::bufferSize);
    const uint8_t* target =
        element(other.data(), ConnRec::corners, getField(other.data(), ConnRec::cornerCount) - 1);
    setField(victim.data(), ConnRec::cornerCount, int16_t(2));
    uint8_t* first = element(victim.data(), ConnRec::corners, 0);
    setField(first, ConnCorner::layer, uint8_t(1));
    setField(first, ConnCorner::width, kWidth);
    uint8_t* last = element(victim.data(), ConnRec::corners, 1);
    setField(last, ConnCorner::x, getField(target, ConnCorner::x));
    setField(last, ConnCorner::y, getField(target, ConnCorner::y));
    AltPut(DbKind::Conn, v, pcb::UrObjFindConn(v), victim.data());
    return 1;
}

TEST_F(FastPass, APathWhoseFinalCheckFailsIsNeverInstalled) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    BoardSpec spec;
    spec.connections = 20;
    spec.seed = 31;
    buildAutorouteBoard(spec);
    pcb::batchSweepDefault(0x01, false);
    DbRec h;
    DbGet(&h);
    h.strategyIndex = 1;
    DbPut(&h);
    std::vector<uint8_t> s(SfRec::size);
    SfGet(s.data());
    setField(element(s.data(), SfRec::passWords, 1), RecField<int16_t>{0},
             int16_t(pcb::kPassEnabled | pcb::kPassMaze | pcb::kPassFast));
    SfPut(s.data());
    h.strategyIndex = 0;
    DbPut(&h);
    startHost();
    badShoves = 0;
    const std::vector<uint8_t> second = connRecord(2), fourth = connRecord(4);
    pcb::setShoveHook(shoveOverAPad);
    Flags['b' - 'a'] = 1;
    host->command(pcb::cmd::RouteBoard);
    while (pcb::engine().idleStep && badShoves == 0)
        pcb::engine().idleStep();
    ASSERT_GT(badShoves, 0);
    EXPECT_EQ(connRecord(victimId), victimId == 2 ? second : fourth)
        << "the shoved connection stays as it was";
    pcb::runBatch(*host);
    pcb::setShoveHook(nullptr);
    const pcb::RouteStatistics& st = pcb::lastStatistics();
    EXPECT_GT(st.routed, 0) << st.line2;
    EXPECT_EQ(unroutedConnections(), st.total - st.routed);
    const std::string out = outsideCheck(dir.path());
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
}

} // namespace
} // namespace autoroutetest

namespace autoroutetest {
namespace {

class Windows : public AutorouteFixture {};

TEST_F(Windows, ABoardLargerThanTheMapIsRoutedWindowByWindow) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    buildWindowedBoard();
    pcb::batchSweepDefault(0x01, true);
    startHost();
    ASSERT_TRUE(pcb::mazeGeometry().windowed) << "the board does not fit one map";
    // A view shows each window the sweeps move to, whole: the map's size around the window's
    // centre.
    std::vector<std::array<int32_t, 4>> shown;
    pcb::setViewZoomHook([&](int32_t x, int32_t y, int32_t w, int32_t h) {
        shown.push_back({x, y, w, h});
        return true;
    });
    const int steps = routeBoard();
    pcb::setViewZoomHook(nullptr);
    EXPECT_EQ(pcb::engine().idleStep, nullptr) << steps << " steps";
    EXPECT_GT(pcb::batchSwitches().windowsDone, 1);
    ASSERT_FALSE(shown.empty()) << "no window was shown";
    const pcb::MazeGeometry& geo = pcb::mazeGeometry();
    std::set<std::pair<int32_t, int32_t>> centres;
    for (const auto& [x, y, w, h] : shown) {
        EXPECT_EQ(w, geo.W * geo.grid);
        EXPECT_EQ(h, geo.H * geo.grid);
        centres.insert({x, y});
    }
    EXPECT_EQ(centres.size(), size_t(pcb::batchSwitches().windowsDone - 1))
        << "every window the sweeps moved to";
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    // A connection that no window holds whole is routed in pieces, window by window (two thirds
    // of the board only when such connections were left).
    EXPECT_GE(s.routed * 10, s.total * 9) << s.line2;
    EXPECT_EQ(unroutedConnections(), s.total - s.routed);
    const std::string out = outsideCheck(dir.path());
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
    std::printf("%s in %d windows\n", s.line2.c_str(), int(pcb::batchSwitches().windowsDone));
}

// A pad walled in on both layers by the routed copper of another net, whose own pads stand
// side by side on the wall: the first maze pass, at a "Retry Cost" of 100 as a new design's
// strategy has it, cannot route out of the wall; the last maze pass of the default sweep rips
// the wall up, routes the pad out and routes the wall's net again.
TEST_F(BatchRun, TheLastMazePassRipsUpWhatWallsAPadIn) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    BoardSpec spec;
    spec.connections = 6;
    buildAutorouteBoard(spec);
    DbCalcMinMax(0, 0);
    DbRec h;
    DbGet(&h);
    const int32_t g = kGrid, X = h.maxX + 6 * g, Y = (h.minY + h.maxY) / 2 / g * g;
    addBlockingPad(X, Y, X + 6 * g, Y);
    // Round the walled pad on layer 1, through a via at the first pad, round again on layer 2.
    const std::vector<std::array<int32_t, 4>> ring{
        {X - 2 * g, Y + 2 * g, 1, 0}, {X - 2 * g, Y - 2 * g, 1, 0}, {X + 2 * g, Y - 2 * g, 1, 0},
        {X + 2 * g, Y + 2 * g, 1, 0}, {X - 2 * g, Y + 2 * g, 2, 1},  {X - 2 * g, Y - 2 * g, 2, 0},
        {X + 2 * g, Y - 2 * g, 2, 0}, {X + 2 * g, Y + 2 * g, 2, 0}, {X - 2 * g + 25 * kMil, Y + 2 * g, 0, 0}};
    addBlockingPad(X - 2 * g, Y + 2 * g, X - 2 * g + 25 * kMil, Y + 2 * g, ring);
    DbGet(&h);
    const int32_t wall = h.connCount;
    std::vector<uint8_t> w(ConnRec::bufferSize);
    outlineTheDesign(4 * g);
    std::vector<uint8_t> sf(SfRec::size);
    SfGet(sf.data());
    for (int p = 0; p < SfRec::passCount; ++p)
        *element(sf.data(), SfRec::retryValues, p) = 100;
    SfPut(sf.data());
    pcb::batchSweepDefault(0x01, true);
    startHost();
    routeBoard();
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    EXPECT_EQ(s.routed, s.total) << s.line2;
    EXPECT_EQ(unroutedConnections(), 0);
    ConnGet(wall, w.data());
    EXPECT_LT(getField(w.data(), ConnRec::cornerCount), int16_t(ring.size())) << "the wall was routed again";
    const std::string out = outsideCheck(dir.path());
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
}

// Keep-outs far off the board, one at the left end of the coordinate range and one far right:
// nothing beyond the outline is routed, so the board stays one map and the sweep one window.
TEST_F(Windows, KeepOutsFarOffTheBoardLeaveItOneMap) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    BoardSpec spec;
    spec.connections = 30;
    buildAutorouteBoard(spec);
    DbCalcMinMax(0, 0);
    DbRec h;
    DbGet(&h);
    const DbRec board = h;
    routetest::keepout(1, -1070000000, h.minY, -1070000000 + 100 * kMil, h.minY + 100 * kMil, ObsKindTraceKeepout);
    routetest::keepout(0, 40000000, h.maxY - 100 * kMil, 40000000 + 100 * kMil, h.maxY, ObsKindTraceKeepout);
    DbCalcMinMax(0, 0);
    DbGet(&h);
    ASSERT_LT(h.minX, -1000000000) << "the design's extents hold the keep-outs";
    const DbBox routed = pcb::routingExtents(h);
    EXPECT_EQ(routed, (DbBox{board.minX, board.minY, board.maxX, board.maxY}));
    pcb::batchSweepDefault(0x01, true);
    startHost();
    EXPECT_FALSE(pcb::mazeGeometry().windowed) << "the board fits one map";
    routeBoard();
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
    EXPECT_EQ(pcb::batchSwitches().windowsDone, 1);
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    EXPECT_EQ(s.routed, s.total) << s.line2;
    const std::string out = outsideCheck(dir.path());
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
}

// A board that fits one map but holds more objects than the router's list: a block of lone pads
// beside the connections. It is routed window by window, windows of the route box, or halves of
// a window until the objects fit when the route box is the whole board.
TEST_F(Windows, ABoardWithMoreObjectsThanTheListIsRoutedInWindows) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    for (const int box : {100, 986}) {
        SCOPED_TRACE("route box " + std::to_string(box));
        TearDown();
        SetUp();
        BoardSpec spec;
        spec.connections = 40;
        spec.seed = 9;
        buildAutorouteBoard(spec);
        DbRec h;
        DbGet(&h);
        const int32_t left = h.maxX + 4 * kGrid;
        for (int32_t i = 0; i < 128 * 128; ++i)
            addLonePad(left + (i % 128) * 2 * kGrid, h.minY + (i / 128) * 2 * kGrid);
        DbCalcMinMax(0, 0);
        std::vector<uint8_t> sf(SfRec::size);
        SfGet(sf.data());
        setField(sf.data(), SfRec::boxWidth, int16_t(box));
        setField(sf.data(), SfRec::boxHeight, int16_t(box));
        SfPut(sf.data());
        pcb::batchSweepDefault(0x01, true);
        startHost();
        ASSERT_TRUE(pcb::mazeGeometry().windowed) << "the board's objects do not fit one window";
        routeBoard();
        EXPECT_FALSE(messageHas("overload"));
        const pcb::RouteStatistics& s = pcb::lastStatistics();
        EXPECT_EQ(s.routed, s.total) << s.line2;
        EXPECT_EQ(unroutedConnections(), 0);
        const std::string out = outsideCheck(dir.path());
        EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
    }
}

// A lattice routed by the batch: every connection routed, the result read from the board by the
// outside check (shapely, networkx) and by the rule check.
class LatticeBoard : public AutorouteFixture {
protected:
    void routeWholeAndCheck(const AutorouteBoard& b) {
        pcb::batchSweepDefault(0x01, true);
        startHost();
        routeBoard();
        const pcb::RouteStatistics& s = pcb::lastStatistics();
        EXPECT_EQ(s.total, b.connections);
        EXPECT_EQ(s.routed, s.total) << s.line2;
        EXPECT_EQ(unroutedConnections(), 0);
        const std::string out = outsideCheck(dir.path());
        EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
        const std::vector<std::string> markers = ruleCheckMarkers();
        EXPECT_TRUE(markers.empty()) << markers.size() << " markers, the first: " << (markers.empty() ? "" : markers.front());
    }
};

class FinePitch : public LatticeBoard, public ::testing::WithParamInterface<int> {};

// Every point of a lattice at 75 mils a pad, on a 25-mil grid: two tracks fit between
// neighbours and a via only between four pads. The batch routes it all, and the result keeps
// the rules. On the lattice of
// 48 (the benchmark's) one connection along a column of pads, its channels filled by the routes
// round it, was given up after two tries and no maze pass took it up again.
TEST_P(FinePitch, TheLatticeIsRoutedWholeAndKeepsTheRules) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    routeWholeAndCheck(buildFinePitchBoard(GetParam(), 7));
}

INSTANTIATE_TEST_SUITE_P(Sides, FinePitch, ::testing::Values(16, 48));

struct ChainedCase {
    const char* name;
    ChainedLatticeSpec spec;
};
void PrintTo(const ChainedCase& c, std::ostream* os) { *os << c.name; }

class ChainedLattice : public LatticeBoard, public ::testing::WithParamInterface<ChainedCase> {};

// 30-mil pads at 75 mils on a 25-mil grid, seven lattice points in ten taken, nets of 2 to 4 pads
// chained: no grid line passes between two neighbouring pads with the spacing kept, only the line
// half a step off does. On the 12 x 12 lattice of seed 1 two connections join pads two steps apart
// with another net's pad between them, which the fast search (grid points only) found no way past.
// At 100 mils, with trace keep-outs of 30 mils over the lattice's squares, one connection of the
// 24 x 24 lattice was given up: every path the search found ran within the spacing of a keep-out
// and was refused, one after another, until the refused segments closed the search. The batch
// routes them all, and the checks (shapely: pads of no net and keep-outs too) find nothing.
TEST_P(ChainedLattice, IsRoutedWholeAndKeepsTheRules) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    routeWholeAndCheck(buildChainedLattice(GetParam().spec));
}

INSTANTIATE_TEST_SUITE_P(Boards, ChainedLattice,
                         ::testing::Values(ChainedCase{"side12seed1", {12, 3, 0.7, 1, 0, 0}},
                                           ChainedCase{"side12seed3", {12, 3, 0.7, 3, 0, 0}},
                                           ChainedCase{"side24seed6", {24, 3, 0.7, 6, 0, 0}},
                                           ChainedCase{"keepouts24seed1", {24, 4, 0.7, 1, 250, 30}}),
                         [](const ::testing::TestParamInfo<ChainedCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace autoroutetest

namespace autoroutetest {
namespace {

class FlowBoard : public AutorouteFixture {};

// The markers of a whole-design check, by type and place.
std::vector<std::string> sortedMarkers() {
    std::vector<std::string> m = ruleCheckMarkers();
    std::sort(m.begin(), m.end());
    return m;
}

// EcoEditor puts the parts of a netlist without a placement beside the board: nothing is routed
// outside the board outline, so their connections stay unrouted and are counted so. (The flow's
// placed board is routed whole: placed_flow_test.cpp.)
TEST_F(FlowBoard, PartsBesideTheBoardKeepTheirConnectionsUnroutedAndCountedSo) {
    ASSERT_NO_FATAL_FAILURE(openCopy(TSN_FLOW_BOARD));
    const std::vector<std::string> before = sortedMarkers();
    ASSERT_FALSE(before.empty()) << "the check runs: the template's texts over pads are markers";
    routeOpenedBoard();
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    ASSERT_GT(s.total, 0);
    EXPECT_EQ(s.routed, 0) << s.line2;
    EXPECT_EQ(unroutedConnections(), s.total);
    EXPECT_EQ(sortedMarkers(), before) << "the run adds no marker";
}

} // namespace
} // namespace autoroutetest

namespace autoroutetest {
namespace {

class OwnStrategy : public AutorouteFixture {
protected:
    static std::array<int16_t, 4> passWords() {
        std::array<uint8_t, SfRec::size> s{};
        SfGet(s.data());
        std::array<int16_t, 4> w{};
        for (int p = 1; p <= 4; ++p)
            w[size_t(p - 1)] = getField(element(s.data(), SfRec::passWords, p), RecField<int16_t>{0});
        return w;
    }
    static void setPassWords(int16_t word) {
        std::array<uint8_t, SfRec::size> s{};
        SfGet(s.data());
        for (int p = 1; p <= 4; ++p)
            setField(element(s.data(), SfRec::passWords, p), RecField<int16_t>{0},
                     p <= 2 ? word : int16_t(0));
        SfPut(s.data());
    }
    // Route mode's run over every connection of the design's own strategy, as Autoroute Area,
    // Part, Net and Connection start it.
    int routeSelection() {
        pcb::installAutorouter(true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        if (pcb::UrObjValidate(0) != 1)
            return -1;
        pcb::UrObjConnFlagsClear(pcb::kObjInRun);
        pcb::mzGoal().attemptKind = int32_t(pcb::AttemptKind::Window);
        const int started = pcb::UrStartRun();
        if (started)
            pcb::runBatch(*host);
        return started;
    }
};

// A board saved before designs got default passes has none in its own strategy (sweep 0): route
// mode's runs give it the default passes and route. A strategy whose passes the designer turned
// off stays off, and the run says there is no pass to run.
TEST_F(OwnStrategy, ABoardSavedWithoutPassesGetsTheDefaultOnesAndPassesTurnedOffStayOff) {
    struct Case {
        const char* what;
        int16_t word; // sweep 0's passes 1 and 2 as saved
        bool routes;
    } cases[] = {
        {"no pass defined", 0, true},
        {"passes turned off", int16_t(pcb::kPassMaze | pcb::kPassPartial), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardSpec spec;
        spec.connections = 8;
        spec.seed = 7;
        buildAutorouteBoard(spec);
        pcb::batchSweepDefault(0x01, true);
        setPassWords(c.word);
        const auto saved = dir.path() / "saved" / ("old" + std::to_string(c.word) + ".qel");
        std::filesystem::create_directories(saved.parent_path());
        ASSERT_EQ(DbSave(saved.string().c_str(), DbSaveDesign), 1);
        DeleteActiveDatabase();
        openCopy(saved);
        ASSERT_EQ(passWords()[0], c.word) << "the board was saved with sweep 0 as the case wants";
        const int started = routeSelection();
        if (c.routes) {
            EXPECT_EQ(started, 1) << host->lastMessage();
            EXPECT_TRUE(passWords()[0] & pcb::kPassEnabled);
            EXPECT_TRUE(passWords()[1] & pcb::kPassEnabled);
            EXPECT_FALSE(routedIds().empty()) << "the run routed";
        } else {
            EXPECT_EQ(started, 0);
            EXPECT_EQ(host->lastMessage(), pcb::engineText(53541));
            EXPECT_EQ(passWords()[0], c.word) << "the designer's passes stay as they were";
            EXPECT_TRUE(routedIds().empty());
        }
        stopHost();
        DeleteActiveDatabase();
    }
}

// The shipped templates already carry their passes: nothing of them is changed.
TEST_F(OwnStrategy, TheShippedTemplatesKeepTheirOwnPasses) {
    const auto templates = platform::installRoot() / "Tessarine/1.1/Templates";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(templates)) {
        if (entry.path().extension() != ".tch")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++seen;
        const auto copy = dir.path() / entry.path().filename();
        std::filesystem::copy_file(entry.path(), copy);
        pcb::EngineHost opened;
        ASSERT_EQ(opened.open(copy.string()), 1) << opened.lastMessage();
        const auto before = passWords();
        EXPECT_TRUE(before[0] & pcb::kPassEnabled);
        EXPECT_FALSE(pcb::sweepZeroDefaultPasses());
        EXPECT_EQ(passWords(), before);
        DeleteActiveDatabase();
    }
    EXPECT_GT(seen, 0) << "no template in " << templates;
}

} // namespace
} // namespace autoroutetest
