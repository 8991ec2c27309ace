/*
 * Turns board objects into marks on the router's maps: maze cells, via sites, cost classes and the
 * block map. The lower half works on cells: the Mark functions clip a shape to rows, columns or
 * diagonals and pass each cell's byte through one shared transition table, chosen by hard or soft
 * mode and by whether the net is the one being routed. The upper half works on objects: pads,
 * obstacles and texts are read from the database and handed to the block map calls under their
 * object index. MapAll() drives a full rebuild in a fixed order, since later passes use the pad
 * shapes and block entries left by earlier ones. The passes that return 0 were interrupted and
 * leave the maps partly filled.
 */
#include "pcb/route/maze_marking.h"

#include "pcb/route/block_map.h"
#include "pcb/route/clearance.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/route_mode.h"
#include "map_rows.h"
#include "obstacle_kinds.h"
#include "router_internal.h"

#include "pcb/commands.h"
#include "pcb/messages.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <cstdlib>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace route_detail;

namespace {

// Next values for cells holding exactly 0x5E, 0x9E and 0xDE, in the column order of freeRow below.
// 0x1E needs no row of its own because it becomes 0x1D in all four columns.
constexpr uint8_t kFrom5E[4] = {0x9E, 0x80, 0x40, 0xC0};
constexpr uint8_t kFrom9E[4] = {0x9E, 0x80, 0x9E, 0x80};
constexpr uint8_t kFromDE[4] = {0x80, 0x80, 0xC0, 0xC0};

// Next cell value by kind of mark and old value. The mapping loses information: 0x00 and 0x40 both
// become 0x9E under a hard mark of another net, so a mark cannot be undone by running the table
// backwards. Example of a cell marked four times from 0x00: soft-other gives 0x40, hard-other
// 0x9E, hard-own 0x80, and a further soft-other 0x9E again.
struct Transitions {
    uint8_t t[4][256];
    Transitions() {
        // Columns: hard-other, hard-own, soft-other, soft-own.
        const uint8_t freeRow[4][4] = {
            {0x9E, 0x80, 0x40, 0xC0}, {0x9E, 0x80, 0x40, 0xC0}, {0x80, 0x80, 0x9E, 0x80}, {0x80, 0x80, 0xC0, 0xC0}};
        for (int v = 0; v < 256; ++v) {
            // The top two bits pick the row of freeRow and the low six bits pick out the special
            // values. For 0xC0, f is 3 and c6 is 0, so a hard mark gives 0x80 and a soft one
            // leaves 0xC0.
            const int f = v >> 6, c6 = v & 0x3F;
            for (int k = 0; k < 4; ++k) {
                uint8_t out;
                // The four whole-byte tests must come before the tests on c6: 0x1E, 0x5E, 0x9E and
                // 0xDE all have 30 in their low six bits and would otherwise all end as 0x1D.
                // Values with 27 or 28 there keep those low bits and take only the kUseMask bits
                // from the row.
                if (v == 0x1E)
                    out = 0x1D;
                else if (v == 0x5E)
                    out = kFrom5E[k];
                else if (v == 0x9E)
                    out = kFrom9E[k];
                else if (v == 0xDE)
                    out = kFromDE[k];
                else if (c6 == 27 || c6 == 28)
                    out = uint8_t((freeRow[f][k] & kUseMask) | c6);
                else if (c6 == 29 || c6 == 31 || c6 >= 59 || c6 == 30 || c6 == 62)
                    out = 0x1D;
                else
                    out = freeRow[f][k];
                t[k][v] = out;
            }
        }
    }
};
// Built during static initialization and constant afterwards, so a mark costs one lookup. Code
// that runs in another translation unit's static initializers must not mark cells, since the table
// may still be zero then.
const Transitions transitions;

// Board distance to which the ends of rows and columns are rounded. It must be positive, because
// the rounding helpers take remainders by it.
int32_t markStep() {
    const MazeGeometry& g = mazeGeometry();
    return dispatchState().routeGridDoubled ? g.halfGrid : g.grid;
}
// The double remainder makes r non-negative for negative coordinates too, where % alone would give
// a negative result. With m = 5, -7 leaves r = 3 and rounds up to -5; roundDownTo() gives -10. A
// multiple of m is returned unchanged by both.
int32_t roundUpTo(int32_t v, int32_t m) {
    const int32_t r = ((v % m) + m) % m;
    return r ? v + (m - r) : v;
}
int32_t roundDownTo(int32_t v, int32_t m) { return v - ((v % m) + m) % m; }

// Index into Transitions::t: bit 0 says own net, bit 1 says soft. Net 0 never counts as own, even
// while routedNet() is 0, so copper without a net is marked as foreign. Callers read the own bit
// back with table & 1.
int tableFor(int mode, int net) {
    const bool own = net > 0 && net == routedNet();
    return (mode == MarkSoft ? 2 : 0) + (own ? 1 : 0);
}

// A cell with no pointer is skipped. The shadow cell is changed only while the goal has noHop set,
// and through its own table, because a soft mark on the maze may have to be hard on the shadow.
void applyCell(int x, int y, int layer, int table, int shadowTable) {
    if (uint8_t* c = mazeCellPtr(x, y, layer))
        *c = transitions.t[table][*c];
    if (shadowTable >= 0 && mzGoal().noHop)
        if (uint8_t* s = shadowCellPtr(x, y, layer))
            *s = transitions.t[shadowTable][*s];
}

// A row's cells lo..hi through the row table, when the shadow is not marked too (no hop
// runs); false when the caller marks them one by one.
bool applyRun(int lo, int hi, int y, int layer, int table) {
    // An empty run counts as done, so the caller does not go on to its loop. With noHop set, a run
    // that has cells is refused, since this path would leave the shadow cells behind.
    if (hi < lo || mzGoal().noHop)
        return hi < lo;
    const MapRows map;
    // The whole run is asked for at once; if it cannot be had, nothing has been changed yet and
    // the caller can still mark the cells one by one without marking any of them twice.
    uint8_t* c = map.open() ? map.run(lo, y, map.planeOffset(layer), hi - lo + 1) : nullptr;
    if (!c)
        return false;
    const uint8_t* t = transitions.t[table];
    for (uint8_t* end = c + (hi - lo + 1); c != end; ++c)
        *c = t[*c];
    return true;
}

// The same for a column's cells lo..hi.
bool applyColumn(int x, int lo, int hi, int layer, int table) {
    if (hi < lo || mzGoal().noHop)
        return hi < lo;
    const MapRows map;
    const long plane = map.open() ? map.planeOffset(layer) : -1;
    if (plane < 0)
        return false;
    const uint8_t* t = transitions.t[table];
    // A column is not contiguous in memory, so the pointer is fetched anew for each row. A row
    // without one is passed over and the column still counts as done, just as applyCell() passes
    // over a missing cell.
    for (int y = lo; y <= hi; ++y)
        if (uint8_t* c = map.run(x, y, plane, 1))
            *c = t[*c];
    return true;
}

} // namespace

