// Chaining loose segments end to end into outlines: each chain becomes one obstacle.
#include "boarddb/obs_conversions.h"

#include "boarddb/geometry.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "obs_chain_internal.h"
#include "side_state.h"

#include <cstdio>
#include <deque>
#include <list>
#include <vector>

namespace boarddb::rec {
namespace {

// The segments ObsSegAdd collected, in call order, per database.
struct PolySegments {
    std::vector<ChainSeg> segs;
};
const SideState<PolySegments> g_polySegments("poly segments", 60);

NetSegmentSourceFn g_netSegments = nullptr;

// The net word of an obstacle that belongs to no net, as chained obstacles store it.
constexpr int16_t kChainNoNet = int16_t(0x8001);
// Obstacle ids end here; the conversion stops before it.
constexpr int32_t kChainObsLimit = 32000;

ChainSeg reversed(ChainSeg s) {
    std::swap(s.x1, s.x2);
    std::swap(s.y1, s.y2);
    return s;
}

bool near(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t tolerance, bool exact) {
    return exact ? (ax == bx && ay == by) : DistPointPoint(ax, ay, bx, by) <= tolerance;
}

// Joins the first candidate that touches the chain at either end; false when none does.
bool extendChain(std::deque<ChainSeg>& chain, std::list<ChainSeg>& rest, bool sameKind) {
    const ChainSeg& head = chain.front();
    for (auto it = rest.begin(); it != rest.end(); ++it) {
        if (it->layer != head.layer || (sameKind && it->kind != head.kind))
            continue;
        const int32_t sx = chain.front().x1, sy = chain.front().y1;
        const int32_t ex = chain.back().x2, ey = chain.back().y2;
        const int32_t tol = (head.width + it->width) / 2;
        for (bool exact : {true, false}) {
            if (near(it->x1, it->y1, sx, sy, tol, exact)) {
                chain.push_front(reversed(*it));
            } else if (near(it->x2, it->y2, ex, ey, tol, exact)) {
                chain.push_back(reversed(*it));
            } else if (near(it->x2, it->y2, sx, sy, tol, exact)) {
                chain.push_front(*it);
            } else if (near(it->x1, it->y1, ex, ey, tol, exact)) {
                chain.push_back(*it);
            } else {
                continue;
            }
            rest.erase(it);
            return true;
        }
    }
    return false;
}

bool chainClosed(const std::deque<ChainSeg>& chain) {
    const ChainSeg& h = chain.front();
    const ChainSeg& t = chain.back();
    return (h.x1 == t.x2 && h.y1 == t.y2) || DistPointPoint(h.x1, h.y1, t.x2, t.y2) <= (h.width + t.width) / 2;
}

// Stores the chain as a new obstacle; false when the obstacle table is full.
bool storeChain(const std::deque<ChainSeg>& chain, const ChainStyle& style) {
    if (dbHeader().obsCount >= kChainObsLimit - 1) {
        logLine("Obstacle table full: chaining stopped", "");
        return false;
    }
    std::vector<uint8_t> rec(ObsRec::bufferSize);
    uint8_t* o = rec.data();
    DbDefault(DbKind::Obs, o, dbHeader().obsCount + 1);
    const ChainSeg& head = chain.front();
    setField(o, ObsRec::obsKind, uint8_t(style.kindOfHead ? head.kind : 0));
    setField(o, ObsRec::layer, uint8_t(head.layer));
    setField(o, ObsRec::width, std::max(head.width, style.minWidth));
    setField(o, ObsRec::net, kChainNoNet);
    setField(o, ObsRec::owner, int16_t(0));
    int32_t k = 0;
    auto corner = [&](int32_t x, int32_t y) {
        uint8_t* c = element(o, ObsRec::corners, k++);
        setField(c, ObsCorner::x, x);
        setField(c, ObsCorner::y, y);
    };
    for (const ChainSeg& s : chain)
        corner(s.x1, s.y1);
    corner(chain.back().x2, chain.back().y2);
    setField(o, ObsRec::cornerCount, int16_t(k));
    ObsPut(ObsCreate(), o);
    return true;
}

} // namespace

int32_t chainSegments(std::list<ChainSeg> rest, const ChainStyle& style) {
    int32_t made = 0;
    while (!rest.empty()) {
        std::deque<ChainSeg> chain{rest.front()};
        rest.pop_front();
        // A chain never grows past the corners an obstacle holds: the rest starts a new one.
        while (int32_t(chain.size()) < ObsRec::maxCorners - 1 && extendChain(chain, rest, style.kindOfHead))
            if (chainClosed(chain))
                break;
        if (!storeChain(chain, style))
            break;
        ++made;
    }
    return made;
}

void registerNetSegmentSource(NetSegmentSourceFn fn) {
    g_netSegments = fn;
}

BOARDDB_API void ObsSegAdd(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int32_t kind,
                           int32_t layer) {
    g_polySegments.active(5244010).segs.push_back(ChainSeg{x1, y1, x2, y2, width, layer, kind});
}

BOARDDB_API int32_t PlMakePoly(void) {
    std::vector<ChainSeg>& segs = g_polySegments.active(5244011).segs;
    if (segs.empty())
        return 0;
    std::list<ChainSeg> rest(segs.begin(), segs.end());
    segs.clear();
    return chainSegments(std::move(rest), ChainStyle{true, 0});
}

BOARDDB_API int32_t PlObsSeg(int32_t net) {
    const DbRec& h = dbHeader(5244001);
    if (!g_netSegments)
        fatal(5244000, net);
    const std::vector<ChainSeg> segs = g_netSegments(net);
    if (segs.empty())
        return 0;
    // Copied the way the segment list is walked, which reverses it.
    std::list<ChainSeg> rest(segs.rbegin(), segs.rend());
    chainSegments(std::move(rest), ChainStyle{false, h.resolution});
    return 1;
}

} // namespace boarddb::rec
