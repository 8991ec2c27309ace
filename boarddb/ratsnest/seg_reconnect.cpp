// Segment reconnection of one net: from the segment table (SegReconn) or from the net's own
// connections (ReconnNet), the net's copper becomes chains from its pads, the chains are joined
// into one tree and the tree is written back as connections.
#include "boarddb/attributes.h"
#include "boarddb/conn_edit.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "mcr_job.h"
#include "ratsnest_errors.h"
#include "records/db_context.h"
#include "seg_state.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace boarddb::rats {
namespace {

// Highest net id segChainFromConn accepts; there, net 0 and anything above this limit end in
// ratsFatal.
constexpr int32_t kSegChainMaxNet = 10000;
// A plane net with at least this many routed connections keeps its connections as they are.
constexpr int32_t kPlaneNetRoutedLimit = 50;

uint8_t segNetStyle(int32_t net) {
    uint8_t r[NetRec::size];
    NetGet(net, r);
    return getField(r, NetRec::style);
}

// Must run before any chain is built: it zeroes the counters that segConvertNet adds to, sets the
// net id that segChainFromConn checks, and sets the width that segNewLink gives to new links. The
// arena and the segment table are left alone, so nodes held for other nets keep their indices.
void segBeginNet(int32_t net) {
    SegState& s = segState();
    s.resetWork();
    forgetPadCopper();
    s.net = net;
    s.width = segNetWidth(net);
    s.rule = segRuleOf(segNetStyle(net));
}

// Joins the remaining chains (daisy chain or shortest tree) and writes them.
void segJoinAndWrite() {
    SegState& s = segState();
    if (s.remaining.empty())
        return;
    bool lonePad = false;
    // A pad head without a link is a chain of the pad alone, meaning no copper leaves it.
    for (int32_t head : s.remaining)
        lonePad |= s.heap[head].type == SegType::Pad && s.heap[head].link == kNoNode;
    // The daisy chain is chosen only when the style asks for it and at least one pad is still
    // bare. A net whose chains all carry copper is joined by segBuildTree even with that style.
    if ((segNetStyle(s.net) & NetStyleEclTree) && lonePad)
        segEclTree();
    else
        segBuildTree();
    segWriteChains();
}

// Collects a list of the table: pads (positioned) into the queue, the rest as unattached.
void segCollect(int32_t head, SegExplore& work, bool& anyPad, int32_t& pads) {
    SegState& s = segState();
    for (int32_t id = head; id != kNoNode;) {
        SegNode& n = s.heap[id];
        // Saved first because the node's own next is cleared below; without this the walk would
        // end after one node.
        const int32_t next = n.next;
        n.next = kNoNode;
        n.link = kNoNode;
        switch (n.type) {
        case SegType::Pad:
            // A pad whose component is out of range is neither queued nor counted, so it takes no
            // part in the reconnection.
            if (segFillPad(n)) {
                work.queue.push_back(id);
                anyPad = true;
                ++pads;
            }
            break;
        case SegType::Track:
        case SegType::Via:
            work.unattached.push_back(id);
            break;
        default:
            ratsFatal(err::CollectNodeType, int32_t(n.type));
        }
        id = next;
    }
}

// The pad chain of (comp, pin) among the remaining chains, or a new lone pad chain.
class KnownPads {
public:
    bool known(int32_t comp, int32_t pin) const { return pads_.count({comp, pin}) != 0; }
    // Makes the pad known; true when it was not.
    bool learn(int32_t comp, int32_t pin) { return pads_.insert({comp, pin}).second; }

private:
    std::set<std::pair<int32_t, int32_t>> pads_;
};

// Each call adds a fresh node, so a pad where three connections end may have three nodes. Such
// nodes are matched by component and pin (segSamePad), not by index.
int32_t segPadNode(int32_t comp, int32_t pin) {
    SegNode n;
    n.type = SegType::Pad;
    n.comp = int16_t(comp);
    n.pin = int16_t(pin);
    segFillPad(n);
    return segState().heap.add(n);
}

// A corner describes the segment that leaves it, so layer, width and flags come from the start
// corner a; b gives only the end point.
int32_t segTrackNode(const uint8_t* a, const uint8_t* b) {
    SegNode t;
    t.x1 = getField(a, ConnCorner::x);
    t.y1 = getField(a, ConnCorner::y);
    t.x2 = getField(b, ConnCorner::x);
    t.y2 = getField(b, ConnCorner::y);
    t.layer = getField(a, ConnCorner::layer);
    t.width = getField(a, ConnCorner::width);
    t.flags = getField(a, ConnCorner::flags);
    t.layerMask = 1;
    return segState().heap.add(t);
}

int32_t segViaNode(const uint8_t* c) {
    SegNode v;
    v.type = SegType::Via;
    v.padstack = getField(c, ConnCorner::via);
    // Start and end are the same point, so the swap of ends in segCopyReversed leaves a via where
    // it is.
    v.x1 = v.x2 = getField(c, ConnCorner::x);
    v.y1 = v.y2 = getField(c, ConnCorner::y);
    v.flags = getField(c, ConnCorner::flags);
    v.layerMask = 1;
    return segState().heap.add(v);
}

// One connection to chains (pads of unrouted ends become lone pad chains).
void segChainFromConn(uint8_t* r, KnownPads& known) {
    SegState& s = segState();
    if (s.net < 1 || s.net > kSegChainMaxNet)
        ratsFatal(err::ChainNet, s.net);
    auto addLone = [&](int32_t comp, int32_t pin) {
        // An end without a component has no pad to keep, and a pad already met is in some chain
        // already.
        if (comp <= 0 || known.known(comp, pin))
            return;
        known.learn(comp, pin);
        ++s.padsFound;
        ++s.padChains;
        s.remaining.push_back(segPadNode(comp, pin));
    };
    const int32_t n = getField(r, ConnRec::cornerCount);
    auto layerAt = [&](int32_t i) { return getField(element(r, ConnRec::corners, i), ConnCorner::layer); };
    // Corner i holds the layer of the segment from i to i + 1, so the last segment's layer is at n
    // - 2. With four corners that is corner 2. Fewer than two corners make no segment, and both
    // ends count as unrouted.
    const bool firstUnrouted = n < 2 || layerAt(0) == 0;
    const bool lastUnrouted = n < 2 || layerAt(n - 2) == 0;
    if (firstUnrouted)
        addLone(getField(r, ConnRec::fromComp), getField(r, ConnRec::fromPin));
    if (lastUnrouted)
        addLone(getField(r, ConnRec::toComp), getField(r, ConnRec::toPin));
    // The lone pads added above are then all that this connection contributes.
    if (firstUnrouted && lastUnrouted)
        return;
    // Puts the routed end first, so the loop below can run forward from it and stop at the first
    // unrouted corner. The record is turned in the caller's buffer, so the from fields must be
    // read after this point.
    if (firstUnrouted)
        ConnReverse(r);
    // The chain from the from end, built forward.
    std::vector<int32_t> nodes;
    const int32_t fromComp = getField(r, ConnRec::fromComp), fromPin = getField(r, ConnRec::fromPin);
    if (fromComp > 0) {
        if (known.learn(fromComp, fromPin))
            ++s.padsFound;
        nodes.push_back(segPadNode(fromComp, fromPin));
    }
    const bool oneEndUnrouted = firstUnrouted || lastUnrouted;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* c = element(r, ConnRec::corners, i);
        const uint8_t via = getField(c, ConnCorner::via);
        // The copper ends here. For corner layers 1, 1, 0, 0 the chain is the pad and two tracks.
        // If corner 2 also holds a via, this test lets it through, the via is added below, and the
        // second layer test then stops the loop.
        if (getField(c, ConnCorner::layer) == 0 && via == 0 && oneEndUnrouted && i + 1 < n)
            break;
        if (i == n - 1) {
            if (via)
                nodes.push_back(segViaNode(c));
            const int32_t toComp = getField(r, ConnRec::toComp), toPin = getField(r, ConnRec::toPin);
            // With one end unrouted, the pad at that end already stands as a lone chain and must
            // not be tied to this copper.
            if (toComp > 0 && !oneEndUnrouted) {
                if (known.learn(toComp, toPin))
                    ++s.padsFound;
                nodes.push_back(segPadNode(toComp, toPin));
            }
            break;
        }
        if (via)
            nodes.push_back(segViaNode(c));
        if (getField(c, ConnCorner::layer) == 0 && oneEndUnrouted)
            break;
        const uint8_t* next = element(r, ConnRec::corners, i + 1);
        // An arc takes three corners: start, flagged centre, end. With i = 2 the node runs from
        // corner 2 to corner 4 with its centre at corner 3, and the extra increment makes corner 4
        // the next start. The bound on i + 2 keeps the end corner inside the record.
        if ((getField(next, ConnCorner::flags) & ConnCornerArcCentre) && i + 2 < n) {
            const int32_t arc = segTrackNode(c, element(r, ConnRec::corners, i + 2));
            // The reference is taken after the node was added and dropped before the next one,
            // since a growing arena may move its nodes.
            SegNode& a = s.heap[arc];
            a.arc = 1;
            a.cx = getField(next, ConnCorner::x);
            a.cy = getField(next, ConnCorner::y);
            a.flags |= ConnCornerArcCentre;
            nodes.push_back(arc);
            ++i;
            continue;
        }
        // When both ends are routed, an unrouted stretch in between becomes a node of layer 0,
        // which keeps the chain whole from end to end.
        nodes.push_back(segTrackNode(c, next));
    }
    if (nodes.empty())
        return;
    // The last node keeps its empty link, which marks the chain's end.
    for (size_t k = 0; k + 1 < nodes.size(); ++k)
        s.heap[nodes[k]].link = nodes[k + 1];
    s.remaining.push_back(nodes.front());
}

