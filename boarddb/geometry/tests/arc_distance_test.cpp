// Distances to arcs through their sample points, and the boxes of arcs.
#include "frame/tests/frame_fixture.h"

#include "boarddb/geometry.h"
#include "boarddb/obs_rec.h"

#include <vector>

using boarddb::ObsCorner;
using boarddb::ObsRec;
using frame_test::FrameTest;

namespace {

DbArc arcThrough(int32_t sx, int32_t sy, int32_t cx, int32_t cy, int32_t ex, int32_t ey,
                 int16_t direction = DbArcCcw) {
    DbArc a{};
    a.startX = sx, a.startY = sy, a.centreX = cx, a.centreY = cy, a.endX = ex, a.endY = ey;
    a.direction = direction;
    return a;
}

std::vector<std::pair<int32_t, int32_t>> samplesOf(const DbArc& arc) {
    std::vector<uint8_t> out(ObsRec::bufferSize, 0xEE);
    DecomposeArc(&arc, out.data());
    std::vector<std::pair<int32_t, int32_t>> samples;
    for (int32_t i = 0; i < boarddb::getField(out.data(), ObsRec::cornerCount); ++i) {
        const uint8_t* c = boarddb::element(out.data(), ObsRec::corners, i);
        samples.emplace_back(boarddb::getField(c, ObsCorner::x), boarddb::getField(c, ObsCorner::y));
    }
    return samples;
}

} // namespace

TEST_F(FrameTest, ArcsAreSampledEvery8Thousandths) {
    // One inch of radius (60000 base units): an offset of 0.008 inch is 27 arc minutes.
    const auto quarter = samplesOf(arcThrough(60000, 0, 0, 0, 0, 60000));
    ASSERT_EQ(quarter.size(), 201u);
    EXPECT_EQ(quarter.front(), std::make_pair(60000, 0));
    EXPECT_EQ(quarter.back(), std::make_pair(0, 60000));
    // The arc from the later end runs the same way: the arc decomposed turns counter-clockwise.
    EXPECT_EQ(samplesOf(arcThrough(0, 60000, 0, 0, 60000, 0)), quarter);
    // Smaller than one step: its two ends.
    const auto tiny = samplesOf(arcThrough(10, 0, 0, 0, 0, 10));
    EXPECT_EQ(tiny, (std::vector<std::pair<int32_t, int32_t>>{{10, 0}, {0, 10}}));
}

TEST_F(FrameTest, DistancesToArcs) {
    const DbArc circle = arcThrough(100, 0, 0, 0, 100, 0);
    EXPECT_EQ(DistPointArc(0, 0, &circle), 0); // inside a full circle counts as touching it
    EXPECT_EQ(DistPointArc(110, 0, &circle), 10);
    EXPECT_EQ(DistSegArc(-200, 0, 200, 0, &circle), 0);    // across the circle
    EXPECT_EQ(DistSegArc(0, 0, 60, 0, &circle), 40);       // inside, the farther end 60 from the centre
    EXPECT_EQ(DistSegArc(-50, 130, 50, 130, &circle), 30); // passing 30 outside

    // A quarter of one inch radius, sampled every 27 arc minutes: its samples include its ends.
    const DbArc quarter = arcThrough(60000, 0, 0, 0, 0, 60000);
    EXPECT_EQ(DistPointArc(0, 61000, &quarter), 1000);
    EXPECT_EQ(DistPointArc(-60000, 0, &quarter), 84853);
    EXPECT_EQ(DistSegArc(61000, -500, 61000, 500, &quarter), 1000);
    // A few points of a small arc stand for it: the end is not among them.
    const DbArc small = arcThrough(1000, 0, 0, 0, 0, 1000);
    EXPECT_EQ(DistPointArc(0, 1100, &small), 260);

    EXPECT_EQ(DistRectArc(59000, -50, 61000, 50, &quarter), 0); // holds the arc's start
    // Sides within the sector are measured against the circle itself.
    EXPECT_EQ(DistRectArc(-100, -100, 100, 100, &quarter), 59859);
    EXPECT_EQ(DistRectArc(61100, 61100, 62000, 62000, &quarter), 26408);

    const DbArc outer = arcThrough(61000, 0, 0, 0, 0, 61000);
    EXPECT_NEAR(DistArcArc(&quarter, &outer), 1000, 1);
    EXPECT_EQ(DistArcArc(&quarter, &quarter), 0);
}

TEST_F(FrameTest, BoxesOfArcs) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // A half circle with a routing grid of 1500 takes no sample between its ends.
    const DbArc half = arcThrough(100, 0, 0, 0, -100, 0);
    EXPECT_EQ(DistArcExtent(&half, &x1, &y1, &x2, &y2), 0);
    EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2}), (std::vector<int32_t>{-100, 0, 100, 0}));
    // A quarter circle on a vertical chord bulges by (sqrt(2) - 1) of the chord's distance.
    const DbArc quarter = arcThrough(70711, -70711, 0, 0, 70711, 70711);
    EXPECT_EQ(DistArcExtent(&quarter, &x1, &y1, &x2, &y2), 70711);
    EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2}), (std::vector<int32_t>{70711, -70711, 100000, 70711}));
    // A large half circle is sampled along the routing grid.
    const DbArc wide = arcThrough(100000, 0, 0, 0, -100000, 0);
    DistArcExtent(&wide, &x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, -100000);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(x2, 100000);
    EXPECT_NEAR(y2, 100000, 15); // the nearest sample to the top
}

TEST_F(FrameTest, ArcBoxWithoutRoutingGridEndsTheProcess) {
    DbRec h{};
    DbGet(&h);
    h.gridDiv = 0;
    DbPut(&h);
    const DbArc half = arcThrough(100, 0, 0, 0, -100, 0);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EXPECT_EXIT(DistArcExtent(&half, &x1, &y1, &x2, &y2), testing::ExitedWithCode(6), "");
}
