// Cluster assignment and bubble placement: the partition keeps connected components together
// (counted by networkx against a random partition of the same sizes), clusters land on the
// board with their masters, and groups travel together.
#include "placement_fixture.h"

#include "pcb/placement/anneal.h"
#include "pcb/placement/clusters.h"
#include "pcb/placement/comp_table.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"

#include <algorithm>
#include <map>
#include <random>
#include <sstream>

namespace placetest {
namespace {

using namespace boarddb;
namespace pl = pcb::placement;

// Checks how components are gathered into clusters and what the bubble pass does with them. Each
// board test opens an edit level, runs ClusterAssign or ClusterPlace, closes the level with
// AltPop(1) and then reads the component records. A record's cluster field holds the number of its
// master component, or 0 for none, and the checks on grouping rest on that. The quality check
// passes connections and clusters as text to a Python script, which counts independently of the
// placer.
class Clusters : public PlacementFixture {};

// Values outside the range are replaced instead of refused: 0 and -3 give 8, 1 is raised to 2, and
// 300 is cut to 255. A value inside it, such as 40, passes unchanged.
TEST(ClusterTargets, ZeroGivesEightOneGivesTwoAndAtMost255) {
    EXPECT_EQ(pl::clusterTarget(0), 8);
    EXPECT_EQ(pl::clusterTarget(-3), 8);
    EXPECT_EQ(pl::clusterTarget(1), 2);
    EXPECT_EQ(pl::clusterTarget(40), 40);
    EXPECT_EQ(pl::clusterTarget(300), 255);
}

TEST_F(Clusters, WithoutClustersTheBubblePassChangesNothing) {
    startSmallDesign(2000, 2000);
    const int32_t fp = addFootprint("R", {{0, 0}, {100, 0}}, {-50, -50, 150, 50});
    const int32_t a = addComp("R1", fp, 300, 300);
    const int32_t x = compX(a);
    openEdit();
    // No ClusterAssign has run, so no part has a cluster. The pass still returns 1; that it found
    // nothing shows only in clustersFound.
    EXPECT_EQ(pl::ClusterPlace(nullptr, 5, 50), 1);
    AltPop(1);
    EXPECT_EQ(compX(a), x);
    EXPECT_FALSE(pl::bubbleState().clustersFound);
}

// The nets that span more than one cluster, counted by networkx over the graph of components
// joined by connections, for the clusters the records name and for a random partition.
TEST_F(Clusters, AssignmentSpansFewerNetsThanARandomPartitionAndWritesMasters) {
    TSN_REQUIRE_PYTHON("networkx");
    BoardSpec spec;
    spec.components = 80;
    spec.seed = 9;
    spec.powerNets = false;
    spec.placed = true;
    buildPlacementBoard(spec);
    openEdit();
    ASSERT_EQ(pl::ClusterAssign(nullptr, 10, 50, 8), 1);
    AltPop(1);
    DbRec h;
    DbGet(&h);
    std::map<int32_t, int32_t> cluster; // component -> its master
    for (int32_t c = 1; c <= h.compCount; ++c)
        cluster[c] = getField(compRecord(c), CompRec::cluster);
    // Every clustered component sits on its master's cluster, whose master has the most pads.
    std::map<int32_t, std::vector<int32_t>> members;
    // Parts with cluster 0 are left out, or they would look like one more cluster with master 0.
    for (const auto& [c, m] : cluster)
        if (m != 0)
            members[m].push_back(c);
    // With a single cluster the shuffled partition would be identical to the assigned one, and the
    // comparison at the end would say nothing.
    ASSERT_GE(members.size(), 2u);
    for (const auto& [m, list] : members) {
        EXPECT_EQ(cluster[m], m) << "a master belongs to its own cluster";
        const int32_t mpads = SymPads(getField(compRecord(m), CompRec::footprint));
        for (int32_t c : list) {
            EXPECT_LE(SymPads(getField(compRecord(c), CompRec::footprint)), mpads);
            // Members are expected at the same x as their master.
            EXPECT_EQ(compX(c), compX(m));
        }
    }
    std::ostringstream in;
    std::vector<int32_t> sizes;
    for (const auto& [m, list] : members)
        sizes.push_back(int32_t(list.size()));
    std::vector<int32_t> order;
    for (const auto& [c, m] : cluster)
        if (m != 0)
            order.push_back(c);
    // The fixed seed repeats the order from run to run, though another standard library may
    // shuffle differently.
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    std::map<int32_t, int32_t> random;
    size_t at = 0;
    // Cuts the shuffled list into runs of the real cluster sizes: sizes 3 and 2 put the first
    // three parts in cluster 1 and the next two in 2. The sizes add up to the list's length, so
    // `at` cannot run past the end. Labels start at 1 because 0 means unclustered.
    for (size_t k = 0; k < sizes.size(); ++k)
        for (int32_t i = 0; i < sizes[k]; ++i)
            random[order[at++]] = int32_t(k + 1);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
        const int32_t f = getField(r, ConnRec::fromComp), t = getField(r, ConnRec::toComp);
        in << "edge " << getField(r, ConnRec::net) << ' ' << f << ' ' << t << '\n';
    }
    for (const auto& [c, m] : cluster)
        in << "part " << c << ' ' << m << ' ' << (random.count(c) ? random[c] : 0) << '\n';
    // Each net becomes a graph, and every connected piece of it counts once if its parts lie in
    // more than one cluster. Edges 1-2 and 2-3 with clusters 5, 5 and 9 add one. An unclustered
    // part counts as cluster 0, so a piece joining it to a clustered part spans as well.
    const std::string script = R"(
import sys
import networkx as nx
nets, assigned, rand = {}, {}, {}
for line in sys.stdin:
    w = line.split()
    if w[0] == "edge":
        nets.setdefault(w[1], nx.Graph()).add_edge(int(w[2]), int(w[3]))
    else:
        assigned[int(w[1])] = int(w[2])
        rand[int(w[1])] = int(w[3])
def spanning(clusters):
    n = 0
    for g in nets.values():
        for comp in nx.connected_components(g):
            if len({clusters.get(c, 0) for c in comp}) > 1:
                n += 1
    return n
print(spanning(assigned), spanning(rand))
)";
    const auto res = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script}, in.str());
    ASSERT_EQ(res.exitCode, 0) << res.output;
    int assignedSpan = 0, randomSpan = 0;
    std::istringstream(res.output) >> assignedSpan >> randomSpan;
    // Whole-number form of "less than three quarters": against 40 random spans, 29 passes (116 <
    // 120) and 30 fails.
    EXPECT_LT(assignedSpan * 4, randomSpan * 3) << res.output;
}

