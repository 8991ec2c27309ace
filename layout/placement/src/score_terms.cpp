// The placement score terms: wire length, overlap and group cohesion.
#include "pcb/placement/score_terms.h"

#include "pcb/placement/anneal.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/reconnect.h"
#include "placer_internal.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace pcb::placement {

namespace {

// A uniform grid over the table's boxes; a box is listed in every cell it covers. Each cell keeps
// its first few entries in one flat array (the inner loops touch one run of memory per cell) and
// the rest in a list of its own.
struct OverlapIndex {
    static constexpr int kInline = 6;
    // While this is false, the queries that can do without the grid scan the whole table instead.
    bool built = false;
    int32_t x0 = 0, y0 = 0, cellW = 1, cellH = 1, nx = 1, ny = 1;
    std::vector<int16_t> slots;   // kInline per cell
    std::vector<uint16_t> counts; // entries per cell
    std::unordered_map<size_t, std::vector<int16_t>> overflow;
    // A component whose stamp equals now has been met in the current query. Raising now forgets
    // all marks at once, without clearing the array.
    std::vector<uint32_t> stamp;
    uint32_t now = 0;
    // The boxes and layer classes by component, kept beside the table for the inner loops.
    struct Box {
        int32_t xMin, yMin, xMax, yMax;
        int16_t layerClass;
        bool exists;
    };
    std::vector<Box> boxes;

    // Coordinates outside the grid fall into the edge cells, so a box beyond the board is still
    // listed and found.
    int cx(int32_t x) const { return std::clamp((x - x0) / cellW, 0, nx - 1); }
    int cy(int32_t y) const { return std::clamp((y - y0) / cellH, 0, ny - 1); }
    size_t cell(int i, int j) const { return size_t(j) * size_t(nx) + size_t(i); }
    template <class F> void forEach(size_t c, F&& f) const {
        const int n = counts[c];
        const int16_t* first = &slots[c * kInline];
        for (int k = 0; k < std::min(n, kInline); ++k)
            f(first[k]);
        if (n > kInline)
            for (int16_t comp : overflow.at(c))
                f(comp);
    }
    // Places 0 to 5 of a cell are in slots, and place k from 6 on is at k - 6 in the overflow
    // list. Nothing checks for an earlier listing, so a box must be removed before it is added
    // again.
    void add(int16_t comp, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax) {
        for (int j = cy(yMin); j <= cy(yMax); ++j)
            for (int i = cx(xMin); i <= cx(xMax); ++i) {
                const size_t c = cell(i, j);
                if (counts[c] < kInline)
                    slots[c * kInline + counts[c]] = comp;
                else
                    overflow[c].push_back(comp);
                ++counts[c];
            }
    }
    int16_t& at(size_t c, int k) {
        return k < kInline ? slots[c * kInline + size_t(k)] : overflow[c][size_t(k - kInline)];
    }
    // The box must cover the same cells as the one the component was added with; otherwise old
    // listings stay behind.
    void remove(int16_t comp, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax) {
        for (int j = cy(yMin); j <= cy(yMax); ++j)
            for (int i = cx(xMin); i <= cx(xMax); ++i) {
                const size_t c = cell(i, j);
                const int n = counts[c];
                for (int k = 0; k < n; ++k) {
                    if (at(c, k) != comp)
                        continue;
                    // The last entry takes the place of the one removed.
                    at(c, k) = at(c, n - 1);
                    // With 7 entries, the seventh fills the gap, the overflow list becomes empty
                    // and is erased. That keeps the rule that a cell has a list exactly when its
                    // count exceeds kInline.
                    if (n > kInline) {
                        overflow[c].pop_back();
                        if (n - 1 == kInline)
                            overflow.erase(c);
                    }
                    --counts[c];
                    break;
                }
            }
    }
};

OverlapIndex grid;
bool groupsBuilt = false;
// Members as they were when groupIndexBuild ran. A component that joins a group later is missed
// until the index is built again.
std::map<int16_t, std::vector<int16_t>> groups;

// Entries are indexed by net number, with slot 0 spare. A change in the net count resets every
// cached length to its default.
std::vector<NetLength>& cache() {
    PlacerState& s = placer();
    if (s.lengths.size() != size_t(s.netCount) + 1)
        s.lengths.assign(size_t(s.netCount) + 1, NetLength{});
    return s.lengths;
}

} // namespace

