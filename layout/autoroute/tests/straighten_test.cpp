// Straightening an installed route, and the nearest-path store.
#include "autoroute_fixture.h"

#include "pcb/autoroute/straighten.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace autoroutetest {
namespace {

using namespace boarddb;

class Straighten : public AutorouteFixture {
protected:
    // Connection 1 (its pads share an x) routed as a detour one grid to the side.
    std::vector<uint8_t> detour() {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(1, r.data());
        if (y1 == y0) {
            x = getField(element(r.data(), ConnRec::corners, 0), ConnCorner::x);
            y0 = getField(element(r.data(), ConnRec::corners, 0), ConnCorner::y);
            y1 = getField(element(r.data(), ConnRec::corners, 1), ConnCorner::y);
        }
        // Out of the pad along the line, a jog of one grid aside and back before the other pad
        // (the ends keep their exits).
        const int32_t s = y1 > y0 ? kGrid : -kGrid;
        const std::array<std::array<int32_t, 2>, 6> pts{
            {{x, y0}, {x, y0 + s}, {x + kGrid, y0 + s}, {x + kGrid, y1 - s}, {x, y1 - s}, {x, y1}}};
        setField(r.data(), ConnRec::cornerCount, int16_t(6));
        for (int i = 0; i < 6; ++i) {
            uint8_t* k = element(r.data(), ConnRec::corners, i);
            setField(k, ConnCorner::x, pts[size_t(i)][0]);
            setField(k, ConnCorner::y, pts[size_t(i)][1]);
            setField(k, ConnCorner::layer, uint8_t(i < 5 ? 1 : 0));
            setField(k, ConnCorner::via, uint8_t(0));
            setField(k, ConnCorner::width, i < 5 ? kWidth : 0);
        }
        ConnPut(1, r.data());
        return r;
    }
    int32_t x = 0, y0 = 0, y1 = 0; // the unrouted connection's ends
};

TEST_F(Straighten, ADetourBecomesTheDirectSegmentAndABlockedCorridorKeepsIt) {
    BoardSpec spec;
    spec.connections = 1;
    buildAutorouteBoard(spec);
    std::vector<uint8_t> r = detour();
    ASSERT_GE(std::abs(y1 - y0), 3 * kGrid);
    startHost();
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    const int obj = pcb::UrObjFindConn(1);
    ASSERT_GT(obj, 0);
    const int64_t before = pcb::RouteLength(r.data());
    ASSERT_EQ(pcb::StraightenConn(r.data(), obj), 1);
    EXPECT_EQ(getField(r.data(), ConnRec::cornerCount), 2);
    EXPECT_LT(pcb::RouteLength(r.data()), before);

    // A pad of no net on the direct line: the detour stays.
    stopHost();
    // Its net: a connection to a second pad beside it.
    const int32_t mid = (y0 + y1) / 2 / kGrid * kGrid;
    addBlockingPad(x, mid, x - 2 * kGrid, mid);
    DbCalcMinMax(0, 0);
    std::vector<uint8_t> d = detour();
    startHost();
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    const int64_t detourLength = pcb::RouteLength(d.data());
    pcb::StraightenConn(d.data(), pcb::UrObjFindConn(1));
    // The jog may lose its corners to 45-degree cuts, but the route still goes round the pad.
    const int n = getField(d.data(), ConnRec::cornerCount);
    EXPECT_GT(n, 2);
    bool aside = false;
    for (int i = 0; i < n; ++i)
        aside = aside || getField(element(d.data(), ConnRec::corners, i), ConnCorner::x) == x + kGrid;
    EXPECT_TRUE(aside) << "the route no longer runs round the pad";
    EXPECT_LE(pcb::RouteLength(d.data()), detourLength);
}

TEST_F(Straighten, TheNearestStoreKeepsTheFirstOfEqualMeasures) {
    pcb::NearestReset();
    std::vector<uint8_t> none(ConnRec::bufferSize);
    EXPECT_EQ(pcb::NearestRestore(none.data()), 0);
    auto path = [](int32_t gap, int32_t tag) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        setField(r.data(), ConnRec::cornerCount, int16_t(3));
        const int32_t xs[3] = {0, 1000, 1000 + gap};
        for (int i = 0; i < 3; ++i) {
            uint8_t* k = element(r.data(), ConnRec::corners, i);
            setField(k, ConnCorner::x, xs[i]);
            setField(k, ConnCorner::y, tag);
            setField(k, ConnCorner::layer, uint8_t(i == 0 ? 1 : 0));
        }
        return r;
    };
    pcb::mzGoal().hopCount = 0;
    EXPECT_EQ(pcb::NearestSave(path(500, 1).data()), 1);
    EXPECT_EQ(pcb::NearestSave(path(500, 2).data()), 0) << "an equal measure keeps the first";
    EXPECT_EQ(pcb::NearestSave(path(800, 3).data()), 0);
    EXPECT_EQ(pcb::NearestSave(path(200, 4).data()), 1);
    std::vector<uint8_t> out(ConnRec::bufferSize);
    ASSERT_EQ(pcb::NearestRestore(out.data()), 1);
    EXPECT_EQ(getField(element(out.data(), ConnRec::corners, 0), ConnCorner::y), 4);
    EXPECT_EQ(pcb::nearestMeasure(), 200);
}