// The same index as tableFor(), but the caller decides what is own, so the result does not depend
// on the current goal.
uint8_t markTransition(int mode, bool own, uint8_t old) {
    return transitions.t[(mode == MarkSoft ? 2 : 0) + (own ? 1 : 0)][old];
}

// The net is looked up again at each call, so changing the goal object, or that object's net,
// changes which table later marks use. An index outside 1..urObjCount(), or an invalid object
// table, gives 0, and then no mark is an own one.
int routedNet() {
    const int o = mzGoal().objIndex;
    if (o < 1 || !urObjValid() || o > urObjCount())
        return 0;
    return urObj(o).net;
}

// The ends are board coordinates but x is a cell index. The ends are rounded inwards to the mark
// step: with a step of 10, 12..38 marks the cells from 20 to 30, and 12..18 gives 20 and 10, an
// empty run that marks nothing. The border cells are never written.
void MarkColumn(int32_t yFrom, int32_t yTo, int x, int layer, int mode, int net) {
    const MazeGeometry& g = mazeGeometry();
    if (x < kBorderCells || x > g.FW - 1 - kBorderCells || !layerRoutable(layer))
        return;
    if (yFrom > yTo)
        std::swap(yFrom, yTo);
    const int32_t m = markStep();
    int lo = cellY(roundUpTo(yFrom, m)), hi = cellY(roundDownTo(yTo, m));
    lo = std::max(lo, kBorderCells);
    hi = std::min(hi, g.FH - 1 - kBorderCells);
    const MazeLayer& ml = mazeLayers()[size_t(layer)];
    // The shadow gets a soft mark only where yCost[0] is at least xCost[0] on this layer;
    // otherwise the soft mark goes to the maze alone and the shadow is marked hard. The value is
    // the soft bit of the table index, to which table & 1 adds the own bit.
    const int shadow = (mode == MarkSoft && ml.yCost[0] >= ml.xCost[0]) ? 2 : 0;
    const int table = tableFor(mode, net);
    if (applyColumn(x, lo, hi, layer, table))
        return;
    for (int y = lo; y <= hi; ++y)
        applyCell(x, y, layer, table, shadow + (table & 1));
}

// The counterpart of MarkColumn() with the axes exchanged: x in board units, y as a cell index,
// and the cost comparison for the shadow turned round.
void MarkRow(int32_t xFrom, int32_t xTo, int y, int layer, int mode, int net) {
    const MazeGeometry& g = mazeGeometry();
    if (y < kBorderCells || y > g.FH - 1 - kBorderCells || !layerRoutable(layer))
        return;
    if (xFrom > xTo)
        std::swap(xFrom, xTo);
    const int32_t m = markStep();
    int lo = cellX(roundUpTo(xFrom, m)), hi = cellX(roundDownTo(xTo, m));
    lo = std::max(lo, kBorderCells);
    hi = std::min(hi, g.FW - 1 - kBorderCells);
    const MazeLayer& ml = mazeLayers()[size_t(layer)];
    const int shadow = (mode == MarkSoft && ml.xCost[0] >= ml.yCost[0]) ? 2 : 0;
    const int table = tableFor(mode, net);
    if (applyRun(lo, hi, y, layer, table))
        return;
    for (int x = lo; x <= hi; ++x)
        applyCell(x, y, layer, table, shadow + (table & 1));
}

// Marks hard in both maps. Unlike MarkRow() it rounds to the half grid measured from the map's
// origin, whatever markStep() is.
void MarkSpan(int32_t xFrom, int32_t xTo, int y, int layer, int net) {
    const MazeGeometry& g = mazeGeometry();
    if (y < kBorderCells || y > g.FH - 1 - kBorderCells || !layerRoutable(layer) || g.halfGrid <= 0)
        return;
    if (xFrom > xTo)
        std::swap(xFrom, xTo);
    // Every cell whose place lies in the span, half-grid cells too: a fill rounded to the grid
    // would leave the rows and columns between grid lines open to the full expansion.
    const int64_t h = g.halfGrid;
    // Division truncates towards zero, so negative offsets need their own form to get a true
    // ceiling for lo and a true floor for hi. With h = 5, an offset of -7 gives lo = -1 and hi =
    // -2. The work stays in 64 bits until both ends are clamped to the map, so narrowing to int
    // loses nothing.
    const int64_t a = int64_t(xFrom) - g.originX, b = int64_t(xTo) - g.originX;
    int64_t lo = a >= 0 ? (a + h - 1) / h : -((-a) / h);
    int64_t hi = b >= 0 ? b / h : -((-b + h - 1) / h);
    lo = std::max<int64_t>(lo, kBorderCells);
    hi = std::min<int64_t>(hi, g.FW - 1 - kBorderCells);
    if (hi < lo)
        return;
    const int table = tableFor(MarkHard, net);
    if (applyRun(int(lo), int(hi), y, layer, table))
        return;
    for (int64_t x = lo; x <= hi; ++x)
        applyCell(int(x), y, layer, table, table & 1);
}