// Every connection of the net becomes chains; returns how many were converted.
int32_t segConvertNet(int32_t net) {
    SegState& s = segState();
    std::vector<int32_t> ids;
    for (int32_t c = ConnNetFirst(net); c != 0; c = ConnNetNext(c))
        ids.push_back(c);
    KnownPads known;
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (int32_t id : ids) {
        AltGet(DbKind::Conn, id, r.data());
        segChainFromConn(r.data(), known);
        ++s.converted;
    }
    // Highest id first: a deletion moves the last record into the freed place.
    std::sort(ids.begin(), ids.end());
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        ConnDelete(*it);
    // This is the running counter, so it equals this net's count only after segBeginNet has zeroed
    // it.
    return s.converted;
}

bool segIsBusyPlaneNet(int32_t net, uint16_t flags) {
    if (!(flags & NetFlagKey12Rule))
        return false;
    bool plane = false;
    for (int32_t lev = 1, n = rec::dbHeader().layerCount; lev <= n && !plane; ++lev) {
        // Only layers for which the net has this attribute are tested for the plane flag, and the
        // first plane found ends the search.
        if (!AttrSearch(AttrKeyNetLayer12, DbKind::Net, net, lev))
            continue;
        const auto* layer = static_cast<const uint8_t*>(LevGetPtr(lev));
        plane = getField(layer, LevRec::flags) & LevFlagPlane;
    }
    if (!plane)
        return false;
    int32_t routed = 0;
    // Counting stops at the limit, so a large net is not walked to its end.
    for (int32_t c = ConnNetFirst(net); c != 0 && routed < kPlaneNetRoutedLimit; c = ConnNetNext(c)) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(c));
        // One corner on a real layer makes the whole connection routed; the break keeps it from
        // being counted twice.
        for (int32_t i = 0, m = getField(r, ConnRec::cornerCount); i < m; ++i)
            if (getField(element(r, ConnRec::corners, i), ConnCorner::layer) != 0) {
                ++routed;
                break;
            }
    }
    return routed >= kPlaneNetRoutedLimit;
}

