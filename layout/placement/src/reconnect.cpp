// Reconnection pairs: the spanning tree of a net's points under its distance rule.
#include "pcb/placement/reconnect.h"

#include "pcb/placement/comp_table.h"
#include "pcb/placement/net_pairs.h"
#include "placer_internal.h"

#include "boarddb/net_rec.h"
#include "boarddb/nets.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>

namespace pcb::placement {

using namespace boarddb;

namespace {

// A link between two points with its length under the net's rule. Brace initializers must follow
// the declared order: the length, both x, both y, then components, pins and node indexes.
struct TreePair {
    int32_t length = 0;
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int16_t c0 = 0, c1 = 0, p0 = 0, p1 = 0;
    int16_t n0 = 0, n1 = 0; // node indexes (hashed mode)
};

struct FreeNode {
    int32_t x = 0, y = 0;
    int16_t comp = 0, pin = 0;
};

// buildCandidates compares every two nodes, which at this limit is 79,800 comparisons.
constexpr int MaxHashedNodes = 400;

// The working lists of one pairing; "front" is index 0 throughout, as each list grows at its
// front.
struct Pairing {
    int type = 1;
    // Links that are given but not yet joined to the tree; run also puts its starting link here.
    std::deque<TreePair> pending;
    std::deque<FreeNode> free;
    std::deque<TreePair> tree;
    // In hashed mode, candidates holds the possible links while they are gathered, and active
    // those leading from a node in the tree to one outside it.
    std::deque<TreePair> candidates, active;
    // For each node, the candidates that touch it and are not active yet.
    std::vector<std::vector<TreePair>> buckets;

    void reset(int t) {
        type = t;
        pending.clear(), free.clear(), tree.clear(), candidates.clear(), active.clear();
        buckets.clear();
    }

    bool atPendingEnd(int32_t x, int32_t y) const {
        return std::any_of(pending.begin(), pending.end(), [&](const TreePair& p) {
            return (p.x0 == x && p.y0 == y) || (p.x1 == x && p.y1 == y);
        });
    }
    bool atFreeNode(int32_t x, int32_t y) const {
        return std::any_of(free.begin(), free.end(), [&](const FreeNode& n) { return n.x == x && n.y == y; });
    }
    // Keeps one node per place, the first to arrive. A place at the end of a pending link is
    // skipped because that link brings it into the tree anyway.
    void addFree(const FreeNode& n) {
        if (atFreeNode(n.x, n.y) || atPendingEnd(n.x, n.y))
            return;
        free.push_front(n);
    }
    int32_t dist(int32_t ax, int32_t ay, int32_t bx, int32_t by) const {
        return ax == bx && ay == by ? 0 : pairLength(bx - ax, by - ay, type);
    }

    // Grows a spanning tree from one starting link, adding the nearest remaining piece at each
    // step. Seven or more free nodes with no given links use the candidate lists; smaller sets,
    // and those with given links, compare everything at each step.
    void run() {
        const bool hashed = pending.empty() && !free.empty() && pending.size() + free.size() >= 7;
        if (pending.empty()) {
            if (free.empty())
                return;
            if (hashed)
                buildCandidates();
            else
                firstPlainPair();
        }
        // Still empty means that no starting link was found, so the tree stays empty.
        if (pending.empty())
            return;
        tree.push_front(pending.front());
        pending.erase(pending.begin());
        while (hashed ? hashedStep() : plainStep()) {
        }
    }

    // Starts from the front node, the last one added, and links it to its nearest neighbour, which
    // need not be the shortest link of the whole set. An at of 0 means that nothing was found,
    // since index 0 is the starting node itself.
    void firstPlainPair() {
        if (free.size() < 2) {
            free.clear();
            return;
        }
        const FreeNode a = free.front();
        int32_t best = INT32_MAX;
        size_t at = 0;
        for (size_t j = 1; j < free.size(); ++j) {
            if (free[j].x == a.x && free[j].y == a.y)
                continue;
            const int32_t d = pairLength(free[j].x - a.x, free[j].y - a.y, type);
            if (d < best)
                best = d, at = j;
        }
        if (at == 0) {
            free.clear();
            return;
        }
        const FreeNode b = free[at];
        // The later index goes first; erasing the front before it would shift it.
        free.erase(free.begin() + std::ptrdiff_t(at));
        free.erase(free.begin());
        pending.push_front(TreePair{best, a.x, b.x, a.y, b.y, a.comp, b.comp, a.pin, b.pin, 0, 0});
    }

