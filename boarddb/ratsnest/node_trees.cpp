/*
 * Ties the working nodes of one net into a single tree by adding unrouted pieces between trees
 * that copper leaves apart. NodeJoinTrees builds the starting trees from the existing pieces,
 * gives each remaining fixed node that qualifies a tree of its own, and then joins in stages.
 * While more than kWindowJoinAbove trees are live, window passes join close pairs cheaply, and
 * Prim's method takes over if they stall. Kruskal's method then finishes the small remainder. The
 * stages share one TreeJoin, whose node-to-tree map must be complete before the first join.
 */
#include "node_trees.h"

#include "boarddb/conn_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/nodes.h"
#include "records/conn_access.h"
#include "records/db_context.h"
#include "records/node_graph.h"
#include "records/ratsnest_hooks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace boarddb::rats {
namespace {

using rec::NodeStateLooseEnd;
using rec::NodeStateUnused;
using rec::WorkNode;

// Stands for "no distance yet". Its negation does not overflow, so it can also start the maxima of
// the bounding box.
constexpr int64_t kFar = std::numeric_limits<int64_t>::max();
// The grid sizes of the window passes, in the order they are tried after the first ones.
constexpr int32_t kFirstGrid = 20, kGridStep = 4, kRestartGrid = 24;

// Two views of the same grouping must agree: treeOf[node] is the index of the tree whose member
// list holds that node. Indexes are not reused after a merge, so live, not trees.size(), tells how
// many trees are left.
struct TreeJoin {
    int32_t net = 0;
    NodeDistMode mode = NodeDistMode::Straight;
    int32_t width = 0;
    // Members of each tree by index; a merged tree is left empty.
    std::vector<std::vector<int32_t>> trees;
    std::vector<int32_t> treeOf; // by node id; -1 for none
    int32_t live = 0;
    // The box starts inside out, so the first node created sets all four sides. Merging moves no
    // node and leaves the box alone.
    int64_t minX = kFar, minY = kFar, maxX = -kFar, maxY = -kFar;

    int64_t dist(int32_t a, int32_t b) const {
        const WorkNode& p = rec::workNode(a);
        const WorkNode& q = rec::workNode(b);
        return NodeDist(mode, p.x, p.y, q.x, q.y);
    }

    // The node must not have a tree yet, or it would end up in two member lists.
    int32_t create(int32_t node) {
        trees.push_back({node});
        treeOf[size_t(node)] = int32_t(trees.size()) - 1;
        ++live;
        const WorkNode& n = rec::workNode(node);
        minX = std::min<int64_t>(minX, n.x);
        minY = std::min<int64_t>(minY, n.y);
        maxX = std::max<int64_t>(maxX, n.x);
        maxY = std::max<int64_t>(maxY, n.y);
        return treeOf[size_t(node)];
    }

    int32_t treeOrCreate(int32_t node) {
        return treeOf[size_t(node)] >= 0 ? treeOf[size_t(node)] : create(node);
    }

    // The two indexes must differ: with equal ones the loop would append to the very list it
    // walks. Callers make sure through apart() or by comparing the indexes first.
    void merge(int32_t into, int32_t from) {
        for (int32_t node : trees[size_t(from)]) {
            if (treeOf[size_t(node)] != from)
                rec::fatal(5239741, 99);
            treeOf[size_t(node)] = into;
            trees[size_t(into)].push_back(node);
        }
        trees[size_t(from)].clear();
        --live;
    }

