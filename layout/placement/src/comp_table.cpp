// The placer's component table: placement units, the table's build from the design, and the
// write-back of its positions.
#include "pcb/placement/comp_table.h"

#include "pcb/placement/classify.h"
#include "pcb/placement/next_queue.h"
#include "pcb/placement/score_terms.h"
#include "placer_internal.h"

#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace pcb::placement {

using namespace boarddb;

namespace {

PlacerState state;

// The component's reference point in base units: pad 1, else the centre of its extents.
std::pair<int32_t, int32_t> referencePoint(const uint8_t* c) {
    const int16_t fp = getField(c, CompRec::footprint);
    if (fp > 0 && SymPadsFromAlt(fp) > 0) {
        uint8_t pad[SymPad::size];
        SymGetPadFromAlt(c, 1, pad);
        return {getField(pad, SymPad::x), getField(pad, SymPad::y)};
    }
    const DbBox e = getBox(c, CompRec::extents);
    return {int32_t((int64_t(e.left) + e.right) / 2), int32_t((int64_t(e.bottom) + e.top) / 2)};
}

// The room kept around every component's box for the routes between neighbours: one track
// with its clearance to the pads on each side, half of it on each box.
int32_t routingAllowance(const DbRec& h) {
    int32_t trackPad = 0;
    for (int l = 1; l <= h.layerCount; ++l) {
        uint8_t r[LevRec::size];
        LevGet(l, r);
        if (getField(r, LevRec::flags) & LevFlagRouting)
            trackPad = std::max(trackPad, getField(r, LevRec::length(1)));
    }
    const int32_t width = std::max<int32_t>(0, getField(h.defaultNet, NetRec::width));
    return std::max<int32_t>(0, trackPad) + width / 2;
}

struct Target {
    bool some = false;
    int32_t x = 0, y = 0;
};

// Where mode 1 moves a component before the table is built: the centre of its group's keep-in,
// else beside the lower-left corner of its group's keep-out.
Target groupTarget(int16_t group, const DbBox& extents) {
    if (group <= 0)
        return {};
    ObsBuf o = obsBuffer();
    const int32_t n = designHeader().obsCount;
    for (const uint8_t kind : {ObsKindGroupKeepin, ObsKindGroupKeepout})
        for (int32_t id = 1; id <= n; ++id) {
            altObs(id, o);
            if (getField(o.data(), ObsRec::obsKind) != kind || getField(o.data(), ObsRec::width) != group)
                continue;
            const DbBox b = obsBox(o.data());
            if (kind == ObsKindGroupKeepin)
                return {true, int32_t((int64_t(b.left) + b.right) / 2),
                        int32_t((int64_t(b.bottom) + b.top) / 2)};
            return {true, b.left - (extents.right - extents.left) / 2,
                    b.bottom - (extents.top - extents.bottom) / 2};
        }
    return {};
}

int64_t ceilDiv(int64_t v, int64_t d) {
    return v >= 0 ? (v + d - 1) / d : -(-v / d);
}

// The largest height among the component's own place outlines.
int32_t heightOf(int32_t comp) {
    int32_t best = 0;
    ObsBuf o = obsBuffer();
    for (int32_t id : compObstacles(comp)) {
        altObs(id, o);
        if (getField(o.data(), ObsRec::obsKind) == ObsKindComponentOutline)
            best = std::max(best, getField(o.data(), ObsRec::width));
    }
    return best;
}

} // namespace

PlacerState& placer() {
    return state;
}

CompEntry& entry(int32_t comp) {
    if (comp < 1 || comp >= int32_t(state.table.size()))
        placerFault(3606380, comp);
    return state.table[size_t(comp)];
}

void shiftEntry(CompEntry& e, int32_t x, int32_t y) {
    const int32_t dx = x - e.x, dy = y - e.y;
    e.x = x, e.y = y;
    e.xMin += dx, e.xMax += dx;
    e.yMin += dy, e.yMax += dy;
}

int PlaceInit(const uint8_t* selection, int mode) {
    PlaceClose();
    const DbRec h = designHeader();
    if (h.compCount < 1)
        return 0;
    if (selection) {
        state.selection.assign(selection, selection + h.compCount + 1);
        state.selectionActive = true;
    }
    compTableInit(mode);
    state.open = true;
    return 1;
}

void PlaceClose() {
    NextQueueRelease();
    overlapIndexDrop();
    state = PlacerState{};
}

