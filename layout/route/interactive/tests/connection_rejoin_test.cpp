// Complete (30550) and complete on the area (31208) while routing by hand: the route's open end
// rejoined to the nearest end or copper of the net's other connections, refused when there is
// none, and the locked duplicate; the finished copper judged by networkx.
#include "route_session.h"

#include "pcb/route/interactive/conn_rejoin.h"
#include "pcb/route/interactive/interactive_route.h"

#include "boarddb/conn_edit.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace routetest {
namespace {

class ConnectionRejoin : public RouteSession {
protected:
    // One net of pads A (4,4), B (14,4) and C (4,14): connections A-B and B-C.
    std::vector<int32_t> startNet(const std::function<void(const std::vector<int32_t>&)>& more = {}) {
        PadBoardSpec spec;
        spec.pads = {{4 * g, 4 * g}, {14 * g, 4 * g}, {4 * g, 14 * g}};
        spec.links = {{0, 1}, {1, 2}};
        return startWith(spec, [&](const std::vector<int32_t>& conns) {
            oneNet(conns);
            if (more)
                more(conns);
        });
    }
    static std::vector<uint8_t> record(int32_t id) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(id, r.data());
        return r;
    }
    static int16_t toComp(int32_t id) { return getField(record(id).data(), ConnRec::toComp); }
};

