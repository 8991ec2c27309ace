// Picking a segment for routing: the nearest segment, the following unrouted one at an end
// corner, the reversal toward the nearer end, the routing box of route mode, the grab under the
// cursor and the pick list's track entries.
#include "autoroute_fixture.h"

#include "pcb/autoroute/pick_nearest.h"
#include "pcb/autoroute/pick_segment.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/selection.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace autoroutetest {
namespace {

using namespace boarddb;

struct Corner {
    int32_t x, y;
    int layer;
};

class PickSegments : public AutorouteFixture {
protected:
    // Connection `id` redrawn through the given corners (its ends stay on its pads).
    static void draw(int32_t id, const std::vector<Corner>& corners) { ConnPut(id, shaped(id, corners).data()); }
    // Connection `id` as it would be with the given corners.
    static std::vector<uint8_t> shaped(int32_t id, const std::vector<Corner>& corners) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(id, r.data());
        setField(r.data(), ConnRec::cornerCount, int16_t(corners.size()));
        for (size_t i = 0; i < corners.size(); ++i) {
            uint8_t* k = element(r.data(), ConnRec::corners, int32_t(i));
            setField(k, ConnCorner::x, corners[i].x);
            setField(k, ConnCorner::y, corners[i].y);
            setField(k, ConnCorner::layer, uint8_t(corners[i].layer));
            setField(k, ConnCorner::via, uint8_t(0));
            setField(k, ConnCorner::width, corners[i].layer ? kWidth : 0);
            setField(k, ConnCorner::flags, uint16_t(0));
        }
        return r;
    }
    static std::array<int32_t, 2> corner(int32_t id, int i) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(id, r.data());
        const uint8_t* k = element(r.data(), ConnRec::corners, i);
        return {getField(k, ConnCorner::x), getField(k, ConnCorner::y)};
    }
    static int net(int32_t id) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(id, r.data());
        return getField(r.data(), ConnRec::net);
    }
    // A connection whose pads share neither x nor y, drawn as an unrouted L: its first pad, a
    // corner, its second pad (the ends of a connection stay on its pads).
    void unroutedL() {
        DbRec h;
        DbGet(&h);
        for (id = 1; id <= h.connCount; ++id) {
            a = corner(id, 0), b = corner(id, 1);
            if (a[0] != b[0] && a[1] != b[1])
                break;
        }
        ASSERT_LE(id, h.connCount);
        m = {b[0], a[1]};
        draw(id, {{a[0], a[1], 0}, {m[0], m[1], 0}, {b[0], b[1], 0}});
    }
    int32_t id = 0;
    std::array<int32_t, 2> a{}, m{}, b{};
};

TEST_F(PickSegments, TheNearestUnroutedSegmentAndTheFollowingOneAtItsEndCorner) {
    BoardSpec spec;
    spec.connections = 8;
    buildAutorouteBoard(spec);
    unroutedL();
    pcb::MzGoal& g = pcb::mzGoal();
    struct Case {
        const char* what;
        int32_t x, y;
        int net;
        int result, crn1;
    };
    const int32_t midX = (a[0] + m[0]) / 2, midY = (m[1] + b[1]) / 2;
    const int other = net(id == 1 ? 2 : 1);
    const Case cases[] = {
        {"near the first segment", midX, a[1] + kGrid / 4, 0, 1, 0},
        {"on the end corner of the first: the following unrouted one", m[0], m[1], 0, 1, 1},
        {"near the second segment", m[0] + kGrid / 4, midY, 0, 1, 1},
        {"the connection's own net", midX, a[1], net(id), 1, 0},
        {"another net", midX, a[1], other, 0, -1},
    };
    for (const Case& c : cases) {
        g.connId = int16_t(id), g.crn1Index = -1, g.crn2Index = -1;
        EXPECT_EQ(pcb::PickSegment(c.x, c.y, c.net), c.result) << c.what;
        if (c.result) {
            EXPECT_EQ(g.crn1Index, c.crn1) << c.what;
            EXPECT_EQ(g.crn2Index, c.crn1 + 1) << c.what;
        }
    }
    g.connId = 0;
    EXPECT_EQ(pcb::PickSegment(m[0], m[1], 0), 0) << "no connection in the route state";

    // With the second segment routed, the end corner keeps the first.
    draw(id, {{a[0], a[1], 0}, {m[0], m[1], 1}, {b[0], b[1], 0}});
    g.connId = int16_t(id);
    ASSERT_EQ(pcb::PickSegment(m[0], m[1], 0), 1);
    EXPECT_EQ(g.crn1Index, 0);
}

