// Cleanup Design on small boards, one per pattern: the pattern is gone afterwards, the same pads
// stay joined (networkx) and no spacing rule is broken (shapely), both read from the records.
#include "route_fixture.h"
#include "track_board.h"

#include "cleanup_board.h"

#include "pcb/cleanup/cleanup.h"
#include "pcb/preferences.h"
#include "pcb/cleanup/dfm_passes.h"
#include "pcb/route/map_updates.h"
#include "pcb/quad_tree.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace cleanuptest {
namespace {

using namespace boarddb;
using namespace routetest;
using namespace shovetest;

constexpr int32_t G = kGrid;

std::string outside(const std::filesystem::path& folder, const char* name) { return checkOutside(folder, name); }

std::vector<std::pair<int32_t, int32_t>> viaPlaces(int32_t conn) {
    const auto r = connRecord(conn);
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int k = 0; k < getField(r.data(), ConnRec::cornerCount); ++k) {
        const uint8_t* c = element(r.data(), ConnRec::corners, k);
        if (getField(c, ConnCorner::via))
            out.emplace_back(getField(c, ConnCorner::x), getField(c, ConnCorner::y));
    }
    return out;
}

std::vector<std::array<int32_t, 3>> cornersOf(int32_t conn) {
    const auto r = connRecord(conn);
    std::vector<std::array<int32_t, 3>> out;
    for (int k = 0; k < getField(r.data(), ConnRec::cornerCount); ++k) {
        const uint8_t* c = element(r.data(), ConnRec::corners, k);
        out.push_back({getField(c, ConnCorner::x), getField(c, ConnCorner::y), getField(c, ConnCorner::layer)});
    }
    return out;
}

// Two connections A and B of one net leaving pad P1; what each case builds and expects.
struct CleanupCase {
    const char* name;
    uint16_t flags;
    std::function<void(int32_t net, int32_t p1, int via, int32_t* a, int32_t* b)> build;
    std::function<void(int32_t a, int32_t b, bool changed)> expect;
    bool changes;
};

void PrintTo(const CleanupCase& c, std::ostream* os) { *os << c.name; }

class CleanupRunner : public RouteFixture {};
class CleanupPass : public RouteFixture, public ::testing::WithParamInterface<CleanupCase> {};

TEST_P(CleanupPass, RemovesThePatternKeepingConnectivityAndSpacing) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const CleanupCase cc = GetParam();
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    int32_t a = 0, b = 0;
    start(spec, [&] {
        const int32_t net = addNet("N");
        const int32_t p1 = addPad(5 * G, 10 * G);
        cc.build(net, p1, 1, &a, &b);
        DbCalcMinMax(0, 0);
    });
    const std::string before = outside(dir.path(), "before.txt");
    const auto aBefore = cornersOf(a), bBefore = cornersOf(b);
    pcb::preferences().DFM_FLAGS = int16_t(cc.flags);
    pcb::CleanupDesign();
    pcb::preferences().DFM_FLAGS = int16_t(pcb::kDfmDefaultFlags);
    const bool changed = cornersOf(a) != aBefore || cornersOf(b) != bBefore;
    EXPECT_EQ(changed, cc.changes);
    cc.expect(a, b, changed);
    const std::string out = outside(dir.path(), "after.txt");
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
    EXPECT_EQ(groupsOf(out), groupsOf(before));
}

// A: P1 -> via VA -> P2; B: P1 -> via VB, `gap` above VA -> P3.
void twoVias(int32_t gap, int32_t net, int32_t p1, int via, int32_t* a, int32_t* b) {
    const int32_t p2 = addPad(15 * G, 10 * G), p3 = addPad(10 * G, 16 * G);
    *a = addTrack(net, p1, p2, {{5 * G, 10 * G, 1, 0, 0}, {10 * G, 10 * G, 2, via, 0}, {15 * G, 10 * G, 0, 0, 0}});
    *b = addTrack(net, p1, p3,
                  {{5 * G, 10 * G, 1, 0, 0}, {10 * G, 10 * G + gap, 2, via, 0}, {10 * G, 16 * G, 0, 0, 0}});
}

