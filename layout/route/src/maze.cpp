/*
 * Keeps the router's working maps: byte cells at half-grid spacing, one plane per enabled routing
 * layer, plus coarser maps of cost classes and via sites with one square per grid step. mzInit
 * chooses a window on the board, checks the strategy, builds the layer table, fixes the shift
 * between board and cell coordinates and, for routing, allocates the maps; mzClose releases them.
 * The geometry, the layer table and the cached design header and strategy are shared state that
 * nearly every function reads, so the order of those steps matters. Between searches MazeReset
 * cleans the cells row by row, relying on records of which cells may have been written. Setup
 * problems the user can cure are reported through refuse and a 0 result, while broken internal
 * rules throw through routerFatal.
 */
#include "pcb/route/maze.h"

#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/route_mode.h"
#include "pcb/route/wave.h"
#include "router_internal.h"

#include "pcb/commands.h"
#include "pcb/messages.h"

#include "boarddb/components.h"
#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/errors.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

namespace pcb {

using namespace boarddb;

namespace route_detail {

namespace {
// Cached copies of the design header and the strategy record. Readers see the state of the last
// readHeader or readStrategy, so a caller that needs current values has to read them again first.
DbRec designHeader{};
std::vector<uint8_t> strategyRecord(SfRec::size);
} // namespace

DbRec& header() { return designHeader; }
void readHeader() { DbGet(&designHeader); }
std::vector<uint8_t>& strategy() { return strategyRecord; }
void readStrategy() { SfGet(strategyRecord.data()); }

int passWord(int pass) {
    return getField(element(strategyRecord.data(), SfRec::passWords, pass), RecField<int16_t>{0});
}
// Tests bit 0x400 of the current pass's word. The pass is clamped to 0..4 here because passWord
// itself indexes the record without a range check.
bool fastPass() {
    return (passWord(std::clamp<int>(mzGoal().pass, 0, 4)) & 0x400) != 0;
}
int passByte(RecArray array, int pass) { return *element(strategyRecord.data(), array, pass); }
int layerByte(RecArray array, int layer) { return *element(strategyRecord.data(), array, layer); }
int layerCount() { return designHeader.layerCount; }

// A padstack or layer outside its range yields a default PadDef without reading the database, so
// callers such as preferredVia can test the shape without checking the numbers first.
PadDef padDef(int padstack, int layer) {
    PadDef d;
    if (padstack < 1 || padstack > designHeader.padstackCount || layer < 0 || layer > LevRec::maxLayers)
        return d;
    uint8_t def[ThruPad::size];
    ThruGetLev(padstack, layer, def);
    d.shape = getField(def, ThruPad::shape);
    d.flags = getField(def, ThruPad::flags);
    d.rotation = getField(def, ThruPad::rotation);
    for (int i = 0; i < 4; ++i)
        d.ext[i] = getField(def, ThruPad::extent(i));
    return d;
}

// Keeps the text as the last message, counts the refusal and beeps. It does not stop anything
// itself: the caller must still return its failure value.
void refuse(const std::string& text) {
    messageStore() = text;
    ++refusalCounter();
    UStatusBeepTimed(2, text);
}

// Formats nothing unless DebugMode is on. A line longer than 511 characters is cut by vsnprintf,
// not written past the buffer.
void trace(const char* format, ...) {
    if (!DebugMode)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    OutFormat("%s\n", line);
}

PadShape padShape(int comp, int pin, int layer) {
    PadShape p;
    uint8_t pad[SymPad::size];
    uint8_t loc[CompPadLocRec::size];
    CompPadLoc(comp, pin, layer, pad, loc);
    p.x = getField(pad, SymPad::x);
    p.y = getField(pad, SymPad::y);
    p.padstack = getField(pad, SymPad::padstack);
    p.shape = getField(loc, CompPadLocRec::shape);
    // Without a shape on this layer the pad keeps its position and padstack number, but exists is
    // not set and box, angle and radius are not filled in. Callers test exists before using those.
    if (p.shape == ThruShapeNone)
        return p;
    p.exists = true;
    p.flags = getField(loc, CompPadLocRec::padFlags);
    p.angle = getField(loc, CompPadLocRec::angle);
    const DbBox b = getBox(loc, CompPadLocRec::box);
    p.box[0] = b.left, p.box[1] = b.bottom, p.box[2] = b.right, p.box[3] = b.top;
    p.round = p.shape == ThruShapeRound || p.shape == ThruShapeThermal || p.shape == ThruShapeAnnular;
    // Half the longer side of the box, in whole units: a box 60 wide and 40 high gives max(30, 20)
    // = 30.
    p.radius = std::max((b.right - b.left) / 2, (b.top - b.bottom) / 2);
    return p;
}

// The pad count belongs to the footprint, so the component is read first for its footprint number;
// a component without one counts as having no pads.
int padCount(int comp) {
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    const int fp = getField(c, CompRec::footprint);
    if (fp <= 0)
        return 0;
    // Read for its header only: one buffer for every call (clearing 64 KB a call cost more
    // than the routing around it).
    static std::vector<uint8_t> s(SymRec::bufferSize);
    SymGet(fp, s.data());
    return getField(s.data(), SymRec::padCount);
}

} // namespace route_detail

using namespace route_detail;

// Throws RouterError with the code, the value and the text, so control does not come back; the
// checks that call it need no return after them.
[[noreturn]] void routerFatal(int32_t code, int32_t value) {
    char text[96];
    std::snprintf(text, sizeof text, "Router internal error %d (%d)", code, value);
    throw RouterError(code, value, text);
}

namespace {

MazeGeometry mazeGeo;
std::vector<MazeLayer> layers;
std::vector<int32_t> viaCostTable;
// All four are vectors of rows. A row of the cell maps holds its planes one after another, FW
// bytes each; a class row does the same with W + 1 bytes, and a site row has W + 1 bytes for each
// via padstack.
std::vector<std::vector<uint8_t>> mazeRows, shadowRows, classRows, siteRows;
// What each row of the map holds since the last reset: the reset's kind (its marks, hard mode
// and rip switches, 0..7) but for its written span (rowWritten), the cells that may have been
// written since; or kRowWritten, the whole row. A row a reset of the same kind left is what
// that reset would make of it again outside its written cells. The shadow's rows keep the same
// record, which goes with the row when it is copied or swapped.
constexpr uint8_t kRowWritten = 0xFF;
std::vector<uint8_t> rowStates, shadowStates;
std::vector<int32_t> rowWritten, shadowWritten; // two a row: the lowest and the highest x written
void rowsWritten() { std::fill(rowStates.begin(), rowStates.end(), kRowWritten); }
// Starts every row as wholly written with an empty span. The first reset therefore goes over the
// full row, whatever it holds, before spans are relied on.
void rowRecordsAssign(size_t n) {
    rowStates.assign(n, kRowWritten);
    rowWritten.resize(2 * n);
    for (size_t y = 0; y < n; ++y)
        rowWritten[2 * y] = INT32_MAX, rowWritten[2 * y + 1] = -1;
    shadowStates = rowStates, shadowWritten = rowWritten;
}
// Grows the row's span to take in x. The empty span is INT32_MAX to -1, so the first write at 40
// makes it 40..40 and a later one at 52 makes it 40..52.
inline void widen(std::vector<int32_t>& spans, int y, int x) {
    int32_t* w = &spans[2 * size_t(y)];
    w[0] = std::min(w[0], x), w[1] = std::max(w[1], x);
}
// The rows' addresses for mazeRowView, kept with every change of the rows' storage.
std::vector<uint8_t*> cellRowTable;
std::vector<const uint8_t*> classRowTable;
// Per square row of the cost classes: the planes (bit p - 1) where a square of the row holds any.
std::vector<uint16_t> classPlanes;
// The width and plane count the tables were made for. mazeRowView compares them with the present
// geometry and withholds the cell table when they differ.
int32_t tableFW = 0, tablePlanes = 0;
// Must run after anything that allocates, frees or swaps rows, since mazeCellPtr goes through
// these addresses and not through mazeRows. Rows without storage get a null entry.
void rowTablesRefresh() {
    tableFW = mazeGeo.FW, tablePlanes = mazeGeo.planes;
    cellRowTable.assign(mazeRows.size(), nullptr);
    for (size_t y = 0; y < mazeRows.size(); ++y)
        cellRowTable[y] = mazeRows[y].empty() ? nullptr : mazeRows[y].data();
    classRowTable.assign(classRows.size(), nullptr);
    for (size_t j = 0; j < classRows.size(); ++j)
        classRowTable[j] = classRows[j].empty() ? nullptr : classRows[j].data();
}
int32_t rememberedLayerCount = -1;
int32_t shadowObject = 0;
// The via padstack count taken when the maze started. The site rows and the cost table are sized
// by it, so range checks use this and not the header's present count.
int32_t viaPadstacks = 0;
int32_t windowSet = 0;
struct {
    bool on = false;
    int32_t x = 0, y = 0, w = 0, h = 0;
} windowOverride;

int64_t memoryLimit = 0;

// Memory the maps may take: half the machine's physical memory, at most 4 GiB.
int64_t memoryBudget() {
    if (memoryLimit > 0)
        return memoryLimit;
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    // If the system does not tell its memory size, 4 GiB is assumed, which leaves a budget of 2
    // GiB.
    int64_t total = pages > 0 && size > 0 ? int64_t(pages) * size : int64_t(1) << 32;
    return std::min<int64_t>(total / 2, int64_t(1) << 32);
}

} // namespace

const MazeGeometry& mazeGeometry() { return mazeGeo; }
void setMazeMemoryLimit(int64_t bytes) { memoryLimit = bytes; }
std::vector<MazeLayer>& mazeLayers() { return layers; }
std::vector<int32_t>& viaCosts() { return viaCostTable; }

// Doubling gives half-grid steps, and the double keeps the product from overflowing 32 bits. With
// grid 100 and origin -800 the shift is -16, so board 0 falls in cell 16, and boardX(16) = 16 * 50
// - 800 gives 0 again. mzGridInit must have set the shift for the current window and grid.
int32_t cellX(int32_t bx) { return int32_t(double(bx) * 2.0 / mazeGeo.grid) - mazeGeo.shiftX; }
int32_t cellY(int32_t by) { return int32_t(double(by) * 2.0 / mazeGeo.grid) - mazeGeo.shiftY; }
int32_t boardX(int32_t cx) { return cx * mazeGeo.halfGrid + mazeGeo.originX; }
int32_t boardY(int32_t cy) { return cy * mazeGeo.halfGrid + mazeGeo.originY; }
// Inside the border, edges included. The last cell index is 2 * W, so the upper limit lies as far
// from the map's end as the lower one from its start.
bool cellInArea(int32_t cx, int32_t cy) {
    return cx >= kBorderCells && cx <= 2 * mazeGeo.W - kBorderCells && cy >= kBorderCells && cy <= 2 * mazeGeo.H - kBorderCells;
}
bool cellInMap(int32_t cx, int32_t cy) { return cx >= 0 && cy >= 0 && cx < mazeGeo.FW && cy < mazeGeo.FH; }

// The plane number comes from MazeAlloc, so no layer counts as routable before that has run. Index
// 0 is not a layer.
bool layerRoutable(int layer) {
    return layer >= 1 && layer < int(layers.size()) && layers[size_t(layer)].plane > 0;
}

// Places the map at a board origin with a size in grid steps. All checks come before the first
// write to mazeGeo, so a refused window leaves the former sizes and origin in place. The plane
// count found here serves only the checks; MazeAlloc numbers the planes.
int MazeSetWindow(int32_t originX, int32_t originY, int32_t W, int32_t H) {
    readHeader();
    readStrategy();
    const int32_t grid = header().gridDiv;
    if (grid <= 0) {
        refuse("The routing grid is 0: set a routing grid before routing");
        return 0;
    }
    if (W < 2 || W > kMaxMapSteps || H < 2 || H > kMaxMapSteps) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "The routing map would be %d by %d grid steps; it can be 2 to %d steps each way "
                      "(the board is larger than the routing workspace at this grid)",
                      W, H, kMaxMapSteps);
        refuse(text);
        return 0;
    }
    // Planes: every routing layer the strategy switches on.
    int planes = 0;
    for (int L = 1; L <= header().layerCount; ++L) {
        uint8_t lev[LevRec::size];
        LevGet(L, lev);
        if ((getField(lev, LevRec::flags) & 0x36) == 0 && layerByte(SfRec::layerEnabled, L))
            ++planes;
    }
    if (planes > kMaxPlanes) {
        refuse("The router can search at most 16 routing layers; switch layers off in the strategy");
        return 0;
    }
    // Two cells a step plus a closing one: W = 100 gives FW = 201, cells 0..200. The sizes are
    // 64-bit so that the memory sum below cannot wrap.
    const int64_t FW = 2 * int64_t(W) + 1, FH = 2 * int64_t(H) + 1, P = std::max(planes, 1);
    // In bytes: the first term is the cell map and its equally large shadow, the second the cost
    // classes, the third the via sites. For W = H = 1000, two layers, both enabled, and one via
    // padstack the sum is 45,720,679, reported as 43 MB.
    const int64_t need = FH * P * FW * 2 + int64_t(H + 1) * P * (W + 1) +
                         int64_t(H + 1) * (W + 1) * std::max<int64_t>(header().viaPadstackCount, 1) +
                         int64_t(header().layerCount) * (H + 1) * (W + 1) * 8 + P * (int64_t(W) * H / 3) * 16;
    if (need > memoryBudget()) {
        char text[160];
        std::snprintf(text, sizeof text, "The routing map needs %lld MB, more than the memory available",
                      static_cast<long long>(need >> 20));
        refuse(text);
        return 0;
    }
    mazeGeo.W = W, mazeGeo.H = H;
    mazeGeo.FW = int32_t(FW), mazeGeo.FH = int32_t(FH);
    mazeGeo.grid = grid;
    mazeGeo.halfGrid = grid / 2;
    mazeGeo.originX = originX, mazeGeo.originY = originY;
    // The route box in board units, six grid steps inside the map on each side. SegInRouteArea
    // uses it for its quick rejection.
    mazeGeo.box[0] = originX + 6 * grid;
    mazeGeo.box[1] = originY + 6 * grid;
    mazeGeo.box[2] = originX + (W - 6) * grid;
    mazeGeo.box[3] = originY + (H - 6) * grid;
    windowSet = 1;
    return 1;
}

