// Point tests, crossings of lines, segments and arcs, and points in outlines: tables of cases,
// and outlines checked against an outside geometry library.
#include "frame/tests/frame_fixture.h"

#include "boarddb/geometry.h"
#include "boarddb/obs_rec.h"

#include <random>
#include <sstream>
#include <string>
#include <vector>

using boarddb::ObsCorner;
using boarddb::ObsRec;
using frame_test::FrameTest;

namespace {

struct XY {
    int32_t x, y;
};

// An obstacle record of the kind with the corners, closed by the caller.
std::vector<uint8_t> outlineRecord(const std::vector<XY>& corners, int16_t flags = 0) {
    std::vector<uint8_t> r(ObsRec::bufferSize, 0);
    boarddb::setField(r.data(), ObsRec::cornerCount, int16_t(corners.size()));
    boarddb::setField(r.data(), ObsRec::obsKind, boarddb::ObsKindBoardOutline);
    boarddb::setField(r.data(), ObsRec::flags, flags);
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = boarddb::element(r.data(), ObsRec::corners, int32_t(i));
        boarddb::setField(c, ObsCorner::x, corners[i].x);
        boarddb::setField(c, ObsCorner::y, corners[i].y);
    }
    return r;
}

void setCornerFlags(std::vector<uint8_t>& r, int32_t i, int16_t flags) {
    boarddb::setField(boarddb::element(r.data(), ObsRec::corners, i), ObsCorner::flags, flags);
}

DbArc arcOf(XY s, XY c, XY e, int16_t direction) {
    DbArc a{};
    a.startX = s.x, a.startY = s.y, a.centreX = c.x, a.centreY = c.y, a.endX = e.x, a.endY = e.y;
    a.direction = direction;
    return a;
}

} // namespace

TEST(GeometryIntersections, PointsOnLinesAndSegments) {
    const int32_t big = 2000000000;
    const struct {
        XY p, a, b;
        int32_t onLine, onSeg, inSeg;
    } cases[] = {
        {{5, 7}, {5, 0}, {5, 10}, 1, 1, 1},
        {{5, 17}, {5, 0}, {5, 10}, 1, 0, 0},
        {{5, 3}, {5, 3}, {5, 3}, 0, 0, 1}, // a line of two equal points holds no point
        {{3, 0}, {0, 0}, {10, 0}, 1, 1, 1},
        {{20, 0}, {0, 0}, {10, 0}, 1, 0, 0},
        {{20, 20}, {0, 0}, {10, 10}, 1, 1, 0}, // diagonals are not checked against their ends
        {{3, 4}, {0, 0}, {10, 10}, 0, 0, 1},
        {{20, -10}, {0, 10}, {10, 0}, 1, 1, 0},
        {{20, 10}, {0, 0}, {10, 5}, 1, 1, 0},
        {{20, 11}, {0, 0}, {10, 5}, 0, 0, 0},
        {{7, 5}, {0, 0}, {0, 10}, 0, 0, 1}, // the extent of a vertical segment is its y range
        {{-4, 1}, {0, 0}, {-10, 3}, 0, 0, 1},
        // Products of these differences lie far beyond 32 bits; the test stays exact.
        {{big - 2, big / 2 - 1}, {-big, -big / 2}, {big, big / 2}, 1, 1, 1},
        {{big - 2, big / 2}, {-big, -big / 2}, {big, big / 2}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.x << "," << c.p.y << ") on (" << c.a.x << "," << c.a.y
                                        << ")-(" << c.b.x << "," << c.b.y << ")");
        EXPECT_EQ(IntIsOnLine(c.p.x, c.p.y, c.a.x, c.a.y, c.b.x, c.b.y), c.onLine);
        EXPECT_EQ(IntIsOnSeg(c.p.x, c.p.y, c.a.x, c.a.y, c.b.x, c.b.y), c.onSeg);
        EXPECT_EQ(IntIsInSeg(c.p.x, c.p.y, c.a.x, c.a.y, c.b.x, c.b.y), c.inSeg);
    }
}

