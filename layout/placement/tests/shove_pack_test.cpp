// Component shove, clearing space for a dropped component, and packing.
#include "placement_fixture.h"

#include "pcb/placement/clearing.h"
#include "pcb/placement/comp_shove.h"
#include "pcb/placement/packing.h"
#include "pcb/placement/place_score.h"
#include "pcb/placement/placement_tree.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

namespace placetest {
namespace {

using namespace boarddb;
namespace pl = pcb::placement;

// A row of parts of one footprint (outline 200 x 100 mils) on a large board.
class Shoving : public PlacementFixture {
protected:
    void SetUp() override {
        PlacementFixture::SetUp();
        // The design must exist before the footprint is added to it. The outline starts at the
        // part's origin, so a part at (x, y) covers x to x + 200 and y to y + 100 mils; the
        // positions in the tests below rest on this.
        startSmallDesign(5000, 5000);
        fp = addFootprint("P", {{0, 0}}, {0, 0, 200, 100});
    }
    int32_t fp = 0;
};

TEST_F(Shoving, WithLimitZeroOnlyTheShovedPartStepsAndLockedPartsNeverMove) {
    const int32_t a = addComp("A", fp, 1000, 1000), b = addComp("B", fp, 1000, 1200);
    const int32_t locked = addComp("L", fp, 2000, 2000, CompStateLocked);
    pl::PlTreeInit();
    AltPush();
    const int32_t by = compY(b);
    // One step is 25 mils, so A goes from 1000 to 1025 and its top edge from 1100 to 1125, still
    // short of B at 1200.
    EXPECT_EQ(pl::PlShoveComp(a, pl::DirNorth, 0, 0, 0), 1);
    AltPop(1);
    EXPECT_EQ(compY(a), 1025 * kMil);
    EXPECT_EQ(compY(b), by) << "limit 0 shoves nothing else";
    AltPush();
    EXPECT_EQ(pl::PlShoveComp(locked, pl::DirEast, 0, 3, 0), 0);
    AltPop(1);
    EXPECT_EQ(compX(locked), 2000 * kMil);
}

TEST_F(Shoving, AShoveNorthPushesItsNeighbourOnAndNeverBack) {
    // The gap is 10 mils (A's top at 1100, B's bottom at 1110), so a 25 mil step would overlap B
    // by 15.
    const int32_t a = addComp("A", fp, 1000, 1000), b = addComp("B", fp, 1000, 1110);
    pl::PlTreeInit();
    AltPush();
    // A moves 25 mils north into B, which is pushed north in turn.
    EXPECT_EQ(pl::PlShoveComp(a, pl::DirNorth, 0, 3, 0), 1);
    AltPop(1);
    EXPECT_EQ(compY(a), 1025 * kMil);
    // A lower bound only: A's new top edge is 1025 + 100 = 1125, and B may come to rest further
    // north.
    EXPECT_GE(compY(b), 1125 * kMil);
    EXPECT_EQ(compX(b), 1000 * kMil);
    EXPECT_EQ(pl::shoveBackDirections(pl::DirNorth), pl::DirSouthEast | pl::DirSouth | pl::DirSouthWest);
    EXPECT_EQ(pl::shoveDepth(), 0);
}

TEST_F(Shoving, ClearingADroppedPartPushesUnlockedNeighboursAndFailsOnLockedOnes) {
    const int32_t dropped = addComp("D", fp, 1000, 1000);
    // D covers 1000 to 1200 by 1000 to 1100, so B overlaps it by 100 by 50 mils.
    const int32_t b = addComp("B", fp, 1100, 1050);
    pl::PlTreeInit();
    AltPush();
    uint8_t* r = compRecord(dropped);
    pl::PlClearOneComp(dropped, r, 4, 0);
    AltPop(1);
    EXPECT_EQ(pl::PlTreeTestComp(b, compRecord(b), nullptr), 0) << "B was pushed clear";
    EXPECT_EQ(pl::PlTreeTestComp(dropped, compRecord(dropped), nullptr), 0);
    // Over a locked part the clearing fails and changes nothing.
    const int32_t locked = addComp("L", fp, 3000, 3000, CompStateLocked);
    const int32_t over = addComp("O", fp, 3100, 3050);
    // L and O were added after the first call, so the tree is set up again before clearing.
    pl::PlTreeInit();
    AltPush();
    EXPECT_EQ(pl::clearOneComp(over, compRecord(over), 4, 0), 0);
    AltPop(0);
    EXPECT_EQ(compX(locked), 3000 * kMil);
    // A part partly off the board cannot be cleared; one without outlines needs no clearing.
    const int32_t off = addComp("X", fp, 4900, 1000);
    EXPECT_EQ(pl::clearOneComp(off, compRecord(off), 4, 0), 0);
    const int32_t bare = addComp("N", addFootprint("BARE", {{0, 0}}, {}), 2500, 2500);
    EXPECT_EQ(pl::clearOneComp(bare, compRecord(bare), 4, 0), 1);
}

TEST_F(Shoving, PackingLowersTheTotalScoreAndLeavesNoOverlap) {
    std::vector<int32_t> parts;
    // Neighbours start overlapped by 80 by 60 mils: 120 apart at a width of 200, 40 apart at a
    // height of 100.
    for (int i = 0; i < 6; ++i)
        parts.push_back(addComp("P" + std::to_string(i), fp, 1000 + 120 * i, 1000 + 40 * (i % 2)));
    pl::PlTreeInit();
    pl::initPackTable();
    const double before = pl::packTotalScore();
    AltPush();
    pl::PackComponents(nullptr);
    AltPop(1);
    // Tree and pack table are set up afresh, so the score and overlap checks work from the final
    // positions.
    pl::PlTreeInit();
    pl::initPackTable();
    EXPECT_LT(pl::packTotalScore(), before);
    for (int32_t p : parts)
        EXPECT_EQ(pl::PlTreeTestComp(p, compRecord(p), nullptr), 0) << p;
}

} // namespace
} // namespace placetest
