// Nearest points of two segments: the edge cases, and random segments of every direction
// against the distances shapely computes.
#include "pcb/drc/segment_points.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace drctest {
namespace {

using pcb::SegPoint;

TEST(SegmentPoints, EdgeCases) {
    SegPoint p, q;
    pcb::nearestSegPoints(p, q, {0, 0}, {10, 10}, {0, 10}, {10, 0});
    EXPECT_TRUE(p == (SegPoint{5, 5}) && q == p) << "crossing segments meet at the crossing";
    // The two segments share x from 5 to 10, and any common point there is a right answer, so the
    // test doesn't insist on one.
    pcb::nearestSegPoints(p, q, {0, 0}, {10, 0}, {5, 0}, {20, 0});
    EXPECT_TRUE(p == q && p.y == 0 && p.x >= 5 && p.x <= 10)
        << "overlapping collinear segments share a point";
    // The projection falls before the start: (-5,3) times (10,10) gives -50 + 30 = -20, and a
    // negative result is held at the first end.
    EXPECT_EQ(pcb::nearestOnSeg({-5, 3}, {0, 0}, {10, 10}), (SegPoint{0, 0})) << "behind a 45-degree start";
    // Here the squared length is 0, so a projection that divides by it has to be avoided.
    EXPECT_EQ(pcb::nearestOnSeg({7, 100}, {3, 4}, {3, 4}), (SegPoint{3, 4}))
        << "a zero-length segment is its point";
    EXPECT_EQ(pcb::clampToRange(10, 2, 12), 10);
}

TEST(SegmentPoints, RandomSegmentsAgainstShapely) {
    TSN_REQUIRE_PYTHON("shapely");
    // The fixed seed repeats the same pairs on each run with one standard library. Another library
    // may draw different ones, because the standard leaves the distribution's algorithm open.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> coord(-1000, 1000), len(0, 400), kind(0, 3);
    struct Pair {
        SegPoint a1, a2, b1, b2;
    };
    // Draws one of four kinds: horizontal, vertical, 45 degrees or free. Random ends alone would
    // rarely give the first three, which is where parallel and collinear pairs come from. A length
    // of 0 is possible and gives a single point.
    auto segment = [&](SegPoint& s1, SegPoint& s2) {
        s1 = {coord(rng), coord(rng)};
        const int32_t l = len(rng);
        switch (kind(rng)) {
        case 0:
            s2 = {s1.x + l, s1.y};
            break;
        case 1:
            s2 = {s1.x, s1.y - l};
            break;
        case 2:
            // One more draw picks the slope, up or down, with the same l on both axes to keep the
            // angle at exactly 45 degrees.
            s2 = {s1.x + l, s1.y + (rng() % 2 ? l : -l)};
            break;
        default:
            s2 = {coord(rng), coord(rng)};
            break;
        }
    };
    std::vector<Pair> pairs(400);
    std::ostringstream input;
    for (Pair& p : pairs) {
        segment(p.a1, p.a2);
        segment(p.b1, p.b2);
        input << p.a1.x << " " << p.a1.y << " " << p.a2.x << " " << p.a2.y << " " << p.b1.x << " " << p.b1.y
              << " " << p.b2.x << " " << p.b2.y << "\n";
    }
    tsn::test::TempDir dir("pcb-drc-seg-");
    tsn::test::writeFile(dir / "pairs.txt", input.str());
    // The script runs once for all 400 pairs. Its output is read back in the order the pairs were
    // written, one distance for each.
    const auto result = tsn::test::runTool({tsn::test::pythonProgram(),
                                            (tsn::test::sourceDir() / "segment_distances.py").string(),
                                            (dir / "pairs.txt").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::istringstream lines(result.output);
    for (const Pair& p : pairs) {
        double expected = -1;
        // A missing or unreadable number ends the test, since every later distance would be
        // matched with the wrong pair.
        ASSERT_TRUE(lines >> expected);
        SegPoint a, b;
        pcb::nearestSegPoints(a, b, p.a1, p.a2, p.b1, p.b2);
        const double d = std::hypot(double(a.x) - b.x, double(a.y) - b.y);
        // Integer points: the truncation of each coordinate moves the pair by under 2 units.
        EXPECT_NEAR(d, expected, 2.9) << p.a1.x << "," << p.a1.y << " " << p.a2.x << "," << p.a2.y << " / "
                                      << p.b1.x << "," << p.b1.y << " " << p.b2.x << "," << p.b2.y;
    }
}

} // namespace
} // namespace drctest
