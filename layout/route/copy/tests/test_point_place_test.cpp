// Automatic test points through the headless host in route mode: straight tracks, 45-degree
// bends, vias turned into test points, locked and arc copper left alone, the refusals, and
// random routed boards judged outside by shapely (spacing) and networkx (the pads still joined).
#include "copy_board.h"
#include "copy_session.h"

#include "pcb/drc/checks.h"
#include "pcb/drc/working_set.h"
#include "pcb/quad_tree.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/route/copy/copy_route_hooks.h"
#include "pcb/route/copy/test_point_place.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"

#include "boarddb/conn_edit.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"

#include "boarddb/attributes.h"
#include "boarddb/footprints.h"

#include <cmath>
#include <map>
#include <random>

namespace copytest {
namespace {


struct TestPoint {
    int32_t x, y;
};

std::vector<TestPoint> testPoints() {
    DbRec h;
    DbGet(&h);
    std::vector<TestPoint> out;
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t r[CompRec::size];
        CompGet(c, r);
        if (getField(r, CompRec::kindFlags) & CompKindTestPoint)
            out.push_back({getField(r, CompRec::x), getField(r, CompRec::y)});
    }
    return out;
}

std::vector<int> markerTypes() {
    DbRec h;
    DbGet(&h);
    std::vector<int> out;
    for (int32_t id = 1; id <= h.errorCount; ++id) {
        uint8_t m[ErrorRec::size];
        DbErrorGet(id, m);
        out.push_back(getField(m, ErrorRec::errorType));
    }
    return out;
}

class TestPoints : public CopySession {
protected:
    void TearDown() override {
        pcb::Preferences& p = pcb::preferences();
        p.TEST_PT_VIAS_ALLOWED = p.TEST_PT_UNDER_COMPS = p.PIN_TEST_PTS = p.TEST_PT_PITCH = 0;
        CopySession::TearDown();
    }
    // A two-pad net at (x1, y) .. (x2, y) routed on L1 by the corners between; its id and pads.
    struct Net {
        int32_t net, a, b, conn;
    };
    Net straight(const std::string& name, int32_t y, bool needs = true, uint16_t flags = 0) {
        Net n{net(name, needs), pad(10 * g, y), pad(20 * g, y), 0};
        n.conn = conn(n.net, n.a, n.b, {{10 * g, y, 1, 0, flags}, {20 * g, y, 0, 0, flags}});
        return n;
    }
};

// The working-set check in route mode, with the quad tree built beside the router (its maze
// released, or kept in place as the window checks keep it), for a test-point padstack that is a
// via padstack and one that is not: a level gets the same answer however often it is asked.
TEST_F(TestPoints, TheWorkingSetCheckAnswersALevelTheSameEveryTime) {
    for (const bool keepMaze : {false, true})
        for (const bool padstackIsVia : {true, false}) {
            SCOPED_TRACE(std::to_string(keepMaze) + " " + std::to_string(padstackIsVia));
            startBoard(true, routetest::kGrid, padstackIsVia);
            const Net a = straight("A", 10 * g);
            straight("B", 10 * g + 30 * kMil, false);
            finish(0, 0, 40 * g, 40 * g);
            enterRouteMode();
            std::unique_ptr<pcb::MazeKeptForQuadTree> keep;
            if (keepMaze)
                keep = std::make_unique<pcb::MazeKeptForQuadTree>();
            pcb::DrcRefresh();
            pcb::MzQTreeInit();
            for (const int32_t x : {12 * g, 15 * g})
                for (const int32_t dy : {0, 20 * kMil}) {
                    std::vector<uint8_t> r(ConnRec::bufferSize);
                    ConnGet(a.conn, r.data());
                    ConnCrnAdd(r.data(), 0, 1);
                    uint8_t* c = element(r.data(), ConnRec::corners, 1);
                    setField(c, ConnCorner::x, x);
                    setField(c, ConnCorner::y, 10 * g + dy);
                    setField(c, ConnCorner::via, uint8_t(kTestPad));
                    AltPush();
                    AltPut(DbKind::Conn, a.conn, 0, r.data());
                    pcb::MzQTreeUpdateAlt();
                    const int first = pcb::CheckAlt(1), strict = pcb::CheckAltStrict(0);
                    for (int k = 0; k < 3; ++k) {
                        EXPECT_EQ(pcb::CheckAlt(1), first) << x << " " << dy << " call " << k;
                        EXPECT_EQ(pcb::CheckAltStrict(0), strict) << x << " " << dy << " call " << k;
                    }
                    EXPECT_EQ(first, dy == 0 ? 1 : 0) << x << " " << dy;
                    AltPop(0);
                    pcb::MzQTreeUpdateAlt();
                }
            pcb::MzQTreeClose();
            keep.reset();
            nextDesign();
        }
}

// Straight tracks get a test point each on the track, away from the pads; the 45-degree bend
// gets one on its corner; the net that needs none is left; every net stays joined and clear.
TEST_F(TestPoints, StraightTracksAndBendsGetATestPointOnTheirCopper) {
    startBoard();
    const Net a = straight("A", 10 * g), b = straight("B", 20 * g), quiet = straight("C", 30 * g, false);
    Net bend{net("D", true), pad(10 * g, 40 * g), pad(20 * g, 46 * g), 0};
    bend.conn = conn(bend.net, bend.a, bend.b, {{10 * g, 40 * g, 1}, {14 * g, 40 * g, 1}, {20 * g, 46 * g, 0}});
    finish(0, 0, 40 * g, 60 * g);
    const auto quietBefore = cornersOf(quiet.conn);
    enterRouteMode();

    EXPECT_EQ(host->command(30298), 1);
    EXPECT_EQ(host->window().mode, pcb::ModeRoute);
    const pcb::TpRunCounts& run = pcb::tpLastRun();
    EXPECT_EQ(run.atCorner, 1) << "the bend";
    EXPECT_EQ(run.onSegment, 2) << "the two straight tracks";

    const std::vector<TestPoint> tps = testPoints();
    ASSERT_EQ(tps.size(), 3u);
    int onA = 0, onB = 0, onBend = 0;
    for (const TestPoint& t : tps) {
        onA += t.y == 10 * g && t.x > 10 * g && t.x < 20 * g;
        onB += t.y == 20 * g && t.x > 10 * g && t.x < 20 * g;
        onBend += t.x == 14 * g && t.y == 40 * g;
    }
    EXPECT_EQ(onA, 1);
    EXPECT_EQ(onB, 1);
    EXPECT_EQ(onBend, 1);
    for (const int t : markerTypes())
        EXPECT_NE(t, 23) << "no net is left without a test point";
    EXPECT_EQ(judge(dir.path(), {{a.a, a.b}, {b.a, b.b}, {bend.a, bend.b}}), "ok\n");
    const auto quietAfter = cornersOf(quiet.conn);
    ASSERT_EQ(quietAfter.size(), quietBefore.size());
    EXPECT_EQ(quietAfter[0].via, 0);

    // A second run finds every net served and adds nothing.
    EXPECT_EQ(host->command(30298), 1);
    EXPECT_EQ(testPoints().size(), 3u);
}

// Copper the user locked, arcs (whose centre is no place on copper), and segments no longer than
// a grid step give no test point: the net is marked as still needing one (type 23).
TEST_F(TestPoints, LockedArcAndShortCopperIsLeftAndMarked) {
    struct Case {
        const char* what;
        std::vector<C> corners;
    };
    const int32_t y = 10 * g;
    const std::vector<Case> cases = {
        {"locked", {{10 * g, y, 1, 0, 1}, {15 * g, y, 1, 0, 1}, {20 * g, y, 0, 0, 1}}},
        {"arc", {{10 * g, y, 1}, {10 * g, y + 5 * g, 1, 0, 4}, {15 * g, y + 5 * g, 0}}},
        {"one grid step each", {{10 * g, y, 1}, {11 * g, y, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startBoard();
        const int32_t n = net("A", true);
        const int32_t p1 = pad(10 * g, y), p2 = pad(c.corners.back().x, c.corners.back().y);
        const int32_t id = conn(n, p1, p2, c.corners);
        finish(0, 0, 40 * g, 40 * g);
        const auto before = cornersOf(id);
        enterRouteMode();
        EXPECT_EQ(pcb::TpAutoPlace(), 1);
        EXPECT_TRUE(testPoints().empty());
        const auto after = cornersOf(id);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].x, before[i].x);
            EXPECT_EQ(after[i].y, before[i].y);
            EXPECT_EQ(after[i].via, 0);
            EXPECT_EQ(after[i].flags, before[i].flags) << "locks stay";
        }
        const std::vector<int> types = markerTypes();
        EXPECT_EQ(std::count(types.begin(), types.end(), 23), 1);
        nextDesign();
    }
}

// With vias allowed as test points, the via of a layer change becomes the test point; without,
// the via is never replaced and the test point goes on the track.
TEST_F(TestPoints, ViasBecomeTestPointsOnlyWhenAllowed) {
    for (const int allowed : {1, 0}) {
        SCOPED_TRACE(allowed);
        startBoard();
        const int32_t n = net("A", true);
        const int32_t p1 = pad(10 * g, 10 * g), p2 = pad(20 * g, 10 * g);
        conn(n, p1, p2, {{10 * g, 10 * g, 1}, {15 * g, 10 * g, 2, 1}, {20 * g, 10 * g, 0}});
        finish(0, 0, 40 * g, 40 * g);
        pcb::preferences().TEST_PT_VIAS_ALLOWED = allowed;
        enterRouteMode();
        EXPECT_EQ(pcb::TpAutoPlace(), 1);
        const pcb::TpRunCounts run = pcb::tpLastRun();
        EXPECT_EQ(run.fromVia, allowed);
        const std::vector<TestPoint> tps = testPoints();
        ASSERT_EQ(tps.size(), 1u);
        EXPECT_EQ(tps[0].x == 15 * g, allowed == 1) << tps[0].x;
        EXPECT_EQ(judge(dir.path(), {{p1, p2}}), "ok\n");
        nextDesign();
    }
}

// A test-point padstack that is no via padstack cannot stand in a track: the run leaves the
// track alone (installing it would end the program) and marks the net.
TEST_F(TestPoints, ATestPointPadstackThatIsNoViaIsNeverPutIntoATrack) {
    startBoard(true, routetest::kGrid, false);
    const Net a = straight("A", 10 * g);
    finish(0, 0, 40 * g, 40 * g);
    const auto before = cornersOf(a.conn);
    enterRouteMode();
    EXPECT_EQ(pcb::TpAutoPlace(), 1);
    EXPECT_TRUE(testPoints().empty());
    EXPECT_EQ(cornersOf(a.conn).size(), before.size());
    const std::vector<int> types = markerTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), 23), 1);
}

