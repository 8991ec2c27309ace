// Loose track that joined no net (or any net's plain segments) becomes free-trace obstacles:
// segments are chained end to end, exactly or within half their widths, into polylines, and
// each polyline is one obstacle.
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/ratsnest.h"
#include "ratsnest_errors.h"
#include "records/db_context.h"
#include "seg_state.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace boarddb::rats {
namespace {

struct ObsPiece {
    int32_t x1, y1, x2, y2, width;
    uint8_t layer;
};

bool obsPieceNear(int32_t ax, int32_t ay, int32_t bx, int32_t by, int64_t tolerance) {
    const double d = std::hypot(double(ax) - bx, double(ay) - by);
    return d <= double(tolerance);
}

void obsPieceTurn(ObsPiece& p) {
    std::swap(p.x1, p.x2);
    std::swap(p.y1, p.y2);
}

// Adds the first remaining piece that continues the chain; false when none does.
bool obsChainGrow(std::deque<ObsPiece>& chain, std::vector<ObsPiece>& rest) {
    const ObsPiece& head = chain.front();
    const ObsPiece& tail = chain.back();
    for (size_t i = 0; i < rest.size(); ++i) {
        ObsPiece p = rest[i];
        if (p.layer != head.layer)
            continue;
        const int64_t tol = (int64_t(head.width) + p.width) / 2;
        for (int pass = 0; pass < 2; ++pass) {
            auto meets = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
                return pass == 0 ? (ax == bx && ay == by) : obsPieceNear(ax, ay, bx, by, tol);
            };
            int how = -1;
            if (meets(p.x1, p.y1, head.x1, head.y1))
                how = 0;
            else if (meets(p.x2, p.y2, tail.x2, tail.y2))
                how = 1;
            else if (meets(p.x2, p.y2, head.x1, head.y1))
                how = 2;
            else if (meets(p.x1, p.y1, tail.x2, tail.y2))
                how = 3;
            if (how < 0)
                continue;
            if (how == 0 || how == 1)
                obsPieceTurn(p);
            rest.erase(rest.begin() + ptrdiff_t(i));
            if (how == 0 || how == 2)
                chain.push_front(p);
            else
                chain.push_back(p);
            return true;
        }
    }
    return false;
}

bool obsChainClosed(const std::deque<ObsPiece>& chain) {
    const ObsPiece& head = chain.front();
    const ObsPiece& tail = chain.back();
    if (head.x1 == tail.x2 && head.y1 == tail.y2)
        return true;
    return obsPieceNear(head.x1, head.y1, tail.x2, tail.y2, (int64_t(head.width) + tail.width) / 2);
}

void obsChainStore(const std::deque<ObsPiece>& chain) {
    std::vector<uint8_t> r(ObsRec::bufferSize, 0);
    const ObsPiece& head = chain.front();
    int32_t n = 0;
    auto corner = [&](int32_t x, int32_t y) {
        uint8_t* c = element(r.data(), ObsRec::corners, n++);
        setField(c, ObsCorner::x, x);
        setField(c, ObsCorner::y, y);
    };
    for (const ObsPiece& p : chain)
        corner(p.x1, p.y1);
    corner(chain.back().x2, chain.back().y2);
    setField(r.data(), ObsRec::cornerCount, int16_t(n));
    setField(r.data(), ObsRec::obsKind, ObsKindFreeTrace);
    setField(r.data(), ObsRec::net, ObsRec::noNet);
    setField(r.data(), ObsRec::layer, head.layer);
    setField(r.data(), ObsRec::width, std::max(head.width, rec::dbHeader().resolution));
    ObsPut(ObsCreate(), r.data());
}

} // namespace
} // namespace boarddb::rats

using namespace boarddb;
using namespace boarddb::rats;

int32_t PlObsSeg(int32_t net) {
    SegState& s = segState();
    if (!s.hasTable)
        ratsFatal(err::ObsSegNoTable, __LINE__);
    if (net < 0 || net >= int32_t(s.table.size()))
        return 0;
    // The list is newest first; the copy runs oldest first.
    std::vector<ObsPiece> rest;
    for (int32_t id = s.table[size_t(net)]; id != kNoNode; id = s.heap[id].next) {
        const SegNode& n = s.heap[id];
        if (n.type == SegType::Track && n.layer != 0)
            rest.push_back(ObsPiece{n.x1, n.y1, n.x2, n.y2, n.width, n.layer});
    }
    std::reverse(rest.begin(), rest.end());
    int32_t made = 0;
    while (!rest.empty()) {
        std::deque<ObsPiece> chain{rest.front()};
        rest.erase(rest.begin());
        while (int32_t(chain.size()) < ObsRec::maxCorners - 1 && obsChainGrow(chain, rest))
            if (obsChainClosed(chain))
                break;
        obsChainStore(chain);
        ++made;
    }
    return made;
}