// While on, mzInit places this window and does not work one out from the board. A map that is
// already started is not moved by it.
void MazeWindowOverride(bool on, int32_t originX, int32_t originY, int32_t W, int32_t H) {
    windowOverride = {on, originX, originY, W, H};
}

// Sizes the window to the routing extents with seven grid steps around them, one more than
// MazeSetWindow takes off for the route box, so the extents lie inside that box.
int MazeWindowFromBoard() {
    readHeader();
    const DbRec& h = header();
    const int32_t g = h.gridDiv;
    // A size of zero is passed on purpose: MazeSetWindow refuses it with a message, so the failure
    // is reported in one place.
    if (g <= 0)
        return MazeSetWindow(0, 0, 0, 0);
    const int64_t pair = 2 * int64_t(g);
    // Rounds down to a multiple of m for negative values too, where plain division would round
    // towards zero. With a grid of 100 and a left extent of 0, -700 becomes -800 for the pair of
    // 200. An origin on an even number of grid steps makes the shift in mzGridInit exact.
    auto floorTo = [](int64_t v, int64_t m) { return (v >= 0 ? v / m : -((-v + m - 1) / m)) * m; };
    const DbBox e = routingExtents(h);
    const int64_t ox = floorTo(int64_t(e.left) - 7 * int64_t(g), pair);
    const int64_t oy = floorTo(int64_t(e.bottom) - 7 * int64_t(g), pair);
    // Rounded up to whole steps so the right margin is not cut short: with origin -800 and a right
    // extent of 5000, (5000 + 700 + 800 + 99) / 100 = 65 steps.
    const int64_t w = (int64_t(e.right) + 7 * int64_t(g) - ox + g - 1) / g;
    const int64_t hh = (int64_t(e.top) + 7 * int64_t(g) - oy + g - 1) / g;
    if (ox < INT32_MIN || oy < INT32_MIN)
        return MazeSetWindow(0, 0, 0, 0);
    if (w > kMaxMapSteps || hh > kMaxMapSteps || RouterObjectsOnBoard() > kUrObjCapacity - 2) {
        // A board larger than the map, or with more objects than the router's list, is routed
        // window by window: the strategy's route box, with the map's border, from the board's
        // lower left corner; routing a connection moves the window to it.
        readStrategy();
        const int32_t bw = getField(strategy().data(), SfRec::boxWidth), bh = getField(strategy().data(), SfRec::boxHeight);
        const int ok = MazeSetWindow(int32_t(ox), int32_t(oy), std::clamp(bw + 14, 40, kMaxMapSteps),
                                     std::clamp(bh + 14, 40, kMaxMapSteps));
        // Set after the call because only a window that was accepted makes the map windowed.
        mazeGeo.windowed = ok;
        return ok;
    }
    mazeGeo.windowed = 0;
    return MazeSetWindow(int32_t(ox), int32_t(oy), int32_t(w), int32_t(hh));
}