TEST(GeometryIntersections, CrossingsOfLinesNearTheEndsOfTheRange) {
    // Sums and products of such coordinates are taken wide; the crossing is exact.
    int32_t x = -1, y = -1;
    EXPECT_EQ(IntSegSeg(&x, &y, -2000000000, 0, 2000000000, 1, -2000000000, 1, 2000000000, 0), 1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(IntSegSeg(&x, &y, 2147483647, 2147483647, -2147483647, -2147483647, -2147483647, 2147483647,
                        2147483647, -2147483647),
              1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Nearly parallel lines crossing far beyond the range: the crossing is held at its ends.
    EXPECT_EQ(IntSegSeg(&x, &y, 2147483647, 0, 46341, 2147483646, -2147483647, 46341, 0, -2147483647 - 1), 1);
    EXPECT_EQ(x, INT32_MIN);
    EXPECT_EQ(y, INT32_MAX);
}

TEST(GeometryIntersections, SegmentsMeetingClassified) {
    const struct {
        XY a, b, c, d;
        int16_t result;
        XY out;
    } cases[] = {
        {{0, 0}, {10, 0}, {10, 0}, {20, 0}, IntLineSharedEnd, {0, 0}}, // collinear, touching at one end
        {{0, 0}, {10, 0}, {5, 0}, {20, 0}, IntLineOverlap, {10, 0}},   // the first end of AB within CD
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, IntLineCross, {5, 5}},
        {{0, 0}, {10, 0}, {5, 0}, {5, 10}, IntLineCrossAtEnd, {5, 0}},
        {{0, 0}, {10, 0}, {0, 5}, {10, 5}, IntLineApart, {-1, -1}},
        {{0, 0}, {10, 10}, {0, 10}, {4, 6}, IntLineApart, {0, 0}}, // boxes meet, lines cross beyond CD
        {{0, 0}, {10, 0}, {10, 0}, {0, 0}, IntLineSame, {0, 0}},
        {{0, 0}, {10, 0}, {10, 0}, {10, 10}, IntLineSharedEnd, {10, 0}},
        {{0, 0}, {3, 1}, {1, -1}, {2, 2}, IntLineCross, {1, 0}}, // (1.5, 0.5): an exact half goes toward zero
    };
    for (const auto& c : cases) {
        int32_t x = -1, y = -1;
        EXPECT_EQ(IntLineLineEx(&x, &y, c.a.x, c.a.y, c.b.x, c.b.y, c.c.x, c.c.y, c.d.x, c.d.y), c.result)
            << "(" << c.c.x << "," << c.c.y << ")-(" << c.d.x << "," << c.d.y << ")";
        EXPECT_EQ(x, c.out.x);
        EXPECT_EQ(y, c.out.y);
    }
}

TEST_F(FrameTest, PointsInOutlines) {
    const auto square = outlineRecord({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    // A notch from above whose tip touches y = 50, and a step along y = 50.
    const auto notch = outlineRecord({{0, 0}, {100, 0}, {100, 100}, {50, 50}, {0, 100}, {0, 0}});
    const auto step = outlineRecord({{0, 0}, {30, 0}, {30, 50}, {20, 50}, {20, 100}, {0, 100}, {0, 0}});
    const struct {
        const std::vector<uint8_t>* outline;
        XY p;
        int32_t result;
    } cases[] = {
        {&square, {50, 50}, IntInside},   {&square, {100, 50}, IntOnOutline},
        {&square, {150, 50}, IntOutside}, {&square, {50, 100}, IntOnOutline},
        {&square, {0, 0}, IntOnOutline},  {&square, {-1, 50}, IntOutside},
        {&notch, {25, 50}, IntInside},    {&notch, {75, 50}, IntInside},
        {&notch, {50, 50}, IntOnOutline}, {&notch, {50, 60}, IntOutside},
        {&step, {10, 50}, IntInside},     {&step, {25, 50}, IntOnOutline},
        {&step, {25, 60}, IntOutside},    {&step, {25, 40}, IntInside},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntPointPoly(c.p.x, c.p.y, c.outline->data()), c.result) << c.p.x << "," << c.p.y;

    // A circle: a point of it, then its centre; the test of the circle obstacle and of the
    // outline that has the circle's flag agree.
    const auto circle = outlineRecord({{50, 0}, {0, 0}, {50, 0}}, boarddb::ObsFlagCircle);
    for (const auto& [p, result] : std::vector<std::pair<XY, int32_t>>{
             {{0, 0}, IntInside}, {{30, 40}, IntOnOutline}, {{36, 36}, IntOutside}, {{35, 35}, IntInside}}) {
        EXPECT_EQ(IntPointCircle(p.x, p.y, circle.data()), result);
        EXPECT_EQ(IntPointPoly(p.x, p.y, circle.data()), result);
    }

    // An outline with an arc corner is tested as its polygon: a half disc over y = 0.
    auto halfDisc = outlineRecord({{-1000, 0}, {0, 0}, {1000, 0}, {-1000, 0}}, boarddb::ObsFlagArcs);
    setCornerFlags(halfDisc, 1, boarddb::ObsCornerClockwise);
    EXPECT_EQ(IntPointPoly(0, 900, halfDisc.data()), IntInside);
    EXPECT_EQ(IntPointPoly(0, -10, halfDisc.data()), IntOutside);
    EXPECT_EQ(IntPointPoly(900, 900, halfDisc.data()), IntOutside);
}

TEST(GeometryIntersections, ArcsMeetingArcsAndSegments) {
    // Two quarter-circle arcs of radius 100 around (0, 0) and (100, 0), meeting at (50, 87).
    const DbArc left = arcOf({100, 0}, {0, 0}, {0, 100}, DbArcCcw);
    const DbArc right = arcOf({100, 100}, {100, 0}, {0, 0}, DbArcCcw);
    int32_t x1 = 7, y1 = 7, x2 = 7, y2 = 7;
    EXPECT_EQ(Int2ArcArc(&left, &right, &x1, &y1, &x2, &y2), 1);
    EXPECT_EQ(x1, 50);
    EXPECT_EQ(y1, -86);
    EXPECT_EQ(x2, 50);
    EXPECT_EQ(y2, 86);
    // Arcs sharing an end meet at once, the outputs untouched; concentric arcs never meet.
    const DbArc joined = arcOf({0, 100}, {0, 0}, {-100, 0}, DbArcCcw);
    x1 = y1 = x2 = y2 = 7;
    EXPECT_EQ(Int2ArcArc(&left, &joined, &x1, &y1, &x2, &y2), 1);
    EXPECT_EQ(x1, 7);
    EXPECT_EQ(Int2ArcArc(&left, &joined, &x1, &y1, &x2, &y2), 1);
    const DbArc inner = arcOf({50, 0}, {0, 0}, {0, 50}, DbArcCcw);
    EXPECT_EQ(Int2ArcArc(&left, &inner, &x1, &y1, &x2, &y2), 0);
    // The circles meet at (50, 86) and (50, -86), both outside the second arc's sector.
    const DbArc beside = arcOf({200, 0}, {100, 0}, {100, 100}, DbArcCcw);
    EXPECT_EQ(Int2ArcArc(&left, &beside, &x1, &y1, &x2, &y2), 0);

    const struct {
        XY a, b;
        int32_t meets;
    } segments[] = {
        {{50, 50}, {150, 150}, 1},   // from inside out through the arc
        {{-50, 50}, {-150, 150}, 0}, // through the circle outside the arc's sector
        {{10, 10}, {20, 20}, 0},     // wholly inside
        {{200, 200}, {300, 300}, 0}, // far away
        {{30, 100}, {100, 30}, 1},   // across the arc twice, both ends outside the circle
    };
    for (const auto& s : segments)
        EXPECT_EQ(IntSegArc(s.a.x, s.a.y, s.b.x, s.b.y, &left), s.meets) << s.a.x << "," << s.a.y;
}

// Outlines of random corners on a grid, and grid points tested against them, compared with
// the point tests of an outside geometry library.
TEST_F(FrameTest, PointsInOutlinesAgreeWithShapely) {
    TSN_REQUIRE_PYTHON("shapely");
    std::mt19937 random(20240611);
    std::ostringstream script;
    script << "from shapely.geometry import Polygon, Point\nbad = 0\ncases = 0\n";
    int outlines = 0;
    for (int trial = 0; trial < 200 && outlines < 60; ++trial) {
        const int n = 4 + int(random() % 6);
        std::vector<XY> corners;
        for (int i = 0; i < n; ++i)
            corners.push_back({int32_t(random() % 9) * 10, int32_t(random() % 9) * 10});
        auto closed = corners;
        closed.push_back(corners.front());
        const auto record = outlineRecord(closed);
        std::ostringstream pts, results;
        for (const XY& c : corners)
            pts << "(" << c.x << "," << c.y << "),";
        for (int32_t px = -5; px <= 85; px += 5)
            for (int32_t py = 0; py <= 80; py += 5)
                results << "(" << px << "," << py << "," << IntPointPoly(px, py, record.data()) << "),";
        script << "poly = Polygon([" << pts.str() << "])\n"
               << "if poly.is_valid and poly.area > 0:\n"
               << "    for x, y, got in [" << results.str() << "]:\n"
               << "        p = Point(x, y)\n"
               << "        d = poly.boundary.distance(p)\n"
               // Crossings of the scan line are whole base units: a point within a unit of a
               // slanted edge may read as on it.
               << "        if 0 < d < 1:\n"
               << "            continue\n"
               << "        want = 2 if d == 0 else (1 if poly.contains(p) else 0)\n"
               << "        cases += 1\n"
               << "        if got != want:\n"
               << "            bad += 1\n"
               << "            print('outline', list(poly.exterior.coords), 'point', x, y, 'got', got, "
                  "'want', want)\n";
        ++outlines;
    }
    script << "print('cases', cases, 'bad', bad)\n";
    const tsn::test::ToolResult r = tsn::test::runTool({tsn::test::pythonProgram(), "-"}, script.str());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(" bad 0\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("cases 0 "), std::string::npos) << r.output;
}