int64_t gridDivisor(int64_t least, int32_t gx, int32_t gy) {
    if (gx < 1 || gy < 1)
        return least;
    // A place unit that both grids hold a whole number of times: the smallest divisor of their
    // common measure not below the least; when the grids are finer than that, the smallest
    // multiple of both (one place unit, a whole number of grid steps), unless the two grids
    // share so little (1 mm across, 25 mils up) that such a unit would dwarf the least.
    const int64_t g = std::gcd(int64_t(gx), int64_t(gy));
    if (g >= least) {
        int64_t best = g;
        for (int64_t k = 1; k * k <= g; ++k) {
            if (g % k != 0)
                continue;
            if (k >= least)
                best = std::min(best, k);
            if (g / k >= least)
                best = std::min(best, g / k);
        }
        return best;
    }
    const int64_t l = std::lcm(int64_t(gx), int64_t(gy));
    const int64_t d = (least + l - 1) / l * l;
    return d <= 32 * least ? d : least;
}

void placeBoardLimits() {
    const DbRec h = designHeader();
    DbBox b{h.minX, h.minY, h.maxX, h.maxY};
    ObsBuf o = obsBuffer();
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        altObs(id, o);
        if (getField(o.data(), ObsRec::obsKind) == ObsKindBoardOutline)
            b = obsBox(o.data());
    }
    // Both ends of both axes must fit 16 bits (a board around the origin reaches below zero).
    auto fits = [&](int32_t d) {
        for (int64_t v : {int64_t(b.left), int64_t(b.bottom), int64_t(b.right), int64_t(b.top)})
            if (v / d > 32767 || v / d < -32767)
                return false;
        return true;
    };
    while (!fits(state.units.divisor) && state.units.divisor < (1 << 28))
        state.units.divisor *= 2;
    state.units.doubled = state.units.divisor;
    state.units.divisor = int32_t(gridDivisor(state.units.divisor, placeGridX(h), placeGridY(h)));
    const int32_t d = state.units.divisor;
    state.units.bxMin = toPlaceUnits(b.left, d);
    state.units.byMin = toPlaceUnits(b.bottom, d);
    state.units.bxMax = toPlaceUnits(b.right, d);
    state.units.byMax = toPlaceUnits(b.top, d);
}

namespace {

int32_t snapTo(int32_t v, int32_t grid, int32_t half) {
    if (v % grid == 0)
        return v;
    const int64_t w = int64_t(v) + half;
    return int32_t(w - w % grid);
}

} // namespace

int32_t snapToPlaceX(int32_t v) {
    return snapTo(v, state.units.xGrid, state.units.xHalf);
}

int32_t snapToPlaceY(int32_t v) {
    return snapTo(v, state.units.yGrid, state.units.yHalf);
}

int compLayerClass(int32_t comp, std::vector<int32_t>& layers) {
    const CompBuf c = altComp(comp);
    const int16_t fp = getField(c.data(), CompRec::footprint);
    const DbRec h = designHeader();
    int32_t single = 0;
    const int32_t pads = fp > 0 ? SymPadsFromAlt(fp) : 0;
    for (int32_t p = 1; p <= pads; ++p) {
        uint8_t pad[SymPad::size];
        SymGetPadFromAlt(c.data(), p, pad);
        const int32_t thru = getField(pad, SymPad::padstack);
        int32_t count = 0, layer = 0;
        for (int32_t l = 1; l <= h.layerCount; ++l) {
            uint8_t r[LevRec::size];
            LevGet(l, r);
            const int16_t flags = getField(r, LevRec::flags);
            if (!(flags & LevFlagRouting) || (flags & LevFlagNoReference4))
                continue;
            if (thru > 0 && thru <= h.padstackCount && ThruIsDefined(thru, l)) {
                ++count;
                layer = l;
            }
        }
        if (count >= 2)
            return 0;
        if (count == 1) {
            if (single != 0 && single != layer)
                return 0;
            single = layer;
        }
    }
    if (single == 0)
        return -1;
    // Slot 1 is the first single layer met; the table grows with the design's layers.
    const auto it = std::find(layers.begin() + 1, layers.end(), single);
    if (it != layers.end())
        return int(it - layers.begin());
    layers.push_back(single);
    return int(layers.size()) - 1;
}

