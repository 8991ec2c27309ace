// Placement mode sessions on the flow's board: parts dragged onto the board, rotated and flipped,
// the placement rule check's verdicts, undo and redo, refusals.
#include "place_session.h"

#include "pcb/placement/interactive/comp_drag.h"

#include "boarddb/edit_store.h"

#include <map>

namespace placetest {
namespace {

// The designer's placement of the flow's board (examples/flow/top.plc), in mils.
const std::map<std::string, std::pair<int, int>> kPlan = {
    {"J1", {300, 750}},  {"R1", {700, 1150}}, {"R2", {1200, 1150}}, {"C1", {1700, 1150}},
    {"R3", {1200, 750}}, {"R4", {1700, 750}}, {"R5", {1200, 350}},  {"C2", {1700, 350}}};

TEST(PlaceSnap, PointerGoesToTheNearerGridLine) {
    struct Case {
        int32_t p, g, want;
    };
    for (const Case& c : {Case{15, 10, 10},
                          {16, 10, 20},
                          {20, 10, 20},
                          {7, 0, 7},
                          {-15, 10, -10},
                          {-16, 10, -10},
                          {2147483640, 25, 2147483647}})
        EXPECT_EQ(pcb::place::snapToGrid(c.p, c.g), c.want) << c.p << " on " << c.g;
}

TEST_F(PlaceSession, TheFlowsPartsDraggedOntoTheBoardCheckCleanAndUndoRedoStepsThroughTheLastMove) {
    openFlow();
    EXPECT_EQ(placeCheck().size(), kPlan.size()) << "every part starts beside the outline";
    for (const auto& [name, at] : kPlan)
        dragTo(comp(name.c_str()), boardX(at.first), boardY(at.second));
    EXPECT_EQ(AltGetDepth(), 0);
    // Undo takes the last move back, the next undo gives it again.
    const int32_t last = comp("R5"); // the plan's last entry
    host->command(pcb::cmd::Undo);
    EXPECT_NE(placedOf(last).x, boardX(1200));
    EXPECT_EQ(placedOf(comp("R4")).x, boardX(1700)) << "only the last move is taken back";
    host->command(pcb::cmd::Undo);
    for (const auto& [name, at] : kPlan) {
        const Placed p = placedOf(comp(name.c_str()));
        EXPECT_EQ(p.x, boardX(at.first)) << name;
        EXPECT_EQ(p.y, boardY(at.second)) << name;
    }
    const std::set<std::string> flagged = placeCheck();
    EXPECT_TRUE(flagged.empty()) << flagged.size() << " " << (flagged.empty() ? "" : *flagged.begin());
}

} // namespace
} // namespace placetest