// A: P1 up then right to C, on to P2; B: P1 right then up to C, on to P3 (equal lengths).
void twoRoutes(int32_t net, int32_t p1, int, int32_t* a, int32_t* b) {
    const int32_t p2 = addPad(12 * G, 20 * G), p3 = addPad(18 * G, 14 * G);
    *a = addTrack(net, p1, p2,
                  {{5 * G, 10 * G, 1, 0, 0}, {5 * G, 14 * G, 1, 0, 0}, {12 * G, 14 * G, 1, 0, 0}, {12 * G, 20 * G, 0, 0, 0}});
    *b = addTrack(net, p1, p3,
                  {{5 * G, 10 * G, 1, 0, 0}, {12 * G, 10 * G, 1, 0, 0}, {12 * G, 14 * G, 1, 0, 0}, {18 * G, 14 * G, 0, 0, 0}});
}

// A and B share P1..C; there A turns up for three steps and then right to P2, B runs right.
void partAtRightAngle(int32_t net, int32_t p1, int, int32_t* a, int32_t* b) {
    const int32_t p2 = addPad(16 * G, 13 * G), p3 = addPad(20 * G, 10 * G);
    *a = addTrack(net, p1, p2,
                  {{5 * G, 10 * G, 1, 0, 0}, {10 * G, 10 * G, 1, 0, 0}, {10 * G, 13 * G, 1, 0, 0}, {16 * G, 13 * G, 0, 0, 0}});
    *b = addTrack(net, p1, p3, {{5 * G, 10 * G, 1, 0, 0}, {10 * G, 10 * G, 1, 0, 0}, {20 * G, 10 * G, 0, 0, 0}});
}

void slidAlongB(int32_t a, int32_t, bool) {
    const std::vector<std::array<int32_t, 3>> want{
        {5 * G, 10 * G, 1}, {16 * G, 10 * G, 1}, {16 * G, 13 * G, 0}};
    EXPECT_EQ(cornersOf(a), want) << "A follows B's track to below P2";
}

void sharesRouteToC(int32_t a, int32_t b, bool changed) {
    if (!changed)
        return;
    const auto ca = cornersOf(a), cb = cornersOf(b);
    ASSERT_GE(ca.size(), 3u);
    ASSERT_GE(cb.size(), 3u);
    // The straight run through the common corner may have been reduced away: both leave the pin
    // along the same first segment.
    EXPECT_EQ(std::vector(ca.begin(), ca.begin() + 2), std::vector(cb.begin(), cb.begin() + 2));
}

void viasShared(int32_t a, int32_t b, bool changed) {
    if (changed)
        EXPECT_EQ(viaPlaces(b), viaPlaces(a));
    else
        EXPECT_NE(viaPlaces(b), viaPlaces(a));
}

// Directions in arc minutes (21600 a turn) of the routed segments, and the tests of each pattern.
int32_t direction(const std::array<int32_t, 3>& a, const std::array<int32_t, 3>& b) {
    const double m = std::atan2(double(b[1]) - a[1], double(b[0]) - a[0]) * 10800.0 / M_PI;
    return (int32_t(std::lround(m)) + 21600) % 21600;
}

void segmentsOn45(int32_t a, int32_t, bool) {
    const auto c = cornersOf(a);
    for (size_t k = 0; k + 1 < c.size(); ++k)
        if (c[k][2] && (c[k][0] != c[k + 1][0] || c[k][1] != c[k + 1][1])) {
            EXPECT_EQ(direction(c[k], c[k + 1]) % 2700, 0) << "segment " << k;
        }
}

void noRightCorner(int32_t a, int32_t, bool) {
    const auto c = cornersOf(a);
    for (size_t k = 1; k + 1 < c.size(); ++k) {
        const int32_t turn = std::abs(direction(c[k], c[k - 1]) - direction(c[k], c[k + 1]));
        EXPECT_TRUE(turn != 5400 && turn != 16200) << "corner " << k;
    }
}

void noHairpin(int32_t a, int32_t, bool) {
    const auto c = cornersOf(a);
    for (size_t k = 0; k + 3 < c.size(); ++k)
        EXPECT_NE(std::abs(direction(c[k], c[k + 1]) - direction(c[k + 2], c[k + 3])), 10800) << "run " << k;
}