    // Adds an unrouted piece from one node to the other and merges their trees.
    void join(int32_t from, int32_t to) {
        // The pin fields carry node ids here, and the component fields stay zero from the
        // zero-filled buffer, which is the form NodeJoinTrees demands of the pieces it reads. Ids
        // and net must fit in 16 bits. Both nodes need a tree, and not the same one.
        const WorkNode& a = rec::workNode(from);
        const WorkNode& b = rec::workNode(to);
        std::vector<uint8_t> r(ConnRec::bufferSize);
        setField(r.data(), ConnRec::fromPin, int16_t(from));
        setField(r.data(), ConnRec::toPin, int16_t(to));
        setField(r.data(), ConnRec::net, int16_t(net));
        rec::setConnCorners(r.data(), 2);
        rec::setCornerXY(r.data(), 0, a.x, a.y);
        rec::setCornerXY(r.data(), 1, b.x, b.y);
        rec::cornerSet(r.data(), 0, ConnCorner::width, width);
        rec::cornerSet(r.data(), 0, ConnCorner::via, a.via);
        rec::cornerSet(r.data(), 1, ConnCorner::via, b.via);
        rec::addPiece(r);
        merge(treeOf[size_t(from)], treeOf[size_t(to)]);
    }

    // A node without a tree is apart from nothing, so nodes left out of the ratsnest drop out of
    // every search that asks here.
    bool apart(int32_t a, int32_t b) const {
        return treeOf[size_t(a)] >= 0 && treeOf[size_t(b)] >= 0 && treeOf[size_t(a)] != treeOf[size_t(b)];
    }

