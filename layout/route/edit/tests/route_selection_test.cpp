// The selected route through the headless host: Shift + click selects, the layer commands move
// the run at the picked corner (vias that lose their purpose go), width steps with one refused
// by the designer, marks and their limit, a locked route's question.
#include "edit_session.h"

#include "pcb/route/edit/route_selection.h"

#include "boarddb/connections.h"

#include <algorithm>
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
    // A Shift-click on the other connection marks the selected route and selects that one.
    shiftClick(1, 11 * g, 11 * g / 2);
    EXPECT_TRUE(pcb::selectionActive());
    EXPECT_EQ(pcb::mzGoal().connId, conns[1]);
    ASSERT_EQ(pcb::markedRoutes().size(), 1u);
    ConnBuffer r;
    ConnGet(conns[0], r.data());
    EXPECT_TRUE(getField(r.data(), ConnRec::flags) & pcb::kConnMarked);
    // A Shift-click beside every route ends the selection and clears the marks, with no message.
    shiftClick(1, 20 * g, 20 * g);
    EXPECT_FALSE(pcb::selectionActive());
    EXPECT_TRUE(pcb::markedRoutes().empty());
    ConnGet(conns[0], r.data());
    EXPECT_FALSE(getField(r.data(), ConnRec::flags) & pcb::kConnMarked);
    EXPECT_EQ(host->lastMessage().find("not available"), std::string::npos) << host->lastMessage();

    // The list is full after 100 marks; one more clears them all.
    pcb::mzGoal().connId = int16_t(conns[0]);
    pcb::SelMark();
    ASSERT_EQ(pcb::markedRoutes().size(), 1u);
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

// Enter (30038) steps the selection along the connections of its net in the net's order, 30204
// back; past either end the selection ends. A net of three connections: one with an arc, one
// through a via, one a ratsnest line only. Stepping changes no copper.
TEST_F(SelectedRoute, EnterStepsTheSelectionAlongTheNetAndEndsPastItsLastConnection) {
    PadBoardSpec board;
    board.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {16 * g, 4 * g}, {8 * g, 12 * g}, {14 * g, 14 * g}};
    board.links = {{0, 1}, {1, 2}, {0, 2}, {3, 4}};
    const auto conns = startWith(board, [](const std::vector<int32_t>& ids) {
        // A (4,4) east to (8,4), an arc round (8,6) to (10,6), down to (10,10), east to B.
        putCorners(ids[0], {{4, 4, 1}, {8, 4, 1}, {8, 6, 1}, {10, 6, 1}, {10, 10, 1}, {12, 10, 0}});
        ConnBuffer r;
        ConnGet(ids[0], r.data());
        setField(element(r.data(), ConnRec::corners, 2), ConnCorner::flags, uint16_t(ConnCornerArcCentre));
        setField(r.data(), ConnRec::flags, int16_t(getField(r.data(), ConnRec::flags) | ConnFlagArcs));
        ConnPut(ids[0], r.data());
        // B east to a via at (14,10), on layer 2 to (16,10) and up to C.
        putCorners(ids[1], {{12, 10, 1}, {14, 10, 2}, {16, 10, 2}, {16, 4, 0}});
        ConnGet(ids[1], r.data());
        setField(element(r.data(), ConnRec::corners, 1), ConnCorner::via, uint8_t(1));
        ConnPut(ids[1], r.data());
        oneNet({ids[0], ids[1], ids[2]});
    });
    std::vector<int32_t> order;
    {
        ConnBuffer r;
        ConnGet(conns[0], r.data());
        for (int32_t id = ConnNetFirst(getField(r.data(), ConnRec::net)); id > 0; id = ConnNetNext(id))
            order.push_back(id);
    }
    ASSERT_EQ(order.size(), 3u);
    std::vector<std::vector<Corner>> before;
    for (const int32_t id : conns)
        before.push_back(cornersOf(id));
    auto select = [&](int32_t id) {
        pcb::SelEnd(0);
        pcb::mzGoal().connId = int16_t(id);
        pcb::mzGoal().crn1Index = 0, pcb::mzGoal().crn2Index = 1;
        ASSERT_EQ(pcb::SelStart(0), 1);
    };
    for (const int step : {30038, 30204}) {
        SCOPED_TRACE(step);
        std::vector<int32_t> walk = order;
        if (step == 30204)
            std::reverse(walk.begin(), walk.end());
        select(walk[0]);
        for (size_t i = 1; i < walk.size(); ++i) {
            host->command(step);
            ASSERT_TRUE(pcb::selectionActive()) << "step " << i;
            EXPECT_EQ(pcb::mzGoal().connId, walk[i]) << "step " << i;
            if (walk[i] != conns[2]) {
                EXPECT_EQ(pcb::mzGoal().trackWidth, kWidth) << "the width of the stepped-to route";
            }
        }
        host->command(step);
        EXPECT_FALSE(pcb::selectionActive()) << "past the net's end the selection ends";
        EXPECT_EQ(pcb::mzGoal().connId, 0);
    }
    EXPECT_EQ(::AltGetDepth(), 0);
    for (size_t k = 0; k < conns.size(); ++k) {
        const auto now = cornersOf(conns[k]);
        ASSERT_EQ(now.size(), before[k].size()) << "connection " << k;
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_TRUE(now[i].x == before[k][i].x && now[i].y == before[k][i].y &&
                        now[i].layer == before[k][i].layer && now[i].via == before[k][i].via)
                << "connection " << k << " corner " << i;
    }
    ConnBuffer r;
    ConnGet(conns[0], r.data());
    EXPECT_EQ(getField(element(r.data(), ConnRec::corners, 2), ConnCorner::flags) & ConnCornerArcCentre,
              ConnCornerArcCentre)
        << "the arc stays";
}

} // namespace
} // namespace routetest
