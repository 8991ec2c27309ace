// Corner cutting and the straightening of routed boards: a right-angle corner cut at two grids,
// at one where the wider cut is blocked; every routed connection of a batch straightened, never
// longer and still within the rules (autoroute_check.py); and the view centred on a connection.
#include "autoroute_fixture.h"
#include "route_checks.h"

#include "pcb/autoroute/straighten.h"
#include "pcb/autoroute/zoom_to_conn.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace autoroutetest {
namespace {

using namespace boarddb;

// Reads the whole strategy record and writes it back, so only the diagonal field changes. The two
// values differ in bit 0x2, which switches the cutting.
void setCornerCutting(bool on) {
    std::vector<uint8_t> s(SfRec::size);
    SfGet(s.data());
    setField(s.data(), SfRec::diagonal, int16_t(on ? 0x3 : 0x1));
    SfPut(s.data());
}

// Keeps the buffer at full size, unlike connRecord, so that corners can be added in place: routedL
// raises the count to 3 and StraightenConn to 4.
std::vector<uint8_t> connOf(int32_t id) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(id, r.data());
    return r;
}

std::array<int32_t, 2> at(const std::vector<uint8_t>& r, int i) {
    const uint8_t* k = element(r.data(), ConnRec::corners, i);
    return {getField(k, ConnCorner::x), getField(k, ConnCorner::y)};
}

bool hasCorner(const std::vector<uint8_t>& r, std::array<int32_t, 2> p) {
    for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i)
        if (at(r, i) == p)
            return true;
    return false;
}

// Tests on a single hand-made route. routedL picks the connection and fills id, the end points,
// the corner and the signs; back and on give meaningful points only after it has run.
class CornerCuts : public AutorouteFixture {
protected:
    // A connection whose pads lie at least two grids apart in x and in y (and not on a diagonal),
    // routed as an L on layer 1 through the corner (second pad's x, first pad's y).
    void routedL() {
        DbRec h;
        DbGet(&h);
        for (id = 1; id <= h.connCount; ++id) {
            const std::vector<uint8_t> r = connOf(id);
            a = at(r, 0), b = at(r, 1);
            const int32_t dx = std::abs(b[0] - a[0]), dy = std::abs(b[1] - a[1]);
            // Two grids on each leg leave room for the wider cut, and unequal distances keep the
            // pads off a common diagonal. When no connection fits, the loop ends with id at
            // connCount + 1, which the assertion below catches.
            if (dx >= 2 * kGrid && dy >= 2 * kGrid && dx != dy)
                break;
        }
        ASSERT_LE(id, h.connCount);
        corner = {b[0], a[1]};
        // The signs point from the first pad to the second. With a at (0, 0) and b at (5, -3) in
        // grids, the corner is (5, 0), sx is 1 and sy is -1, so back(one grid) is (4, 0) and
        // on(one grid) is (5, -1).
        sx = b[0] > a[0] ? 1 : -1, sy = b[1] > a[1] ? 1 : -1;
        std::vector<uint8_t> r = connOf(id);
        const std::array<std::array<int32_t, 2>, 3> pts{{a, corner, b}};
        setField(r.data(), ConnRec::cornerCount, int16_t(3));
        for (int i = 0; i < 3; ++i) {
            uint8_t* k = element(r.data(), ConnRec::corners, i);
            setField(k, ConnCorner::x, pts[size_t(i)][0]);
            setField(k, ConnCorner::y, pts[size_t(i)][1]);
            // A corner's layer and width describe the segment that leaves it, so the last corner,
            // which starts none, has 0 for both.
            setField(k, ConnCorner::layer, uint8_t(i < 2 ? 1 : 0));
            setField(k, ConnCorner::via, uint8_t(0));
            setField(k, ConnCorner::width, i < 2 ? kWidth : 0);
            setField(k, ConnCorner::flags, uint16_t(0));
        }
        ConnPut(id, r.data());
    }
    // The cut corner's two new corners at `size` from the corner.
    std::array<int32_t, 2> back(int32_t size) const { return {corner[0] - sx * size, corner[1]}; }
    std::array<int32_t, 2> on(int32_t size) const { return {corner[0], corner[1] + sy * size}; }
    int32_t id = 0;
    std::array<int32_t, 2> a{}, b{}, corner{};
    int sx = 1, sy = 1;
};

