// Both reconnection methods on generated boards with routed, half-routed and via routes and
// components on top of each other, checked outside our code: networkx shows every net in one
// piece, shapely that no routed copper is lost or made up (beyond the short stubs that tie a
// track end inside a pad to its centre), and scipy's minimum spanning tree over a net's pads
// bounds the engine's unrouted length on nets without vias, since copper only ever shortens what
// is left to join (a pad whose copper reaches a via is no target, so there a via may be joined
// instead of a nearer pad).
#include "board_generator.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/ratsnest.h"
#include "ratsnest_fixture.h"
#include "tsn_test/support.h"

#include <algorithm>
#include <string>

namespace ratsnest_test {
namespace {

// Input lines: "P net comp pin x y", "B net layer x1 y1 x2 y2" (routed before), "A net layer x1
// y1 x2 y2" (routed after), "C net fromComp fromPin toComp toPin unroutedLength", "V net" (the net
// has a via). Prints the faults found, then "checked <nets> bad <n>".
constexpr const char* kCopperCheckScript = R"(
import sys, math, networkx as nx
from shapely.geometry import LineString, Point
from shapely.ops import unary_union
from scipy.sparse.csgraph import minimum_spanning_tree
import numpy as np
metric, pad_radius = sys.argv[1], float(sys.argv[2])
pads, before, after, conns, vias = {}, {}, {}, {}, set()
for line in sys.stdin:
    f = line.split()
    if not f: continue
    net = int(f[1])
    if f[0] == 'V':
        vias.add(net)
    elif f[0] == 'P':
        pads.setdefault(net, []).append(((int(f[2]), int(f[3])), float(f[4]), float(f[5])))
    elif f[0] in 'BA':
        seg = (int(f[2]), float(f[3]), float(f[4]), float(f[5]), float(f[6]))
        (before if f[0] == 'B' else after).setdefault(net, []).append(seg)
    else:
        conns.setdefault(net, []).append(((int(f[2]), int(f[3])), (int(f[4]), int(f[5])), float(f[6])))
def copper(segs, layer):
    lines = [LineString([(s[1], s[2]), (s[3], s[4])]) if (s[1], s[2]) != (s[3], s[4]) else Point(s[1], s[2])
             for s in segs if s[0] == layer]
    return unary_union(lines) if lines else None
bad = 0
for net, ps in pads.items():
    faults = []
    g = nx.Graph()
    g.add_nodes_from(p[0] for p in ps)
    for a, b, _ in conns.get(net, []):
        g.add_edge(a, b)
    if not nx.is_connected(g.subgraph([p[0] for p in ps]).copy()) and not all(
            nx.has_path(g, ps[0][0], p[0]) for p in ps):
        faults.append('not one piece')
    discs = unary_union([Point(p[1], p[2]).buffer(pad_radius + 2) for p in ps])
    for layer in {s[0] for s in before.get(net, []) + after.get(net, [])}:
        was, now = copper(before.get(net, []), layer), copper(after.get(net, []), layer)
        lost = was.difference(now.buffer(2)).length if was is not None and now is not None else (was.length if was is not None else 0)
        made = now.difference(was.buffer(2)).difference(discs).length if now is not None and was is not None else (now.difference(discs).length if now is not None else 0)
        if lost > 1: faults.append('layer %d lost %.1f' % (layer, lost))
        if made > 1: faults.append('layer %d made up %.1f: %s' % (layer, made, str(now.difference(was.buffer(2)).difference(discs))[:300]))
    if metric == 'euclid' and len(ps) > 1 and net not in vias:
        xy = np.array([[p[1], p[2]] for p in ps])
        d = np.sqrt(((xy[:, None, :] - xy[None, :, :]) ** 2).sum(-1))
        d[d == 0] = 1e-9  # coincident pads still need an edge
        mst = minimum_spanning_tree(d).sum()
        ours = sum(c[2] for c in conns.get(net, []))
        if ours > mst + len(ps):
            faults.append('unrouted %.1f above the spanning tree %.1f' % (ours, mst))
    if faults:
        bad += 1
        print('net', net, '; '.join(faults))
print('checked', len(pads), 'bad', bad)
)";

class RandomBoards : public RatsnestDb {
protected:
    static std::string segmentLines(char tag, int32_t net, const std::vector<Conn>& conns) {
        std::string out;
        for (const Segment& s : routedSegments(conns))
            out += std::string(1, tag) + " " + std::to_string(net) + " " + std::to_string(s.layer) + " " +
                   std::to_string(s.a.first) + " " + std::to_string(s.a.second) + " " +
                   std::to_string(s.b.first) + " " + std::to_string(s.b.second) + "\n";
        return out;
    }

    void check(const ratsnest_gen::BoardShape& shape, bool engine) {
        const auto board = ratsnest_gen::generateBoard(shape);
        std::string in;
        for (size_t i = 0; i < board.netIds.size(); ++i) {
            const int32_t net = board.netIds[i];
            for (const auto& p : board.netPads[i])
                in += "P " + std::to_string(net) + " " + std::to_string(p.comp) + " " +
                      std::to_string(p.pin) + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
            const auto conns = connsOf(net);
            in += segmentLines('B', net, conns);
            if (std::any_of(conns.begin(), conns.end(), [](const Conn& c) {
                    return std::any_of(c.vias.begin(), c.vias.end(), [](int32_t v) { return v != 0; });
                }))
                in += "V " + std::to_string(net) + "\n";
        }
        if (engine) {
            TraceAllReconn();
        } else {
            for (int32_t net : board.netIds)
                ReconnNet(net);
        }
        for (int32_t net : board.netIds) {
            const auto conns = connsOf(net);
            in += segmentLines('A', net, conns);
            for (const Conn& c : conns)
                in += "C " + std::to_string(net) + " " + std::to_string(c.fromComp) + " " +
                      std::to_string(c.fromPin) + " " + std::to_string(c.toComp) + " " +
                      std::to_string(c.toPin) + " " + std::to_string(unroutedLength({c})) + "\n";
        }
        const auto run = tsn::test::runTool({tsn::test::pythonProgram(), "-c", kCopperCheckScript,
                                             engine ? "euclid" : "rule",
                                             std::to_string(ratsnest_gen::generatedPadRadius())},
                                            in);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(" bad 0\n"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("checked 0 "), std::string::npos) << "no net was dumped";
    }
};

TEST_F(RandomBoards, BothMethodsJoinEveryNetAndKeepItsCopper) {
    TSN_REQUIRE_PYTHON("networkx", "shapely", "scipy", "numpy");
    for (const bool engine : {true, false})
        for (const uint64_t seed : {21u, 22u, 23u, 24u}) {
            SCOPED_TRACE((engine ? "engine, seed " : "segment method, seed ") + std::to_string(seed));
            TearDown();
            SetUp();
            // The last board's routes branch and cross: each pad is linked to one of the six
            // before it along the board, not only to its neighbour.
            check({.pads = 800,
                   .seed = seed,
                   .routedShare = 0.4,
                   .routeAnyNet = true,
                   .linkReach = seed == 24u ? 6 : 1,
                   .halfRoutedShare = 0.4,
                   .viaShare = 0.3,
                   .coincidentShare = 0.1},
                  engine);
        }
}

} // namespace
} // namespace ratsnest_test