// Takes cell indexes, and x moves one cell per row, so the far end is reached only if both
// distances are equal in cells; MarkSegment() checks this first. Cells outside the border are
// dropped singly, which lets a line that starts off the map still mark its part inside. The shadow
// gets the same table as the maze.
void MarkDiagonal(int x1, int y1, int x2, int y2, int layer, int mode, int net) {
    const MazeGeometry& g = mazeGeometry();
    if (!layerRoutable(layer))
        return;
    if (y1 > y2)
        std::swap(x1, x2), std::swap(y1, y2);
    const int step = x2 >= x1 ? 1 : -1;
    const int table = tableFor(mode, net);
    for (int y = y1, x = x1; y <= y2; ++y, x += step)
        if (x >= kBorderCells && x <= g.FW - 1 - kBorderCells && y >= kBorderCells && y <= g.FH - 1 - kBorderCells)
            applyCell(x, y, layer, table, table);
}

// Follows a slanted line along its longer axis and marks a strip of half width e across it,
// measured along the other axis and not at right angles to the line. The strip includes the start
// and stops one step short of the end.
void MarkBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t e, int net) {
    const MazeGeometry& g = mazeGeometry();
    const int32_t h = g.halfGrid;
    const int32_t r = std::abs(x2 - x1) / h, v = std::abs(y2 - y1) / h;
    int32_t err = 0;
    if (v < r) {
        int32_t y = y1;
        int x = cellX(x1);
        const int sx = x2 > x1 ? 1 : -1;
        const int32_t sy = y2 > y1 ? h : -h;
        for (int32_t i = 0; i < r; ++i) {
            // The error sum decides when the short axis moves. With r = 5 and v = 2 it runs 2, 4,
            // 6, and as 6 is above 5 the centre moves one half grid and 1 remains; then come 3 and
            // 5, with no further move.
            err += v;
            if (err > r)
                y += sy, err -= r;
            MarkColumn(y - e, y + e, x, layer, MarkHard, net);
            x += sx;
        }
    } else {
        int32_t x = x1;
        int y = cellY(y1);
        const int sy = y2 > y1 ? 1 : -1;
        const int32_t sx = x2 > x1 ? h : -h;
        for (int32_t i = 0; i < v; ++i) {
            err += r;
            if (err > v)
                x += sx, err -= v;
            MarkRow(x - e, x + e, y, layer, MarkHard, net);
            y += sy;
        }
    }
}

// Marks a box grown by R with rounded corners, or a disc when both points are equal. The marks are
// hard. Shapes lying more than six grids beyond the goal box g.box are dropped at once to save the
// work.
void MarkRounded(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t R, int net) {
    const MazeGeometry& g = mazeGeometry();
    if (!layerRoutable(layer))
        return;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x2 + R < g.box[0] - 6 * g.grid || x1 - R > g.box[2] + 6 * g.grid || y2 + R < g.box[1] - 6 * g.grid ||
        y1 - R > g.box[3] + 6 * g.grid)
        return;
    const int32_t m = markStep();
    int lo = cellY(roundUpTo(y1, m)), hi = cellY(roundDownTo(y2, m));
    // A shape that falls between two step lines rounds to lo above hi. It is collapsed to one
    // centre row, so the caps below are still drawn round it.
    if (lo > hi)
        lo = hi;
    lo = std::clamp(lo, kBorderCells, g.FH - 1 - kBorderCells);
    hi = std::clamp(hi, kBorderCells, g.FH - 1 - kBorderCells);
    // Only the rows strictly between lo and hi: those two rows are marked by the cap loop in its
    // first pass, where j is 0.
    for (int y = lo + 1; y <= hi - 1; ++y)
        MarkRow(x1 - R, x2 + R, y, layer, MarkHard, net);
    const int32_t cell = dispatchState().routeGridDoubled ? g.halfGrid / 2 : g.halfGrid;
    int o = int(R / cell);
    int j = 0;
    int32_t s = 0;
    int d = 3 - 2 * o;
    // Integer circle stepping: j walks outwards from the centre row while o walks inwards from the
    // top, and each pass marks both mirrored rows above and below. With R = 30 and cell = 10, o
    // starts at 3 and d at -3; the rows at distance 0, 1, 2 and 3 end up with half widths 30, 30,
    // 20 and 10. R shrinks together with o, so it no longer holds the caller's radius afterwards.
    while (j < o) {
        MarkRow(x1 - s, x2 + s, hi + o, layer, MarkHard, net);
        MarkRow(x1 - s, x2 + s, lo - o, layer, MarkHard, net);
        MarkRow(x1 - R, x2 + R, hi + j, layer, MarkHard, net);
        MarkRow(x1 - R, x2 + R, lo - j, layer, MarkHard, net);
        s += cell;
        if (d < 0) {
            d += 4 * j + 6;
        } else {
            d += 4 * (j - o) + 10;
            --o;
            R -= cell;
        }
        ++j;
    }
    // When the two walks meet on the same row the loop has ended without marking it; in the
    // example above this is the row at distance 2.
    if (o == j) {
        MarkRow(x1 - s, x2 + s, hi + o, layer, MarkHard, net);
        MarkRow(x1 - s, x2 + s, lo - o, layer, MarkHard, net);
    }
}

