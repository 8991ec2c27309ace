/*
 * Places working nodes by hand, lets NodeJoinTrees connect them and judges the lines that come
 * out. The tests on the fixture create nodes with pin(), call NodeJoinTrees(1) and read the piece
 * table back through lines(). oneTree() then checks connectivity, while the total length is
 * compared with a fixed figure or with a spanning tree that networkx computes. Nodes and pieces
 * live in shared working tables, so nodes must be in place before the join and lines() must run
 * after it.
 */
#include "boarddb/nets.h"
#include "boarddb/nodes.h"
#include "ratsnest/node_trees.h"
#include "records/node_graph.h"
#include "records_fixture.h"
#include "tsn_test/support.h"

#include <cstdio>
#include <numeric>
#include <random>
#include <string>

namespace ratsnest_test {
namespace {

using namespace records_test;
using boarddb::rats::NodeDist;
using boarddb::rats::NodeDistMode;
namespace rec = boarddb::rec;

// Net 1 of the records fixture with working nodes standing for pins, joined by nothing yet.
class RatsnestTrees : public RecordsDb {
protected:
    // The base set-up has to come first, since the net is stored in the database it prepares.
    // NodeJoinTrees(1) and the copper piece of a later test refer to this net by number.
    void SetUp() override {
        RecordsDb::SetUp();
        auto n = net("N1");
        NetPut(NetCreate(), n.data());
    }
    // The node id doubles as the pin number on component 1, so two nodes stay distinct pins even
    // when their coordinates coincide.
    static int32_t pin(int32_t x, int32_t y) {
        const int32_t id = NodeCreate(NodeWorkingNet);
        rec::WorkNode& node = rec::workNode(id);
        node.x = x, node.y = y, node.low = 1, node.high = 1;
        node.comp = 1, node.pin = int16_t(id);
        return id;
    }
    // The unrouted lines the joining added, as node pairs, and their total truncated length.
    struct Lines {
        std::vector<std::pair<int32_t, int32_t>> ends;
        int64_t length = 0;
    };
    // Reads piece slots from 1 and skips the empty ones. Copper a test added itself is counted as
    // well. The pin fields are taken as working node ids, and each distance is truncated before it
    // is summed.
    static Lines lines() {
        Lines out;
        for (int32_t j = 1; j <= rec::pieceSlots(); ++j) {
            const uint8_t* p = rec::piece(j);
            if (!p)
                continue;
            const int32_t a = getField(p, ConnRec::fromPin), b = getField(p, ConnRec::toPin);
            out.ends.emplace_back(a, b);
            const rec::WorkNode& na = rec::workNode(a);
            const rec::WorkNode& nb = rec::workNode(b);
            out.length += NodeDist(NodeDistMode::Straight, na.x, na.y, nb.x, nb.y);
        }
        return out;
    }
    // Whether the lines join every working node into one tree.
    static bool oneTree(const Lines& l) {
        // Union-find over node ids from 1, so slot 0 stays unused. With one node or none the final
        // loop does not run and the result is true. Cycles are not detected here; the tests pair
        // this with a count of n - 1 lines.
        const int32_t n = NodeGetMax(NodeWorkingNet);
        std::vector<int32_t> up(size_t(n) + 1);
        std::iota(up.begin(), up.end(), 0);
        const auto root = [&](int32_t v) {
            while (up[size_t(v)] != v)
                v = up[size_t(v)] = up[size_t(up[size_t(v)])];
            return v;
        };
        for (auto [a, b] : l.ends)
            up[size_t(root(a))] = root(b);
        for (int32_t v = 2; v <= n; ++v)
            if (root(v) != root(1))
                return false;
        return true;
    }
    // The weight of a minimum spanning tree of the nodes by truncated distances, from networkx.
    static int64_t networkxSpanningLength() {
        // The script builds the complete graph and truncates each edge weight as lines() does, so
        // the two totals can be compared for equality instead of within a tolerance.
        std::string points;
        for (int32_t id = 1; id <= NodeGetMax(NodeWorkingNet); ++id)
            points += std::to_string(rec::workNode(id).x) + " " + std::to_string(rec::workNode(id).y) + "\n";
        const char* script =
            "import sys, math, networkx as nx\n"
            "pts = [tuple(map(int, l.split())) for l in sys.stdin if l.strip()]\n"
            "g = nx.Graph()\n"
            "for i, p in enumerate(pts):\n"
            "    for j in range(i + 1, len(pts)):\n"
            "        q = pts[j]\n"
            "        g.add_edge(i, j, weight=int(math.sqrt((p[0]-q[0])**2 + (p[1]-q[1])**2)))\n"
            "t = nx.minimum_spanning_tree(g)\n"
            "print(int(sum(d['weight'] for _, _, d in t.edges(data=True))))\n";
        const auto run = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script}, points);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return std::stoll(run.output);
    }
};

