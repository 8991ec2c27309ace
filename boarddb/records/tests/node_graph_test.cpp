/*
 * Checks the node tables kept for each net and the rebuild that turns a net's routes into
 * connections meeting at shared nodes. The first tests work on the tables directly: creating,
 * finding, linking and deleting nodes. The others place four pads, store routes between them, run
 * NodeBuildNet or NodeBuildAll and read the net's connections back from the design. NodeBuildNet
 * is called with no edit level open, while NodeBuildAll needs one from its caller.
 */
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/nets.h"
#include "boarddb/nodes.h"
#include "route_builder.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace records_test {
namespace {

using RecordsNodeTables = RecordsDb;

// Fields not set here stay zero, which lets a test compare a whole stored record with a freshly
// built one.
std::vector<uint8_t> nodeRecord(int32_t x, int32_t y, uint8_t low, uint8_t high) {
    std::vector<uint8_t> r(NodeRec::size);
    setField(r, NodeRec::x, x);
    setField(r, NodeRec::y, y);
    setField(r, NodeRec::firstLayer, low);
    setField(r, NodeRec::secondLayer, high);
    return r;
}

TEST_F(RecordsNodeTables, NodesAreCreatedFoundWidenedAndLinked) {
    buildBoard();
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_EQ(NodeCreate(2), i + 1) << "ids count from 1 per net";
    // The working net has a node table of its own, so its count starts at 1 although net 2 already
    // holds three nodes.
    EXPECT_EQ(NodeCreate(NodeWorkingNet), 1);
    EXPECT_EQ(NodeGetMax(1), 0);
    EXPECT_EQ(NodeGetMax(2), 3);
    auto wide = nodeRecord(100, 100, 1, 4), narrow = nodeRecord(200, 200, 2, 2),
         high = nodeRecord(300, 300, 3, 5);
    NodePut(2, 1, wide.data());
    NodePut(2, 2, narrow.data());
    NodePut(2, 3, high.data());
    // Each search asks for layers 2 to 3. Node 1 spans 1 to 4 and matches as it is; node 2 spans 2
    // to 2 and grows to 2 to 3; node 3 spans 3 to 5, shares only layer 3 and gives 0. NodeFind can
    // therefore change a stored node, which the NodeGet below confirms.
    EXPECT_EQ(NodeFind(2, 100, 100, 2, 3), 1) << "a span holding the one asked for";
    EXPECT_EQ(NodeFind(2, 200, 200, 2, 3), 2) << "a span inside it is widened";
    std::vector<uint8_t> got(NodeRec::size);
    NodeGet(2, 2, got.data());
    EXPECT_EQ(got, nodeRecord(200, 200, 2, 3));
    EXPECT_EQ(NodeFind(2, 300, 300, 2, 3), 0) << "a span that only overlaps is passed over";

    NodeAddConn(2, 1, 7);
    NodeAddConn(2, 1, 7);
    NodeAddConn(2, 1, 9);
    // NodeConnNext takes no node: it continues the walk that NodeConnFirst started, so the two
    // calls belong together.
    EXPECT_EQ(NodeConnFirst(2, 1), 7);
    EXPECT_EQ(NodeConnNext(), 9) << "one link per connection";
    EXPECT_EQ(NodeConnNext(), 0);
    NodeDeleteConn(2, 1, 7);
    EXPECT_EQ(NodeConnFirst(2, 1), 9);
    EXPECT_EQ(NodeConnFirst(2, 2), 0);
}

TEST_F(RecordsNodeTables, DeletingANodeMovesTheLastIntoItsPlace) {
    buildBoard();
    for (int32_t i = 1; i <= 5; ++i) {
        ASSERT_EQ(NodeCreate(1), i);
        auto n = nodeRecord(i * 100, 0, 1, 1);
        NodePut(1, i, n.data());
    }
    // The far end has component 0, and its pin field then holds a node id, here 5. The connection
    // and node 5 thus refer to each other, and both references must survive the move.
    auto r = route(1, 1, 1, 0, 5, {{-500, 0, 1, 0, 50}, {500, 0}});
    const int32_t conn = putNewConn(r);
    NodeAddConn(1, 5, conn);
    // Node 5 takes the free id 2, so ids stay 1 to 4 without a gap. A node id kept across
    // NodeDelete may name another node or none.
    NodeDelete(1, 2);
    EXPECT_EQ(NodeGetMax(1), 4);
    std::vector<uint8_t> got(NodeRec::size);
    NodeGet(1, 2, got.data());
    EXPECT_EQ(getField(got, NodeRec::x), 500);
    EXPECT_EQ(getField(connAt(conn), ConnRec::toPin), 2) << "the connection names the node by its new id";
    EXPECT_EQ(NodeConnFirst(1, 2), conn);
}

// Four one-pad parts at the corners of a square on net 2 of the board.
class RecordsNodeBuild : public RecordsDb {
protected:
    void SetUp() override {
        RecordsDb::SetUp();
        buildBoard();
        auto pin = footprint("PIN", {{0, 0}}, 2);
        // The footprint is stored first because the components refer to it by id.
        const int32_t fp = SymCreate();
        SymPut(fp, pin.data());
        for (auto [name, x, y] : {std::tuple{"A", 0, 0}, std::tuple{"B", 1000, 1000},
                                  std::tuple{"C", 0, 1000}, std::tuple{"D", 1000, 0}}) {
            auto c = component(name, fp, x, y);
            CompPut(CompCreate(), c.data());
        }
    }
    // buildBoard has already created components, so the four parts are looked up by name instead
    // of by assumed ids.
    static int32_t comp(const char* name) { return CompFind(name); }
    // The net's connections as their corner points.
    static std::vector<std::vector<Crn>> netRoutes(int32_t net) {
        std::vector<std::vector<Crn>> out;
        for (int32_t c = ConnNetFirst(net); c != 0; c = ConnNetNext(c))
            out.push_back(cornersOf(connAt(c)));
        return out;
    }
};

TEST_F(RecordsNodeBuild, CrossingRoutesMeetAtANewNode) {
    auto ab = route(2, comp("A"), 1, comp("B"), 1, {{0, 0, 1, 0, 50}, {1000, 1000}});
    auto cd = route(2, comp("C"), 1, comp("D"), 1, {{0, 1000, 1, 0, 50}, {1000, 0}});
    putNewConn(ab);
    putNewConn(cd);
    NodeBuildNet(2);
    EXPECT_EQ(AltGetDepth(), 0);
    const auto routes = netRoutes(2);
    // Three connections are enough to join four pads. Each runs from one pad through (500, 500) to
    // another, so the crossing is a middle corner and the outer ends are pads.
    ASSERT_EQ(routes.size(), 3u) << "the crossing joins the four pads";
    std::set<std::pair<int32_t, int32_t>> ends;
    for (const auto& r : routes) {
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[1].x, 500);
        EXPECT_EQ(r[1].y, 500);
        EXPECT_EQ(r[0].layer, 1);
        ends.insert({r.front().x, r.front().y});
        ends.insert({r.back().x, r.back().y});
    }
    EXPECT_EQ(ends.size(), 4u);
}

