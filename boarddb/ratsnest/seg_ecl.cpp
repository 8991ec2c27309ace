// Daisy chains of high-speed nets: the chains join from a source pad through the load pads to a
// terminating pad, each pad taking no more connections than its role allows.
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/ratsnest.h"
#include "ratsnest_errors.h"
#include "seg_state.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace boarddb::rats {
namespace {

// The role sits in the low four bits of pinType; higher bits are masked off before roles are
// compared.
constexpr int16_t kRoleMask = 0xF;
constexpr int16_t kRoleSource = 1;
constexpr int16_t kRoleLoad = 2;
constexpr int16_t kRoleTerminator = 4;

// Works on the shared segment state: remaining holds the heads of chains still to be joined, and
// the front of tree is the chain that grows. Nodes of a chain follow each other through link. The
// connection counts decide which pads may still be joined.
class SegDaisy {
public:
    SegDaisy() : s_(segState()), h_(s_.heap) {}

    // The order matters: the role totals steer both the chain repair and the merging, and merging
    // needs a root in tree. Each successful merge takes one chain off remaining, so the loop ends.
    void run() {
        countChains();
        fixChains();
        pickRoot();
        while (mergeOnce()) {
        }
    }

private:
    static int16_t role(const SegNode& n) { return int16_t(n.pinType & kRoleMask); }
    // This tests a bit while role() compares the whole value. A pad with role 5 is therefore
    // source, terminator and, by isLoad, also a load; a pad with role 0 is a load.
    static bool isSource(const SegNode& n) { return n.pinType & kRoleSource; }
    static bool isTerminator(const SegNode& n) { return n.pinType & kRoleTerminator; }
    static bool isLoad(const SegNode& n) { return role(n) != kRoleSource && role(n) != kRoleTerminator; }
    // Keyed by component and pin, so copies of a pad in several chains share one count. A pad not
    // seen before starts at zero.
    int16_t& count(const SegNode& n) { return conns_[{n.comp, n.pin}]; }

    void countChains() {
        for (int32_t head : s_.remaining) {
            const SegNode& n = h_[head];
            if (n.type != SegType::Pad)
                continue;
            if (role(n) == kRoleSource)
                ++S_;
            else if (role(n) == kRoleTerminator)
                ++T_;
            else
                ++L_;
            // A head pad with a following node already has one connection.
            if (n.link != kNoNode)
                count(n) = 1;
        }
        if (L_ == 0)
            return;
        // Sources go first and terminators last, with loads and chains that start in copper
        // between them. Later searches keep the first of equally near candidates, so this order
        // settles ties.
        auto rank = [&](int32_t head) {
            const SegNode& n = h_[head];
            if (n.type == SegType::Pad && role(n) == kRoleSource)
                return 0;
            if (n.type == SegType::Pad && role(n) == kRoleTerminator)
                return 2;
            return 1;
        };
        std::stable_sort(s_.remaining.begin(), s_.remaining.end(),
                         [&](int32_t a, int32_t b) { return rank(a) < rank(b); });
    }

    // A source or terminator that already has a connection, or any pad with more than one.
    bool busy(const SegNode& p) {
        const int16_t c = count(p);
        return c > 1 || ((isSource(p) || isTerminator(p)) && c > 0);
    }

