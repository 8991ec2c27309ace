// The shape primitives: cutting strokes at outlines and the inside test.
#include "pcb/pour_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using namespace pcb;

TEST(PourGeometry, CuttingKeepsTheOuterPiecesOfAStrokeThroughACircle) {
    const PourOutline circle = PourCircleOutline(0, 0, 100, 10);
    std::vector<PourEdge> kept;
    bool whole = true;
    PourCutEdge(PourMakeLine(-300, 0, 300, 0, 10), circle, false, kept, whole);
    ASSERT_FALSE(whole);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(std::pair(kept[0].x1, kept[0].x2), std::pair(-300, -100));
    EXPECT_EQ(std::pair(kept[1].x1, kept[1].x2), std::pair(100, 300));

    kept.clear();
    PourCutEdge(PourMakeLine(-300, 0, 300, 0, 10), circle, true, kept, whole);
    ASSERT_EQ(kept.size(), 1u) << "trimming keeps the inside";
    EXPECT_EQ(std::pair(kept[0].x1, kept[0].x2), std::pair(-100, 100));

    kept.clear();
    PourCutEdge(PourMakeLine(-300, 500, 300, 500, 10), circle, false, kept, whole);
    EXPECT_TRUE(whole) << "a stroke that misses the outline stays whole";
}

TEST(PourGeometry, PiecesEndOnTheNearestUnitWithHalvesAwayFromZero) {
    struct Case {
        int32_t x1, x2;
        double t;
        int32_t x; // where the piece from 0 to t ends
    } cases[] = {{0, 1, 0.5, 1},   {-1, 0, 0.5, -1}, {0, 3, 0.5, 2},        {-3, 0, 0.5, -2},
                 {0, 10, 0.44, 4}, {-10, 0, 0.56, -4}, {-2000000000, 2000000000, 0.25, -1000000000}};
    for (const Case& c : cases) {
        const PourEdge e = PourMakeLine(c.x1, 7, c.x2, 7, 10);
        const PourEdge p = PourEdgePiece(e, 0, c.t);
        EXPECT_EQ(p.x2, c.x) << c.x1 << ".." << c.x2 << " at " << c.t;
        EXPECT_EQ(p.y2, 7);
    }
}

TEST(PourGeometry, InsideTestOfOutlinesWithArcs) {
    const PourOutline stadium = PourStadium(0, 0, 1000, 0, 100, 10);
    struct Case {
        double x, y;
        PourSide side;
    } cases[] = {{500, 0, PourSide::Inside},   {-90, 0, PourSide::Inside},    {1090, 10, PourSide::Inside},
                 {-110, 0, PourSide::Outside}, {500, 101, PourSide::Outside}, {500, 100, PourSide::On},
                 {1100, 0, PourSide::On},      {1080, 80, PourSide::Outside}};
    for (const Case& c : cases)
        EXPECT_EQ(PourWinding(stadium, c.x, c.y, 0.5), c.side) << c.x << "," << c.y;
    // Either direction of a square gives the same inside.
    const PourOutline cw = PourPolygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1);
    const PourOutline ccw = PourPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
    EXPECT_EQ(PourWinding(cw, 5, 5, 0.1), PourSide::Inside);
    EXPECT_EQ(PourWinding(ccw, 5, 5, 0.1), PourSide::Inside);
}

// Random star-shaped polygons (simple, either direction, with collinear and axis-parallel runs
// on the grid) against a plain crossing count: every point clear of the outline gets the same
// answer.
TEST(PourGeometry, InsideTestAgreesWithACrossingCountOnRandomPolygons) {
    std::mt19937 random(2581);
    for (int round = 0; round < 300; ++round) {
        const int n = 3 + int(random() % 12);
        std::vector<double> angles;
        for (int i = 0; i < n; ++i)
            angles.push_back(std::uniform_real_distribution<double>(0, 2 * M_PI)(random));
        std::sort(angles.begin(), angles.end());
        std::vector<std::pair<int32_t, int32_t>> points;
        for (const double a : angles) {
            const double r = 200 + double(random() % 800);
            // Snapped to a coarse grid so that edges often run along the axes.
            const auto snap = [](double v) { return int32_t(std::lround(v / 50) * 50); };
            const std::pair<int32_t, int32_t> p{snap(r * std::cos(a)), snap(r * std::sin(a))};
            if (points.empty() || p != points.back())
                points.push_back(p);
        }
        if (points.size() > 1 && points.front() == points.back())
            points.pop_back();
        if (points.size() < 3)
            continue;
        if (random() % 2)
            std::reverse(points.begin(), points.end());
        const PourOutline outline = PourPolygon(points, 1);
        const size_t m = points.size();
        const auto distanceToOutline = [&](double x, double y) {
            double best = 1e300;
            for (size_t i = 0; i < m; ++i) {
                const auto [ax, ay] = points[i];
                const auto [bx, by] = points[(i + 1) % m];
                const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
                const double t = len > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len, 0.0, 1.0) : 0;
                best = std::min(best, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
            }
            return best;
        };
        const auto crossings = [&](double x, double y) {
            bool inside = false;
            for (size_t i = 0, j = m - 1; i < m; j = i++) {
                const double xi = points[i].first, yi = points[i].second;
                const double xj = points[j].first, yj = points[j].second;
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                    inside = !inside;
            }
            return inside;
        };
        for (int k = 0; k < 40; ++k) {
            // Grid points as well as points between them: the grid meets the outline's corners.
            const double x = int(random() % 2400) - 1200 + (k % 2 ? 0.0 : 0.5);
            const double y = int(random() % 2400) - 1200 + (k % 3 ? 0.0 : 0.25);
            if (distanceToOutline(x, y) < 2)
                continue;
            const PourSide expected = crossings(x, y) ? PourSide::Inside : PourSide::Outside;
            ASSERT_EQ(PourWinding(outline, x, y, 0.5), expected)
                << "round " << round << " point " << x << "," << y << " of " << m << " corners";
        }
    }
}