int32_t segNetConnCount(int32_t net) {
    int32_t n = 0;
    for (int32_t c = ConnNetFirst(net); c != 0; c = ConnNetNext(c))
        ++n;
    return n;
}

} // namespace
} // namespace boarddb::rats

using namespace boarddb;
using namespace boarddb::rats;

int32_t SegReconn(int32_t net) {
    rec::dbHeader(err::SegReconnNoDb);
    SegState& s = segState();
    // Net 0 reconnects nothing itself: it hands the loose pool to the nets, which has to happen
    // before those nets are reconnected one by one.
    if (net == 0)
        return s.hasTable ? segAttachLoose(rec::dbHeader().netCount) : 0;
    segBeginNet(net);
    if (!s.hasTable) {
        segConvertNet(net);
        segJoinAndWrite();
        return 0;
    }
    SegExplore work;
    bool anyPad = false;
    int32_t pads = 0;
    if (net < int32_t(s.table.size())) {
        const int32_t head = s.table[size_t(net)];
        // The list leaves the table before it is collected, because collecting clears the next
        // links the table's list depends on.
        s.table[size_t(net)] = kNoNode;
        s.seen[size_t(net)].clear();
        segCollect(head, work, anyPad, pads);
    }
    s.padsFound = pads;
    if (!anyPad)
        return 0;
    // Connecting needs at least two pads. The loose pool has not been touched yet at this point.
    if (pads == 1)
        return 0;
    // Loose pieces may continue the net's copper.
    const int32_t looseHead = s.table[0];
    s.table[0] = kNoNode;
    s.seen[0].clear();
    // Counted apart from the net's own pads, so loose pads do not enter padsFound.
    bool loosePad = false;
    int32_t loosePads = 0;
    segCollect(looseHead, work, loosePad, loosePads);
    segExplore(work);
    segJoinAndWrite();
    // Loose pieces nothing reached go back to the pool.
    work.unattached.insert(work.unattached.end(), work.looseLeft.begin(), work.looseLeft.end());
    for (int32_t id : work.unattached) {
        SegNode& n = s.heap[id];
        // What is left of the net's own pieces does not belong in the pool. The explorer has
        // already taken the pieces it reached out of this list.
        if (!n.loose)
            continue;
        n.next = s.table[0];
        n.link = kNoNode;
        s.table[0] = id;
    }
    return 0;
}

