// A route step that moves a via another connection of its net met: with TRACES_FOLLOW_VIAS the
// other connection is rebuilt to the via's new place, without it the other connection gets a via
// of its own where its layers change; either way the net stays joined by copper (shapely/networkx).
#include "checker.h"
#include "route_session.h"

#include "pcb/preferences.h"
#include "pcb/route/interactive/conn_rejoin.h"
#include "pcb/route/interactive/interactive_route.h"

#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace routetest {
namespace {

// Corners in grid steps: x, y, layer of the segment that starts there, via padstack.
using Corners = std::vector<std::array<int, 4>>;

std::vector<uint8_t> withCorners(int32_t id, const Corners& corners) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(id, r.data());
    const uint8_t* first = element(r.data(), ConnRec::corners, 0);
    if (getField(first, ConnCorner::x) != corners[0][0] * kGrid ||
        getField(first, ConnCorner::y) != corners[0][1] * kGrid)
        ConnReverse(r.data());
    setField(r.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* e = element(r.data(), ConnRec::corners, int(i));
        std::memset(e, 0, ConnCorner::size);
        setField(e, ConnCorner::x, corners[i][0] * kGrid);
        setField(e, ConnCorner::y, corners[i][1] * kGrid);
        setField(e, ConnCorner::layer, uint8_t(corners[i][2]));
        setField(e, ConnCorner::via, uint8_t(corners[i][3]));
        setField(e, ConnCorner::width, corners[i][2] ? kWidth : 0);
    }
    return r;
}

class ViaFollow : public RouteSession {
protected:
    // Pads P1 (4,10), P2 (16,10), P3 (8,16) of one net: A (P1-P2) runs on layer 1 to a via at
    // (8,10) and on layer 2 to P2; B (P3-...) comes down on layer 2 to A's via and goes on as `b`.
    std::vector<int32_t> board(const Corners& b) {
        PadBoardSpec spec;
        spec.pads = {{4 * g, 10 * g}, {16 * g, 10 * g}, {8 * g, 16 * g}};
        spec.links = {{0, 1}, {2, 1}};
        return startWith(spec, [b](const std::vector<int32_t>& ids) {
            oneNet(ids);
            ConnPut(ids[0], withCorners(ids[0], {{4, 10, 1, 0}, {8, 10, 2, 1}, {16, 10, 0, 0}}).data());
            ConnPut(ids[1], withCorners(ids[1], b).data());
        });
    }
    // The step: A's via moved from (8,10) to (12,10), A on layer 1 up to it; the repair in the
    // step's level, then the level kept. Returns the connections the repair changed.
    int moveViaOfA(int32_t a) {
        std::vector<uint8_t> before(ConnRec::bufferSize);
        ConnGet(a, before.data());
        AltPush();
        AltPut(DbKind::Conn, a, 0,
               withCorners(a, {{4, 10, 1, 0}, {8, 10, 1, 0}, {12, 10, 2, 1}, {16, 10, 0, 0}}).data());
        const int changed = pcb::ViaRepairStep(a, before.data());
        AltPop(1);
        return changed;
    }
    void rerouteDroppingTheSharedVia(int follow);
    std::string netWhole(int32_t conn) {
        return runChecker("net_whole.py", describeForClearance(conn), dir.path());
    }
};

// B shares A's copper from the via on (its stretch there unrouted): it follows the via to (12,10)
// and is routed up to it, so the net is one piece of copper with no ratsnest line left.
TEST_F(ViaFollow, AConnectionThatMetAMovedViaFollowsItWithTracesFollowingVias) {
    TSN_REQUIRE_PYTHON("shapely");
    const auto ids = board({{8, 16, 2, 0}, {8, 10, 0, 0}, {12, 10, 2, 0}, {16, 10, 0, 0}});
    pcb::preferences().TRACES_FOLLOW_VIAS = 1;
    EXPECT_EQ(moveViaOfA(ids[0]), 1) << host->lastMessage();
    const std::vector<Corner> b = cornersOf(ids[1]);
    bool reaches = false;
    for (size_t i = 0; i + 1 < b.size(); ++i) {
        EXPECT_NE(b[i].layer, 0) << "segment " << i << " of B is routed";
        EXPECT_FALSE(b[i].x == 8 * g && b[i].y == 10 * g && i > 0) << "B left the via's old place";
    }
    for (const Corner& k : b)
        reaches = reaches || (k.x == 12 * g && k.y == 10 * g);
    EXPECT_TRUE(reaches) << "B ends on the via's new place";
    EXPECT_EQ(netWhole(ids[0]), "copper 1 unrouted 0\nwhole\n");
}