    bool joinByWindows(int32_t grid);
    void joinNearest();
    void joinAllByPrim();
};

// One pass over a grid of overlapping windows: in each, the nearest pair of nodes of different
// trees is joined, and the second nearest too when still apart. True when anything was joined.
bool TreeJoin::joinByWindows(int32_t grid) {
    // The shorter side sets the cell, so windows are square and start from the low corner. For a
    // box of 4000 by 1000 and grid 20, w is 50 and the windows reach 1050 along each axis; nodes
    // farther out are left to coarser grids or later stages. With all nodes on one axis-parallel
    // line w is 0 and each window shrinks to a point.
    const int64_t w = std::min(maxX - minX, maxY - minY) / grid;
    bool joined = false;
    for (int32_t i = 0; i <= grid; ++i) {
        for (int32_t j = 0; j <= grid; ++j) {
            // Checked before each window, so the pass stops as soon as few enough trees remain for
            // the pair matrix of joinNearest.
            if (live <= kWindowJoinAbove)
                return joined;
            const auto clampCoord = [](int64_t v) {
                return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
            };
            // Each window starts half a cell early: with w = 50, the first spans -25 to 50 and the
            // next 25 to 100 from the minimum, so close pairs astride a cell border still meet in
            // one window. The clamp is needed because edges can leave the 32-bit range.
            const std::vector<int32_t> ids =
                rec::NodeInWindow(clampCoord(minX + w * i - w / 2), clampCoord(minY + w * j - w / 2),
                                  clampCoord(minX + w * (i + 1)), clampCoord(minY + w * (j + 1)));
            int64_t best = kFar, second = kFar;
            std::pair<int32_t, int32_t> bestPair{0, 0}, secondPair{0, 0};
            for (size_t a = 0; a < ids.size(); ++a) {
                for (size_t b = a + 1; b < ids.size(); ++b) {
                    if (!apart(ids[a], ids[b]))
                        continue;
                    const int64_t d = dist(ids[a], ids[b]);
                    if (d < best) {
                        // The former best becomes the runner-up. Distances 9, 4, 6 give best 4 and
                        // second 9, then second 6.
                        second = best, secondPair = bestPair;
                        best = d, bestPair = {ids[a], ids[b]};
                    } else if (d < second) {
                        second = d, secondPair = {ids[a], ids[b]};
                    }
                }
            }
            if (best == kFar)
                continue;
            join(bestPair.first, bestPair.second);
            joined = true;
            // The first join may have linked the second pair's trees too, or brought the count
            // down to the limit, so both are tested again.
            if (live > kWindowJoinAbove && second != kFar && apart(secondPair.first, secondPair.second))
                join(secondPair.first, secondPair.second);
        }
    }
    return joined;
}

// Kruskal's spanning tree over the nearest pair of nodes between every two trees.
void TreeJoin::joinNearest() {
    if (live <= 1)
        return;
    // Live trees get consecutive numbers, so the matrix grows with the live trees and not with all
    // ever created: 500 created and 200 live need 40,000 entries, not 250,000.
    std::vector<int32_t> number(trees.size(), -1);
    int32_t t = 0;
    for (size_t i = 0; i < trees.size(); ++i) {
        if (!trees[i].empty())
            number[i] = t++;
    }
    struct Pair {
        int64_t d = kFar;
        int32_t from = 0, to = 0;
    };
    // Each pair of trees keeps its nearest nodes in one entry (lower tree number first).
    std::vector<Pair> matrix(size_t(t) * size_t(t));
    const int32_t n = int32_t(treeOf.size()) - 1;
    for (int32_t i = 1; i <= n; ++i) {
        if (treeOf[size_t(i)] < 0)
            continue;
        for (int32_t j = i + 1; j <= n; ++j) {
            if (!apart(i, j))
                continue;
            const int32_t a = number[size_t(treeOf[size_t(i)])], b = number[size_t(treeOf[size_t(j)])];
            Pair& e = matrix[size_t(std::min(a, b)) * size_t(t) + size_t(std::max(a, b))];
            const int64_t d = dist(i, j);
            if (d < e.d)
                e = Pair{d, i, j};
        }
    }
    std::vector<Pair> order;
    for (const Pair& e : matrix) {
        if (e.d != kFar)
            order.push_back(e);
    }
    // A stable sort keeps equal distances in matrix order, so the same input gives the same
    // ratsnest.
    std::stable_sort(order.begin(), order.end(), [](const Pair& a, const Pair& b) { return a.d < b.d; });
    for (const Pair& e : order) {
        if (live <= 1)
            return;
        if (treeOf[size_t(e.from)] < 0 || treeOf[size_t(e.to)] < 0)
            rec::fatal(5239785, 400);
        // A pair already connected through earlier joins would close a loop. With A-B at 3, B-C at
        // 4 and A-C at 5, the first two are joined and the third is passed over.
        if (apart(e.from, e.to))
            join(e.from, e.to);
    }
    // Every two live trees had an entry in the matrix, so one tree must be left by now.
    if (live > 1)
        rec::fatal(5239784, live);
}

// Prim's spanning tree over the tree members, for when the window passes make no progress
// (all nodes on one line, for instance). Memory stays in proportion to the nodes.
void TreeJoin::joinAllByPrim() {
    std::vector<int32_t> nodes;
    for (const auto& tree : trees)
        nodes.insert(nodes.end(), tree.begin(), tree.end());
    if (nodes.empty())
        return;
    // For a node still outside, key is its shortest distance to the nodes already in, and source
    // is the node that gives it.
    std::vector<int64_t> key(nodes.size(), kFar);
    std::vector<int32_t> source(nodes.size(), 0);
    std::vector<bool> in(nodes.size(), false);
    const int32_t first = treeOf[size_t(nodes.front())];
    const auto relax = [&](size_t k) {
        for (size_t m = 0; m < nodes.size(); ++m) {
            if (in[m])
                continue;
            const int64_t d = dist(nodes[k], nodes[m]);
            if (d < key[m])
                key[m] = d, source[m] = nodes[k];
        }
    };
    // A tree enters as a whole, since its members need no new piece between them. Each node
    // relaxes the others once, so time grows with the square of the node count.
    const auto enterTree = [&](int32_t tree) {
        for (size_t k = 0; k < nodes.size(); ++k) {
            if (!in[k] && treeOf[size_t(nodes[k])] == tree) {
                in[k] = true;
                relax(k);
            }
        }
    };
    enterTree(first);
    while (live > 1) {
        size_t best = nodes.size();
        for (size_t m = 0; m < nodes.size(); ++m) {
            if (!in[m] && (best == nodes.size() || key[m] < key[best]))
                best = m;
        }
        if (best == nodes.size())
            return;
        join(source[best], nodes[best]);
        // After the join this index names the merged tree. Its old members are already in and are
        // skipped, so just the newcomers relax their neighbours.
        enterTree(treeOf[size_t(source[best])]);
    }
}

} // namespace

