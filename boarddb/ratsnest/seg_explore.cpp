// Exploring a net's pieces from its pads: pieces that meet at a point on a common layer are
// followed outward, and where two explorations meet, a chain from pad to pad is made; a piece
// nothing continues becomes a chain that ends nowhere. Points are looked up in hash maps.
#include "boarddb/geometry.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"
#include "ratsnest_errors.h"
#include "records/db_context.h"
#include "seg_state.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace boarddb::rats {
namespace {

uint64_t segPointKey(int32_t x, int32_t y) {
    return (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
}

using PointIndex = std::unordered_map<uint64_t, std::vector<int32_t>>;

// A point near the pad's centre on the layer: within the round pad's extent, the square, or
// for any other shape (possible in a file) the pad's box.
bool segPadShapeReaches(const uint8_t* pad, int32_t dx, int32_t dy) {
    const int64_t ax = std::llabs(int64_t(dx)), ay = std::llabs(int64_t(dy));
    const int64_t e = getField(pad, ThruPad::extent(0));
    switch (getField(pad, ThruPad::shape)) {
    case ThruShapeNone:
        return false;
    case ThruShapeRound:
        return ax * ax + ay * ay <= e * e;
    case ThruShapeSquare:
        return ax <= e && ay <= e;
    default:
        return -int64_t(getField(pad, ThruPad::extent(0))) <= dx && dx <= getField(pad, ThruPad::extent(2)) &&
               -int64_t(getField(pad, ThruPad::extent(1))) <= dy && dy <= getField(pad, ThruPad::extent(3));
    }
}

class SegExplorer {
public:
    explicit SegExplorer(SegExplore& w) : work_(w), h_(segState().heap) {}

    void run() {
        for (int32_t id : work_.queue) {
            h_[id].where = SegQueued;
            queued_[key1(id)].push_back(id);
        }
        for (int32_t id : work_.unattached) {
            h_[id].where = SegUnattached;
            unattachedAt_[key1(id)].push_back(id);
            if (h_[id].type == SegType::Track)
                unattachedAt_[key2(id)].push_back(id);
        }
        for (size_t at = 0; at < work_.queue.size(); ++at) {
            const int32_t n = work_.queue[at];
            if (h_[n].where != SegQueued)
                continue;
            step(n);
        }
        std::erase_if(work_.unattached, [&](int32_t id) { return h_[id].where != SegUnattached; });
    }

private:
    uint64_t key1(int32_t id) { return segPointKey(h_[id].x1, h_[id].y1); }
    uint64_t key2(int32_t id) { return segPointKey(h_[id].x2, h_[id].y2); }

    void enqueue(int32_t id, int32_t from) {
        h_[id].where = SegQueued;
        h_[id].link = from;
        work_.queue.push_back(id);
        queued_[key1(id)].push_back(id);
    }

    void step(int32_t n) {
        SegState& s = segState();
        bool found = false;
        const uint64_t p = key1(n);
        // a. Queue nodes met at this point.
        if (auto it = queued_.find(p); it != queued_.end()) {
            for (int32_t m : std::vector<int32_t>(it->second)) {
                if (m == n || h_[m].where != SegQueued || h_[m].x1 != h_[n].x1 || h_[m].y1 != h_[n].y1 ||
                    !segCompatible(h_[n], h_[m]))
                    continue;
                s.remaining.push_back(segCopyReversed(n, m));
                h_[m].where = SegNowhere;
                found = true;
            }
        }
        // b. Unattached pieces that continue here.
        if (auto it = unattachedAt_.find(p); it != unattachedAt_.end()) {
            for (int32_t u : std::vector<int32_t>(it->second)) {
                SegNode& un = h_[u];
                if (un.where != SegUnattached || !segCompatible(h_[n], un))
                    continue;
                const bool atStart = un.x1 == h_[n].x1 && un.y1 == h_[n].y1;
                const bool atEnd = un.type == SegType::Track && un.x2 == h_[n].x1 && un.y2 == h_[n].y1;
                if (!atStart && !atEnd)
                    continue;
                if (atStart) {
                    std::swap(un.x1, un.x2);
                    std::swap(un.y1, un.y2);
                }
                enqueue(u, n);
                found = true;
            }
        }
        if (!found)
            found = stub(n);
        h_[n].where = SegNowhere;
        if (!found && h_[n].loose && h_[n].link == kNoNode) {
            // A pad of no net that none of this net's copper reached is not this net's pad.
            work_.looseLeft.push_back(n);
        } else if (!found) {
            s.remaining.push_back(n);
            if (h_[n].type == SegType::Pad)
                ++s.padChains;
        }
    }

    // c, d: a piece that ends inside a pad or via, or a via whose pad holds a track end, gets a
    // short stub to it.
    bool stub(int32_t n) {
        const SegNode node = h_[n];
        for (int32_t u : work_.unattached) {
            const SegNode& un = h_[u];
            if (un.where != SegUnattached)
                continue;
            if (node.type == SegType::Pad && un.type == SegType::Track && segPadOn(node.padstack, un.layer)) {
                for (int e = 0; e < 2; ++e) {
                    const int32_t x = e ? un.x2 : un.x1, y = e ? un.y2 : un.y1;
                    if (DistPntPad(node.comp, node.pin, un.layer, x, y) < 1)
                        return addStub(n, x, y, un.layer, un.width);
                }
            } else if (node.type == SegType::Via && un.type == SegType::Track && un.layer != 0) {
                for (int e = 0; e < 2; ++e) {
                    const int32_t x = e ? un.x2 : un.x1, y = e ? un.y2 : un.y1;
                    if (segViaReaches(node.padstack, node.x1, node.y1, un.layer, x, y))
                        return addStub(n, x, y, un.layer, un.width);
                }
            } else if (node.type == SegType::Track && node.layer != 0 && un.type == SegType::Via &&
                       segViaReaches(un.padstack, un.x1, un.y1, node.layer, node.x1, node.y1)) {
                // A stub from the track's end to the via, which is reached through it: like every
                // explored node it starts at its outer end (the via) and runs back to the track.
                const int32_t st = stubNode(un.x1, un.y1, node.x1, node.y1, node.layer, node.width);
                enqueue(st, n);
                h_[st].where = SegNowhere; // explored through the via itself
                enqueue(u, st);
                return true;
            }
        }
        return false;
    }

    int32_t stubNode(int32_t xa, int32_t ya, int32_t xb, int32_t yb, uint8_t layer, int32_t width) {
        SegNode t;
        t.x1 = xa;
        t.y1 = ya;
        t.x2 = xb;
        t.y2 = yb;
        t.layer = layer;
        t.width = width;
        t.layerMask = 1;
        return h_.add(t);
    }

    // A stub from the piece's end (x, y) to the pad or via n, queued as reached from n.
    bool addStub(int32_t n, int32_t x, int32_t y, uint8_t layer, int32_t width) {
        const int32_t st = stubNode(x, y, h_[n].x1, h_[n].y1, layer, width);
        enqueue(st, n);
        return true;
    }

    SegExplore& work_;
    SegHeap& h_;
    PointIndex queued_;
    PointIndex unattachedAt_;
};

} // namespace

bool segViaReaches(int32_t padstack, int32_t vx, int32_t vy, int32_t layer, int32_t px, int32_t py) {
    if (layer < 1 || layer > rec::dbHeader().layerCount)
        return false;
    uint8_t pad[ThruPad::size];
    ThruGetLev(padstack, layer, pad);
    return segPadShapeReaches(pad, px - vx, py - vy);
}

void segExplore(SegExplore& work) {
    SegExplorer(work).run();
}

} // namespace boarddb::rats