TEST_F(PickSegments, ASegmentOnAnotherLayerLosesATieByTheLayerPenalty) {
    BoardSpec spec;
    spec.connections = 8;
    buildAutorouteBoard(spec);
    unroutedL();
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (int layer : {0, 1, 2}) {
        draw(id, {{a[0], a[1], layer}, {m[0], m[1], 0}, {b[0], b[1], 0}});
        ConnGet(id, r.data());
        const int32_t d = pcb::SegDistance(r.data(), 0, (a[0] + m[0]) / 2, a[1] + 300, 1);
        EXPECT_EQ(d, layer == 2 ? 302 : 300) << "segment on layer " << layer << " seen from layer 1";
    }
}

TEST_F(PickSegments, PickEndTurnsTheConnectionTowardTheNearerEndAndMirrorsThePickList) {
    BoardSpec spec;
    spec.connections = 8;
    buildAutorouteBoard(spec);
    unroutedL();
    draw(id, {{a[0], a[1], 1}, {m[0], m[1], 1}, {b[0], b[1], 0}});
    pcb::SelectNextReset();
    // The pick list holds the routed segment 0 of the connection.
    const int32_t midX = (a[0] + m[0]) / 2;
    ASSERT_EQ(pcb::OfferSegments(midX, a[1] + 100, 1), 1);
    int entry = -1;
    for (int e = 0; e <= pcb::SelectNextLast(1); ++e)
        if (pcb::selectNextLists()[1].entries[size_t(e)].id == id && pcb::pickHitOf(e).seg1 == 0)
            entry = e;
    ASSERT_GE(entry, 0);
    EXPECT_EQ(pcb::pickHitOf(entry).x, midX) << "the foot of the point on the segment";
    EXPECT_EQ(pcb::pickHitOf(entry).y, a[1]);

    pcb::MzGoal& g = pcb::mzGoal();
    g.connId = int16_t(id), g.crn1Index = 0, g.crn2Index = 1;
    // Nearer the first corner: nothing turns.
    ASSERT_EQ(pcb::pickEnd(a[0] + 10, a[1]), 1);
    EXPECT_EQ(corner(id, 0), a);
    EXPECT_EQ(g.crn1Index, 0);
    // Nearer the segment's far corner: the connection is reversed and the pick follows.
    ASSERT_EQ(pcb::pickEnd(m[0] - 10, m[1]), 1);
    EXPECT_EQ(corner(id, 0), b);
    EXPECT_EQ(corner(id, 2), a);
    EXPECT_EQ(g.crn1Index, 1);
    EXPECT_EQ(g.crn2Index, 2);
    EXPECT_EQ(g.trackWidth, kWidth);
    EXPECT_EQ(pcb::pickHitOf(entry).seg1, 2);
    EXPECT_EQ(pcb::pickHitOf(entry).seg2, 1);
    g.connId = 0;
    EXPECT_EQ(pcb::pickEnd(a[0], a[1]), 0) << "nothing picked";
}