int64_t NodeDist(NodeDistMode mode, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Widening before the subtraction keeps offsets between far apart 32-bit coordinates from
    // overflowing.
    const int64_t dx = std::llabs(int64_t(x1) - x2), dy = std::llabs(int64_t(y1) - y2);
    // Offsets 30 and 40 give 15 + 40 = 55 here and 50 in the straight mode. The squares below are
    // taken in double because they could exceed 64 bits.
    if (mode == NodeDistMode::Manhattanish)
        return dy < dx ? dx + dy / 2 : dx / 2 + dy;
    return int64_t(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)));
}

// The working nodes and pieces of the net must be in place before the call.
void NodeJoinTrees(int32_t net) {
    TreeJoin tj;
    tj.net = net;
    const void* netRecord = NetGetPtr(net);
    tj.mode = (getField(netRecord, NetRec::style) & NetStyleManhattan) ? NodeDistMode::Manhattanish
                                                                       : NodeDistMode::Straight;
    tj.width = getField(netRecord, NetRec::width);
    const int32_t n = rec::workNodeCount();
    tj.treeOf.assign(size_t(n) + 1, -1);
    for (int32_t j = 1, slots = rec::pieceSlots(); j <= slots; ++j) {
        const uint8_t* p = rec::piece(j);
        if (!p)
            continue;
        if (getField(p, ConnRec::fromComp) != 0 || getField(p, ConnRec::toComp) != 0)
            rec::fatal(5239795, 466);
        int32_t n1 = getField(p, ConnRec::fromPin), n2 = getField(p, ConnRec::toPin);
        // Marks left by an earlier piece are cleared first, so a node's mark reflects the last
        // piece that touches it.
        rec::workNode(n1).state &= uint8_t(~NodeStateLooseEnd);
        rec::workNode(n2).state &= uint8_t(~NodeStateLooseEnd);
        // If just one end is fixed it lands in n2, leaving the free end in n1 for the loose-end
        // test.
        if (rec::workNode(n1).fixed())
            std::swap(n1, n2);
        const auto looseEnd = [](int32_t node) {
            return !rec::workNode(node).fixed() && rec::workNode(node).links.size() == 1;
        };
        if (looseEnd(n1)) {
            // The ratsnest starts at the loose end of the stub, not at the node it leaves.
            rec::workNode(n2).state |= NodeStateLooseEnd;
            tj.treeOrCreate(n1);
            if (looseEnd(n2)) {
                rec::workNode(n1).state |= NodeStateLooseEnd;
                tj.treeOrCreate(n2);
            }
            continue;
        }
        const int32_t a = tj.treeOrCreate(n1), b = tj.treeOrCreate(n2);
        // Equal indexes mean that this piece closes a loop in the copper.
        if (a != b)
            tj.merge(a, b);
    }
    // Fixed nodes that no copper reached become trees of one node. Unused, marked and free nodes
    // stay out.
    for (int32_t id = 1; id <= n; ++id) {
        const WorkNode& node = rec::workNode(id);
        if (!(node.state & (NodeStateUnused | NodeStateLooseEnd)) && node.fixed() &&
            tj.treeOf[size_t(id)] < 0)
            tj.create(id);
    }
    // Nearby trees first, grid by grid; a whole round of grids without a join hands the rest to
    // a spanning tree of its own, so that the joining always ends.
    int32_t grid = kFirstGrid, idle = 0;
    // Six passes cover each size once: from 20 the grid goes 16, 12, 8, 4, then 24. Any join
    // resets the idle count.
    const int32_t roundOfGrids = kRestartGrid / kGridStep;
    while (tj.live > kWindowJoinAbove) {
        idle = tj.joinByWindows(grid) ? 0 : idle + 1;
        if (idle >= roundOfGrids) {
            tj.joinAllByPrim();
            break;
        }
        grid -= kGridStep;
        if (grid < kGridStep)
            grid = kRestartGrid;
    }
    // After Prim's method one tree is left and this returns at once.
    tj.joinNearest();
}

namespace {
// The constant exists for its initialiser, which installs the hook during static initialisation.
const bool g_joinRegistered = [] {
    rec::registerJoinNodeTrees(&NodeJoinTrees);
    return true;
}();
} // namespace

} // namespace boarddb::rats
