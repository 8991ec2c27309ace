// Reconnection pairs (the spanning tree of a net's points) against scipy's minimum spanning
// tree, the distance rules, and the net pair store of a small board.
#include "placement_fixture.h"

#include "pcb/placement/net_pairs.h"
#include "pcb/placement/reconnect.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>

namespace placetest {
namespace {

using namespace boarddb;
using pcb::placement::Pair;
using pcb::placement::PairList;
using pcb::placement::PairPoint;

double total(const std::vector<Pair>& pairs, int type) {
    double t = 0;
    for (const Pair& p : pairs)
        t += pcb::placement::pairLength(p.toX - p.fromX, p.toY - p.fromY, type);
    return t;
}

TEST(ReconnectionPairs, DistanceRulesWeighOneAxis) {
    struct Case {
        int type;
        int32_t dx, dy, length;
    };
    const Case cases[] = {{1, 10, -3, 13}, {2, 10, 3, 34}, {3, 10, 3, 83}, {4, 10, 3, 83},
                          {4, 3, 10, 83},  {5, 10, 3, 22}, {5, 3, 10, 22}};
    for (const Case& c : cases)
        EXPECT_EQ(pcb::placement::pairLength(c.dx, c.dy, c.type), c.length) << c.type;
}

TEST(ReconnectionPairs, CoincidentPointsMergeAndATouchingFixedPairNeedsNoLink) {
    // Two free points at one place are one node.
    const auto merged = pcb::placement::pairPoints({}, {{0, 0}, {0, 0}, {10, 0}}, 1);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(total(merged, 1), 10);
    // A fixed pair whose end lies on a node: no connecting pair.
    Pair fixed;
    fixed.fromX = 0, fixed.fromY = 0, fixed.toX = 5, fixed.toY = 0;
    const auto tree = pcb::placement::pairPoints({fixed}, {{5, 0}, {5, 7}}, 1);
    EXPECT_EQ(total(tree, 1), 5 + 7);
}

// Random point sets against scipy: six points or fewer (the plain mode) give exactly the
// minimum spanning tree; seven or more (the hashed mode, which prunes candidates) never less,
// and within a quarter more.
TEST(ReconnectionPairs, RandomPointSetsMatchScipysMinimumSpanningTree) {
    TSN_REQUIRE_PYTHON("scipy", "numpy");
    std::mt19937 rng(17);
    std::ostringstream in;
    std::vector<double> ours;
    for (int set = 0; set < 200; ++set) {
        const int n = 2 + set % 40;
        std::vector<PairPoint> pts;
        in << "set";
        for (int i = 0; i < n; ++i) {
            pts.push_back({int32_t(rng() % 1000), int32_t(rng() % 1000)});
            in << ' ' << pts.back().x << ' ' << pts.back().y;
        }
        in << '\n';
        ours.push_back(total(pcb::placement::pairPoints({}, pts, 1), 1));
    }
    const std::string script = R"(
import sys
import numpy as np
from scipy.sparse.csgraph import minimum_spanning_tree
from scipy.spatial.distance import cdist
for line in sys.stdin:
    w = list(map(int, line.split()[1:]))
    p = np.unique(np.array(w).reshape(-1, 2), axis=0)
    d = cdist(p, p, "cityblock")
    print(int(minimum_spanning_tree(d).sum()))
)";
    const auto res = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script}, in.str());
    ASSERT_EQ(res.exitCode, 0) << res.output;
    std::istringstream out(res.output);
    double worst = 1, sum = 0;
    int hashed = 0;
    for (size_t k = 0; k < ours.size(); ++k) {
        double mst = 0;
        ASSERT_TRUE(out >> mst);
        const int n = 2 + int(k) % 40;
        if (n <= 6) {
            EXPECT_EQ(ours[k], mst) << "set " << k;
            continue;
        }
        EXPECT_GE(ours[k], mst) << "set " << k;
        worst = std::max(worst, ours[k] / mst);
        sum += ours[k] / mst, ++hashed;
    }
    EXPECT_LE(worst, 1.5);
    EXPECT_LE(sum / hashed, 1.2);
    std::printf("hashed mode over the minimum: worst %.3f, mean %.3f\n", worst, sum / hashed);
}

// A board of four two-pin parts: R1 and R2 clustered under R1, R3 placed, R4 not placed.
class NetPairs : public PlacementFixture {
protected:
    void SetUp() override {
        PlacementFixture::SetUp();
        startSmallDesign(3000, 3000);
        const int32_t fp = addFootprint("R", {{0, 0}, {100, 0}}, {});
        r1 = addComp("R1", fp, 500, 500);
        r2 = addComp("R2", fp, 500, 800);
        r3 = addComp("R3", fp, 1500, 500);
        r4 = addComp("R4", fp, 2500, 500, CompStateUnplaced);
        uint8_t* c = compRecord(r2);
        setField(c, CompRec::cluster, int16_t(r1));
        CompPut(r2, c);
        c = compRecord(r1);
        setField(c, CompRec::cluster, int16_t(r1));
        CompPut(r1, c);
        inside = addNet("INSIDE");
        addConn(inside, r1, 1, r2, 1);
        toUnplaced = addNet("TO_UNPLACED");
        addConn(toUnplaced, r3, 2, r4, 1);
        plain = addNet("PLAIN");
        addConn(plain, r3, 1, r1, 2);
    }
    int32_t r1 = 0, r2 = 0, r3 = 0, r4 = 0, inside = 0, toUnplaced = 0, plain = 0;
};

TEST_F(NetPairs, ClusterInternalConnectionsHaveNoPairAndUnplacedEndsLieOnTheOtherEnd) {
    pcb::placement::PairInit();
    EXPECT_FALSE(pcb::placement::PairNetList(inside)) << "both ends in one cluster";
    const auto& l = pcb::placement::PairNetList(toUnplaced);
    ASSERT_TRUE(l);
    ASSERT_EQ(l->pairs.size(), 1u);
    EXPECT_EQ(l->pairs[0].toComp, 0);
    EXPECT_EQ(l->pairs[0].toX, l->pairs[0].fromX);
    const auto& p = pcb::placement::PairNetList(plain);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pairs[0].toComp, r1) << "the cluster's master stands for its member";
    EXPECT_EQ(p->pairs[0].toPin, 0);
}

TEST_F(NetPairs, ADragListsOnlyTheNetsThatCrossTheSelection) {
    pcb::placement::PairInit();
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> sel(size_t(h.compCount) + 1, 0);
    sel[size_t(r3)] = 1;
    EXPECT_EQ(pcb::placement::PairSelect(sel), 2); // PLAIN and TO_UNPLACED
    PairList drawn;
    pcb::placement::PairDrag(100, 0, 100, 0, false, drawn);
    EXPECT_EQ(drawn.pairs.size(), 2u);
    // With every part selected only the net to the free end (the unplaced part) crosses.
    std::fill(sel.begin(), sel.end(), 1);
    EXPECT_EQ(pcb::placement::PairSelect(sel), 1);
    pcb::placement::PairDrag(100, 0, 100, 0, false, drawn);
    ASSERT_EQ(drawn.pairs.size(), 1u);
    EXPECT_EQ(drawn.pairs[0].net, toUnplaced);
    PairList gate;
    pcb::placement::PairGateCollect(r3, 1, gate);
    EXPECT_TRUE(gate.pairs.empty()) << "a part without a package has no gates";
}

} // namespace
} // namespace placetest