int compTableInit(int mode) {
    const int32_t depth = AltGetDepth();
    DbRec h = designHeader();
    state.units = PlaceUnits{};
    // 60, or 10000 in a metric design, but never a place unit longer than a mil: a metric
    // workspace of a micrometre a base unit made it 10 mm, every box grew to whole centimetres
    // and most parts found no place on a board with room for all.
    state.units.divisor = (h.flags & DbFlagMetric) ? 10000 : 60;
    if (h.inchesPerBase > 0)
        state.units.divisor =
            int32_t(std::clamp<double>(std::floor(0.001 / h.inchesPerBase + 1e-9), 1, state.units.divisor));
    state.units.initialDivisor = int16_t(state.units.divisor);
    const int32_t gx = placeGridX(h), gy = placeGridY(h);
    if (gx < 1 || gy < 1)
        throw PlacerError(gx < 1 ? 3609710 : 3609720, gx < 1 ? 234 : 235,
                          "The design has neither a placement grid nor a routing grid to place on");
    placeBoardLimits();
    const int32_t d = state.units.divisor;
    state.units.xGrid = std::max<int32_t>(1, gx / d);
    state.units.yGrid = std::max<int32_t>(1, gy / d);
    state.units.xHalf = (gx / 2) / d;
    state.units.yHalf = (gy / 2) / d;

    state.compCount = h.compCount;
    state.netCount = h.netCount;
    state.table.assign(size_t(h.compCount) + 1, CompEntry{});
    state.memOrDecoupler = false;
    PlClassify();

    const int32_t allowance = routingAllowance(h);
    std::vector<int32_t> layers{0};
    ObsBuf o = obsBuffer();
    for (int32_t k = 1; k <= h.compCount; ++k) {
        CompBuf c{};
        const int32_t inStore = AltGet(DbKind::Comp, k, c.data());
        uint16_t flags = compState(c.data());
        if (depth > 0 && inStore == 0)
            flags |= CompExcluded;
        CompEntry& e = state.table[size_t(k)];
        e.exists = true;
        e.comp = int16_t(k);
        e.group = getField(c.data(), CompRec::group);
        e.footprint = getField(c.data(), CompRec::footprint);
        e.layerClass = int16_t(compLayerClass(k, layers));
        // Free vias and test points belong to their routes: the placer leaves them alone.
        const bool freeVia = getField(c.data(), CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint);
        if ((flags & (CompExcluded | CompLocked | CompFixed | CompPlacedByHand)) || freeVia) {
            e.cluster = -1;
            flags &= uint16_t(~CompNotPlaced);
        } else {
            e.cluster = compCluster(c.data());
            // Mode 1 takes a part to its group's keep-in (or beside its keep-out). A part of no
            // group stays: taking it to the board's centre would stack every unclustered part
            // there in a cluster pass, and parts outside a selection are not to move at all.
            const bool chosen = !state.selectionActive || state.selection[size_t(k)];
            if (mode == 1 && chosen) {
                const Target t = groupTarget(e.group, getBox(c.data(), CompRec::extents));
                if (t.some) {
                    shiftComp(c.data(), t.x - getField(c.data(), CompRec::x),
                              t.y - getField(c.data(), CompRec::y));
                    putComp(k, c);
                }
            }
            flags |= CompNotPlaced;
        }
        e.flags = flags;
        if (flags & CompMemory)
            e.kind = KindMemory, state.memOrDecoupler = true;
        else if (flags & CompDecoupler)
            e.kind = KindDecoupler, state.memOrDecoupler = true;

        const auto [rx, ry] = referencePoint(c.data());
        const DbBox b = placedBox(k, c.data(), o);
        e.height = heightOf(k);
        e.pads = e.footprint > 0 ? SymPadsFromAlt(e.footprint) : 0;
        SymHead head{};
        if (e.footprint > 0)
            SymGetHeader(e.footprint, head.data());
        const bool wide = (getField(head.data(), SymRec::flags) & SymFlagSmd) ||
                          (getField(head.data(), SymRec::classBits) & SymClassGridArray);
        const int64_t m = wide ? 106 : 103;
        // The box around the reference point in place units, grown by the routing allowance and
        // the margin; the reference point is held within the table's reach together with its
        // box, so that a part far beyond the board keeps its size.
        // Rounded outward: written back, the reference point lands on a whole place unit, so
        // the box in place units holds the part's box in base units wherever it goes.
        const int64_t left = ceilDiv(int64_t(rx) - b.left + allowance, d),
                      right = ceilDiv(int64_t(b.right) - rx + allowance, d);
        const int64_t down = ceilDiv(int64_t(ry) - b.bottom + allowance, d),
                      up = ceilDiv(int64_t(b.top) - ry + allowance, d);
        const int64_t dx = (left + right) * (m - 100) / 100, dy = (down + up) * (m - 100) / 100;
        auto hold = [](int64_t v, int64_t lo, int64_t hi) {
            return lo <= hi ? std::clamp(v, lo, hi) : std::clamp<int64_t>(v, -kPlaceReach, kPlaceReach);
        };
        const int64_t x = hold(int64_t(rx) / d, -kPlaceReach + left + dx, kPlaceReach - right - dx);
        const int64_t y = hold(int64_t(ry) / d, -kPlaceReach + down + dy, kPlaceReach - up - dy);
        e.x = int32_t(x), e.y = int32_t(y);
        e.xMin = int32_t(std::max<int64_t>(-kPlaceReach, x - left - dx));
        e.xMax = int32_t(std::min<int64_t>(kPlaceReach, x + right + dx));
        e.yMin = int32_t(std::max<int64_t>(-kPlaceReach, y - down - dy));
        e.yMax = int32_t(std::min<int64_t>(kPlaceReach, y + up + dy));
        e.area = (int64_t(e.xMax) - e.xMin) * (int64_t(e.yMax) - e.yMin);
    }

    // Clusters are numbered 1, 2, ... by their masters in id order; masters beyond 255 leave
    // their members unclustered.
    std::map<int32_t, int16_t> numbers;
    for (int32_t k = 1; k <= h.compCount; ++k) {
        CompEntry& e = state.table[size_t(k)];
        if (e.cluster <= 0)
            continue;
        auto [it, added] = numbers.try_emplace(e.cluster, int16_t(numbers.size() + 1));
        e.cluster = it->second <= MaxClusters ? it->second : 0;
    }

    buildNetCompSets();
    initNetWeights();
    buildRegionTable();
    buildBoardObstacles();

    state.goal.assign(1, 0);
    for (int32_t k = 1; k <= h.compCount; ++k) {
        const CompEntry& e = state.table[size_t(k)];
        if (!e.exists || e.cluster == -1)
            continue;
        if (state.selectionActive && !state.selection[size_t(k)])
            continue;
        state.goal.push_back(int16_t(k));
    }
    return int(state.goal.size()) - 1;
}

