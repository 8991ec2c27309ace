// The density map and the next-component queue.
#include "placement_fixture.h"

#include "pcb/placement/density.h"
#include "pcb/placement/next_queue.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

namespace placetest {
namespace {

using namespace boarddb;
namespace pl = pcb::placement;

// Checks the density map, which spreads pad area over the cells of a grid, and the queue that
// orders the components still to be placed. The map tests set the board extents in the database
// header and enable the layers before DensityInit, then query areas or add up cells. The queue
// tests create parts in different states, call PlNext and look at the order or at a single key.
class Density : public PlacementFixture {
protected:
    // Enables layers 1 and 2 in the stored strategy record and keeps its other fields. Must come
    // before DensityInit, because the map charges pads on enabled layers.
    void routeLayers() {
        std::vector<uint8_t> s(SfRec::size);
        SfGet(s.data());
        *element(s.data(), SfRec::layerEnabled, 1) = 1;
        *element(s.data(), SfRec::layerEnabled, 2) = 1;
        SfPut(s.data());
    }
};

TEST_F(Density, AThousandGridBoardGetsCellsOfFourGridsAndQueriesClampToTheBorder) {
    startSmallDesign(25000, 2500); // the grid is 25 mils: 1000 grids across
    const int32_t fp = addFootprint("R", {{0, 0}, {100, 0}}, {});
    addComp("R1", fp, 1000, 1000);
    DbRec h;
    DbGet(&h);
    // The extents are written by hand so that the cell count is exact: 25000 mils at 25 mils a
    // grid are 1000 grids, and four grids to a cell give 250 cells of 100 mils.
    h.minX = 0, h.minY = 0, h.maxX = 25000 * kMil, h.maxY = 2500 * kMil;
    DbPut(&h);
    routeLayers();
    ASSERT_EQ(pl::DensityInit(), 1);
    const pl::DensityShape s = pl::densityShape();
    EXPECT_EQ(s.nx, 250);
    EXPECT_EQ(s.cellW, 4 * 25 * kMil);
    // Far outside the board the border cells answer.
    EXPECT_EQ(pl::DensityQuery(-100000 * kMil, 1000 * kMil, 10, 10),
              pl::DensityQuery(0, 1000 * kMil, 10, 10));
    EXPECT_LE(pl::DensityQuery(1000 * kMil, 1000 * kMil, 10, 10), 500);
}

TEST_F(Density, PadsChargeTheirCellsAndUnplacedPartsNothing) {
    startSmallDesign(1000, 1000);
    const int32_t fp = addFootprint("R", {{0, 0}, {100, 0}}, {});
    addComp("R1", fp, 300, 300);
    addComp("R2", fp, 700, 700, CompStateUnplaced);
    DbRec h;
    DbGet(&h);
    h.minX = 0, h.minY = 0, h.maxX = 1000 * kMil, h.maxY = 1000 * kMil;
    DbPut(&h);
    routeLayers();
    ASSERT_EQ(pl::DensityInit(), 1);
    EXPECT_GT(pl::DensityQuery(300 * kMil, 300 * kMil, 50 * kMil, 50 * kMil), 0);
    // R2 has coordinates on the board, but its unplaced state keeps its pads out of the map.
    EXPECT_EQ(pl::DensityQuery(700 * kMil, 700 * kMil, 50 * kMil, 50 * kMil), 0);
    // The charge of the whole board is every enabled layer's pad area with its clearance:
    // two round pads of 24 mils on two layers, each widened by the pad clearance (8 mils).
    double total = 0;
    const pl::DensityShape s = pl::densityShape();
    // Both loops include the upper bound, so the sum also takes in the cells at index nx and ny.
    for (int i = 0; i <= s.nx; ++i)
        for (int j = 0; j <= s.ny; ++j)
            total += pl::densityCell(i, j);
    const double pad = double(24 * kMil + 8 * kMil);
    // Each pad counts as a square of 32 mils, 1024 square mils; two pads on two layers make 4096.
    // The tolerance is a thousandth of the total, so an empty map fails.
    EXPECT_NEAR(total, 2 * 2 * pad * pad, 1e-3 * total);
}

TEST_F(Density, ADesignWithoutAGridStillGetsAMap) {
    startSmallDesign(1000, 1000);
    addComp("R1", addFootprint("R", {{0, 0}, {100, 0}}, {}), 300, 300);
    DbRec h;
    DbGet(&h);
    // With no grid division to derive the cell size from, DensityInit must still succeed and stay
    // within 250 cells across.
    h.gridDiv = 0;
    h.minX = 0, h.minY = 0, h.maxX = 1000 * kMil, h.maxY = 1000 * kMil;
    DbPut(&h);
    routeLayers();
    ASSERT_EQ(pl::DensityInit(), 1);
    EXPECT_LE(pl::densityShape().nx, 250);
    EXPECT_GT(pl::DensityQuery(300 * kMil, 300 * kMil, 50 * kMil, 50 * kMil), 0);
}

class NextQueue : public PlacementFixture {};

TEST_F(NextQueue, MarkedThenKeyThenUnplacedPartsComeFirstAndPlacedOnesNever) {
    startSmallDesign(3000, 3000);
    const int32_t fp = addFootprint("R", {{0, 0}, {100, 0}}, {});
    const int32_t placed = addComp("P", fp, 500, 500);
    const int32_t unplaced = addComp("U", fp, 4000, 500, CompStateUnplaced);
    const int32_t key = addComp("K", fp, 4000, 800, CompStateUnplaced | pl::CompKeyComponent);
    // M already lies on the board like P; the CompReplace mark alone brings it into the queue, and
    // to its head.
    const int32_t marked = addComp("M", fp, 900, 900, pl::CompReplace);
    // L is unplaced like U, but the lock keeps it out, which leaves three entries.
    const int32_t locked = addComp("L", fp, 4000, 1100, CompStateUnplaced | CompStateLocked);
    const std::vector<int16_t> order = pl::PlNext(32000);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], marked);
    EXPECT_EQ(order[1], key);
    EXPECT_EQ(order[2], unplaced);
    (void)placed, (void)locked;
}

TEST_F(NextQueue, ConnectionSumsSaturateAndNetsOfWeightZeroCountNothing) {
    startSmallDesign(3000, 3000);
    const int32_t fp = addFootprint("R", {{0, 0}, {100, 0}}, {});
    const int32_t a = addComp("A", fp, 4000, 500, CompStateUnplaced);
    const int32_t b = addComp("B", fp, 500, 500);
    const int32_t heavy = addNet("HEAVY"), none = addNet("NONE");
    addConn(heavy, a, 1, b, 1);
    addConn(none, a, 2, b, 2);
    uint8_t r[NetRec::size];
    NetGet(none, r);
    // Set to zero after the connection exists, so the net still joins A and B and only its weight
    // can exclude it.
    setField(r, NetRec::weight, uint8_t(0));
    NetPut(none, r);
    EXPECT_EQ(pl::netQueueWeight(heavy), 6);
    // Zero is a case of its own: the rule used for HEAVY, weight / 10 + 1, would give 1 here.
    EXPECT_EQ(pl::netQueueWeight(none), 0);
    pl::PlNext(10);
    const int32_t k = pl::queueKey(a, compRecord(a));
    // 6 * 16 + 1 is 97. Had NONE been counted with a weight of 1, the sum would be 7 and the key
    // 16 higher.
    EXPECT_EQ(k, 0x10000000 + 6 * 16 + 1) << "placed B's net counts once, weight 50 / 10 + 1";
}

} // namespace
} // namespace placetest
