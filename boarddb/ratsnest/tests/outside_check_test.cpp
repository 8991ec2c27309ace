// Whole-design reconnection of generated boards, checked outside our code: a union-find over the
// dumped connection ends shows every net in one piece, and networkx's minimum spanning tree
// gives the length the unrouted lines of each net must add up to.
#include "board_generator.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/ratsnest.h"
#include "ratsnest_fixture.h"
#include "tsn_test/support.h"

#include <string>

namespace ratsnest_test {
namespace {

// Reads "P net comp pin x y" and "C net fromComp fromPin toComp toPin length" lines; prints the
// nets that are not one piece or whose length differs from the spanning tree by more than one
// unit per line, then "checked <nets>".
constexpr const char* kCheckScript = R"(
import sys, math, networkx as nx
metric = sys.argv[1]
pads, conns = {}, {}
for line in sys.stdin:
    f = line.split()
    if not f: continue
    if f[0] == 'P':
        pads.setdefault(int(f[1]), []).append(((int(f[2]), int(f[3])), int(f[4]), int(f[5])))
    else:
        conns.setdefault(int(f[1]), []).append(((int(f[2]), int(f[3])), (int(f[4]), int(f[5])), float(f[6])))
def dist(a, b):
    dx, dy = abs(a[0] - b[0]), abs(a[1] - b[1])
    return math.hypot(dx, dy) if metric == 'euclid' else dx + dy
bad = 0
for net, ps in pads.items():
    parent = {p[0]: p[0] for p in ps}
    def find(x):
        while parent.setdefault(x, x) != x:
            x = parent[x]
        return x
    cs = conns.get(net, [])
    for a, b, _ in cs:
        parent[find(a)] = find(b)
    roots = {find(p[0]) for p in ps}
    g = nx.Graph()
    for i in range(len(ps)):
        for j in range(i + 1, len(ps)):
            g.add_edge(i, j, weight=dist(ps[i][1:], ps[j][1:]))
    mst = sum(d['weight'] for _, _, d in nx.minimum_spanning_edges(g, data=True)) if len(ps) > 1 else 0
    ours = sum(c[2] for c in cs)
    if len(roots) != 1 or abs(ours - mst) > len(cs) + 1e-6:
        bad += 1
        print('net', net, 'pieces', len(roots), 'ours', ours, 'mst', mst)
print('checked', len(pads), 'bad', bad)
)";

class OutsideCheck : public RatsnestDb {
protected:
    // The dump of the generated nets' pads and of every connection with its unrouted length.
    std::string dump(const ratsnest_gen::GeneratedBoard& board, bool euclid) {
        std::string out;
        for (size_t i = 0; i < board.netIds.size(); ++i)
            for (const auto& p : board.netPads[i])
                out += "P " + std::to_string(board.netIds[i]) + " " + std::to_string(p.comp) + " " +
                       std::to_string(p.pin) + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
        for (size_t i = 0; i < board.netIds.size(); ++i)
            for (const Conn& c : connsOf(board.netIds[i])) {
                double length = 0;
                for (size_t k = 0; k + 1 < c.corners.size(); ++k) {
                    if (c.layers[k] != 0)
                        continue;
                    const double dx = std::abs(double(c.corners[k + 1].first - c.corners[k].first));
                    const double dy = std::abs(double(c.corners[k + 1].second - c.corners[k].second));
                    length += euclid ? std::hypot(dx, dy) : dx + dy;
                }
                out += "C " + std::to_string(board.netIds[i]) + " " + std::to_string(c.fromComp) + " " +
                       std::to_string(c.fromPin) + " " + std::to_string(c.toComp) + " " + std::to_string(c.toPin) +
                       " " + std::to_string(length) + "\n";
            }
        return out;
    }

    void check(const ratsnest_gen::GeneratedBoard& board, bool euclid) {
        const auto run = tsn::test::runTool({tsn::test::pythonProgram(), "-c", kCheckScript,
                                             euclid ? "euclid" : "manhattan"},
                                            dump(board, euclid));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(" bad 0\n"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("checked 0 "), std::string::npos) << "no net was dumped";
    }
};

TEST_F(OutsideCheck, EngineJoinsEveryNetByItsSpanningTree) {
    TSN_REQUIRE_PYTHON("networkx");
    const auto board = ratsnest_gen::generateBoard({.pads = 1500, .seed = 3});
    TraceAllReconn();
    check(board, true);
}

TEST_F(OutsideCheck, SegmentRepairJoinsEveryNetByItsSpanningTree) {
    TSN_REQUIRE_PYTHON("networkx");
    const auto board = ratsnest_gen::generateBoard({.pads = 1500, .seed = 5});
    DbRec h;
    DbGet(&h);
    h.flags |= DbRepairNetSeg;
    DbPut(&h);
    DbRepair();
    check(board, false);
}

} // namespace
} // namespace ratsnest_test
