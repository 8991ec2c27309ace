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

std::vector<Unplaced> legalizeTable() {
    PlacerState& s = placer();
    overlapIndexBuild();
    // 0 waiting, 1 settled by this pass, 2 staying where it is (fixed, or outside the selection).
    std::vector<char> settled(s.table.size(), 0);
    std::vector<int32_t> order;
    for (int32_t k = 1; k <= s.compCount; ++k) {
        const CompEntry& e = s.table[size_t(k)];
        if (!e.exists)
            continue;
        if (e.cluster == -1 || (s.selectionActive && !s.selection[size_t(k)]))
            settled[size_t(k)] = 2;
        else
            order.push_back(k);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return s.table[size_t(a)].area > s.table[size_t(b)].area; });
    // Boxes of the components still to be settled do not count: the largest settle first.
    std::vector<int16_t> near;
    // The area of the settled parts the component's box meets (-1: a part that stays); with
    // `first`, any area met ends the count.
    auto meets = [&](int32_t c, std::vector<int32_t>* who, bool first) -> int64_t {
        const CompEntry& e = s.table[size_t(c)];
        overlapCandidates(c, near);
        int64_t sum = 0;
        for (const int16_t k : near) {
            const CompEntry& j = s.table[size_t(k)];
            if (!settled[size_t(k)] || !conflicting(e, j))
                continue;
            const int64_t a = compOverlapArea(e.xMin, e.xMax, e.yMin, e.yMax, j.xMin, j.xMax, j.yMin, j.yMax);
            if (a == 0)
                continue;
            if (settled[size_t(k)] == 2)
                return -1;
            sum += a;
            if (first)
                return sum;
            if (who)
                who->push_back(k);
        }
        return sum;
    };
    // The same, -1 also for a place the board forbids.
    auto blocking = [&](int32_t c, std::vector<int32_t>* who) -> int64_t {
        return compPositionLegal(c) ? meets(c, who, false) : -1;
    };
    // The board's test last: against an outline other than a rectangle it is the dearer one.
    auto fits = [&](int32_t c) { return meets(c, nullptr, true) == 0 && compPositionLegal(c); };
    const int32_t gx = s.units.xGrid, gy = s.units.yGrid;
    const int32_t spanX = (s.units.bxMax - s.units.bxMin) / gx + 1,
                  spanY = (s.units.byMax - s.units.byMin) / gy + 1;
    const int32_t reach = std::max(spanX, spanY);
    // Sets the entry's place and box alone for a trial: the tests above read the entry and
    // the other parts' boxes, so the overlap index and the pins follow only the place kept.
    const auto tryAt = shiftEntry;
    // Visits the grid places around the component's place out to `rings` grid steps, nearest
    // first, where its box lies on the board, until `visit` returns true; the component is left
    // at that place (true), or where it stood.
    std::vector<std::pair<int32_t, int32_t>> ring;
    auto around = [&](int32_t c, int32_t rings, auto&& visit) {
        CompEntry& e = s.table[size_t(c)];
        const int32_t w = e.xMax - e.xMin, h = e.yMax - e.yMin;
        const int32_t ox = e.x, oy = e.y;
        const int32_t sx = snapToPlaceX(ox), sy = snapToPlaceY(oy);
        for (int32_t r = 0; r <= rings; ++r) {
            // The ring's own places only (walking its whole square made a far search cubic),
            // the nearest first, then in the order of their columns and rows.
            ring.clear();
            for (int32_t i = -r; i <= r; ++i) {
                ring.emplace_back(i, -r);
                if (r > 0)
                    ring.emplace_back(i, r);
            }
            for (int32_t j = -r + 1; j <= r - 1; ++j) {
                ring.emplace_back(-r, j);
                ring.emplace_back(r, j);
            }
            std::sort(ring.begin(), ring.end(), [](auto a, auto b) {
                const int64_t da = int64_t(a.first) * a.first + int64_t(a.second) * a.second,
                              db = int64_t(b.first) * b.first + int64_t(b.second) * b.second;
                return da != db ? da < db : a < b;
            });
            for (const auto& [i, j] : ring) {
                const int32_t x = sx + i * gx, y = sy + j * gy;
                const int32_t nx1 = e.xMin + (x - e.x), ny1 = e.yMin + (y - e.y);
                if (nx1 < s.units.bxMin || ny1 < s.units.byMin || nx1 + w > s.units.bxMax ||
                    ny1 + h > s.units.byMax)
                    continue;
                tryAt(e, x, y);
                if (visit()) {
                    tryAt(e, ox, oy);
                    moveCompTo(c, x, y, ox, oy);
                    return true;
                }
            }
        }
        tryAt(e, ox, oy);
        return false;
    };
    auto fitsOnBoard = [&](int32_t c) {
        const CompEntry& e = s.table[size_t(c)];
        return e.xMax - e.xMin <= s.units.bxMax - s.units.bxMin &&
               e.yMax - e.yMin <= s.units.byMax - s.units.byMin;
    };
    std::vector<Unplaced> left;
    // Boxes for which the whole board had no free place: one at least as wide and as tall, and
    // as far from its reference point on the grid, finds none either (the settled parts only
    // grow), so its search is spared.
    struct Failed {
        int32_t w, h, offX, offY;
    };
    std::vector<Failed> failed;
    const auto shape = [&](int32_t c) {
        const CompEntry& e = s.table[size_t(c)];
        return Failed{e.xMax - e.xMin, e.yMax - e.yMin, ((e.x - e.xMin) % gx + gx) % gx,
                      ((e.y - e.yMin) % gy + gy) % gy};
    };
    const auto noRoom = [&](int32_t c) {
        const Failed b = shape(c);
        return std::any_of(failed.begin(), failed.end(), [&](const Failed& f) {
            return f.w <= b.w && f.h <= b.h && f.offX == b.offX && f.offY == b.offY;
        });
    };
    for (const int32_t c : order) {
        if (fits(c) || (fitsOnBoard(c) && !noRoom(c) && around(c, reach, [&] { return fits(c); }))) {
            settled[size_t(c)] = 1;
            continue;
        }
        if (fitsOnBoard(c))
            failed.push_back(shape(c));
        left.push_back({c, fitsOnBoard(c) ? "no free place on the board" : "larger than the board"});
    }

    // Nearest-first settling can split the room that is left into gaps each too small for a
    // part that would fit were its neighbours set closer together. Such a part takes the place
    // near it where it meets the least of the parts settled (none that stay), and those parts
    // settle again, nearest first; each part gives way a bounded number of times.
    std::vector<int> displaced(s.table.size(), 0);
    std::vector<Unplaced> queue(left.rbegin(), left.rend()); // the largest taken first
    left.clear();
    std::vector<int32_t> who;
    size_t budget = 16 * queue.size() + 64;
    // Making room looks near the part only: a search of the whole board for every part that
    // gives way would take minutes on a large crowded board (the last resort below covers it).
    const auto local = [&](int32_t c) {
        const CompEntry& e = s.table[size_t(c)];
        return std::min(reach, 4 * std::max((e.xMax - e.xMin) / gx, (e.yMax - e.yMin) / gy) + 8);
    };
    while (!queue.empty()) {
        const Unplaced u = queue.back();
        queue.pop_back();
        const int32_t c = u.comp;
        if (!fitsOnBoard(c) || budget == 0) {
            left.push_back(u);
            continue;
        }
        --budget;
        if (around(c, local(c), [&] { return fits(c); })) {
            settled[size_t(c)] = 1;
            continue;
        }
        CompEntry& e = s.table[size_t(c)];
        int64_t least = -1;
        int32_t bestX = e.x, bestY = e.y;
        around(c, local(c), [&] {
            const int64_t b = blocking(c, nullptr);
            if (b >= 0 && (least < 0 || b < least))
                least = b, bestX = e.x, bestY = e.y;
            return false;
        });
        if (least < 0) {
            left.push_back(u);
            continue;
        }
        moveCompTo(c, bestX, bestY, e.x, e.y);
        who.clear();
        blocking(c, &who);
        bool stuck = false;
        for (const int32_t k : who)
            stuck = stuck || displaced[size_t(k)] >= 8;
        if (stuck) {
            left.push_back(u);
            continue;
        }
        settled[size_t(c)] = 1;
        for (const int32_t k : who) {
            settled[size_t(k)] = 0;
            ++displaced[size_t(k)];
        }
        for (const int32_t k : who)
            if (around(k, local(k), [&] { return fits(k); }))
                settled[size_t(k)] = 1;
            else
                queue.push_back({k, "no free place on the board"});
    }
    if (std::none_of(left.begin(), left.end(), [&](const Unplaced& u) { return fitsOnBoard(u.comp); }))
        return left;

    // The last resort: every part of the pass settles again from the board's left edge, in the
    // order of their places from left to right (the rows of grid places fill from the left, as in
    // a game of falling blocks): each in the row that keeps it nearest its place, or when that
    // leaves some without a place, each at the lowest of the leftmost places (which fills room
    // that parts of one size fit exactly). The settling that leaves the fewest without a place
    // is kept.
    std::vector<std::pair<int32_t, int32_t>> before(s.table.size());
    for (const int32_t c : order)
        before[size_t(c)] = {s.table[size_t(c)].x, s.table[size_t(c)].y};
    auto restore = [&](const std::vector<std::pair<int32_t, int32_t>>& at) {
        for (const int32_t c : order)
            moveCompTo(c, at[size_t(c)].first, at[size_t(c)].second, s.table[size_t(c)].x,
                       s.table[size_t(c)].y);
    };
    std::vector<int32_t> byX = order;
    std::stable_sort(byX.begin(), byX.end(),
                     [&](int32_t a, int32_t b) { return s.table[size_t(a)].xMin < s.table[size_t(b)].xMin; });
    const int32_t rows = std::max(1, spanY);
    const auto rowOf = [&](int32_t y) { return std::clamp((y - s.units.byMin) / gy, 0, rows - 1); };
    auto pack = [&](bool bottomLeft) {
        restore(before);
        for (const int32_t c : order)
            settled[size_t(c)] = 0;
        std::vector<int32_t> front(size_t(rows), s.units.bxMin);
        std::vector<Unplaced> out;
        for (const int32_t c : byX) {
            CompEntry& e = s.table[size_t(c)];
            const int32_t tx = e.x, ty = e.y, h = e.yMax - e.yMin, w = e.xMax - e.xMin;
            const int32_t down = e.y - e.yMin, leftOff = e.x - e.xMin;
            if (!fitsOnBoard(c)) {
                out.push_back({c, "larger than the board"});
                continue;
            }
            // Reference places on the grid whose box lies on the board, the nearest first.
            std::vector<int32_t> ys;
            for (int32_t y = snapToPlaceY(s.units.byMin + down); y - down + h <= s.units.byMax; y += gy)
                if (y - down >= s.units.byMin)
                    ys.push_back(y);
            if (!bottomLeft)
                std::stable_sort(ys.begin(), ys.end(),
                                 [&](int32_t a, int32_t b) { return std::abs(a - ty) < std::abs(b - ty); });
            int64_t best = -1;
            int32_t bestX = 0, bestY = 0;
            for (const int32_t y : ys) {
                if (!bottomLeft && best >= 0 && std::abs(y - ty) >= best)
                    break;
                int32_t wall = s.units.bxMin;
                for (int32_t r = rowOf(y - down); r <= rowOf(y - down + h - 1); ++r)
                    wall = std::max(wall, front[size_t(r)]);
                int32_t x = snapToPlaceX(wall + leftOff);
                while (x - leftOff < wall)
                    x += gx;
                for (int tries = 0; tries < 64 && x - leftOff + w <= s.units.bxMax; ++tries, x += gx) {
                    moveCompTo(c, x, y, e.x, e.y);
                    if (!fits(c))
                        continue;
                    const int64_t cost = bottomLeft ? int64_t(x - s.units.bxMin) * 65536 + (y - s.units.byMin)
                                                    : int64_t(std::abs(x - tx)) + std::abs(y - ty);
                    if (best < 0 || cost < best)
                        best = cost, bestX = x, bestY = y;
                    break;
                }
            }
            if (best < 0) {
                moveCompTo(c, tx, ty, e.x, e.y);
                out.push_back({c, "no free place on the board"});
                continue;
            }
            moveCompTo(c, bestX, bestY, e.x, e.y);
            settled[size_t(c)] = 1;
            // Only the rows it covers whole: a row it covers in part may still take a part
            // beside it (the test of each place has the last word).
            for (int32_t r = rowOf(e.yMin + gy - 1); r < rows && s.units.byMin + (r + 1) * gy <= e.yMax; ++r)
                front[size_t(r)] = std::max(front[size_t(r)], int32_t(e.xMax));
        }
        return out;
    };
    std::vector<Unplaced> nearest = pack(false);
    if (nearest.empty())
        return nearest;
    std::vector<std::pair<int32_t, int32_t>> atNearest(s.table.size());
    for (const int32_t c : order)
        atNearest[size_t(c)] = {s.table[size_t(c)].x, s.table[size_t(c)].y};
    std::vector<Unplaced> lowest = pack(true);
    if (lowest.size() < std::min(nearest.size(), left.size()))
        return lowest;
    if (nearest.size() < left.size()) {
        restore(atNearest);
        return nearest;
    }
    restore(before);
    return left;
}