TEST_F(CornerCuts, ARightAngleIsCutAtTwoGridsAndAtOneWhereTheWiderCutIsBlocked) {
    for (bool blocked : {false, true}) {
        // The second round needs a new board, so the host is stopped before the database under it
        // is deleted.
        if (blocked) {
            stopHost();
            DeleteActiveDatabase();
        }
        BoardSpec spec;
        spec.connections = 12;
        // The same seed in both rounds gives the same connections, so the blocking pad alone
        // accounts for the narrower cut.
        spec.seed = 3;
        buildAutorouteBoard(spec);
        setCornerCutting(true);
        routedL();
        // With the corner at (0, 0) and both signs 1, the two-grid cut runs from (-2, 0) to (0, 2)
        // in grids. Its midpoint is (-1, 1), where the pad is put.
        if (blocked) // on the two-grid cut, a grid and a half from the one-grid cut
            addBlockingPad(corner[0] - sx * kGrid, corner[1] + sy * kGrid, corner[0] + 200 * kGrid,
                           corner[1]);
        DbCalcMinMax(0, 0);
        startHost();
        ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
        std::vector<uint8_t> r = connOf(id);
        // Measured now because StraightenConn changes the record in place.
        const int64_t before = pcb::RouteLength(r.data());
        ASSERT_EQ(pcb::StraightenConn(r.data(), pcb::UrObjFindConn(id)), 1) << "blocked " << blocked;
        const int32_t size = blocked ? kGrid : 2 * kGrid;
        // The cut replaces the corner by two new ones, so three corners become four.
        EXPECT_EQ(getField(r.data(), ConnRec::cornerCount), 4);
        EXPECT_TRUE(hasCorner(r, back(size)) && hasCorner(r, on(size))) << "blocked " << blocked;
        EXPECT_FALSE(hasCorner(r, corner));
        EXPECT_LT(pcb::RouteLength(r.data()), before);
    }
    // Without the strategy's corner cutting the corner stays.
    setCornerCutting(false);
    // Read again from the board, which still has the right angle: the cuts above were made in a
    // local copy that was never stored.
    std::vector<uint8_t> r = connOf(id);
    EXPECT_EQ(pcb::StraightenConn(r.data(), pcb::UrObjFindConn(id)), 0);
    EXPECT_TRUE(hasCorner(r, corner));
    // Fast passes straighten nothing.
    setCornerCutting(true);
    // Cutting is on again and the corner still uncut, so the 0 can come only from this bit. The
    // switches are shared state, hence the bit is cleared afterwards.
    pcb::routeSwitches().optionBits |= 0x0001;
    EXPECT_EQ(pcb::StraightenConn(r.data(), pcb::UrObjFindConn(id)), 0);
    pcb::routeSwitches().optionBits &= uint16_t(~0x0001);
}

class StraightenRouted : public AutorouteFixture {
protected:
    // Runs the Python check in the fixture's own folder; tests that call it first require shapely
    // and networkx.
    std::string checkOutside() { return outsideCheck(dir.path()); }
};