namespace {
// The routing grid the maps were sized for when the maze started (0: no maps).
int32_t mapGrid = 0;
// The grid cells are laid out on: the design's grid, halved while routeGridDoubled is set. A
// change of either the header or that switch can make mzGridCurrent answer false.
int32_t designRoutingGrid() {
    int32_t grid = header().gridDiv;
    if (dispatchState().routeGridDoubled)
        grid /= 2;
    return grid;
}
} // namespace

// Tells whether the started maps still fit the design's grid. The header is read afresh, since the
// cached copy would hide a change made since the start; with no maps there is nothing to be out of
// date.
bool mzGridCurrent() {
    if (!mazeGeo.started)
        return true;
    readHeader();
    return designRoutingGrid() == mapGrid;
}

// Derives the half grid and the cell shift from the window's origin, which must be set before.
// Returns 1 if both were already in force and 0 if they changed, in which case cell coordinates
// computed earlier no longer match. A zero grid gives zero shifts and no division.
int mzGridInit() {
    readHeader();
    const int32_t grid = designRoutingGrid();
    const int32_t half = grid / 2;
    const int32_t sx = grid ? int32_t(int64_t(mazeGeo.originX) * 2 / grid) : 0;
    const int32_t sy = grid ? int32_t(int64_t(mazeGeo.originY) * 2 / grid) : 0;
    const bool same = half == mazeGeo.halfGrid && sx == mazeGeo.shiftX && sy == mazeGeo.shiftY;
    mazeGeo.grid = grid;
    mazeGeo.halfGrid = half;
    mazeGeo.shiftX = sx, mazeGeo.shiftY = sy;
    trace("mzGridInit: Shift [%d,%d]", sx, sy);
    return same ? 1 : 0;
}

// The double remainder keeps r in 0..g-1 for negative values. For v = -130 and g = 100, r is 70,
// so this gives -100 and GridRoundDown gives -200. Values on the grid stay as they are. The grid
// must not be 0.
int32_t GridRoundUp(int32_t v) {
    const int32_t g = mazeGeo.grid;
    const int32_t r = ((v % g) + g) % g;
    return r ? v + (g - r) : v;
}
int32_t GridRoundDown(int32_t v) { return v - ((v % mazeGeo.grid) + mazeGeo.grid) % mazeGeo.grid; }
int32_t HalfGridRoundDown(int32_t v) { return v - ((v % mazeGeo.halfGrid) + mazeGeo.halfGrid) % mazeGeo.halfGrid; }

