// The installation's steps over a found path: the grid snapping next to unrouted gaps, the
// blocking of segments that could not be cleared, and the rip-retry list.
#include "route_fixture.h"

#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/shove_path.h"

#include "boarddb/conn_rec.h"

#include <vector>

namespace routetest {
namespace {

using namespace boarddb;

class ShovePathSteps : public RouteFixture {
protected:
    void SetUp() override {
        RouteFixture::SetUp();
        BoardSpec spec;
        spec.columns = 30;
        spec.rows = 20;
        spec.keepouts = spec.otherTracks = spec.otherPads = 0;
        start(spec);
        ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    }
    // A connection through cell points (layer of each segment; the last entry's layer unused).
    struct Pt {
        int cx, cy, layer;
    };
    static pcb::ConnBuffer conn(const std::vector<Pt>& pts) {
        pcb::ConnBuffer c;
        pcb::connSetCount(c.data(), int(pts.size()));
        for (size_t i = 0; i < pts.size(); ++i) {
            uint8_t* k = pcb::corner(c.data(), int(i));
            setField(k, ConnCorner::x, pcb::boardX(pts[i].cx));
            setField(k, ConnCorner::y, pcb::boardY(pts[i].cy));
            setField(k, ConnCorner::layer, uint8_t(pts[i].layer));
            setField(k, ConnCorner::width, int32_t(10));
        }
        return c;
    }
    static std::pair<int, int> cellOf(const pcb::ConnBuffer& c, int i) {
        return {pcb::cellX(getField(pcb::corner(c.data(), i), ConnCorner::x)),
                pcb::cellY(getField(pcb::corner(c.data(), i), ConnCorner::y))};
    }
};

TEST_F(ShovePathSteps, SnipMovesHalfGridCornersBackAlongTheirRoutedNeighbour) {
    struct Case {
        const char* what;
        std::vector<Pt> pts;
        int corner;
        std::pair<int, int> expected;
    } const cases[] = {
        {"vertical lead, odd y", {{20, 20, 1}, {20, 31, 0}, {40, 40, 0}}, 1, {20, 30}},
        {"horizontal lead, odd x", {{20, 20, 1}, {31, 20, 0}, {40, 40, 0}}, 1, {30, 20}},
        {"horizontal lead going left", {{40, 20, 1}, {27, 20, 0}, {10, 40, 0}}, 1, {28, 20}},
        {"vertical trail, odd y", {{10, 10, 0}, {30, 21, 1}, {30, 40, 0}}, 1, {30, 22}},
        {"diagonal lead stays", {{20, 20, 1}, {31, 31, 0}, {40, 50, 0}}, 1, {31, 31}},
        {"even cells stay", {{20, 20, 1}, {20, 30, 0}, {40, 40, 0}}, 1, {20, 30}},
    };
    for (const Case& k : cases) {
        pcb::ConnBuffer c = conn(k.pts);
        pcb::snip(c.data());
        ASSERT_EQ(pcb::connCount(c.data()), int(k.pts.size())) << k.what;
        EXPECT_EQ(cellOf(c, k.corner), k.expected) << k.what;
    }
    // All unrouted: nothing to snap to.
    pcb::ConnBuffer c = conn({{21, 21, 0}, {33, 35, 0}});
    EXPECT_EQ(pcb::snip(c.data()), 0);
}

TEST_F(ShovePathSteps, ClearSegBlockMarksTheGrownBoxAndKeepsSeedsAndMarks) {
    const int layer = 1;
    *pcb::mazeCellPtr(25, 20, layer) = pcb::kCellSeed;
    *pcb::mazeCellPtr(26, 20, layer) = pcb::kCellMark28;
    pcb::ClearSegBlock(pcb::boardX(20), pcb::boardY(20), pcb::boardX(30), pcb::boardY(20), layer);
    for (int x = 19; x <= 31; ++x)
        for (int y = 19; y <= 21; ++y) {
            const int code = pcb::MazeCellGet(x, y, layer) & 0x1F;
            if (x == 25 && y == 20)
                EXPECT_EQ(code, pcb::kCellSeed);
            else if (x == 26 && y == 20)
                EXPECT_EQ(code, pcb::kCellMark28);
            else
                EXPECT_EQ(code, pcb::kCellMark27) << x << "," << y;
        }
    EXPECT_NE(pcb::MazeCellGet(32, 20, layer) & 0x1F, pcb::kCellMark27);
    EXPECT_NE(pcb::MazeCellGet(25, 22, layer) & 0x1F, pcb::kCellMark27);
    // A cell blocked for good inside the grown box (beside a path that kept clear of it) stays.
    *pcb::mazeCellPtr(40, 41, layer) = pcb::kCellBlockedForGood;
    EXPECT_NO_THROW(pcb::ClearSegBlock(pcb::boardX(40), pcb::boardY(40), pcb::boardX(44), pcb::boardY(40), layer));
    EXPECT_EQ(pcb::MazeCellGet(40, 41, layer) & 0x1F, pcb::kCellBlockedForGood);
    EXPECT_EQ(pcb::MazeCellGet(42, 41, layer) & 0x1F, pcb::kCellMark27);
}

TEST_F(ShovePathSteps, RipRetryPopTakesTheOldestRecordWithinThePathCost) {
    pcb::RipRetryReset();
    pcb::MzGoal& g = pcb::mzGoal();
    const pcb::ConnBuffer first = conn({{20, 20, 1}, {20, 40, 0}});
    const pcb::ConnBuffer second = conn({{20, 20, 1}, {40, 20, 1}, {40, 40, 0}});
    pcb::RipRetryPush(first.data(), 10);
    pcb::RipRetryPush(second.data(), 5);
    pcb::ConnBuffer out;
    g.pathCost = 7; // the oldest record costs more
    EXPECT_EQ(pcb::RipRetryPop(out.data()), 0);
    g.pathCost = 10;
    ASSERT_EQ(pcb::RipRetryPop(out.data()), 1);
    EXPECT_EQ(pcb::connCount(out.data()), 2);
    ASSERT_EQ(pcb::RipRetryPop(out.data()), 1);
    EXPECT_EQ(pcb::connCount(out.data()), 3);
    EXPECT_EQ(pcb::RipRetryPop(out.data()), 0);

    // A sweep over the connection list ranks a record by its path cost and via cost 0, every
    // other run puts it behind any real cost.
    g.pathCost = 1234;
    g.attemptKind = int32_t(pcb::AttemptKind::SweepNoWindows);
    EXPECT_EQ(pcb::RipRetryPriority(), 1234 + (pcb::viaCosts().empty() ? 0 : pcb::viaCosts()[0]));
    g.attemptKind = int32_t(pcb::AttemptKind::OneConnection);
    EXPECT_EQ(pcb::RipRetryPriority(), 999999998);
}

TEST_F(ShovePathSteps, APathToAnEdgeIsCutWhereItLeavesTheRoutableArea) {
    const pcb::MazeGeometry& geo = pcb::mazeGeometry();
    const int hiX = 2 * geo.W - pcb::kBorderCells;
    // From a pad inside to an end beyond the right edge, routed all the way on layer 1.
    const pcb::ConnBuffer found = conn({{20, 20, 1}, {hiX + 20, 20, 0}});
    pcb::ConnBuffer c = found;
    EXPECT_EQ(pcb::PathClipToWindow(c.data(), 0, 1), 1);
    ASSERT_EQ(pcb::connCount(c.data()), 3);
    EXPECT_EQ(cellOf(c, 1), std::make_pair(hiX, 20));
    EXPECT_EQ(getField(pcb::corner(c.data(), 0), ConnCorner::layer), 1) << "the piece inside stays routed";
    EXPECT_EQ(getField(pcb::corner(c.data(), 1), ConnCorner::layer), 0) << "the rest is left to its window";
    EXPECT_EQ(cellOf(c, 2), std::make_pair(hiX + 20, 20));
    // The same path turned round, cut at its start; an end not asked for stays as it is.
    c = found;
    pcb::connReverse(c.data());
    EXPECT_EQ(pcb::PathClipToWindow(c.data(), 0, 1), 0);
    EXPECT_EQ(pcb::connCount(c.data()), 2);
    EXPECT_EQ(pcb::PathClipToWindow(c.data(), 1, 0), 1);
    ASSERT_EQ(pcb::connCount(c.data()), 3);
    EXPECT_EQ(getField(pcb::corner(c.data(), 0), ConnCorner::layer), 0);
    EXPECT_EQ(cellOf(c, 1), std::make_pair(hiX, 20));
    EXPECT_EQ(getField(pcb::corner(c.data(), 1), ConnCorner::layer), 1);
    // A routed stretch wholly outside becomes unrouted; its via joins nothing any more.
    c = conn({{hiX + 30, 40, 1}, {hiX + 20, 40, 2}, {20, 40, 0}});
    setField(pcb::corner(c.data(), 1), ConnCorner::via, uint8_t(1));
    EXPECT_EQ(pcb::PathClipToWindow(c.data(), 1, 0), 2);
    ASSERT_EQ(pcb::connCount(c.data()), 4);
    EXPECT_EQ(getField(pcb::corner(c.data(), 0), ConnCorner::layer), 0);
    EXPECT_EQ(getField(pcb::corner(c.data(), 1), ConnCorner::layer), 0);
    EXPECT_EQ(getField(pcb::corner(c.data(), 1), ConnCorner::via), 0);
    EXPECT_EQ(cellOf(c, 2), std::make_pair(hiX, 40));
    EXPECT_EQ(getField(pcb::corner(c.data(), 2), ConnCorner::layer), 2);
    // Inside the area: nothing to cut.
    c = conn({{20, 20, 1}, {40, 20, 0}});
    EXPECT_EQ(pcb::PathClipToWindow(c.data(), 1, 1), 0);
}

} // namespace
} // namespace routetest