// Picks the cheapest shape that covers a track of half width e. An axis-parallel track on a step
// line with e up to one step needs a single row or column; a wider or off-grid one becomes a
// rounded box. A 45 degree track on the half grid with e below the step becomes a line of cells,
// and other slopes become a band. Rounded boxes and bands are hard even when mode is MarkSoft.
void MarkSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t e, int mode, int net) {
    if (!layerRoutable(layer))
        return;
    const MazeGeometry& g = mazeGeometry();
    const int32_t m = markStep();
    const MazeLayer& ml = mazeLayers()[size_t(layer)];
    auto onGrid = [&](int32_t v, int32_t step) { return ((v % step) + step) % step == 0; };
    if (x1 == x2) {
        // Soft survives only if yCost[0] is at least xCost[0], the same test MarkColumn() uses for
        // its shadow. A soft column from here is therefore soft in both maps, and any other is
        // hard in both.
        if (onGrid(x1 - g.originX, m) && e <= m)
            MarkColumn(y1, y2, cellX(x1), layer, (mode == MarkSoft && ml.yCost[0] >= ml.xCost[0]) ? MarkSoft : MarkHard,
                       net);
        else
            MarkRounded(x1, y1, x2, y2, layer, e, net);
        return;
    }
    if (y1 == y2) {
        if (onGrid(y1 - g.originY, m) && e <= m)
            MarkRow(x1, x2, cellY(y1), layer, (mode == MarkSoft && ml.xCost[0] >= ml.yCost[0]) ? MarkSoft : MarkHard,
                    net);
        else
            MarkRounded(x1, y1, x2, y2, layer, e, net);
        return;
    }
    if (std::abs(x2 - x1) == std::abs(y2 - y1) && e < m && onGrid(x1 - g.originX, g.halfGrid) &&
        onGrid(y1 - g.originY, g.halfGrid)) {
        MarkDiagonal(cellX(x1), cellY(y1), cellX(x2), cellY(y2), layer, mode, net);
        return;
    }
    MarkBand(x1, y1, x2, y2, layer, e, net);
}

int PadMap(int comp, int pin, int objIndex, int erase) {
    // The pad's shapes are read here afresh: the pad bands keep them until the pad is mapped
    // again, and forget them when it is erased (the part may move next).
    PadBandsForget(objIndex);
    for (int layer = 1; layer <= layerCount(); ++layer) {
        if (!layerRoutable(layer))
            continue;
        const PadShape p = padShape(comp, pin, layer);
        // Kept before the test of p.exists, so a layer on which the pad has no copper is recorded
        // as well.
        if (!erase)
            PadBandsKeep(objIndex, comp, pin, layer, p);
        if (!p.exists)
            continue;
        const int mode = erase ? 2 : MarkHard;
        // A round pad is a point grown by its radius. A pad at an angle that is no multiple of
        // 5400, or of shape 2 or 4, is mapped as its whole box. Shapes 3 and 5 become a segment
        // along the longer side: a box of 100 by 40 gives t = 20 and a segment from (20,20) to
        // (80,20) with half width 20. For a shape outside these cases nothing is mapped.
        if (p.round) {
            BlockMarkBox(objIndex, p.x, p.y, p.x, p.y, layer, p.radius, mode);
        } else if (p.angle % 5400 != 0 || p.shape == 2 || p.shape == 4) {
            BlockMarkBox(objIndex, p.box[0], p.box[1], p.box[2], p.box[3], layer, 0, mode);
        } else if (p.shape == 3 || p.shape == 5) {
            const int32_t w = p.box[2] - p.box[0], h = p.box[3] - p.box[1];
            const int32_t t = std::min(w, h) / 2;
            BlockMarkSeg(objIndex, p.box[0] + t, p.box[1] + t, p.box[2] - t, p.box[3] - t, layer, t, mode);
        }
    }
    return 1;
}

// Returns 0 if the pad has no object in the table. Otherwise the pad's net is overwritten with the
// routed one before PadMap() runs, so the mapping already sees it as the route's own copper.
// Without a valid goal object that net is 0.
int padPrep(int comp, int pin) {
    const int o = UrObjFindPad(comp, pin);
    if (o == 0)
        return 0;
    const int net = routedNet();
    if (urObj(o).net != net) {
        trace("padPrep: Forcing to my net");
        urObj(o).net = int16_t(net);
    }
    PadMap(comp, pin, o, 0);
    return 1;
}