// Both ends leave their pad on the 45-degree grid, with no corner inside the pad.
void exitsClean(int32_t a, int32_t, bool) {
    auto c = cornersOf(a);
    for (int end = 0; end < 2; ++end, std::reverse(c.begin(), c.end())) {
        ASSERT_GE(c.size(), 2u);
        EXPECT_EQ(direction(c[0], c[1]) % 2700, 0) << "end " << end;
        for (size_t k = 1; k + 1 < c.size(); ++k)
            EXPECT_GE(std::hypot(double(c[k][0]) - c[0][0], double(c[k][1]) - c[0][1]), kPadRadius) << "corner " << k;
    }
}

// The corner after a via lies on it or outside its pad grown by half the track.
void viaExitsClear(int32_t a, int32_t, bool) {
    const auto c = cornersOf(a);
    const auto vias = viaPlaces(a);
    for (size_t k = 0; k < c.size(); ++k)
        for (const auto& v : vias) {
            const double d = std::hypot(double(c[k][0]) - v.first, double(c[k][1]) - v.second);
            EXPECT_TRUE(d == 0 || d >= kViaRadius + kWidth / 2) << "corner " << k << " is " << d << " from a via";
        }
}

// Segments of A and B that meet at a point leave it at 0 or at least 90 degrees apart.
void noAcuteBetween(int32_t a, int32_t b, bool) {
    const auto ca = cornersOf(a), cb = cornersOf(b);
    for (size_t i = 0; i + 1 < ca.size(); ++i)
        for (size_t j = 0; j + 1 < cb.size(); ++j)
            for (int ea = 0; ea < 2; ++ea)
                for (int eb = 0; eb < 2; ++eb) {
                    const auto& p = ca[i + ea];
                    const auto& q = cb[j + eb];
                    if (p[0] != q[0] || p[1] != q[1] || !ca[i][2] || ca[i][2] != cb[j][2])
                        continue;
                    const int32_t d = std::abs(direction(p, ca[i + 1 - ea]) - direction(q, cb[j + 1 - eb]));
                    EXPECT_TRUE(d == 0 || (d >= 5400 && d <= 16200)) << "segments " << i << " and " << j;
                }
}

// A runs from P1 at about 27 degrees to P2.
void slantedRoute(int32_t net, int32_t p1, int, int32_t* a, int32_t* b) {
    const int32_t p2 = addPad(17 * G, 16 * G);
    *a = *b = addTrack(net, p1, p2, {{5 * G, 10 * G, 1, 0, 0}, {17 * G, 16 * G, 0, 0, 0}});
}

// A turns by a right angle between legs of 5 and 8 steps.
void rightAngleRoute(int32_t net, int32_t p1, int, int32_t* a, int32_t* b) {
    const int32_t p2 = addPad(10 * G, 18 * G);
    *a = *b = addTrack(net, p1, p2, {{5 * G, 10 * G, 1, 0, 0}, {10 * G, 10 * G, 1, 0, 0}, {10 * G, 18 * G, 0, 0, 0}});
}

// A runs right for 10 steps, back up and left for 7 (a hairpin of 100 mil), then up to P2.
void hairpinRoute(int32_t net, int32_t p1, int, int32_t* a, int32_t* b) {
    const int32_t p2 = addPad(8 * G, 17 * G);
    *a = *b = addTrack(net, p1, p2,
                       {{5 * G, 10 * G, 1, 0, 0},
                        {15 * G, 10 * G, 1, 0, 0},
                        {15 * G, 12 * G, 1, 0, 0},
                        {8 * G, 12 * G, 1, 0, 0},
                        {8 * G, 17 * G, 0, 0, 0}});
}

// The same with a middle segment of 0.6 inch (12 steps), too long to cut.
void longHairpinRoute(int32_t net, int32_t p1, int, int32_t* a, int32_t* b) {
    const int32_t p2 = addPad(8 * G, 27 * G);
    *a = *b = addTrack(net, p1, p2,
                       {{5 * G, 10 * G, 1, 0, 0},
                        {15 * G, 10 * G, 1, 0, 0},
                        {15 * G, 22 * G, 1, 0, 0},
                        {8 * G, 22 * G, 1, 0, 0},
                        {8 * G, 27 * G, 0, 0, 0}});
}