// Both x limits come before the y limits, unlike in the grid's methods. Boxes 0..10 by 0..10 and
// 6..20 by 8..20 share 4 by 2, which gives 8; boxes that merely touch give 0.
int64_t compOverlapArea(int32_t ax1, int32_t ax2, int32_t ay1, int32_t ay2, int32_t bx1, int32_t bx2,
                        int32_t by1, int32_t by2) {
    const int64_t w = int64_t(std::min(ax2, bx2)) - std::max(ax1, bx1);
    const int64_t h = int64_t(std::min(ay2, by2)) - std::max(ay1, by1);
    return w > 0 && h > 0 ? w * h : 0;
}

// Drops the grid and the group lists together, after which scores come from table scans until they
// are rebuilt.
void overlapIndexDrop() {
    grid = OverlapIndex{};
    groups.clear();
    groupsBuilt = false;
}

void overlapIndexBuild() {
    const PlacerState& s = placer();
    grid = OverlapIndex{};
    int64_t sumW = 0, sumH = 0, n = 0;
    int32_t xMin = s.units.bxMin, yMin = s.units.byMin, xMax = s.units.bxMax, yMax = s.units.byMax;
    for (const CompEntry& e : s.table) {
        if (!e.exists)
            continue;
        sumW += e.xMax - e.xMin, sumH += e.yMax - e.yMin, ++n;
    }
    // With nothing to list, the grid stays unbuilt, which also avoids dividing by zero below.
    if (n == 0)
        return;
    // Cells about twice the mean box, at most 256 a side.
    const int32_t w = std::max<int32_t>(1, xMax - xMin), h = std::max<int32_t>(1, yMax - yMin);
    // For a width of 10000 and a mean box width of 200, the candidates are 1, 400 and 40. The cell
    // becomes 400 wide and nx is 26.
    grid.cellW = std::max<int32_t>({1, int32_t(2 * sumW / n), w / 256 + 1});
    grid.cellH = std::max<int32_t>({1, int32_t(2 * sumH / n), h / 256 + 1});
    grid.x0 = xMin, grid.y0 = yMin;
    grid.nx = std::max(1, w / grid.cellW + 1);
    grid.ny = std::max(1, h / grid.cellH + 1);
    grid.slots.assign(size_t(grid.nx) * size_t(grid.ny) * OverlapIndex::kInline, 0);
    grid.counts.assign(size_t(grid.nx) * size_t(grid.ny), 0);
    grid.stamp.assign(s.table.size(), 0);
    grid.boxes.assign(s.table.size(), OverlapIndex::Box{0, 0, 0, 0, 0, false});
    for (const CompEntry& e : s.table)
        if (e.exists) {
            grid.add(e.comp, e.xMin, e.yMin, e.xMax, e.yMax);
            grid.boxes[size_t(e.comp)] = {e.xMin, e.yMin, e.xMax, e.yMax, e.layerClass, true};
        }
    grid.built = true;
}

// Call this after the table has the new box, passing the box the component had before. The new one
// is read from the table, the old one finds the cells to leave.
void overlapIndexMove(int32_t comp, int32_t oldXMin, int32_t oldYMin, int32_t oldXMax, int32_t oldYMax) {
    if (!grid.built)
        return;
    const CompEntry& e = placer().table[size_t(comp)];
    grid.boxes[size_t(comp)] = {e.xMin, e.yMin, e.xMax, e.yMax, e.layerClass, true};
    // A move within the same cells needs no relisting. The exact box was stored above before this
    // test, because the overlap score reads it from there.
    if (grid.cx(oldXMin) == grid.cx(e.xMin) && grid.cx(oldXMax) == grid.cx(e.xMax) &&
        grid.cy(oldYMin) == grid.cy(e.yMin) && grid.cy(oldYMax) == grid.cy(e.yMax))
        return;
    grid.remove(int16_t(comp), oldXMin, oldYMin, oldXMax, oldYMax);
    grid.add(int16_t(comp), e.xMin, e.yMin, e.xMax, e.yMax);
}

