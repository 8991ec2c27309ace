// The placement tree: its queries at the quadrant boundaries, the conflict rules of two
// obstacles, and the conflict test of components at random places against shapely.
#include "placement_fixture.h"

#include "pcb/placement/placement_tree.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace placetest {
namespace {

using namespace boarddb;
using pcb::placement::GatherList;
using pcb::placement::GatherPair;

class PlacementTree : public PlacementFixture {};

std::vector<uint8_t> rectObstacle(uint8_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                  uint8_t layer = 0, int32_t width = 0) {
    std::vector<uint8_t> o(ObsRec::bufferSize);
    setField(o.data(), ObsRec::obsKind, kind);
    setField(o.data(), ObsRec::layer, layer);
    setField(o.data(), ObsRec::width, width);
    setBox(o.data(), ObsRec::extents, {x1, y1, x2, y2});
    const int32_t pts[5][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    setField(o.data(), ObsRec::cornerCount, int16_t(5));
    for (int k = 0; k < 5; ++k) {
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, pts[k][0]);
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, pts[k][1]);
    }
    return o;
}

TEST_F(PlacementTree, QueriesFindStraddlingEntriesButNotTouchingOnesAndMatchLayers) {
    startSmallDesign(1000, 1000);
    pcb::placement::PlTreeInit();
    const int32_t m = kMil;
    // The root's centre lies at the board's middle (500, 500 mils).
    const auto straddle = rectObstacle(ObsKindComponentOutline, 500 * m, 100 * m, 600 * m, 200 * m, 1);
    pcb::placement::mapObsInstance(7, 1, straddle.data(), 0);
    pcb::placement::mapObsInstance(7, 1, straddle.data(), 0); // entered twice: one entry
    const auto anyLayer = rectObstacle(ObsKindComponentOutline, 700 * m, 700 * m, 800 * m, 800 * m, 0);
    pcb::placement::mapObsInstance(8, 2, anyLayer.data(), 0);
    GatherList list;
    struct Case {
        int32_t x1, y1, x2, y2;
        int layer;
        size_t found;
    };
    const Case cases[] = {
        // Every query also finds the board outline, an enclosing region of unbounded extents.
        {400, 100, 510, 200, 1, 2}, // reaches the entry from the left quadrant
        {590, 100, 700, 200, 1, 2}, // and from the right one
        {600, 100, 700, 200, 1, 1}, // only touches it
        {400, 100, 510, 200, 2, 1}, // another layer
        {400, 100, 510, 200, 0, 2}, // every layer
        {750, 750, 760, 760, 2, 2}, // an entry of every layer
    };
    for (const Case& c : cases) {
        pcb::placement::PlTreeGather(c.x1 * m, c.y1 * m, c.x2 * m, c.y2 * m, c.layer, list);
        EXPECT_EQ(list.size(), c.found) << c.x1 << "," << c.y1 << " layer " << c.layer;
    }
    EXPECT_EQ(pcb::placement::PlTreeEntryCount(), 3u); // the outline and the two
    pcb::placement::mapObsInstance(7, 1, straddle.data(), 1);
    pcb::placement::mapObsInstance(7, 1, straddle.data(), 1); // absent: nothing changes
    EXPECT_EQ(pcb::placement::PlTreeEntryCount(), 2u);
}

// Two components on one footprint whose outlines are rectangles; the second is moved around
// the first.
class ObstaclePairs : public PlacementFixture {
protected:
    void SetUp() override {
        PlacementFixture::SetUp();
        startSmallDesign(4000, 4000);
        fp = addFootprint("P", {{0, 0}}, {0, 0, 200, 100}, 200);
        a = addComp("A", fp, 1000, 1000);
        b = addComp("B", fp, 2000, 2000);
        pcb::placement::PlTreeInit();
    }
    int16_t conflictAt(int32_t comp, int32_t x, int32_t y) {
        uint8_t* r = compRecord(comp);
        pcb::placement::PlTreeMap(DbKind::Comp, comp, r, 1);
        setField(r, CompRec::x, x * kMil);
        setField(r, CompRec::y, y * kMil);
        return pcb::placement::PlTreeTestComp(comp, r, nullptr);
    }
    int32_t fp = 0, a = 0, b = 0;
};

TEST_F(ObstaclePairs, OutlinesThatShareAnEdgeAreCleanCrossingOrNestedOnesConflict) {
    struct Case {
        int32_t x, y;
        bool conflict;
    };
    const Case cases[] = {
        {1200, 1000, false}, // shares the right edge
        {1000, 1100, false}, // shares the top edge
        {1200, 1100, false}, // meets at a corner
        {1100, 1050, true},  // edges cross
        {1000, 1000, true},  // the same outline
        {1100, 1000, true},  // half upon it, sharing the top and bottom edges
        {1300, 1000, false}, // apart
    };
    for (const Case& c : cases)
        EXPECT_EQ(conflictAt(b, c.x, c.y) != 0, c.conflict) << c.x << "," << c.y;
}

