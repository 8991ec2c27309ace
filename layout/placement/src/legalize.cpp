// Settling the components of a placement run on free places.
#include "pcb/placement/legalize.h"

#include "pcb/placement/anneal.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/score_terms.h"
#include "placer_internal.h"

#include <algorithm>
#include <cmath>

namespace pcb::placement {

using namespace boarddb;

namespace {

// Whether two parts may not share room: the placer's layer classes say so, and so does standing
// on the same side of the board, which is what the placement's checks go by.
bool conflicting(const CompEntry& a, const CompEntry& b) {
    return classesCompatible(a.layerClass, b.layerClass) || ((a.flags ^ b.flags) & CompStateMirrored) == 0;
}

} // namespace

std::vector<int32_t> legalizeTable() {
    PlacerState& s = placer();
    overlapIndexBuild();
    std::vector<char> settled(s.table.size(), 0);
    std::vector<int32_t> order;
    for (int32_t k = 1; k <= s.compCount; ++k) {
        const CompEntry& e = s.table[size_t(k)];
        if (!e.exists)
            continue;
        if (e.cluster == -1 || (s.selectionActive && !s.selection[size_t(k)]))
            settled[size_t(k)] = 1;
        else
            order.push_back(k);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return s.table[size_t(a)].area > s.table[size_t(b)].area; });
    // Boxes of the components still to be settled do not count: the largest settle first.
    std::vector<int16_t> near;
    auto fits = [&](int32_t c) {
        if (!compPositionLegal(c))
            return false;
        const CompEntry& e = s.table[size_t(c)];
        overlapCandidates(c, near);
        for (const int16_t k : near) {
            const CompEntry& j = s.table[size_t(k)];
            if (settled[size_t(k)] && conflicting(e, j) &&
                compOverlapArea(e.xMin, e.xMax, e.yMin, e.yMax, j.xMin, j.xMax, j.yMin, j.yMax) > 0)
                return false;
        }
        return true;
    };
    std::vector<int32_t> left;
    const int32_t gx = s.units.xGrid, gy = s.units.yGrid;
    const int32_t spanX = (s.units.bxMax - s.units.bxMin) / gx + 1,
                  spanY = (s.units.byMax - s.units.byMin) / gy + 1;
    const int32_t reach = std::max(spanX, spanY);
    for (const int32_t c : order) {
        CompEntry& e = s.table[size_t(c)];
        if (fits(c)) {
            settled[size_t(c)] = 1;
            continue;
        }
        const int32_t w = e.xMax - e.xMin, h = e.yMax - e.yMin;
        const int32_t ox = e.x, oy = e.y;
        bool found = false;
        if (w <= s.units.bxMax - s.units.bxMin && h <= s.units.byMax - s.units.byMin) {
            const int32_t sx = snapToPlaceX(ox), sy = snapToPlaceY(oy);
            for (int32_t r = 0; r <= reach && !found; ++r) {
                // The ring r grid steps away, tried nearest first.
                std::vector<std::pair<int32_t, int32_t>> ring;
                for (int32_t i = -r; i <= r; ++i)
                    for (int32_t j = -r; j <= r; ++j)
                        if (std::max(std::abs(i), std::abs(j)) == r)
                            ring.emplace_back(i, j);
                std::stable_sort(ring.begin(), ring.end(), [](auto a, auto b) {
                    return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
                });
                for (const auto& [i, j] : ring) {
                    const int32_t x = sx + i * gx, y = sy + j * gy;
                    const int32_t nx1 = e.xMin + (x - e.x), ny1 = e.yMin + (y - e.y);
                    if (nx1 < s.units.bxMin || ny1 < s.units.byMin || nx1 + w > s.units.bxMax ||
                        ny1 + h > s.units.byMax)
                        continue;
                    moveCompTo(c, x, y, e.x, e.y);
                    if (fits(c)) {
                        found = true;
                        break;
                    }
                }
            }
        }
        if (found) {
            settled[size_t(c)] = 1;
        } else {
            moveCompTo(c, ox, oy, e.x, e.y);
            left.push_back(c);
        }
    }
    return left;
}

std::vector<int32_t> unsettledOnceWritten(const std::vector<int32_t>& left) {
    const PlacerState& s = placer();
    std::vector<char> moved(size_t(s.compCount) + 1, 0);
    for (size_t g = 1; g < s.goal.size(); ++g)
        moved[size_t(s.goal[g])] = 1;
    for (const int32_t c : left)
        moved[size_t(c)] = 0;
    std::vector<PlacedPart> parts = placedParts();
    // The parts left without a place are set aside afterwards: they do not count here.
    std::erase_if(parts, [&](const PlacedPart& p) {
        return std::find(left.begin(), left.end(), p.comp) != left.end();
    });
    const std::vector<ObsBuf> outlines = boardOutlines();
    std::vector<char> rejected(parts.size(), 0);
    for (size_t i = 0; i < parts.size(); ++i)
        rejected[i] = moved[size_t(parts[i].comp)] && !insideOutlines(parts[i].box, outlines);
    const auto area = [&](size_t i) { return s.table[size_t(parts[i].comp)].area; };
    for (const auto& [a, b] : overlappingParts(parts)) {
        if (rejected[a] || rejected[b] || (!moved[size_t(parts[a].comp)] && !moved[size_t(parts[b].comp)]))
            continue;
        // The part the placer moved gives way; of two, the smaller (settled the later).
        const bool giveA =
            moved[size_t(parts[a].comp)] && (!moved[size_t(parts[b].comp)] || area(a) < area(b) ||
                                             (area(a) == area(b) && parts[a].comp > parts[b].comp));
        rejected[giveA ? a : b] = 1;
    }
    std::vector<int32_t> out;
    for (size_t i = 0; i < parts.size(); ++i)
        if (rejected[i])
            out.push_back(parts[i].comp);
    return out;
}

std::vector<std::string> setAsideUnplaced(const std::vector<int32_t>& comps) {
    std::vector<std::string> names;
    if (comps.empty())
        return names;
    const DbRec h = designHeader();
    const PlacerState& s = placer();
    const int32_t gap = std::max(placeGridX(h), 1);
    const int64_t boardRight = int64_t(s.units.bxMax) * s.units.divisor;
    int64_t y = int64_t(s.units.byMin) * s.units.divisor;
    for (const int32_t c : comps) {
        CompBuf r = altComp(c);
        const DbBox e = getBox(r.data(), CompRec::extents);
        const int64_t x = boardRight + 2 * gap + (getField(r.data(), CompRec::x) - int64_t(e.left));
        const int64_t ny = y + (getField(r.data(), CompRec::y) - int64_t(e.bottom));
        shiftComp(
            r.data(),
            int32_t(std::clamp<int64_t>(x - getField(r.data(), CompRec::x), INT32_MIN / 2, INT32_MAX / 2)),
            int32_t(std::clamp<int64_t>(ny - getField(r.data(), CompRec::y), INT32_MIN / 2, INT32_MAX / 2)));
        setField(r.data(), CompRec::state, uint16_t(compState(r.data()) | CompNotPlaced));
        setField(r.data(), CompRec::cluster, int16_t(0));
        putComp(c, r);
        y += int64_t(e.top) - e.bottom + gap;
        names.push_back(compName(c));
    }
    return names;
}

} // namespace pcb::placement