void ReconnNet(int32_t net) {
    rec::dbHeader(err::ReconnNetNoDb);
    SegState& s = segState();
    uint8_t nr[NetRec::size];
    NetGet(net, nr);
    const uint16_t flags = getField(nr, NetRec::flags);
    const bool skip = (getField(nr, NetRec::style) & NetStyleNone) || (flags & NetFlagDisabled) ||
                      segIsBusyPlaneNet(net, flags);
    if (!skip) {
        segBeginNet(net);
        const int32_t converted = segConvertNet(net);
        // Linking p pads takes at least p - 1 connections, so five pads need four. The same bound
        // is checked again after writing, on the connections then in the net's list.
        if (converted < s.padsFound - 1)
            ratsFatal(err::ConvertedTooFew, __LINE__);
        segJoinAndWrite();
        if (segNetConnCount(net) < s.padsFound - 1) {
            // High-speed nets may leave pads unlinked on purpose.
            if (segNetStyle(net) & NetStyleEclTree)
                rec::logLine("Daisy chain left pads unlinked in net ", std::to_string(net).c_str());
            else
                ratsFatal(err::WrittenTooFew, __LINE__);
        }
    }
    // Runs for skipped nets too and drops the segment table with the arena, so pieces handed in
    // through SegAdd do not survive a call of this function.
    s.releaseAll();
}