// Manhattanish gives 100 + 50 / 2 = 125 whichever axis is longer; Straight truncates sqrt(12500) =
// 111.8 to 111. The last span does not fit in 32 bits, so the result must be wider.
TEST(RatsnestDistances, TwoModes) {
    EXPECT_EQ(NodeDist(NodeDistMode::Manhattanish, 0, 0, 100, 50), 125);
    EXPECT_EQ(NodeDist(NodeDistMode::Manhattanish, 0, 0, 50, 100), 125);
    EXPECT_EQ(NodeDist(NodeDistMode::Straight, 0, 0, 100, 50), 111);
    EXPECT_EQ(NodeDist(NodeDistMode::Straight, -2147483647, 0, 2147483647, 0), 4294967294LL)
        << "no overflow across the coordinate range";
}

TEST_F(RatsnestTrees, PinsInARowAreJoinedByTheShortestLines) {
    pin(0, 0);
    pin(100, 0);
    pin(1000, 0);
    boarddb::rats::NodeJoinTrees(1);
    const Lines l = lines();
    ASSERT_EQ(l.ends.size(), 2u);
    EXPECT_EQ(l.length, 1000) << "0-100 and 100-1000";
    EXPECT_TRUE(oneTree(l));
}

// lines() also returns the copper piece, so a count of 1 means the join added nothing; a needless
// ratsnest line would make it 2.
TEST_F(RatsnestTrees, NodesJoinedByCopperNeedNoLine) {
    const int32_t a = pin(0, 0), b = pin(500, 0);
    std::vector<uint8_t> copper(ConnRec::bufferSize);
    setField(copper, ConnRec::fromPin, a);
    setField(copper, ConnRec::toPin, b);
    setField(copper, ConnRec::net, 1);
    setField(copper, ConnRec::cornerCount, 2);
    rec::addPiece(copper);
    boarddb::rats::NodeJoinTrees(1);
    EXPECT_EQ(lines().ends.size(), 1u) << "only the copper piece";
}

// Equal distances can allow several minimum trees, but they share one total, so the length is
// compared and not the chosen pairs. 119 lines that connect 120 nodes leave no room for a cycle.
TEST_F(RatsnestTrees, TheLinesFormAMinimumSpanningTree) {
    TSN_REQUIRE_PYTHON("networkx");
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int32_t> coord(-50000, 50000);
    for (int32_t i = 0; i < 120; ++i)
        pin(coord(random), coord(random));
    boarddb::rats::NodeJoinTrees(1);
    const Lines l = lines();
    EXPECT_EQ(l.ends.size(), 119u);
    EXPECT_TRUE(oneTree(l));
    EXPECT_EQ(l.length, networkxSpanningLength());
}

TEST_F(RatsnestTrees, ManyTreesAreFirstJoinedWindowByWindow) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> coord(0, 100000);
    for (int32_t i = 0; i < 250; ++i)
        pin(coord(random), coord(random));
    boarddb::rats::NodeJoinTrees(1);
    const Lines l = lines();
    EXPECT_EQ(l.ends.size(), 249u);
    EXPECT_TRUE(oneTree(l));
}

TEST_F(RatsnestTrees, CollinearPinsBeyondTheWindowLimitStillEnd) {
    TSN_REQUIRE_PYTHON("networkx");
    // 7919 and 230 share no factor, so the products modulo 230 hit each value from 0 to 229 once:
    // x runs 0, 9900, 19800, 6700 and so on. The pins fill a row at a spacing of 100 but are
    // created out of order, and the shortest tree is the 229 gaps.
    for (int32_t i = 0; i < 230; ++i)
        pin((i * 7919) % 230 * 100, 500);
    boarddb::rats::NodeJoinTrees(1);
    const Lines l = lines();
    EXPECT_EQ(l.ends.size(), 229u);
    EXPECT_TRUE(oneTree(l));
    EXPECT_EQ(l.length, 229 * 100);
    EXPECT_EQ(l.length, networkxSpanningLength());
}

} // namespace
} // namespace ratsnest_test
