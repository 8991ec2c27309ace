// The passes of a sweep that run the rule checks and Cleanup Design through route mode's hooks,
// and the copies a batch writes after its windows and sweeps.
#include "autoroute_fixture.h"
#include "route_checks.h"
#include "saved_board.h"

#include "pcb/autoroute/pass_kinds.h"
#include "pcb/autoroute/sweep_save.h"
#include "pcb/cleanup/cleanup_route_hooks.h"
#include "pcb/drc/drc_route_hooks.h"
#include "pcb/file_commands.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/design_files.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace autoroutetest {
namespace {

using namespace boarddb;

// Sweep 1 with the given pass words (passes 1..4).
void setSweepPasses(const std::array<int, 4>& words) {
    DbRec h;
    DbGet(&h);
    const uint8_t saved = h.strategyIndex;
    h.strategyIndex = 1;
    DbPut(&h);
    std::vector<uint8_t> s(SfRec::size);
    SfGet(s.data());
    for (int p = 1; p <= 4; ++p)
        setField(element(s.data(), SfRec::passWords, p), RecField<int16_t>{0}, int16_t(words[size_t(p - 1)]));
    SfPut(s.data());
    h.strategyIndex = saved;
    DbPut(&h);
}

// Corners where a routed track turns at a right angle on one layer.
int rightAngleCorners() {
    DbRec h;
    DbGet(&h);
    int n = 0;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        const std::vector<uint8_t> r = connRecord(id);
        const int count = getField(r.data(), ConnRec::cornerCount);
        auto at = [&](int i) { return element(r.data(), ConnRec::corners, i); };
        for (int i = 1; i + 1 < count; ++i) {
            const int la = getField(at(i - 1), ConnCorner::layer), lb = getField(at(i), ConnCorner::layer);
            if (la == 0 || la != lb)
                continue;
            const int64_t ax = getField(at(i), ConnCorner::x) - getField(at(i - 1), ConnCorner::x);
            const int64_t ay = getField(at(i), ConnCorner::y) - getField(at(i - 1), ConnCorner::y);
            const int64_t bx = getField(at(i + 1), ConnCorner::x) - getField(at(i), ConnCorner::x);
            const int64_t by = getField(at(i + 1), ConnCorner::y) - getField(at(i), ConnCorner::y);
            if ((ax || ay) && (bx || by) && ax * bx + ay * by == 0)
                ++n;
        }
    }
    return n;
}

class PassKinds : public AutorouteFixture {
protected:
    void SetUp() override {
        AutorouteFixture::SetUp();
        pcb::installDrcRouteHooks(true);
        pcb::installCleanupRouteHooks(true);
    }
    void TearDown() override {
        pcb::installCleanupRouteHooks(false);
        pcb::installDrcRouteHooks(false);
        AutorouteFixture::TearDown();
    }
    // Routes a fresh board of `spec` with the passes `words` of sweep 1.
    void routeWith(const BoardSpec& spec, const std::array<int, 4>& words) {
        buildAutorouteBoard(spec);
        pcb::batchSweepDefault(0x01, true);
        setSweepPasses(words);
        startHost();
        routeBoard();
        ASSERT_EQ(pcb::engine().idleStep, nullptr) << "the batch ended";
    }
};

constexpr int kRoute1 = pcb::kPassEnabled | pcb::kPassHeuristics;
constexpr int kRoute2 = pcb::kPassEnabled | pcb::kPassMaze;

TEST_F(PassKinds, AnAutoDfmPassCleansTheRoutedBoardAndKeepsTheRules) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    BoardSpec spec;
    spec.connections = 50;
    spec.seed = 61;
    routeWith(spec, {kRoute1, kRoute2, 0, 0});
    const int routedBefore = pcb::lastStatistics().routed, cornersBefore = rightAngleCorners();
    ASSERT_GT(cornersBefore, 0) << "the maze leaves right-angle corners to clean";
    stopHost();
    DeleteActiveDatabase();

    pcb::preferences().DFM_FLAGS = 0;
    routeWith(spec, {kRoute1, kRoute2, pcb::kPassEnabled | pcb::kPassAutoDfm, 0});
    EXPECT_EQ(pcb::preferences().DFM_FLAGS, pcb::kAutoDfmOptions) << "the option word keeps the pass's value";
    EXPECT_EQ(Flags['b' - 'a'], 0) << "the batch switch comes back to what the stop left";
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    EXPECT_EQ(s.routed, routedBefore) << "the clean-up unroutes nothing";
    EXPECT_EQ(unroutedConnections(), s.total - s.routed);
    EXPECT_LT(rightAngleCorners(), cornersBefore) << "Cleanup Design mitred the corners";
    const std::string out = outsideCheck(dir.path());
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
    const std::vector<std::string> markers = ruleCheckMarkers();
    EXPECT_TRUE(markers.empty()) << markers.size() << " markers, the first: " << (markers.empty() ? "" : markers.front());
}

