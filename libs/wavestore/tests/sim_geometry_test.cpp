/*
 * Checks the geometry types by value: tolerant comparison of points, slopes and points on a line,
 * and clipping a line to a rectangle. The clipping test compares its end points with the tolerant
 * SimPoint equality that the first test pins down.
 */
#include "wavestore/sim_geometry.h"

#include <gtest/gtest.h>

using namespace wavestore;

TEST(SimGeometry, AlmostEqualUsesTheRelativeTolerance) {
    EXPECT_TRUE(SimPoint(1.0, 2.0) == SimPoint(1.0 + 1e-16, 2.0));
    EXPECT_FALSE(SimPoint(1.0, 2.0) == SimPoint(1.0 + 1e-14, 2.0));
    EXPECT_TRUE(almostEqual(0.0, 0.0));
    // The tolerance scales with the values compared. Against zero the difference is as large as
    // the larger value, however small that is.
    EXPECT_FALSE(almostEqual(0.0, 1e-300)) << "zero equals only zero";
    EXPECT_TRUE(SimPoint(2, 0).isRightOf(SimPoint(1, 0)));
    EXPECT_FALSE(SimPoint(1.0 + 1e-16, 0).isRightOf(SimPoint(1, 0)));
    EXPECT_TRUE(SimPoint(0, -1).isBelow(SimPoint(0, 1)));
    EXPECT_EQ(SimPoint().x, -kUnbounded);
}

TEST(SimGeometry, SlopeAndPointsOnALine) {
    EXPECT_EQ(SimLine(0, 1, 5, 1).slope(), 0.0);
    EXPECT_EQ(SimLine(2, 0, 2, 3).slope(), kUnbounded);
    // Here both differences are zero, and a plain division would give NaN.
    EXPECT_EQ(SimLine(2, 3, 2, 3).slope(), 0.0) << "two equal points count as flat";
    SimLine line(0, 1, 4, 9);
    EXPECT_EQ(line.slope(), 2.0);
    EXPECT_EQ(line.pointAtX(1).y, 3.0);
    EXPECT_EQ(line.pointAtY(5).x, 2.0);
    EXPECT_EQ(line.midPoint().x, 2.0);
    EXPECT_EQ(line.midPoint().y, 5.0);
}

TEST(SimGeometry, RectangleAndClipping) {
    SimRectangle plane;
    EXPECT_TRUE(plane.inRectangle(SimPoint(-3e38, 3e38)));
    SimRectangle box(0, 0, 10, 10);
    EXPECT_TRUE(box.inRectangle(SimPoint(10, 5)));
    // The sum is stored as the next double above 10, about 1.8e-15 higher.
    EXPECT_TRUE(box.inRectangle(SimPoint(10 + 1e-15, 5))) << "within the tolerance of an edge";
    EXPECT_FALSE(box.inRectangle(SimPoint(10.001, 5)));

    struct Case {
        const char* name;
        SimLine line;
        bool meets;
        SimLine expected;
    };
    // With one end inside, the point on the edge comes first and the inner end second: at x = 10
    // the line has y = 5 + 0.5 * 5 = 7.5. The last line passes x = 0 at y = 10.5, just above the
    // corner.
    const Case cases[] = {
        {"inside", SimLine(1, 1, 9, 9), true, SimLine(1, 1, 9, 9)},
        {"wholly left", SimLine(-5, 1, -1, 9), false, {}},
        {"across, left edge first", SimLine(-10, 5, 20, 5), true, SimLine(0, 5, 10, 5)},
        {"one end inside", SimLine(5, 5, 15, 10), true, SimLine(10, 7.5, 5, 5)},
        {"diagonal through corners", SimLine(-5, -5, 15, 15), true, SimLine(0, 0, 10, 10)},
        {"misses a corner", SimLine(-1, 9.5, 3, 13.5), false, {}},
    };
    for (const Case& c : cases) {
        SimLine clipped;
        ASSERT_EQ(c.line.clipToBox(box, clipped), c.meets) << c.name;
        if (c.meets) {
            EXPECT_EQ(SimPoint(clipped.x1, clipped.y1), SimPoint(c.expected.x1, c.expected.y1)) << c.name;
            EXPECT_EQ(SimPoint(clipped.x2, clipped.y2), SimPoint(c.expected.x2, c.expected.y2)) << c.name;
        }
    }
}
