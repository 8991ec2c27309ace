// The outline geometry of the obstacle and vertex tools against independent computations:
// distances to random outlines with arcs, segment moves on random rectilinear outlines (their
// areas measured by shapely), the closing of open outlines, and the picked corner or segment.
#include "edit_fixture.h"

#include "pcb/edit/shape_geometry.h"

#include "boarddb/geometry.h"
#include "boarddb/obstacle_outline.h"

#include <random>
#include <sstream>

namespace edittest {
namespace {

using namespace boarddb;
namespace shape = pcb::shape;

Bytes outline(const std::vector<Point>& corners, uint8_t kind = ObsKindDetail) {
    Bytes o(size_t{ObsRec::bufferSize});
    setField(o.data(), ObsRec::obsKind, kind);
    for (size_t i = 0; i < corners.size(); ++i)
        shape::setCorner(o.data(), int(i), corners[i]);
    setField(o.data(), ObsRec::cornerCount, int16_t(corners.size()));
    ObsCalcMinMax(o.data());
    return o;
}

std::string cornersText(const uint8_t* o) {
    std::ostringstream s;
    for (int i = 0; i < shape::count(o); ++i)
        s << shape::corner(o, i).x << ' ' << shape::corner(o, i).y << ' ' << shape::cornerFlags(o, i) << ';';
    return s.str();
}

struct ShapeGeometryTest : EditFixture {
    void SetUp() override {
        EditFixture::SetUp();
        newDesign(2);
    }
};

// Distances from random points to random outlines of straight pieces and arcs, against the exact
// distance to each piece computed in Python (an arc: the circle within its sweep, else its ends).
TEST_F(ShapeGeometryTest, PickDistancesMatchAnExactComputation) {
    TSN_REQUIRE_PYTHON();
    std::mt19937 rng(14106);
    std::ostringstream cases;
    std::vector<int32_t> ours;
    for (int k = 0; k < 200; ++k) {
        std::vector<Point> corners;
        const int n = 3 + int(rng() % 5);
        for (int i = 0; i < n; ++i)
            corners.push_back({int32_t(rng() % 20000) - 10000, int32_t(rng() % 20000) - 10000});
        Bytes o = outline(corners);
        // Some outlines get an arc through their corners 0..2.
        if (k % 2 == 0)
            shape::arcAdd(o.data(), 0);
        ObsCalcMinMax(o.data());
        const Point p{int32_t(rng() % 30000) - 15000, int32_t(rng() % 30000) - 15000};
        ours.push_back(shape::obstacleDistance(1 << 30, o.data(), p, 0).value);
        cases << p.x << ' ' << p.y << '|' << cornersText(o.data()) << '\n';
    }
    const char* script = R"PY(
import math, sys
def seg(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    l = dx * dx + dy * dy
    t = 0 if l == 0 else max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / l))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)
def arc(px, py, s, c, e, cw):
    r = math.hypot(s[0] - c[0], s[1] - c[1])
    a0, a1, ap = (math.atan2(q[1] - c[1], q[0] - c[0]) for q in (s, e, (px, py)))
    sweep = (a0 - a1) if cw else (a1 - a0)
    sweep %= 2 * math.pi
    if sweep == 0: sweep = 2 * math.pi
    off = ((a0 - ap) if cw else (ap - a0)) % (2 * math.pi)
    if off <= sweep:
        return abs(math.hypot(px - c[0], py - c[1]) - r)
    return min(math.hypot(px - s[0], py - s[1]), math.hypot(px - e[0], py - e[1]))
for line in sys.stdin.read().splitlines():
    p, cs = line.split('|')
    px, py = map(int, p.split())
    k = [tuple(map(int, c.split())) for c in cs.split(';') if c]
    best, i = float('inf'), 0
    while i + 1 < len(k):
        if k[i][2] & 0x30:
            i += 1
            continue
        if i + 2 < len(k) and k[i + 1][2] & 0x30:
            best = min(best, arc(px, py, k[i], k[i + 1], k[i + 2], bool(k[i + 1][2] & 0x10)))
        else:
            best = min(best, seg(px, py, k[i][0], k[i][1], k[i + 1][0], k[i + 1][1]))
        i += 1
    print(round(best, 3))
)PY";
    std::istringstream exact(runPython(script, cases.str()));
    for (size_t k = 0; k < ours.size(); ++k) {
        double want = 0;
        exact >> want;
        // Arcs are measured through their sample points by the database: a few units apart.
        EXPECT_NEAR(ours[k], want, 3 + want / 200) << "case " << k;
    }
}