// A net that names its own test-point padstacks (flag 0x40 and a key-7 attribute) takes the one it
// names even where the layer prefers a smaller one; a net naming none, or naming only a padstack
// that is no test point, takes the layer's.
TEST_F(TestPoints, ANetThatNamesItsTestPointPadstacksTakesOnlyThose) {
    startBoard();
    roundPads(1, "VIA24", routetest::kViaRadius, ThruFlagTestPoint); // larger than TP20
    const Net own = straight("A", 10 * g), plain = straight("B", 20 * g), padOnly = straight("C", 30 * g);
    // The attribute sets the net's flag 0x40 itself (for a via padstack).
    auto name = [](int32_t net, int padstack) {
        uint8_t a[AttrRec::size] = {};
        setField(a, AttrRec::key, AttrKeyNetVia);
        setField(a, AttrRec::majorKind, uint8_t(DbKind::Net));
        setField(a, AttrRec::majorId, int16_t(net));
        setField(a, AttrRec::minorId, int16_t(padstack));
        setField(a, AttrRec::number, 1);
        AttrPut(a);
    };
    name(own.net, 1);
    name(padOnly.net, kPadstack);
    finish(0, 0, 40 * g, 40 * g);
    enterRouteMode();
    EXPECT_EQ(pcb::TpNetHasAttrPadstacks(own.net), 1);
    EXPECT_EQ(pcb::TpNetHasAttrPadstacks(plain.net), 0);
    EXPECT_EQ(pcb::TpNetHasAttrPadstacks(padOnly.net), 0) << "the pad's padstack is no test point";
    EXPECT_EQ(host->command(30298), 1);
    DbRec h;
    DbGet(&h);
    std::map<int32_t, int> padstackAtY;
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t r[CompRec::size];
        CompGet(c, r);
        if (getField(r, CompRec::kindFlags) & CompKindTestPoint)
            padstackAtY[getField(r, CompRec::y)] = SymGetThru(getField(r, CompRec::footprint), 1);
    }
    ASSERT_EQ(padstackAtY.size(), 3u);
    EXPECT_EQ(padstackAtY[10 * g], 1) << "the net's own";
    EXPECT_EQ(padstackAtY[20 * g], 2) << "the layer's preferred, the smaller pad";
    EXPECT_EQ(padstackAtY[30 * g], 2);
    EXPECT_EQ(judge(dir.path(), {{own.a, own.b}, {plain.a, plain.b}, {padOnly.a, padOnly.b}}), "ok\n");
}

