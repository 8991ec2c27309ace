// The selected route through the headless host: Shift + click selects, the layer commands move
// the run at the picked corner (vias that lose their purpose go), width steps with one refused
// by the designer, marks and their limit, a locked route's question.
#include "edit_session.h"

#include "pcb/route/edit/route_selection.h"

#include <map>

namespace routetest {
namespace {

using namespace boarddb;

class SelectedRoute : public EditSession {
protected:
    // Connection 0: A (4,4) - (6,4) on layer 2, via, (6,4) - (10,4) on layer 1, via, on to
    // (10,10) and B (12,10) on layer 2 (vias at (6,4) and (10,4)).
    std::vector<int32_t> viaBoard() {
        PadBoardSpec spec;
        spec.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {8 * g, 7 * g}, {14 * g, 4 * g}};
        spec.links = {{0, 1}, {2, 3}};
        return startWith(spec, [](const std::vector<int32_t>& conns) {
            putCorners(conns[0], {{4, 4, 2}, {6, 4, 1}, {10, 4, 2}, {10, 10, 2}, {12, 10, 0}});
            ConnBuffer r;
            ConnGet(conns[0], r.data());
            for (int i : {1, 2})
                setField(element(r.data(), ConnRec::corners, i), ConnCorner::via, uint8_t(1));
            ConnPut(conns[0], r.data());
        });
    }
    void shiftClick(int layer, int32_t x, int32_t y) {
        host->window().layer = uint8_t(layer);
        moveTo(x, y);
        host->command(pcb::cmd::PickAdd);
    }
};

TEST_F(SelectedRoute, ALayerChangeBetweenTwoViasMovesThatSegmentAndDropsBothVias) {
    const auto conns = viaBoard();
    shiftClick(1, 8 * g, 4 * g);
    ASSERT_TRUE(pcb::selectionActive());
    host->command(30640 + 2);
    EXPECT_FALSE(pcb::selectionActive()) << "a layer change ends the selection";
    const auto after = cornersOf(conns[0]);
    ASSERT_EQ(after.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after[size_t(i)].layer, 2) << "segment " << i;
    EXPECT_EQ(after[1].via, 0);
    EXPECT_EQ(after[2].via, 0);
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(cornersOf(conns[0])[1].layer, 1);
    EXPECT_EQ(cornersOf(conns[0])[1].via, 1);
}

TEST_F(SelectedRoute, ALayerChangeOnARouteWithoutViasMovesEveryRoutedSegmentUpToTheRatsnest) {
    PadBoardSpec spec;
    spec.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {8 * g, 7 * g}, {14 * g, 4 * g}};
    spec.links = {{0, 1}, {2, 3}};
    const auto conns = startWith(spec, [](const std::vector<int32_t>& ids) {
        putCorners(ids[0], {{4, 4, 1}, {6, 4, 1}, {10, 4, 0}, {10, 10, 1}, {12, 10, 0}});
    });
    shiftClick(1, 5 * g, 4 * g);
    host->command(30640 + 2);
    // The layer of the segment that starts at each point.
    std::map<std::pair<int32_t, int32_t>, int> from;
    for (const Corner& c : cornersOf(conns[0]))
        from[{c.x / g, c.y / g}] = c.layer;
    EXPECT_EQ(from.at({4, 4}), 2);
    EXPECT_EQ(from.at({10, 4}), 0) << "the ratsnest line ends the run";
    EXPECT_EQ(from.at({10, 10}), 1) << "copper beyond the ratsnest line stays";
}

