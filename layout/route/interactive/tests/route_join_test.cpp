// The route joined to the rest of its net: a click on another connection's copper ends the route
// there, a click towards another end of the net re-targets the connection; either way the net's
// ratsnest is rebuilt at the route's end (judged whole and without a spare line by shapely and
// networkx), and the whole route is one undo level.
#include "checker.h"
#include "route_session.h"

#include "pcb/route/interactive/interactive_route.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/conn_edit.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace routetest {
namespace {

class RouteJoin : public RouteSession {
protected:
    // The connection from (14,4) to (14,16) routed straight on layer 1.
    static void routeVertical(int32_t id) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(id, r.data());
        if (getField(element(r.data(), ConnRec::corners, 0), ConnCorner::y) != 4 * kGrid) {
            ConnReverse(r.data());
            ConnPut(id, r.data());
        }
        putCorners(id, {{14, 4, 1}, {14, 16, 0}});
    }
    // One net of pads A (4,4), B (14,4), C (4,14) (connections A-B, B-C), and pads D (20,10), E
    // (20,16) of another; A-B's stretch from (10,4) to B routed and locked when `lockedTail`.
    std::vector<int32_t> threePadNet(bool lockedTail) {
        PadBoardSpec spec;
        spec.pads = {{4 * g, 4 * g}, {14 * g, 4 * g}, {4 * g, 14 * g}, {20 * g, 10 * g}, {20 * g, 16 * g}};
        spec.links = {{0, 1}, {1, 2}, {3, 4}};
        return startWith(spec, [lockedTail](const std::vector<int32_t>& ids) {
            oneNet({ids[0], ids[1]});
            if (!lockedTail)
                return;
            std::vector<uint8_t> r(ConnRec::bufferSize);
            ConnGet(ids[0], r.data());
            if (getField(element(r.data(), ConnRec::corners, 0), ConnCorner::x) != 4 * kGrid) {
                ConnReverse(r.data());
                ConnPut(ids[0], r.data());
            }
            putCorners(ids[0], {{4, 4, 0}, {10, 4, 1}, {14, 4, 0}});
            ConnGet(ids[0], r.data());
            uint8_t* k = element(r.data(), ConnRec::corners, 1);
            setField(k, ConnCorner::flags, uint16_t(getField(k, ConnCorner::flags) | ConnCornerLocked));
            k = element(r.data(), ConnRec::corners, 2);
            setField(k, ConnCorner::flags, uint16_t(getField(k, ConnCorner::flags) | ConnCornerLocked));
            ConnPut(ids[0], r.data());
        });
    }
    // The board of `spec`, its links one net and link 1 routed straight from (14,4) to (14,16);
    // the net.
    int startRoutedNet(const PadBoardSpec& spec) {
        const auto conns = startWith(spec, [](const std::vector<int32_t>& ids) {
            oneNet(ids);
            routeVertical(ids[1]);
        });
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(conns[0], r.data());
        return getField(r.data(), ConnRec::net);
    }
    // "copper G unrouted U" and "whole"/"split" for the net of connection `conn`.
    std::string netWhole(int32_t conn) {
        return runChecker("net_whole.py", describeForClearance(conn), dir.path());
    }
    static std::vector<std::vector<uint8_t>> netRecords(int net) {
        std::vector<std::vector<uint8_t>> out;
        for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
            std::vector<uint8_t> r(ConnRec::bufferSize);
            ConnGet(id, r.data());
            r.resize(ConnRec::sizeFor(getField(r.data(), ConnRec::cornerCount)));
            out.push_back(r);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Pads A (4,10), B (14,4), C (14,16) of one net; B-C routed straight on layer 1. The route from A
// clicked onto B-C's copper half way ends there, and A needs no ratsnest line any more.
TEST_F(RouteJoin, AClickOnAnotherConnectionsCopperEndsTheRouteAndTheRatsnestIsRebuilt) {
    TSN_REQUIRE_PYTHON("shapely");
    PadBoardSpec spec;
    spec.pads = {{4 * g, 10 * g}, {14 * g, 4 * g}, {14 * g, 16 * g}};
    spec.links = {{0, 1}, {1, 2}};
    const int net = startRoutedNet(spec);
    const auto before = netRecords(net);
    EXPECT_EQ(netWhole(ConnNetFirst(net)), "copper 2 unrouted 1\nwhole\n");

    // With the net highlight's colour rule, the pads the highlight lit (the end pads of the
    // connections drawn highlighted, and the route's own) are all drawn plain again at the end,
    // although the join has changed the net's connections meanwhile.
    uint8_t rule[ColorRec::size] = {};
    setField(rule, ColorRec::objectClass, uint8_t(7));
    setField(rule, ColorRec::layer, ColorRec::everyLayer);
    setField(rule, ColorRec::value, uint32_t(0x00FFFF));
    DbColorPut(DbColorCreate(), rule);
    DbRec h;
    DbGet(&h);
    h.visMinX = h.minX, h.visMinY = h.minY, h.visMaxX = h.maxX, h.visMaxY = h.maxY;
    DbPut(&h);
    std::set<std::pair<int, int>> lit;
    pcb::RouteModeHooks& hooks = pcb::routeModeHooks();
    const auto keptSegs = hooks.paintConnSegs;
    const auto keptPad = hooks.paintPad;
    hooks.paintConnSegs = [&](const uint8_t* conn, int erase, int, int, int highlight) {
        if (highlight && !erase)
            for (const auto end : {ConnEnd::From, ConnEnd::To})
                if (getField(conn, ConnRec::comp(end)) > 0)
                    lit.insert({getField(conn, ConnRec::comp(end)), getField(conn, ConnRec::pin(end))});
    };
    hooks.paintPad = [&](int comp, int pin, int mode) {
        if (mode == 5)
            lit.insert({comp, pin});
        else if (mode == 1)
            lit.erase({comp, pin});
    };

    clickAt(4 * g, 10 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    EXPECT_GE(lit.size(), 3u) << "the route's end pads and the other connection's";
    clickAt(14 * g, 10 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive()) << "the route ended on the copper";
    EXPECT_EQ(pcb::mzGoal().connId, 0);
    EXPECT_TRUE(lit.empty()) << lit.size() << " pads stay lit after the route";
    hooks.paintConnSegs = keptSegs;
    hooks.paintPad = keptPad;
    // The T is shared copper: the connections from B now run to A and to C through it.
    int32_t routed = 0;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        const auto c = cornersOf(id);
        bool whole = true;
        for (size_t i = 0; i + 1 < c.size(); ++i)
            whole = whole && c[i].layer != 0;
        if (whole && ((c.front().x == 4 * g && c.front().y == 10 * g) ||
                      (c.back().x == 4 * g && c.back().y == 10 * g)))
            routed = id;
    }
    ASSERT_NE(routed, 0) << "A's copper stays";
    EXPECT_EQ(netWhole(routed), "copper 1 unrouted 0\nwhole\n") << "no ratsnest line is left";

    host->command(pcb::cmd::Undo);
    EXPECT_EQ(netRecords(net), before) << "one undo takes the route and the rebuilt ratsnest back";
}

// A route A-B whose first step runs from A (4,10) to the head H through the copper of the net's
// connection from (14,4) to (14,16), routed straight on the one layer. The copper is merged when the
// step is kept: right after it the ratsnest has one line per copper group beyond the first and
// joins the net (networkx), and the route goes on from H only where a line still leaves it.
// - B (30,10), C (14,4), D (14,16), connections A-B, C-D (routed), A-C: the step joins A and C,
//   whose line is spare; B is still to reach, from H (22,10).
// - B (14,4), C (14,16), connections A-B, B-C (routed): the step joins A and B, so A-B's own line
//   from H (18,10) is spare and the route ends.
TEST_F(RouteJoin, AStepThroughTheNetsCopperMergesItAndLeavesAMinimalRatsnest) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> pads;
        std::vector<std::pair<int, int>> links;
        int32_t headX;
        const char *before, *after;
        bool goesOn;
    };
    const Case cases[] = {
        {{{4, 10}, {30, 10}, {14, 4}, {14, 16}}, {{0, 1}, {2, 3}, {0, 2}}, 22, "copper 3 unrouted 2\nwhole\n",
         "copper 2 unrouted 1\nwhole\n", true},
        {{{4, 10}, {14, 4}, {14, 16}}, {{0, 1}, {1, 2}}, 18, "copper 2 unrouted 1\nwhole\n",
         "copper 1 unrouted 0\nwhole\n", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.goesOn ? "the route goes on" : "the route ends");
        PadBoardSpec spec;
        spec.layers = 1;
        for (const auto& [x, y] : k.pads)
            spec.pads.push_back({x * g, y * g});
        spec.links = k.links;
        const int net = startRoutedNet(spec);
        const auto before = netRecords(net);
        ASSERT_EQ(netWhole(ConnNetFirst(net)), k.before);
        clickAt(4 * g, 10 * g);
        ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
        clickAt(k.headX * g, 10 * g);
        bool throughCopper = false;
        for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
            const auto c = cornersOf(id);
            for (size_t i = 0; i < c.size(); ++i)
                throughCopper = throughCopper || (c[i].x == 4 * g && c[i].y == 10 * g &&
                                                  (c[i].layer == 1 || (i > 0 && c[i - 1].layer == 1)));
        }
        ASSERT_TRUE(throughCopper) << "the step from A was kept: " << host->lastMessage();
        EXPECT_EQ(netWhole(ConnNetFirst(net)), k.after);
        EXPECT_EQ(pcb::interactiveRouteActive(), k.goesOn);
        if (k.goesOn && pcb::interactiveRouteActive()) {
            const auto held = cornersOf(pcb::mzGoal().connId);
            const size_t s = size_t(pcb::mzGoal().crn1Index);
            ASSERT_LT(s + 1, held.size());
            EXPECT_EQ(held[s].x, k.headX * g) << "the route goes on from its head";
            EXPECT_EQ(held[s].y, 10 * g);
            EXPECT_EQ(held[s].layer, 0);
            host->command(pcb::cmd::Cancel);
        }
        host->command(pcb::cmd::Undo);
        EXPECT_EQ(netRecords(net), before) << "one undo takes the route and the merge back";
        host.reset();
    }
}