// The rebuild of every net runs inside the caller's edit level and reaches the design only
// with its install; without a level it is a fatal error.
TEST_F(RecordsNodeBuild, EveryNetIsRebuiltInTheCallersLevel) {
    auto ab = route(2, comp("A"), 1, comp("B"), 1, {{0, 0, 1, 0, 50}, {1000, 1000}});
    auto cd = route(2, comp("C"), 1, comp("D"), 1, {{0, 1000, 1, 0, 50}, {1000, 0}});
    putNewConn(ab);
    putNewConn(cd);
    EXPECT_FATAL(NodeBuildAll(), 5239673);
    AltPush();
    NodeBuildAll();
    EXPECT_EQ(AltGetDepth(), 1) << "the caller's level stays open";
    EXPECT_EQ(netRoutes(2).size(), 2u) << "nothing in the design yet";
    AltPop(1);
    const auto routes = netRoutes(2);
    ASSERT_EQ(routes.size(), 3u) << "the crossing joins the four pads";
    for (const auto& r : routes) {
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(std::pair(r[1].x, r[1].y), std::pair(500, 500));
    }
}

TEST_F(RecordsNodeBuild, AStyleWithoutReconnectionIsLeftAlone) {
    auto ab = route(2, comp("A"), 1, comp("B"), 1, {{0, 0, 1, 0, 50}, {1000, 1000}});
    const int32_t id = putNewConn(ab);
    std::vector<uint8_t> n(NetRec::size);
    NetGet(2, n.data());
    // NetPut derives the no-reconnect flag from this style, and the rebuild then leaves the stored
    // route byte for byte as it was. The count of 2 is this route and the one buildBoard made.
    setField(n, NetRec::style, NetStyleNone);
    NetPut(2, n.data());
    const auto before = connAt(id);
    NodeBuildNet(2);
    EXPECT_EQ(connAt(id), before);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.connCount, 2);
}

