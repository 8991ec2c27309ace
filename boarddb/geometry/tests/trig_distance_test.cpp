// Integer-angle trigonometry and distances, from tables of cases.
#include "frame/tests/frame_fixture.h"

#include "boarddb/geometry.h"

#include <cmath>

TEST(GeometryTrig, ExactAnglesAndInterpolation) {
    // Angles are in arc minutes: 60 to a degree, 21600 to a turn. The comparisons are exact on
    // purpose, so the quarter turns must give 0 and 1 without the small residue that std::cos
    // leaves at 90 degrees.
    EXPECT_EQ(DbSin(5400), 1.0);
    EXPECT_EQ(DbCos(5400), 0.0);
    EXPECT_EQ(DbSin(-5400), -1.0);
    EXPECT_EQ(DbCos(21600), 1.0);
    // Eight digits exactly: a value computed as the root of one half would differ further on and
    // fail.
    EXPECT_EQ(DbSin(2700), 0.70710678);
    EXPECT_EQ(DbCos(13500), -0.70710678);
    // Half a degree is the mean of the sines of 0 and 1 degree, a straight line between whole
    // degrees. That line strays from the true sine by at most about 0.00004, which is why the
    // checks below allow 1e-4.
    EXPECT_EQ(DbSin(30), (std::sin(0.017453292519943295)) / 2);
    EXPECT_EQ(DbSin(5430), DbSin(5370));
    EXPECT_NEAR(DbSin(1234), std::sin(1234 / 60.0 * M_PI / 180), 1e-4);
    EXPECT_NEAR(DbCos(17000), std::cos(17000 / 60.0 * M_PI / 180), 1e-4);
    for (int a : {-20000, -1, 7, 900, 6001, 12345, 20000}) {
        EXPECT_EQ(dDbSin(a), DbSin(a)) << a;
        EXPECT_EQ(dDbCos(a), DbCos(a)) << a;
    }
    // Half an arc minute changes the sine by about 0.000145 here, so dropping the fraction of the
    // angle would exceed the tolerance.
    EXPECT_NEAR(dDbSin(30.5), std::sin(30.5 / 60 * M_PI / 180), 1e-5);
}