TEST_F(Straighten, ShortcutZJoinsTwoSegmentsWhereTheyMeetWithAViaBetweenLayers) {
    BoardSpec spec;
    spec.connections = 1;
    buildAutorouteBoard(spec);
    std::vector<uint8_t> r = detour(); // fills x, y0, y1
    ASSERT_GE(std::abs(y1 - y0), 4 * kGrid);
    const int32_t s = y1 > y0 ? kGrid : -kGrid;
    // Up from the first pad on layer 1, a via, then a loop on layer 2 that crosses the first
    // segment one grid above the pad and goes on to the second pad.
    const std::vector<std::array<int32_t, 3>> pts{{x, y0, 1},          {x, y0 + 2 * s, 2},     {x + 2 * kGrid, y0 + 2 * s, 2},
                                                  {x + 2 * kGrid, y0 + s, 2}, {x - kGrid, y0 + s, 2}, {x - kGrid, y1, 2},
                                                  {x, y1, 0}};
    auto build = [&] {
        setField(r.data(), ConnRec::cornerCount, int16_t(pts.size()));
        for (size_t i = 0; i < pts.size(); ++i) {
            uint8_t* k = element(r.data(), ConnRec::corners, int32_t(i));
            setField(k, ConnCorner::x, pts[i][0]);
            setField(k, ConnCorner::y, pts[i][1]);
            setField(k, ConnCorner::layer, uint8_t(pts[i][2]));
            setField(k, ConnCorner::via, uint8_t(i == 1 ? 1 : 0));
            setField(k, ConnCorner::width, pts[i][2] ? kWidth : 0);
            setField(k, ConnCorner::flags, uint16_t(0));
        }
    };
    build();
    ConnPut(1, r.data());
    startHost();
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    const int obj = pcb::UrObjFindConn(1);
    ASSERT_GT(obj, 0);
    // Two axis-parallel segments meet only under the check switch.
    EXPECT_EQ(pcb::ShortcutZ(obj, r.data(), 0, 3, 0), 0);
    // Next to each other with a change of layer: no.
    EXPECT_EQ(pcb::ShortcutZ(obj, r.data(), 0, 2, 1), 0);
    const int64_t before = pcb::RouteLength(r.data());
    ASSERT_EQ(pcb::ShortcutZ(obj, r.data(), 0, 3, 1), 1);
    ASSERT_EQ(getField(r.data(), ConnRec::cornerCount), 5);
    const uint8_t* p = element(r.data(), ConnRec::corners, 1);
    EXPECT_EQ(getField(p, ConnCorner::x), x);
    EXPECT_EQ(getField(p, ConnCorner::y), y0 + s);
    EXPECT_EQ(getField(p, ConnCorner::layer), 2);
    EXPECT_NE(getField(p, ConnCorner::via), 0) << "the layer-pair via at the meeting point";
    EXPECT_EQ(getField(element(r.data(), ConnRec::corners, 0), ConnCorner::layer), 1);
    EXPECT_EQ(getField(element(r.data(), ConnRec::corners, 2), ConnCorner::x), x - kGrid);
    EXPECT_LT(pcb::RouteLength(r.data()), before);
}

} // namespace
} // namespace autoroutetest