void groupIndexBuild() {
    groups.clear();
    for (const CompEntry& e : placer().table)
        if (e.exists && e.group >= 1)
            groups[e.group].push_back(e.comp);
    groupsBuilt = true;
}

// Lists each other component that shares a cell with comp, once. These are candidates only: their
// boxes need not overlap and their layers are not compared.
void overlapCandidates(int32_t comp, std::vector<int16_t>& out) {
    const PlacerState& s = placer();
    out.clear();
    const CompEntry& c = s.table[size_t(comp)];
    if (!grid.built) {
        for (const CompEntry& j : s.table)
            if (j.exists && j.comp != comp)
                out.push_back(j.comp);
        return;
    }
    // When the counter wraps to 0, old stamps could match again, so all are cleared and counting
    // restarts at 1.
    if (++grid.now == 0) {
        std::fill(grid.stamp.begin(), grid.stamp.end(), 0u);
        grid.now = 1;
    }
    for (int y = grid.cy(c.yMin); y <= grid.cy(c.yMax); ++y)
        for (int x = grid.cx(c.xMin); x <= grid.cx(c.xMax); ++x)
            grid.forEach(grid.cell(x, y), [&](int16_t j) {
                if (j != comp && grid.stamp[size_t(j)] != grid.now) {
                    grid.stamp[size_t(j)] = grid.now;
                    out.push_back(j);
                }
            });
}

// Returns a component listed in the cell at this point, or 0 if there is none. Its box need not
// contain the point. r must not be negative, as the remainder is used as an index.
int16_t overlapCellPick(int32_t x, int32_t y, int r) {
    if (!grid.built)
        return 0;
    const size_t c = grid.cell(grid.cx(x), grid.cy(y));
    const int n = grid.counts[c];
    if (n == 0)
        return 0;
    // With 8 entries and r 15, k is 7, which is the second entry of the overflow list.
    const int k = r % n;
    return k < OverlapIndex::kInline ? grid.slots[c * OverlapIndex::kInline + size_t(k)]
                                     : grid.overflow.at(c)[size_t(k - OverlapIndex::kInline)];
}

