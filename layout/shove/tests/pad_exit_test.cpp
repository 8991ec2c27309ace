// Pad exits on a board in route mode: a via beside a pad taken off when the stub can run on the
// next layer, and an exit rebuilt to leave its pad towards the route.
#include "route_fixture.h"
#include "fast_pass.h"
#include "saved_board.h"
#include "track_board.h"

#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"
#include "pcb/shove/route_score.h"
#include "pcb/shove/shove.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace shovetest {
namespace {

using namespace boarddb;
using namespace routetest;

using Points = std::vector<std::pair<int, int>>;

struct ExitCase {
    const char* name;
    std::vector<Corner> corners; // in grid steps from the pad at (20, 10)
    bool blocker;                // another net's track on layer 1 across the pad's stub
    uint16_t options;            // the attempt's option word
    Points after;                // the corners afterwards, in grid steps
    std::vector<int> layers;     // the layers of the segments afterwards
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class PadExit : public RouteFixture {
protected:
    static constexpr int32_t g = kGrid, X = 20 * kGrid, Y = 10 * kGrid;
    // Builds the connection and returns it with its router object.
    int32_t build(const ExitCase& ec) {
        BoardSpec spec = bareBoard();
        int32_t id = 0;
        start(spec, [&] {
            const int32_t net = addNet("E");
            const auto& last = ec.corners.back();
            const int32_t p = addPad(X, Y), q = addPad(X + last[0] * g, Y + last[1] * g);
            std::vector<Corner> k;
            for (const Corner& c : ec.corners)
                k.push_back({X + c[0] * g, Y + c[1] * g, c[2], c[3], c[4]});
            id = addTrack(net, p, q, k);
            if (ec.blocker) {
                const int32_t other = addNet("F");
                const int32_t a = addPad(X + g / 2, Y - 3 * g), b = addPad(X + g / 2, Y + 3 * g);
                addTrack(other, a, b, {{X + g / 2, Y - 3 * g, 1, 0, 0}, {X + g / 2, Y + 3 * g, 0, 0, 0}});
            }
            DbCalcMinMax(0, 0);
        });
        pcb::UrObjValidate(0);
        // Single connections and hand routes search fast: that is no fast pass, and exits are
        // rebuilt.
        pcb::mzGoal().fastSearch = 1;
        return id;
    }
    // The connection after `tidy` ran on it under the case's attempt options.
    template <class Tidy> std::vector<uint8_t> tidied(const ExitCase& ec, Tidy tidy) {
        const int32_t id = build(ec);
        const int obj = pcb::UrObjFindConn(id);
        EXPECT_GT(obj, 0);
        pcb::shoveCtx().attemptOptions = ec.options;
        auto c = connRecord(id);
        tidy(obj, c.data());
        pcb::shoveCtx().attemptOptions = 0;
        return c;
    }
    static Points points(const std::vector<uint8_t>& c) {
        Points out;
        for (int i = 0; i < getField(c.data(), ConnRec::cornerCount); ++i) {
            const uint8_t* k = element(c.data(), ConnRec::corners, i);
            out.emplace_back((getField(k, ConnCorner::x) - X) / g, (getField(k, ConnCorner::y) - Y) / g);
        }
        return out;
    }
    static std::vector<int> layers(const std::vector<uint8_t>& c) {
        std::vector<int> out;
        for (int i = 0; i + 1 < getField(c.data(), ConnRec::cornerCount); ++i)
            out.push_back(getField(element(c.data(), ConnRec::corners, i), ConnCorner::layer));
        return out;
    }
};

class ExitVia : public PadExit, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitVia, TakesTheViaOffWhenTheStubCanRunOnTheNextLayer) {
    const ExitCase ec = GetParam();
    const auto c = tidied(ec, [](int obj, uint8_t* conn) { pcb::EndViaTidy(obj, 1, conn); });
    EXPECT_EQ(points(c), ec.after);
    EXPECT_EQ(layers(c), ec.layers);
    EXPECT_EQ(getField(element(c.data(), ConnRec::corners, 1), ConnCorner::via) != 0, ec.layers[0] != ec.layers[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitVia,
    ::testing::Values(
        ExitCase{"free", {{0, 0, 2, 0, 0}, {1, 0, 1, 1, 0}, {1, 4, 0, 0, 0}}, false, 0, {{0, 0}, {1, 0}, {1, 4}}, {1, 1}},
        ExitCase{"keptByOption", {{0, 0, 2, 0, 0}, {1, 0, 1, 1, 0}, {1, 4, 0, 0, 0}}, false, 0x0001,
                 {{0, 0}, {1, 0}, {1, 4}}, {2, 1}},
        // The stub cannot go to layer 1, so the other end's run comes up to layer 2 instead.
        ExitCase{"otherNetOnTheNextLayer", {{0, 0, 2, 0, 0}, {1, 0, 1, 1, 0}, {1, 4, 0, 0, 0}}, true, 0,
                 {{0, 0}, {1, 0}, {1, 4}}, {2, 2}}),
    [](const ::testing::TestParamInfo<ExitCase>& p) { return std::string(p.param.name); });

class ExitRebuild : public PadExit, public ::testing::WithParamInterface<ExitCase> {};

// The route runs mostly east of the round pad: the exit is rebuilt to leave eastwards to the
// first clear grid point and join the route with one elbow.
TEST_P(ExitRebuild, LeavesThePadTowardsTheRoute) {
    const ExitCase ec = GetParam();
    const auto c = tidied(ec, [](int obj, uint8_t* conn) { pcb::EndPadEntry(obj, conn); });
    EXPECT_EQ(points(c), ec.after);
    EXPECT_EQ(layers(c), ec.layers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitRebuild,
    ::testing::Values(ExitCase{"eastwards",
                               {{0, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {4, 1, 1, 0, 0}, {4, 5, 0, 0, 0}},
                               false,
                               0,
                               {{0, 0}, {1, 0}, {1, 1}, {4, 1}, {4, 5}},
                               {1, 1, 1, 1}},
                      ExitCase{"keptByOption",
                               {{0, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {4, 1, 1, 0, 0}, {4, 5, 0, 0, 0}},
                               false,
                               0x0200,
                               {{0, 0}, {0, 1}, {4, 1}, {4, 5}},
                               {1, 1, 1}}),
    [](const ::testing::TestParamInfo<ExitCase>& p) { return std::string(p.param.name); });

// A board larger than the routing map, routed window by window: a route installed in one window
// whose pad stands on the edge of the next window's map and runs on beyond it is tidied there
// (the shove moved it, say). Its exit would lie beyond the map: it is left as it is, and the
// run goes on; the saved board, read with nothing of the suite, keeps the route whole.
TEST_F(PadExit, AnExitBeyondTheWindowOfABoardLargerThanTheMapIsLeftAlone) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    const ExitCase ec{
        "eastwards", {{0, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {4, 1, 1, 0, 0}, {4, 5, 0, 0, 0}}, false, 0, {}, {}};
    const int32_t id = build(ec);
    // A part far to the east: the board no longer fits one map.
    const int32_t far = addPad(X + 1500 * g, Y);
    DbCalcMinMax(0, 0);
    pcb::UrResetLists();
    pcb::mzClose();
    ASSERT_EQ(pcb::mzInit(1), 1);
    ASSERT_TRUE(pcb::mazeGeometry().windowed) << "the board is larger than the map";
    // The window whose map ends at the pad, as a sweep moves the map over the board.
    const pcb::MazeGeometry& before = pcb::mazeGeometry();
    const int32_t W = before.W, H = before.H;
    pcb::UrResetLists();
    pcb::mzClose();
    pcb::MazeWindowOverride(true, X - (W - 6) * g, Y - (H / 2) * g, W, H);
    ASSERT_EQ(pcb::mzInit(1), 1);
    pcb::MazeWindowOverride(false);
    ASSERT_EQ(pcb::mazeGeometry().box[2], X) << "the pad stands on the map's edge";
    ASSERT_EQ(pcb::UrObjValidate(0), 1);
    pcb::mzGoal().fastSearch = 1;
    auto c = connRecord(id);
    const auto was = c;
    int changed = -1;
    EXPECT_NO_THROW(changed = pcb::EndPadEntry(pcb::UrObjFindConn(id), c.data()));
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(c, was) << "the exit is left as it was";
    (void)far;
    const std::string check = savedBoardCheck(dir.path());
    EXPECT_EQ(check.substr(0, 3), "ok\n") << check;
}

// A FAST pass rebuilds no exit; the maze's fast search of a single connection or a hand route
// (the fixture's) is no FAST pass, and the exit is rebuilt.
TEST_F(PadExit, AFastPassRebuildsNoExit) {
    const ExitCase ec{
        "eastwards", {{0, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {4, 1, 1, 0, 0}, {4, 5, 0, 0, 0}}, false, 0, {}, {}};
    auto c = tidied(ec, [](int obj, uint8_t* conn) {
        const FastPass fast;
        EXPECT_EQ(pcb::EndPadEntry(obj, conn), 0);
    });
    EXPECT_EQ(points(c), (Points{{0, 0}, {0, 1}, {4, 1}, {4, 5}}));
    c = tidied(ec, [](int obj, uint8_t* conn) { EXPECT_EQ(pcb::EndPadEntry(obj, conn), 1); });
    EXPECT_EQ(points(c), (Points{{0, 0}, {1, 0}, {1, 1}, {4, 1}, {4, 5}}));
}

// The route runs mostly east of the middle pad of a row of three round pads (two grid steps
// apart, the row along x, or along y when the part is turned a quarter): where the row's pads
// block the east and west sides, the exit leaves along the north-east diagonal (the strategy
// allows diagonals); turned, the row blocks north and south and the exit is rebuilt eastwards.
TEST_F(PadExit, SidesBlockedByTheFootprintsPadsInLineAreLeftAlone) {
    struct Case {
        int16_t rotation;
        Points after;
    };
    const Case cases[] = {{0, {{0, 0}, {1, 1}, {4, 1}, {4, 5}}}, {5400, {{0, 0}, {1, 0}, {1, 1}, {4, 1}, {4, 5}}}};
    for (const Case& k : cases) {
        int32_t id = 0;
        start(bareBoard(), [&] {
            const int32_t net = addNet("E");
            uint8_t first[CompRec::size];
            CompGet(1, first);
            const auto* pad1 = static_cast<const uint8_t*>(SymGetPadPtr(getField(first, CompRec::footprint), 1));
            std::vector<uint8_t> fp(SymRec::sizeFor(3));
            setField(fp.data(), SymRec::name, int32_t(NameCreate(k.rotation ? "ROW3T" : "ROW3")));
            setField(fp.data(), SymRec::padCount, int16_t(3));
            for (int i = 0; i < 3; ++i) {
                uint8_t* pad = element(fp.data(), SymRec::pads, i);
                setField(pad, SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
                setField(pad, SymPad::x, (i == 1 ? 0 : i == 0 ? -2 : 2) * g);
                setField(pad, SymPad::padstack, getField(pad1, SymPad::padstack));
            }
            const int32_t footprint = SymCreate();
            SymPut(footprint, fp.data());
            const int32_t row = addPad(X, Y);
            uint8_t c[CompRec::size];
            CompGet(row, c);
            setField(c, CompRec::footprint, int16_t(footprint));
            setField(c, CompRec::rotation, k.rotation);
            CompPut(row, c);
            const int32_t q = addPad(X + 4 * g, Y + 5 * g);
            id = addTrack(net, row, q, {{X, Y, 1, 0, 0}, {X, Y + g, 1, 0, 0}, {X + 4 * g, Y + g, 1, 0, 0}, {X + 4 * g, Y + 5 * g, 0, 0, 0}});
            std::vector<uint8_t> r = connRecord(id);
            setField(r.data(), ConnRec::fromPin, int16_t(2));
            ConnPut(id, r.data());
            DbCalcMinMax(0, 0);
        });
        pcb::UrObjValidate(0);
        const int obj = pcb::UrObjFindConn(id);
        ASSERT_GT(obj, 0);
        auto c = connRecord(id);
        pcb::EndPadEntry(obj, c.data());
        EXPECT_EQ(points(c), k.after) << "rotation " << k.rotation;
        if (k.rotation == 0) {
            TearDown();
            SetUp();
        }
    }
}

// A one-pad component at (x, y) whose pad is a rectangle 80 x 24 mils on layers 1 and 2 (long
// along its x axis), the component turned by `rotation` arc minutes.
int32_t addLongPad(int32_t x, int32_t y, int16_t rotation) {
    std::vector<uint8_t> ps(ThruRec::size);
    setField(ps.data(), ThruRec::name, int32_t(NameCreate("RECT80")));
    for (int l = 1; l <= 2; ++l) {
        uint8_t* d = element(ps.data(), ThruRec::pads, l);
        setBox(d, ThruPad::extents, {40 * kMil, 12 * kMil, 40 * kMil, 12 * kMil});
        setField(d, ThruPad::shape, ThruShapeRectangle);
    }
    const int32_t padstack = ThruCreate();
    ThruPut(padstack, ps.data());
    std::vector<uint8_t> fp(SymRec::sizeFor(1));
    setField(fp.data(), SymRec::name, int32_t(NameCreate("LONG")));
    setField(fp.data(), SymRec::padCount, int16_t(1));
    setField(element(fp.data(), SymRec::pads, 0), SymPad::pinName, int32_t(NameCreate("1")));
    setField(element(fp.data(), SymRec::pads, 0), SymPad::padstack, int16_t(padstack));
    const int32_t footprint = SymCreate();
    SymPut(footprint, fp.data());
    const int32_t id = addPad(x, y);
    uint8_t c[CompRec::size];
    CompGet(id, c);
    setField(c, CompRec::rotation, rotation);
    setField(c, CompRec::footprint, int16_t(footprint));
    CompPut(id, c);
    return id;
}

struct TurnedCase {
    const char* name;
    int16_t rotation;
    int kind; // 0: an orthogonal exit, 1: a diagonal one, 2: along the turned pad's long axis
};
void PrintTo(const TurnedCase& c, std::ostream* os) { *os << c.name; }

class TurnedPadExit : public PadExit, public ::testing::WithParamInterface<TurnedCase> {};

// The route leaves the long pad northwards and turns east: the exit is rebuilt to leave the pad
// eastwards when it lies flat, along the north-east diagonal when it is turned by 45 degrees,
// and along its long axis, out to a grid line, when it is turned by 30 degrees; the elbow then
// joins the eastward run (it went back west to the old corner).
TEST_P(TurnedPadExit, LeavesAlongThePadsAxis) {
    const TurnedCase tc = GetParam();
    BoardSpec spec = bareBoard();
    int32_t id = 0;
    start(spec, [&] {
        const int32_t net = addNet("E");
        const int32_t p = addLongPad(X, Y, tc.rotation), q = addPad(X + 6 * g, Y + 6 * g);
        id = addTrack(net, p, q,
                      {{X, Y, 1, 0, 0}, {X, Y + 2 * g, 1, 0, 0}, {X + 6 * g, Y + 2 * g, 1, 0, 0}, {X + 6 * g, Y + 6 * g, 0, 0, 0}});
        DbCalcMinMax(0, 0);
    });
    pcb::UrObjValidate(0);
    const int obj = pcb::UrObjFindConn(id);
    ASSERT_GT(obj, 0);
    auto c = connRecord(id);
    ASSERT_EQ(pcb::EndPadEntry(obj, c.data()), 1);
    const uint8_t* k = element(c.data(), ConnRec::corners, 1);
    const int32_t dx = getField(k, ConnCorner::x) - X, dy = getField(k, ConnCorner::y) - Y;
    ASSERT_GT(dx, 0);
    switch (tc.kind) {
    case 0:
        EXPECT_EQ(dy, 0);
        EXPECT_EQ(dx % g, 0);
        break;
    case 1:
        EXPECT_EQ(dx, dy) << "a diagonal exit";
        EXPECT_EQ(dx % g, 0);
        break;
    default: {
        const double a = tc.rotation * 3.14159265358979323846 / 10800.0;
        EXPECT_LE(std::abs(dx * std::sin(a) - dy * std::cos(a)), 1.0) << "on the pad's long axis";
        EXPECT_TRUE(dx % g == 0 || dy % g == 0) << "ends on a grid line";
    }
    }
    const int n = getField(c.data(), ConnRec::cornerCount);
    const uint8_t* last = element(c.data(), ConnRec::corners, n - 1);
    EXPECT_EQ(getField(last, ConnCorner::x), X + 6 * g);
    EXPECT_EQ(getField(last, ConnCorner::y), Y + 6 * g);
    // The rebuilt exit joins the route without doubling back: no turn of more than a right angle.
    auto at = [&](int i, auto field) { return int64_t(getField(element(c.data(), ConnRec::corners, i), field)); };
    for (int i = 1; i + 1 < n; ++i) {
        const int64_t ax = at(i, ConnCorner::x) - at(i - 1, ConnCorner::x), ay = at(i, ConnCorner::y) - at(i - 1, ConnCorner::y);
        const int64_t bx = at(i + 1, ConnCorner::x) - at(i, ConnCorner::x), by = at(i + 1, ConnCorner::y) - at(i, ConnCorner::y);
        EXPECT_GE(ax * bx + ay * by, 0) << "the route turns back at corner " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnedPadExit,
                         ::testing::Values(TurnedCase{"flat", 0, 0}, TurnedCase{"turned45", 2700, 1},
                                           TurnedCase{"turned30", 1800, 2}),
                         [](const ::testing::TestParamInfo<TurnedCase>& p) { return std::string(p.param.name); });

// The far end's exit score is read from the record as it stands: it must be the score the first
// end of the turned connection gets, whatever the corners, layers, widths and pads (a long pad
// flat and turned, a round one, another net's track beside them for the crowding).
TEST_F(PadExit, TheFarEndScoresAsTheFirstEndOfTheTurnedConnection) {
    int32_t pads[3] = {};
    int32_t net = 0;
    start(bareBoard(), [&] {
        net = addNet("E");
        pads[0] = addLongPad(X, Y, 0);
        pads[1] = addLongPad(X + 8 * g, Y + 4 * g, 5400);
        pads[2] = addPad(X + 2 * g, Y + 6 * g);
        const int32_t other = addNet("F");
        const int32_t a = addPad(X - 3 * g, Y + 2 * g), b = addPad(X + 11 * g, Y + 2 * g);
        addTrack(other, a, b, {{X - 3 * g, Y + 2 * g, 1, 0, 0}, {X + 11 * g, Y + 2 * g, 0, 0, 0}});
        DbCalcMinMax(0, 0);
    });
    pcb::UrObjValidate(0);
    const int32_t at[3][2] = {{X, Y}, {X + 8 * g, Y + 4 * g}, {X + 2 * g, Y + 6 * g}};
    uint64_t state = 12345;
    auto next = [&](int range) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((state >> 33) % uint64_t(range));
    };
    int scored = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const int from = next(3), to = (from + 1 + next(2)) % 3, n = 1 + next(6);
        std::vector<Corner> k;
        for (int i = 0; i < n; ++i) {
            // The ends on their pads; between them points a half step or a few steps off, some
            // unrouted segments and a few vias.
            const int32_t x = i == 0 ? at[from][0] : i == n - 1 ? at[to][0] : at[from][0] + (next(9) - 4) * g / 2;
            const int32_t y = i == 0 ? at[from][1] : i == n - 1 ? at[to][1] : at[from][1] + (next(9) - 4) * g / 2;
            k.push_back({x, y, i + 1 < n ? next(5) % 3 : 0, next(6) == 0 ? 1 : 0, 0});
        }
        std::vector<uint8_t> c(ConnRec::bufferSize);
        setCorners(c.data(), k);
        for (int i = 0; i + 1 < n; ++i)
            setField(element(c.data(), ConnRec::corners, i), ConnCorner::width, int32_t(kWidth + next(3) * 4 * kMil));
        setField(c.data(), ConnRec::fromComp, int16_t(pads[from]));
        setField(c.data(), ConnRec::fromPin, int16_t(1));
        setField(c.data(), ConnRec::toComp, int16_t(pads[to]));
        setField(c.data(), ConnRec::toPin, int16_t(next(8) ? 1 : 0));
        setField(c.data(), ConnRec::net, int16_t(net));
        std::vector<uint8_t> turned = c;
        pcb::connReverse(turned.data());
        const int32_t far = pcb::endExitScore(c.data(), 1);
        EXPECT_EQ(far, pcb::exitScore(turned.data())) << "trial " << trial;
        EXPECT_EQ(pcb::endExitScore(c.data(), 0), pcb::exitScore(c.data())) << "trial " << trial;
        scored += far != 0;
    }
    EXPECT_GT(scored, 40) << "the cases reach the scoring";
}

} // namespace
} // namespace shovetest
