// Footprint classes from pad geometry, the class score of in-line neighbours, and the
// placement score of a component over the placement tree.
#include "placement_fixture.h"

#include "pcb/placement/classify.h"
#include "pcb/placement/place_score.h"
#include "pcb/placement/placement_tree.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

namespace placetest {
namespace {

using namespace boarddb;

// Builds footprints from bare pad coordinates, has the placer classify them, and scores components
// against their neighbours and the board outline. Classification results land in the stored
// footprint, so the tests run ClassifySym or PlClassify first and read the header back afterwards.
// The scoring tests change the position fields of a component record and hand that record to the
// scorer, which lets one board serve several positions. The closing checks on alignment and
// overlap need no board at all and work on plain boxes.
class Classification : public PlacementFixture {};

// Pads come out column by column, 100 apart, each column running down from y = 0. perColumn is
// indexed unchecked and needs at least `columns` entries. grid(2, {6, 8}) gives six pads at x = 0,
// then eight at x = 100.
std::vector<std::pair<int32_t, int32_t>> grid(int columns, const std::vector<int>& perColumn) {
    std::vector<std::pair<int32_t, int32_t>> pads;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < perColumn[size_t(c)]; ++r)
            pads.push_back({c * 100, -r * 100});
    return pads;
}

// A four-sided footprint: `n` pads on each side of a square.
std::vector<std::pair<int32_t, int32_t>> foursided(int n) {
    std::vector<std::pair<int32_t, int32_t>> pads;
    // Counting from 1 keeps the corners empty, so no pad belongs to two sides. With n = 11 the
    // pads run from 50 to 550 along sides 600 apart, 44 in all.
    for (int i = 1; i <= n; ++i) {
        pads.push_back({i * 50, 0});
        pads.push_back({i * 50, (n + 1) * 50});
        pads.push_back({0, i * 50});
        pads.push_back({(n + 1) * 50, i * 50});
    }
    return pads;
}

TEST_F(Classification, PadGeometryGivesTheClassAndTheRowDirection) {
    startSmallDesign(0, 0);
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> pads;
        uint8_t cls, rows;
    };
    // "6 and 8" has the same 14 pads as "dip 14" but expects no class, so the pad count alone does
    // not decide; how the pads divide into columns matters too.
    const std::vector<Case> cases = {
        {"two in a column", grid(1, {2}), SymClassDiscrete, SymFlagVertical},
        {"two in a row", {{0, 0}, {100, 0}}, SymClassDiscrete, SymFlagHorizontal},
        {"dip 14", grid(2, {7, 7}), SymClassDip, SymFlagVertical},
        {"6 and 8", grid(2, {6, 8}), 0, 0},
        {"17 in a column", grid(1, {17}), SymClassConnector, SymFlagVertical},
        {"one pad", {{0, 0}}, 0, 0},
        {"quad in line", grid(4, {5, 5, 5, 5}), SymClassQil, SymFlagVertical},
        {"44 four-sided", foursided(11), SymClassGridArray, 0}, // through-hole: 11 columns of 2, 2 of 11
    };
    for (const Case& c : cases) {
        const int32_t fp = addFootprint(c.name, c.pads, {});
        pcb::placement::ClassifySym(fp);
        // The buffer stops where the pad array begins. It holds the header only; anything that
        // touches pads needs SymRec::bufferSize.
        uint8_t h[SymRec::pads.offset];
        SymGetHeader(fp, h);
        EXPECT_EQ(getField(h, SymRec::classBits), c.cls) << c.name;
        // The mask drops the other bits kept in the same field, such as SymFlagSmd, which would
        // otherwise upset the comparison.
        EXPECT_EQ(getField(h, SymRec::flags) & (SymFlagVertical | SymFlagHorizontal), c.rows) << c.name;
    }
}

TEST_F(Classification, SingleLayerPadsAreSurfaceMountAndOnBotTheyAreBottomSide) {
    startSmallDesign(0, 0);
    // A padstack with copper on layer 2 only, the layer renamed "BOT".
    uint8_t lev[LevRec::size];
    // Read, change, write back: the layer's other fields keep their values.
    LevGet(2, lev);
    setField(lev, LevRec::name, int32_t(NameCreate("BOT")));
    LevPut(2, lev);
    // The vector starts zeroed, so the one pad entry filled in below is the only one with extents
    // and a shape.
    std::vector<uint8_t> t(ThruRec::size);
    setField(t.data(), ThruRec::name, int32_t(NameCreate("SMD")));
    uint8_t* d = element(t.data(), ThruRec::pads, 2);
    setBox(d, ThruPad::extents, {600, 600, 600, 600});
    setField(d, ThruPad::shape, ThruShapeSquare);
    const int32_t smd = ThruCreate();
    ThruPut(smd, t.data());
    const int32_t fp = addFootprint("QFP44", foursided(11), {});
    std::vector<uint8_t> r(SymRec::bufferSize);
    SymGet(fp, r.data());
    // 44 is 4 * 11, the pad count of foursided(11). Every pad has to move to the new padstack, or
    // the footprint would mix it with the one addFootprint assigned.
    for (int i = 0; i < 44; ++i)
        setField(element(r.data(), SymRec::pads, i), SymPad::padstack, int16_t(smd));
    SymPut(fp, r.data());
    SymGet(fp, r.data());
    EXPECT_EQ(pcb::placement::classifySymLayers(r.data()), 1);
    // The call above worked on the local buffer; this one takes the footprint number, so its
    // result has to be fetched again.
    pcb::placement::ClassifySym(fp);
    uint8_t h[SymRec::pads.offset];
    SymGetHeader(fp, h);
    EXPECT_TRUE(getField(h, SymRec::flags) & SymFlagSmd);
    // The same 44 pads are SymClassGridArray in the table of cases above; only the single-layer
    // padstack turns them into a quad.
    EXPECT_EQ(getField(h, SymRec::classBits), SymClassQuad);
    // Through-hole pads set no mounting bit.
    const int32_t th = addFootprint("TH", grid(2, {7, 7}), {});
    SymGet(th, r.data());
    EXPECT_EQ(pcb::placement::classifySymLayers(r.data()), 0);
    EXPECT_EQ(getField(r.data(), SymRec::flags) & (SymFlagSmd | SymFlagNotOnAllLayers), 0);
}