// Adds the overlap with other boxes, the effect of regions and a penalty for an illegal position.
// Lower is better, and region bonuses can take the result below zero.
int64_t ScoreCompOverlap(int32_t comp) {
    PlacerState& s = placer();
    if (comp < 1 || comp > s.compCount)
        placerFault(3614580, comp);
    const CompEntry& c = s.table[size_t(comp)];
    int64_t sum = 0;
    auto against = [&](const CompEntry& j) {
        if (j.comp != comp && j.exists && classesCompatible(c.layerClass, j.layerClass))
            sum += compOverlapArea(c.xMin, c.xMax, c.yMin, c.yMax, j.xMin, j.xMax, j.yMin, j.yMax);
    };
    if (grid.built) {
        if (++grid.now == 0) {
            std::fill(grid.stamp.begin(), grid.stamp.end(), 0u);
            grid.now = 1;
        }
        for (int y = grid.cy(c.yMin); y <= grid.cy(c.yMax); ++y)
            for (int x = grid.cx(c.xMin); x <= grid.cx(c.xMax); ++x)
                grid.forEach(grid.cell(x, y), [&](int16_t j) {
                    // A neighbour may share several cells with comp, and without the stamp its
                    // overlap would be added once per cell.
                    if (grid.stamp[size_t(j)] == grid.now)
                        return;
                    grid.stamp[size_t(j)] = grid.now;
                    const OverlapIndex::Box& b = grid.boxes[size_t(j)];
                    if (j != comp && classesCompatible(c.layerClass, b.layerClass))
                        sum +=
                            compOverlapArea(c.xMin, c.xMax, c.yMin, c.yMax, b.xMin, b.xMax, b.yMin, b.yMax);
                });
    } else {
        for (const CompEntry& j : s.table)
            against(j);
    }
    // Puts areas on one scale with the fixed amounts below: an overlap of 1000 square units weighs
    // as much as one penalty of 100000.
    sum *= 100;
    for (const Region& r : plRegionTable()) {
        // Layer 0 on either side matches every layer.
        if (!(c.layerClass == 0 || r.layer == 0 || r.layer == c.layerClass))
            continue;
        // These two kinds repel. Kind 14 applies to the group named by its value, kind 9 to
        // components at least as high as its value. Sharing an edge does not count as overlap.
        if (r.kind == 9 || r.kind == 14) {
            const bool overlaps = c.xMin < r.xMax && c.yMin < r.yMax && c.xMax > r.xMin && c.yMax > r.yMin;
            const bool applies =
                r.kind == 14 ? (c.group != 0 && c.group == r.value) : compHeight(comp) >= r.value;
            if (overlaps && applies) {
                sum += 100000;
                // At most one penalty is given, and regions later in the table are no longer
                // looked at, so their order affects the score.
                break;
            }
        } else {
            // The other kinds attract, but only a box wholly inside earns the bonus, edges
            // included. Bonuses from several regions add up.
            const bool within = c.xMin >= r.xMin && c.yMin >= r.yMin && c.xMax <= r.xMax && c.yMax <= r.yMax;
            const bool applies =
                r.kind == 13 ? (c.group != 0 && c.group == r.value) : compHeight(comp) <= r.value;
            if (within && applies)
                sum -= 100000;
        }
    }
    if (!compPositionLegal(comp))
        sum += 100000;
    return sum;
}

// Twice the sum of the x and y distances to the other members. Members 7 and 10 away give 34. A
// decoupler scores 0 itself but still counts in the distances of the others.
int64_t groupScore(int32_t comp) {
    PlacerState& s = placer();
    if (comp < 1 || comp > s.compCount)
        placerFault(3614780, comp);
    const CompEntry& c = s.table[size_t(comp)];
    if (c.group < 1 || c.kind == KindDecoupler)
        return 0;
    int64_t total = 0;
    auto add = [&](const CompEntry& j) {
        if (j.exists && j.comp != comp && j.group == c.group)
            total += std::abs(c.y - j.y) + std::abs(c.x - j.x);
    };
    if (groupsBuilt) {
        const auto it = groups.find(c.group);
        if (it != groups.end())
            for (int16_t j : it->second)
                add(s.table[size_t(j)]);
    } else {
        for (const CompEntry& j : s.table)
            add(j);
    }
    return 2 * total;
}

// Measures the net anew and stores the result as current. It leaves saved alone, so callers that
// may have to undo a move must copy current there first.
int32_t netLength(int32_t net) {
    PlacerState& s = placer();
    if (!s.netNodesBuilt)
        placerFault(3614870, 89);
    if (net < 1 || size_t(net) >= s.netNodes.size() || !s.netNodes[size_t(net)])
        return 0;
    NetLength& l = cache()[size_t(net)];
    int32_t length;
    if (s.flags & PlacerFlagBoxLength) {
        const auto& nodes = *s.netNodes[size_t(net)];
        int32_t x1 = INT32_MAX, y1 = INT32_MAX, x2 = INT32_MIN, y2 = INT32_MIN;
        for (const NetNode& n : nodes)
            x1 = std::min(x1, n.x), y1 = std::min(y1, n.y), x2 = std::max(x2, n.x), y2 = std::max(y2, n.y);
        l.xMin = x1, l.yMin = y1, l.xMax = x2, l.yMax = y2;
        // Half the sum of width and height: a box of 300 by 100 gives 200. A net without nodes is
        // caught here because its limits were never set.
        length = nodes.empty() ? 0 : int32_t(((int64_t(x2) - x1) + (int64_t(y2) - y1)) / 2);
    } else {
        length = ReconnLength(net);
    }
    l.current = length;
    return length;
}

