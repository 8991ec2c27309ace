// Chaining loose segments into obstacles, and routed copper turned into block obstacles and
// back into connections.
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/obs_conversions.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "records_fixture.h"

namespace records_test {
namespace {

struct ChainXY {
    int32_t x, y;
    bool operator==(const ChainXY&) const = default;
};

std::vector<ChainXY> chainCorners(const uint8_t* obs) {
    std::vector<ChainXY> out;
    // One corner more than maxCorners may be read, since a closed outline can hold its closing
    // corner on top of the limit. The bound also stops a wrong count from running on past that.
    for (int32_t k = 0, n = getField(obs, ObsRec::cornerCount); k < n && k <= ObsRec::maxCorners; ++k)
        out.push_back({getField(element(obs, ObsRec::corners, k), ObsCorner::x),
                       getField(element(obs, ObsRec::corners, k), ObsCorner::y)});
    return out;
}

std::vector<uint8_t> obstacleNo(int32_t id) {
    std::vector<uint8_t> r(ObsRec::bufferSize);
    ObsGet(id, r.data());
    return r;
}

int32_t obstacleCount() {
    DbRec h{};
    DbGet(&h);
    return h.obsCount;
}

// The entries of the open edit level of one kind: their views and records.
struct LevelEntry {
    AltView view;
    std::vector<uint8_t> rec;
};
// Positions in an edit level count from 1. The records are copied out, so a test can go on using
// them after the level is popped.
std::vector<LevelEntry> levelEntries(int32_t kind) {
    std::vector<LevelEntry> out;
    for (int32_t pos = 1; pos <= AltGetMax(); ++pos) {
        // The kind is known only after loading, so the buffer has the union size instead of that
        // of one record kind.
        LevelEntry e{{}, std::vector<uint8_t>(UnionBufferSize)};
        AltLoad(pos, &e.view, e.rec.data());
        if (e.view.kind == kind)
            out.push_back(std::move(e));
    }
    return out;
}

// Corners of a connection as (x, y, layer).
struct RouteXY {
    int32_t x, y, layer;
    bool operator==(const RouteXY&) const = default;
};
std::vector<uint8_t> route(int32_t netId, const std::vector<RouteXY>& corners) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    setField(r, ConnRec::net, int16_t(netId));
    setField(r, ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = elementOf(r, ConnRec::corners, int32_t(i));
        setField(c, ConnCorner::x, corners[i].x);
        setField(c, ConnCorner::y, corners[i].y);
        setField(c, ConnCorner::layer, uint8_t(corners[i].layer));
        // A corner on layer 0 starts an unrouted stretch and gets no width; a corner on any other
        // layer gets 10.
        setField(c, ConnCorner::width, corners[i].layer ? 10 : 0);
    }
    return r;
}
std::vector<RouteXY> routeCorners(const uint8_t* rec, RecArray corners, int32_t n) {
    std::vector<RouteXY> out;
    for (int32_t k = 0; k < n; ++k) {
        const uint8_t* c = element(rec, corners, k);
        out.push_back({getField(c, ConnCorner::x), getField(c, ConnCorner::y), getField(c, ConnCorner::layer)});
    }
    return out;
}

} // namespace

using RecordsObsChain = RecordsDb;