// A leaves P1 at about 27 degrees through a corner inside the pad; the far end is clean.
void badPadExit(int32_t net, int32_t p1, int, int32_t* a, int32_t* b) {
    const int32_t p2 = addPad(16 * G, 16 * G);
    *a = *b = addTrack(net, p1, p2,
                       {{5 * G, 10 * G, 1, 0, 0},
                        {5 * G + 300, 10 * G + 150, 1, 0, 0},
                        {11 * G, 13 * G, 1, 0, 0},
                        {16 * G, 13 * G, 1, 0, 0},
                        {16 * G, 16 * G, 0, 0, 0}});
}

// A changes layer at a via whose next corner lies inside the via's pad.
void crampedViaExit(int32_t net, int32_t p1, int via, int32_t* a, int32_t* b) {
    const int32_t p2 = addPad(10 * G + 300, 17 * G);
    *a = *b = addTrack(net, p1, p2,
                       {{5 * G, 10 * G, 1, 0, 0},
                        {10 * G, 10 * G, 2, via, 0},
                        {10 * G + 300, 10 * G, 2, 0, 0},
                        {10 * G + 300, 17 * G, 0, 0, 0}});
}

// A runs right from P1; B leaves P1 at 20 degrees to A.
void acutePair(int32_t net, int32_t p1, int, int32_t* a, int32_t* b) {
    const int32_t p2 = addPad(20 * G, 10 * G), p3 = addPad(17 * G, 14 * G);
    *a = addTrack(net, p1, p2, {{5 * G, 10 * G, 1, 0, 0}, {20 * G, 10 * G, 0, 0, 0}});
    *b = addTrack(net, p1, p3, {{5 * G, 10 * G, 1, 0, 0}, {16 * G, 14 * G, 1, 0, 0}, {17 * G, 14 * G, 0, 0, 0}});
}

// A and B share P1..C; A runs on right, B leaves C slanted (at less than a right angle) and turns
// right to P3, whose foot on A lies within A's leaving segment: B follows A to below P3.
void partAtAcuteAngle(int32_t net, int32_t p1, int, int32_t* a, int32_t* b) {
    const int32_t p2 = addPad(20 * G, 10 * G), p3 = addPad(19 * G, 13 * G);
    *a = addTrack(net, p1, p2, {{5 * G, 10 * G, 1, 0, 0}, {10 * G, 10 * G, 1, 0, 0}, {20 * G, 10 * G, 0, 0, 0}});
    *b = addTrack(net, p1, p3,
                  {{5 * G, 10 * G, 1, 0, 0}, {10 * G, 10 * G, 1, 0, 0}, {16 * G, 13 * G, 1, 0, 0}, {19 * G, 13 * G, 0, 0, 0}});
}

void alignedBelowP3(int32_t, int32_t b, bool) {
    const std::vector<std::array<int32_t, 3>> want{{5 * G, 10 * G, 1}, {19 * G, 10 * G, 1}, {19 * G, 13 * G, 0}};
    EXPECT_EQ(cornersOf(b), want) << "B follows A's track to below P3";
}

// As above, but A's leaving segment ends at P2 before the foot of B's corner: B's slanted
// segment, followed by a run parallel to A, is slid along A to A's end.
void partAtAcuteAngleBeyondTheEnd(int32_t net, int32_t p1, int, int32_t* a, int32_t* b) {
    const int32_t p2 = addPad(14 * G, 10 * G), p3 = addPad(24 * G, 13 * G);
    *a = addTrack(net, p1, p2, {{5 * G, 10 * G, 1, 0, 0}, {10 * G, 10 * G, 1, 0, 0}, {14 * G, 10 * G, 0, 0, 0}});
    *b = addTrack(net, p1, p3,
                  {{5 * G, 10 * G, 1, 0, 0}, {10 * G, 10 * G, 1, 0, 0}, {16 * G, 13 * G, 1, 0, 0}, {24 * G, 13 * G, 0, 0, 0}});
}