namespace {

// The spans of the rows of the map's cells that lie inside the closed outline (outside it with
// `outside`, within the map), crossing by crossing: a row crosses an edge that starts at or
// below it and ends above it, so a corner shared by two edges counts once.
void eachSpan(const std::vector<std::array<int32_t, 2>>& pts, bool outside,
              const std::function<void(int32_t y, int32_t x1, int32_t x2)>& span) {
    const MazeGeometry& geo = mazeGeometry();
    if (pts.size() < 3 || geo.halfGrid <= 0)
        return;
    int32_t ymin = INT32_MAX, ymax = INT32_MIN;
    for (const auto& q : pts)
        ymin = std::min(ymin, q[1]), ymax = std::max(ymax, q[1]);
    const int32_t mapLeft = boardX(0), mapRight = boardX(geo.FW - 1);
    // With outside set, all rows of the map are visited, since a row that misses the outline lies
    // wholly outside it. Otherwise the rows are limited to those between the outline's lowest and
    // highest corner.
    const int32_t first = outside ? 0 : std::max<int32_t>(cellY(ymin), 0);
    const int32_t last = outside ? geo.FH - 1 : std::min<int32_t>(cellY(ymax), geo.FH - 1);
    std::vector<int32_t> xs;
    for (int32_t r = first; r <= last; ++r) {
        const int64_t y = boardY(r);
        xs.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            const auto& a = pts[i];
            const auto& b = pts[(i + 1) % pts.size()];
            // The half-open test also leaves out horizontal edges, so the division below never has
            // a zero divisor. The products are formed in 64 bits, as two board distances
            // multiplied can exceed 32.
            if ((a[1] <= y && y < b[1]) || (b[1] <= y && y < a[1]))
                xs.push_back(int32_t(a[0] + (y - a[1]) * (int64_t(b[0]) - a[0]) / (int64_t(b[1]) - a[1])));
        }
        // Adding the map's two sides shifts the pairing by one, which turns inside into outside.
        // Crossings at 30 and 70 on a map from 0 to 100 give 0..30 and 70..100; a row without
        // crossings gives the full width.
        if (outside) {
            xs.push_back(mapLeft);
            xs.push_back(mapRight);
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            if (xs[k] < xs[k + 1])
                span(int32_t(y), xs[k], xs[k + 1]);
    }
}

// The net of the copper an obstacle touches on its layer (every routable layer for layer 0):
// pads and connections whose copper comes within its outline's half width of an edge, or lies
// inside a filled one. The last found wins; 0 when it touches none.
int touchedNet(int index, const uint8_t* record, const std::vector<std::array<int32_t, 2>>& pts, int32_t e, int layer,
               bool filled) {
    if (pts.empty())
        return 0;
    int32_t l = INT32_MAX, b = INT32_MAX, r = INT32_MIN, t = INT32_MIN;
    for (const auto& q : pts)
        l = std::min(l, q[0]), b = std::min(b, q[1]), r = std::max(r, q[0]), t = std::max(t, q[1]);
    std::vector<Seg> edges;
    for (size_t i = 0; i < pts.size(); ++i) {
        const auto& a = pts[i];
        const auto& c = pts[(i + 1) % pts.size()];
        // The edge from the last corner back to the first counts only for a filled outline; an
        // open line has no copper there.
        if (i + 1 < pts.size() || filled)
            edges.push_back({a[0], a[1], c[0], c[1]});
    }
    // A single point that is not filled yields no edge, so it is given one of zero length and
    // distances to it can still be measured.
    if (edges.empty())
        edges.push_back({pts[0][0], pts[0][1], pts[0][0], pts[0][1]});
    auto nearEdge = [&](auto distance) {
        for (const Seg& s : edges)
            if (distance(s) <= double(e))
                return true;
        return false;
    };
    // Tests against the record and not against pts, so the caller must pass the record in its
    // polygon form, as ObsMap() does.
    auto inside = [&](int32_t x, int32_t y) { return filled && pts.size() > 2 && IntPointPoly(x, y, record) != IntOutside; };
    int net = 0;
    ObjList near;
    ConnBuffer conn;
    for (int lay = 1; lay <= layerCount(); ++lay) {
        if ((layer != 0 && lay != layer) || !layerRoutable(lay))
            continue;
        // Finds only what is already in the block map, so pads and connections must be mapped
        // before the obstacles that take their nets; MapAll() keeps that order.
        BlockGatherRect(l, b, r, t, lay, e + 1, &near);
        for (int j = 0; j < near.count; ++j) {
            const int o = near.index[size_t(j)];
            // Objects 0 and 1 are no copper: MapAll() writes 1 into the outermost blocks for the
            // board edge, and the object loops start at 2. The obstacle itself and objects without
            // a net are passed over too.
            if (o <= 1 || o == index || o > urObjCount() || urObj(o).net <= 0)
                continue;
            const UrObj& u = urObj(o);
            bool touches = false;
            if (u.kind == ObjPad) {
                const PadShape p = keptPadShape(o, lay);
                if (!p.exists)
                    continue;
                touches = inside(p.x, p.y) || nearEdge([&](const Seg& s) {
                              return p.round ? double(pointSegDist(p.x, p.y, s)) - p.radius
                                             : double(segBoxDist(s, p.box[0], p.box[1], p.box[2], p.box[3]));
                          });
            } else if (u.kind == ObjConn) {
                AltGet(DbKind::Conn, u.id, conn.data());
                const uint8_t* c = conn.data();
                const int n = connCount(c);
                for (int i = 0; i + 1 < n && !touches; ++i) {
                    const uint8_t* k = corner(c, i);
                    const uint8_t* k2 = corner(c, i + 1);
                    // A corner carries the layer and width of the segment that leaves it, so both
                    // are read from the first of the two corners.
                    if (getField(k, ConnCorner::layer) != lay)
                        continue;
                    const Seg s{getField(k, ConnCorner::x), getField(k, ConnCorner::y), getField(k2, ConnCorner::x),
                                getField(k2, ConnCorner::y)};
                    const double half = getField(k, ConnCorner::width) / 2.0;
                    touches = inside(s.x1, s.y1) || inside(s.x2, s.y2) ||
                              nearEdge([&](const Seg& edge) { return segSegDist(edge, s) - half; });
                }
            }
            if (touches)
                net = u.net;
        }
    }
    return net;
}

} // namespace