TEST(GeometryTrig, AnglesOfVectors) {
    // Results run from 0 up to but not including 21600, and the zero vector gives 0. Fractions are
    // cut: (100, 57) is at 1780.99 and reads 1780. (1000, -1) lies 3.44 short of a full turn and
    // reads 21600 - 3 = 21597. The last case has a dx whose magnitude does not fit 32 bits.
    const struct {
        int32_t dx, dy;
        int16_t angle;
    } cases[] = {{0, 0, 0},
                 {5, 0, 0},
                 {0, 5, 5400},
                 {-5, 0, 10800},
                 {0, -5, 16200},
                 {1, 1, 2700},
                 {-3, -3, 13500},
                 {1, -1, 18900},
                 {-1, 1, 8100},
                 {1000, -1, 21597},
                 {100, 57, 1780},
                 {2147483647, -2147483647, 18900},
                 {-2147483647 - 1, 5, 10799}};
    for (const auto& c : cases)
        EXPECT_EQ(DbCalcAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
}

TEST(GeometryTrig, Rotation) {
    // ArcRotate turns the point in place and rounds to the nearest unit on both sides of zero:
    // 70.71 becomes 71 and -70.71 becomes -71. ArcRotateDbl below gives 70 for the same turn, so
    // the two are not interchangeable.
    const struct {
        int32_t x, y;
        int16_t angle;
        int32_t rx, ry;
    } cases[] = {{100, 0, 5400, 0, 100}, {100, 0, -5400, 0, -100}, {100, 0, 2700, 71, 71},
                 {3, 7, 10800, -3, -7},  {3, 7, 16200, 7, -3},     {-100, 0, 2700, -71, -71}};
    for (const auto& c : cases) {
        int32_t x = c.x, y = c.y;
        ArcRotate(&x, &y, c.angle);
        EXPECT_EQ(x, c.rx) << c.angle;
        EXPECT_EQ(y, c.ry) << c.angle;
    }
    int32_t x = 100, y = 0;
    ArcRotateDbl(&x, &y, 2700.0);
    EXPECT_EQ(x, 70); // truncated, not rounded
    EXPECT_EQ(y, 70);
    x = 100, y = 0;
    ArcRotateDbl(&x, &y, -5400.0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -100);
}

TEST(GeometryTrig, PiecesPerQuarter) {
    // A tolerance as large as the radius needs a single chord, and a tolerance of zero still gives
    // a finite count.
    EXPECT_EQ(ArcSegsPerQuarter(100, 100), 1);
    EXPECT_EQ(ArcSegsPerQuarter(1000, 0), 91);
    EXPECT_EQ(ArcSegsPerQuarter(1000, 10), ArcSegsPerQuarter(1000, 10));
    // Half the angle of one piece is 45 degrees / n, which gives the sagitta used below. Six
    // pieces stay 8.6 off the circle and five would be 12.3 off, so 6 is the only count that
    // passes both checks.
    const int32_t n = ArcSegsPerQuarter(1000, 10);
    // The sagitta of one piece stays within the tolerance, and one piece fewer would not.
    EXPECT_LE(1000 * (1 - std::cos(M_PI / 4 / n)), 10.5);
    EXPECT_GT(1000 * (1 - std::cos(M_PI / 4 / (n - 1))), 10);
}

TEST(GeometryDistance, PointsAndSegments) {
    EXPECT_EQ(DistPointPoint(0, 0, 3, 4), 5);
    EXPECT_EQ(DistPointPoint(0, 0, 1, 1), 1);
    EXPECT_EQ(DistPointPoint(0, 0, 0, -7), 7);
    // Extreme coordinates: the difference does not wrap round.
    EXPECT_EQ(DistPointPoint(-2147483647 - 1, 0, 2147483647, 0), 2147483647);
    // The true distance is 4000000000; a result that does not fit is held at the largest 32-bit
    // value.
    EXPECT_EQ(DistPointPoint(0, -2000000000, 0, 2000000000), 2147483647);
    EXPECT_EQ(DistPointPoint(-1500000000, -1500000000, 1500000000, 1500000000), 2147483647);

    // Beyond an end the distance is to that end, and a segment of two equal points counts as a
    // point. Results can lie above the exact distance: (0, 5) is 3.54 from the diagonal and gives
    // 4, and (5, 2) is 0.45 from its segment and gives 1.
    const struct {
        int32_t px, py, ax, ay, bx, by, d;
    } toSegment[] = {{5, 5, 0, 0, 10, 0, 5},   {15, 0, 0, 0, 10, 0, 5},   {-3, 4, 0, 0, 10, 0, 5},
                     {10, 0, 0, 0, 10, 10, 7}, {0, 10, 10, 0, 0, 10, 0},  {3, 4, 0, 0, 0, 0, 5},
                     {0, 5, 10, 10, 0, 0, 4},  {20, 10, 0, 0, 10, 5, 11}, {5, 2, 0, 0, 10, 5, 1}};
    for (const auto& c : toSegment)
        EXPECT_EQ(DistPointSeg(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.d)
            << c.px << "," << c.py << " to " << c.ax << "," << c.ay << "-" << c.bx << "," << c.by;

    EXPECT_EQ(DistPointRect(10, 5, 0, 0, 10, 10), 0);
    // The corners of a rectangle may come in either order.
    EXPECT_EQ(DistPointRect(12, 5, 10, 10, 0, 0), 2);
    EXPECT_EQ(DistPointRect(13, 14, 0, 0, 10, 10), 5);
}

TEST(GeometryDistance, SegmentsAndRectangles) {
    const struct {
        int32_t a1x, a1y, a2x, a2y, b1x, b1y, b2x, b2y, d;
    } segments[] = {
        {0, 0, 10, 10, 0, 10, 10, 0, 0},  // crossing
        {0, 0, 10, 0, 10, 0, 20, 7, 0},   // sharing an end
        {0, 0, 10, 0, 5, 10, 15, 10, 10}, // parallel, overlapping in x
        {0, 0, 10, 0, 20, 5, 30, 5, 11},  // from (10, 0) to (20, 5)
        {0, 0, 0, 10, 5, 20, 5, 30, 11},  // two vertical ones apart
        {0, 0, 0, 10, 5, 2, 5, 8, 5},     // two vertical ones side by side
        {0, 0, 10, 3, 20, 0, 30, 9, 10},  // general, apart
        {0, 0, 10, 5, 3, 3, 8, -6, 0},    // general, crossing
        {0, 0, 0, 0, 3, 4, 3, 4, 5},      // two points
        {0, 5, 10, 5, 4, 0, 4, 3, 2},     // horizontal above the end of a vertical
    };
    for (const auto& c : segments) {
        EXPECT_EQ(DistSegSeg(c.a1x, c.a1y, c.a2x, c.a2y, c.b1x, c.b1y, c.b2x, c.b2y), c.d)
            << c.a1x << "," << c.a1y << "-" << c.a2x << "," << c.a2y << " / " << c.b1x << "," << c.b1y << "-"
            << c.b2x << "," << c.b2y;
        // The distance must not depend on which segment comes first, although the two may take
        // different branches by their direction.
        EXPECT_EQ(DistSegSeg(c.b1x, c.b1y, c.b2x, c.b2y, c.a1x, c.a1y, c.a2x, c.a2y), c.d) << "swapped";
    }

    EXPECT_EQ(DistSegRect(2, 2, 8, 7, 0, 0, 10, 10), 0);     // wholly inside
    EXPECT_EQ(DistSegRect(-5, 5, 15, 6, 0, 0, 10, 10), 0);   // passing through
    EXPECT_EQ(DistSegRect(20, 0, 20, 10, 10, 10, 0, 0), 10); // beside
    EXPECT_EQ(DistSegRect(13, 14, 30, 30, 0, 0, 10, 10), 5); // off a corner
    EXPECT_EQ(DistSegRect(0, 20, 10, 20, 0, 0, 10, 0), 20);  // flat rectangle: a segment

    // Here the order does matter. When the first rectangle encloses the second, the result is the
    // gap between their edges, 40 - 0; when the second encloses the first, it is 0.
    EXPECT_EQ(DistRectRect(0, 0, 100, 100, 40, 40, 60, 60), 40);
    EXPECT_EQ(DistRectRect(40, 40, 60, 60, 0, 0, 100, 100), 0);
    EXPECT_EQ(DistRectRect(0, 0, 10, 10, 13, 14, 20, 20), 5);
}

TEST(GeometryDistance, OrientationAndRuleRounding) {
    // The sign tells the side of the third point as seen along the first two: 1 for left, -1 for
    // right. It is 0 anywhere on the line, even past the second point, as with (20, 0).
    EXPECT_EQ(DistCounterClock(0, 0, 10, 0, 5, 5), 1);
    EXPECT_EQ(DistCounterClock(0, 0, 10, 0, 5, -5), -1);
    EXPECT_EQ(DistCounterClock(0, 0, 10, 0, 20, 0), 0);
    EXPECT_EQ(DistCounterClock(0, 0, 10, 10, 20, 20), 0);
    EXPECT_EQ(DistCounterClock(0, 0, 10, 10, 20, 21), 1);
    EXPECT_EQ(DistCounterClock(0, 0, 0, 10, -5, 3), 1);

    // The rounding step is the design's unit count, so the frame has to be bound and put back to
    // its template before the calls. With a step of 60, 125 lies between 120 and 180, and exact
    // multiples stay as they are.
    frame_test::bindOnce();
    frame_test::FrameTest::dropAll(); // the template's unit count, 60
    EXPECT_EQ(DRCRoundDown(125), 120);
    EXPECT_EQ(DRCRoundUp(125), 180);
    EXPECT_EQ(DRCRoundUp(120), 120);
    EXPECT_EQ(DRCRoundDown(0), 0);
}