void slidToTheEndOfA(int32_t, int32_t b, bool) {
    const std::vector<std::array<int32_t, 3>> want{
        {5 * G, 10 * G, 1}, {14 * G, 10 * G, 1}, {20 * G, 13 * G, 1}, {24 * G, 13 * G, 0}};
    EXPECT_EQ(cornersOf(b), want) << "B's slanted segment starts where A ends";
}

// As above, but B's slanted segment ends at P3: B runs along all of A and turns square onto its
// slanted segment.
void partAtAcuteAngleToItsPad(int32_t net, int32_t p1, int, int32_t* a, int32_t* b) {
    const int32_t p2 = addPad(14 * G, 10 * G), p3 = addPad(22 * G, 14 * G);
    *a = addTrack(net, p1, p2, {{5 * G, 10 * G, 1, 0, 0}, {10 * G, 10 * G, 1, 0, 0}, {14 * G, 10 * G, 0, 0, 0}});
    *b = addTrack(net, p1, p3, {{5 * G, 10 * G, 1, 0, 0}, {10 * G, 10 * G, 1, 0, 0}, {22 * G, 14 * G, 0, 0, 0}});
}

void turnsSquareOffTheEndOfA(int32_t, int32_t b, bool) {
    // The square line through A's end meets B's slanted segment a third of a step up.
    const std::vector<std::array<int32_t, 3>> want{
        {5 * G, 10 * G, 1}, {14 * G, 10 * G, 1}, {14 * G, 10 * G + G * 4 / 3, 1}, {22 * G, 14 * G, 0}};
    EXPECT_EQ(cornersOf(b), want);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, CleanupPass,
    ::testing::Values(
        CleanupCase{"closeViasMerge", pcb::kDfmSharedVias,
                    [](int32_t n, int32_t p, int v, int32_t* a, int32_t* b) { twoVias(600, n, p, v, a, b); }, viasShared,
                    true},
        CleanupCase{"farViasStay", pcb::kDfmSharedVias,
                    [](int32_t n, int32_t p, int v, int32_t* a, int32_t* b) { twoVias(4000, n, p, v, a, b); },
                    viasShared, false},
        CleanupCase{"tracksShareRoute", pcb::kDfmSharedTracks, twoRoutes, sharesRouteToC, true},
        CleanupCase{"partingSlides", pcb::kDfmSharedTracks, partAtRightAngle, slidAlongB, true},
        CleanupCase{"acutePartingAligned", pcb::kDfmSharedTracks, partAtAcuteAngle, alignedBelowP3, true},
        CleanupCase{"acutePartingSlidToTheEnd", pcb::kDfmSharedTracks, partAtAcuteAngleBeyondTheEnd, slidToTheEndOfA, true},
        CleanupCase{"acutePartingTurnsSquare", pcb::kDfmSharedTracks, partAtAcuteAngleToItsPad, turnsSquareOffTheEndOfA, true},
        CleanupCase{"overrideOnlyRunsNothing", pcb::kDfmOverrideLocked, twoRoutes, sharesRouteToC, false},
        CleanupCase{"offAngleSegmentSplit", pcb::kDfmAcuteAngles, slantedRoute, segmentsOn45, true},
        CleanupCase{"acuteBetweenRoutesOpened", pcb::kDfmAcuteAngles, acutePair, noAcuteBetween, true},
        CleanupCase{"rightAngleCut", pcb::kDfm90Corners, rightAngleRoute, noRightCorner, true},
        CleanupCase{"hairpinCut", pcb::kDfmVertices, hairpinRoute, noHairpin, true},
        CleanupCase{"lockedRightAngleStays", pcb::kDfm90Corners,
                    [](int32_t n, int32_t p, int, int32_t* a, int32_t* b) {
                        const int32_t p2 = addPad(10 * G, 18 * G);
                        *a = *b = addTrack(n, p, p2,
                                           {{5 * G, 10 * G, 1, 0, 1}, {10 * G, 10 * G, 1, 0, 1}, {10 * G, 18 * G, 0, 0, 1}});
                    },
                    sharesRouteToC, false},
        CleanupCase{"padExitStraightened", pcb::kDfmPadExits, badPadExit, exitsClean, true},
        CleanupCase{"viaExitMovedOut", pcb::kDfmPadExits, crampedViaExit, viaExitsClear, true},
        CleanupCase{"farEndInsideThePadStays", pcb::kDfmPadExits,
                    [](int32_t n, int32_t p, int, int32_t* a, int32_t* b) {
                        const int32_t p2 = addPad(5 * G + 800, 10 * G);
                        *a = *b = addTrack(n, p, p2, {{5 * G, 10 * G, 1, 0, 0}, {5 * G + 800, 10 * G, 0, 0, 0}});
                    },
                    sharesRouteToC, false}),
    [](const ::testing::TestParamInfo<CleanupCase>& p) { return std::string(p.param.name); });