// Artwork mode takes the command too and adds the same test point.
TEST_F(TestPoints, ArtworkModeRunsTheCommandToo) {
    startBoard();
    const Net a = straight("A", 10 * g);
    finish(0, 0, 40 * g, 40 * g);
    host = std::make_unique<pcb::EngineHost>();
    host->tickStep = 500;
    pcb::installRouter(true);
    pcb::installCopyRouteHooks(true);
    pcb::uigraph_enterRouteMode(pcb::ModeArtwork);
    ASSERT_EQ(host->window().mode, pcb::ModeArtwork);
    EXPECT_EQ(host->command(30298), 1);
    EXPECT_EQ(testPoints().size(), 1u);
    EXPECT_EQ(judge(dir.path(), {{a.a, a.b}}), "ok\n");
}

// No test-point padstack, or no net that needs one: the reason is shown and nothing changes.
TEST_F(TestPoints, RefusalsSayWhyAndChangeNothing) {
    for (const bool padstack : {false, true}) {
        startBoard(padstack);
        straight("A", 10 * g, padstack == false);
        finish(0, 0, 40 * g, 40 * g);
        enterRouteMode();
        const std::string before = describe({});
        EXPECT_EQ(pcb::TpAutoPlace(), 0);
        EXPECT_EQ(host->lastMessage(), pcb::engineText(padstack ? 61224 : 61222));
        EXPECT_EQ(host->lastMessage().find("undefined"), std::string::npos) << host->lastMessage();
        EXPECT_EQ(describe({}), before);
        nextDesign();
    }
}