    // Joins the pending link or free node closest to an end of the tree. With a tree from (0,0) to
    // (10,0) under type 1, a free node at (12,0) is 2 away and one at (0,5) is 5 away, so (12,0)
    // is linked first.
    bool plainStep() {
        int32_t bestP = INT32_MAX, bestN = INT32_MAX;
        size_t pi = 0, pt = 0, ni = 0, nt = 0;
        int pe = 0, pj = 0, ne = 0;
        for (size_t p = 0; p < pending.size(); ++p)
            for (size_t t = 0; t < tree.size(); ++t)
                for (int i = 0; i < 2; ++i)
                    for (int j = 0; j < 2; ++j) {
                        const TreePair& a = tree[t];
                        const TreePair& b = pending[p];
                        const int32_t d =
                            dist(i ? a.x1 : a.x0, i ? a.y1 : a.y0, j ? b.x1 : b.x0, j ? b.y1 : b.y0);
                        if (d < bestP)
                            bestP = d, pi = p, pt = t, pe = i, pj = j;
                    }
        for (size_t n = 0; n < free.size(); ++n)
            for (size_t t = 0; t < tree.size(); ++t)
                for (int i = 0; i < 2; ++i) {
                    const TreePair& a = tree[t];
                    const int32_t d = dist(i ? a.x1 : a.x0, i ? a.y1 : a.y0, free[n].x, free[n].y);
                    if (d < bestN)
                        bestN = d, ni = n, nt = t, ne = i;
                }
        const bool haveP = !pending.empty(), haveN = !free.empty();
        if (!haveP && !haveN)
            return false;
        // On equal distance a pending link goes before a free node.
        if (haveP && (!haveN || bestP <= bestN)) {
            // Copied before the lists change, as push_front shifts the positions that pt refers
            // to.
            const TreePair from = tree[pt];
            const TreePair taken = pending[pi];
            pending.erase(pending.begin() + std::ptrdiff_t(pi));
            tree.push_front(taken);
            // The two already share a point, so no connecting link is needed.
            if (bestP == 0)
                return true;
            TreePair link{bestP,
                          pe ? from.x1 : from.x0,
                          pj ? taken.x1 : taken.x0,
                          pe ? from.y1 : from.y0,
                          pj ? taken.y1 : taken.y0,
                          pe ? from.c1 : from.c0,
                          pj ? taken.c1 : taken.c0,
                          pe ? from.p1 : from.p0,
                          pj ? taken.p1 : taken.p0,
                          0,
                          0};
            tree.push_front(link);
        } else {
            const TreePair from = tree[nt];
            const FreeNode n = free[ni];
            free.erase(free.begin() + std::ptrdiff_t(ni));
            // The node lies on a tree point and is simply used up. If it was the last one, the
            // next call finds both lists empty and stops.
            if (bestN == 0)
                return true;
            tree.push_front(TreePair{bestN, ne ? from.x1 : from.x0, n.x, ne ? from.y1 : from.y0, n.y,
                                     ne ? from.c1 : from.c0, n.comp, ne ? from.p1 : from.p0, n.pin, 0, 0});
        }
        return !(pending.empty() && free.empty());
    }

    void buildCandidates() {
        const int k = int(free.size());
        if (k < 1 || k > MaxHashedNodes)
            placerFault(3608040, k);
        for (int i = 0; i < k; ++i) {
            int32_t best = INT32_MAX;
            for (int j = i + 1; j < k; ++j) {
                const FreeNode& a = free[size_t(i)];
                const FreeNode& b = free[size_t(j)];
                const int32_t d = dist(a.x, a.y, b.x, b.y);
                // Keeps links up to about a third longer than the shortest seen so far from node
                // i. With a best of 100, a distance of 130 passes (130 - 32 = 98) and 140 does not
                // (140 - 35 = 105). Later, shorter finds do not remove links already kept.
                if (d - d / 4 <= best)
                    candidates.push_front(TreePair{d, a.x, b.x, a.y, b.y, a.comp, b.comp, a.pin, b.pin,
                                                   int16_t(i), int16_t(j)});
                if (d > 0 && d < best)
                    best = d;
            }
        }
        if (candidates.empty())
            return;
        buckets.assign(size_t(k), {});
        // The candidate pushed last starts the tree. It stays out of the buckets, or activating
        // its ends would offer it again.
        const TreePair first = candidates.front();
        for (size_t c = 1; c < candidates.size(); ++c) {
            buckets[size_t(candidates[c].n0)].push_back(candidates[c]);
            buckets[size_t(candidates[c].n1)].push_back(candidates[c]);
        }
        pending.push_front(first);
        candidates.clear();
        activate(first.n0);
        activate(first.n1);
    }

    static bool sameCandidate(const TreePair& a, const TreePair& b) {
        return (a.n0 == b.n0 && a.n1 == b.n1) || (a.n0 == b.n1 && a.n1 == b.n0);
    }