    // Extends routed chains that do not both start and end in a pad, one end per chain, the head
    // first. Lone nodes are skipped.
    void fixChains() {
        for (size_t at = 0; at < s_.remaining.size(); ++at) {
            const int32_t chain = s_.remaining[at];
            if (h_[chain].link == kNoNode)
                continue;
            // Head and end are copied, so their values stay usable while new nodes are added to
            // the heap.
            const SegNode head = h_[chain];
            const int32_t last = segChainEnd(chain);
            const SegNode end = h_[last];
            if (head.type != SegType::Pad) {
                const bool endSource = end.type == SegType::Pad && role(end) == kRoleSource;
                const bool endTerm = end.type == SegType::Pad && role(end) == kRoleTerminator;
                const int32_t best = nearest(head, [&](const SegNode& h) {
                    // The far end is a source or terminator, so the head needs an idle pad that
                    // suits it: a load while the net has any, otherwise preferably the opposite
                    // role. Two sources meet here just when there are no terminators, and two
                    // terminators just when there are no sources.
                    if (endSource || endTerm) {
                        if (h.type != SegType::Pad || busy(h))
                            return false;
                        if (L_ > 0 && (isSource(h) || isTerminator(h)))
                            return false;
                        if (endSource && T_ > 0 && isSource(h))
                            return false;
                        if (endTerm && S_ > 0 && (isTerminator(h) || segSamePad(h, end)))
                            return false;
                        return true;
                    }
                    if (h.type == SegType::Track)
                        return false;
                    return !(h.x1 == head.x1 && h.y1 == head.y1 && segCompatible(h, head));
                });
                if (best == kNoNode)
                    continue;
                const int32_t link = segNewLink(h_[best].x1, h_[best].y1, head.x1, head.y1, chain);
                const int32_t made = segCopyReversed(best, link);
                // The entry is replaced just when the new chain starts in a pad; otherwise
                // remaining keeps the old head.
                if (h_[made].type == SegType::Pad)
                    s_.remaining[at] = made;
            } else if (end.type != SegType::Pad) {
                // The chain leaves off at the second point of its last node, so that point is
                // moved to x1, y1 to serve as the start of the search and of the new link.
                SegNode from = end;
                from.x1 = end.x2;
                from.y1 = end.y2;
                const int32_t best = nearest(from, [&](const SegNode& h) {
                    if (h.type != SegType::Pad || busy(h) || segSamePad(h, head))
                        return false;
                    if (role(head) == kRoleSource) {
                        if (L_ > 0 && (isSource(h) || isTerminator(h)))
                            return false;
                        if (T_ > 0 && isSource(h))
                            return false;
                    }
                    return true;
                });
                if (best == kNoNode)
                    continue;
                SegNode copy = h_[best];
                // Clearing the link makes the copy the end of this chain and keeps the nodes
                // behind the original pad out of it.
                copy.link = kNoNode;
                const int32_t pad = h_.add(copy);
                h_[last].link = segNewLink(from.x1, from.y1, copy.x1, copy.y1, pad);
            }
        }
    }

    // Looks at chain heads alone, not at nodes further along. The strict comparison keeps the
    // earlier of two equally near heads, and kNoNode comes back when none qualifies.
    template <class Qualifies> int32_t nearest(const SegNode& from, Qualifies qualifies) {
        int32_t best = kNoNode;
        int64_t bestDist = std::numeric_limits<int64_t>::max();
        for (int32_t other : s_.remaining) {
            if (!qualifies(h_[other]))
                continue;
            const int64_t d = segNodeDistance(from, h_[other], s_.rule, false);
            if (d < bestDist) {
                bestDist = d;
                best = other;
            }
        }
        return best;
    }

    // Takes the first head with the source bit, else the first chain of all. At least one chain
    // must remain, since the choice is dereferenced.
    void pickRoot() {
        auto it = std::find_if(s_.remaining.begin(), s_.remaining.end(),
                               [&](int32_t head) { return h_[head].pinType & kRoleSource; });
        if (it == s_.remaining.end())
            it = s_.remaining.begin();
        segPushFront(s_.tree, *it);
        s_.remaining.erase(it);
    }

    // One connection uses up the sole pad of its role, while with two or more of that role a
    // second is allowed: a source with count 1 is used up at S_ = 1 but not at S_ = 2.
    bool usedUp(const SegNode& p) {
        const int16_t c = count(p);
        const int32_t ofRole = isSource(p) ? S_ : T_;
        return (isSource(p) || isTerminator(p)) && c > 0 && (c > 1 || ofRole <= 1);
    }

    // A load normally takes two connections, one in and one out. With one source and one
    // terminator a load at count 2 is refused; a second source or terminator lifts that limit.
    bool canTakeAnother(const SegNode& p) {
        const int16_t c = count(p);
        if (isLoad(p))
            return c <= 1 || S_ > 1 || T_ > 1;
        if (isSource(p) || isTerminator(p))
            return c == 0 || (c == 1 && (isSource(p) ? S_ : T_) > 1);
        return true;
    }

    bool loadHeadRemains() {
        for (int32_t head : s_.remaining)
            if (h_[head].type == SegType::Pad && isLoad(h_[head]))
                return true;
        return false;
    }