TEST_F(StraightenRouted, EveryRouteStraightenedIsNeverLongerAndKeepsTheRules) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    BoardSpec spec;
    spec.connections = 80;
    spec.seed = 41;
    buildAutorouteBoard(spec);
    setCornerCutting(true);
    pcb::batchSweepDefault(0x01, false);
    startHost();
    // Routed without the tidying of each installation, then every route straightened here.
    pcb::setInstallTidyHook(nullptr);
    routeBoard();
    // The batch must have finished before the test enters route mode itself and validates the
    // router's objects.
    ASSERT_EQ(pcb::engine().idleStep, nullptr);
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    DbRec h;
    DbGet(&h);
    int changed = 0;
    // The reads and commits of the loop lie between AltPush and AltPop, and the level is closed
    // before the outside check describes the board.
    AltPush();
    for (int32_t c = 1; c <= h.connCount; ++c) {
        std::vector<uint8_t> stored(ConnRec::bufferSize);
        AltGet(DbKind::Conn, c, stored.data());
        // The stored record stays untouched beside the working copy, because both the length
        // comparison and TidyCommit need the old route and the new one.
        std::vector<uint8_t> r = stored;
        const int obj = pcb::UrObjFindConn(c);
        // A connection without a router object is skipped before StraightenConn could be called
        // with index 0; one with nothing to straighten is skipped as well.
        if (!obj || !pcb::StraightenConn(r.data(), obj))
            continue;
        EXPECT_LE(pcb::RouteLength(r.data()), pcb::RouteLength(stored.data())) << "connection " << c;
        changed += pcb::TidyCommit(c, obj, stored.data(), r.data());
    }
    AltPop(1);
    EXPECT_GT(changed, 0) << "a maze route always has a corner to cut";
    const std::string out = checkOutside();
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
}

// The 45-degree segments of the routed connections.
int diagonalSegments() {
    DbRec h;
    DbGet(&h);
    int n = 0;
    for (int32_t c = 1; c <= h.connCount; ++c) {
        const std::vector<uint8_t> r = connOf(c);
        for (int i = 0; i + 1 < getField(r.data(), ConnRec::cornerCount); ++i) {
            const auto p = at(r, i), q = at(r, i + 1);
            // Counts a segment that has a layer and whose ends differ in both x and y. A
            // right-angled L adds 0, and the same L with its corner cut adds 1.
            n += getField(element(r.data(), ConnRec::corners, i), ConnCorner::layer) && p[0] != q[0] &&
                 p[1] != q[1];
        }
    }
    return n;
}

TEST_F(StraightenRouted, ABatchWithCornerCuttingAndTheCleanUpKeepsTheRules) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    int diagonals[2] = {};
    // Both rounds route the same 80 connections from one seed, first without and then with corner
    // cutting, so the two diagonal counts can be compared.
    for (bool cutting : {false, true}) {
        if (cutting) {
            stopHost();
            DeleteActiveDatabase();
        }
        BoardSpec spec;
        spec.connections = 80;
        spec.seed = 42;
        buildAutorouteBoard(spec);
        setCornerCutting(cutting); // before the batch's sweep copies the strategy
        pcb::batchSweepDefault(0x01, true);
        startHost();
        routeBoard();
        ASSERT_EQ(pcb::engine().idleStep, nullptr);
        const pcb::RouteStatistics& s = pcb::lastStatistics();
        // At least 80 percent must be routed, reckoned in whole numbers: of 80 connections, 64 are
        // enough since 640 >= 640.
        EXPECT_GE(s.routed * 10, s.total * 8) << s.line2;
        const std::string out = checkOutside();
        EXPECT_EQ(out.substr(0, 3), "ok\n") << "corner cutting " << cutting << ": " << out;
        // The bool serves as index: 0 holds the count without cutting, 1 the count with it.
        diagonals[cutting] = diagonalSegments();
    }
    EXPECT_GT(diagonals[1], diagonals[0]) << "the installations cut corners";
}