    // Brings node m into the tree. Active links leading to m are dropped, as they would now close
    // a loop, and the links in m's bucket become active.
    void activate(int m) {
        if (m < 0 || m > MaxHashedNodes)
            placerFault(3608240, m);
        std::erase_if(active, [&](const TreePair& c) { return c.n1 == m; });
        for (TreePair c : buckets[size_t(m)]) {
            const int other = c.n0 == m ? c.n1 : c.n0;
            // The link also sits in the other node's bucket; left there, it would come back when
            // that node joins.
            std::erase_if(buckets[size_t(other)], [&](const TreePair& b) { return sameCandidate(b, c); });
            // Turned round so that n0 is the end inside the tree and n1 the end outside, which the
            // erase above and hashedStep rely on.
            if (c.n1 == m) {
                std::swap(c.x0, c.x1), std::swap(c.y0, c.y1);
                std::swap(c.c0, c.c1), std::swap(c.p0, c.p1), std::swap(c.n0, c.n1);
            }
            active.push_front(c);
        }
        buckets[size_t(m)].clear();
    }

    // Takes the shortest active link and brings its outer node into the tree. A link of length 0
    // is not written, but its node is still activated so that its own links are followed.
    bool hashedStep() {
        if (active.empty())
            return false;
        size_t best = 0;
        for (size_t i = 1; i < active.size(); ++i)
            if (active[i].length < active[best].length)
                best = i;
        const TreePair c = active[best];
        active.erase(active.begin() + std::ptrdiff_t(best));
        if (c.length != 0)
            tree.push_front(c);
        activate(c.n1);
        return true;
    }
};

// One Pairing serves all the entry points below, which reset it first; its tree must be read out
// before the next pairing begins.
Pairing& work() {
    static Pairing p;
    return p;
}

// A place back in base units, held within the workspace's 32 bits.
int32_t toBase(int32_t v, int32_t d) {
    // The product is made in 64 bits. Holding places to half the 32-bit range lets the difference
    // of any two still fit in 32 bits.
    return int32_t(std::clamp<int64_t>(int64_t(v) * d, INT32_MIN / 2, INT32_MAX / 2));
}

int16_t toShort(int64_t v) {
    return int16_t(std::clamp<int64_t>(v, 0, 32767));
}

// Fills the pairing from a list: pairs whose two ends move are fixed, the other ends free nodes.
void classify(Pairing& w, const PairList& list, const std::vector<uint8_t>& selection, bool shift, int32_t dx,
              int32_t dy) {
    // Component 0 and numbers beyond the selection's end count as not moving.
    auto moving = [&](int16_t comp) {
        return comp > 0 && size_t(comp) < selection.size() && selection[size_t(comp)];
    };
    for (Pair p : list.pairs) {
        const bool mf = moving(p.fromComp), mt = moving(p.toComp);
        // With both ends moving by the same amount the link keeps its length and shape, so it is
        // passed on as given.
        if (mf && mt) {
            if (shift)
                p.fromX += dx, p.fromY += dy, p.toX += dx, p.toY += dy;
            w.pending.push_front(TreePair{pairLength(p.toX - p.fromX, p.toY - p.fromY, w.type), p.fromX,
                                          p.toX, p.fromY, p.toY, p.fromComp, p.toComp, p.fromPin, p.toPin, 0,
                                          0});
            continue;
        }
        if (shift && mf)
            p.fromX += dx, p.fromY += dy;
        if (shift && mt)
            p.toX += dx, p.toY += dy;
        // An end with neither component nor pin adds no point.
        if (p.fromComp != 0 || p.fromPin != 0)
            w.addFree({p.fromX, p.fromY, p.fromComp, p.fromPin});
        if (p.toComp != 0 || p.toPin != 0)
            w.addFree({p.toX, p.toY, p.toComp, p.toPin});
    }
    if (w.free.size() < 2)
        w.free.clear();
}

void writeTree(const Pairing& w, const PairList& input, int32_t net, PairList& out) {
    // Built apart from out because ReconnPair passes the same list as input and output.
    PairList result;
    result.flags = input.flags;
    for (const TreePair& t : w.tree) {
        if (t.length == 0)
            continue;
        if (int(result.pairs.size()) >= MaxPairs)
            break;
        const size_t slot = result.pairs.size();
        Pair p;
        // Net and flags come from the input pair at the same position, not from the one that
        // joined these points; past the input's end, the net argument and the list's flags are
        // used.
        p.net = slot < input.pairs.size() ? input.pairs[slot].net : int16_t(net);
        p.flags = slot < input.pairs.size() ? input.pairs[slot].flags : input.flags;
        p.fromComp = t.c0, p.toComp = t.c1, p.fromPin = t.p0, p.toPin = t.p1;
        p.fromX = t.x0, p.toX = t.x1, p.fromY = t.y0, p.toY = t.y1;
        result.pairs.push_back(p);
    }
    out = std::move(result);
}

} // namespace

// The first matching bit wins, in the order tested: a style of 0x06 gives 2, not 3. A style with
// none of these bits gives 1.
int netReconnType(int32_t net) {
    uint8_t r[NetRec::size];
    NetGet(net, r);
    const uint8_t style = getField(r, NetRec::style);
    if (style & 0x10)
        return 1;
    if (style & 0x04)
        return 2;
    if (style & 0x02)
        return 3;
    if (style & 0x08)
        return 4;
    if (style & 0x20)
        return 5;
    return 1;
}

// Weighted distance per rule. For dx = 3 and dy = -2, types 1 to 5 give 5, 19, 26, 26 and 11: type
// 2 makes y dear, type 3 x, type 4 the longer axis and type 5 the shorter. Work in 64 bits avoids
// overflow, and the result is capped at INT32_MAX.
int32_t pairLength(int32_t dx, int32_t dy, int type) {
    const int64_t a = std::llabs(dx), b = std::llabs(dy);
    int64_t v = a + b;
    switch (type) {
    case 2:
        v = a + 8 * b;
        break;
    case 3:
        v = 8 * a + b;
        break;
    case 4:
        v = b < a ? 8 * a + b : a + 8 * b;
        break;
    case 5:
        v = b < a ? a + 4 * b : b + 4 * a;
        break;
    default:
        break;
    }
    return int32_t(std::min<int64_t>(v, INT32_MAX));
}

// Length of the net's tree in place units, capped at 32767, from the nodes InitNetNode stored. Two
// nodes are measured directly; more are scaled to base units, paired, and their total divided
// back.
int32_t ReconnLength(int32_t net) {
    const PlacerState& s = placer();
    if (net < 1 || size_t(net) >= s.netNodes.size() || !s.netNodes[size_t(net)])
        return 0;
    const std::vector<NetNode>& nodes = *s.netNodes[size_t(net)];
    const int type = size_t(net) < s.netTypes.size() ? s.netTypes[size_t(net)] : netReconnType(net);
    if (nodes.size() == 1)
        return 0;
    if (nodes.size() == 2)
        return toShort(pairLength(nodes[1].x - nodes[0].x, nodes[1].y - nodes[0].y, type));
    Pairing& w = work();
    w.reset(type);
    const int32_t d = s.units.divisor;
    for (const NetNode& n : nodes)
        w.addFree({toBase(n.x, d), toBase(n.y, d), n.comp, n.pin});
    if (w.free.size() < 2)
        return 0;
    w.run();
    int64_t total = 0;
    for (const TreePair& t : w.tree)
        total += t.length;
    return toShort(total / d);
}

// Pairs a net as if the selected components had moved by (dx, dy), leaving the stored list alone.
// out stays empty when the net has no list, its list lacks the crossing flag, or it holds too many
// pairs.
void createPair(int32_t net, int32_t dx, int32_t dy, PairList& out) {
    out.pairs.clear();
    const auto* table = PairSelectedTable();
    if (!table)
        placerFault(3608820, 219);
    if (net < 1 || size_t(net) >= table->size() || !(*table)[size_t(net)])
        return;
    const PairList& list = *(*table)[size_t(net)];
    if (!(list.flags & PairListCrossing) || list.pairs.size() > size_t(MaxNetNodes))
        return;
    Pairing& w = work();
    w.reset(netReconnType(net));
    classify(w, list, PairSelection(), true, dx, dy);
    w.run();
    writeTree(w, list, net, out);
}

// Pairs the list again in place at its present positions. Without a selection every end becomes a
// free node; a null or too long list is left as it is.
void ReconnPair(PairList* list, int32_t net) {
    if (!list || list->pairs.size() > size_t(MaxNetNodes))
        return;
    Pairing& w = work();
    w.reset(netReconnType(net));
    static const std::vector<uint8_t> none;
    classify(w, *list, PairSelectionOrNone() ? *PairSelectionOrNone() : none, false, 0, 0);
    w.run();
    writeTree(w, *list, net, *list);
}

// The fixed links go in first so that addFree can skip nodes lying on their ends. The result holds
// those of non-zero length as well as the new links, up to MaxPairs, with net 0 because the input
// list is empty.
std::vector<Pair> pairPoints(const std::vector<Pair>& fixed, const std::vector<PairPoint>& nodes, int type) {
    Pairing& w = work();
    w.reset(type);
    for (const Pair& p : fixed)
        w.pending.push_front(TreePair{pairLength(p.toX - p.fromX, p.toY - p.fromY, type), p.fromX, p.toX,
                                      p.fromY, p.toY, p.fromComp, p.toComp, p.fromPin, p.toPin, 0, 0});
    for (const PairPoint& n : nodes)
        w.addFree({n.x, n.y, n.comp, n.pin});
    if (w.free.size() < 2 && w.pending.empty())
        return {};
    w.run();
    PairList in, out;
    writeTree(w, in, 0, out);
    return out.pairs;
}

} // namespace pcb::placement