TEST_F(RouteJoin, LockedCopperOfARetargetedConnectionStaysWhereItWas) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const auto conns = threePadNet(true);
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conns[0], r.data());
    const int net = getField(r.data(), ConnRec::net);
    clickAt(4 * g, 4 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    clickAt(4 * g, 9 * g); // nearer C: the connection takes C as its end
    clickAt(4 * g, 14 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive());
    bool kept = false;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        ConnGet(id, r.data());
        const int n = getField(r.data(), ConnRec::cornerCount);
        for (int i = 0; i + 1 < n; ++i) {
            const uint8_t* a = element(r.data(), ConnRec::corners, i);
            const uint8_t* b = element(r.data(), ConnRec::corners, i + 1);
            const std::set<int32_t> xs = {getField(a, ConnCorner::x), getField(b, ConnCorner::x)};
            kept = kept || (xs == std::set<int32_t>{10 * g, 14 * g} && getField(a, ConnCorner::y) == 4 * g &&
                            getField(b, ConnCorner::y) == 4 * g && getField(a, ConnCorner::layer) == 1 &&
                            (getField(a, ConnCorner::flags) & ConnCornerLocked));
        }
    }
    EXPECT_TRUE(kept) << "the locked stretch (10,4)-(14,4) is still there, locked";
    EXPECT_EQ(netWhole(ConnNetFirst(net)), "copper 2 unrouted 1\nwhole\n");
}