std::vector<Unplaced> unsettledOnceWritten(const std::vector<Unplaced>& left) {
    const PlacerState& s = placer();
    std::vector<char> moved(size_t(s.compCount) + 1, 0), aside(size_t(s.compCount) + 1, 0);
    for (size_t g = 1; g < s.goal.size(); ++g)
        moved[size_t(s.goal[g])] = 1;
    for (const Unplaced& u : left)
        moved[size_t(u.comp)] = 0, aside[size_t(u.comp)] = 1;
    std::vector<PlacedPart> parts = placedParts();
    // The parts left without a place are set aside afterwards: they do not count here.
    std::erase_if(parts, [&](const PlacedPart& p) { return aside[size_t(p.comp)] != 0; });
    const std::vector<ObsBuf> outlines = boardOutlines();
    std::vector<char> rejected(parts.size(), 0);
    std::vector<std::string> why(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        if (moved[size_t(parts[i].comp)] && !insideOutlines(parts[i].box, outlines))
            rejected[i] = 1, why[i] = "outside the board outline once written";
    const auto area = [&](size_t i) { return s.table[size_t(parts[i].comp)].area; };
    for (const auto& [a, b] : overlappingParts(parts)) {
        if (rejected[a] || rejected[b] || (!moved[size_t(parts[a].comp)] && !moved[size_t(parts[b].comp)]))
            continue;
        // The part the placer moved gives way; of two, the smaller (settled the later).
        const bool giveA =
            moved[size_t(parts[a].comp)] && (!moved[size_t(parts[b].comp)] || area(a) < area(b) ||
                                             (area(a) == area(b) && parts[a].comp > parts[b].comp));
        rejected[giveA ? a : b] = 1;
        why[giveA ? a : b] = "overlapping " + compName(parts[giveA ? b : a].comp) + " once written";
    }
    std::vector<Unplaced> out;
    for (size_t i = 0; i < parts.size(); ++i)
        if (rejected[i])
            out.push_back({parts[i].comp, why[i]});
    return out;
}

std::vector<std::string> setAsideUnplaced(const std::vector<Unplaced>& left) {
    std::vector<int32_t> comps;
    for (const Unplaced& u : left)
        comps.push_back(u.comp);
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