TEST_F(RecordsObsChain, SegmentsChainIntoOutlinesBySideAndTolerance) {
    EXPECT_EQ(PlMakePoly(), 0) << "nothing collected";
    // Four sides handed in every orientation close into one board outline.
    ObsSegAdd(0, 0, 1000, 0, 10, ObsKindBoardOutline, 1);
    // This side and the last one run against the direction of the outline, so chaining has to turn
    // them round to get from (0, 0) by way of (1000, 0), (1000, 1000) and (0, 1000) back to the
    // start.
    ObsSegAdd(1000, 1000, 1000, 0, 10, ObsKindBoardOutline, 1);
    ObsSegAdd(1000, 1000, 0, 1000, 10, ObsKindBoardOutline, 1);
    ObsSegAdd(0, 0, 0, 1000, 10, ObsKindBoardOutline, 1);
    ASSERT_EQ(PlMakePoly(), 1);
    // The obstacle made last has the highest id, so the count doubles as its id.
    const auto outline = obstacleNo(obstacleCount());
    EXPECT_EQ(getField(outline, ObsRec::obsKind), ObsKindBoardOutline);
    EXPECT_EQ(ObsIsClosed(outline.data()), 1);
    const auto corners = chainCorners(outline.data());
    ASSERT_GE(corners.size(), 5u);
    EXPECT_EQ(corners.front(), corners[4]);
    EXPECT_EQ(PlMakePoly(), 0) << "the list is emptied";

    // Two ends join when the gap is no more than half the sum of the widths: 3 + 3 gives 3 and
    // bridges a gap of 3, while 3 + 2 gives 2.5 and does not. Layer and kind must match as well,
    // even for ends that touch.
    const struct {
        const char* what;
        int32_t x2, width2, layer2, kind2;
        int32_t obstacles;
    } cases[] = {
        {"touching", 100, 4, 1, 0, 1},
        {"3 apart, widths add to 6", 103, 3, 1, 0, 1},
        {"3 apart, widths add to 5", 103, 2, 1, 0, 2},
        {"other layer", 100, 4, 2, 0, 2},
        {"other kind", 100, 4, 1, 7, 2},
    };
    for (const auto& c : cases) {
        // Obstacles from earlier cases stay in the design at the same place, so only the increase
        // is compared. They do not join the new segments, because chaining takes just the segments
        // collected since the last PlMakePoly.
        const int32_t before = obstacleCount();
        ObsSegAdd(0, 5000, 100, 5000, 3, 0, 1);
        ObsSegAdd(c.x2, 5000, c.x2 + 100, 5000, c.width2, c.kind2, c.layer2);
        EXPECT_EQ(PlMakePoly(), c.obstacles) << c.what;
        EXPECT_EQ(obstacleCount() - before, c.obstacles) << c.what;
    }
}

TEST_F(RecordsObsChain, LongChainsSplitAtTheCornerLimit) {
    // A zigzag of 1200 segments: no corner of it is redundant.
    for (int32_t k = 0; k < 1200; ++k)
        ObsSegAdd(k * 100, (k % 2) * 100, (k + 1) * 100, ((k + 1) % 2) * 100, 10, ObsKindDetail, 1);
    EXPECT_EQ(PlMakePoly(), 2);
    EXPECT_EQ(getField(obstacleNo(1), ObsRec::cornerCount), ObsRec::maxCorners);
    // 1200 segments have 1201 points. The first obstacle uses maxCorners - 1 segments, and the
    // second starts by repeating the point where the first ended, so its corner count is the
    // remaining segments plus one. With a limit of 1000 that is 999 segments, then 201 segments
    // and 202 corners.
    EXPECT_EQ(getField(obstacleNo(2), ObsRec::cornerCount), 1200 - (ObsRec::maxCorners - 1) + 1);
}

TEST_F(RecordsObsChain, WithoutASegmentTablePlObsSegStops) {
    EXPECT_FATAL(PlObsSeg(1), 5244000);
}