TEST_F(Clusters, AGroupEndsInOneClusterAndALockedMemberStaysUnclustered) {
    startSmallDesign(4000, 4000);
    const int32_t fp = addFootprint("R", {{0, 0}, {100, 0}}, {-50, -50, 150, 50});
    std::vector<int32_t> parts;
    for (int i = 0; i < 12; ++i)
        parts.push_back(
            addComp("R" + std::to_string(i + 1), fp, 200 + 250 * i, 300, 0, int16_t(i < 4 ? 7 : 0)));
    // The locked part shares group 7 with the first four parts and gets a net to the first of
    // them, so both pull it towards their cluster.
    const int32_t locked = addComp("L1", fp, 3000, 3000, CompStateLocked, 7);
    // Pin 2 of each part goes to pin 1 of the next: eleven nets that chain all twelve parts.
    for (int i = 0; i + 1 < 12; ++i)
        addConn(addNet("N" + std::to_string(i)), parts[size_t(i)], 2, parts[size_t(i + 1)], 1);
    addConn(addNet("NL"), parts[0], 1, locked, 1);
    const int32_t lx = compX(locked);
    openEdit();
    ASSERT_EQ(pl::ClusterAssign(nullptr, 10, 50, 3), 1);
    AltPop(1);
    const int16_t first = getField(compRecord(parts[0]), CompRec::cluster);
    // Without this check the loop below would also pass if all four parts were left at 0.
    EXPECT_NE(first, 0);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(getField(compRecord(parts[size_t(i)]), CompRec::cluster), first) << i;
    EXPECT_EQ(getField(compRecord(locked), CompRec::cluster), 0);
    EXPECT_EQ(compX(locked), lx);
}

} // namespace
} // namespace placetest