    // Here a belongs to a remaining chain and b to the growing tree, so the test is not symmetric.
    bool valid(const SegNode& a, const SegNode& b) {
        if (a.type != SegType::Pad)
            ratsFatal(err::ValidityNotPadA, __LINE__);
        if (b.type != SegType::Pad)
            ratsFatal(err::ValidityNotPadB, __LINE__);
        if (a.link != kNoNode && b.link != kNoNode)
            return true;
        const int16_t ca = count(a), cb = count(b);
        // Terminators wait until no remaining chain starts with a load, which puts them at the end
        // of the daisy chain.
        if (isTerminator(a) && (ca >= T_ || (L_ > 0 && loadHeadRemains())))
            return false;
        if (!isLoad(a)) {
            if (isLoad(b))
                return !(cb > 1 && S_ < 2 && T_ < 2) && canTakeAnother(a);
            if (L_ == 0) {
                if (usedUp(a) || usedUp(b))
                    return false;
                const bool sa = role(a) == kRoleSource, sb = role(b) == kRoleSource;
                // Together these conditions hold whenever either pad is a source. What is left
                // below has no source in the pair.
                if ((sa && T_ == 0) || (sa && !sb) || sb)
                    return true;
                const bool ta = role(a) == kRoleTerminator, tb = role(b) == kRoleTerminator;
                if (!ta && !tb)
                    return false;
                const int16_t c = ta ? ca : cb;
                if (c > 1 || T_ < 2)
                    return false;
                // Two terminators may join just when the net has no source, at least two
                // terminators and at most one connection at a.
                if (S_ == 0)
                    return true;
                return !(ta ? tb : ta);
            }
            // While the net has loads, a source or terminator does not join another one directly.
            return false;
        }
        return (ca < 2 || S_ > 1 || T_ > 1) && canTakeAnother(b);
    }

    bool mergeOnce() {
        if (s_.remaining.empty() || s_.tree.empty())
            return false;
        const int32_t treeHead = s_.tree.front();
        int64_t bestDist = std::numeric_limits<int64_t>::max();
        int32_t bestA = kNoNode, bestB = kNoNode;
        size_t bestChain = 0;
        for (size_t ci = 0; ci < s_.remaining.size(); ++ci)
            for (int32_t a = s_.remaining[ci]; a != kNoNode; a = h_[a].link) {
                if (h_[a].type != SegType::Pad)
                    continue;
                for (int32_t b = treeHead; b != kNoNode; b = h_[b].link) {
                    if (h_[b].type != SegType::Pad)
                        continue;
                    const int64_t d = segNodeDistance(h_[b], h_[a], s_.rule, false);
                    // The role test runs just for pairs nearer than the best so far, and a refused
                    // pair leaves the best distance unchanged.
                    if (d < bestDist && valid(h_[a], h_[b])) {
                        bestDist = d;
                        bestA = a;
                        bestB = b;
                        bestChain = ci;
                    }
                }
            }
        if (bestA == kNoNode)
            return false;
        const int32_t chain = s_.remaining[bestChain];
        s_.remaining.erase(s_.remaining.begin() + ptrdiff_t(bestChain));
        // A chain of several nodes is kept in tree as well. Appending at the back leaves treeHead
        // at the front, which the erase below relies on.
        if (h_[chain].link != kNoNode)
            s_.tree.push_back(chain);
        // Both chains already meet in this pad, so no link is drawn and no count rises. The chain
        // has still left remaining, so this is progress.
        if (segSamePad(h_[bestA], h_[bestB]))
            return true;
        ++count(h_[bestA]);
        ++count(h_[bestB]);
        const int32_t link = segNewLink(h_[bestB].x1, h_[bestB].y1, h_[bestA].x1, h_[bestA].y1, bestA);
        const int32_t made = segCopyReversed(bestB, link);
        // A lone pad at the front is replaced by the new chain; a longer one stays behind it.
        if (h_[treeHead].link == kNoNode)
            s_.tree.erase(s_.tree.begin());
        segPushFront(s_.tree, made);
        return true;
    }

    SegState& s_;
    SegHeap& h_;
    std::map<std::pair<int16_t, int16_t>, int16_t> conns_;
    // Totals of chain heads by role, not of all pads in the net.
    int32_t S_ = 0, L_ = 0, T_ = 0;
};

} // namespace

void segEclTree() {
    SegDaisy().run();
}

} // namespace boarddb::rats

using namespace boarddb;
using namespace boarddb::rats;

// The chains of the net must already be in the segment state; this call joins them but does not
// collect them.
int32_t SegECLTree(int32_t net) {
    uint8_t r[NetRec::size];
    NetGet(net, r);
    if (!(getField(r, NetRec::style) & NetStyleEclTree))
        ratsFatal(err::NotHighSpeed, net);
    SegState& s = segState();
    const size_t before = s.remaining.size();
    // Width and rule are reloaded just when the state last served another net, because links and
    // distances depend on them.
    if (s.net != net) {
        s.net = net;
        s.width = segNetWidth(net);
        s.rule = segRuleOf(getField(r, NetRec::style));
    }
    segEclTree();
    return s.remaining.size() < before ? 1 : 0;
}
