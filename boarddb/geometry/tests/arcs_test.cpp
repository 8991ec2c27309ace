// Arcs cut into outlines, arc corners through three points, and crossings of lines.
#include "frame/tests/frame_fixture.h"

#include "boarddb/conn_rec.h"
#include "boarddb/geometry.h"
#include "boarddb/obs_rec.h"

#include <cmath>
#include <vector>

using boarddb::ConnCorner;
using boarddb::ConnRec;
using boarddb::getField;
using boarddb::ObsCorner;
using boarddb::ObsRec;
using boarddb::RecArray;
using boarddb::RecField;
using boarddb::setField;

namespace {

struct Corner {
    int32_t x, y;
    bool operator==(const Corner&) const = default;
};

// Where a record keeps its corners: obstacles and connections lay out x, y and flags alike.
struct CornerLayout {
    RecField<int16_t> count;
    RecArray corners;
};
constexpr CornerLayout kObstacle{ObsRec::cornerCount, ObsRec::corners};
constexpr CornerLayout kConnection{ConnRec::cornerCount, ConnRec::corners};

std::vector<Corner> cornersOf(const std::vector<uint8_t>& record, CornerLayout l) {
    std::vector<Corner> corners;
    for (int i = 0; i < getField(record.data(), l.count); ++i) {
        const uint8_t* c = boarddb::element(record.data(), l.corners, i);
        corners.push_back({getField(c, ObsCorner::x), getField(c, ObsCorner::y)});
    }
    return corners;
}

std::vector<Corner> outline(int32_t tolerance, DbArc arc) {
    std::vector<uint8_t> record(ObsRec::bufferSize, 0xEE);
    ArcToSeg(tolerance, &arc, record.data());
    return cornersOf(record, kObstacle);
}

int32_t cornerFlags(const std::vector<uint8_t>& record, CornerLayout l, int32_t i) {
    return getField(boarddb::element(record.data(), l.corners, i), ObsCorner::flags);
}

// A record with corners at the given places, their arc flags set beforehand.
std::vector<uint8_t> withCorners(CornerLayout l, std::vector<Corner> corners) {
    std::vector<uint8_t> record(l.corners.at(int32_t(corners.size())), 0);
    setField(record.data(), l.count, static_cast<int16_t>(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = boarddb::element(record.data(), l.corners, int32_t(i));
        setField(c, ObsCorner::x, corners[i].x);
        setField(c, ObsCorner::y, corners[i].y);
        setField(c, ObsCorner::flags, 0x31);
    }
    return record;
}

} // namespace

TEST(GeometryArcs, QuarterArcAndCircleShareTheirPieces) {
    const int32_t n = ArcSegsPerQuarter(1000, 10);
    const auto quarter = outline(10, {1000, 0, 0, 0, 0, 1000, 0, DbArcCcw});
    ASSERT_EQ(quarter.size(), static_cast<size_t>(n + 1));
    EXPECT_EQ(quarter.front(), (Corner{1000, 0}));
    EXPECT_EQ(quarter.back(), (Corner{0, 1000}));
    const auto circle = outline(10, {1000, 0, 0, 0, 1000, 0, 0, DbArcCcw});
    ASSERT_EQ(circle.size(), static_cast<size_t>(4 * n + 1));
    EXPECT_EQ(circle.back(), circle.front());
    for (int i = 1; i <= n; ++i) {
        // The quarters are exact quarter turns of one another.
        const Corner c = circle[static_cast<size_t>(i)];
        EXPECT_EQ(circle[static_cast<size_t>(i + n)], (Corner{-c.y, c.x}));
        EXPECT_EQ(circle[static_cast<size_t>(i + 2 * n)], (Corner{-c.x, -c.y}));
        EXPECT_LE(std::abs(std::hypot(c.x, c.y) - 1000), 2.0);
    }
    // The quarter arc's inner corners lie on the circle, within the tolerance of its chords.
    for (const Corner& c : quarter)
        EXPECT_LE(std::abs(std::hypot(c.x, c.y) - 1000), 2.0);
}

TEST(GeometryArcs, DirectionDecidesTheWayRound) {
    const int32_t n = ArcSegsPerQuarter(500, 5);
    // From 0 to 90 degrees clockwise is three quarters of a turn.
    const auto cw = outline(5, {500, 0, 0, 0, 0, 500, 0, DbArcCw});
    ASSERT_EQ(cw.size(), static_cast<size_t>(4 * n + 1));
    EXPECT_LT(cw[1].y, 0); // it starts downwards
    const auto half = outline(5, {500, 0, 0, 0, -500, 0, 0, DbArcCcw});
    EXPECT_EQ(half.size(), static_cast<size_t>(2 * n + 1));
    EXPECT_GT(half[static_cast<size_t>(n)].y, 0);

    // A centre at the far end of the coordinate range: the directions to the ends are found
    // without overflow, and the outline still runs from the start to the end.
    const auto far = outline(1000, {2147483647, 0, -2147483647, 0, 2147483647, 20000, 0, DbArcCcw});
    ASSERT_GE(far.size(), 2u);
    EXPECT_EQ(far.front(), (Corner{2147483647, 0}));
    EXPECT_EQ(far.back(), (Corner{2147483647, 20000}));
}

// An arc that starts late in the turn and sweeps on past a full turn's worth of arc minutes from
// 0 (here from 315 degrees three quarters round anticlockwise, to 225 degrees): every piece is one
// step of the sweep, each corner on the circle at the start's angle plus its steps.
TEST(GeometryArcs, AnArcPastTheEndOfTheTurnKeepsItsSteps) {
    const int32_t n = ArcSegsPerQuarter(10000, 10);
    const auto arc = outline(10, {7071, -7071, 0, 0, -7071, -7071, 0, DbArcCcw});
    ASSERT_EQ(arc.size(), static_cast<size_t>(4 * n + 1));
    const int32_t step = 16200 / (4 * n);
    for (size_t i = 1; i + 1 < arc.size(); ++i) {
        const double want = (18900.0 + double(i) * step) * M_PI / 10800.0;
        EXPECT_NEAR(arc[i].x, 10000 * std::cos(want), 2.0) << "corner " << i;
        EXPECT_NEAR(arc[i].y, 10000 * std::sin(want), 2.0) << "corner " << i;
    }
    EXPECT_EQ(arc.back(), (Corner{-7071, -7071}));
}

TEST(GeometryArcs, ObstacleCornerBecomesTheCentre) {
    auto obs = withCorners(kObstacle, {{1000, 0}, {1000, 1000}, {0, 1000}});
    EXPECT_EQ(ArcObsAdd(obs.data(), 0), 1);
    EXPECT_EQ(cornersOf(obs, kObstacle)[1], (Corner{500, 500}));
    // Counter-clockwise through the old corner; the arc bits of the neighbours cleared.
    EXPECT_EQ(cornerFlags(obs, kObstacle, 1), boarddb::ObsCornerCounterClockwise | 1);
    EXPECT_EQ(cornerFlags(obs, kObstacle, 0), 0x01);
    EXPECT_EQ(getField(obs.data(), ObsRec::flags) & boarddb::ObsFlagArcs, boarddb::ObsFlagArcs);

    auto mirrored = withCorners(kObstacle, {{0, 1000}, {1000, 1000}, {1000, 0}});
    EXPECT_EQ(ArcObsAdd(mirrored.data(), 0), 1);
    EXPECT_EQ(cornerFlags(mirrored, kObstacle, 1), boarddb::ObsCornerClockwise | 1);

    auto collinear = withCorners(kObstacle, {{0, 0}, {10, 10}, {20, 20}});
    EXPECT_EQ(ArcObsAdd(collinear.data(), 0), 0);
    EXPECT_EQ(cornersOf(collinear, kObstacle)[1], (Corner{10, 10}));
    EXPECT_EQ(ArcObsAdd(obs.data(), 1), 0); // no third corner after it
}

TEST(GeometryArcs, ConnectionCornerBecomesTheCentre) {
    auto conn = withCorners(kConnection, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    EXPECT_EQ(ArcConnAdd(conn.data(), 1), 1);
    EXPECT_EQ(cornersOf(conn, kConnection)[2], (Corner{500, 500}));
    EXPECT_EQ(cornerFlags(conn, kConnection, 2), boarddb::ConnCornerArcCentre);
    EXPECT_EQ(getField(conn.data(), ConnRec::flags) & boarddb::ConnFlagArcs, boarddb::ConnFlagArcs);
    auto twice = withCorners(kConnection, {{0, 0}, {0, 0}, {5, 5}});
    EXPECT_EQ(ArcConnAdd(twice.data(), 0), 0);
}

TEST(GeometryArcs, ANegativeCornerIsFatal) {
    frame_test::bindOnce();
    auto obs = withCorners(kObstacle, {{1000, 0}, {1000, 1000}, {0, 1000}});
    EXPECT_EXIT(ArcObsAdd(obs.data(), -1), ::testing::ExitedWithCode(DbFatalExitCode), "");
}

TEST(GeometryLines, CrossingsOfLines) {
    const struct {
        int32_t a1x, a1y, a2x, a2y, b1x, b1y, b2x, b2y;
        int32_t result, x, y;
    } cases[] = {
        {10, 0, 0, 0, 5, -5, 5, 5, 1, 5, 0},   // horizontal and vertical
        {0, 0, 10, 0, 0, 5, 10, 5, 0, 0, 0},   // parallel horizontals
        {0, 0, 10, 3, 0, 0, 10, 3, 2, 0, 0},   // a line with itself
        {0, 0, 10, 10, 0, 10, 10, 0, 1, 5, 5}, // the two diagonals
        {0, 0, 10, 10, 0, 7, 10, 2, 1, 5, 5},  // rising diagonal and a general line (4.67)
        {0, 0, 10, 3, 0, 4, 10, 1, 1, 7, 2},   // two general lines
        {3, 3, 3, 3, 0, 0, 10, 0, 0, 3, 0},    // a point: its foot on the other line
        {4, 0, 4, 9, 4, 2, 4, 2, 2, 4, 0},     // a point on a vertical line
        {0, 0, 0, 5, 3, 3, 6, 9, 1, 0, -3},    // vertical and a general line
    };
    for (const auto& c : cases) {
        int32_t x = -1, y = -1;
        EXPECT_EQ(IntSegSeg(&x, &y, c.a1x, c.a1y, c.a2x, c.a2y, c.b1x, c.b1y, c.b2x, c.b2y), c.result)
            << c.a1x << "," << c.a1y << "-" << c.a2x << "," << c.a2y << " / " << c.b1x << "," << c.b1y << "-"
            << c.b2x << "," << c.b2y;
        if (c.result != 2 || c.x != 0 || c.y != 0) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }
    int32_t x = 0, y = 0;
    IntProjPoint(&x, &y, 10, 0, 0, 0, 10, 10);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    IntProjPoint(&x, &y, 0, 10, 0, 0, 10, 5);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 2);
}