// Clips in place by moving one end to one edge each round until both ends are inside (1) or both
// lie beyond the same edge (0). The arguments may have been changed even when the result is 0.
int ClipSegment(int16_t* x1, int16_t* y1, int16_t* x2, int16_t* y2, int left, int bottom, int right, int top) {
    // One bit for each side: 4 left, 8 right, 2 below, 1 above. A point on an edge counts as
    // inside, and corner regions combine two bits, such as 6 for left and below.
    auto outcode = [&](int x, int y) {
        int c = 0;
        if (x < left)
            c |= 4;
        else if (x > right)
            c |= 8;
        if (y < bottom)
            c |= 2;
        else if (y > top)
            c |= 1;
        return c;
    };
    for (int round = 0; round < 16; ++round) {
        const int c1 = outcode(*x1, *y1), c2 = outcode(*x2, *y2);
        if ((c1 | c2) == 0)
            return 1;
        // A shared bit means the whole segment lies on the outer side of that edge.
        if (c1 & c2)
            return 0;
        const int bits[4] = {1, 2, 4, 8};
        for (int bit : bits) {
            int16_t *px, *py;
            if (c1 & bit)
                px = x1, py = y1;
            else if (c2 & bit)
                px = x2, py = y2;
            else
                continue;
            const int ax = *x1, ay = *y1, bx = *x2, by = *y2;
            // Bits 1 and 2 cut at a horizontal edge, the others at a vertical one. With left = 4,
            // the segment from (0,0) to (10,10) gets y = 0 + 10 * 4 / 10, so its first end becomes
            // (4,4).
            if (bit == 1 || bit == 2) {
                const int edge = bit == 1 ? top : bottom;
                if (by == ay)
                    break;
                *px = int16_t(ax + (bx - ax) * (edge - ay) / (by - ay));
                *py = int16_t(edge);
            } else {
                const int edge = bit == 4 ? left : right;
                if (bx == ax)
                    break;
                *py = int16_t(ay + (by - ay) * (edge - ax) / (bx - ax));
                *px = int16_t(edge);
            }
            // Only one end is moved in a round, because its outcode has to be worked out again
            // before the next cut.
            break;
        }
    }
    return 0;
}

// Tells whether some part of a board segment falls in the routing area. A nonzero keep also
// accepts a segment that merely runs along the area's edge.
int SegInRouteArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int keep) {
    if ((x1 < mazeGeo.box[0] && x2 < mazeGeo.box[0]) || (x1 > mazeGeo.box[2] && x2 > mazeGeo.box[2]) ||
        (y1 < mazeGeo.box[1] && y2 < mazeGeo.box[1]) || (y1 > mazeGeo.box[3] && y2 > mazeGeo.box[3]))
        return 0;
    // ClipSegment works on 16-bit coordinates; without the clamp a far-off end would wrap round on
    // conversion and could seem to lie inside.
    auto clamp16 = [](int32_t v) { return int16_t(std::clamp(v, -32000, 32000)); };
    int16_t a = clamp16(cellX(x1)), b = clamp16(cellY(y1)), c = clamp16(cellX(x2)), d = clamp16(cellY(y2));
    const int lo = kBorderCells, hx = 2 * mazeGeo.W - kBorderCells, hy = 2 * mazeGeo.H - kBorderCells;
    if (!ClipSegment(&a, &b, &c, &d, lo, lo, hx, hy))
        return 0;
    if (keep)
        return 1;
    // After clipping, two ends on the same edge mean the segment only follows or touches the
    // border of the area.
    if ((a == lo && c == lo) || (a == hx && c == hx) || (b == lo && d == lo) || (b == hy && d == hy))
        return 0;
    return 1;
}

// Numbers the planes and allocates the maps for the geometry set by MazeSetWindow. It needs the
// flags that MazeLayersBuild put in the layer table, and returns 0 on too many planes, too long a
// row or lack of memory.
int MazeAlloc() {
    RouteSwitches& sw = routeSwitches();
    trace(sw.mazeActive ? "MazeAlloc: %d active layers" : "MazeAlloc: maze not active", mazeGeo.planes);
    const int L = layerCount();
    for (auto& m : layers)
        m.plane = 0, m.layerOfPlane = 0;
    int plane = 0;
    for (int l = 1; l <= L && l < int(layers.size()); ++l) {
        if ((layers[size_t(l)].flags & 0x36) == 0 && layerByte(SfRec::layerEnabled, l)) {
            if (plane == kMaxPlanes)
                return 0;
            // The table is indexed two ways: by layer for plane, and by plane for layerOfPlane. If
            // layers 1, 3 and 4 are enabled, layer 3 gets plane 2, and entry 2 holds layer 3 as
            // its layerOfPlane.
            layers[size_t(l)].plane = int16_t(++plane);
            layers[size_t(plane)].layerOfPlane = int16_t(l);
        }
    }
    mazeGeo.activePlanes = plane;
    mazeGeo.planes = plane;
    const int64_t row = int64_t(mazeGeo.planes) * mazeGeo.FW;
    // The limit is on one row across its planes: 16 planes of 8191 cells make 131056 and are
    // refused.
    if (row >= 131056)
        return 0;
    try {
        mazeRows.assign(size_t(mazeGeo.FH), {});
        rowRecordsAssign(size_t(mazeGeo.FH));
        shadowRows.assign(size_t(mazeGeo.FH), {});
        classRows.assign(size_t(mazeGeo.H + 1), {});
        classPlanes.assign(classRows.size(), 0);
        // With the maze inactive or no plane enabled, the rows exist but stay empty. That is why
        // the accessors and loops test for empty rows.
        if (sw.mazeActive && plane > 0) {
            for (auto& r : mazeRows)
                r.assign(size_t(row), 0);
            if (sw.shadowMap)
                for (auto& r : shadowRows)
                    r.assign(size_t(row), 0);
            for (auto& r : classRows)
                r.assign(size_t(mazeGeo.planes) * size_t(mazeGeo.W + 1), 0);
        }
    } catch (const std::bad_alloc&) {
        // The half-built maps are dropped and the address tables emptied with them, so mazeCellPtr
        // returns null and does not reach released rows.
        mazeRows.clear(), shadowRows.clear(), classRows.clear(), classPlanes.clear();
        rowTablesRefresh();
        return 0;
    }
    rowTablesRefresh();
    mazeGeo.changed = 1;
    return 1;
}

// Wipes the cells and cost classes to an empty board and lays the border round each plane. The
// shadow and the via sites are left alone; ViaClear does the latter.
void MazeClear() {
    if (!routeSwitches().mazeActive)
        routerFatal(2169087);
    mazeGeo.changed = 1;
    // The loop writes straight into the rows without widening their spans, so every row has to be
    // declared wholly written or a later reset could pass over it.
    rowsWritten();
    for (int y = 0; y < mazeGeo.FH; ++y) {
        auto& r = mazeRows[size_t(y)];
        if (r.empty())
            continue;
        for (int p = 0; p < mazeGeo.planes; ++p) {
            uint8_t* row = r.data() + size_t(p) * size_t(mazeGeo.FW);
            if (y < kBorderCells || y > mazeGeo.FH - 1 - kBorderCells) {
                std::memset(row, kCellBorder, size_t(mazeGeo.FW));
            } else {
                std::memset(row, 0, size_t(mazeGeo.FW));
                std::memset(row, kCellBorder, kBorderCells);
                std::memset(row + mazeGeo.FW - kBorderCells, kCellBorder, kBorderCells);
            }
        }
    }
    for (auto& r : classRows)
        std::fill(r.begin(), r.end(), 0);
    std::fill(classPlanes.begin(), classPlanes.end(), 0);
}

