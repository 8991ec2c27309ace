// The geometry of one obstacle record: extents with arcs and circles, rotation, arcs turned
// into corners and the reduction of redundant corners.
#include "frame/tests/frame_fixture.h"

#include "boarddb/obstacle_outline.h"

#include <cmath>
#include <vector>

using boarddb::ObsCorner;
using boarddb::ObsRec;
using frame_test::FrameTest;

namespace {

// Equality looks at the place only, so the comparisons of whole outlines below say nothing about
// arc flags. A test that cares about the flags has to check them itself.
struct OutlineCorner {
    int32_t x, y;
    int16_t flags = 0;
    bool operator==(const OutlineCorner& o) const { return x == o.x && y == o.y; }
};

// Lays the corners into a zeroed buffer of full obstacle size, because some of the calls under
// test add corners in place. The outline is not closed here and the extents stay zero, so a box
// that is read back later was written by the geometry.
std::vector<uint8_t> outlineOf(uint8_t kind, const std::vector<OutlineCorner>& corners, int32_t width = 0,
                               int16_t flags = 0) {
    std::vector<uint8_t> r(ObsRec::bufferSize, 0);
    boarddb::setField(r.data(), ObsRec::obsKind, kind);
    boarddb::setField(r.data(), ObsRec::width, width);
    boarddb::setField(r.data(), ObsRec::flags, flags);
    boarddb::setField(r.data(), ObsRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = boarddb::element(r.data(), ObsRec::corners, int32_t(i));
        boarddb::setField(c, ObsCorner::x, corners[i].x);
        boarddb::setField(c, ObsCorner::y, corners[i].y);
        boarddb::setField(c, ObsCorner::flags, corners[i].flags);
    }
    return r;
}

std::vector<OutlineCorner> outlineCornersOf(const std::vector<uint8_t>& r) {
    std::vector<OutlineCorner> out;
    for (int32_t i = 0; i < boarddb::getField(r.data(), ObsRec::cornerCount); ++i) {
        const uint8_t* c = boarddb::element(r.data(), ObsRec::corners, i);
        out.push_back({boarddb::getField(c, ObsCorner::x), boarddb::getField(c, ObsCorner::y),
                       boarddb::getField(c, ObsCorner::flags)});
    }
    return out;
}

// Takes the record by value: ObsCalcMinMax writes the box into the record, and working on a copy
// leaves the const case table as it was.
boarddb::DbBox outlineExtentsOf(std::vector<uint8_t> r) {
    ObsCalcMinMax(r.data());
    return boarddb::getBox(r.data(), ObsRec::extents);
}

constexpr int16_t kArcCw = boarddb::ObsCornerClockwise;
constexpr int16_t kArcCcw = boarddb::ObsCornerCounterClockwise;

} // namespace

