// Matrix placement of the edit level's components.
#include "pcb/placement/matrix.h"

#include "pcb/placement/placement_tree.h"
#include "placer_internal.h"

#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <list>

namespace pcb::placement {

using namespace boarddb;

namespace {

// A component waiting for a slot. dx and dy lead from the lowest pad x and y to the component's
// reference point, so adding them to a slot's corner puts the pads' lower left on that corner:
// with the reference at x 100 and the leftmost pad at 80, dx is 20, and a slot at 500 puts the
// reference at 520.
struct Goal {
    int32_t dx = 0, dy = 0;
    int16_t comp = 0, tag = 0;
    double size = 0;
};

void addCompToGoalList(std::list<Goal>& goals, int32_t comp, int16_t tag, const uint8_t* record) {
    PlTreeMap(DbKind::Comp, comp, record, 1);
    const DbBox e = getBox(record, CompRec::extents);
    const int16_t fp = getField(record, CompRec::footprint);
    const int32_t pads = fp > 0 ? SymPadsFromAlt(fp) : 0;
    Goal g;
    g.comp = int16_t(comp);
    g.tag = tag;
    // Box area plus the pad count; between equal areas the part with more pads comes first.
    g.size = double(e.right - e.left) * double(e.top - e.bottom) + pads;
    int32_t lx = e.right, ly = e.top;
    for (int32_t p = 1; p <= pads; ++p) {
        // The minimum is taken per axis, so lx and ly may come from two different pads.
        uint8_t pad[SymPad::size];
        SymGetPadFromAlt(record, p, pad);
        lx = std::min(lx, getField(pad, SymPad::x));
        ly = std::min(ly, getField(pad, SymPad::y));
    }
    g.dx = getField(record, CompRec::x) - lx;
    g.dy = getField(record, CompRec::y) - ly;
    auto it = goals.begin();
    // The list stays in falling order of size, and equal sizes keep the order in which they were
    // added.
    while (it != goals.end() && it->size >= g.size)
        ++it;
    goals.insert(it, g);
}

// Merges the cells of one matrix into the shared list, which stays in falling order of value
// across several matrices.
void addMatrixCells(std::list<MatrixCell>& cells, const uint8_t* o) {
    for (const MatrixCell& c : matrixCells(o)) {
        auto it = cells.begin();
        while (it != cells.end() && it->value >= c.value)
            ++it;
        cells.insert(it, c);
    }
}

// Gives the slot to the first goal, largest first, that passes the tree test; a nonzero firstOnly
// skips the test, so the front goal takes it. If every goal fails, the slot stays empty and the
// list is unchanged.
void fillOneSlot(std::list<Goal>& goals, int32_t x, int32_t y, int firstOnly) {
    for (auto it = goals.begin(); it != goals.end(); ++it) {
        CompBuf c = altComp(it->comp);
        if (!(compState(c.data()) & CompFixed))
            shiftComp(c.data(), x + it->dx - getField(c.data(), CompRec::x),
                      y + it->dy - getField(c.data(), CompRec::y));
        setField(c.data(), CompRec::cluster, int16_t(0));
        setField(c.data(), CompRec::state, uint16_t(compState(c.data()) & ~CompNotPlaced));
        // The changes so far are in the local buffer alone, so a rejected component is not stored
        // and stays in the list for the next slot.
        if (!firstOnly && PlTreeTestComp(it->comp, c.data(), nullptr) != 0)
            continue;
        AltPut(DbKind::Comp, it->comp, it->tag, c.data());
        PlTreeMap(DbKind::Comp, it->comp, c.data(), 0);
        // Erasing ends the life of the iterator, so the method must return here.
        goals.erase(it);
        return;
    }
}

void clusterRemainder(std::list<Goal>& goals, int32_t x, int32_t y) {
    if (goals.empty())
        return;
    // The list is sorted, so the largest component left lends its number to the cluster: with 7, 3
    // and 9 left in that order, the movable ones all get cluster 7 and the same reference point.
    const int16_t master = goals.front().comp;
    for (const Goal& g : goals) {
        CompBuf c = altComp(g.comp);
        if (compState(c.data()) & CompFixed) {
            setField(c.data(), CompRec::cluster, int16_t(0));
        } else {
            shiftComp(c.data(), x - getField(c.data(), CompRec::x), y - getField(c.data(), CompRec::y));
            setField(c.data(), CompRec::state, uint16_t(compState(c.data()) & ~CompNotPlaced));
            setField(c.data(), CompRec::cluster, master);
        }
        AltPut(DbKind::Comp, g.comp, g.tag, c.data());
    }
}

} // namespace

// The corners hold two separate lists, column lines in x and row lines in y, and the shorter one
// is filled up with unused coordinates at its end. After trimming, nx and ny are the numbers of
// columns and rows; without two lines on both axes there is no cell.
std::vector<MatrixCell> matrixCells(const uint8_t* o) {
    const int n = getField(o, ObsRec::cornerCount);
    auto cx = [&](int i) { return getField(element(o, ObsRec::corners, i), ObsCorner::x); };
    auto cy = [&](int i) { return getField(element(o, ObsRec::corners, i), ObsCorner::y); };
    int nx = n - 1, ny = n - 1;
    while (nx > 0 && cx(nx) == ObsUnusedCoordinate)
        --nx;
    while (ny > 0 && cy(ny) == ObsUnusedCoordinate)
        --ny;
    std::vector<MatrixCell> cells;
    if (nx < 1 || ny < 1)
        return cells;
    const int32_t mx = int32_t((int64_t(cx(0)) + cx(nx)) / 2), my = int32_t((int64_t(cy(0)) + cy(ny)) / 2);
    for (int i = 0; i < ny; ++i)
        for (int j = 0; j < nx; ++j) {
            MatrixCell c{cx(j), cy(i), 0};
            c.value = double(int32_t(int64_t(cx(j + 1) - cx(j)) * int64_t(cy(i + 1) - cy(i)))) -
                      DistPointPoint(c.x, c.y, mx, my);
            cells.push_back(c);
        }
    std::stable_sort(cells.begin(), cells.end(),
                     [](const MatrixCell& a, const MatrixCell& b) { return a.value > b.value; });
    return cells;
}

void PlMatrix(int firstOnly, int fromDepth) {
    trace("PlMatrix: starting");
    DbRepair();
    PlTreeInit();
    std::list<Goal> goals;
    std::list<MatrixCell> cells;
    std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
    int count = 0;
    // A negative fromDepth means the current edit level; otherwise records from that depth and
    // deeper take part.
    const int32_t from = fromDepth < 0 ? AltGetDepth() : fromDepth;
    for (int32_t p = AltGetMax(); p >= 1; --p) {
        AltView v{};
        AltLoad(p, &v, buffer.data());
        if (v.depth < from || (v.flags & kAltViewDelete))
            continue;
        if (v.kind == DbKind::Comp) {
            addCompToGoalList(goals, v.id, v.tag, buffer.data());
            ++count;
        } else if (v.kind == DbKind::Obs &&
                   getField(buffer.data(), ObsRec::obsKind) == ObsKindPlacementMatrix) {
            addMatrixCells(cells, buffer.data());
        }
    }
    trace("initGoalTable: %d components selected", count);
    // Cells come best first and take at most one component each; once the goals run out, the
    // remaining calls do nothing.
    for (const MatrixCell& c : cells)
        fillOneSlot(goals, c.x, c.y, firstOnly);
    // Without a cell the components stay as they are.
    if (!cells.empty())
        clusterRemainder(goals, cells.front().x, cells.front().y);
    else
        for (const Goal& g : goals) {
            const CompBuf c = altComp(g.comp);
            PlTreeMap(DbKind::Comp, g.comp, c.data(), 0);
        }
    trace("PlMatrix: done");
    DbRepair();
}

} // namespace pcb::placement