// Strict counterpart of layerRoutable: a layer that is out of range, switched off or without a
// plane is an internal error here, not an answer.
int MazePlaneOfLayer(int layer) {
    if (layer <= 0 || layer > layerCount() || layer >= int(layers.size()))
        routerFatal(2169421, layer);
    const MazeLayer& m = layers[size_t(layer)];
    if ((m.flags & 0x36) || !m.routable)
        routerFatal(2169423, layer);
    if (m.plane < 1 || m.plane > kMaxPlanes)
        routerFatal(2169425, m.plane);
    return m.plane;
}

int MazeLayerOfPlane(int plane) {
    if (plane < 1 || plane > kMaxPlanes || plane >= int(layers.size()))
        routerFatal(2169555, plane);
    return layers[size_t(plane)].layerOfPlane;
}

// Returns the address of a cell, or null when the position is off the map, the layer has no plane
// or the row has no storage. Cells of plane p start at (p - 1) * FW: with FW = 201, x = 5 on plane
// 3 is byte 407.
uint8_t* mazeCellPtr(int x, int y, int layer) {
    // The casts turn negative coordinates into huge values, so one comparison rejects both ends of
    // the range.
    if (unsigned(x) >= unsigned(mazeGeo.FW) || size_t(y) >= cellRowTable.size() || y >= mazeGeo.FH || layer < 1 ||
        size_t(layer) >= layers.size())
        return nullptr;
    const int plane = layers[size_t(layer)].plane;
    uint8_t* row = cellRowTable[size_t(y)];
    if (plane <= 0 || !row)
        return nullptr;
    // The caller may write through the pointer.
    widen(rowWritten, y, x);
    return row + size_t(plane - 1) * size_t(mazeGeo.FW) + size_t(x);
}

// For n cells in a row on one plane. Comparing n with FW - x avoids an overflow in x + n and also
// rejects an x beyond the map; the whole run must fit or the result is null.
uint8_t* mazeRunPtr(int x, int y, int layer, int n) {
    if (n < 1 || x < 0 || n > mazeGeo.FW - x)
        return nullptr;
    uint8_t* first = mazeCellPtr(x, y, layer);
    if (first)
        widen(rowWritten, y, x + n - 1);
    return first;
}

// Gives inner loops direct access to the row tables. Code that writes cells through the view must
// widen the written spans itself, otherwise the next reset of the same kind leaves those cells as
// they are.
MazeRowView mazeRowView() {
    MazeRowView v;
    if (cellRowTable.size() == size_t(mazeGeo.FH) && rowWritten.size() == 2 * cellRowTable.size() &&
        tableFW == mazeGeo.FW && tablePlanes == mazeGeo.planes) {
        v.cells = cellRowTable.data();
        v.written = rowWritten.data();
        v.FH = mazeGeo.FH;
    }
    const bool classes = classRowTable.size() == size_t(mazeGeo.H + 1) && classPlanes.size() == classRowTable.size();
    v.classes = classes ? classRowTable.data() : nullptr;
    v.classPlanes = classes ? classPlanes.data() : nullptr;
    // H is -1 without class rows, so a test of a row number against H fails for every row and the
    // null table is not indexed.
    v.FW = mazeGeo.FW, v.W = mazeGeo.W, v.H = v.classes ? mazeGeo.H : -1;
    return v;
}

uint8_t* shadowCellPtr(int x, int y, int layer) {
    if (!cellInMap(x, y) || !layerRoutable(layer) || shadowRows.empty() || shadowRows[size_t(y)].empty())
        return nullptr;
    // The shadow keeps its own spans, because its rows can become the live map when MazeShadowSave
    // swaps them.
    widen(shadowWritten, y, x);
    return shadowRows[size_t(y)].data() + size_t(layers[size_t(layer)].plane - 1) * size_t(mazeGeo.FW) + size_t(x);
}

// Checked read: an inactive maze answers 0, but a position off the map or a layer without a plane
// is fatal.
int MazeCellGet(int x, int y, int layer) {
    if (!routeSwitches().mazeActive)
        return 0;
    if (x < 0 || x >= mazeGeo.FW)
        routerFatal(2169010, x);
    if (y < 0 || y >= mazeGeo.FH)
        routerFatal(2169011, y);
    uint8_t* c = mazeCellPtr(x, y, layer);
    if (!c)
        routerFatal(2169015, layer);
    return *c;
}

namespace {
// Squares outside the map count as class 0, so a cell on the edge can ask for its neighbours
// without range checks.
inline uint8_t classSquare(int i, int j, int plane) {
    if (i < 0 || j < 0 || i > mazeGeo.W || j > mazeGeo.H)
        return 0;
    const auto& r = classRows[size_t(j)];
    return r.empty() ? 0 : r[size_t(plane - 1) * size_t(mazeGeo.W + 1) + size_t(i)];
}
} // namespace

// Combines the class bits of the squares at the cell with the cell's own use bits. The sum is the
// index into the layer's xCost and yCost tables, so one lookup takes both into account.
int MazeCostClass(int x, int y, int layer) {
    if (!routeSwitches().mazeActive || !layerRoutable(layer))
        return 0;
    const int p = layers[size_t(layer)].plane;
    const int c = cellSquaresClass(x, y, [p](int i, int j) { return classSquare(i, j, p); });
    const uint8_t* cell = mazeCellPtr(x, y, layer);
    return c | (cell ? (*cell & kUseMask) : 0);
}

// Prices one step by the low five bits of its code. Codes 1..16 name the plane a via leads to; 17
// to 24 are moves within the layer.
int MazeStepCost(int x, int y, int layer, int code) {
    const int d = code & 0x1F;
    if (d >= 1 && d <= 16) {
        const int via = LayerPairVia(layer, MazeLayerOfPlane(d));
        // A pair of layers without a via, or a via beyond the table, costs 32767, which is also
        // the ceiling for real via costs.
        const int32_t cost = via > 0 && via < int(viaCostTable.size()) ? viaCostTable[size_t(via)] : 32767;
        return std::min(cost, 32767);
    }
    if (!layerRoutable(layer))
        return kMaxWaveCost;
    const MazeLayer& m = layers[size_t(layer)];
    const int k = MazeCostClass(x, y, layer);
    switch (d) {
    case 17:
    case 19:
        return m.yCost[k];
    case 18:
    case 20:
        return m.xCost[k];
    case 21:
    case 22:
    case 23:
    case 24:
        // A diagonal moves along both axes and pays for both: yCost 10 and xCost 14 make 24.
        return m.yCost[k] + m.xCost[k];
    case 25:
        return 0;
    default:
        return kMaxWaveCost;
    }
}

