// Joining a net's chains into one tree: chains that end nowhere are first tied to the nearest
// pad, then the chains join one at a time by the shortest unrouted link between a node of the
// tree and a node of a remaining chain (Prim's method over the chains: each remaining chain
// keeps its nearest tree node, refreshed only against the nodes that just joined).
#include "seg_state.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <set>
#include <utility>

namespace boarddb::rats {
namespace {

using PadId = std::pair<int16_t, int16_t>;

// Turns the chain heads in s.remaining into the list s.tree, working throughout on the one state
// that segState() hands out. Chains are linked lists of heap nodes named by index, so they are
// joined by adding link nodes and reversed copies. segBuildTree runs the tying pass first, because
// it can reorder s.remaining and the merge seeds the tree with whichever chain is then in front.
// Chains the merge cannot reach go back to s.remaining.
PadId segPadOf(const SegNode& n) {
    return {n.comp, n.pin};
}

// The pairs of pads that a remaining chain already joins.
std::set<std::pair<PadId, PadId>> segJoinedPads() {
    SegState& s = segState();
    std::set<std::pair<PadId, PadId>> joined;
    for (int32_t head : s.remaining) {
        const SegNode& h = s.heap[head];
        const SegNode& e = s.heap[segChainEnd(head)];
        if (h.type == SegType::Pad && e.type == SegType::Pad && head != segChainEnd(head)) {
            // Both orders are stored, so a lookup need not sort its pair.
            joined.insert({segPadOf(h), segPadOf(e)});
            joined.insert({segPadOf(e), segPadOf(h)});
        }
    }
    return joined;
}

// Ties the start of a chain that does not start at a pad to the nearest pad or via head.
void segTieStart(size_t at, const std::set<std::pair<PadId, PadId>>& joined) {
    SegState& s = segState();
    const int32_t chain = s.remaining[at];
    const SegNode start = s.heap[chain];
    const SegNode end = s.heap[segChainEnd(chain)];
    int32_t best = kNoNode;
    int64_t bestDist = std::numeric_limits<int64_t>::max();
    for (int32_t other : s.remaining) {
        if (other == chain)
            continue;
        const SegNode& h = s.heap[other];
        if (h.type == SegType::Track)
            continue;
        // A pad the chain already ends on would close a loop, and one already joined to that end
        // would get a second route.
        if (h.type == SegType::Pad &&
            (h.comp == 0 || segSamePad(h, end) ||
             (end.type == SegType::Pad && joined.count({segPadOf(end), segPadOf(h)}))))
            continue;
        if (h.x1 == start.x1 && h.y1 == start.y1 && segCompatible(h, start))
            continue;
        const int64_t d = segNodeDistance(h, start, s.rule, true);
        if (d < bestDist) {
            bestDist = d;
            best = other;
        }
    }
    if (best == kNoNode)
        return;
    const SegNode& h = s.heap[best];
    // The new chain runs from the far end of best back to its head, over the link and into the old
    // chain. best keeps its own place in s.remaining.
    const int32_t link = segNewLink(h.x1, h.y1, start.x1, start.y1, chain);
    const int32_t made = segCopyReversed(best, link);
    if (s.heap[made].type != SegType::Pad)
        return;
    // Taking one out and putting one in front keeps the caller's index valid: with A, B, C, D and
    // at = 2 the list becomes made, A, B, D, and the next index, 3, is still D.
    s.remaining.erase(s.remaining.begin() + std::ptrdiff_t(at));
    segPushFront(s.remaining, made);
}

// Ties the end of a chain from a pad that ends nowhere to the nearest other pad head.
void segTieEnd(int32_t chain, const std::set<std::pair<PadId, PadId>>& joined) {
    SegState& s = segState();
    const SegNode head = s.heap[chain];
    const int32_t last = segChainEnd(chain);
    const SegNode tail = s.heap[last];
    int32_t best = kNoNode;
    int64_t bestDist = std::numeric_limits<int64_t>::max();
    SegNode endPoint = tail;
    endPoint.x1 = tail.x2;
    endPoint.y1 = tail.y2;
    for (int32_t other : s.remaining) {
        const SegNode& h = s.heap[other];
        if (other == chain || h.type != SegType::Pad || segSamePad(h, head) ||
            joined.count({segPadOf(head), segPadOf(h)}))
            continue;
        const int64_t d = segNodeDistance(endPoint, h, s.rule, true);
        if (d < bestDist) {
            bestDist = d;
            best = other;
        }
    }
    if (best == kNoNode)
        return;
    SegNode copy = s.heap[best];
    // With its links cut, the copy adds just the pad, not the chain that the pad heads.
    copy.link = kNoNode;
    copy.next = kNoNode;
    const int32_t pad = s.heap.add(copy);
    if (copy.x1 == endPoint.x1 && copy.y1 == endPoint.y1)
        s.heap[last].link = pad;
    else
        s.heap[last].link = segNewLink(endPoint.x1, endPoint.y1, copy.x1, copy.y1, pad);
}

void segFixChains() {
    SegState& s = segState();
    // Taken once before the loop, so pairs joined by the ties themselves are not in it.
    const auto joined = segJoinedPads();
    for (size_t at = 0; at < s.remaining.size(); ++at) {
        const int32_t chain = s.remaining[at];
        if (s.heap[chain].link == kNoNode)
            continue;
        if (s.heap[chain].type != SegType::Pad)
            segTieStart(at, joined);
        else if (s.heap[segChainEnd(chain)].type != SegType::Pad)
            segTieEnd(chain, joined);
    }
}

struct SegBest {
    int64_t dist = std::numeric_limits<int64_t>::max();
    int32_t treeNode = kNoNode;
    int32_t node = kNoNode;
};

// best is only ever lowered, so it carries the nearest pair from one call to the next; an equal
// distance keeps the earlier pair.
void segOffer(SegBest& best, int32_t chain, const std::vector<int32_t>& treeNodes) {
    SegHeap& h = segState().heap;
    const int32_t rule = segState().rule;
    for (int32_t b = chain; b != kNoNode; b = h[b].link)
        for (int32_t d : treeNodes) {
            const int64_t dist = segNodeDistance(h[d], h[b], rule, true);
            if (dist < best.dist)
                best = {dist, d, b};
        }
}

std::vector<int32_t> segNodesOf(int32_t chain) {
    std::vector<int32_t> nodes;
    for (int32_t at = chain; at != kNoNode; at = segState().heap[at].link)
        nodes.push_back(at);
    return nodes;
}

void segMergeChains() {
    SegState& s = segState();
    SegHeap& h = s.heap;
    std::vector<int32_t> rest(s.remaining.begin() + 1, s.remaining.end());
    const int32_t first = s.remaining.front();
    s.remaining.clear();
    s.tree.push_back(first);
    std::vector<SegBest> best(rest.size());
    std::vector<char> joined(rest.size(), 0);
    std::vector<int32_t> fresh = segNodesOf(first);
    for (size_t left = rest.size(); left > 0; --left) {
        size_t pick = rest.size();
        for (size_t i = 0; i < rest.size(); ++i) {
            if (joined[i])
                continue;
            // A chain at 40 from the older tree nodes stays at 40 if the new ones offer 60, and
            // drops to 25 if they offer 25.
            segOffer(best[i], rest[i], fresh);
            if (pick == rest.size() || best[i].dist < best[pick].dist)
                pick = i;
        }
        // pick has the smallest distance of the chains left, so if it never took an offer, none of
        // the others did.
        if (pick == rest.size() || best[pick].node == kNoNode)
            break;
        joined[pick] = 1;
        const int32_t chain = rest[pick];
        const SegBest& b = best[pick];
        // A lone pad gets no entry of its own, but its node still goes into fresh, so later chains
        // can link to it.
        if (h[chain].link != kNoNode)
            s.tree.push_back(chain);
        fresh = segNodesOf(chain);
        if (segSamePad(h[b.treeNode], h[b.node]))
            continue;
        // The link leads into b.node and the rest of its chain; the reversed copy then brings the
        // route up to b.treeNode from the end of the tree chain.
        const int32_t link =
            segNewLink(h[b.treeNode].x1, h[b.treeNode].y1, h[b.node].x1, h[b.node].y1, b.node);
        s.tree.push_back(segCopyReversed(b.treeNode, link));
    }
    for (size_t i = 0; i < rest.size(); ++i)
        if (!joined[i])
            s.remaining.push_back(rest[i]);
}

} // namespace

void segBuildTree() {
    SegState& s = segState();
    segFixChains();
    // The merge reads front() and begin() + 1, which need at least one chain.
    if (!s.remaining.empty())
        segMergeChains();
}

} // namespace boarddb::rats