TEST_F(PassKinds, AnAutoDfmPassInASweepOverWindowsKeepsEachWindow) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    buildWindowedBoard();
    pcb::batchSweepDefault(0x01, true);
    setSweepPasses({kRoute1, kRoute2, pcb::kPassEnabled | pcb::kPassAutoDfm, 0});
    startHost();
    ASSERT_TRUE(pcb::mazeGeometry().windowed);
    routeBoard();
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
    EXPECT_GT(pcb::batchSwitches().windowsDone, 1);
    EXPECT_FALSE(messageHas("could not be taken up again"));
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    EXPECT_GT(s.routed, 0) << s.line2;
    EXPECT_EQ(unroutedConnections(), s.total - s.routed);
    const std::string out = outsideCheck(dir.path());
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
}

// Connection 1 routed on layer 1 from its first pad over the first pad of connection 2 (another
// net) to its second pad.
std::vector<uint8_t> plantShort() {
    std::vector<uint8_t> a = connRecord(1), b = connRecord(2);
    a.resize(ConnRec::bufferSize);
    std::vector<uint8_t> end(element(a.data(), ConnRec::corners, 1), element(a.data(), ConnRec::corners, 2));
    const uint8_t* pad = element(b.data(), ConnRec::corners, 0);
    setField(a.data(), ConnRec::cornerCount, int16_t(3));
    uint8_t* first = element(a.data(), ConnRec::corners, 0);
    setField(first, ConnCorner::layer, uint8_t(1));
    setField(first, ConnCorner::width, kWidth);
    uint8_t* middle = element(a.data(), ConnRec::corners, 1);
    std::copy(first, first + end.size(), middle);
    setField(middle, ConnCorner::x, getField(pad, ConnCorner::x));
    setField(middle, ConnCorner::y, getField(pad, ConnCorner::y));
    std::copy(end.begin(), end.end(), element(a.data(), ConnRec::corners, 2));
    ConnPut(1, a.data());
    return connRecord(1);
}

struct CheckCase {
    const char* name;
    int pass;             // the check pass, run before the routing passes
    bool markers;         // the check leaves markers
    bool plantedStays;    // the planted track is left as it is (else it is routed again, clear of the pad)
};

class CheckPasses : public PassKinds, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckPasses, ACheckPassSeesAPlantedShort) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    const CheckCase& c = GetParam();
    BoardSpec spec;
    spec.connections = 20;
    spec.seed = 62;
    buildAutorouteBoard(spec);
    pcb::batchSweepDefault(0x01, true);
    setSweepPasses({pcb::kPassEnabled | c.pass, kRoute1, kRoute2, 0});
    const std::vector<uint8_t> planted = plantShort();
    pcb::preferences().DRC_RULES = 0x26E;
    pcb::DrcLoadOptions();
    startHost();
    routeBoard();
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.errorCount > 0, c.markers) << h.errorCount << " markers";
    const std::vector<uint8_t> victim = connRecord(2);
    const uint8_t* pad = element(victim.data(), ConnRec::corners, 0);
    for (int32_t id = 1; id <= h.errorCount; ++id) {
        uint8_t m[ErrorRec::size];
        DbErrorGet(id, m);
        EXPECT_LE(std::abs(getField(m, ErrorRec::x) - getField(pad, ConnCorner::x)), kGrid) << "the marker is at the pad";
        EXPECT_LE(std::abs(getField(m, ErrorRec::y) - getField(pad, ConnCorner::y)), kGrid);
    }
    EXPECT_EQ(connRecord(1) == planted, c.plantedStays);
    const std::string out = outsideCheck(dir.path());
    EXPECT_EQ(out.substr(0, 3) == "ok\n", !c.plantedStays) << out;
    EXPECT_FALSE(messageHas("not available")) << pcb::autorouteMessages().front();
    EXPECT_EQ(unroutedConnections(), pcb::lastStatistics().total - pcb::lastStatistics().routed);
}

INSTANTIATE_TEST_SUITE_P(Passes, CheckPasses,
                         ::testing::Values(CheckCase{"SpaceCheck", pcb::kPassSpaceCheck, true, true},
                                           CheckCase{"AutoCde", pcb::kPassAutoCde, false, false}),
                         [](const ::testing::TestParamInfo<CheckCase>& p) { return std::string(p.param.name); });

TEST_F(PassKinds, WithoutTheHooksAPassOperationIsReportedAndTheRestRouted) {
    pcb::installCleanupRouteHooks(false);
    pcb::installDrcRouteHooks(false);
    BoardSpec spec;
    spec.connections = 20;
    spec.seed = 63;
    routeWith(spec, {kRoute2, pcb::kPassEnabled | pcb::kPassSpaceCheck, pcb::kPassEnabled | pcb::kPassAutoDfm,
                     pcb::kPassEnabled | pcb::kPassAutoCde});
    EXPECT_TRUE(messageHas("Space Check pass skipped"));
    EXPECT_TRUE(messageHas("Auto DFM pass skipped"));
    EXPECT_TRUE(messageHas("Auto CDE pass skipped"));
    EXPECT_GE(pcb::lastStatistics().routed * 10, spec.connections * 8) << pcb::lastStatistics().line2;
}