// B changes from layer 2 to layer 1 at A's via and runs on to P1: without following, the via's
// old place gets a via of B's own, and B's copper still joins P3 to the rest of the net.
TEST_F(ViaFollow, WithoutFollowingAConnectionChangingLayersAtTheOldPlaceGetsAViaThere) {
    TSN_REQUIRE_PYTHON("shapely");
    const auto ids = board({{8, 16, 2, 0}, {8, 10, 1, 0}, {4, 10, 0, 0}});
    pcb::preferences().TRACES_FOLLOW_VIAS = 0;
    EXPECT_EQ(moveViaOfA(ids[0]), 1);
    const std::vector<Corner> b = cornersOf(ids[1]);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[1].via, 1);
    EXPECT_EQ(b[0].x, 8 * g) << "B stays where it was";
    EXPECT_EQ(netWhole(ids[0]), "copper 1 unrouted 0\nwhole\n");
}

// Through the route tool: A re-routed by Alt + click from (6,10) straight on layer 1 to P2 drops
// the via at (8,10) where B changes layers; B gets a via of its own there (with or without
// following, as the via went rather than moved), the net stays one piece of copper, and one undo
// brings both connections back.
// The minimum-connection engine may renumber the net's connections at the route's end, so the
// net is judged as a whole: each connection's corners as text, in a sorted list.
std::vector<std::string> netCorners(int32_t anyConn) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(anyConn, r.data());
    std::vector<std::string> out;
    for (int32_t id = ConnNetFirst(getField(r.data(), ConnRec::net)); id > 0; id = ConnNetNext(id)) {
        std::string d;
        for (const Corner& k : cornersOf(id))
            d += "(" + std::to_string(k.x / kGrid) + "," + std::to_string(k.y / kGrid) + " L" +
                 std::to_string(k.layer) + " v" + std::to_string(k.via) + ")";
        out.push_back(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void ViaFollow::rerouteDroppingTheSharedVia(int follow) {
    const auto ids = board({{8, 16, 2, 0}, {8, 10, 1, 0}, {4, 10, 0, 0}});
    pcb::preferences().TRACES_FOLLOW_VIAS = follow;
    const std::vector<std::string> before = netCorners(ids[0]);
    moveTo(6 * g, 10 * g);
    host->command(30015);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    clickAt(16 * g, 10 * g);
    ASSERT_FALSE(pcb::interactiveRouteActive()) << host->lastMessage();
    int vias = 0;
    for (const std::string& c : netCorners(ids[0])) {
        vias += c.find("(8,10 L1 v1)") != std::string::npos;
        if (c.find("(16,10") != std::string::npos) {
            EXPECT_EQ(c.find("v1"), std::string::npos) << "A's via went: " << c;
        }
    }
    EXPECT_EQ(vias, 1) << "B keeps a via where its layers change";
    EXPECT_EQ(netWhole(ids[0]), "copper 1 unrouted 0\nwhole\n");
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(netCorners(ids[0]), before) << "one undo brings the net back";
}

TEST_F(ViaFollow, ARerouteThatDropsASharedViaLeavesTheOtherConnectionJoined) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    rerouteDroppingTheSharedVia(0);
}

TEST_F(ViaFollow, ARerouteThatDropsASharedViaLeavesTheOtherConnectionJoinedWhenViasAreFollowed) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    rerouteDroppingTheSharedVia(1);
}

// Through the route tool with following on: A re-routed from (6,10) on layer 1 to (12,10), a via
// there by the layer key, on layer 2 to P2. B, which came down to A's via at (8,10) and shared A's
// copper from (12,10) on, follows the via to (12,10); the net is one piece of copper and one undo
// brings it back.
TEST_F(ViaFollow, ARouteThatMovesASharedViaTakesTheOtherConnectionAlong) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const auto ids = board({{8, 16, 2, 0}, {8, 10, 0, 0}, {12, 10, 2, 0}, {16, 10, 0, 0}});
    pcb::preferences().TRACES_FOLLOW_VIAS = 1;
    const std::vector<std::string> before = netCorners(ids[0]);
    moveTo(6 * g, 10 * g);
    host->command(30015);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    clickAt(12 * g, 10 * g);
    host->command(30642);
    clickAt(16 * g, 10 * g);
    ASSERT_FALSE(pcb::interactiveRouteActive()) << host->lastMessage();
    const std::vector<std::string> after = netCorners(ids[0]);
    for (const std::string& c : after)
        EXPECT_EQ(c.find("(8,10"), std::string::npos) << "nothing is left at the via's old place: " << c;
    EXPECT_EQ(netWhole(ids[0]), "copper 1 unrouted 0\nwhole\n") << ::testing::PrintToString(after);
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(netCorners(ids[0]), before) << "one undo brings the net back";
}

} // namespace
} // namespace routetest