// Adds class bits to the squares under a rectangle of cells given by any two opposite corners.
// Bits are only added; MazeClear is what takes them off again.
void CostClassOr(int x1, int y1, int x2, int y2, int layer, int bits) {
    if (!layerRoutable(layer) || classRows.empty())
        return;
    const int p = layers[size_t(layer)].plane;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // Two cells share a square, so cells 5 to 9 touch squares 2 to 4. The ends are then cut to the
    // map.
    const int i1 = std::max(0, x1 / 2), i2 = std::min(mazeGeo.W, x2 / 2);
    const int j1 = std::max(0, y1 / 2), j2 = std::min(mazeGeo.H, y2 / 2);
    for (int j = j1; j <= j2; ++j) {
        auto& r = classRows[size_t(j)];
        if (r.empty())
            continue;
        // Keeps classPlanes in step with the squares: a row whose plane bit is clear holds no
        // class on that plane. Any other code that sets class bits would have to do the same.
        if ((bits & 0x3F) && i1 <= i2 && size_t(j) < classPlanes.size())
            classPlanes[size_t(j)] |= uint16_t(1u << (p - 1));
        for (int i = i1; i <= i2; ++i)
            r[size_t(p - 1) * size_t(mazeGeo.W + 1) + size_t(i)] |= uint8_t(bits & 0x3F);
    }
}

namespace {
// Whether the colour rules show the layer's copper: the last rule of the layer-default or the
// net class on the layer or on every layer decides, by its hide bits; no such rule hides it.
int32_t layerColourShown(int layer, int ruleCount) {
    int32_t shown = 0;
    uint8_t rule[ColorRec::size];
    // Runs through to the last rule on purpose, since a later match replaces the answer of an
    // earlier one.
    for (int id = 1; id <= ruleCount; ++id) {
        DbColorGet(id, rule);
        const int cls = getField(rule, ColorRec::objectClass), lev = getField(rule, ColorRec::layer);
        if ((cls == ColorClassLayerDefault || cls == ColorClassNet) && (lev == layer || lev == ColorRec::everyLayer))
            shown = (getField(rule, ColorRec::value) & ColorRec::hiddenBits) ? 0 : 1;
    }
    return shown;
}
} // namespace

// Reads each layer's flags, strategy switch, colour visibility and spacings into the layer table.
// It does not number planes; that is left to MazeAlloc.
void MazeLayersBuild() {
    readHeader();
    readStrategy();
    const int L = layerCount();
    if (L + 1 != int(layers.size()) || L != rememberedLayerCount) {
        // At least kMaxPlanes + 1 entries, because the table is also indexed by plane. Replacing
        // it discards the plane numbers, so MazeAlloc has to run before cells are reached again.
        layers.assign(size_t(std::max(L + 1, kMaxPlanes + 1)), MazeLayer{});
        rememberedLayerCount = L;
    }
    for (int l = 1; l <= L; ++l) {
        uint8_t lev[LevRec::size];
        LevGet(l, lev);
        MazeLayer& m = layers[size_t(l)];
        m.flags = getField(lev, LevRec::flags);
        m.routable = (m.flags & 0x36) ? 0 : layerByte(SfRec::layerEnabled, l);
        m.coloured = layerColourShown(l, header().colourCount);
        int32_t s[7];
        for (int k = 1; k <= 6; ++k)
            s[k] = getField(lev, LevRec::length(k - 1));
        // Six stored lengths fill a symmetric 3 by 3 table, one for each pair of classes. With
        // lengths 8, 10, 12, 6, 7, 9 the rows are 12 10 9, 10 8 7 and 9 7 6; their maxima 12, 10
        // and 9 go into column 3 and classSpacing, and 12 is the overall value.
        const int32_t rows[3][3] = {{s[3], s[2], s[6]}, {s[2], s[1], s[5]}, {s[6], s[5], s[4]}};
        const int32_t attrMax = 0;
        int32_t overall = 0;
        for (int r = 0; r < 3; ++r) {
            int32_t mx = attrMax;
            for (int c = 0; c < 3; ++c) {
                m.spacing[r][c] = rows[r][c];
                mx = std::max(mx, rows[r][c]);
            }
            m.spacing[r][3] = mx;
            m.classSpacing[r] = mx;
            overall = std::max(overall, mx);
        }
        m.classSpacing[3] = overall;
    }
    layers[0].routable = 0;
}

void MazeLayersUpdate() {
    if (layers.empty())
        return;
    readHeader();
    if (layerCount() != rememberedLayerCount)
        MazeLayersBuild();
}

// Removes the traces of a search from the cells but keeps what the board itself put there. It
// first works out the new value for each of the 256 possible bytes, then passes the rows through
// that table.
void MazeReset(int clearMarks, int hardMode) {
    if (!routeSwitches().mazeActive || mazeRows.empty())
        return;
    trace("MazeReset: Reseting");
    const MzGoal& g = mzGoal();
    // Ripping is ruled out when the pass's retry value is 100 or more, when noHop is set, or when
    // there is no shadow map.
    const bool noRip = passByte(SfRec::retryValues, std::clamp<int>(g.pass, 0, 4)) >= 100 || g.noHop ||
                       !routeSwitches().shadowMap;
    uint8_t table[256];
    for (int v = 0; v < 256; ++v) {
        const int c = v & 0x1F;
        // These two codes outlast every reset and lose any use bits they carry.
        if (c == kCellBlockedForGood || c == kCellBorder) {
            table[v] = uint8_t(c);
            continue;
        }
        // Any low code other than the two marks becomes 0, which is what erases the search. Mark
        // 27 survives only if neither switch is set, mark 28 whenever clearMarks is off.
        int code = 0;
        if (c == kCellMark27 && !clearMarks && !hardMode)
            code = kCellMark27;
        else if (c == kCellMark28 && !clearMarks)
            code = kCellMark28;
        int flags = v & kUseMask;
        // In hard mode, items set aside as the connection's own are treated like any other
        // rippable item and so follow the noRip choice below.
        if (flags == kUseOwnRipped && hardMode)
            flags = kUseRippable;
        uint8_t out;
        switch (flags) {
        case 0:
            out = uint8_t(code);
            break;
        case kUseOwn:
            out = (hardMode || (v & 0x3F) == kCellBlocked) ? 0x9E : uint8_t(code | kUseOwn);
            break;
        case kUseOwnRipped:
            out = uint8_t(code | kUseOwnRipped);
            break;
        default:
            out = noRip ? 0x5E : uint8_t(code | kUseRippable);
            break;
        }
        table[v] = out;
    }
    // A row that a reset of this kind left and nothing touched since needs nothing, as long as
    // the table gives back what it made.
    const uint8_t kind = uint8_t((clearMarks ? 1 : 0) | (hardMode ? 2 : 0) | (noRip ? 4 : 0));
    // Settled means that applying the table twice gives the same as once. Only then may a row
    // cleaned by the same kind of reset be left alone; otherwise each reset must go over whole
    // rows.
    bool settled = true;
    for (int v = 0; v < 256 && settled; ++v)
        settled = table[table[v]] == table[v];
    if (rowStates.size() != mazeRows.size())
        rowRecordsAssign(mazeRows.size());
    mazeGeo.changed = 0;
    // The outermost rows and columns are left out; MazeClear filled them with the border code,
    // which the table would not change.
    for (int y = 1; y < mazeGeo.FH - 1; ++y) {
        auto& r = mazeRows[size_t(y)];
        if (r.empty())
            continue;
        int32_t* w = &rowWritten[2 * size_t(y)];
        int first = 1, end = mazeGeo.FW - 1;
        if (settled && rowStates[size_t(y)] == kind)
            first = std::max(first, w[0]), end = std::min(end, w[1] + 1);
        rowStates[size_t(y)] = settled ? kind : kRowWritten;
        // The span is emptied before the table is applied because the loop writes the row
        // directly, without recording those writes.
        w[0] = INT32_MAX, w[1] = -1;
        if (first >= end)
            continue;
        for (int p = 0; p < mazeGeo.planes; ++p) {
            uint8_t* row = r.data() + size_t(p) * size_t(mazeGeo.FW);
            // Free cells stay free (table[0] is 0): runs of eight free cells are passed over at
            // once, and the table goes over the other runs of eight whole.
            int x = first;
            for (; x + 8 <= end; x += 8) {
                uint64_t eight;
                std::memcpy(&eight, row + x, 8);
                if (eight == 0)
                    continue;
                uint8_t* c = row + x;
                c[0] = table[c[0]], c[1] = table[c[1]], c[2] = table[c[2]], c[3] = table[c[3]];
                c[4] = table[c[4]], c[5] = table[c[5]], c[6] = table[c[6]], c[7] = table[c[7]];
            }
            for (; x < end; ++x)
                row[x] = table[row[x]];
        }
    }
    if (g.noHop == 1 || g.ripFail == 1)
        mazeGeo.changed = 1;
    trace("MazeReset: Complete");
}