TEST_F(StraightenRouted, TheViewIsCentredOnTheStretchKeepingItsSize) {
    BoardSpec spec;
    spec.connections = 6;
    buildAutorouteBoard(spec);
    startHost();
    DbRec h;
    DbGet(&h);
    // A view of 40 by 30 grids in the lower corner of the design. The call may move it but must
    // keep this size.
    h.visMinX = h.minX, h.visMaxX = h.minX + 40 * kGrid, h.visMinY = h.minY, h.visMaxY = h.minY + 30 * kGrid;
    DbPut(&h);
    const std::vector<uint8_t> r = connOf(2);
    pcb::MzGoal& g = pcb::mzGoal();
    // The stretch lies between corners 0 and 1 of connection 2. The object index starts at 0 so
    // that the test can see the call fill it in.
    g.connId = 2, g.crn1Index = 0, g.crn2Index = 1, g.objIndex = 0;
    const int obj = pcb::UrZoomToConn();
    EXPECT_GT(obj, 0);
    EXPECT_EQ(obj, pcb::UrObjFindConn(2));
    EXPECT_EQ(g.connId, 2);
    EXPECT_EQ(g.objIndex, pcb::UrObjFindConn(2));
    const int32_t mx = (at(r, 0)[0] + at(r, 1)[0]) / 2, my = (at(r, 0)[1] + at(r, 1)[1]) / 2;
    // The new view is stored in the board's header, so the header must be read again.
    DbGet(&h);
    EXPECT_EQ(h.visMaxX - h.visMinX, 40 * kGrid);
    EXPECT_EQ(h.visMaxY - h.visMinY, 30 * kGrid);
    EXPECT_EQ((h.visMinX + h.visMaxX) / 2, mx);
    EXPECT_EQ((h.visMinY + h.visMaxY) / 2, my);
    EXPECT_EQ(host->window().snapX, mx);
    EXPECT_EQ(host->window().snapY, my);
    // A view of the shell's own takes the request instead.
    std::array<int32_t, 4> asked{};
    // The hook receives the centre and the size of the view, and returns true to take the request
    // over. It writes to a local array by reference, so it is removed before that array goes out
    // of scope.
    pcb::setViewZoomHook([&](int32_t x, int32_t y, int32_t w, int32_t hh) {
        asked = {x, y, w, hh};
        return true;
    });
    pcb::UrZoomToConn();
    pcb::setViewZoomHook(nullptr);
    EXPECT_EQ(asked, (std::array<int32_t, 4>{mx, my, 40 * kGrid, 30 * kGrid}));
    g.connId = 0;
    EXPECT_THROW(pcb::UrZoomToConn(), pcb::RouterError) << "no connection to centre on";
}

TEST_F(StraightenRouted, TheNearestPathOfARunWithoutWindowsJoinsItsGapsInTheWindow) {
    BoardSpec spec;
    spec.connections = 4;
    buildAutorouteBoard(spec);
    startHost();
    DbRec h;
    DbGet(&h);
    // Routed, unrouted, routed, unrouted: the two gaps lie inside the routing window.
    std::vector<uint8_t> path(ConnRec::bufferSize);
    setField(path.data(), ConnRec::cornerCount, int16_t(5));
    for (int i = 0; i < 5; ++i) {
        uint8_t* k = element(path.data(), ConnRec::corners, i);
        setField(k, ConnCorner::x, h.minX + 2 * kGrid + i * kGrid);
        setField(k, ConnCorner::y, h.minY + 2 * kGrid);
        // Corners 0 to 4 get the layers 1, 0, 1, 0, 0: segments 0 and 2 are routed, segments 1 and
        // 3 are gaps, and the last corner starts no segment.
        setField(k, ConnCorner::layer, uint8_t(i % 2 == 0 && i < 4 ? 1 : 0));
        setField(k, ConnCorner::via, uint8_t(i == 2 ? 1 : 0));
    }
    // Kind 0 joins the gaps: corner 2 and the routed segment leaving it are dropped, so corners 0,
    // 1, 3 and 4 of the path remain. Kind 4 gives back all five.
    for (const int32_t kind : {0, 4}) {
        pcb::mzGoal().attemptKind = kind;
        pcb::mzGoal().hopCount = 0;
        pcb::NearestReset();
        ASSERT_EQ(pcb::NearestSave(path.data()), 1);
        std::vector<uint8_t> out(ConnRec::bufferSize);
        ASSERT_EQ(pcb::NearestRestore(out.data()), 1);
        const int n = getField(out.data(), ConnRec::cornerCount);
        EXPECT_EQ(n, kind == 0 ? 4 : 5) << "kind " << kind;
        if (kind == 0) {
            EXPECT_EQ(getField(element(out.data(), ConnRec::corners, 1), ConnCorner::layer), 0);
            EXPECT_EQ(at(out, 2), at(path, 3)) << "the gap runs on to the last unrouted segment";
        }
    }
    // The goal is shared by the whole router, and the last round left kind 4 in it.
    pcb::mzGoal().attemptKind = 0;
}

} // namespace
} // namespace autoroutetest
