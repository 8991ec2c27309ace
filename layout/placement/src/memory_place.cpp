// Memory matrix placement.
#include "pcb/placement/memory_place.h"

#include "pcb/placement/anneal.h"
#include "pcb/placement/clusters.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/groups.h"
#include "pcb/placement/matrix.h"
#include "pcb/placement/score_terms.h"
#include "placer_internal.h"

#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/ps_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strategies.h"
#include "boarddb/sym_rec.h"

#include <algorithm>

namespace pcb::placement {

using namespace boarddb;

namespace {

// A matrix must cost less than this. The penalties in matrixCost add up to 200000 at most, so it
// is overlapped area that can reach the limit.
constexpr int64_t AcceptableCost = 134217727;
constexpr int64_t MatrixRegionPenalty = 100000;
// A passing bit in the entry's flags: markMemoryPlaced sets it, and lockMemoryPlaced trades it for
// CompLocked.
constexpr uint16_t MemoryPlacedMark = 0x100;

// Settings of one run, reset at the start of MemoryPlace. An empty selection means that every
// component is selected; otherwise it is indexed by component number, with slot 0 unused. The
// steps are the placement grid in place units.
struct MemoryRun {
    std::vector<uint8_t> selection;
    int32_t xStep = 1, yStep = 1;
};

MemoryRun mem;

bool selected(int32_t comp) {
    return mem.selection.empty() || mem.selection[size_t(comp)];
}

bool isMemory(const CompEntry& e) {
    return e.exists && e.cluster != -1 && e.group != 0 && e.kind == KindMemory && selected(e.comp);
}

// Half the length of n cells, rounded up to the grid step so that the matrix edges stay whole
// steps from its centre: step 5, n 3 and size 15 give 45 / 2 = 22, then 25.
int32_t halfOf(int32_t step, int32_t n, int32_t size) {
    const int64_t v = int64_t(n) * size / 2;
    return int32_t((v + step - 1) / step * step);
}

void markMemoryPlaced(int k) {
    PlacerState& s = placer();
    for (int16_t m = s.clusters[size_t(k)].first; m != 0; m = s.table[size_t(m)].clusterNext) {
        CompEntry& e = s.table[size_t(m)];
        if (isMemory(e)) {
            e.flags |= MemoryPlacedMark;
            // Only the cluster number is cleared; clusterNext stays, so the walk along the chain
            // can go on.
            e.cluster = 0;
        }
    }
}

void lockMemoryPlaced() {
    for (CompEntry& e : placer().table)
        if (e.exists && e.kind == KindMemory && (e.flags & MemoryPlacedMark) && selected(e.comp)) {
            e.flags = uint16_t((e.flags & ~MemoryPlacedMark) | CompLocked);
        }
}

// Marks the cluster's memory parts as not placed, writes a matrix obstacle for them, and lets
// PlMatrix fill it. On success it leaves one more edit level open than on failure, and MemoryPlace
// must pop accordingly.
int placeMemoryCluster(int k, int32_t outerDepth) {
    PlacerState& s = placer();
    std::vector<int16_t> members;
    for (int16_t m = s.clusters[size_t(k)].first; m != 0; m = s.table[size_t(m)].clusterNext)
        if (isMemory(s.table[size_t(m)]))
            members.push_back(m);
    for (const int16_t m : members) {
        CompBuf c = altComp(m);
        setField(c.data(), CompRec::state, uint16_t(compState(c.data()) | CompNotPlaced));
        putComp(m, c);
    }
    // On failure this returns before AltPush, so only the caller's level is open.
    if (!calcMemoryMatrix(k, int(members.size())))
        return 0;
    uint8_t ps[PsRec::size];
    PsGet(ps);
    AltPush();
    // The parts and the matrix were stored at the caller's level, below the one just pushed, so
    // the search has to start from outerDepth to find them.
    PlMatrix(getField(ps, PsRec::matrixFlags) & PsMatrixNoRuleCheck, outerDepth);
    const int32_t d = s.units.divisor;
    for (const int16_t m : members) {
        CompBuf c = altComp(m);
        setField(c.data(), CompRec::state, uint16_t(compState(c.data()) & ~CompNotPlaced));
        putComp(m, c);
        CompEntry& e = s.table[size_t(m)];
        const int16_t fp = getField(c.data(), CompRec::footprint);
        if (fp > 0 && SymPadsFromAlt(fp) > 0) {
            uint8_t pad[SymPad::size];
            SymGetPadFromAlt(c.data(), 1, pad);
            // The entry follows pad 1 of the placed record, converted to place units, so that the
            // cost of later clusters is measured against the new place. A part without pads keeps
            // its entry as it was.
            moveCompTo(m, toPlaceUnits(getField(pad, SymPad::x), d),
                       toPlaceUnits(getField(pad, SymPad::y), d), e.x, e.y);
        }
    }
    return 1;
}

} // namespace

// Both corners are in place units, and a box that touches the board's edge still counts as inside.
int insideBoard(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const PlaceUnits& u = placer().units;
    return x1 >= u.bxMin && y1 >= u.byMin && x2 <= u.bxMax && y2 <= u.byMax ? 1 : 0;
}

// Cost of laying cluster k's matrix over the given box: twice the area shared with parts of other
// clusters on compatible layers, plus penalties. The first member's layer class, height and group
// stand for the whole cluster, so the cluster must not be empty. An overlap of 300 with one broken
// region and a box off the board costs 600 + 200000 = 200600.
int64_t matrixCost(int k, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const PlacerState& s = placer();
    const CompEntry& first = s.table[size_t(s.clusters[size_t(k)].first)];
    int64_t cost = 0;
    for (const CompEntry& e : s.table)
        if (e.exists && e.cluster != k && classesCompatible(e.layerClass, first.layerClass))
            cost += compOverlapArea(x1, x2, y1, y2, e.xMin, e.xMax, e.yMin, e.yMax);
    cost *= 2;
    for (const Region& r : plRegionTable()) {
        // Layer 0 on either side matches any layer.
        if (r.layer != 0 && first.layerClass != 0 && r.layer != first.layerClass)
            continue;
        // Kinds 13 and 14 apply by group, the other kinds to parts at least as high as the
        // region's value.
        const bool applies = (r.kind == 13 || r.kind == 14) ? first.group != 0 && first.group == r.value
                                                            : compHeight(first.comp) >= r.value;
        if (!applies)
            continue;
        const bool overlaps = x1 < r.xMax && y1 < r.yMax && x2 > r.xMin && y2 > r.yMin;
        const bool within = x1 >= r.xMin && y1 >= r.yMin && x2 <= r.xMax && y2 <= r.yMax;
        // Kinds 9 and 14 must not be overlapped, though touching edges are allowed; for the other
        // kinds the box must lie wholly within the region.
        if ((r.kind == 9 || r.kind == 14) ? overlaps : !within) {
            cost += MatrixRegionPenalty;
            // One broken region is enough, so this penalty is added once at most.
            break;
        }
    }
    if (!insideBoard(x1, y1, x2, y2))
        cost += MatrixRegionPenalty;
    return cost;
}

// Picks the rows and columns for count parts around the cluster's centre and stores them as a
// placement matrix obstacle for PlMatrix. Returns 0 and stores nothing when the cluster is empty
// or no split has an acceptable cost.
int calcMemoryMatrix(int k, int count) {
    PlacerState& s = placer();
    const Cluster& cl = s.clusters[size_t(k)];
    if (count <= 0) {
        ComErrExpect(3626337);
        return 0;
    }
    if (cl.first == 0) {
        ComErrExpect(3626338);
        return 0;
    }
    const CompEntry& first = s.table[size_t(cl.first)];
    if (first.kind != KindMemory)
        placerFault(3626233, 298);
    const int32_t w = first.xMax - first.xMin, h = first.yMax - first.yMin;
    const int32_t xs = mem.xStep, ys = mem.yStep;
    const bool wide = h < w;
    // The longer side of the cell goes to the next grid multiple above the part, even from an
    // exact one, and the shorter side goes down to a multiple: with steps of 5, a part 23 by 12
    // gets a cell 25 by 10.
    const int32_t R = wide ? (h / ys) * ys : (h / ys + 1) * ys;
    const int32_t C = wide ? (w / xs + 1) * xs : (w / xs) * xs;
    int bestRem = 9, rows = 0, cols = 0;
    int32_t hw = 0, hh = 0;
    for (int n = 9; n >= 2; --n) {
        const int rem = count % n;
        const int m = count / n + (rem > 0 ? 1 : 0);
        // An equal remainder is let through, so among acceptable splits with the same remainder
        // the smallest n wins. For 8 parts, n = 8, 4 and 2 all leave 0; if all are acceptable the
        // result is 2 by 4.
        if (m != 1 && rem > bestRem)
            continue;
        // The larger-numbered direction follows the part's shape: wide parts stack in n rows,
        // others stand in n columns.
        const int c = wide ? m : n, r = wide ? n : m;
        const int32_t halfW = halfOf(xs, c, C), halfH = halfOf(ys, r, R);
        if (matrixCost(k, cl.cx - halfW, cl.cy - halfH, cl.cx + halfW, cl.cy + halfH) < AcceptableCost) {
            rows = r, cols = c, hw = halfW, hh = halfH, bestRem = rem;
        }
    }
    if (rows == 0 && cols == 0)
        return 0;
    if (rows < 1)
        placerFault(3626241, 399);
    if (cols < 1)
        placerFault(3626242, 400);
    const int32_t d = s.units.divisor;
    const int32_t obsId = designHeader().obsCount + 1;
    // An axis with k cells needs k + 1 lines, so at least one corner stays unused on both axes,
    // which matrixCells trims. With 2 rows and 4 columns there are 6 corners: 5 x values and 3 y
    // values are used.
    const int corners = std::max(rows, cols) + 2;
    std::vector<uint8_t> o(static_cast<size_t>(ObsRec::bufferSize));
    DbDefault(DbKind::Obs, o.data(), obsId);
    setField(o.data(), ObsRec::name, int32_t(NameCreate(std::to_string(obsId).c_str())));
    setField(o.data(), ObsRec::obsKind, ObsKindPlacementMatrix);
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    setField(o.data(), ObsRec::owner, int16_t(0));
    setField(o.data(), ObsRec::cornerCount, int16_t(corners));
    for (int i = 0; i < corners; ++i) {
        uint8_t* c = element(o.data(), ObsRec::corners, i);
        int32_t x = ObsUnusedCoordinate, y = ObsUnusedCoordinate;
        if (i < cols)
            x = (cl.cx - hw + C * i) * d;
        else if (i == cols)
            x = (cl.cx + hw) * d;
        if (i < rows)
            y = (cl.cy - hh + R * i) * d;
        else if (i == rows)
            y = (cl.cy + hh) * d;
        setField(c, ObsCorner::x, x);
        setField(c, ObsCorner::y, y);
    }
    const int32_t position = AltPut(DbKind::Obs, obsId, 0, o.data());
    AltView v{};
    AltLoad(position, &v, o.data());
    // The number lies one past the header's obstacle count, so the stored entry is read back and
    // flagged as new.
    v.flags = uint16_t(v.flags | kAltViewNew);
    AltStore(&v, o.data());
    return 1;
}

// Builds the placer tables, makes sure the memory parts belong to clusters, then places one
// cluster after another, locking its parts before the next. Returns 0 only if the tables cannot be
// set up; a cluster that finds no matrix is passed over. A given selection must hold one byte per
// component number plus slot 0.
int MemoryPlace(const uint8_t* selection, int passFlags) {
    mem = MemoryRun{};
    const int32_t n = designHeader().compCount;
    if (selection)
        mem.selection.assign(selection, selection + n + 1);
    if (!PlaceInitGrouped(selection, 0))
        return 0;
    PlacerState& s = placer();
    const DbRec h = designHeader();
    // The steps are divisors in calcMemoryMatrix and halfOf, so a grid finer than one place unit
    // must not become 0: 50 / 100 gives 1.
    mem.xStep = std::max<int32_t>(1, placeGridX(h) / s.units.divisor);
    mem.yStep = std::max<int32_t>(1, placeGridY(h) / s.units.divisor);
    bool unclustered = false;
    for (const CompEntry& e : s.table)
        if (isMemory(e)) {
            // The cluster number is used as an index into the cluster table, so it is checked
            // before any use; isMemory has already left out -1.
            if (e.cluster < 0 || e.cluster > MaxClusters)
                placerFault(3626657, e.cluster);
            unclustered = unclustered || e.cluster == 0;
        }
    if (unclustered) {
        // Cluster assignment releases the tables when it ends; they are built again from the
        // clusters it wrote.
        ClusterAssign(selection, 10, 10, 10);
        PlaceInit(selection, 0);
    }
    PlacerState& t = placer();
    if (passFlags & PlacerFlagBoxLength)
        t.flags |= PlacerFlagBoxLength;
    if (!t.clustersBuilt)
        ClustTableInit();
    t.memoryRun = true;
    for (int k = 1; k <= MaxClusters; ++k) {
        const int16_t first = t.clusters[size_t(k)].first;
        // The first member sets the cell size and must be a memory part, or calcMemoryMatrix
        // raises a fault.
        if (first == 0 || !isMemory(t.table[size_t(first)]))
            continue;
        AltPush();
        // Read after the push, so PlMatrix gathers this cluster's records and not those of
        // shallower levels.
        const int32_t outer = AltGetDepth();
        if (placeMemoryCluster(k, outer)) {
            markMemoryPlaced(k);
            lockMemoryPlaced();
            // Two pops match the pushes here and in placeMemoryCluster; the failed case has one
            // level to close.
            AltPop(1);
            AltPop(0);
        } else {
            AltPop(0);
        }
    }
    PutCompInform(0);
    t.flags &= uint16_t(~PlacerFlagBoxLength);
    PlaceClose();
    return 1;
}

} // namespace pcb::placement