void MazeResetChanged(int clearMarks, int hardMode) {
    mazeGeo.changed = 1;
    MazeReset(clearMarks, hardMode);
}

// With save set, the live map is copied to the shadow. Otherwise the two change places, so the
// saved state becomes live and the other is kept; a second swap undoes the first. Running it
// without a shadow map, an active maze or a plane is fatal.
void MazeShadowSave(int save) {
    if (!routeSwitches().shadowMap)
        routerFatal(2169024);
    if (!routeSwitches().mazeActive)
        routerFatal(2169025);
    if (mazeGeo.activePlanes < 1)
        routerFatal(2169026);
    if (rowStates.size() != mazeRows.size() || shadowStates.size() != rowStates.size())
        rowRecordsAssign(mazeRows.size());
    for (int y = 1; y < mazeGeo.FH - 1; ++y) {
        const size_t w = 2 * size_t(y);
        if (save) {
            shadowRows[size_t(y)] = mazeRows[size_t(y)];
            // The row's reset kind and written span go with its contents. Left behind, they would
            // describe the wrong cells, and MazeReset could skip some that need cleaning.
            shadowStates[size_t(y)] = rowStates[size_t(y)];
            shadowWritten[w] = rowWritten[w], shadowWritten[w + 1] = rowWritten[w + 1];
        } else {
            std::swap(shadowRows[size_t(y)], mazeRows[size_t(y)]);
            std::swap(shadowStates[size_t(y)], rowStates[size_t(y)]);
            std::swap(shadowWritten[w], rowWritten[w]), std::swap(shadowWritten[w + 1], rowWritten[w + 1]);
        }
    }
    // Swapping moves the storage of the live rows, so addresses from mazeCellPtr or mazeRowView
    // taken before this call must not be used after it.
    rowTablesRefresh();
    shadowObject = save ? mzGoal().objIndex : 0;
    mazeGeo.changed = 1;
}

// Takes the upper two bits off every cell of a rectangle and frees the blocked ones; other codes
// stay. While noHop is set, the shadow gets the same treatment, so a later swap does not bring the
// old contents back.
void MazeCellsClear(int x1, int y1, int x2, int y2, int layer) {
    if (!layerRoutable(layer))
        return;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    x1 = std::max(0, x1), x2 = std::min(mazeGeo.FW - 1, x2);
    if (x1 > x2)
        return;
    const int n = x2 - x1 + 1;
    const bool shadowToo = mzGoal().noHop;
    auto clear = [n](uint8_t* c) {
        for (int k = 0; k < n; ++k) {
            const uint8_t code = c[k] & 0x3F;
            c[k] = (code & 0x1F) == kCellBlocked ? 0 : code;
        }
    };
    const size_t plane = size_t(layers[size_t(layer)].plane - 1);
    for (int y = std::max(0, y1); y <= std::min(mazeGeo.FH - 1, y2); ++y) {
        if (uint8_t* c = mazeRunPtr(x1, y, layer, n))
            clear(c);
        if (shadowToo && !shadowRows.empty() && !shadowRows[size_t(y)].empty()) {
            widen(shadowWritten, y, x1), widen(shadowWritten, y, x2);
            clear(shadowRows[size_t(y)].data() + plane * size_t(mazeGeo.FW) + size_t(x1));
        }
    }
}

// Starts the maze and returns 1, or 0 if the window, the strategy or an allocation fails. Calling
// it when already started only reads the strategy again.
int mzInit(int routeMode) {
    readStrategy();
    if (mazeGeo.started)
        return 1;
    const bool placed = windowOverride.on ? MazeSetWindow(windowOverride.x, windowOverride.y, windowOverride.w, windowOverride.h)
                                          : MazeWindowFromBoard();
    if (!placed)
        return 0;
    if (!ValidateStrategy())
        return 0;
    mazeGeo.started = 1;
    trace("mzInit: Map is %d by %d", mazeGeo.W, mazeGeo.H);
    readHeader();
    viaPadstacks = header().viaPadstackCount;
    // Padstacks are numbered from 1, so the table has one spare entry at index 0. Each via starts
    // at cost 1.
    viaCostTable.assign(size_t(viaPadstacks + 1), 1);
    // The layer table must exist before MazeAlloc numbers its planes, and the grid must be fixed
    // before anything converts board positions to cells. mapGrid then remembers that grid for
    // mzGridCurrent.
    MazeLayersBuild();
    mzGridInit();
    mapGrid = mazeGeo.grid;
    if (routeMode) {
        // The calls run in this order and stop at the first failure; mzClose then releases
        // whatever the earlier ones obtained and clears started.
        if (!UrObjStorageInit() || !BlockMapAlloc() || !MazeAlloc() || !ViaInit() || !WaveAlloc()) {
            mzClose();
            return 0;
        }
    } else {
        // Without routing there must be no router object list left over; finding one is an
        // internal error.
        if (urObjValid())
            routerFatal(2163533, 280);
    }
    ViaTypesInit();
    trace("mzInit: Initialization Complete");
    return 1;
}

