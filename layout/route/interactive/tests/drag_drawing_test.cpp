// The drag class of a corner, the corners drawn apart while it is dragged, and what the drawing
// draws: the range highlighted, the rest as the connection stands.
#include "pcb/route/interactive/drag_drawing.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"

#include "boarddb/conn_rec.h"
#include "boarddb/record_field.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <tuple>
#include <vector>

namespace routetest {
namespace {

using namespace boarddb;

// A connection of the corners (x, y, layer of the segment that starts there, corner flags).
pcb::ConnBuffer connOf(const std::vector<std::array<int, 4>>& corners) {
    pcb::ConnBuffer c;
    setField(c.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* e = element(c.data(), ConnRec::corners, int(i));
        std::memset(e, 0, ConnCorner::size);
        setField(e, ConnCorner::x, corners[i][0] * 100);
        setField(e, ConnCorner::y, corners[i][1] * 100);
        setField(e, ConnCorner::layer, uint8_t(corners[i][2]));
        setField(e, ConnCorner::flags, uint16_t(corners[i][3]));
    }
    return c;
}

constexpr int Arc = ConnCornerArcCentre;

TEST(DragDrawing, TheDragClassAndTheRangeDrawnApartFollowTheSegmentsAtTheCorner) {
    struct Case {
        const char* what;
        std::vector<std::array<int, 4>> corners;
        int k, crn2;
        int cls;
        std::pair<int, int> range;
    } cases[] = {
        {"axis then 45 degrees", {{0, 0, 1, 0}, {4, 0, 1, 0}, {6, 2, 1, 0}, {9, 2, 0, 0}}, 1, 2, 0, {1, 1}},
        {"oblique before", {{0, 0, 1, 0}, {4, 1, 1, 0}, {8, 1, 1, 0}, {9, 2, 0, 0}}, 1, 2, 1, {0, 1}},
        {"oblique after", {{0, 0, 1, 0}, {4, 0, 1, 0}, {7, 1, 1, 0}, {9, 2, 0, 0}}, 1, 2, 2, {1, 2}},
        {"oblique both sides", {{0, 0, 1, 0}, {4, 1, 1, 0}, {7, 3, 1, 0}, {9, 4, 0, 0}}, 1, 2, 3, {0, 2}},
        {"the next segment unrouted",
         {{0, 0, 1, 0}, {4, 1, 0, 0}, {7, 3, 0, 0}, {9, 4, 0, 0}},
         1,
         2,
         1,
         {0, 1}},
        {"the segment before unrouted",
         {{0, 0, 0, 0}, {4, 1, 1, 0}, {7, 3, 1, 0}, {9, 4, 0, 0}},
         1,
         2,
         2,
         {1, 2}},
        {"an arc's centre", {{0, 0, 1, 0}, {4, 0, 1, Arc}, {4, 4, 1, 0}, {9, 4, 0, 0}}, 1, 2, 3, {0, 2}},
        {"next to an arc",
         {{0, 0, 1, 0}, {4, 0, 1, 0}, {6, 0, 1, Arc}, {6, 2, 1, 0}, {9, 4, 0, 0}},
         1,
         3,
         4,
         {0, 3}},
        {"after an arc",
         {{0, 0, 1, 0}, {2, 0, 1, Arc}, {2, 2, 1, 0}, {4, 4, 1, 0}, {9, 4, 0, 0}},
         2,
         3,
         4,
         {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pcb::ConnBuffer b = connOf(c.corners);
        pcb::mzGoal().crn2Index = int16_t(c.crn2);
        EXPECT_EQ(pcb::draggingOblique(b.data(), c.k), c.cls);
        EXPECT_EQ(pcb::DragDrawRange(b.data(), c.k), c.range);
    }
}

// The range is drawn from a copy whose highlight flag is turned over, the rest as it stands; a
// drag that changes no routed segment draws the whole connection as it stands.
TEST(DragDrawing, TheRangeIsDrawnHighlightedAndTheRestAsItStands) {
    struct Call {
        int first, last;
        bool lit;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    pcb::RouteModeHooks& hooks = pcb::routeModeHooks();
    const auto kept = hooks.paintConnSegs;
    hooks.paintConnSegs = [&](const uint8_t* conn, int, int first, int last, int highlight) {
        calls.push_back({first, last, highlight || (getField(conn, ConnRec::flags) & ConnFlagHighlight)});
    };
    const pcb::ConnBuffer bothOblique = connOf({{0, 0, 1, 0}, {4, 1, 1, 0}, {7, 3, 1, 0}, {9, 4, 0, 0}});
    pcb::DragDrawConn(bothOblique.data(), 1);
    EXPECT_EQ(calls, (std::vector<Call>{{0, 2, true}, {0, 0, false}, {2, 3, false}}));
    calls.clear();
    const pcb::ConnBuffer straight = connOf({{0, 0, 1, 0}, {4, 0, 1, 0}, {6, 2, 1, 0}, {9, 2, 0, 0}});
    pcb::DragDrawConn(straight.data(), 1);
    EXPECT_EQ(calls, (std::vector<Call>{{0, 3, false}}));
    hooks.paintConnSegs = kept;
}

} // namespace
} // namespace routetest