TEST(PourGeometry, ArcsArePiecesOfAtMostAQuarterTurnWithTheEngineQuadrants) {
    const PourOutline circle = PourCircleOutline(0, 0, 100, 1);
    ASSERT_EQ(circle.edges.size(), 4u);
    uint16_t seen = 0;
    for (const PourEdge& e : circle.edges) {
        EXPECT_EQ(e.kind, PourEdgeArc);
        seen |= e.flags & PourQuadrantMask;
    }
    EXPECT_EQ(seen, 0xF);
    EXPECT_EQ(circle.edges[0].flags & PourQuadrantMask, PourQuadrantRightAbove);
    // A rectangle corner touching a stroke is no crossing; a stroke through it is cut once.
    const PourOutline square = PourPolygon({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, 1);
    std::vector<PourEdge> kept;
    bool whole = false;
    PourCutEdge(PourMakeLine(-100, 300, 300, -100, 1), square, false, kept, whole);
    EXPECT_TRUE(whole);
}

} // namespace

// At a bend the side of one track's outline meets the cap of the other's at a tangent: the cap is
// cut there, the part inside the other outline goes and the part along its cap stays (the bend
// of the report, 0-600-1000 at 45 degrees, and a sharp one at any angle, in pour units).
TEST(PourGeometry, CapsAreCutWhereTheOtherOutlineTouchesThemAtBends) {
    struct Case {
        int32_t x1, y1, x2, y2, x3, y3, d;
    } cases[] = {{90000, 36000, 126000, 36000, 150000, 60000, 1260},
                 {1008000, 288000, 1088016, 394176, 929344, 256256, 11040}};
    for (const Case& c : cases) {
        const PourOutline first = PourStadium(c.x1, c.y1, c.x2, c.y2, c.d, 600);
        const PourOutline second = PourStadium(c.x2, c.y2, c.x3, c.y3, c.d, 600);
        for (const PourEdge& e : first.edges) {
            std::vector<PourEdge> kept;
            bool whole = false;
            PourCutEdge(e, second, false, kept, whole);
            if (whole)
                kept = {e};
            for (const PourEdge& k : kept)
                for (double t : {0.1, 0.5, 0.9}) {
                    const PourPoint p = PourEdgeAt(k, t);
                    EXPECT_NE(PourWinding(second, p.x, p.y, 2), PourSide::Inside) << p.x << "," << p.y;
                }
        }
    }
}

namespace {

// The island stage skips strokes whose boxes lie beyond a track outline's reach by this distance.
TEST(PourGeometry, DistanceFromABoxToASegment) {
    struct Case {
        double x1, y1, x2, y2, distance;
    } cases[] = {
        {-5, 5, 15, 5, 0},                    // through the box
        {2, 2, 8, 3, 0},                      // inside it
        {20, 0, 20, 10, 10},                  // beside it
        {20, 0, 0, 20, 0},                    // touching its corner
        {30, 0, 0, 30, 10 / std::sqrt(2.0)},  // its corner nearest the middle of the segment
        {15, 15, 30, 30, 5 * std::sqrt(2.0)}, // an end of the segment nearest its corner
        {5, 14, 5, 14, 4},                    // a point above it
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PourBoxSegmentDistance(0, 0, 10, 10, c.x1, c.y1, c.x2, c.y2), c.distance, 1e-9)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_NEAR(PourBoxSegmentDistance(0, 0, 10, 10, c.x2, c.y2, c.x1, c.y1), c.distance, 1e-9);
    }
}

} // namespace