TEST_F(Classification, ParallelInLineNeighboursScoreByTheirOffsetAndZeroWhenAligned) {
    startSmallDesign(5000, 5000);
    const int32_t dip = addFootprint("DIP14", grid(2, {7, 7}), {});
    const int32_t a = addComp("U1", dip, 1000, 1000);
    const int32_t b = addComp("U2", dip, 1000, 3000);
    // Has to run before the header is read: h is a copy, and one taken earlier would miss the
    // class and row bits.
    pcb::placement::PlClassify();
    uint8_t h[SymRec::pads.offset];
    SymGetHeader(dip, h);
    uint8_t ra[CompRec::size];
    CompGet(a, ra);
    EXPECT_EQ(pcb::placement::ClassCompScore(ra, h, b), 0.0) << "pins 1 share an x";
    // Offsets of 100 and 300 base units: 500 * (100 * 100 / 400)^2.
    setField(ra, CompRec::x, 1000 * kMil + 100);
    // Only the local copy of U1's record moves. U2 stays at (1000, 3000) mils, so the offsets are
    // exactly 100 and 300, and the expected score is 312500.
    setField(ra, CompRec::y, 3000 * kMil + 300);
    EXPECT_DOUBLE_EQ(pcb::placement::ClassCompScore(ra, h, b), 500.0 * 25 * 25);
    // A quarter turn makes the rows cross: the pad distance rule applies instead.
    setField(ra, CompRec::rotation, int16_t(5400));
    EXPECT_EQ(pcb::placement::symRowDirection(ra, h), 2);
    // With 5400 to the quarter turn, 1000 is an oblique angle, and the rows then have no
    // direction.
    setField(ra, CompRec::rotation, int16_t(1000));
    EXPECT_EQ(pcb::placement::symRowDirection(ra, h), 0);
}

class PlacementScore : public PlacementFixture {};

TEST_F(PlacementScore, OverlapsAndLeavingTheBoardCostTheirAreaTenMillionTimes) {
    startSmallDesign(2000, 2000);
    const int32_t fp = addFootprint("P", {{0, 0}}, {0, 0, 200, 100});
    const int32_t a = addComp("A", fp, 500, 500);
    const int32_t b = addComp("B", fp, 900, 900);
    pcb::placement::PlTreeInit();
    uint8_t* r = compRecord(b);
    // Overlapping A by 100 x 50 mils.
    setField(r, CompRec::x, 600 * kMil);
    setField(r, CompRec::y, 550 * kMil);
    const double area = double(100 * kMil) * (50 * kMil);
    // A covers 500 to 700 by 500 to 600 mils and B now starts at (600, 550). The comparison is a
    // lower bound, so other terms may add to the overlap cost.
    EXPECT_GE(pcb::placement::PlTreeScoreComp(b, r, 0), area * 10000000);
    // Half outside the board outline: the area outside.
    setField(r, CompRec::x, 1900 * kMil);
    setField(r, CompRec::y, 900 * kMil);
    EXPECT_DOUBLE_EQ(pcb::placement::PlTreeScoreComp(b, r, 0), double(100 * kMil) * (100 * kMil) * 10000000);
    // y is still 900, so B is back where it stood when the tree was built. A score of zero there
    // shows that B is not charged for overlapping itself.
    setField(r, CompRec::x, 900 * kMil);
    EXPECT_EQ(pcb::placement::PlTreeScoreComp(b, r, 0), 0.0);
    (void)a;
}

TEST_F(PlacementScore, AlignmentCoefficientAndRangeOverlapFollowTheBoxes) {
    const int32_t a[4] = {0, 0, 100, 50};
    const int32_t side[4] = {100, 0, 200, 50}; // beside, fully facing
    const int32_t diagonal[4] = {100, 50, 200, 100};
    const int32_t above[4] = {50, 50, 150, 100}; // above, half facing
    EXPECT_DOUBLE_EQ(pcb::placement::calcAlignCoef(a, side), 100.0 * 50 / (100 * 50));
    // The boxes touch only at the corner (100, 50), so they face each other along neither axis.
    EXPECT_EQ(pcb::placement::calcAlignCoef(a, diagonal), 0.0);
    EXPECT_DOUBLE_EQ(pcb::placement::calcAlignCoef(a, above), 50.0 * 50 / (100 * 50));
    // Ranges that share just an end point overlap by nothing, so parts placed edge to edge cost no
    // area.
    EXPECT_EQ(pcb::placement::rangeOverlap(0, 10, 10, 20), 0);
    EXPECT_EQ(pcb::placement::rangeOverlap(0, 10, 5, 20), 5);
    EXPECT_EQ(pcb::placement::boxOverlapArea(0, 10, 0, 10, 10, 20, 0, 10), 0.0);
}

} // namespace
} // namespace placetest