// A route that took another end of its net and was then interrupted by a route on another net:
// the first net's ratsnest is rebuilt before the second route starts, which holds its own
// connection.
TEST_F(RouteJoin, ARetargetedRouteInterruptedByAnotherRouteLeavesItsNetWhole) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const auto conns = threePadNet(false);
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conns[0], r.data());
    const int net = getField(r.data(), ConnRec::net);
    ConnGet(conns[2], r.data());
    const int other = getField(r.data(), ConnRec::net);
    clickAt(4 * g, 4 * g);
    clickAt(4 * g, 9 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive());
    host->command(pcb::tool::Track);
    clickAt(20 * g, 10 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    ConnGet(pcb::mzGoal().connId, r.data());
    EXPECT_EQ(getField(r.data(), ConnRec::net), other) << "the new route holds the other net's connection";
    host->command(pcb::cmd::Cancel);
    const std::string out = netWhole(ConnNetFirst(net));
    int copper = 0, unrouted = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "copper %d unrouted %d", &copper, &unrouted), 2) << out;
    EXPECT_NE(out.find("whole"), std::string::npos) << out;
    EXPECT_EQ(unrouted, copper - 1) << out;
}

// A click on copper of another net is not a join: the step is refused and nothing changes.
TEST_F(RouteJoin, AClickOnAnotherNetsCopperIsRefused) {
    PadBoardSpec spec;
    spec.layers = 1;
    spec.pads = {{4 * g, 10 * g}, {20 * g, 10 * g}, {14 * g, 4 * g}, {14 * g, 16 * g}};
    spec.links = {{0, 1}, {2, 3}};
    const auto conns = startWith(spec, [](const std::vector<int32_t>& ids) { routeVertical(ids[1]); });
    const auto other = cornersOf(conns[1]);
    clickAt(4 * g, 10 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive());
    const auto held = cornersOf(conns[0]);
    clickAt(14 * g, 10 * g);
    EXPECT_TRUE(pcb::interactiveRouteActive()) << "the route goes on";
    EXPECT_EQ(cornersOf(conns[0]).size(), held.size()) << "nothing of the step was kept";
    EXPECT_EQ(cornersOf(conns[1]).size(), other.size());
    host->command(pcb::cmd::Cancel);
}

