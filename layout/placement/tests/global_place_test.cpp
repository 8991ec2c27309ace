// The global stage of a proximity placement on a generated board of parts in cells.
#include "placement_fixture.h"

#include "pcb/placement/anneal.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/global_place.h"
#include "pcb/placement/score_terms.h"

#include "boarddb/comp_rec.h"
#include "boarddb/obs_rec.h"

namespace placetest {
namespace {

namespace pl = pcb::placement;

// Runs the global stage on the placer's component table and compares the nets' length before and
// after, then checks where the parts ended up. PlaceInit fills the table and InitNetNode adds the
// net nodes; globalPlace needs both and returns false when it does not apply. Each new setup on
// the same board releases the placer first.
class GlobalPlacement : public PlacementFixture {};

// The nets' length of the table as the annealing scores it.
int64_t tableLength() {
    // Scores the table afresh, so a call after globalPlace sees the moved parts and not the
    // earlier length.
    pl::InitScore();
    return pl::annealState().score1;
}

TEST_F(GlobalPlacement, DrawsTheNetsTogetherAndSpreadsThePartsOverTheBoardsMiddle) {
    BoardSpec spec;
    spec.kind = BoardKind::Cells;
    spec.components = 400;
    spec.placed = false;
    buildPlacementBoard(spec);
    openEdit();
    ASSERT_GT(pl::PlaceInit(nullptr, 0), 0);
    // Gives the parts their random starting places; the length measured next is the yardstick for
    // the global stage.
    pl::initCompPlace();
    pl::InitNetNode();
    const int64_t random = tableLength();
    ASSERT_TRUE(pl::globalPlace());
    const int64_t global = tableLength();
    EXPECT_LT(global * 5, random) << global << " against " << random << " at random places";

    // Every part on the board, their boxes' centres about its middle, hardly any overlap left.
    const pl::PlacerState& s = pl::placer();
    // Dividing by 2.0 keeps the half unit when the sum is odd.
    const double midX = (s.units.bxMin + s.units.bxMax) / 2.0, midY = (s.units.byMin + s.units.byMax) / 2.0;
    double area = 0, overlap = 0, cx = 0, cy = 0;
    int parts = 0;
    for (const pl::CompEntry& e : s.table) {
        if (!e.exists)
            continue;
        EXPECT_TRUE(e.xMin >= s.units.bxMin && e.xMax <= s.units.bxMax && e.yMin >= s.units.byMin &&
                    e.yMax <= s.units.byMax)
            << e.comp;
        area += double(e.xMax - e.xMin) * (e.yMax - e.yMin);
        cx += (e.xMin + e.xMax) / 2.0, cy += (e.yMin + e.yMax) / 2.0, ++parts;
        // The test on comp takes each pair once and leaves out a part against itself. Pairs whose
        // layer classes are not compatible add nothing.
        for (const pl::CompEntry& j : s.table)
            if (j.exists && j.comp > e.comp && pl::classesCompatible(e.layerClass, j.layerClass))
                overlap += double(pl::compOverlapArea(e.xMin, e.xMax, e.yMin, e.yMax, j.xMin, j.xMax, j.yMin, j.yMax));
    }
    // The mean of the box centres may be off by a twentieth of the board's width.
    EXPECT_NEAR(cx / parts, midX, (s.units.bxMax - s.units.bxMin) / 20.0);
    EXPECT_NEAR(cy / parts, midY, (s.units.byMax - s.units.byMin) / 20.0);
    EXPECT_LT(overlap, area / 4);
}

TEST_F(GlobalPlacement, StandsAsideWithoutNetNodesWithTwoPartsOrWithAKeepin) {
    startSmallDesign(2000, 2000);
    const int32_t fp = addFootprint("P", {{0, 0}, {100, 0}}, {-50, -50, 150, 50});
    const int32_t a = addComp("A", fp, 300, 300), b = addComp("B", fp, 900, 900);
    addComp("L", fp, 1500, 1500, boarddb::CompStateLocked);
    addConn(addNet("N"), a, 1, b, 1);
    ASSERT_GT(pl::PlaceInit(nullptr, 0), 0);
    // Called before InitNetNode on purpose; the next call differs only in having the nodes.
    EXPECT_FALSE(pl::globalPlace()); // no net nodes yet
    pl::InitNetNode();
    EXPECT_FALSE(pl::globalPlace()); // two movable parts; the locked one does not count
    releasePlacer();

    // C has no connection, yet it counts as the third movable part and is enough for the stage to
    // run.
    addComp("C", fp, 1200, 300);
    ASSERT_GT(pl::PlaceInit(nullptr, 0), 0);
    pl::InitNetNode();
    EXPECT_TRUE(pl::globalPlace());
    releasePlacer();

    // Parts and nets stay as in the successful run, so the refusal comes from the keepin alone.
    addBoardObstacle(boarddb::ObsKindGroupKeepin, {100, 100, 900, 900}, 3);
    ASSERT_GT(pl::PlaceInit(nullptr, 0), 0);
    pl::InitNetNode();
    EXPECT_FALSE(pl::globalPlace());
}

} // namespace
} // namespace placetest
