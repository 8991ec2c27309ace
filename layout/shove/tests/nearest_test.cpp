// Nearest points of two segments: exact cases, and random orthogonal, 45-degree and slanted
// segments checked against shapely's distance.
#include "pcb/shove/nearest.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

namespace shovetest {
namespace {

using pcb::SegPoint;

struct NearCase {
    SegPoint a1, a2, b1, b2, p, q;
};

TEST(NearestSegPoints, ExactCases) {
    const NearCase cases[] = {
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, {5, 0}, {5, 0}},      // crossing: the crossing point twice
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}, {5, 5}},    // two diagonals crossing
        {{0, 0}, {10, 0}, {14, 0}, {20, 0}, {10, 0}, {14, 0}},   // collinear apart: the near ends
        {{0, 0}, {0, 0}, {-5, 3}, {5, 3}, {0, 0}, {0, 3}},       // a point against a segment
        {{10, 10}, {20, 20}, {0, 0}, {-3, 1}, {10, 10}, {0, 0}}, // behind the diagonal's start
    };
    for (const NearCase& c : cases) {
        SegPoint p, q;
        pcb::nearestSegPoints(p, q, c.a1, c.a2, c.b1, c.b2);
        EXPECT_EQ(p, c.p) << c.b1.x << "," << c.b1.y;
        EXPECT_EQ(q, c.q) << c.b1.x << "," << c.b1.y;
    }
    // Parallel and overlapping: any point of the overlap, straight across.
    SegPoint p, q;
    pcb::nearestSegPoints(p, q, {0, 0}, {10, 0}, {4, 3}, {20, 3});
    EXPECT_TRUE(p.x >= 4 && p.x <= 10 && p.y == 0 && q.x == p.x && q.y == 3) << p.x << " " << q.x;
    EXPECT_EQ(pcb::nearestOnSeg({-4, 0}, {0, 0}, {10, 10}), (SegPoint{0, 0}));
    EXPECT_EQ(pcb::nearestOnSeg({3, 7}, {0, 0}, {10, 10}), (SegPoint{5, 5}));
    EXPECT_EQ(pcb::nearestOnSeg({3, 7}, {0, 0}, {0, 0}), (SegPoint{0, 0}));
    EXPECT_EQ(pcb::nearestOnSeg({50, 50}, {0, 0}, {0, 1}), (SegPoint{0, 1}));
    EXPECT_EQ(pcb::clampToRange(10, 2, 12), 10);
    EXPECT_EQ(pcb::clampToRange(10, 2, -1), 2);
}

// A random segment: orthogonal, at 45 degrees, or at any angle.
std::pair<SegPoint, SegPoint> randomSeg(std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> coord(-2000, 2000), len(0, 1500), kind(0, 3);
    const SegPoint s{coord(rng), coord(rng)};
    const int32_t l = len(rng);
    switch (kind(rng)) {
    case 0:
        return {s, {s.x + l, s.y}};
    case 1:
        return {s, {s.x, s.y - l}};
    case 2:
        return {s, {s.x + l, s.y + (l % 2 ? l : -l)}};
    default:
        return {s, {coord(rng), coord(rng)}};
    }
}

TEST(NearestSegPoints, AgreesWithShapelyOnRandomSegments) {
    TSN_REQUIRE_PYTHON("shapely");
    std::mt19937 rng(4711);
    std::ostringstream out;
    for (int i = 0; i < 3000; ++i) {
        const auto [a1, a2] = randomSeg(rng);
        const auto [b1, b2] = randomSeg(rng);
        SegPoint p, q;
        pcb::nearestSegPoints(p, q, a1, a2, b1, b2);
        out << a1.x << " " << a1.y << " " << a2.x << " " << a2.y << " " << b1.x << " " << b1.y << " " << b2.x << " "
            << b2.y << " " << p.x << " " << p.y << " " << q.x << " " << q.y << "\n";
    }
    tsn::test::TempDir dir("pcb-nearest-");
    const auto input = dir.path() / "pairs.txt";
    tsn::test::writeFile(input, out.str());
    const auto result = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "nearest_check.py").string(), input.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.substr(0, 3), "ok\n") << result.output;
}

} // namespace
} // namespace shovetest