// Runs in a folder of its own, so that a copy written to the current folder shows.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& to) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(to);
    }
    ~CurrentFolder() { std::filesystem::current_path(saved_); }

private:
    std::filesystem::path saved_;
};

// The copies go beside the design's file, never into the current folder.
TEST_F(PassKinds, TheCopiesAfterEachWindowAndSweepAreWrittenWhenAskedAndReadBack) {
    const auto elsewhere = dir.path() / "current";
    std::filesystem::create_directory(elsewhere);
    const CurrentFolder here(elsewhere);
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        const auto folder = dir.path() / (asked ? "asked" : "not");
        std::filesystem::create_directory(folder);
        BoardSpec spec;
        spec.connections = 20;
        spec.seed = 64;
        buildAutorouteBoard(spec);
        pcb::batchSweepDefault(0x01, true);
        DbRec h;
        DbGet(&h);
        h.backupAfterPass = asked ? 1 : 0;
        DbPut(&h);
        const std::string design = (folder / "board.qel").string();
        ASSERT_EQ(DbSave(design.c_str(), DbSaveDesign), 1);
        pcb::fileState().currentDesignName = design;
        startHost();
        routeBoard();
        const pcb::RouteStatistics s = pcb::lastStatistics();
        EXPECT_EQ(std::filesystem::exists(folder / "SWEEP1.QEL"), asked);
        EXPECT_EQ(std::filesystem::exists(folder / "BACKUP1.QEL"), asked);
        stopHost();
        DeleteActiveDatabase();
        pcb::fileState().currentDesignName.clear();
        if (!asked)
            continue;
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "nothing lands in the current folder";
        ASSERT_EQ(DbLoad((folder / "SWEEP1.QEL").string().c_str(), 0), 1);
        DbGet(&h);
        EXPECT_EQ(h.connCount, s.total);
        EXPECT_EQ(h.connCount - unroutedConnections(), s.routed) << "the copy holds the routes of the sweep";
        DeleteActiveDatabase();
    }
}

// A maze pass of the batch shoves as its kind says: one that is not FAST steps the track
// samples of a route aside with pushes and rebuilds pad exits towards the route, a FAST one does
// neither (the maze's fast search, which every batch pass makes, is no FAST pass). Each board is
// saved and read back on its own (saved_board_check.py).
class ShoveByPassKind : public AutorouteFixture {
protected:
    // Routes the board built by `build` with the default sweep, its maze pass FAST or not; the
    // saved board's check.
    template <class Build> std::string routeWith(bool fast, Build build) {
        build();
        pcb::batchSweepDefault(0x01, false);
        const int maze = pcb::kPassEnabled | pcb::kPassMaze | pcb::kPassPartial;
        setSweepPasses({fast ? maze | pcb::kPassFast : maze, 0, 0, 0});
        startHost();
        routeBoard();
        const std::string check = routetest::savedBoardCheck(dir.path());
        stopHost();
        DeleteActiveDatabase();
        return check;
    }
};

// The channel board: the route up the channel is made only by samples that step half a step
// aside and push; a FAST pass leaves the connection unrouted.
TEST_F(ShoveByPassKind, OnlyAPassThatIsNotFastRoutesUpTheChannelHalfAStepAside) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "not fast");
        routetest::ChannelBoard c;
        const std::string check = routeWith(fast, [&] { c = routetest::buildChannelBoard(); });
        EXPECT_EQ(check.substr(0, 3), "ok\n") << check;
        // Half a step aside, or unrouted (-1).
        EXPECT_EQ(routetest::farthestRightOf(check, c.net, c.x), fast ? -1 : 25) << check;
    }
}

// Two pads on one layer, the second six steps east and two north of the first: the maze leaves
// the first pad along the diagonal (as a FAST pass keeps it); the exit is rebuilt to leave
// eastwards, towards the route's far end.
TEST_F(ShoveByPassKind, APassThatIsNotFastRebuildsThePadExitTowardsTheRoute) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const int32_t g = routetest::kGrid;
    const std::string check = routeWith(false, [&] {
        routetest::PadBoardSpec spec;
        spec.layers = 1;
        spec.pads = {{10 * g, 10 * g}, {16 * g, 12 * g}};
        spec.links = {{0, 1}};
        routetest::buildPadBoard(spec);
    });
    EXPECT_EQ(check.substr(0, 3), "ok\n") << check;
    const auto corners = routetest::routedCorners(check, 1);
    ASSERT_GE(corners.size(), 3u) << check;
    EXPECT_GT(corners[1].first, corners[0].first) << check;
    EXPECT_EQ(corners[1].second, corners[0].second) << "left eastwards: " << check;
}

} // namespace
} // namespace autoroutetest