TEST_F(RecordsObsChain, RoutedRunsBecomeBlockObstaclesAndComeBack) {
    buildBoard(); // U1 at (0, 0), U2 at (5000, 0), nets N1 and N2
    const auto owner = fetch(DbKind::Comp, 1);
    // A (layer 1), B (layer 1), C (0), D (layer 2), E (0): two routed runs, A-B-C and D-E.
    auto conn = route(1, {{100, 100, 1}, {200, 100, 1}, {300, 100, 0}, {400, 100, 2}, {500, 100, 0}});
    std::vector<uint8_t> obs(ObsRec::bufferSize);
    AltPush();
    // The first argument is the last obstacle id in use: starting from 10, the two runs become 11
    // and 12, and the last id given out is returned. A run includes the layer 0 corner that ends
    // it, so C closes the first run and E the second, while the unrouted stretch from C to D
    // yields nothing.
    EXPECT_EQ(BlockConnToObs(10, 1, conn.data(), obs.data(), owner.data()), 12);
    const auto entries = levelEntries(DbKind::Obs);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].view.id, 11);
    EXPECT_EQ(entries[1].view.id, 12);
    // A negative owner names a component, so -1 is component 1.
    EXPECT_EQ(getField(entries[0].rec, ObsRec::owner), -1);
    EXPECT_EQ(getField(entries[0].rec, ObsRec::flags) & ObsFlagFromConnection, ObsFlagFromConnection);
    EXPECT_EQ(chainCorners(entries[0].rec.data()), (std::vector<ChainXY>{{100, 100}, {200, 100}, {300, 100}}));
    EXPECT_EQ(chainCorners(entries[1].rec.data()), (std::vector<ChainXY>{{400, 100}, {500, 100}}));
    EXPECT_TRUE(entries[0].view.flags & 0x1);
    EXPECT_EQ(entries[0].view.value, 1);
    // The level is dropped without installing it; the conversions below work on the copies in
    // entries.
    AltPop(0);

    // Back to a connection with its ends opened: an unrouted stub at either end.
    std::vector<uint8_t> back(ConnRec::bufferSize);
    // Ids count on from the argument here too, 4 giving 5. Three corners become five because each
    // end point is repeated, with layer 0 on the outer stretch, which makes a zero-length unrouted
    // stub.
    EXPECT_EQ(ConvertObsToConn(4, entries[0].rec.data(), back.data()), 5);
    EXPECT_EQ(getField(back, ConnRec::net), 1);
    EXPECT_EQ(routeCorners(back.data(), ConnRec::corners, getField(back, ConnRec::cornerCount)),
              (std::vector<RouteXY>{{100, 100, 0}, {100, 100, 1}, {200, 100, 1}, {300, 100, 0}, {300, 100, 0}}));
    EXPECT_EQ(getField(back, ConnRec::flags) & 0x101, 0x101);

    // Without a net the obstacle's name finds it; with no such net the conversion stops.
    auto named = entries[1].rec;
    // With net 0 the conversion falls back on the obstacle's name and looks for a net called the
    // same. N2 leads to net 2; the board has no net GND, so that name ends in a fatal error.
    setField(named, ObsRec::net, int16_t(0));
    setField(named, ObsRec::name, int32_t(NameCreate("N2")));
    ConvertObsToConn(1, named.data(), back.data());
    EXPECT_EQ(getField(back, ConnRec::net), 2);
    setField(named, ObsRec::name, int32_t(NameCreate("GND")));
    EXPECT_FATAL(ConvertObsToConn(1, named.data(), back.data()), 21546);
}

TEST_F(RecordsObsChain, ABorderCutsARouteIntoBlockObstaclesAndConnections) {
    buildBoard();
    // The block border: a kind-21 rectangle from (1000, -1000) to (3000, 1000).
    auto border = rectangleObstacle(ObsKindBlockBorder, {1000, -1000, 3000, 1000});
    // The border is a loose record that this test never puts, so its extents are calculated here
    // before the conversion gets it.
    ObsCalcMinMax(border.data());
    const auto owner = fetch(DbKind::Comp, 1);

    // A straight route through the border: the piece inside becomes an obstacle, the pieces
    // outside connections, cut exactly on the border.
    auto conn = route(1, {{0, 0, 1}, {4000, 0, 0}});
    std::vector<uint8_t> obs(ObsRec::bufferSize);
    // This goes in as the last connection id in use and comes back advanced: the two outer pieces
    // raise it from 1 to 3.
    int32_t lastConn = 1;
    AltPush();
    // The route crosses the border at x = 1000 and x = 3000, giving connections from 0 to 1000 and
    // from 3000 to 4000 and an obstacle between them. All three go into the level opened above,
    // not into the design.
    ConvertConnToObs(1, 1, conn.data(), obs.data(), owner.data(), border.data(), &lastConn, nullptr, 1, 1, nullptr, 1,
                     0);
    const auto blocks = levelEntries(DbKind::Obs);
    const auto pieces = levelEntries(DbKind::Conn);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(lastConn, 3);
    // Held in the owner's frame (its origin is (0, 0) here).
    EXPECT_EQ(chainCorners(blocks[0].rec.data()), (std::vector<ChainXY>{{1000, 0}, {3000, 0}}));
    for (const auto& p : pieces)
        EXPECT_EQ(p.view.flags & (kAltViewNew | kAltViewInBlock), kAltViewNew | kAltViewInBlock);
    const auto first = routeCorners(pieces[0].rec.data(), ConnRec::corners, getField(pieces[0].rec, ConnRec::cornerCount));
    const auto second = routeCorners(pieces[1].rec.data(), ConnRec::corners, getField(pieces[1].rec, ConnRec::cornerCount));
    EXPECT_EQ(first.front(), (RouteXY{0, 0, 0})) << "ends opened";
    EXPECT_EQ(first.back().x, 1000);
    // Index 0 is the stub added by opening the end, so the second corner is the first one of the
    // routed piece.
    EXPECT_EQ(second[1].x, 3000);
    EXPECT_EQ(second.back().x, 4000);
    AltPop(0);
}

} // namespace records_test