// Random nets of four pads: a route from the first pad through a random point to a random pad of
// the net, whatever connection that pad belongs to. Afterwards the net is whole and its ratsnest
// has exactly one line per copper group beyond the first (shapely and networkx).
TEST_F(RouteJoin, RoutesToAnyPadOfTheNetLeaveItWholeWithAMinimalRatsnestOnRandomBoards) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    std::mt19937 rng(78);
    for (int round = 0; round < 12; ++round) {
        PadBoardSpec spec;
        while (spec.pads.size() < 4) {
            const int32_t x = (3 + int(rng() % 6) * 3) * g, y = (3 + int(rng() % 6) * 3) * g;
            if (std::find(spec.pads.begin(), spec.pads.end(), std::make_pair(x, y)) == spec.pads.end())
                spec.pads.push_back({x, y});
        }
        spec.links = {{0, 1}, {1, 2}, {2, 3}};
        const auto conns = startWith(spec, [](const std::vector<int32_t>& ids) { oneNet(ids); });
        const auto [x0, y0] = spec.pads[0];
        const auto [xt, yt] = spec.pads[1 + rng() % 3];
        const int32_t mx = (3 + int(rng() % 16)) * g, my = (3 + int(rng() % 16)) * g;
        clickAt(x0, y0);
        ASSERT_TRUE(pcb::interactiveRouteActive()) << round << ": " << host->lastMessage();
        clickAt(mx, my);
        if (pcb::interactiveRouteActive())
            clickAt(xt, yt);
        if (pcb::interactiveRouteActive())
            host->command(pcb::cmd::Cancel);
        EXPECT_FALSE(pcb::interactiveRouteActive());
        const std::string out = netWhole(conns[0]);
        int copper = 0, unrouted = 0;
        ASSERT_EQ(std::sscanf(out.c_str(), "copper %d unrouted %d", &copper, &unrouted), 2) << out;
        EXPECT_NE(out.find("whole"), std::string::npos) << round << ": " << out;
        EXPECT_EQ(unrouted, copper - 1) << round << ": " << out;
        host.reset();
        DeleteActiveDatabase();
    }
}

} // namespace
} // namespace routetest
