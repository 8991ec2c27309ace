// Writing the tree chains of a net as connections: each chain from a pad to another pad becomes
// one connection; of two chains between the same pads one is kept, or both are merged into one
// that keeps the routed ends of each.
#include "boarddb/conn_edit.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "corner_write.h"
#include "long_route.h"
#include "seg_state.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace boarddb::rats {
namespace {

bool segIsUnroutedLink(const SegNode& n) {
    return n.type == SegType::Track && n.layer == 0;
}

bool segStartsRouted(int32_t chain) {
    const SegHeap& h = segState().heap;
    const int32_t second = h.nodes[size_t(chain)].link;
    return second != kNoNode && !segIsUnroutedLink(h.nodes[size_t(second)]);
}

bool segHasUnroutedLink(int32_t chain) {
    SegHeap& h = segState().heap;
    for (int32_t at = chain; at != kNoNode; at = h[at].link)
        if (segIsUnroutedLink(h[at]))
            return true;
    return false;
}

bool segHasRouted(int32_t chain) {
    SegHeap& h = segState().heap;
    for (int32_t at = h[chain].link; at != kNoNode; at = h[at].link)
        if (h[at].type == SegType::Track && h[at].layer != 0)
            return true;
    return false;
}

// A keeps its routed start up to its first unrouted link, then one unrouted link to the first
// routed node of B (turned to run the same way) and B's rest. Only two routes that come from
// opposite pads, A with no copper past its first gap, are merged; false leaves both as they are.
bool segMergeTwoPartials(int32_t a, int32_t b) {
    SegHeap& h = segState().heap;
    if (!segStartsRouted(a))
        return false;
    if (!segSamePad(h[a], h[b]))
        b = segCopyReversed(b, kNoNode, true);
    if (segStartsRouted(b))
        return false;
    int32_t lastRouted = a;
    while (h[lastRouted].link != kNoNode && !segIsUnroutedLink(h[h[lastRouted].link]))
        lastRouted = h[lastRouted].link;
    for (int32_t at = h[lastRouted].link; at != kNoNode; at = h[at].link)
        if (h[at].type == SegType::Track && h[at].layer != 0)
            return false;
    int32_t first = h[b].link;
    while (first != kNoNode && segIsUnroutedLink(h[first]))
        first = h[first].link;
    if (first == kNoNode)
        return false;
    // Copied out before the new link node may move the arena.
    const int32_t fromX = h[lastRouted].x2, fromY = h[lastRouted].y2, fromWidth = h[lastRouted].width;
    const int32_t link = segNewLink(fromX, fromY, h[first].x1, h[first].y1, first);
    h[link].width = fromWidth;
    h[lastRouted].link = link;
    return true;
}

// The chain's corners, any number up to kLongRouteCorners; false when there are more.
bool segFillCorners(uint8_t* r, int32_t chain) {
    SegHeap& h = segState().heap;
    int32_t n = 1;
    writeConnCorner(r, 0, h[chain].x1, h[chain].y1);
    for (int32_t at = h[chain].link; at != kNoNode; at = h[at].link) {
        const SegNode& node = h[at];
        uint8_t* last = element(r, ConnRec::corners, n - 1);
        if (node.type == SegType::Via) {
            setField(last, ConnCorner::via, uint8_t(node.padstack));
            continue;
        }
        if (node.type == SegType::Pad)
            break;
        if (n + (node.arc ? 2 : 1) > kLongRouteCorners)
            return false;
        setField(last, ConnCorner::layer, node.layer);
        setField(last, ConnCorner::width, node.width);
        if (node.arc) {
            writeConnCorner(r, n, node.cx, node.cy);
            uint8_t* centre = element(r, ConnRec::corners, n);
            setField(centre, ConnCorner::layer, node.layer);
            setField(centre, ConnCorner::width, node.width);
            setField(centre, ConnCorner::flags, ConnCornerArcCentre);
            ++n;
        }
        writeConnCorner(r, n, node.x2, node.y2);
        if (node.flags & ConnCornerLocked) {
            setField(last, ConnCorner::flags, uint16_t(getField(last, ConnCorner::flags) | ConnCornerLocked));
            setField(element(r, ConnRec::corners, n), ConnCorner::flags, ConnCornerLocked);
        }
        ++n;
    }
    setField(r, ConnRec::cornerCount, int16_t(n));
    return true;
}

// Consecutive unrouted stretches become one; the first unrouted inner stretch takes the net's width.
void segCleanUnrouted(uint8_t* r) {
    SegState& s = segState();
    auto layerAt = [&](int32_t i) { return getField(element(r, ConnRec::corners, i), ConnCorner::layer); };
    for (int32_t c = 1; c + 1 < getField(r, ConnRec::cornerCount);) {
        if (layerAt(c - 1) == 0 && layerAt(c) == 0 && getField(element(r, ConnRec::corners, c), ConnCorner::via) == 0)
            ConnCrnDelete(r, c, 1);
        else
            ++c;
    }
    const int32_t n = getField(r, ConnRec::cornerCount);
    for (int32_t c = 1; c + 1 < n; ++c) {
        if (layerAt(c) != 0)
            continue;
        uint8_t* corner = element(r, ConnRec::corners, c);
        const int32_t w = s.width != 0 ? s.width : getField(element(r, ConnRec::corners, c - 1), ConnCorner::width);
        setField(corner, ConnCorner::width, w);
        break;
    }
}

void segWriteChain(int32_t chain, int32_t endPad) {
    SegState& s = segState();
    SegHeap& h = s.heap;
    // One buffer for every chain: a route may hold many more corners than a record.
    static std::vector<uint8_t> buf = longRouteBuffer();
    uint8_t* r = buf.data();
    std::memset(r, 0, ConnRec::headerSize);
    setField(r, ConnRec::fromComp, h[chain].comp);
    setField(r, ConnRec::fromPin, h[chain].pin);
    setField(r, ConnRec::toComp, h[endPad].comp);
    setField(r, ConnRec::toPin, h[endPad].pin);
    setField(r, ConnRec::net, int16_t(s.net));
    if (!segFillCorners(r, chain)) {
        writeConnCorner(r, 0, h[chain].x1, h[chain].y1);
        writeConnCorner(r, 1, h[endPad].x1, h[endPad].y1);
        setField(element(r, ConnRec::corners, 0), ConnCorner::width, s.width);
        setField(r, ConnRec::cornerCount, int16_t(2));
    }
    // A route longer than one record is kept whole in several.
    cutAtRecordLimit(r, [](uint8_t* piece) {
        segCleanUnrouted(piece);
        ConnReduce2(piece, ConnReduceLoops);
        checkConnEndpoints(piece);
        ConnPut(ConnCreate(), piece);
    });
}

// Chains cut at the pads they pass through, so that each runs from one pad to the next: a
// record ends at the first pad its corners reach. The cut-off starts are copies; chains may share
// nodes, which stay as they are.
std::vector<int32_t> segCutAtInnerPads(const std::vector<int32_t>& chains) {
    SegHeap& h = segState().heap;
    std::vector<int32_t> out;
    for (int32_t head : chains) {
        for (;;) {
            int32_t pad = kNoNode;
            for (int32_t at = h[head].link; at != kNoNode; at = h[at].link)
                if (h[at].type == SegType::Pad) {
                    pad = at;
                    break;
                }
            if (pad == kNoNode || h[pad].link == kNoNode || h[head].type != SegType::Pad) {
                out.push_back(head);
                break;
            }
            // A copy of head .. pad, ending at the pad.
            std::vector<SegNode> part;
            for (int32_t at = head;; at = h[at].link) {
                part.push_back(h[at]);
                if (at == pad)
                    break;
            }
            int32_t next = kNoNode;
            for (size_t i = part.size(); i-- > 0;) {
                part[i].link = next;
                next = h.add(part[i]);
            }
            out.push_back(next);
            head = pad;
        }
    }
    return out;
}

// The routed segments of a chain, each with its ends in order.
std::vector<std::array<int32_t, 5>> segRoutedPieces(int32_t chain) {
    SegHeap& h = segState().heap;
    std::vector<std::array<int32_t, 5>> out;
    for (int32_t at = chain; at != kNoNode; at = h[at].link) {
        const SegNode& n = h[at];
        if (n.type != SegType::Track || n.layer == 0)
            continue;
        std::array<int32_t, 5> p{n.x1, n.y1, n.x2, n.y2, n.layer};
        if (std::make_pair(p[2], p[3]) < std::make_pair(p[0], p[1])) {
            std::swap(p[0], p[2]);
            std::swap(p[1], p[3]);
        }
        out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

void segWriteChains() {
    SegState& s = segState();
    SegHeap& h = s.heap;
    s.tree = segCutAtInnerPads(s.tree);
    std::vector<int32_t>& chains = s.tree;
    std::vector<int32_t> ends(chains.size(), kNoNode);
    std::vector<char> gone(chains.size(), 0);
    // Chains by their pair of pads, in list order.
    std::map<std::pair<std::pair<int16_t, int16_t>, std::pair<int16_t, int16_t>>, std::vector<size_t>> byPads;
    for (size_t i = 0; i < chains.size(); ++i) {
        const SegNode& head = h[chains[i]];
        if (head.type != SegType::Pad)
            continue;
        const int32_t end = segChainEnd(chains[i]);
        if (h[end].type != SegType::Pad || segSamePad(head, h[end]))
            continue;
        ends[i] = end;
        auto a = std::make_pair(head.comp, head.pin), b = std::make_pair(h[end].comp, h[end].pin);
        byPads[std::minmax(a, b)].push_back(i);
    }
    for (size_t i = 0; i < chains.size(); ++i) {
        if (gone[i] || ends[i] == kNoNode)
            continue;
        const SegNode& head = h[chains[i]];
        const auto& same = byPads[std::minmax(std::make_pair(head.comp, head.pin),
                                              std::make_pair(h[ends[i]].comp, h[ends[i]].pin))];
        // Of chains between the same pads only those without copper give way: routed copper
        // is written whatever else joins the pads.
        bool dropped = false;
        for (size_t j : same) {
            if (j <= i || gone[j])
                continue;
            const bool mine = segHasRouted(chains[i]), dup = segHasRouted(chains[j]);
            if (!dup || segRoutedPieces(chains[i]) == segRoutedPieces(chains[j]))
                gone[j] = 1;
            else if (!mine)
                dropped = true;
            else if (segHasUnroutedLink(chains[i]) && segHasUnroutedLink(chains[j])) {
                if (segMergeTwoPartials(chains[i], chains[j]))
                    gone[j] = 1;
                else if (segMergeTwoPartials(chains[j], chains[i]))
                    dropped = true;
            }
            if (dropped)
                break;
        }
        if (dropped)
            continue;
        segWriteChain(chains[i], segChainEnd(chains[i]));
    }
}

} // namespace boarddb::rats