// Locked corners are never moved: the locked connection's via stays and the other one's comes
// to it instead, whichever of the two is locked, 10 or 51 mils apart.
TEST_F(CleanupRunner, LockedViaStaysAndAttractsTheOther) {
    for (const bool lockFirst : {false, true})
        for (const int32_t gap : {10 * kMil, 51 * kMil}) {
            SCOPED_TRACE(std::string(lockFirst ? "the first" : "the second") + " locked, " +
                         std::to_string(gap / kMil) + " mil apart");
            TearDown();
            SetUp();
            BoardSpec spec;
            spec.keepouts = spec.otherTracks = spec.otherPads = 0;
            int32_t a = 0, b = 0;
            start(spec, [&] {
                twoVias(gap, addNet("N"), addPad(5 * G, 10 * G), 1, &a, &b);
                const int32_t locked = lockFirst ? a : b;
                auto r = connRecord(locked);
                for (int k = 0; k < getField(r.data(), ConnRec::cornerCount); ++k) {
                    uint8_t* c = element(r.data(), ConnRec::corners, k);
                    setField(c, ConnCorner::flags,
                             uint16_t(getField(c, ConnCorner::flags) | ConnCornerLocked));
                }
                ConnPut(locked, r.data());
                DbCalcMinMax(0, 0);
            });
            const int32_t locked = lockFirst ? a : b, other = lockFirst ? b : a;
            const auto lockedBefore = cornersOf(locked);
            pcb::preferences().DFM_FLAGS = int16_t(pcb::kDfmDefaultFlags);
            pcb::CleanupDesign();
            pcb::preferences().DFM_FLAGS = int16_t(pcb::kDfmDefaultFlags);
            EXPECT_EQ(cornersOf(locked), lockedBefore);
            EXPECT_EQ(viaPlaces(other), viaPlaces(locked));
        }
}

// Phase 1 cuts a hairpin whose middle is at most half an inch; phase 2 takes longer ones.
TEST_F(CleanupRunner, HairpinPhasesByMiddleLength) {
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    int32_t shortPin = 0, longPin = 0, n = 0;
    start(spec, [&] {
        n = addNet("N");
        hairpinRoute(n, addPad(5 * G, 10 * G), 1, &shortPin, &shortPin);
        longHairpinRoute(n, addPad(5 * G, 10 * G), 1, &longPin, &longPin);
    });
    pcb::ConnBuffer buf;
    const auto run = [&](auto op, int32_t id) {
        ConnGet(id, buf.data());
        return op(id, 0, buf.data(), 1, 1);
    };
    EXPECT_EQ(run(pcb::DfmVertices1, shortPin), 1);
    EXPECT_EQ(run(pcb::DfmVertices1, longPin), 0);
    EXPECT_EQ(run(pcb::DfmVertices2, longPin), 1);
    noHairpin(longPin, 0, true);
}

// A miter that the rule check refuses shrinks until it is smaller than half the track, also
// with a routing grid of 0; the refused corner stays.
TEST_F(CleanupRunner, RefusedMiterEndsWithAGridOfZero) {
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    int32_t a = 0;
    start(spec, [&] {
        rightAngleRoute(addNet("N"), addPad(5 * G, 10 * G), 1, &a, &a);
        // A pad of another net just inside the corner.
        const int32_t other = addNet("M");
        addTrack(other, addPad(10 * G - 1300, 10 * G + 1300), addPad(10 * G - 1300, 10 * G + 1300),
                 {{10 * G - 1300, 10 * G + 1300, 0, 0, 0}, {10 * G - 1300, 10 * G + 1300, 0, 0, 0}});
        DbRec h;
        DbGet(&h);
        h.gridDiv = 0;
        DbPut(&h);
        DbCalcMinMax(0, 0);
    });
    const auto before = cornersOf(a);
    pcb::MzQTreeInit();
    pcb::ConnBuffer buf;
    ConnGet(a, buf.data());
    EXPECT_EQ(pcb::DfmMiter90(a, 0, buf.data(), 1, 1), 0);
    pcb::MzQTreeClose();
    EXPECT_EQ(cornersOf(a), before);
}