void PutCompInform(int clearClusters) {
    const int32_t d = state.units.divisor;
    // A component's cluster field names its cluster's master: the member with the most pads.
    std::map<int16_t, std::pair<int32_t, int32_t>> masters; // number -> (pads, id)
    for (int32_t i = 1; i < int32_t(state.table.size()) && clearClusters != 1; ++i) {
        const CompEntry& e = state.table[size_t(i)];
        if (!e.exists || e.cluster <= 0)
            continue;
        const int32_t pads = e.footprint > 0 ? SymPads(e.footprint) : 0;
        auto [it, added] = masters.try_emplace(e.cluster, pads, i);
        if (!added && pads > it->second.first)
            it->second = {pads, i};
    }
    for (int32_t i = 1; i < int32_t(state.table.size()); ++i) {
        const CompEntry& e = state.table[size_t(i)];
        if (!e.exists || e.cluster == -1)
            continue;
        if (state.selectionActive && !state.selection[size_t(i)])
            continue;
        CompBuf c = altComp(i);
        if (compState(c.data()) & CompFixed) {
            setField(c.data(), CompRec::cluster, int16_t(0));
            putComp(i, c);
            continue;
        }
        // The reference point goes to the entry's place; the record moves with it.
        const auto [rx, ry] = referencePoint(c.data());
        auto shift = [](int64_t to, int32_t from) {
            return int32_t(std::clamp<int64_t>(to - from, INT32_MIN / 2, INT32_MAX / 2));
        };
        shiftComp(c.data(), shift(int64_t(e.x) * d, rx), shift(int64_t(e.y) * d, ry));
        setField(c.data(), CompRec::cluster,
                 int16_t(clearClusters == 1 || e.cluster <= 0 ? 0 : masters[e.cluster].second));
        uint16_t s = uint16_t(compState(c.data()) & ~CompNotPlaced);
        if (e.flags & CompLocked)
            s |= CompLocked;
        else if (e.flags & CompFixed)
            s |= CompFixed;
        setField(c.data(), CompRec::state, s);
        putComp(i, c);
    }
}

} // namespace pcb::placement