// Maps one obstacle, or takes it out of the block map when unmap is set. The record must hold
// ObsRec::bufferSize readable bytes, because the polygon copy takes them all. The kept bands are
// dropped before any early return, so they never outlast a change of the obstacle.
void ObsMap(int index, const uint8_t* record, int unmap) {
    ObstacleBandsForget(index);
    const ObstacleKind& how = obstacleKind(getField(record, ObsRec::obsKind));
    const int layer = getField(record, ObsRec::layer);
    if (layer > 0 && !layerRoutable(layer))
        return;
    // Arcs and circles in the outline are followed as polygons.
    std::vector<uint8_t> poly;
    const uint8_t* o = record;
    if (getField(record, ObsRec::flags) & 0x6) {
        poly.assign(record, record + ObsRec::bufferSize);
        ObsToPoly(poly.data());
        o = poly.data();
    }
    const int n = std::min<int>(getField(o, ObsRec::cornerCount), ObsRec::maxCorners + 1);
    if (n == 0)
        return;
    const int32_t e = getField(o, ObsRec::width) / 2;
    const int mode = unmap ? 2 : MarkHard;
    std::vector<std::array<int32_t, 2>> pts;
    for (int i = 0; i < n; ++i) {
        const uint8_t* c = element(o, ObsRec::corners, i);
        pts.push_back({getField(c, ObsCorner::x), getField(c, ObsCorner::y)});
    }
    // The repeated closing corner is dropped for the area tests only. The edge loop further down
    // still runs over all n corners, so a square stored as five corners has four points here and
    // four edges there.
    if (pts.size() > 1 && pts.front() == pts.back())
        pts.pop_back();
    // Copper drawn without a net is the copper of what it touches (the last net found): the
    // routes of that net may join it, those of other nets keep clear of it.
    if (!unmap && how.takesTouchedNet && index > 1 && index <= urObjCount() && urObj(index).kind == ObjObstacle &&
        urObj(index).net == 0)
        urObj(index).net = int16_t(touchedNet(index, o, pts, e, layer, how.fill));
    const int vias = header().viaPadstackCount;
    // Via sites are touched only while mapping with the maze active. Unmapping leaves them as they
    // are; MapAll() begins afresh with ViaClear().
    const bool markVias = !unmap && routeSwitches().mazeActive && how.viaSites;
    if (how.fill || how.viaSites) {
        std::vector<BlockSpan> spans;
        eachSpan(pts, how.fillOutside, [&](int32_t y, int32_t x1, int32_t x2) {
            if (markVias)
                for (int k = 1; k <= vias; ++k)
                    ViaSiteOr(cellX(x1 - e), cellY(y - e), cellX(x2 + e), cellY(y + e), k, 0xA0);
            // Each span is widened by the half width of the outline plus one unit, so the fill
            // meets the copper of its own edges. Spans are collected first and handed over in one
            // call.
            if (how.fill)
                spans.push_back({y, x1 - e - 1, x2 + e + 1});
        });
        // The outside of a keep-in matters to the routes only: it is mapped on the layers routed
        // on (its edges are mapped on every layer).
        if (how.fill)
            BlockMarkSpans(index, spans, layer, mode, how.fillOutside);
    }
    if (!how.edges)
        return;
    for (int i = 0; i + 1 < n; ++i) {
        const uint8_t* c = element(o, ObsRec::corners, i);
        const uint8_t* d = element(o, ObsRec::corners, i + 1);
        if (!unmap && routeSwitches().mazeActive) {
            // No via stands where it would come too close to the edge.
            const int sl = std::max(layer, 1);
            // An obstacle on layer 0 borrows the spacing and via pad sizes of layer 1. The
            // keep-out is a box round the edge, not a strip along it, so a slanted edge blocks its
            // whole rectangle. With e = 5, a spacing of 8 and a via reach of 20, the box grows by
            // 33 on each side, plus one cell on the far sides.
            const int32_t grow = e + (sl < int(mazeLayers().size()) ? mazeLayers()[size_t(sl)].spacing[2][0] : 0);
            const int32_t ex1 = std::min(getField(c, ObsCorner::x), getField(d, ObsCorner::x)) - grow;
            const int32_t ey1 = std::min(getField(c, ObsCorner::y), getField(d, ObsCorner::y)) - grow;
            const int32_t ex2 = std::max(getField(c, ObsCorner::x), getField(d, ObsCorner::x)) + grow;
            const int32_t ey2 = std::max(getField(c, ObsCorner::y), getField(d, ObsCorner::y)) + grow;
            for (int k = 1; k <= vias; ++k) {
                const int32_t reach = padDef(k, sl).ext[0];
                ViaSiteOr(cellX(ex1 - reach), cellY(ey1 - reach), cellX(ex2 + reach) + 1, cellY(ey2 + reach) + 1, k, 0xA0);
            }
        }
        BlockMarkSeg(index, getField(c, ObsCorner::x), getField(c, ObsCorner::y), getField(d, ObsCorner::x),
                     getField(d, ObsCorner::y), layer, e, mode);
    }
}

// A text is mapped as the box of its extents, with no extra width, on its own layer.
void TextMap(int index, const uint8_t* t, int unmap) {
    const DbBox b = getBox(t, TextRec::extents);
    BlockMarkBox(index, b.left, b.bottom, b.right, b.top, getField(t, TextRec::layer), 0, unmap ? 2 : MarkHard);
}