// A right angle whose leg is shorter than the track is wide still gets the miter of half that
// leg tried first (smaller than half the track), and keeps it when the check passes.
TEST_F(CleanupRunner, AMiterOfAShortLegIsTriedOnce) {
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    int32_t a = 0;
    const int32_t leg = 6 * routetest::kMil; // the track is 8 mil wide
    start(spec, [&] {
        const int32_t p1 = addPad(5 * G, 10 * G), p2 = addPad(15 * G, 10 * G + leg);
        a = addTrack(addNet("N"), p1, p2,
                     {{5 * G, 10 * G, 1, 0, 0}, {10 * G, 10 * G, 1, 0, 0}, {10 * G, 10 * G + leg, 1, 0, 0},
                      {15 * G, 10 * G + leg, 0, 0, 0}});
        DbCalcMinMax(0, 0);
    });
    pcb::MzQTreeInit();
    pcb::ConnBuffer buf;
    ConnGet(a, buf.data());
    EXPECT_EQ(pcb::DfmMiter90(a, 0, buf.data(), 1, 1), 1);
    pcb::MzQTreeClose();
    const auto c = cornersOf(a);
    ASSERT_GE(c.size(), 6u);
    EXPECT_EQ(c[1][0], 10 * G - leg / 2) << "the miter starts half the leg before the corner";
    EXPECT_EQ(c[2][1], 10 * G + leg / 2);
}

// A route at the corner limit has no room for the corners a pass would add: it is left alone.
TEST_F(CleanupRunner, RouteAtTheCornerLimitIsLeftAlone) {
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    int32_t a = 0;
    start(spec, [&] {
        std::vector<Corner> zigzag;
        for (int k = 0; k < ConnRec::maxCorners; ++k)
            zigzag.push_back({5 * G + k * 60, 10 * G + (k % 2) * 35, k + 1 < ConnRec::maxCorners ? 1 : 0, 0, 0});
        const int32_t p2 = addPad(zigzag.back()[0], zigzag.back()[1]);
        a = addTrack(addNet("N"), addPad(5 * G, 10 * G), p2, zigzag);
        DbCalcMinMax(0, 0);
    });
    pcb::preferences().DFM_FLAGS = int16_t(pcb::kDfmAcuteAngles);
    pcb::CleanupDesign();
    pcb::preferences().DFM_FLAGS = int16_t(pcb::kDfmDefaultFlags);
    EXPECT_LE(cornersOf(a).size(), size_t(ConnRec::maxCorners));
    EXPECT_EQ(cornersOf(a).front()[0], 5 * G);
}

// Every pass together on random routes: three nets in bands of their own, each with two routes
// from one pad that wander at any angle and may change layer at a via. Afterwards the copper
// still joins the same pads and keeps the spacing.
class CleanupRandom : public RouteFixture, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(CleanupRandom, AllPassesKeepPadsJoinedAndSpacing) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    std::mt19937 rng(GetParam());
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    start(spec, [&] {
        for (int band = 0; band < 3; ++band) {
            const int32_t yc = (6 + 8 * band) * G, net = addNet(("R" + std::to_string(band)).c_str());
            const int32_t a = addPad(6 * G, yc);
            const std::array<std::pair<int32_t, int32_t>, 2> ends{{{33 * G, yc}, {20 * G, yc + 3 * G}}};
            for (const auto& [ex, ey] : ends) {
                std::vector<Corner> route{{6 * G, yc, 1, 0, 0}};
                int layer = 1;
                for (int32_t x = 6 * G + G * int32_t(2 + rng() % 3); x < ex - G; x += G * int32_t(2 + rng() % 4)) {
                    const int32_t y = yc + (G / 2) * (int32_t(rng() % 9) - 4);
                    const bool via = rng() % 5 == 0;
                    if (via)
                        layer = 3 - layer;
                    route.push_back({x, y, layer, via ? 1 : 0, 0});
                }
                // The last stretch on the first layer, so that the far pad is reached where it is.
                if (layer != 1)
                    route.push_back({ex - G, ey, 1, 1, 0});
                route.push_back({ex, ey, 0, 0, 0});
                addTrack(net, a, addPad(ex, ey), route);
            }
        }
        DbCalcMinMax(0, 0);
    });
    const std::string before = outside(dir.path(), "before.txt");
    ASSERT_EQ(before.substr(0, 3), "ok\n") << before;
    pcb::preferences().DFM_FLAGS = int16_t(pcb::kDfmDefaultFlags);
    pcb::CleanupDesign();
    const std::string after = outside(dir.path(), "after.txt");
    EXPECT_EQ(after.substr(0, 3), "ok\n") << after;
    EXPECT_EQ(groupsOf(after), groupsOf(before));
}

