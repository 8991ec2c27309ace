// The placer's tables and units, its score terms, the acceptance test and cooling of the
// annealing, and proximity placements of small boards.
#include "placement_fixture.h"

#include "pcb/placement/anneal.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/score_terms.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"

#include <cmath>

namespace placetest {
namespace {

using namespace boarddb;
namespace pl = pcb::placement;

// Tests on this fixture build a small design, let PlaceInit turn it into the placer's tables, and
// read those tables through placer() and entry(). PlaceInit returns 1 once the tables stand. The
// units, clusters and net tables belong to one shared placer state, so a test that builds several
// designs in turn releases the placer and deletes the database between them.
class PlacerTables : public PlacementFixture {};

// The divisor doubles until the board fits 16 bits, then grows to the next unit that the 25 mil
// grid holds a whole number of times (120 would make it 24 mils).
TEST_F(PlacerTables, TheDivisorDoublesUntilTheBoardFitsSixteenBits) {
    // A mil is 60 base units. At divisor 60 a board of 50000 mils is 50000 units wide, too many
    // for a signed 16-bit number; at 120 it is 25000 and fits. The 25 mil grid is 1500 base units,
    // which 120 divides into 12.5 steps and 125 into exactly 12, hence 125.
    struct Case {
        int32_t mils; // the outline's width
        int32_t divisor;
    };
    const Case cases[] = {{666, 60}, {50000, 125}};
    for (const Case& c : cases) {
        startSmallDesign(c.mils, 500);
        const int32_t fp = addFootprint("P", {{0, 0}}, {});
        addComp("P1", fp, 10, 10);
        ASSERT_EQ(pl::PlaceInit(nullptr, 0), 1);
        EXPECT_EQ(pl::placer().units.divisor, c.divisor) << c.mils;
        releasePlacer();
        DeleteActiveDatabase();
    }
    startSmallDesign(500, 500);
    EXPECT_EQ(pl::PlaceInit(nullptr, 0), 0) << "a design without components";
}

// A part's box in place units holds its box in base units once written back, whatever the
// divisor and where the part stood: no room kept for routes and no margin cover the rounding.
TEST_F(PlacerTables, APartsBoxInPlaceUnitsHoldsItsBoxWhereverItIsWrittenBack) {
    startSmallDesign(50000, 500); // divisor 125
    DbRec h;
    DbGet(&h);
    setField(h.defaultNet, NetRec::width, 0);
    DbPut(&h);
    // Layers are numbered from 1, so the loop includes layerCount itself. The width and the
    // lengths are cleared before PlaceInit runs, because the boxes are built from what the records
    // hold then.
    for (int32_t l = 1; l <= h.layerCount; ++l) {
        uint8_t r[LevRec::size];
        LevGet(l, r);
        setField(r, LevRec::length(1), 0);
        LevPut(l, r);
    }
    const int32_t fp = addFootprint("P", {{0, 0}, {7, 0}}, {});
    std::vector<int32_t> parts;
    // The steps of 37 and 13 mils spread the parts over different remainders of the divisor: in x,
    // 1001 mils is 60060 base units, 60 past a multiple of 125, and the next parts lie 30, 0, 95,
    // 65 and 35 past one.
    for (int i = 0; i < 6; ++i)
        parts.push_back(addComp("P" + std::to_string(i), fp, 1001 + 37 * i, 251 + 13 * i));
    openEdit();
    ASSERT_EQ(pl::PlaceInit(nullptr, 0), 1);
    const int32_t d = pl::placer().units.divisor;
    ASSERT_EQ(d, 125);
    pl::PutCompInform(0);
    for (const int32_t c : parts) {
        const pl::CompEntry& e = pl::entry(c);
        uint8_t r[CompRec::size];
        AltGet(DbKind::Comp, c, r);
        const DbBox b = getBox(r, CompRec::extents);
        // The low edges have to round down and the high edges up. For a right edge at 60060, 480
        // units reach only 60000 and would cut the part, so xMax must be at least 481, which is
        // 60125.
        EXPECT_LE(e.xMin * d, b.left) << c;
        EXPECT_LE(e.yMin * d, b.bottom) << c;
        EXPECT_GE(e.xMax * d, b.right) << c;
        EXPECT_GE(e.yMax * d, b.top) << c;
    }
    AltPop(0);
}

TEST_F(PlacerTables, SnappingRoundsToTheGridHalvesUp) {
    // The units are set by hand, so no design is needed. The expected values follow from adding
    // xHalf and dropping to a multiple of xGrid: 11 + 2 = 13 gives 10, and 13 + 2 = 15 stays 15.
    pl::placer().units.xGrid = 5;
    pl::placer().units.xHalf = 2;
    EXPECT_EQ(pl::snapToPlaceX(10), 10);
    EXPECT_EQ(pl::snapToPlaceX(11), 10);
    EXPECT_EQ(pl::snapToPlaceX(13), 15);
    std::vector<uint8_t> set(4, 0);
    pl::plBitSet(9, set);
    // Bits count from the lowest of each byte: 9 is byte 1, bit 1, so that byte becomes 2.
    EXPECT_EQ(set[1], 2);
    EXPECT_EQ(pl::plBitTest(9, set), 1);
    EXPECT_EQ(pl::compOverlapArea(0, 10, 0, 10, 10, 20, 0, 10), 0) << "boxes that share an edge";
    // Each box is given as low and high x, then low and high y. The common part runs from 5 to 10
    // both ways, 5 * 5 = 25.
    EXPECT_EQ(pl::compOverlapArea(0, 10, 0, 10, 5, 20, 5, 20), 25);
}

TEST_F(PlacerTables, NetNodesLeaveOutNetsOfWeightZeroAndOfMoreThanFiftyPins) {
    startSmallDesign(20000, 2000);
    const int32_t fp = addFootprint("P", {{0, 0}}, {});
    std::vector<int32_t> parts;
    for (int i = 0; i < 52; ++i)
        parts.push_back(addComp("P" + std::to_string(i), fp, 100 + 300 * i, 500));
    const int32_t fifty = addNet("FIFTY"), fiftyOne = addNet("FIFTYONE"), light = addNet("LIGHT");
    // Each net is a star, so its pins number one more than its connections: 49 connections from
    // part 0 make 50 pins, the most that is still kept, and the 50 connections of the next loop
    // make 51.
    for (int i = 1; i < 50; ++i)
        addConn(fifty, parts[0], 1, parts[size_t(i)], 1);
    for (int i = 1; i < 51; ++i)
        addConn(fiftyOne, parts[1], 1, parts[size_t(i + 1)], 1);
    addConn(light, parts[0], 1, parts[51], 1);
    uint8_t r[NetRec::size];
    NetGet(light, r);
    setField(r, NetRec::weight, uint8_t(0));
    NetPut(light, r);
    ASSERT_EQ(pl::PlaceInit(nullptr, 0), 1);
    pl::InitNetNode();
    const auto& nodes = pl::placer().netNodes;
    // The list is indexed by net number and a net left out has an empty entry, so this must be an
    // ASSERT: the next line dereferences it.
    ASSERT_TRUE(nodes[size_t(fifty)]);
    EXPECT_EQ(nodes[size_t(fifty)]->size(), 50u);
    EXPECT_FALSE(nodes[size_t(fiftyOne)]);
    EXPECT_FALSE(nodes[size_t(light)]);
    EXPECT_EQ(pl::placer().netWeights[size_t(light)], 0);
    EXPECT_EQ(pl::placer().netWeights[size_t(fifty)], 5);
}

TEST(Annealing, TheAcceptanceTableFallsInStepsAndRefusesLargeDeltas) {
    pl::PlInitTestTable();
    // The index stands for delta * 512 / temperature. The values agree with 32767 divided by the
    // whole part of e^((i + 1) / 512): at 353 that part is still 1, at 354 it reaches 2 and gives
    // 16383, and at 4095 it is 2980 and gives 10.
    EXPECT_EQ(pl::plTestTable(0), 32767);
    EXPECT_EQ(pl::plTestTable(353), 32767);
    EXPECT_EQ(pl::plTestTable(354), 16383);
    EXPECT_EQ(pl::plTestTable(4095), 10);
    // A delta of zero or less is accepted whatever the temperature, so temperature 0 must not lead
    // to a division here.
    EXPECT_EQ(pl::plAccept(0, 0), 1);
    EXPECT_EQ(pl::plAccept(-5, 1000), 1);
    // The index would be 512, well inside the table, so this refusal comes from the temperature
    // alone; the next case, 8 * 512 / 1 = 4096, also lies one past the last entry.
    EXPECT_EQ(pl::plAccept(1, 1), 0) << "at temperature 0 or 1 every positive delta is refused";
    EXPECT_EQ(pl::plAccept(8, 1), 0);
    EXPECT_EQ(pl::plAccept(80, 10), 0) << "80 * 512 / 10 = 4096";
    EXPECT_EQ(pl::plAccept(1, 100000), 1) << "entry 0 accepts every 15-bit random number";
}

TEST(Annealing, CoolingFollowsThePercentAndAlwaysFalls) {
    struct Case {
        int percent;
        double coef;
    };
    // Up to 50 percent each point adds 0.018, so 25 gives 0.45. Above that each adds 0.002 to 0.9,
    // so 99 gives 0.998. At 100 the same line would reach 1, which does not cool at all, and the
    // coefficient is 0.99 instead.
    const Case cases[] = {{0, 0}, {25, 0.45}, {50, 0.9}, {51, 0.902}, {99, 0.998}, {100, 0.99}};
    for (const Case& c : cases) {
        pl::annealState().coolingPercent = int16_t(c.percent);
        EXPECT_NEAR(pl::coolingCoef(), c.coef, 1e-9) << c.percent;
    }
    EXPECT_EQ(pl::updateTempComp(0.5, 10), 5);
    EXPECT_EQ(pl::updateTempComp(0.99, 50), 49);
    // 0.999 * 10 = 9.99 has to become 9. Rounded to the nearest it would stay 10, and the
    // annealing would stand still at that temperature.
    EXPECT_EQ(pl::updateTempComp(0.999, 10), 9);
    EXPECT_EQ(pl::updateTempComp(0, 0), 0);
    pl::annealState().coolingPercent = 101;
    EXPECT_THROW(pl::coolingCoef(), pl::PlacerError);
}

class ScoreTerms : public PlacementFixture {};

TEST_F(ScoreTerms, OverlapCountsOnlyCompatibleLayersAndRegionsAddOrTakeAHundredThousand) {
    startSmallDesign(3000, 3000);
    const int32_t fp = addFootprint("P", {{0, 0}}, {0, 0, 200, 200});
    // With outlines 200 mils square, A and B share a square of 150 mils. F stands apart from both,
    // so its score shows the region term alone.
    const int32_t a = addComp("A", fp, 500, 500);
    const int32_t b = addComp("B", fp, 550, 550);
    const int32_t far = addComp("F", fp, 2000, 2000, 0, 3);
    addBoardObstacle(ObsKindGroupKeepin, {1800, 1800, 2500, 2500}, 3);
    ASSERT_EQ(pl::PlaceInit(nullptr, 0), 1);
    pl::InitNetNode();
    pl::InitScore();
    EXPECT_GT(pl::ScoreCompOverlap(a), 0);
    EXPECT_EQ(pl::ScoreCompOverlap(a), pl::ScoreCompOverlap(b)) << "a pair counts from both sides";
    EXPECT_EQ(pl::ScoreCompOverlap(far), -100000) << "inside its group's keep-in";
    // Different single layers never overlap.
    pl::entry(a).layerClass = 1;
    pl::entry(b).layerClass = 2;
    // The layer classes were changed behind the placer's back, so the overlap index is rebuilt
    // before the next score. A and B have not moved: the zero comes from their layers only.
    pl::overlapIndexBuild();
    EXPECT_EQ(pl::ScoreCompOverlap(a), 0);
    pl::entry(b).layerClass = 0;
    pl::overlapIndexBuild();
    EXPECT_GT(pl::ScoreCompOverlap(a), 0) << "a part on several layers meets every layer";
    // Off the board: +100000.
    pl::moveCompTo(far, pl::entry(far).x + 2000, pl::entry(far).y, pl::entry(far).x, pl::entry(far).y);
    EXPECT_EQ(pl::compPositionLegal(far), 0);
    // F now stands near x = 4000 on a board 3000 wide. It has left its keep-in as well, so the
    // -100000 no longer applies and the score is the penalty alone.
    EXPECT_EQ(pl::ScoreCompOverlap(far), 100000);
}

// The moves aimed at a part's connections: at the centre of the pins its nets join it to, within
// a quarter of the window, within the board, and within the part's cluster box when it has one.
TEST_F(ScoreTerms, AMoveAimedAtThePartsConnectionsStaysInItsClusterAndOnTheBoard) {
    startSmallDesign(6000, 3000);
    const int32_t fp = addFootprint("P", {{0, 0}, {100, 0}}, {-20, -20, 120, 20});
    const int32_t a = addComp("A", fp, 500, 500), b = addComp("B", fp, 5000, 2500),
                  c = addComp("C", fp, 5400, 2500);
    addConn(addNet("N1"), a, 1, b, 1);
    addConn(addNet("N2"), a, 2, c, 1);
    ASSERT_EQ(pl::PlaceInit(nullptr, 0), 1);
    pl::InitNetNode();
    const pl::CompEntry& e = pl::entry(a);
    // Both nets end on pin 1 of B and C, which lies at the part's origin, so the centre follows
    // from the origins: about (5200, 2500).
    const int32_t cx = (pl::entry(b).x + pl::entry(c).x) / 2, cy = pl::entry(b).y;
    // A quarter of 400 is the 100 allowed either side of the centre below; one grid step more
    // covers the snapping of the target.
    pl::annealState().rangeX = 400, pl::annealState().rangeY = 400;
    struct Case {
        const char* what;
        int16_t cluster;
        int32_t xMin, xMax, yMin, yMax; // where every target must fall
    };
    pl::Cluster& box = pl::placer().clusters[1];
    // The box lies close to A and thousands of units from the centre of B and C, so a target that
    // ignored the cluster would clearly miss it.
    box.cx = e.x + 300, box.cy = e.y + 200, box.hx = 50, box.hy = 50;
    const int32_t gx = pl::placer().units.xGrid, gy = pl::placer().units.yGrid;
    const Case cases[] = {
        {"no cluster: near the centre of B and C", 0, cx - 100 - gx, cx + 100 + gx, cy - 100 - gy,
         cy + 100 + gy},
        {"cluster 1: inside its box", 1, box.cx - box.hx - gx, box.cx + box.hx + gx, box.cy - box.hy - gy,
         box.cy + box.hy + gy},
    };
    for (const Case& k : cases) {
        pl::entry(a).cluster = k.cluster;
        // The targets are drawn at random, so one call would prove little.
        for (int i = 0; i < 200; ++i) {
            int32_t x, y;
            pl::centroidCompPosition(a, x, y);
            EXPECT_TRUE(x >= k.xMin && x <= k.xMax && y >= k.yMin && y <= k.yMax)
                << k.what << ": " << x << "," << y;
            const pl::PlaceUnits& u = pl::placer().units;
            // The function only proposes a place and A stays where it is, so its entry still gives
            // the reach of its box to the left and right of its origin. The target must leave room
            // for both.
            EXPECT_TRUE(x - (e.x - e.xMin) >= u.bxMin && x + (e.xMax - e.x) <= u.bxMax) << k.what;
        }
    }
}

class ProximityPlacement : public PlacementFixture {};

TEST_F(ProximityPlacement, LockedFixedAndHandPlacedPartsStayAndTheRestSettleApartOnTheBoard) {
    startSmallDesign(2000, 2000);
    const int32_t fp = addFootprint("R", {{0, 0}, {200, 0}}, {-50, -50, 250, 50});
    std::vector<int32_t> parts;
    for (int i = 0; i < 12; ++i)
        parts.push_back(addComp("R" + std::to_string(i + 1), fp, 3000, 100 * i, CompStateUnplaced));
    // A part left far beyond the board, further than 16 bits of place units reach.
    parts.push_back(addComp("FAR", fp, 200000, 0, CompStateUnplaced));
    const int32_t locked = addComp("L1", fp, 300, 300, CompStateLocked);
    const int32_t fixed = addComp("X1", fp, 1500, 1500, CompStateFixed);
    const int32_t byHand = addComp("H1", fp, 1500, 300, pl::CompPlacedByHand);
    // The chain joins pin 2 of each of the first twelve parts to pin 1 of the next. FAR gets no
    // net, so it has to be brought onto the board without any connection to pull it.
    for (int i = 0; i + 1 < 12; ++i)
        addConn(addNet("N" + std::to_string(i)), parts[size_t(i)], 2, parts[size_t(i + 1)], 1);
    addConn(addNet("TOLOCKED"), parts[0], 1, locked, 1);
    // The positions are taken before the edit opens and compared after AltPop(1) has closed it, in
    // base units, so even a shift from rounding to place units and back would show.
    const std::pair<int32_t, int32_t> lockedAt{compX(locked), compY(locked)},
        fixedAt{compX(fixed), compY(fixed)}, byHandAt{compX(byHand), compY(byHand)};
    openEdit();
    ASSERT_EQ(pl::PlaceComponents(nullptr, 20, 50, 0), 1);
    AltPop(1);
    EXPECT_EQ(std::pair(compX(locked), compY(locked)), lockedAt);
    EXPECT_EQ(std::pair(compX(fixed), compY(fixed)), fixedAt);
    EXPECT_EQ(std::pair(compX(byHand), compY(byHand)), byHandAt) << "placed by hand";
    EXPECT_TRUE(pl::lastPlacementReport().notPlaced.empty());
    for (int32_t p : parts) {
        // Only this bit is tested, as the state word may carry others.
        EXPECT_FALSE(compState(p) & CompStateUnplaced);
        EXPECT_GT(compX(p), 0);
        EXPECT_LT(compX(p), 2000 * kMil);
    }
}

TEST_F(ProximityPlacement, WithASelectionOnlyTheSelectedMoveAndTheRunStartsCold) {
    startSmallDesign(2000, 2000);
    const int32_t fp = addFootprint("R", {{0, 0}, {200, 0}}, {-50, -50, 250, 50});
    const int32_t a = addComp("R1", fp, 500, 500), b = addComp("R2", fp, 1500, 1500),
                  c = addComp("R3", fp, 500, 1500);
    // The selected part is the middle of the chain, so both nets give a reason to move the other
    // two if the selection were ignored.
    addConn(addNet("N1"), a, 2, b, 1);
    addConn(addNet("N2"), b, 2, c, 1);
    // The selection has one byte per component, indexed by component number. Numbers start at 1,
    // so slot 0 stands for no part.
    std::vector<uint8_t> sel(5, 0);
    sel[size_t(b)] = 1;
    const int32_t ax = compX(a), cx = compX(c);
    openEdit();
    ASSERT_EQ(pl::PlaceComponents(sel.data(), 10, 50, 0), 1);
    AltPop(1);
    EXPECT_EQ(compX(a), ax);
    EXPECT_EQ(compX(c), cx);
    // The annealing state outlives the run, so the mode it ran in can still be read here.
    EXPECT_TRUE(pl::annealState().selectedMode);
}

} // namespace
} // namespace placetest