// Besides the totals, this refreshes the current length of each weighted net, which the delta
// functions take as their starting point. Division comes last so that small terms are not rounded
// away one by one.
void placeScoreTotals(int64_t divisor, int64_t& score1, int64_t& score2, int64_t& score3) {
    PlacerState& s = placer();
    int64_t a = 0, b = 0, c = 0;
    for (int32_t n = 1; n <= s.netCount; ++n)
        if (s.netWeights[size_t(n)] > 0)
            a += int64_t(s.netWeights[size_t(n)]) * netLength(n);
    for (int32_t k = 1; k <= s.compCount; ++k) {
        b += ScoreCompOverlap(k);
        c += groupScore(k);
    }
    score1 = a / divisor, score2 = b / divisor, score3 = c / divisor;
}

// Call after the component has moved, while current still holds the lengths from before. A
// negative result means shorter wiring.
int64_t moveScoreDelta(int32_t comp, int64_t divisor) {
    PlacerState& s = placer();
    int64_t total = 0;
    for (int16_t net : s.table[size_t(comp)].nets) {
        if (!s.netNodes[size_t(net)] || s.netWeights[size_t(net)] <= 0)
            continue;
        NetLength& l = cache()[size_t(net)];
        // The old length is kept for restoreCompNets. A net listed twice would overwrite it with
        // the new one, so the component's list must name each net once.
        l.saved = l.current;
        total += int64_t(netLength(net) - l.saved) * s.netWeights[size_t(net)];
    }
    return total / divisor;
}

// Takes back the cached lengths after a rejected move. It relies on the saved values from
// moveScoreDelta for the same component, with no other measurement that saves in between.
void restoreCompNets(int32_t comp) {
    PlacerState& s = placer();
    for (int16_t net : s.table[size_t(comp)].nets)
        if (s.netNodes[size_t(net)])
            cache()[size_t(net)].current = cache()[size_t(net)].saved;
}

void swapScoreDelta(int64_t divisor, int32_t c1, int32_t c2, int64_t& d1, int64_t& d2, int64_t& d3) {
    PlacerState& s = placer();
    s.touched.clear();
    // A net on both components is taken once: nets 5, 7 and 7, 9 give 5, 7, 9. Otherwise its
    // change would count double and its saved length would be lost.
    for (int32_t c : {c1, c2})
        for (int16_t net : s.table[size_t(c)].nets)
            if (std::find(s.touched.begin(), s.touched.end(), net) == s.touched.end())
                s.touched.push_back(net);
    int64_t total = 0;
    for (int16_t net : s.touched) {
        if (net < 1 || net > s.netCount)
            placerFault(3614140, net);
        if (!s.netNodes[size_t(net)] || s.netWeights[size_t(net)] <= 0)
            continue;
        NetLength& l = cache()[size_t(net)];
        l.saved = l.current;
        total += int64_t(netLength(net) - l.saved) * s.netWeights[size_t(net)];
    }
    d1 = total / divisor;
    // Unlike d1, which is a change, d2 and d3 are the full scores of both components where they
    // are now, so the caller has to compare them with values taken before the swap.
    d2 = (ScoreCompOverlap(c1) + ScoreCompOverlap(c2)) / divisor;
    d3 = (groupScore(c1) + groupScore(c2)) / divisor;
}

// Undoes the cached lengths of the last swapScoreDelta, whose net list is still in touched; the
// next call of that function replaces the list.
void restoreTouchedNets() {
    PlacerState& s = placer();
    for (int16_t net : s.touched) {
        if (net < 1 || net > s.netCount)
            placerFault(3614170, net);
        if (s.netNodes[size_t(net)])
            cache()[size_t(net)].current = cache()[size_t(net)].saved;
    }
}

} // namespace pcb::placement