// Needs the pads and connections in the block map already, since ObsMap() may look there for a
// net. Returns 0 if interrupted.
int MapObstacles() {
    std::vector<uint8_t> o(ObsRec::bufferSize);
    uint8_t t[TextRec::size];
    for (int i = 2; i <= urObjCount(); ++i) {
        const UrObj u = urObj(i);
        if (u.kind == ObjObstacle) {
            // A negative aux holds the number of the component the object belongs to, with its
            // sign turned: -7 means component 7. CompMap() finds a part's outlines and texts by
            // the same rule.
            ObsGetAbs(u.id, u.aux < 0 ? -u.aux : u.aux, o.data());
            ObsMap(i, o.data(), 0);
        } else if (u.kind == ObjText) {
            TextGetAbs(u.id, u.aux < 0 ? -u.aux : u.aux, t);
            TextMap(i, t, 0);
        }
        if ((i & 63) == 0 && AskInterrupt())
            return 0;
    }
    return 1;
}

// Maps or unmaps all that belongs to one component. The shapes are read from the database at the
// time of the call, so a part must be unmapped before it is moved and mapped after; otherwise the
// erasing would follow the new position.
void CompMap(int compId, int unmap) {
    trace("CompMap: %d %s", compId, unmap ? "Unmap" : "Map");
    std::vector<uint8_t> o(ObsRec::bufferSize);
    uint8_t t[TextRec::size];
    for (int i = 2; i <= urObjCount(); ++i) {
        const UrObj u = urObj(i);
        if (u.kind == ObjObstacle && -u.aux == compId) {
            ObsGetAbs(u.id, compId, o.data());
            ObsMap(i, o.data(), unmap);
        } else if (u.kind == ObjText && -u.aux == compId) {
            TextGetAbs(u.id, compId, t);
            TextMap(i, t, unmap);
        } else if (u.kind == ObjPad && u.id == compId) {
            // Pins above the present pad count are not mapped but are still erased, so entries of
            // a pad that no longer exists can be removed.
            if (unmap)
                PadMap(compId, u.aux, i, 1);
            else if (u.aux <= padCount(compId))
                PadMap(compId, u.aux, i, 0);
        }
    }
}

// Keeps the shape of each pad through PadMap(), which MapViaBlocks() then reads, so this pass has
// to come first.
int MapComps() {
    for (int i = 2; i <= urObjCount(); ++i) {
        if ((i & 63) == 0 && AskInterrupt())
            return 0;
        const UrObj u = urObj(i);
        if (u.kind == ObjPad)
            PadMap(u.id, u.aux, i, 0);
    }
    return 1;
}

// For each pad, blocks the sites where a via would come too close, then sets the cost class of the
// squares between pads that stand in line. Returns 0 if interrupted.
int MapViaBlocks() {
    const int vias = header().viaPadstackCount;
    // One list for every pad: it is large, and each gathering fills it afresh.
    ObjList near;
    for (int i = 2; i <= urObjCount(); ++i) {
        if ((i & 31) == 0 && AskInterrupt())
            return 0;
        const UrObj u = urObj(i);
        if (u.kind != ObjPad)
            continue;
        // The shapes as MapComps just read them.
        for (int layer = 1; layer <= layerCount(); ++layer) {
            if (!layerRoutable(layer))
                continue;
            const PadShape p = keptPadShape(i, layer);
            if (!p.exists)
                continue;
            const int32_t spacing = mazeLayers()[size_t(layer)].spacing[1][2];
            for (int k = 1; k <= vias; ++k) {
                const PadDef d = padDef(k, layer);
                if (d.shape == 0)
                    continue;
                // The blocked box is the pad's box grown by the via's reach and the spacing, with
                // its ends rounded to the nearest half grid. A left edge at 100, a reach of 20 and
                // a spacing of 8 give 72, which is cell 7 on a half grid of 10 from origin 0.
                const int32_t grow = d.ext[0] + spacing;
                const MazeGeometry& g = mazeGeometry();
                auto nearest = [&](int32_t v, int32_t origin) {
                    return int32_t(std::lround(double(v - origin) / g.halfGrid));
                };
                ViaSiteOr(nearest(p.box[0] - grow, g.originX), nearest(p.box[1] - grow, g.originY),
                          nearest(p.box[2] + grow, g.originX), nearest(p.box[3] + grow, g.originY), k, 0x20);
            }
            // Pads in line with this one: the squares between them cost the between-pins cost.
            GatherNear(Seg{p.x, p.y, p.x, p.y}, ClassVia, layer, 0, 1, &near);
            for (int n = 0; n < near.count; ++n) {
                const int o = near.index[size_t(n)];
                if (o <= 1 || o == i || urObj(o).kind != ObjPad)
                    continue;
                const PadShape q = keptPadShape(o, layer);
                if (!q.exists)
                    continue;
                // Between two pads one above the other, the squares run from centre to centre, as
                // wide as the overlap of both boxes less one cell at each side. Pads side by side
                // are handled the same way with the axes exchanged and get 0x10 in place of 0x20.
                // Pads with neither coordinate equal are not in line and add nothing.
                if (q.x == p.x && q.y != p.y) {
                    const int32_t lo = std::max(p.box[0], q.box[0]), hi = std::min(p.box[2], q.box[2]);
                    CostClassOr(cellX(lo) + 1, cellY(std::min(p.y, q.y)), cellX(hi) - 1, cellY(std::max(p.y, q.y)), layer, 0x20);
                } else if (q.y == p.y && q.x != p.x) {
                    const int32_t lo = std::max(p.box[1], q.box[1]), hi = std::min(p.box[3], q.box[3]);
                    CostClassOr(cellX(std::min(p.x, q.x)), cellY(lo) + 1, cellX(std::max(p.x, q.x)), cellY(hi) - 1, layer, 0x10);
                }
            }
        }
    }
    return 1;
}