TEST_F(ObstaclePairs, HeightAndGroupRulesExemptTheirParts) {
    // A component keep-out of height 300 mils around (3000, 3000); the part is 200 mils tall.
    addBoardObstacle(ObsKindHeightKeepout, {2900, 2900, 3400, 3400}, 300 * kMil);
    addBoardObstacle(ObsKindHeightKeepout, {100, 2900, 600, 3400}, 0);
    addBoardObstacle(ObsKindGroupKeepout, {2900, 100, 3400, 600}, 5);
    pcb::placement::PlTreeInit();
    EXPECT_EQ(conflictAt(b, 3000, 3000), 0) << "shorter than the keep-out's height";
    EXPECT_NE(conflictAt(b, 200, 3000), 0) << "a keep-out of height 0 keeps every part out";
    EXPECT_EQ(conflictAt(b, 3000, 200), 0) << "not of the keep-out's group";
    uint8_t* r = compRecord(b);
    setField(r, CompRec::group, int16_t(5));
    CompPut(b, r);
    EXPECT_NE(conflictAt(b, 3000, 200), 0) << "of the keep-out's group";
    // Leaving the board outline conflicts with it.
    EXPECT_NE(conflictAt(b, 3900, 1000), 0);
}

TEST_F(PlacementTree, AFootprintHoldingAnEnclosingObstacleGivesMinusOne) {
    startSmallDesign(2000, 2000);
    const int32_t fp = addFootprint("K", {{0, 0}}, {0, 0, 100, 100});
    std::vector<uint8_t> o(ObsRec::bufferSize);
    const int32_t id = ObsCreate();
    const auto r = rectObstacle(ObsKindHeightKeepin, 0, 0, 100 * kMil, 100 * kMil);
    std::copy(r.begin(), r.end(), o.begin());
    setField(o.data(), ObsRec::owner, int16_t(fp));
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    ObsPut(id, o.data());
    const int32_t c = addComp("K1", fp, 500, 500);
    EXPECT_EQ(pcb::placement::PlTreeTestComp(c, compRecord(c), nullptr), -1);
}

// Components at random places: the tree's conflict test against shapely's overlap of the same
// outlines (place outlines of one side, and the board outline).
TEST_F(PlacementTree, RandomPlacesConflictExactlyWhereShapelySaysTheyOverlap) {
    TSN_REQUIRE_PYTHON("shapely");
    startSmallDesign(3000, 3000);
    const int32_t small = addFootprint("S", {{0, 0}}, {-50, -50, 150, 100});
    const int32_t big = addFootprint("B", {{0, 0}}, {-100, -300, 300, 100});
    std::mt19937 rng(5);
    std::vector<int32_t> comps;
    for (int i = 0; i < 60; ++i)
        comps.push_back(addComp("C" + std::to_string(i), i % 3 ? small : big, int32_t(rng() % 3100) - 50,
                                int32_t(rng() % 3100) - 50));
    pcb::placement::PlTreeInit();
    std::ostringstream in;
    in << "board 0 0 " << 3000 * kMil << ' ' << 3000 * kMil << '\n';
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int32_t c : comps) {
        for (int32_t id = ObsCompFirst(c); id > 0; id = ObsNext(id)) {
            ObsGetAbs(id, c, o.data());
            const DbBox e = getBox(o.data(), ObsRec::extents);
            in << "comp " << c << ' ' << e.left << ' ' << e.bottom << ' ' << e.right << ' ' << e.top << '\n';
        }
    }
    const auto file = dir.path() / "boxes.txt";
    std::ofstream(file) << in.str();
    const std::string script = R"(
import sys
from shapely.geometry import box
board, comps = None, []
for line in open(sys.argv[1]):
    w = line.split()
    if w[0] == "board":
        board = box(*map(int, w[1:5]))
    else:
        comps.append((int(w[1]), box(*map(int, w[2:6]))))
for c, b in comps:
    bad = not board.covers(b) or any(o != c and b.intersection(q).area > 0 for o, q in comps)
    print(c, 1 if bad else 0)
)";
    const auto res = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script, file.string()});
    ASSERT_EQ(res.exitCode, 0) << res.output;
    std::istringstream out(res.output);
    int32_t comp = 0, bad = 0, checked = 0, conflicts = 0;
    while (out >> comp >> bad) {
        const int16_t hit = pcb::placement::PlTreeTestComp(comp, compRecord(comp), nullptr);
        EXPECT_EQ(hit != 0, bad != 0) << "component " << comp;
        ++checked, conflicts += bad;
    }
    EXPECT_EQ(checked, 60);
    EXPECT_GT(conflicts, 0);
    EXPECT_LT(conflicts, 60);
}

} // namespace
} // namespace placetest
