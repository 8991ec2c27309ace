#include "pcb/placement/placement_figures.h"

#include "placer_internal.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"

#include <algorithm>
#include <cmath>

namespace pcb::placement {

using namespace boarddb;

double ratsnestLength() {
    const DbRec h = designHeader();
    double total = 0;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
        if (!r)
            continue;
        const int n = getField(r, ConnRec::cornerCount);
        for (int i = 0; i + 1 < n; ++i) {
            const uint8_t* a = element(r, ConnRec::corners, i);
            if (getField(a, ConnCorner::layer) != 0)
                continue;
            const uint8_t* b = element(r, ConnRec::corners, i + 1);
            total += std::hypot(double(getField(b, ConnCorner::x)) - getField(a, ConnCorner::x),
                                double(getField(b, ConnCorner::y)) - getField(a, ConnCorner::y));
        }
    }
    return total;
}

PlacementFigures placementFigures() {
    PlacementFigures f;
    f.ratsnest = ratsnestLength();
    const DbRec h = designHeader();
    ObsBuf o = obsBuffer();
    std::vector<ObsBuf> outlines;
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        altObs(id, o);
        if (getField(o.data(), ObsRec::obsKind) == ObsKindBoardOutline)
            outlines.push_back(o);
    }
    struct Placed {
        DbBox box;
        bool bottom;
    };
    std::vector<Placed> placed;
    for (int32_t c = 1; c <= h.compCount; ++c) {
        const CompBuf r = altComp(c);
        if (getField(r.data(), CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint))
            continue;
        if (!compPlaced(r.data())) {
            ++f.notPlaced;
            continue;
        }
        ++f.components;
        DbBox b = getBox(r.data(), CompRec::extents);
        for (const int32_t id : compObstacles(c)) {
            altObs(id, o);
            if (getField(o.data(), ObsRec::obsKind) != ObsKindComponentOutline)
                continue;
            ObsGetAbs(id, c, o.data());
            const DbBox ob = obsBox(o.data());
            b = {std::min(b.left, ob.left), std::min(b.bottom, ob.bottom), std::max(b.right, ob.right),
                 std::max(b.top, ob.top)};
        }
        bool inside = outlines.empty();
        for (const ObsBuf& out : outlines) {
            bool all = true;
            for (const auto& [x, y] : {std::pair(b.left, b.bottom), std::pair(b.right, b.bottom),
                                       std::pair(b.right, b.top), std::pair(b.left, b.top)})
                all = all && IntPointPoly(x, y, out.data()) != IntOutside;
            inside = inside || all;
        }
        f.outside += !inside;
        placed.push_back({b, (compState(r.data()) & CompStateMirrored) != 0});
    }
    std::vector<size_t> order(placed.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return placed[a].box.left < placed[b].box.left; });
    std::vector<char> hit(placed.size(), 0);
    for (size_t i = 0; i < order.size(); ++i) {
        const Placed& a = placed[order[i]];
        for (size_t j = i + 1; j < order.size() && placed[order[j]].box.left < a.box.right; ++j) {
            const Placed& b = placed[order[j]];
            if (a.bottom == b.bottom && a.box.left < b.box.right && b.box.left < a.box.right &&
                a.box.bottom < b.box.top && b.box.bottom < a.box.top)
                hit[order[i]] = hit[order[j]] = 1;
        }
    }
    f.overlapping = int32_t(std::count(hit.begin(), hit.end(), 1));
    return f;
}

} // namespace pcb::placement
