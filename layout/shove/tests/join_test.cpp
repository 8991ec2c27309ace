// Joining two connections of one net whose vias come too close: one runs on to the other's via
// and shares it; far vias, wide mode and locked ends.
#include "route_fixture.h"
#include "track_board.h"

#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"
#include "pcb/shove/join.h"

#include <cstring>
#include <utility>
#include <vector>
#include <string>

namespace shovetest {
namespace {

using namespace boarddb;
using namespace routetest;

struct JoinCase {
    const char* name;
    int32_t apart; // the distance between the two vias
    int wide;
    bool locked; // A's end corner is locked
    int joined;
};
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class JoinVias : public RouteFixture, public ::testing::WithParamInterface<JoinCase> {};

// A comes from the left on layer 1 to its via and goes up on layer 2; B comes from the right
// to its via `apart` to the right of A's and goes down.
TEST_P(JoinVias, RunsOnToTheOtherViaWhenTheyAreTooClose) {
    const JoinCase jc = GetParam();
    const int32_t g = kGrid, X = 12 * g, Y = 12 * g, V = X + 2 * g, W = V + jc.apart;
    BoardSpec spec = bareBoard();
    int32_t a = 0, b = 0;
    start(spec, [&] {
        const int32_t net = addNet("J");
        const int lock = jc.locked ? ConnCornerLocked : 0;
        a = addTrack(net, addPad(X, Y), addPad(V, Y + 4 * g),
                     {{X, Y, 1, 0, 0}, {V, Y, 2, 1, 0}, {V, Y + 4 * g, 0, 0, lock}});
        b = addTrack(net, addPad(X + 6 * g, Y), addPad(W, Y - 4 * g),
                     {{X + 6 * g, Y, 1, 0, 0}, {W, Y, 2, 1, 0}, {W, Y - 4 * g, 0, 0, 0}});
        DbCalcMinMax(0, 0);
    });
    pcb::UrObjValidate(0);
    pcb::ConnRange ra, rb;
    ra.obj = pcb::UrObjFindConn(a), rb.obj = pcb::UrObjFindConn(b);
    ASSERT_GT(ra.obj, 0);
    ASSERT_GT(rb.obj, 0);
    const auto beforeA = connRecord(a);
    std::memcpy(ra.conn.data(), beforeA.data(), size_t(ConnRec::bufferSize));
    const auto beforeB = connRecord(b);
    std::memcpy(rb.conn.data(), beforeB.data(), size_t(ConnRec::bufferSize));
    ra.last = rb.last = 1;
    ra.wide = rb.wide = jc.wide;

    EXPECT_EQ(pcb::joinAtNearest(ra, rb), jc.joined);
    EXPECT_EQ(pcb::joinFailed(), 0);
    const int n = getField(ra.conn.data(), ConnRec::cornerCount);
    int sharedVia = 0, ownVia = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t* k = element(ra.conn.data(), ConnRec::corners, i);
        const bool via = getField(k, ConnCorner::via) != 0;
        sharedVia += via && getField(k, ConnCorner::x) == W && getField(k, ConnCorner::y) == Y;
        ownVia += via && getField(k, ConnCorner::x) == V && getField(k, ConnCorner::y) == Y;
    }
    EXPECT_EQ(sharedVia, jc.joined) << "A passes through B's via";
    EXPECT_EQ(ownVia, 1 - jc.joined) << "A's own via goes when it takes B's";
    if (!jc.joined) {
        EXPECT_EQ(std::memcmp(ra.conn.data(), beforeA.data(), size_t(ConnRec::sizeFor(3))), 0);
    }
    EXPECT_EQ(std::memcmp(rb.conn.data(), beforeB.data(), size_t(ConnRec::sizeFor(3))), 0) << "B keeps its route";
}

INSTANTIATE_TEST_SUITE_P(Cases, JoinVias,
                         ::testing::Values(JoinCase{"close", 1200, 0, false, 1}, JoinCase{"apart", 3000, 0, false, 0},
                                           JoinCase{"apartWide", 3000, 1, false, 1},
                                           JoinCase{"lockedEnd", 1200, 0, true, 0}),
                         [](const ::testing::TestParamInfo<JoinCase>& p) { return std::string(p.param.name); });

// A range whose join left a detour: from A up 4 steps, right 2, down 2 and on to the right.
// Straightening at the join corner pulls the top of the detour down by twice the grid; with a
// track of another net in the way, by the grid, and the next corner is straightened after it.
TEST_F(RouteFixture, AJoinedRangeIsStraightenedAtItsLastCornerThenTheNext) {
    const int32_t g = kGrid, X = 12 * g, Y = 12 * g;
    struct Case {
        const char* name;
        bool blocked;
        std::vector<std::pair<int32_t, int32_t>> corners; // the route afterwards
    };
    const Case cases[] = {
        {"free", false, {{X, Y}, {X, Y + 2 * g}, {X + 2 * g, Y + 2 * g}, {X + 4 * g, Y + 2 * g}}},
        // The next corner then moves left by half the grid, the most that clears the track.
        {"blocked", true, {{X, Y}, {X, Y + 3 * g}, {X + 3 * g / 2, Y + 3 * g}, {X + 3 * g / 2, Y + 2 * g}, {X + 4 * g, Y + 2 * g}}},
    };
    for (const Case& k : cases) {
        int32_t a = 0;
        start(bareBoard(), [&] {
            const int32_t net = addNet("J");
            a = addTrack(net, addPad(X, Y), addPad(X + 4 * g, Y + 2 * g),
                         {{X, Y, 1, 0, 0},
                          {X, Y + 4 * g, 1, 0, 0},
                          {X + 2 * g, Y + 4 * g, 1, 0, 0},
                          {X + 2 * g, Y + 2 * g, 1, 0, 0},
                          {X + 4 * g, Y + 2 * g, 0, 0, 0}});
            if (k.blocked) // up to half a step below the detour's top pulled down two steps
                addTrack(addNet("K"), addPad(X + g, Y - 3 * g), addPad(X + 6 * g, Y - 3 * g),
                         {{X + g, Y - 3 * g, 1, 0, 0}, {X + g, Y + 5 * g / 2, 0, 0, 0}, {X + 6 * g, Y - 3 * g, 0, 0, 0}});
            DbCalcMinMax(0, 0);
        });
        ASSERT_EQ(pcb::UrObjValidate(0), 1) << k.name;
        pcb::ConnRange r;
        r.obj = pcb::UrObjFindConn(a);
        const auto before = connRecord(a);
        std::memcpy(r.conn.data(), before.data(), size_t(ConnRec::bufferSize));
        r.last = 1;
        EXPECT_EQ(pcb::retryStraighten(r.obj, r), 1) << k.name;
        EXPECT_EQ(r.changed, 1);
        std::vector<std::pair<int32_t, int32_t>> got;
        for (int i = 0; i < getField(r.conn.data(), ConnRec::cornerCount); ++i) {
            const uint8_t* c = element(r.conn.data(), ConnRec::corners, i);
            got.emplace_back(getField(c, ConnCorner::x), getField(c, ConnCorner::y));
        }
        EXPECT_EQ(got, k.corners) << k.name;
        if (&k != &cases[1]) {
            TearDown();
            SetUp();
        }
    }
}

} // namespace
} // namespace shovetest
