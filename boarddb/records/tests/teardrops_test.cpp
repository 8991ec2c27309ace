// Teardrops at pads and vias: where one fits, its triangle, and every case that gives none.
#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/teardrops.h"
#include "records_fixture.h"

namespace records_test {
namespace {

// A padstack of one shape on every layer with the extents left, bottom, right, top.
int32_t shapedPadstack(const char* name, uint8_t shape, DbBox extents) {
    // The padstack starts out as a round one. The loop below then replaces the extents and the
    // shape on layers 1 to 4, leaving whatever else roundPadstack wrote as it was.
    auto ps = roundPadstack(name, 0, 4);
    for (int32_t lev = 1; lev <= 4; ++lev) {
        uint8_t* d = elementOf(ps, ThruRec::pads, lev);
        setBox(d, ThruPad::extents, extents);
        setField(d, ThruPad::shape, shape);
    }
    const int32_t id = ThruCreate();
    ThruPut(id, ps.data());
    return id;
}

// A component with one pad of the padstack at (1000, 1000); returns its id.
int32_t padComponent(const char* name, int32_t thru) {
    // The single pin sits at the footprint's origin, so the pad's centre is exactly the
    // component's position. The pad tests rely on this when they start or end a track at (1000,
    // 1000).
    auto fp = footprint(name, {{0, 0}}, thru);
    const int32_t f = SymCreate();
    SymPut(f, fp.data());
    auto c = component(name, f, 1000, 1000);
    const int32_t id = CompCreate();
    CompPut(id, c.data());
    return id;
}

struct TearXY {
    int32_t x, y;
    bool operator==(const TearXY&) const = default;
};

// Corners come out in stored order, which the tests depend on: index 1 is the tip, and indexes 0
// and 2 are the two ends of the base.
std::vector<TearXY> tearCorners(const void* obs) {
    std::vector<TearXY> out;
    for (int32_t k = 0; k < getField(obs, ObsRec::cornerCount); ++k) {
        const uint8_t* c = element(obs, ObsRec::corners, k);
        out.push_back({getField(c, ObsCorner::x), getField(c, ObsCorner::y)});
    }
    return out;
}

} // namespace

using RecordsTeardrops = RecordsDb;

TEST_F(RecordsTeardrops, PadsOfEachShape) {
    const int32_t round = padComponent("R", shapedPadstack("ROUND", ThruShapeRound, {250, 250, 250, 250}));
    const int32_t rect = padComponent("Q", shapedPadstack("RECT", ThruShapeRectangle, {400, 200, 400, 200}));
    const int32_t thermal = padComponent("T", shapedPadstack("TH", ThruShapeThermal, {250, 250, 250, 250}));
    NetPut(NetCreate(), net("N").data());

    // A round pad 500 across: a track of 200 is too wide for it, one of 100 gets a triangle
    // whose tip lies 350 from the centre and whose base lies 150 from it, 100 to either side.
    auto wide = connection(1, round, 1, 0, 0, {{1000, 1000}, {3000, 1000}}, 200);
    // The geometry is the same as in the next case. Just the width differs, so the null result
    // comes from the track being too wide for the pad.
    EXPECT_EQ(DbTearDrop(wide.data(), 0, 0), nullptr);
    auto fits = connection(1, round, 1, 0, 0, {{1000, 1000}, {3000, 1000}}, 100);
    const void* drop = DbTearDrop(fits.data(), 0, 0);
    ASSERT_NE(drop, nullptr);
    // With d = 250 from centre to pad edge and w = 100, the base lies at 1000 + 250 - 100 = 1150
    // and the tip at 1000 + 250 + 100 = 1350. The base corners are 100 below and above the track.
    EXPECT_EQ(tearCorners(drop), (std::vector<TearXY>{{1150, 900}, {1350, 1000}, {1150, 1100}}));
    EXPECT_EQ(getField(drop, ObsRec::flags), ObsFlagTeardrop);
    EXPECT_EQ(getField(drop, ObsRec::net), 1);
    EXPECT_EQ(getField(drop, ObsRec::width), 100);

    // Backwards from the last corner, the track leaving upwards: turned a quarter.
    auto up = connection(1, 0, 0, round, 1, {{1000, 3000}, {1000, 1000}}, 100);
    // Corner 1 is the start and the track is followed back towards corner 0, that is upwards. The
    // offset (150, -100) of the case above becomes (100, 150), so the order of the corners is
    // turned along with them.
    const void* atEnd = DbTearDrop(up.data(), 1, 1);
    ASSERT_NE(atEnd, nullptr);
    EXPECT_EQ(tearCorners(atEnd), (std::vector<TearXY>{{1100, 1150}, {1000, 1350}, {900, 1150}}));

    // Each row is a track of width 100 starting on comp, with k and backward passed on to
    // DbTearDrop. In the first row the segment is 400 long, but d + 2w is 250 + 200 = 450, so
    // nothing fits.
    const struct {
        const char* what;
        int32_t comp;
        std::vector<std::pair<int32_t, int32_t>> corners;
        int32_t k, backward;
        bool fits;
    } cases[] = {
        {"segment shorter than d + 2w", round, {{1000, 1000}, {1400, 1000}}, 0, 0, false},
        {"index past the last segment", round, {{1000, 1000}, {3000, 1000}}, 1, 0, false},
        {"backward from the first corner", round, {{1000, 1000}, {3000, 1000}}, 0, 1, false},
        {"rectangle, track at 45 degrees", rect, {{1000, 1000}, {3000, 3000}}, 0, 0, false},
        {"rectangle, track to the right", rect, {{1000, 1000}, {3000, 1000}}, 0, 0, true},
        {"rectangle, track upwards", rect, {{1000, 1000}, {1000, 3000}}, 0, 0, true},
        {"thermal pad", thermal, {{1000, 1000}, {3000, 1000}}, 0, 0, false},
        {"end on no component", 0, {{1000, 1000}, {3000, 1000}}, 0, 0, false},
    };
    for (const auto& c : cases) {
        auto conn = connection(1, c.comp, 1, 0, 0, c.corners, 100);
        EXPECT_EQ(DbTearDrop(conn.data(), c.k, c.backward) != nullptr, c.fits) << c.what;
    }
    // To the right the rectangle measures its right extent; upwards its top one.
    auto right = connection(1, rect, 1, 0, 0, {{1000, 1000}, {3000, 1000}}, 100);
    // The tip lies at the extent plus the track width: 1000 + 400 + 100 = 1500.
    EXPECT_EQ(tearCorners(DbTearDrop(right.data(), 0, 0))[1], (TearXY{1500, 1000}));
    auto upwards = connection(1, rect, 1, 0, 0, {{1000, 1000}, {1000, 3000}}, 100);
    // The top extent is 200, so the tip lies at 1000 + 200 + 100 = 1300. Mixing up the two extents
    // would fail one of these two checks.
    EXPECT_EQ(tearCorners(DbTearDrop(upwards.data(), 0, 0))[1], (TearXY{1000, 1300}));

    auto unrouted = connection(1, round, 1, 0, 0, {{1000, 1000}, {3000, 1000}}, 100);
    // Layer 0 on the starting corner is the one change from a track that gets a teardrop above, so
    // the layer alone must rule it out.
    setField(elementOf(unrouted, ConnRec::corners, 0), ConnCorner::layer, uint8_t(0));
    EXPECT_EQ(DbTearDrop(unrouted.data(), 0, 0), nullptr);
}

TEST_F(RecordsTeardrops, ViasAtMiddleCorners) {
    const int32_t via = shapedPadstack("V", ThruShapeRound, {300, 300, 300, 300});
    const int32_t square = shapedPadstack("S", ThruShapeSquare, {300, 300, 300, 300});
    NetPut(NetCreate(), net("N").data());
    // Neither end is on a component, so a teardrop at corner 1 can come just from a via there.
    auto conn = connection(1, 0, 0, 0, 0, {{0, 0}, {2000, 0}, {2000, 3000}}, 100);
    EXPECT_EQ(DbTearDrop(conn.data(), 1, 0), nullptr) << "a middle corner without a via";
    // The corner keeps its via's padstack id in a single byte, hence the cast; the id must stay
    // below 256.
    setField(elementOf(conn, ConnRec::corners, 1), ConnCorner::via, uint8_t(via));
    const void* forward = DbTearDrop(conn.data(), 1, 0);
    ASSERT_NE(forward, nullptr);
    // The track leaves (2000, 0) upwards. With d = 300 and w = 100, the base is at y = 200 and the
    // tip at y = 400.
    EXPECT_EQ(tearCorners(forward), (std::vector<TearXY>{{2100, 200}, {2000, 400}, {1900, 200}}));
    const void* back = DbTearDrop(conn.data(), 1, 1);
    ASSERT_NE(back, nullptr);
    // Backwards the track leaves to the left, so the tip is at 2000 - 300 - 100 = 1600.
    EXPECT_EQ(tearCorners(back)[1], (TearXY{1600, 0}));

    setField(elementOf(conn, ConnRec::corners, 1), ConnCorner::via, uint8_t(square));
    EXPECT_NE(DbTearDrop(conn.data(), 1, 0), nullptr) << "along the square's axis";
    // The second segment is over 2800 long, so it is the 45 degree direction across a square via,
    // not a lack of length, that gives no teardrop.
    auto diagonal = connection(1, 0, 0, 0, 0, {{0, 0}, {2000, 0}, {4000, 2000}}, 100);
    setField(elementOf(diagonal, ConnRec::corners, 1), ConnCorner::via, uint8_t(square));
    EXPECT_EQ(DbTearDrop(diagonal.data(), 1, 0), nullptr) << "across the square's corner";
}

} // namespace records_test