INSTANTIATE_TEST_SUITE_P(Seeds, CleanupRandom, ::testing::Values(1u, 2u, 3u, 4u));

// The corner tests on their edge cases.
TEST(CleanupCorners, AcuteAndBoxCorners) {
    pcb::ConnBuffer buf;
    uint8_t* c = buf.data();
    setCorners(c, {{0, 0, 1, 0, 0}, {100, 0, 1, 0, 0}, {200, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {100, 30, 0, 0, 0}});
    EXPECT_EQ(pcb::DfmCrnIsAcute(0, c, 1, 2), 0) << "collinear, the same way";
    EXPECT_EQ(pcb::DfmCrnIsAcute(1, c, 0, 2), 0) << "a U-turn";
    EXPECT_EQ(pcb::DfmCrnIsAcute(0, c, 1, 4), 1) << "about 17 degrees";
    EXPECT_EQ(pcb::DfmCrnIsAcute(0, c, 3, 4), 0) << "a corner on the apex";
    EXPECT_EQ(pcb::DfmCrnIsAcute(0, c, 1, 7), 0) << "an index past the end";
    const int32_t box[4] = {0, 0, 10, 20};
    int32_t x = -1, y = -1;
    EXPECT_EQ(pcb::DfmRectPoint(&x, box, &y, 1, 0, 20, 10, 0), 1);
    EXPECT_EQ(std::pair(x, y), std::pair(0, 0));
    EXPECT_EQ(pcb::DfmRectPoint(&x, box, &y, 1, 0, 0, 10, 20), 1);
    EXPECT_EQ(std::pair(x, y), std::pair(0, 20));
    EXPECT_EQ(pcb::DfmRectPoint(&x, box, &y, 0, 0, 0, 10, 20), 1);
    EXPECT_EQ(std::pair(x, y), std::pair(10, 0));
    EXPECT_EQ(pcb::DfmRectPoint(&x, box, &y, 0, 30, 0, 10, 20), 0) << "a point off the box";
    const int32_t flat[4] = {0, 5, 10, 5};
    EXPECT_EQ(pcb::DfmRectPoint(&x, flat, &y, 0, 0, 5, 10, 5), 1);
    EXPECT_EQ(std::pair(x, y), std::pair(10, 5));
}

TEST(CleanupProgress, TotalWeighsTheSelectedPasses) {
    EXPECT_EQ(pcb::dfmProgressTotal(7, pcb::kDfmDefaultFlags), 18 * 7);
    EXPECT_EQ(pcb::dfmProgressTotal(7, pcb::kDfmOverrideLocked), 0);
    EXPECT_EQ(pcb::dfmProgressTotal(3, pcb::kDfmSharedVias | pcb::kDfmSharedTracks), 21);
}

TEST_F(CleanupRunner, RefusesABadSweepLimitOrNoOperation) {
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    start(spec);
    EXPECT_EQ(pcb::DfmRunPass(nullptr, 1, 1, "x"), 0);
    EXPECT_EQ(pcb::DfmRunPass(pcb::DfmShareVias, 0, 1, "x"), 0);
    EXPECT_EQ(pcb::DfmRunPass(pcb::DfmShareVias, 6, 1, "x"), 0);
}

} // namespace
} // namespace cleanuptest