// Closes the gap between neighbouring surface pads in one line where even the narrowest track
// would not fit. Only layers 1 and 2 are looked at, and nets without a positive width are ignored.
// With a spacing of 8 and a smallest width of 6 the threshold is 22: a gap of 20 is closed, one of
// 22 stays open.
int MapBetweenPads() {
    // Thresholds of layers 1 and 2: twice the track-to-pad spacing plus the smallest net width.
    int32_t smallestWidth = INT32_MAX;
    for (int n = 1; n <= header().netCount; ++n) {
        uint8_t r[NetRec::size];
        NetGet(n, r);
        const int32_t w = getField(r, NetRec::width);
        if (w > 0)
            smallestWidth = std::min(smallestWidth, w);
    }
    if (smallestWidth == INT32_MAX)
        smallestWidth = 0;
    int32_t threshold[3] = {};
    for (int layer = 1; layer <= 2 && layer <= layerCount(); ++layer)
        threshold[layer] = 2 * mazeLayers()[size_t(layer)].spacing[0][1] + smallestWidth;
    std::vector<int> smd;
    for (int i = 2; i <= urObjCount(); ++i)
        if (urObj(i).kind == ObjPad && ThruIsSMT(urObj(i).id, urObj(i).aux))
            smd.push_back(i);
    for (int layer = 1; layer <= 2 && layer <= layerCount(); ++layer) {
        if (!layerRoutable(layer))
            continue;
        std::vector<PadShape> shapes;
        // Pads without copper on this layer are kept in the list and skipped in the pair loops by
        // their exists flag.
        for (int i : smd)
            shapes.push_back(padShape(urObj(i).id, urObj(i).aux, layer));
        for (size_t a = 0; a < shapes.size(); ++a) {
            const PadShape& p = shapes[a];
            if (!p.exists)
                continue;
            for (size_t b = 0; b < shapes.size(); ++b) {
                const PadShape& q = shapes[b];
                if (a == b || !q.exists)
                    continue;
                auto block = [&](int x1, int y1, int x2, int y2) {
                    if (x1 > x2)
                        std::swap(x1, x2);
                    if (y1 > y2)
                        std::swap(y1, y2);
                    // Only cells that are still 0 are changed, so earlier marks stay. 0x9E is what
                    // a hard mark of another net makes of such a cell, and marks that follow go on
                    // from there through the table.
                    for (int y = y1; y <= y2; ++y)
                        for (int x = x1; x <= x2; ++x)
                            if (uint8_t* c = mazeCellPtr(x, y, layer); c && *c == 0 && cellInArea(x, y))
                                *c = 0x9E;
                };
                // Only the neighbour to the left, or below in the next test, is taken, so a pair
                // closes once although the loops meet it in both orders. Boxes that touch or
                // overlap fail the first comparison and are left alone.
                if (q.y == p.y && q.box[2] < p.box[0] && p.box[0] - q.box[2] < threshold[layer])
                    block(cellX(q.x), cellY(p.y), cellX(p.x), cellY(p.y));
                if (q.x == p.x && q.box[3] < p.box[1] && p.box[1] - q.box[3] < threshold[layer])
                    block(cellX(p.x), cellY(q.y), cellX(p.x), cellY(p.y));
            }
        }
    }
    return 1;
}

// Rebuilds all the maps from nothing. The clearing comes before the edge blocks are written, pads
// come before the via areas that read their kept shapes, and pads and connections come before the
// obstacles that may take a net from them. Returns 0 as soon as a step is interrupted, and the
// maps are then incomplete.
int MapAll() {
    trace("MapAll: Starting");
    if (routeSwitches().mazeActive)
        MazeClear();
    ViaClear();
    BlockMapClear();
    // The outermost blocks stand for the board edge.
    for (int layer = 1; layer <= layerCount(); ++layer) {
        const int cols = blockColumns(), rows = blockRows();
        auto edge = [&](int c, int r) {
            if (const BlockCell* cell = blockCellAt(c, r, layer))
                const_cast<BlockCell&>(*cell)[0] = 1;
        };
        for (int r = 0; r < rows; ++r) {
            const bool full = r == 0 || r == rows - 1;
            // The first and last rows visit all columns, the others only the two outer ones. With
            // five columns a middle row goes from 0 straight to 4; with a single column the step
            // is c + 1, so the loop still ends.
            for (int c = 0; c < cols; c = full || c == cols - 1 ? c + 1 : cols - 1)
                edge(c, r);
        }
    }
    if (AskInterrupt())
        return 0;
    trace("Mapping between pad blocks");
    MapBetweenPads();
    if (AskInterrupt())
        return 0;
    trace("Mapping components");
    if (!MapComps())
        return 0;
    trace("Mapping via block areas");
    if (!MapViaBlocks())
        return 0;
    trace("Mapping connections");
    if (!MapAllConns())
        return 0;
    trace("Mapping obstacles");
    if (!MapObstacles())
        return 0;
    trace("MapAll: Finished");
    return 1;
}

// Adds the connections to maps that are already there, without clearing anything. Having no
// connections counts as success.
int MapConns() {
    if (urObjLastConn() == 0)
        return 1;
    trace("MapConns: Starting");
    trace("Mapping connections");
    const int r = MapAllConns();
    trace("MapConns: Finished");
    return r;
}

// A maze cell does not record which object marked it, so connection marks cannot be taken out
// singly and the maze is cleared as a whole. The block map is not cleared here; only its
// connections are erased. With no connections at all, both maps stay untouched.
int MapEraseConns() {
    if (urObjLastConn() == 0)
        return 1;
    trace("MapEraseConns: Starting");
    if (routeSwitches().mazeActive)
        MazeClear();
    BlockEraseConnections();
    return 1;
}

} // namespace pcb