// A segment of a random rectilinear outline moved to the pointer: the outline stays closed and
// rectilinear, and its area changes by the segment's length times the way it moved.
TEST_F(ShapeGeometryTest, AMovedSegmentChangesTheAreaByItsLengthTimesItsWay) {
    TSN_REQUIRE_PYTHON("shapely");
    std::mt19937 rng(14121);
    std::ostringstream cases;
    for (int k = 0; k < 150; ++k) {
        // A staircase outline: steps up and to the right, closed along the axes.
        std::vector<Point> c{{0, 0}};
        int32_t x = 0, y = 0;
        const int steps = 2 + int(rng() % 4);
        for (int s = 0; s < steps; ++s) {
            x += 2000 + int32_t(rng() % 4000);
            c.push_back({x, y});
            y += 2000 + int32_t(rng() % 4000);
            c.push_back({x, y});
        }
        c.push_back({0, y});
        c.push_back({0, 0});
        Bytes o = outline(c);
        const int i = int(rng() % (c.size() - 1));
        const Point a = shape::corner(o.data(), i), b = shape::corner(o.data(), i + 1);
        const int32_t way = int32_t(rng() % 1500) - 750;
        const Point p = a.x == b.x ? Point{a.x + way, a.y} : Point{a.x, a.y + way};
        const std::string before = cornersText(o.data());
        ASSERT_TRUE(shape::vertexMoveSegment(o.data(), i, p));
        cases << before << '|' << cornersText(o.data()) << '|' << std::abs(int64_t(b.x - a.x) + (b.y - a.y))
              << ' ' << std::abs(way) << '\n';
    }
    const char* script = R"PY(
import sys
from shapely.geometry import Polygon
def pts(t):
    return [tuple(map(int, c.split()[:2])) for c in t.split(';') if c]
bad = 0
for n, line in enumerate(sys.stdin.read().splitlines()):
    b, a, f = line.split('|')
    length, way = map(int, f.split())
    pb, pa = pts(b), pts(a)
    ok = pa[0] == pa[-1] and all(p[0] == q[0] or p[1] == q[1] for p, q in zip(pa, pa[1:]))
    change = abs(Polygon(pa).area - Polygon(pb).area)
    if not ok or abs(change - length * way) > 1e-6:
        bad += 1
        print("case", n, "closed and straight" if ok else "broken", change, length * way)
print("bad", bad)
)PY";
    EXPECT_NE(runPython(script, cases.str()).find("bad 0\n"), std::string::npos);
}

// Open outlines closed as the finish does: the corner of the first repeated at the end, after the
// elbow farther from the other corners when the ends are not aligned.
TEST_F(ShapeGeometryTest, ClosingAddsTheElbowFartherFromTheOtherCorners) {
    std::mt19937 rng(1412);
    for (int k = 0; k < 100; ++k) {
        std::vector<Point> c;
        const int n = 2 + int(rng() % 5);
        for (int i = 0; i < n; ++i)
            c.push_back({int32_t(rng() % 10000), int32_t(rng() % 10000)});
        Bytes o = outline(c, ObsKindFreeTrace);
        ASSERT_TRUE(shape::closeOutline(o.data()));
        const Point first = c.front(), last = c.back();
        const int got = shape::count(o.data());
        ASSERT_EQ(shape::corner(o.data(), got - 1), first);
        if (last.x == first.x || last.y == first.y) {
            EXPECT_EQ(got, n + 1);
            continue;
        }
        ASSERT_EQ(got, n + 2);
        double cx = 0, cy = 0;
        for (int i = 0; i + 1 < n; ++i)
            cx += c[size_t(i)].x, cy += c[size_t(i)].y;
        cx /= n - 1;
        cy /= n - 1;
        const Point e1{last.x, first.y}, e2{first.x, last.y};
        const double m1 = std::fabs(e1.x - cx) + std::fabs(e1.y - cy),
                     m2 = std::fabs(e2.x - cx) + std::fabs(e2.y - cy);
        const Point elbow = shape::corner(o.data(), n);
        ASSERT_TRUE(elbow == e1 || elbow == e2);
        EXPECT_GE(elbow == e1 ? m1 : m2, elbow == e1 ? m2 : m1) << "the elbow away from the other corners";
    }
}

