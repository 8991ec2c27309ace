// ReconnAltNet on random nets, checked outside our code: pins at random places, each net's pins
// first joined by a random tree of ratsnest lines, a quarter of the pins on a padstack without
// copper; every net recomputed from the edit store in a level of its own, the design saved, and
// the saved records read by an independent reader (layout/edit/tests/board_records.py).
// networkx shows each net's pins in one piece with pins - 1 connections, whose length is that of
// the minimum spanning tree by straight-line distance, which is how the engine measures.
#include "boarddb/connections.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/padstacks.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "ratsnest_fixture.h"
#include "tsn_test/support.h"

#include <algorithm>
#include <random>
#include <set>
#include <string>

namespace ratsnest_test {
namespace {

// Arguments: the project folder and the saved design; input lines "net comp pin", the pins each
// net must join. Prints the faults found, then "checked <nets> bad <n>".
constexpr const char* kSpanningTreeScript = R"(
import os, sys, math, networkx as nx
sys.path.insert(0, os.path.join(sys.argv[1], 'layout', 'edit', 'tests'))
import board_records
board = board_records.read(sys.argv[2])
comps = board['comps']
expected, conns = {}, {}
for line in sys.stdin:
    f = line.split()
    if f:
        expected.setdefault(int(f[0]), []).append((int(f[1]), int(f[2])))
for c in board['conns']:
    conns.setdefault(c['net'], []).append(c)
bad = 0
for net, pins in sorted(expected.items()):
    cs = conns.get(net, [])
    g = nx.Graph()
    length = 0.0
    for c in cs:
        g.add_edge(tuple(c['from']), tuple(c['to']))
        k = c['corners']
        length += sum(math.hypot(k[i + 1]['x'] - k[i]['x'], k[i + 1]['y'] - k[i]['y'])
                      for i in range(len(k) - 1) if k[i]['layer'] == 0)
    at = {p: (comps[p[0] - 1]['x'], comps[p[0] - 1]['y']) for p in pins}
    full = nx.Graph()
    for i, p in enumerate(pins):
        for q in pins[i + 1:]:
            full.add_edge(p, q, weight=math.dist(at[p], at[q]))
    mst = sum(d['weight'] for _, _, d in nx.minimum_spanning_edges(full, data=True))
    faults = []
    if set(g.nodes) != set(pins):
        faults.append('pins differ: %s' % sorted(set(g.nodes) ^ set(pins)))
    elif not nx.is_connected(g):
        faults.append('%d pieces' % nx.number_connected_components(g))
    if len(cs) != len(pins) - 1:
        faults.append('%d connections for %d pins' % (len(cs), len(pins)))
    if abs(length - mst) > 1e-6 * max(1.0, mst):
        faults.append('length %.3f, spanning tree %.3f' % (length, mst))
    if faults:
        bad += 1
        print('net', net, '; '.join(faults))
print('checked', len(expected), 'bad', bad)
)";

class AltRandom : public RatsnestDb {};

TEST_F(AltRandom, EveryNetBecomesItsSpanningTree) {
    TSN_REQUIRE_PYTHON("networkx");
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        TearDown();
        SetUp();
        std::mt19937 rng(seed);
        auto bare = roundPadstack("BARE", 30, 0);
        const int32_t bareStack = ThruCreate();
        ThruPut(bareStack, bare.data());
        auto fp = footprint("BAREPIN", {{0, 0}}, bareStack);
        const int32_t barePin = SymCreate();
        SymPut(barePin, fp.data());
        std::set<std::pair<int32_t, int32_t>> used;
        std::string pins;
        for (int net = 0; net < 12; ++net) {
            const int32_t n = addNet(("N" + std::to_string(net)).c_str());
            std::vector<int32_t> comps;
            for (int k = 0, count = std::uniform_int_distribution<int>(2, 9)(rng); k < count; ++k) {
                std::pair<int32_t, int32_t> at;
                do
                    at = {std::uniform_int_distribution<int32_t>(0, 400)(rng) * 250,
                          std::uniform_int_distribution<int32_t>(0, 400)(rng) * 250};
                while (!used.insert(at).second);
                int32_t c;
                if (rng() % 4 == 0) {
                    auto r = component(("B" + std::to_string(used.size())).c_str(), barePin, at.first, at.second);
                    c = CompCreate();
                    CompPut(c, r.data());
                } else {
                    c = pad(at.first, at.second);
                }
                comps.push_back(c);
                pins += std::to_string(n) + " " + std::to_string(c) + " 1\n";
            }
            // A random tree: each pin joined to one placed before it.
            for (size_t k = 1; k < comps.size(); ++k)
                ratsnestLine(n, comps[k], 1, comps[std::uniform_int_distribution<size_t>(0, k - 1)(rng)], 1);
        }
        DbCalcMinMax(0, 0);
        AltPush();
        holdConnections();
        DbRec h;
        DbGet(&h);
        for (int32_t net = 1; net <= h.netCount; ++net) {
            AltPush();
            EXPECT_NE(ReconnAltNet(net), 0);
            AltPop(1);
        }
        AltPop(1);
        tsn::test::TempDir dir("ratsnest-alt-random-");
        const std::string path = (dir.path() / "random.qel").string();
        ASSERT_EQ(DbSave(path.c_str(), DbSaveDesign), 1);
        const auto run = tsn::test::runTool(
            {tsn::test::pythonProgram(), "-c", kSpanningTreeScript, tsn::test::projectDir().string(), path}, pins);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("checked 12 bad 0\n"), std::string::npos) << run.output;
    }
}

} // namespace
} // namespace ratsnest_test
