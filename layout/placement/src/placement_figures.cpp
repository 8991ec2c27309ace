/*
 * Computes summary figures of the current placement: the ratsnest length, and how many components
 * are placed, not placed, outside the board or overlapping. The entry point placementFigures
 * collects the boxes of the placed parts and the board outlines once, then tests the boxes against
 * the outlines and against each other. The tests see only bounding boxes and the side a part is
 * on. Nothing is cached between calls, so each call reads the design again.
 */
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

// Adds the straight length of every connection segment whose start corner has layer 0; the layer
// of the end corner is not looked at. Ids start at 1, and ids without a record are skipped.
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

// Free vias and test points are dropped before the placed test, so they count neither as parts nor
// as not placed. `notPlaced` may be null; it is added to and not reset, so the caller sets its
// start value.
std::vector<PlacedPart> placedParts(int32_t* notPlaced) {
    const DbRec h = designHeader();
    ObsBuf o = obsBuffer();
    std::vector<PlacedPart> parts;
    for (int32_t c = 1; c <= h.compCount; ++c) {
        const CompBuf r = altComp(c);
        if (getField(r.data(), CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint))
            continue;
        if (!compPlaced(r.data())) {
            if (notPlaced)
                ++*notPlaced;
            continue;
        }
        parts.push_back({c, placedBox(c, r.data(), o), (compState(r.data()) & CompStateMirrored) != 0});
    }
    return parts;
}

std::vector<ObsBuf> boardOutlines() {
    std::vector<ObsBuf> outlines;
    ObsBuf o = obsBuffer();
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        altObs(id, o);
        // Stores a copy, because `o` is overwritten by the next obstacle.
        if (getField(o.data(), ObsRec::obsKind) == ObsKindBoardOutline)
            outlines.push_back(o);
    }
    return outlines;
}

bool insideOutlines(const DbBox& b, const std::vector<ObsBuf>& outlines) {
    // A board without an outline has no outside.
    if (outlines.empty())
        return true;
    for (const ObsBuf& out : outlines) {
        bool all = true;
        // All four corners must lie in the same outline; a corner on its edge still counts, as
        // only IntOutside fails.
        for (const auto& [x, y] : {std::pair(b.left, b.bottom), std::pair(b.right, b.bottom),
                                   std::pair(b.right, b.top), std::pair(b.left, b.top)})
            all = all && IntPointPoly(x, y, out.data()) != IntOutside;
        if (all)
            return true;
    }
    return false;
}

// Returns index pairs into `parts`, not component ids, and each pair once. Touching boxes do not
// overlap, and parts on different sides are never paired.
std::vector<std::pair<size_t, size_t>> overlappingParts(const std::vector<PlacedPart>& parts) {
    std::vector<size_t> order(parts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return parts[a].box.left < parts[b].box.left; });
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = 0; i < order.size(); ++i) {
        const PlacedPart& a = parts[order[i]];
        // The order by left edge lets the scan stop early: for a box spanning 0..10, a part
        // starting at 4 is tested, and one starting at 12 ends the loop since all later ones start
        // no further left.
        for (size_t j = i + 1; j < order.size() && parts[order[j]].box.left < a.box.right; ++j) {
            const PlacedPart& b = parts[order[j]];
            if (a.bottom == b.bottom && a.box.left < b.box.right && b.box.left < a.box.right &&
                a.box.bottom < b.box.top && b.box.bottom < a.box.top)
                pairs.emplace_back(order[i], order[j]);
        }
    }
    return pairs;
}

PlacementFigures placementFigures() {
    PlacementFigures f;
    f.ratsnest = ratsnestLength();
    const std::vector<PlacedPart> parts = placedParts(&f.notPlaced);
    const std::vector<ObsBuf> outlines = boardOutlines();
    f.components = int32_t(parts.size());
    for (const PlacedPart& p : parts)
        f.outside += !insideOutlines(p.box, outlines);
    // Counts parts, not pairs: if one part overlaps two others there are two pairs but three
    // marked parts.
    std::vector<char> hit(parts.size(), 0);
    for (const auto& [a, b] : overlappingParts(parts))
        hit[a] = hit[b] = 1;
    f.overlapping = int32_t(std::count(hit.begin(), hit.end(), 1));
    return f;
}

} // namespace pcb::placement
