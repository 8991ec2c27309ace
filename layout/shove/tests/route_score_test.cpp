// The straightening yardsticks: the no-acute-angle rule, the route score's zig-zag and via
// grid terms, and the corner cut after a pad exit on a board in route mode.
#include "route_fixture.h"
#include "track_board.h"

#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"
#include "pcb/shove/route_score.h"

#include "boarddb/db_rec.h"

#include <string>
#include <vector>

namespace shovetest {
namespace {

using namespace boarddb;
using namespace routetest;

struct Turn {
    int32_t x1, y1, x2, y2, x3, y3;
    int ok;
};

TEST(ChainOk, AcceptsRightAnglesAndStraightRunsAndRejectsAcuteOrOddDirections) {
    const Turn cases[] = {
        {0, 0, 0, 5, 5, 0, 1},   // a right angle
        {0, 0, 0, 5, 0, -3, 1},  // a straight run
        {0, 0, 0, 5, 4, -4, 1},  // 135 degrees apart
        {0, 0, 0, 5, -7, 0, 1},  // the horizontal line passes against a vertical first direction
        {0, 0, 0, 5, 7, 0, 1},   // on either side
        {0, 0, 3, 3, 3, 0, 0},   // 45 degrees apart: an acute bend
        {0, 0, 0, 5, 0, 9, 0},   // doubling back
        {0, 0, 1, 2, 0, -1, 0},  // not an orthogonal or 45-degree direction
        {0, 0, 0, 0, 0, -1, 0},  // no direction at all
    };
    for (const Turn& t : cases) {
        EXPECT_EQ(pcb::chainOk(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3), t.ok)
            << t.x2 << "," << t.y2 << " / " << t.x3 << "," << t.y3;
        EXPECT_EQ(pcb::TurnIsOpen(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3), t.ok);
    }
    EXPECT_EQ(pcb::isBetween(1, 2, 3), 1);
    EXPECT_EQ(pcb::isBetween(3, 2, 1), 1);
    EXPECT_EQ(pcb::isBetween(1, 1, 3), 0);
}

std::vector<uint8_t> conn(const std::vector<Corner>& corners) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    setCorners(r.data(), corners);
    return r;
}

class ScoreBoard : public RouteFixture {};

TEST_F(ScoreBoard, ZigZagsAndViasOffTheViaGridCost) {
    BoardSpec spec = bareBoard();
    start(spec, [] {
        DbRec h;
        DbGet(&h);
        h.viaGrid = kGrid;
        DbPut(&h);
    });
    const int32_t g = kGrid, X = 10 * g, Y = 10 * g;
    const auto zig = conn({{X, Y, 1, 0, 0}, {X + g, Y + g, 1, 0, 0}, {X + 2 * g, Y, 1, 0, 0}, {X + 3 * g, Y, 0, 0, 0}});
    const auto run = conn({{X, Y, 1, 0, 0}, {X + g, Y + g, 1, 0, 0}, {X + 2 * g, Y + 2 * g, 1, 0, 0}, {X + 3 * g, Y + 2 * g, 0, 0, 0}});
    EXPECT_EQ(pcb::routeScore(zig.data()) - pcb::routeScore(run.data()), 100);
    const auto onGrid = conn({{X, Y, 1, 0, 0}, {X + g, Y, 2, 1, 0}, {X + 2 * g, Y, 0, 0, 0}});
    const auto offGrid = conn({{X, Y, 1, 0, 0}, {X + g + kMil, Y, 2, 1, 0}, {X + 2 * g, Y, 0, 0, 0}});
    EXPECT_EQ(pcb::routeScore(offGrid.data()) - pcb::routeScore(onGrid.data()), 10000000);
    EXPECT_EQ(pcb::RouteMeasure(zig.data()), pcb::routeScore(zig.data()));
}

enum class Cut { Clear, Blocked };
struct CutCase {
    const char* name;
    std::vector<Corner> corners; // in grid steps from the pad
    Cut blocker;
    int changed;
    std::vector<std::pair<int, int>> after; // the corners afterwards, in grid steps
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CornerCut : public RouteFixture, public ::testing::WithParamInterface<CutCase> {};

// A connection leaves a pad at (20, 10) grid steps; its first bend is cut by a diagonal to the
// third segment when the cut keeps the rules (a Z of two parallel runs is left alone).
TEST_P(CornerCut, CutsTheFirstBendOnlyWhenItStaysClearAndOpen) {
    const CutCase cc = GetParam();
    const int32_t g = kGrid, X = 20 * g, Y = 10 * g;
    BoardSpec spec = bareBoard();
    int32_t id = 0;
    start(spec, [&] {
        const int32_t net = addNet("C");
        const int32_t p = addPad(X, Y);
        const auto& last = cc.corners.back();
        const int32_t q = addPad(X + last[0] * g, Y + last[1] * g);
        std::vector<Corner> k;
        for (const Corner& c : cc.corners)
            k.push_back({X + c[0] * g, Y + c[1] * g, c[2], c[3], c[4]});
        id = addTrack(net, p, q, k);
        if (cc.blocker == Cut::Blocked) {
            const int32_t other = addNet("D");
            const int32_t a = addPad(X + 3 * g, Y - 2 * g), b = addPad(X - 2 * g, Y + 3 * g);
            addTrack(other, a, b, {{X + 3 * g, Y - 2 * g, 1, 0, 0}, {X - 2 * g, Y + 3 * g, 0, 0, 0}});
        }
        DbCalcMinMax(0, 0);
    });
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    pcb::UrObjValidate(0);
    const int obj = pcb::UrObjFindConn(id);
    ASSERT_GT(obj, 0);
    auto c = connRecord(id);
    std::vector<uint8_t> work(ConnRec::bufferSize);
    EXPECT_EQ(pcb::CornerSmooth(obj, c.data(), work.data()), cc.changed);
    const int n = getField(c.data(), ConnRec::cornerCount);
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < n; ++i) {
        const uint8_t* k = element(c.data(), ConnRec::corners, i);
        got.emplace_back((getField(k, ConnCorner::x) - X) / g, (getField(k, ConnCorner::y) - Y) / g);
    }
    EXPECT_EQ(got, cc.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CornerCut,
    ::testing::Values(
        CutCase{"diagonalThenRun", {{0, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {1, 2, 1, 0, 0}, {4, 2, 0, 0, 0}}, Cut::Clear, 1,
                {{0, 0}, {2, 2}, {4, 2}}},
        CutCase{"zShape", {{0, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {1, 4, 0, 0, 0}}, Cut::Clear, 0,
                {{0, 0}, {0, 1}, {1, 1}, {1, 4}}},
        CutCase{"anotherNetOnTheCut", {{0, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {1, 2, 1, 0, 0}, {4, 2, 0, 0, 0}},
                Cut::Blocked, 0, {{0, 0}, {0, 1}, {1, 2}, {4, 2}}}),
    [](const ::testing::TestParamInfo<CutCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace shovetest