TEST_F(SelectedRoute, WidthChangesOneRefusedAreInstalledTogetherWhenTheSelectionEnds) {
    const auto conns = viaBoard();
    pcb::preferences().ALLOW_DRC_ERRORS = 0;
    shiftClick(1, 8 * g, 4 * g);
    ASSERT_TRUE(pcb::selectionActive());
    pcb::MzGoal& goal = pcb::mzGoal();
    const int32_t w1 = kWidth + 2 * kMil;
    goal.trackWidth = w1;
    EXPECT_EQ(pcb::SelWidthChange(), 1);
    // So wide that it reaches pad C: the designer says no.
    host->answer = 0;
    goal.trackWidth = 6 * g;
    EXPECT_EQ(pcb::SelWidthChange(), 0);
    EXPECT_EQ(goal.trackWidth, w1) << "the width in force comes back";
    if (const auto* t = host->window().textBlock) {
        EXPECT_NE(std::string(t->prompt.data()).find("New width"), std::string::npos);
    }
    host->answer = 1;
    const int32_t w3 = kWidth + 4 * kMil;
    goal.trackWidth = w3;
    EXPECT_EQ(pcb::SelWidthChange(), 1);
    host->command(pcb::cmd::Cancel);
    EXPECT_FALSE(pcb::selectionActive());
    EXPECT_EQ(::AltGetDepth(), 0);
    for (const Corner& c : cornersOf(conns[0])) {
        if (c.layer) {
            EXPECT_EQ(c.width, w3);
        }
    }
    // One undo level takes all of them back.
    host->command(pcb::cmd::Undo);
    for (const Corner& c : cornersOf(conns[0])) {
        if (c.layer) {
            EXPECT_EQ(c.width, kWidth);
        }
    }
}

// With a route tool of the router (30424), the autoroute command on a selected connection hands
// it to the router, which routes it pad to pad.
TEST_F(SelectedRoute, TheRouteToolsAutorouteCommandRoutesTheRestOfTheSelectedConnection) {
    PadBoardSpec board;
    board.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {8 * g, 7 * g}, {14 * g, 4 * g}};
    board.links = {{0, 1}, {2, 3}};
    const auto conns = startWith(board, [](const std::vector<int32_t>& ids) {
        putCorners(ids[0], {{4, 4, 1}, {6, 4, 0}, {12, 10, 0}});
    });
    host->command(pcb::tool::Route1);
    shiftClick(1, 5 * g, 4 * g);
    ASSERT_TRUE(pcb::selectionActive());
    host->command(30268);
    EXPECT_FALSE(pcb::selectionActive());
    host->runIdle(100000);
    const auto after = cornersOf(conns[0]);
    SCOPED_TRACE(cornerLine("after", after));
    ASSERT_GE(after.size(), 3u);
    for (size_t i = 0; i + 1 < after.size(); ++i)
        EXPECT_NE(after[i].layer, 0) << "segment " << i << " routed";
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);
    EXPECT_EQ(shapely(conns[0]).substr(0, 2), "ok");
}

TEST_F(SelectedRoute, AFurtherShiftClickMarksTheRouteAndTheHundredAndFirstMarkClearsThem) {
    const auto conns = viaBoard();
    shiftClick(1, 8 * g, 4 * g);
    host->command(pcb::cmd::PickAdd);
    EXPECT_FALSE(pcb::selectionActive());
    ASSERT_EQ(pcb::markedRoutes().size(), 1u);
    ConnBuffer r;
    ConnGet(conns[0], r.data());
    EXPECT_TRUE(getField(r.data(), ConnRec::flags) & pcb::kConnMarked);
    // The list is full after 100 marks; one more clears them all.
    for (int i = 1; i < pcb::kMaxMarkedRoutes; ++i) {
        pcb::mzGoal().connId = int16_t(conns[1]);
        pcb::SelMark();
    }
    pcb::mzGoal().connId = int16_t(conns[1]);
    pcb::SelMark();
    EXPECT_TRUE(pcb::markedRoutes().empty());
    ConnGet(conns[0], r.data());
    EXPECT_FALSE(getField(r.data(), ConnRec::flags) & pcb::kConnMarked) << "the mark's flag is cleared";
}

TEST_F(SelectedRoute, UnroutingALockedSelectedRouteAsksAndANoChangesNothing) {
    const auto conns = viaBoard();
    {
        ConnBuffer r;
        ConnGet(conns[0], r.data());
        for (int i = 0; i < 5; ++i)
            setField(element(r.data(), ConnRec::corners, i), ConnCorner::flags, uint16_t(ConnCornerLocked));
        ConnPut(conns[0], r.data());
    }
    const auto before = cornersOf(conns[0]);
    shiftClick(1, 8 * g, 4 * g);
    ASSERT_TRUE(pcb::selectionActive());
    host->answer = 0;
    const size_t boxes = host->boxes.size();
    host->command(30230);
    EXPECT_GT(host->boxes.size(), boxes) << "the designer is asked about the locked route";
    EXPECT_FALSE(pcb::selectionActive());
    const auto after = cornersOf(conns[0]);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].layer, before[i].layer);
}

} // namespace
} // namespace routetest