// Releases everything mzInit allocated and allows it to run again. The geometry and the layer
// table keep their last values, but mazeCellPtr returns null from here on because its row table is
// empty.
void mzClose() {
    WaveFree();
    PrepCostReset();
    trace("Releasing maze, map, and wave memory");
    mazeRows.clear(), shadowRows.clear(), classRows.clear(), siteRows.clear();
    rowStates.clear(), rowWritten.clear(), shadowStates.clear(), shadowWritten.clear();
    classPlanes.clear();
    // Comes after the rows are cleared, so the tables do not keep addresses of released memory.
    rowTablesRefresh();
    mazeRows.shrink_to_fit(), shadowRows.shrink_to_fit(), classRows.shrink_to_fit(), siteRows.shrink_to_fit();
    UrObjStorageFree();
    mazeGeo.started = 0;
    windowSet = 0;
}

// ---- Via site map ----

int ViaInit() {
    trace("ViaInit: allocating for %d via", viaPadstacks);
    try {
        siteRows.assign(size_t(mazeGeo.H + 1), std::vector<uint8_t>(size_t(mazeGeo.W + 1) * size_t(std::max(viaPadstacks, 0))));
    } catch (const std::bad_alloc&) {
        siteRows.clear();
        return 0;
    }
    return 1;
}

void ViaClear() {
    for (auto& r : siteRows)
        std::fill(r.begin(), r.end(), 0);
}

// Takes cell coordinates and halves them, so cells 6 and 7 both read square 3. Off the map, or
// without a site map, the answer is 0; an unknown padstack is fatal.
int ViaSiteGet(int x, int y, int padstack) {
    if (padstack < 1 || padstack > viaPadstacks)
        routerFatal(2185024, padstack);
    if (x < 0 || y < 0 || x > mazeGeo.FW || y > mazeGeo.FH)
        return 0;
    const int i = std::min(x / 2, mazeGeo.W), j = std::min(y / 2, mazeGeo.H);
    if (siteRows.empty())
        return 0;
    return siteRows[size_t(j)][size_t(padstack - 1) * size_t(mazeGeo.W + 1) + size_t(i)];
}

void ViaSiteOr(int x1, int y1, int x2, int y2, int padstack, int bits) {
    if (padstack < 1 || padstack > viaPadstacks)
        routerFatal(2185052, padstack);
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // The limits keep the outermost squares untouched: the lowest that can be marked is 1 and the
    // highest W - 1 or H - 1.
    x1 = std::max(x1, 2), y1 = std::max(y1, 2);
    x2 = std::min(x2, mazeGeo.FW - 2), y2 = std::min(y2, mazeGeo.FH - 2);
    if (x1 > x2 || y1 > y2 || siteRows.empty())
        return;
    // Goes in steps of two cells, one square at a time. For cells 5 to 9 it visits 5, 7 and 9 and
    // marks squares 2, 3 and 4.
    for (int y = y1; y <= y2; y += 2) {
        auto& r = siteRows[size_t(y / 2)];
        const int n = (x2 - x1) / 2 + 1;
        for (int k = 0; k < n; ++k) {
            const int i = x1 / 2 + k;
            if (i <= mazeGeo.W)
                r[size_t(padstack - 1) * size_t(mazeGeo.W + 1) + size_t(i)] |= uint8_t(bits);
        }
    }
}

// Drops only bit 0x40 at each site and keeps the others, whereas ViaClear drops them all.
void ViaReset() {
    trace("ViaReset: reseting");
    for (auto& r : siteRows)
        for (auto& b : r)
            b &= uint8_t(~0x40);
}

// Looks up the via that joins two layers; callers take 0 as no via for this pair. The limit of 30
// applies besides the layer count, so that the table is not indexed beyond it.
int LayerPairVia(int fromLayer, int toLayer) {
    const int L = layerCount();
    if (fromLayer < 0 || fromLayer > L || fromLayer > 30)
        routerFatal(2185041, fromLayer);
    if (toLayer < 0 || toLayer > L || toLayer > 30)
        routerFatal(2185042, toLayer);
    return viaPairTable().pad[fromLayer][toLayer];
}

namespace {

// The preferred via of a layer: the via padstack with the smallest pad on it.
int preferredVia(int layer) {
    int best = 0;
    int32_t size = INT32_MAX;
    for (int k = 1; k <= viaPadstacks; ++k) {
        const PadDef d = padDef(k, layer);
        if (d.shape && d.ext[0] < size)
            size = d.ext[0], best = k;
    }
    return best;
}

} // namespace

// Checks the corners from first to last of a connection record and corrects their vias in place.
// Returns 0 when an end pin has no pad on the layer used or no via joins two layers; corrections
// made before that point remain in the record. Two corners or fewer need no check.
int ConnViasCheck(uint8_t* c, int first, int last) {
    const int n = getField(c, ConnRec::cornerCount);
    if (n <= 2)
        return 1;
    // The range is cut to existing corners and widened to at least two. With five corners, first =
    // 4 and last = 9 become 3 and 4.
    last = std::min(last, n - 1);
    first = std::min(first, last - 1);
    if (last >= n)
        routerFatal(2185073, 244);
    if (first < 0 || first > last - 1)
        routerFatal(2185074, first);
    auto layerOf = [&](int i) { return int(getField(element(c, ConnRec::corners, i), ConnCorner::layer)); };
    auto padHas = [](int comp, int pin, int layer) { return padShape(comp, pin, layer).exists; };
    for (int i = first; i <= last; ++i) {
        uint8_t* k = element(c, ConnRec::corners, i);
        const int via = getField(k, ConnCorner::via);
        // A corner stores the layer of the segment leaving it, so the segment arriving at corner i
        // has the layer stored at i - 1. Corner layers 1, 1, 3 mean a change from 1 to 3 at the
        // third corner.
        const int L = layerOf(i), P = i > 0 ? layerOf(i - 1) : 0;
        if (i == 0) {
            // The first corner has only a leaving segment: the starting pin needs a pad on that
            // layer, unless the layer is 0.
            const int comp = getField(c, ConnRec::fromComp);
            if (comp == 0 || (L != 0 && !padHas(comp, getField(c, ConnRec::fromPin), L)))
                return 0;
            continue;
        }
        if (i == n - 1) {
            // The last corner is tested by the arriving segment, as nothing leaves it.
            const int comp = getField(c, ConnRec::toComp);
            if (comp == 0 || (P >= 1 && !padHas(comp, getField(c, ConnRec::toPin), P)))
                return 0;
            continue;
        }
        // With layer 0 on either side there is no pair of layers to join, so the corner's via is
        // left as it is.
        if (L == 0 || P == 0)
            continue;
        // No via is needed where the layer does not change. One that is there stays only if it is
        // the layer's preferred via.
        if (L == P) {
            if (via && via != preferredVia(P) && via != preferredVia(L))
                setField(k, ConnCorner::via, uint8_t(0));
            continue;
        }
        // At a layer change the present via is kept if it has a pad on both layers; otherwise the
        // one from the pair table takes its place.
        if (via && padDef(via, P).shape && padDef(via, L).shape)
            continue;
        const int pair = LayerPairVia(P, L);
        if (!pair)
            return 0;
        setField(k, ConnCorner::via, uint8_t(pair));
    }
    return 1;
}

} // namespace pcb