// The net's connections as "from-to" pairs of components with their routed segment count, sorted:
// an undo may give the connections other ids, so the net is compared as a whole.
std::vector<std::string> netState(int net) {
    std::vector<std::string> out;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(id, r.data());
        int routed = 0;
        for (int i = 0; i + 1 < getField(r.data(), ConnRec::cornerCount); ++i)
            routed += getField(element(r.data(), ConnRec::corners, i), ConnCorner::layer) != 0;
        int16_t a = getField(r.data(), ConnRec::fromComp), b = getField(r.data(), ConnRec::toComp);
        out.push_back(std::to_string(std::min(a, b)) + "-" + std::to_string(std::max(a, b)) + ":" +
                      std::to_string(routed));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A click nearer to C than to the route's own end B: the connection takes C as its end, a copy
// keeps B joined, and at the route's end the net's ratsnest is rebuilt (B to its nearest pin).
TEST_F(ConnectionRejoin, AClickNearerAnotherEndOfTheNetTakesThatEndAndTheRouteIsOneUndo) {
    TSN_REQUIRE_PYTHON("networkx");
    const auto conns = startNet();
    const int16_t compC = toComp(conns[1]);
    const int net = getField(record(conns[0]).data(), ConnRec::net);
    const auto before = netState(net);
    clickAt(4 * g, 4 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    clickAt(4 * g, 9 * g);
    EXPECT_TRUE(pcb::interactiveRouteActive()) << "the rubber band goes on to the new end";
    EXPECT_EQ(toComp(conns[0]), compC) << "the route now ends at C, nearer than B";
    auto c = cornersOf(conns[0]);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ((std::vector<int32_t>{c[2].x, c[2].y}), (std::vector<int32_t>{4 * g, 14 * g}));
    EXPECT_EQ(c[1].layer, 0) << "the stretch to C is still to be routed";
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(netState(net).size(), 3u) << "a copy of the old connection keeps B joined";

    clickAt(4 * g, 14 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive()) << "the route ended on C";
    EXPECT_EQ(networkx(conns[0]), std::to_string(4 * g) + "," + std::to_string(4 * g) + " " +
                                      std::to_string(4 * g) + "," + std::to_string(14 * g) + "\njoined\n");
    EXPECT_EQ(netState(net).size(), 2u) << "the rebuilt ratsnest joins B once";
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(netState(net), before) << "one undo takes the whole route back";
}

// B-C routed C (4,14) - (14,14) - B: from (12,11), nearer to B than to C, the corner (14,14) of
// that copper is nearer than the pad B, so the route joins the copper there and follows it to B.
TEST_F(ConnectionRejoin, CompleteJoinsTheCopperOfTheOtherConnectionWhereItIsNearer) {
    TSN_REQUIRE_PYTHON("networkx");
    const auto conns = startNet([](const std::vector<int32_t>& ids) {
        std::vector<uint8_t> r = record(ids[1]);
        if (getField(r.data(), ConnRec::fromComp) != getField(record(ids[0]).data(), ConnRec::toComp))
            ConnReverse(r.data()); // from C
        const int32_t xs[] = {4, 14, 14}, ys[] = {14, 14, 4};
        setField(r.data(), ConnRec::cornerCount, int16_t(3));
        for (int i = 0; i < 3; ++i) {
            uint8_t* e = element(r.data(), ConnRec::corners, i);
            std::memset(e, 0, ConnCorner::size);
            setField(e, ConnCorner::x, xs[i] * kGrid);
            setField(e, ConnCorner::y, ys[i] * kGrid);
            setField(e, ConnCorner::layer, uint8_t(i < 2 ? 1 : 0));
            setField(e, ConnCorner::width, i < 2 ? kWidth : 0);
        }
        ConnPut(ids[1], r.data());
    });
    clickAt(4 * g, 4 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    clickAt(12 * g, 11 * g); // nearer to B than to C, but nearer still to the copper's corner
    ASSERT_EQ(cornersOf(conns[0]).back().x, 14 * g) << "still heading for B";
    host->command(30550);
    auto c = cornersOf(conns[0]);
    ASSERT_GE(c.size(), 4u);
    const size_t n = c.size();
    EXPECT_EQ((std::vector<int32_t>{c[n - 2].x, c[n - 2].y}), (std::vector<int32_t>{14 * g, 14 * g}));
    EXPECT_EQ(c[n - 3].layer, 0) << "a gap from the route to the copper's corner";
    EXPECT_EQ(c[n - 2].layer, 1) << "then along the copper to B";
    EXPECT_EQ((std::vector<int32_t>{c[n - 1].x, c[n - 1].y}), (std::vector<int32_t>{14 * g, 4 * g}));
    clickAt(14 * g, 14 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive()) << host->lastMessage();
    const std::string join = networkx(conns[0]);
    EXPECT_NE(join.find("joined"), std::string::npos) << join;
    EXPECT_NE(join.find(std::to_string(14 * g) + "," + std::to_string(4 * g)), std::string::npos) << join;
}

// Nothing else of the net to join (a net of two pads): complete changes nothing, the route goes on.
TEST_F(ConnectionRejoin, CompleteWithNothingToJoinChangesNothing) {
    const auto conns = startBoard();
    clickAt(4 * g, 4 * g);
    clickAt(4 * g, 8 * g);
    const auto before = record(conns[0]);
    host->command(30550);
    EXPECT_TRUE(pcb::interactiveRouteActive());
    EXPECT_EQ(record(conns[0]), before);
    host->command(pcb::cmd::Cancel);
}

// Complete on the area (Copy while routing): the route so far is locked, a copy of it with a
// stretch open becomes a new connection of the net, the net is no longer reconnected, and the
// route goes on along the locked connection to its far pad; one undo takes all of it back.
TEST_F(ConnectionRejoin, CompleteOnTheAreaLocksTheRouteAndAddsADuplicate) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const auto conns = startNet();
    DbRec h;
    DbGet(&h);
    const int32_t count = h.connCount;
    const auto netBefore = netState(getField(record(conns[0]).data(), ConnRec::net));
    clickAt(4 * g, 4 * g);
    clickAt(7 * g, 5 * g);
    host->command(31208);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << "the route goes on: " << host->lastMessage();
    EXPECT_EQ(pcb::mzGoal().connId, conns[0]);
    DbGet(&h);
    ASSERT_EQ(h.connCount, count + 1) << host->lastMessage();
    const auto locked = record(conns[0]);
    for (int i = 0; i < getField(locked.data(), ConnRec::cornerCount); ++i)
        EXPECT_TRUE(getField(element(locked.data(), ConnRec::corners, i), ConnCorner::flags) &
                    ConnCornerLocked);
    const auto dup = record(h.connCount);
    EXPECT_EQ(getField(dup.data(), ConnRec::net), getField(locked.data(), ConnRec::net));
    EXPECT_EQ(getField(dup.data(), ConnRec::toComp), getField(locked.data(), ConnRec::toComp));
    bool open = false;
    for (int i = 0; i + 1 < getField(dup.data(), ConnRec::cornerCount); ++i)
        open = open || getField(element(dup.data(), ConnRec::corners, i), ConnCorner::layer) == 0;
    EXPECT_TRUE(open) << "the duplicate has a stretch left to route";
    uint8_t net[NetRec::size];
    NetGet(getField(locked.data(), ConnRec::net), net);
    EXPECT_TRUE(getField(net, NetRec::flags) & NetFlagNoReconnect);

    // On to the far pad: the locked connection is routed from pad to pad (networkx), the copy
    // keeps its open stretch.
    clickAt(14 * g, 4 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive()) << host->lastMessage();
    const std::string join = networkx(conns[0]);
    EXPECT_NE(join.find("\njoined\n"), std::string::npos) << join;
    DbGet(&h);
    EXPECT_EQ(h.connCount, count + 1);
    host->command(pcb::cmd::Undo);
    DbGet(&h);
    EXPECT_EQ(h.connCount, count) << "one undo level";
    EXPECT_EQ(netState(getField(record(conns[0]).data(), ConnRec::net)), netBefore);
}

} // namespace
} // namespace routetest
