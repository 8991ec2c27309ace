/*
 * Checks the integer geometry of boxes, segments, polygons and points on small figures whose
 * results can be worked out by hand, with a few very large coordinates to catch overflow.
 * Distances come back as whole numbers, so the expected values also fix the rounding.
 */
#include "graphics/geometry.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

TEST(PlaneGeometry, BoxDistancesAndNearestEdgePoint) {
    const zbox box{0, 0, 10, 4};
    EXPECT_EQ(box.distanceToEdge({5, 2}), 2);
    // The point lies 3 past the right side and 4 past the far one, and the corner distance is the
    // hypotenuse, 5.
    EXPECT_EQ(box.distanceToEdge({13, 8}), 5);
    EXPECT_EQ(box.distanceToCenter({5, 2}), 0);
    zpoint p;
    box.nearestEdgePoint({5, 3}, p);
    EXPECT_EQ(p, (zpoint{5, 4}));
    box.nearestEdgePoint({12, 6}, p);
    EXPECT_EQ(p, (zpoint{10, 4}));
}

TEST(PlaneGeometry, BoxIntersectAndExtend) {
    zbox overlap;
    // The first box has its corners swapped and still counts as 0 to 10. The two share only the
    // line x = 10, which is enough to intersect.
    EXPECT_TRUE((zbox{10, 10, 0, 0}).intersect(zbox{10, 5, 20, 30}, &overlap));
    EXPECT_EQ(overlap, (zbox{10, 5, 10, 10}));
    EXPECT_FALSE((zbox{0, 0, 5, 5}).intersect(zbox{6, 0, 9, 5}));
    zbox grown;
    // A fresh box is empty: the first extend takes over the other box, corners put in order,
    // without drawing in the origin.
    grown.extend(zbox{5, 5, 1, 1});
    EXPECT_EQ(grown, (zbox{1, 1, 5, 5}));
    grown.extend(zbox{8, 0, 7, 2});
    EXPECT_EQ(grown, (zbox{1, 0, 8, 5}));
}

struct intersectionCase {
    zsegment a, b;
    bool meets;
    // Compared only when the segments meet.
    zpoint at;
};

TEST(PlaneGeometry, SegmentIntersection) {
    const int32_t big = 2000000000;
    // Touching at an end counts as meeting, and so does a segment of no length lying on the other.
    // Parallel segments do not meet, nor do those that would cross only if made longer.
    const intersectionCase cases[] = {
        {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, true, {5, 5}},
        {{{0, 0}, {30000, 30000}}, {{0, 30000}, {30000, 0}}, true, {15000, 15000}},
        {{{0, 0}, {10, 0}}, {{5, 0}, {5, 7}}, true, {5, 0}},
        {{{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, false, {}},
        {{{3, 3}, {3, 3}}, {{0, 0}, {6, 6}}, true, {3, 3}},
        // Products of coordinates this large do not fit in 64 bits.
        {{{-big, -big}, {big, big}}, {{-big, big}, {big, -big}}, true, {0, 0}},
        {{{-big, -big}, {big, big}}, {{-big, big}, {-big + 1, big - 1}}, false, {}},
    };
    for (const auto& c : cases) {
        zpoint at{-1, -1};
        EXPECT_EQ(c.a.intersect(c.b, &at), c.meets) << c.b.a.x << "," << c.b.a.y;
        if (c.meets) {
            EXPECT_EQ(at, c.at);
        }
    }
}

TEST(PlaneGeometry, PointToSegmentDistance) {
    EXPECT_EQ((zsegment{{0, 0}, {0, 0}}).distanceTo({3, 4}), 5);
    EXPECT_EQ((zsegment{{0, 0}, {0, 10}}).distanceTo({3, 4}), 3);
    EXPECT_EQ((zsegment{{0, 0}, {0, 10}}).distanceTo({0, 12}), 2);
    // The true distance is 10 / sqrt(2), about 7.07.
    EXPECT_EQ((zsegment{{0, 0}, {10, 10}}).distanceTo({0, 10}), 7);
    // A vertical segment has no finite slope; the largest 32-bit integer stands for it.
    EXPECT_EQ((zsegment{{0, 0}, {0, 10}}).slope(), 2147483647.0L);
    zpoint near;
    (zsegment{{0, 0}, {10, 0}}).nearestPoint({4, 9}, near);
    EXPECT_EQ(near, (zpoint{4, 0}));
}

TEST(PlaneGeometry, PolygonContainment) {
    const zpoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(zpolygon(square, 4).containsPoint({5, 5}));
    EXPECT_FALSE(zpolygon(square, 4).containsPoint({15, 5}));
    // The probe from (2, 5) runs through the corner (10, 5): counted once, so inside.
    const zpoint triangle[] = {{0, 0}, {10, 5}, {0, 10}};
    EXPECT_TRUE(zpolygon(triangle, 3).containsPoint({2, 5}));
    // No corners contain nothing, while a single corner contains its own point.
    EXPECT_FALSE(zpolygon(nullptr, 0).containsPoint({0, 0}));
    EXPECT_TRUE(zpolygon(square, 1).containsPoint({0, 0}));
}

TEST(PlaneGeometry, RotateAroundTurnsAndMirrors) {
    // Rotation is in tenths of a degree. The point is (2, 3) from the centre; 900 turns that into
    // (3, -2), giving (13, -2), and mirroring then flips x, giving (7, -2). An angle that is no
    // quarter turn gives (0, 0), yet the call still returns 0.
    struct rotateCase {
        int32_t rotation;
        bool mirror;
        zpoint expected;
    } const cases[] = {
        {0, false, {12, 3}},    {0, true, {8, 3}},     {900, false, {13, -2}}, {900, true, {7, -2}},
        {1800, false, {8, -3}}, {2700, false, {7, 2}}, {450, false, {0, 0}},
        // Whole turns count for nothing; a negative quarter turn is no angle of the table.
        {3600, false, {12, 3}}, {-3600, false, {12, 3}}, {7200, true, {8, 3}}, {4500, false, {13, -2}},
        {-900, false, {0, 0}},
    };
    for (const auto& c : cases) {
        zpoint p{12, 3};
        EXPECT_EQ(p.rotateAround({10, 0}, 0, 0, c.rotation, c.mirror), 0);
        EXPECT_EQ(p, c.expected) << c.rotation << " " << c.mirror;
    }
    zpoint far{32000, 0};
    // A result of 1 means the move was refused, and the point stays as it was.
    EXPECT_EQ(far.rotateAround({0, 0}, 1000, 0, 0, false), 1);
    EXPECT_EQ(far, (zpoint{32000, 0}));
}

TEST(PlaneGeometry, IntegerLength) {
    // Lengths round to the nearest whole number: 2.24 gives 2 and 3.61 gives 4.
    EXPECT_EQ(intHypot64(1, 2), 2);
    EXPECT_EQ(intHypot64(2, 3), 4);
    EXPECT_EQ(intHypot64(3, 4), 5);
    EXPECT_EQ(intHypot64(1500000000, 1500000000), 2121320344);
    EXPECT_EQ(pageDistance(-7, 0), 7);
}

} // namespace
} // namespace capture