// Random boards of 45-degree routes, one net needing a test point per row: every test point
// lies on its net's copper, keeps the spacing to the other nets' copper and the pitch to the
// other test points, and every net stays joined (shapely and networkx).
TEST_F(TestPoints, RandomRoutedBoardsStayJoinedAndClear) {
    std::mt19937_64 rng(79);
    auto pick = [&](int lo, int hi) { return lo + int(rng() % uint64_t(hi - lo + 1)); };
    for (int board = 0; board < 4; ++board) {
        SCOPED_TRACE(board);
        startBoard();
        std::vector<std::pair<int32_t, int32_t>> joins;
        for (int row = 0; row < 5; ++row) {
            const int32_t y = (10 + 8 * row) * g;
            const int32_t n = net("N" + std::to_string(row), true);
            const int32_t x1 = pick(4, 8) * g, x2 = pick(24, 30) * g;
            const int32_t p1 = pad(x1, y), p2 = pad(x2, y);
            // Up or down by a few steps at 45 degrees, along, and back.
            const int32_t rise = pick(-3, 3) * g, run1 = x1 + pick(2, 6) * g;
            const int layer = pick(1, 2);
            const int32_t back = run1 + std::abs(rise);
            const std::vector<C> cs = {{x1, y, 1},
                                       {run1, y, layer, layer == 2 ? 1 : 0},
                                       {back, y + rise, layer},
                                       {x2 - std::abs(rise), y + rise, layer},
                                       {x2, y, 0}};
            conn(n, p1, p2, cs);
            joins.emplace_back(p1, p2);
        }
        finish(0, 0, 40 * g, 60 * g);
        pcb::preferences().TEST_PT_PITCH = pick(0, 1) ? 100 * kMil : 0;
        pcb::preferences().TEST_PT_VIAS_ALLOWED = pick(0, 1);
        enterRouteMode();
        EXPECT_EQ(pcb::TpAutoPlace(), 1);
        EXPECT_FALSE(testPoints().empty());
        EXPECT_EQ(judge(dir.path(), joins), "ok\n");
        nextDesign();
    }
}

} // namespace
} // namespace copytest