TEST_F(ShapeGeometryTest, APickNearTheEndOfAStraightSegmentReversesTheOutline) {
    struct Case {
        Point pointer;
        int16_t corner;
        bool segment;
        bool reversed;
    } cases[] = {
        {{100, 10}, 0, false, false},    // at corner 0
        {{5000, 10}, 0, true, false},    // the middle of the first segment
        {{9900, 10}, 1, false, true},    // near corner 1: reversed, it is the near end
        {{10010, 5000}, 1, true, false}, // the middle of the second segment
    };
    for (const Case& c : cases) {
        Bytes o = outline({{0, 0}, {10000, 0}, {10000, 10000}});
        Bytes copy = o;
        const shape::Pick p = shape::UaPick(copy.data(), o.data(), c.pointer);
        const bool reversed = shape::corner(o.data(), 0) == Point{10000, 10000};
        EXPECT_EQ(reversed, c.reversed) << c.pointer.x;
        EXPECT_EQ(p.segment, c.segment) << c.pointer.x;
        // The picked corner is the one nearest the pointer along the picked segment.
        const Point at = shape::corner(o.data(), p.corner);
        if (!c.segment) {
            EXPECT_LT(DistPointPoint(at.x, at.y, c.pointer.x, c.pointer.y), 200) << c.pointer.x;
        }
    }
}

TEST_F(ShapeGeometryTest, CornerEditsRespectTheLimitAndTheClosingCorner) {
    // An always-closed kind with three corners gets its closing corner with the next one.
    Bytes area = outline({{0, 0}, {0, 1000}}, ObsKindCopper);
    ASSERT_TRUE(shape::obsCrnAdd(area.data(), 1));
    EXPECT_EQ(shape::count(area.data()), 4);
    EXPECT_EQ(shape::corner(area.data(), 3), (Point{0, 0}));
    // An outline of 999 corners takes no more, and bad indexes change nothing.
    std::vector<Point> many;
    for (int i = 0; i < shape::MaxCorners; ++i)
        many.push_back({i * 10, (i % 2) * 10});
    Bytes full = outline(many);
    const Bytes before = full;
    EXPECT_FALSE(shape::obsCrnAdd(full.data(), 5));
    EXPECT_FALSE(shape::obsCrnAdd(full.data(), -1));
    EXPECT_FALSE(shape::obsCrnDelete(full.data(), shape::MaxCorners));
    EXPECT_FALSE(shape::arcAdd(full.data(), -3));
    EXPECT_EQ(full, before);
    EXPECT_FALSE(shape::closeOutline(full.data()));
    // A two-corner shape at one point becomes a circle.
    Bytes dot = outline({{500, 500}, {500, 500}});
    EXPECT_TRUE(shape::shapeIsDoublePoint(dot.data()));
    shape::setCorner(dot.data(), 0, {800, 500});
    ASSERT_TRUE(shape::shapeMakeCircle(dot.data()));
    EXPECT_TRUE(shape::isCircle(dot.data()));
    EXPECT_EQ(shape::circleRadius(dot.data()), 300);
}

TEST_F(ShapeGeometryTest, SnappingTurnsAnOffAngleIntoAnAxisOrTheDiagonal) {
    struct Case {
        int degrees;
        Point want;
    } cases[] = {{20, {3758, 0}}, {70, {0, 3758}}, {40, {2810, 2810}}};
    for (const Case& c : cases) {
        const double r = 4000, a = c.degrees * 3.141592653589793 / 180;
        Bytes o = outline({{0, 0}, {int32_t(r * std::cos(a)), int32_t(r * std::sin(a))}});
        shape::vertexSnap(o.data(), 1, 10, 0);
        const Point got = shape::corner(o.data(), 1);
        if (c.degrees == 40)
            EXPECT_EQ(got, c.want) << "on the diagonal at a multiple of the grid";
        else if (c.degrees == 20)
            EXPECT_EQ(got.y, 0) << "horizontal";
        else
            EXPECT_EQ(got.x, 0) << "vertical";
    }
}

} // namespace
} // namespace edittest