TEST_F(PickSegments, InRouteModeASegmentOutsideTheRoutingBoxIsNotPicked) {
    BoardSpec spec;
    spec.connections = 40;
    spec.seed = 5;
    buildAutorouteBoard(spec);
    DbRec h;
    DbGet(&h);
    // A map over the lower half of the board.
    const int32_t height = (h.maxY - h.minY) / kGrid / 2;
    pcb::MazeWindowOverride(true, h.minX - 8 * kGrid, h.minY - 8 * kGrid, (h.maxX - h.minX) / kGrid + 16, height);
    startHost();
    pcb::MazeWindowOverride(false);
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    const int32_t top = pcb::mazeGeometry().box[3];
    // A connection with both pads above the routing box, and one with only its second pad inside.
    int32_t above = 0, across = 0;
    for (int32_t c = 1; c <= h.connCount; ++c) {
        const auto p = corner(c, 0), q = corner(c, 1);
        if (!above && p[1] > top && q[1] > top)
            above = c;
        if (!across && p[1] > top && q[1] < top && q[1] > h.minY)
            across = c;
    }
    ASSERT_TRUE(above && across);
    pcb::MzGoal& g = pcb::mzGoal();
    g.connId = int16_t(above), g.crn1Index = 0, g.crn2Index = 1;
    const auto p = corner(above, 0);
    EXPECT_EQ(pcb::pickEnd(p[0], p[1]), 0) << "both ends outside, the line misses the map";
    EXPECT_EQ(pcb::PickSegment(p[0], p[1], 0), 0);
    // Only the second end lies in the routing box: the route starts there, however near the point
    // is to the first.
    const auto q = corner(across, 0), inside = corner(across, 1);
    g.connId = int16_t(across), g.crn1Index = 0, g.crn2Index = 1;
    ASSERT_EQ(pcb::pickEnd(q[0], q[1]), 1);
    EXPECT_EQ(corner(across, 0), inside);
}

TEST_F(PickSegments, TheGrabTakesTheNearestRoutedSegmentWithinTheTolerance) {
    BoardSpec spec;
    spec.connections = 8;
    buildAutorouteBoard(spec);
    unroutedL();
    draw(id, {{a[0], a[1], 1}, {m[0], m[1], 1}, {b[0], b[1], 0}});
    startHost();
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    pcb::MzGoal& g = pcb::mzGoal();
    const int32_t tolerance = pcb::pickTolerance();
    ASSERT_GT(tolerance, 10);
    ASSERT_EQ(pcb::grabSomethingPick((a[0] + m[0]) / 2, a[1], 1), 1);
    EXPECT_EQ(g.connId, id);
    EXPECT_EQ(g.objIndex, pcb::UrObjFindConn(id));
    EXPECT_EQ(g.crn1Index, 0);
    EXPECT_EQ(g.crn2Index, 1);
    g.connId = 0;
    // Far from every connection: nothing.
    EXPECT_EQ(pcb::grabSomethingPick(a[0] - 50 * tolerance, a[1] - 50 * tolerance, 1), 0);
    EXPECT_EQ(g.connId, 0);
    // A grab near the far end turns the connection toward the cursor.
    host->window().snapX = b[0], host->window().snapY = b[1];
    ASSERT_EQ(pcb::grabSomethingPick(m[0] + (b[0] - m[0]) * 3 / 4, m[1] + (b[1] - m[1]) * 3 / 4, 1), 1);
    EXPECT_EQ(corner(id, 0), b) << "the cursor lies at the far end";
}

// A click on a pad with another net's ratsnest line running straight across it: the pad's own
// line is meant, however the connections are ordered, and beside the pad the line across it is
// picked as before.
TEST_F(PickSegments, AClickOnAPadPicksTheLineThatLeavesItNotOneAcrossIt) {
    BoardSpec spec;
    spec.connections = 8;
    buildAutorouteBoard(spec);
    DbRec h;
    DbGet(&h);
    int32_t across = 0;
    std::array<int32_t, 2> p{}, q{};
    for (int32_t c = 1; c <= h.connCount && !across; ++c) {
        p = corner(c, 0), q = corner(c, 1);
        if (std::abs(q[0] - p[0]) + std::abs(q[1] - p[1]) >= 8 * kPadRadius)
            across = c;
    }
    ASSERT_NE(across, 0);
    // A pad of a net of its own halfway along the line, joined to a pad off to one side.
    const std::array<int32_t, 2> mid = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2};
    addBlockingPad(mid[0], mid[1], mid[0] + (q[1] - p[1]) / 2, mid[1] - (q[0] - p[0]) / 2);
    DbGet(&h);
    const int32_t own = h.connCount;
    startHost();
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    pcb::MzGoal& g = pcb::mzGoal();
    ASSERT_EQ(pcb::grabSomethingPick(mid[0], mid[1], 1), 1);
    EXPECT_EQ(g.connId, own) << "the line that leaves the clicked pad";
    EXPECT_EQ(corner(own, 0), mid) << "and the route starts at that pad";
    g.connId = 0;
    const std::array<int32_t, 2> beside = {(p[0] + mid[0]) / 2, (p[1] + mid[1]) / 2};
    ASSERT_EQ(pcb::grabSomethingPick(beside[0], beside[1], 1), 1);
    EXPECT_EQ(g.connId, across) << "away from the pad the line across it";
    g.connId = 0;
}