TEST_F(RecordsNodeBuild, UnroutedStretchesAreLeftToTheRatsnest) {
    auto partly = route(2, comp("A"), 1, comp("D"), 1, {{0, 0, 1, 0, 50}, {500, 0, 0, 0, 50}, {1000, 0}});
    putNewConn(partly);
    NodeBuildNet(2);
    const auto routes = netRoutes(2);
    ASSERT_EQ(routes.size(), 1u);
    std::vector<uint8_t> n(NetRec::size);
    NetGet(2, n.data());
    // A corner's layer and width belong to the stretch that leaves it. The routed half from (0, 0)
    // keeps layer 1 and width 50; the unrouted half from (500, 0) is drawn anew and takes the
    // net's width instead of its old 50.
    EXPECT_EQ(routes[0],
              (std::vector<Crn>{{0, 0, 1, 0, 50}, {500, 0, 0, 0, getField(n, NetRec::width)}, {1000, 0}}))
        << "the ratsnest closes the gap from the stub's end, as wide as the net";
}

// A fifth part E on the point of D: the zero-length connection between them keeps E on the net,
// whatever else reaches D.
TEST_F(RecordsNodeBuild, APadOnTheSamePointAsAnotherStaysOnTheNet) {
    const struct {
        const char* name;
        const char* toD; // the part whose connection reaches D
        bool routed;
    } cases[] = {{"a route ends at D", "A", true}, {"an unrouted line ends at D", "C", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Both cases share one test body, so the board is torn down and built again to keep the
        // first case's parts and routes out of the second.
        TearDown();
        SetUp();
        auto pin = footprint("PIN2", {{0, 0}}, 2);
        const int32_t fp = SymCreate();
        SymPut(fp, pin.data());
        auto e = component("E", fp, 1000, 0);
        CompPut(CompCreate(), e.data());
        const int32_t from = comp(k.toD);
        const int32_t fy = k.routed ? 0 : 1000; // A at (0, 0), C at (0, 1000)
        auto toD = route(2, from, 1, comp("D"), 1, {{0, fy, uint8_t(k.routed ? 1 : 0), 0, 50}, {1000, 0}});
        putNewConn(toD);
        auto de = route(2, comp("D"), 1, comp("E"), 1, {{1000, 0}, {1000, 0}});
        putNewConn(de);
        NodeBuildNet(2);
        std::set<int32_t> parts;
        for (int32_t c = ConnNetFirst(2); c != 0; c = ConnNetNext(c)) {
            const auto r = connAt(c);
            parts.insert(getField(r, ConnRec::fromComp));
            parts.insert(getField(r, ConnRec::toComp));
        }
        // The set must match exactly: losing E would leave it out, and a connection ending on a
        // bare node would add component 0.
        EXPECT_EQ(parts, (std::set<int32_t>{from, comp("D"), comp("E")}));
    }
}

} // namespace
} // namespace records_test