TEST(ObstacleOutline, ExtentsOfArcsCirclesAndWidths) {
    using boarddb::DbBox;
    // Boxes read low x, low y, high x, high y. Clockwise from (100, 0) to (0, 100) the arc passes
    // (0, -100) and (-100, 0) and so fills the box of the whole circle, while the
    // counter-clockwise quarter stays between its ends. Half of an odd width is cut down: 7 / 2 =
    // 3 gives -3 to 13.
    const struct {
        const char* what;
        std::vector<uint8_t> record;
        DbBox box;
    } cases[] = {
        {"counter-clockwise quarter", outlineOf(0, {{100, 0}, {0, 0, kArcCcw}, {0, 100}}), {0, 0, 100, 100}},
        {"clockwise three quarters",
         outlineOf(0, {{100, 0}, {0, 0, kArcCw}, {0, 100}}),
         {-100, -100, 100, 100}},
        {"circle of a copper area grows by half its width",
         outlineOf(1, {{50, 0}, {0, 0, kArcCcw}, {50, 0}}, 10, boarddb::ObsFlagCircle),
         {-55, -55, 55, 55}},
        {"circle of a board outline keeps its line",
         outlineOf(4, {{50, 0}, {0, 0, kArcCcw}, {50, 0}}, 10, boarddb::ObsFlagCircle),
         {-50, -50, 50, 50}},
        {"full circle drawn as an arc", outlineOf(0, {{0, 30}, {0, 0, kArcCw}, {0, 30}}), {-30, -30, 30, 30}},
        {"an unused matrix entry raises no maximum",
         outlineOf(12, {{10, 20}, {0x7FFFFFFF, 0x7FFFFFFF}, {30, 5}}),
         {10, 5, 30, 20}},
        {"a polygon grows by half its width", outlineOf(3, {{0, 0}, {10, 0}, {10, 10}}, 7), {-3, -3, 13, 13}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outlineExtentsOf(c.record), c.box) << c.what;
}

TEST(ObstacleOutline, RotationAndPlacement) {
    // Angles are in arc minutes, 5400 to a quarter turn, counter-clockwise when positive. The
    // offset is added after the turn: (10, 0) turned by 16200 is (0, -10), and moved by (1, 2) it
    // is (1, -8). More than a full turn wraps round.
    const struct {
        int32_t angle, dx, dy;
        OutlineCorner out;
    } cases[] = {{5400, 0, 0, {0, 10}}, {-5400, 0, 0, {0, -10}}, {10800, 5, 5, {-5, 5}},
                 {2700, 0, 0, {7, 7}},  {16200, 1, 2, {1, -8}},  {21600 + 5400, 0, 0, {0, 10}}};
    for (const auto& c : cases) {
        auto r = outlineOf(0, {{10, 0}});
        ObsRotate(r.data(), c.dx, c.dy, c.angle);
        EXPECT_EQ(outlineCornersOf(r).front(), c.out) << c.angle;
    }
    // The box follows the moved corners; with an arc it is recomputed with the arc's bulge.
    auto arc = outlineOf(0, {{100, 0}, {0, 0, kArcCcw}, {0, 100}}, 0, boarddb::ObsFlagArcs);
    // The ends land on (1000, 100) and (900, 0), the centre on (1000, 0). The extents were still
    // zero before the call, so shifting the old box alone could not give the expected one.
    ObsRotate(arc.data(), 1000, 0, 5400);
    EXPECT_EQ(boarddb::getBox(arc.data(), ObsRec::extents), (boarddb::DbBox{900, 0, 1000, 100}));
}

TEST(ObstacleOutline, RedundantCornersGo) {
    // A middle corner goes when it shares a horizontal, vertical or 45 degree line with its
    // neighbours. In the third case the corners are just as collinear, but at slope one half, and
    // all of them stay. Repeated corners collapse into one.
    const struct {
        std::vector<OutlineCorner> in, out;
    } cases[] = {
        {{{0, 0}, {10, 10}, {20, 20}}, {{0, 0}, {20, 20}}},
        {{{0, 0}, {20, 0}, {10, 0}}, {{0, 0}, {10, 0}}}, // the middle goes even when it is not between
        {{{0, 0}, {10, 5}, {20, 10}}, {{0, 0}, {10, 5}, {20, 10}}},
        {{{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 9}}, {{0, 0}, {5, 0}, {5, 9}}},
        {{{0, 0}, {10, 0}, {20, 0}, {20, 5}, {20, 10}, {30, 20}}, {{0, 0}, {20, 0}, {20, 10}, {30, 20}}},
    };
    for (const auto& c : cases) {
        auto r = outlineOf(0, c.in);
        ObsReduce(r.data());
        EXPECT_EQ(outlineCornersOf(r), c.out) << c.in.size();
    }
    // A closed kind gets its first corner again at the end.
    auto keepout = outlineOf(3, {{0, 0}, {10, 0}, {10, 10}});
    // Three corners go in and four come out, so the buffer needs room for one corner more than the
    // count says.
    ObsReduce(keepout.data());
    EXPECT_EQ(outlineCornersOf(keepout), (std::vector<OutlineCorner>{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    // Arc corners stay.
    auto arc = outlineOf(0, {{100, 0}, {50, 0, kArcCcw}, {0, 0}});
    // The centre (50, 0) lies on the horizontal line through both ends, where a plain middle
    // corner would be dropped. Only its corner flag tells it apart, since the record's own flags
    // are 0 here.
    ObsReduce(arc.data());
    EXPECT_EQ(outlineCornersOf(arc).size(), 3u);
}

TEST_F(FrameTest, ArcsBecomePolygonCorners) {
    auto plain = outlineOf(3, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 0, boarddb::ObsFlagArcs);
    // The record claims arcs but none of its corners is one: the corners pass through unchanged
    // and the claim is still cleared.
    ObsToPoly(plain.data());
    EXPECT_EQ(outlineCornersOf(plain), (std::vector<OutlineCorner>{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    EXPECT_EQ(boarddb::getField(plain.data(), ObsRec::flags), 0);

    // A circle of radius 30000 becomes a closed polygon on the circle, within the chord error
    // of the design's unit count, with the area of the circle.
    const int32_t radius = 30000;
    auto circle = outlineOf(1, {{radius, 0}, {0, 0, kArcCcw}, {radius, 0}}, 0, boarddb::ObsFlagCircle);
    ObsToPoly(circle.data());
    const auto corners = outlineCornersOf(circle);
    ASSERT_GT(corners.size(), 8u);
    ASSERT_LT(corners.size(), 1000u);
    EXPECT_EQ(corners.front(), corners.back());
    double area = 0;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const double d = std::hypot(corners[i].x, corners[i].y);
        EXPECT_NEAR(d, radius, 3) << i; // both coordinates truncated
        EXPECT_EQ(corners[i].flags, 0);
        // Shoelace sum, twice the signed area. It is positive only for a counter-clockwise
        // outline, so corners written in the reverse order would fail the area check too.
        area += double(corners[i].x) * corners[i + 1].y - double(corners[i + 1].x) * corners[i].y;
    }
    EXPECT_NEAR(area / 2, M_PI * radius * radius, 0.01 * M_PI * radius * radius);
    EXPECT_EQ(boarddb::getField(circle.data(), ObsRec::flags), 0);

    // Arcs of an outline that would need too many corners take longer chords.
    std::vector<OutlineCorner> waves{{0, 0}};
    // Each round adds a centre and an end, a half circle of radius 1000 that goes on where the
    // last one stopped, 601 corners in all. Staying under 1000 leaves little more than two inner
    // corners for each of the 300 arcs.
    for (int i = 0; i < 300; ++i)
        waves.insert(waves.end(), {{i * 2000 + 1000, 0, kArcCcw}, {i * 2000 + 2000, 0}});
    auto wavy = outlineOf(0, waves, 0, boarddb::ObsFlagArcs);
    ObsToPoly(wavy.data());
    const auto flat = outlineCornersOf(wavy);
    EXPECT_LT(flat.size(), 1000u);
    EXPECT_GE(flat.size(), waves.size());
    for (const OutlineCorner& c : flat)
        EXPECT_EQ(c.flags, 0);
}

// A damaged corner count never takes the geometry beyond what an obstacle buffer holds.
TEST_F(FrameTest, DamagedCornerCountsStayWithinTheBuffer) {
    // One count far too large, one negative, and one just past the maxCorners + 1 accepted at the
    // end. The vector holds exactly bufferSize bytes, so an access beyond the buffer would also
    // leave its allocation.
    for (int16_t count : {int16_t(32767), int16_t(-5), int16_t(ObsRec::maxCorners + 2)}) {
        auto r = outlineOf(3, {{0, 0}, {10, 0}, {10, 10}});
        boarddb::setField(r.data(), ObsRec::cornerCount, count);
        ObsCalcMinMax(r.data());
        ObsRotate(r.data(), 5, 5, 2700);
        // The calls share one record, each getting it as the one before left it. With such a count
        // there is no fixed answer to the point test, so only a negative result fails.
        EXPECT_GE(IntPointPoly(5, 5, r.data()), 0);
        ObsReduce(r.data());
        EXPECT_LE(boarddb::getField(r.data(), ObsRec::cornerCount), ObsRec::maxCorners + 1) << count;
    }
}
