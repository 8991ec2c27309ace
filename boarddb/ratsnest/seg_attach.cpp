// Handing the pool of loose pieces (segment table list 0) to the nets they touch: a piece whose
// end meets a net's pad, via or track on a layer where both have copper joins that net, and
// whatever it touches in turn follows. The pool is entered into a table by point, each segment
// under both of its ends, so a touching track is found from either end.
#include "seg_state.h"

#include <unordered_map>
#include <vector>

namespace boarddb::rats {
namespace {

uint64_t segJoinKey(int32_t x, int32_t y) {
    return (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
}

class SegJoinTable {
public:
    explicit SegJoinTable(SegHeap& h) : h_(h) {}

    void enter(int32_t id) {
        const SegNode& n = h_[id];
        if (n.type == SegType::Track && n.x1 == n.x2 && n.y1 == n.y2)
            return; // a zero-length segment joins nothing and is dropped
        cells_[segJoinKey(n.x1, n.y1)].push_back(id);
        if (n.type == SegType::Track)
            cells_[segJoinKey(n.x2, n.y2)].push_back(id);
        if (size_t(id) >= taken_.size())
            taken_.resize(size_t(id) + 1, 1);
        taken_[size_t(id)] = 0;
        order_.push_back(id);
    }

    // A node that joins the searching node at (x, y), taken out of the table; kNoNode when none.
    int32_t take(const SegNode& searcher, int32_t x, int32_t y) {
        const auto it = cells_.find(segJoinKey(x, y));
        if (it == cells_.end())
            return kNoNode;
        for (int32_t c : it->second) {
            if (taken_[size_t(c)] || !joins(searcher, h_[c]))
                continue;
            taken_[size_t(c)] = 1;
            if (h_[c].type == SegType::Track)
                dropRepeats(c);
            return c;
        }
        return kNoNode;
    }

    // The nodes never taken, in the order they were entered.
    std::vector<int32_t> left() const {
        std::vector<int32_t> out;
        for (int32_t id : order_)
            if (!taken_[size_t(id)])
                out.push_back(id);
        return out;
    }

private:
    bool joins(const SegNode& s, const SegNode& c) const {
        const bool sTrack = s.type == SegType::Track, cTrack = c.type == SegType::Track;
        if (sTrack && cTrack)
            return s.layer == c.layer && s.layer != 0;
        if (!sTrack && cTrack)
            return segPadOn(s.padstack, c.layer);
        if (sTrack && !cTrack)
            return segPadOn(c.padstack, s.layer);
        return false;
    }

    // Segments with the same two ends and layer as the taken one are dropped.
    void dropRepeats(int32_t id) {
        const SegNode& n = h_[id];
        const auto it = cells_.find(segJoinKey(n.x2, n.y2));
        if (it == cells_.end())
            return;
        for (int32_t c : it->second) {
            const SegNode& m = h_[c];
            if (taken_[size_t(c)] || m.type != SegType::Track || m.layer != n.layer)
                continue;
            const bool same = m.x1 == n.x1 && m.y1 == n.y1 && m.x2 == n.x2 && m.y2 == n.y2;
            const bool turned = m.x1 == n.x2 && m.y1 == n.y2 && m.x2 == n.x1 && m.y2 == n.y1;
            if (same || turned)
                taken_[size_t(c)] = 1;
        }
    }

    SegHeap& h_;
    std::unordered_map<uint64_t, std::vector<int32_t>> cells_;
    std::vector<char> taken_;
    std::vector<int32_t> order_;
};

} // namespace

int32_t segAttachLoose(int32_t netCount) {
    SegState& s = segState();
    SegHeap& h = s.heap;
    SegJoinTable table(h);
    for (int32_t id = s.table[0]; id != kNoNode; id = h[id].next)
        table.enter(id);
    s.table[0] = kNoNode;
    s.seen[0].clear();
    int32_t attached = 0;
    for (int32_t net = 1; net <= netCount && net < int32_t(s.table.size()); ++net) {
        if (s.table[size_t(net)] == kNoNode)
            continue;
        int32_t tail = kNoNode;
        for (int32_t id = s.table[size_t(net)]; id != kNoNode; id = h[id].next) {
            if (h[id].type == SegType::Pad)
                segFillPad(h[id]);
            tail = id;
        }
        // The list grows while it is walked: what joins is appended and walked in turn.
        for (int32_t id = s.table[size_t(net)]; id != kNoNode; id = h[id].next) {
            for (int end = 0; end < (h[id].type == SegType::Track ? 2 : 1); ++end) {
                for (;;) {
                    const SegNode searcher = h[id];
                    const int32_t x = end ? searcher.x2 : searcher.x1, y = end ? searcher.y2 : searcher.y1;
                    const int32_t got = table.take(searcher, x, y);
                    if (got == kNoNode)
                        break;
                    h[got].next = kNoNode;
                    h[tail].next = got;
                    tail = got;
                    ++attached;
                }
            }
        }
    }
    // What touched no net goes back to the pool.
    for (int32_t id : table.left()) {
        h[id].next = s.table[0];
        s.table[0] = id;
    }
    return attached;
}

} // namespace boarddb::rats