// Turning the picked connection round or dropping its idle corners changes no copper: with no
// edit open it must not become an undo level of its own, so the store's undo still takes back
// the designer's last edit; inside an open edit it belongs to that edit.
TEST_F(PickSegments, AReversedOrReducedPickKeepsTheLastEditForUndo) {
    BoardSpec board;
    board.connections = 8;
    buildAutorouteBoard(board);
    unroutedL();
    const std::vector<Corner> plain = {{a[0], a[1], 1}, {m[0], m[1], 1}, {b[0], b[1], 0}};
    draw(id, plain);
    startHost();
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    const std::vector<uint8_t> before = shaped(id, plain);
    auto current = [&] {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(id, r.data());
        return r;
    };
    auto sameCorners = [](const std::vector<uint8_t>& x, const std::vector<uint8_t>& y) {
        const int n = getField(x.data(), ConnRec::cornerCount);
        return n == getField(y.data(), ConnRec::cornerCount) &&
               std::equal(element(x.data(), ConnRec::corners, 0), element(x.data(), ConnRec::corners, n),
                          element(y.data(), ConnRec::corners, 0));
    };
    // A grab of segment `segment` of `shape` a quarter of its length from its end nearer `at`.
    auto grabNear = [](const std::vector<Corner>& shape, int segment, std::array<int32_t, 2> at) {
        const Corner& p = shape[size_t(segment)];
        const Corner& q = shape[size_t(segment) + 1];
        const bool nearQ = std::abs(int64_t(q.x) - at[0]) + std::abs(int64_t(q.y) - at[1]) <
                           std::abs(int64_t(p.x) - at[0]) + std::abs(int64_t(p.y) - at[1]);
        const Corner& from = nearQ ? p : q;
        const Corner& to = nearQ ? q : p;
        return pcb::grabSomethingPick(from.x + (to.x - from.x) * 3 / 4, from.y + (to.y - from.y) * 3 / 4, 1);
    };
    struct Case {
        const char* what;
        std::vector<Corner> edit; // the designer's edit, installed as one undo level
        int segment;              // the segment picked, with the cursor at `at`
        std::array<int32_t, 2> at;
        int cornersAfterPick;
        std::array<int32_t, 2> firstAfterPick;
    };
    const Case cases[] = {
        {"the other L, picked at its far end: turned round",
         {{a[0], a[1], 1}, {a[0], b[1], 1}, {b[0], b[1], 0}}, 1, b, 3, b},
        {"an idle corner in the first segment: dropped",
         {{a[0], a[1], 1}, {(a[0] + m[0]) / 2, a[1], 1}, {m[0], m[1], 1}, {b[0], b[1], 0}}, 0, a, 3, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draw(id, plain);
        ASSERT_EQ(AltPush(), 1);
        AltPut(DbKind::Conn, id, 0, shaped(id, c.edit).data());
        AltPop(1);
        host->window().snapX = c.at[0], host->window().snapY = c.at[1];
        ASSERT_EQ(grabNear(c.edit, c.segment, c.at), 1);
        const auto picked = current();
        EXPECT_EQ(getField(picked.data(), ConnRec::cornerCount), c.cornersAfterPick);
        EXPECT_EQ(corner(id, 0), c.firstAfterPick);
        EXPECT_EQ(AltGetDepth(), 0);
        ASSERT_EQ(AltUndo(0), 1);
        AltPop(1);
        EXPECT_TRUE(sameCorners(current(), before)) << "the undo takes back the edit, not the pick";
    }
    // Inside an open edit the turn belongs to it: abandoning the edit abandons the turn too.
    draw(id, plain);
    ASSERT_EQ(AltPush(), 1);
    host->window().snapX = b[0], host->window().snapY = b[1];
    ASSERT_EQ(grabNear(plain, 1, b), 1);
    EXPECT_EQ(corner(id, 0), a) << "the design is untouched while the edit is open";
    EXPECT_EQ(AltGetDepth(), 1);
    AltPop(0);
    EXPECT_TRUE(sameCorners(current(), before));
}

TEST_F(PickSegments, TheNearestCopperOfTheNetIsAnotherConnectionsSegmentOrEnd) {
    BoardSpec spec;
    spec.connections = 8;
    buildAutorouteBoard(spec);
    // Connection 2 joins the net of connection 1 and is routed as an L on layer 1.
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(2, r.data());
    setField(r.data(), ConnRec::net, int16_t(net(1)));
    ConnPut(2, r.data());
    const std::array<int32_t, 2> p = corner(2, 0), q = corner(2, 1);
    draw(2, {{p[0], p[1], 1}, {q[0], p[1], 1}, {q[0], q[1], 0}});
    pcb::MzGoal& g = pcb::mzGoal();
    g.connId = 1;
    const int32_t tolerance = pcb::pickTolerance();
    int16_t conn = 0;
    int k = 0;
    int32_t px = 0, py = 0;
    if (p[0] != q[0]) {
        // Beside the first segment, nearer its far corner: that corner and the foot on it.
        const int32_t x = p[0] + (q[0] - p[0]) * 3 / 4, y = p[1] + tolerance / 2;
        pcb::PickNearestConn(x, y, 1, &conn, 0, &k, &px, &py);
        EXPECT_EQ(conn, 2);
        EXPECT_EQ(k, 1);
        EXPECT_EQ(px, x);
        EXPECT_EQ(py, p[1]);
    }
    // Inside the start pad: corner 0 at its point.
    pcb::PickNearestConn(p[0] + 1, p[1] + 1, 1, &conn, 0, &k, &px, &py);
    EXPECT_EQ(conn, 2);
    EXPECT_EQ(k, 0);
    EXPECT_EQ((std::array<int32_t, 2>{px, py}), p);
    // Only the routed connection itself (connection 1 has no routed segment), or far away: none.
    pcb::PickNearestConn(p[0] + 1, p[1] + 1, 1, &conn, 1, &k, &px, &py);
    EXPECT_EQ(conn, -1);
    pcb::PickNearestConn(p[0] - 50 * tolerance, p[1] - 50 * tolerance, 1, &conn, 0, &k, &px, &py);
    EXPECT_EQ(conn, -1);
    EXPECT_EQ(px, INT32_MAX);

    // The nearest end of the net: connection 2's start, nearer than connection 1's own end.
    int16_t comp = 0, pin = 0;
    const std::array<int32_t, 2> own = corner(1, 1);
    const int nearer = pcb::NearestNetEnd(1, p[0], p[1], &comp, &pin, &px, &py);
    ConnGet(2, r.data());
    EXPECT_EQ(comp, getField(r.data(), ConnRec::fromComp));
    EXPECT_EQ(pin, getField(r.data(), ConnRec::fromPin));
    EXPECT_EQ((std::array<int32_t, 2>{px, py}), p);
    EXPECT_EQ(nearer, own != p ? 1 : 0);
    // At the connection's own last corner nothing of the net is nearer.
    EXPECT_EQ(pcb::NearestNetEnd(1, own[0], own[1], &comp, &pin, &px, &py), 0);
    EXPECT_EQ(pcb::NearestNetEnd(99, own[0], own[1], &comp, &pin, &px, &py), 0) << "no such connection";
}

} // namespace
} // namespace autoroutetest
