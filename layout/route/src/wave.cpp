#include "pcb/route/wave.h"

#include "pcb/route/maze.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/route_mode.h"
#include "router_internal.h"

#include "pcb/messages.h"

#include "boarddb/sf_rec.h"

#include <algorithm>
#include <bit>
#include <new>
#include <type_traits>
#include <vector>

namespace pcb {

using namespace route_detail;

namespace {

std::vector<int32_t> buckets;
// Bit b of word b / 64: bucket b holds an entry. The pop finds the next one from it.
uint64_t occupied[kWaveBuckets / 64] = {};
inline void markOccupied(int32_t b) { occupied[b >> 6] |= uint64_t(1) << (b & 63); }
inline void markEmpty(int32_t b) { occupied[b >> 6] &= ~(uint64_t(1) << (b & 63)); }
// The first bucket from b on that holds an entry, kWaveBuckets when none does.
inline int32_t nextOccupied(int32_t b) {
    if (b >= kWaveBuckets)
        return kWaveBuckets;
    int32_t w = b >> 6;
    uint64_t bits = occupied[w] & (~uint64_t(0) << (b & 63));
    while (!bits) {
        if (++w == kWaveBuckets / 64)
            return kWaveBuckets;
        bits = occupied[w];
    }
    return (w << 6) + std::countr_zero(bits);
}
std::vector<WaveEntry> pool;
int32_t freeHead = -1;
int32_t level = 0, highest = 0, secondMark = 0, count = 0;
int32_t allocated = 0;
int32_t poolOverride = 0;
int64_t takenSinceReset = 0;
WaveEntry current;

struct ClassTables {
    uint8_t side[2][256];
    ClassTables() {
        for (int v = 0; v < 256; ++v) {
            const int c = v & 0x3F;
            uint8_t t;
            if (c == 0x00 || c == 0x20)
                t = 1;
            else if (c >= 0x01 && c <= 0x1A)
                t = 2;
            else if (c >= 0x21 && c <= 0x3A)
                t = 0;
            else if (c == 0x1B || c == 0x1C || c == 0x1E || c == 0x1F)
                t = 3;
            else
                t = 4;
            side[0][v] = t;
            side[1][v] = t == 0 ? 2 : t == 2 ? 0 : t;
        }
    }
};
const ClassTables classes;
static_assert(kSideSource >> 5 == 1, "a side bit picks its table by shifting");

inline void linkInto(int32_t e, int cost) {
    const int32_t b = int32_t(uint32_t(level + cost) % kWaveBuckets);
    pool[size_t(e)].next = buckets[size_t(b)];
    buckets[size_t(b)] = e;
    markOccupied(b);
    if (b > highest) {
        if (buckets[size_t(highest)] >= 0)
            secondMark = highest;
        highest = b;
    } else if (b > secondMark && b < highest) {
        secondMark = b;
    }
    ++count;
}

// The entry to fill for a push of `cost`.
inline WaveEntry* push(int cost) {
    if (freeHead >= 0) {
        const int32_t e = freeHead;
        freeHead = pool[size_t(e)].next;
        linkInto(e, cost);
        return &pool[size_t(e)];
    }
    return WaveTakeEntry(cost);
}

inline void pushEntry(int x, int y, int layer, int dir, int vias, int cost) {
    WaveEntry* e = push(cost);
    if (!e)
        return;
    e->x = int16_t(x), e->y = int16_t(y);
    e->layer = uint8_t(layer);
    e->dir = uint8_t(dir);
    e->vias = uint8_t(vias);
}

constexpr int kDx[4] = {0, 0, 1, -1};
constexpr int kDy[4] = {1, -1, 0, 0};
constexpr int kDirCode[4] = {19, 17, 20, 18};

// What a run of the wavefront reads on every step, gathered when it starts: nothing it reads
// changes while it runs (the layer table, the goal's layers, the via table and costs, the
// maps' storage), and what it writes is its own cells.
struct RunMap {
    MazeRowView v;
    bool costClasses = false;       // the maze is active: the cost classes count
    bool allRows = false;           // every row of the map holds cells
    uint32_t innerW = 0, innerH = 0; // x - 2 below innerW and y - 2 below innerH: two from the edges
    int32_t cellOffset[256];        // a layer's cells within a row; -1 not routable
    int32_t classOffset[256];       // a layer's squares within a class row
    const MazeLayer* layer[256];    // costs
    uint16_t planeBit[256];         // a layer's bit in the class rows' plane sets
    // The layer-pair vias out of each layer the maze can expand on (1..30).
    struct Via {
        uint8_t layer = 0, via = 0;
        int32_t cost = 0;
    };
    Via via[31][30];
    uint8_t viaCount[31] = {};
    bool viaReady[31] = {}; // false: the layer fails the plane or pair checks
    int plane[31] = {};

    void build() {
        v = mazeRowView();
        costClasses = routeSwitches().mazeActive;
        allRows = v.cells != nullptr;
        for (int y = 0; allRows && y < v.FH; ++y)
            allRows = v.cells[y] != nullptr;
        innerW = allRows ? uint32_t(std::max(v.FW - 4, 0)) : 0;
        innerH = allRows ? uint32_t(std::max(v.FH - 4, 0)) : 0;
        if (costClasses)
            nearRowsBuild();
        const auto& layers = mazeLayers();
        for (int l = 0; l < 256; ++l) {
            const bool on = l < int(layers.size()) && layerRoutable(l);
            cellOffset[l] = on ? (layers[size_t(l)].plane - 1) * v.FW : -1;
            classOffset[l] = on ? (layers[size_t(l)].plane - 1) * (v.W + 1) : 0;
            layer[l] = on ? &layers[size_t(l)] : nullptr;
            planeBit[l] = on ? uint16_t(1u << (layers[size_t(l)].plane - 1)) : 0;
        }
        const MzGoal& g = mzGoal();
        const int L = std::min(layerCount(), 30);
        for (int f = 0; f <= 30; ++f) {
            viaCount[f] = 0;
            viaReady[f] = f >= 1 && f <= L && f < int(layers.size()) && (layers[size_t(f)].flags & 0x36) == 0 &&
                          layers[size_t(f)].routable && layers[size_t(f)].plane >= 1 &&
                          layers[size_t(f)].plane <= kMaxPlanes;
            if (!viaReady[f])
                continue;
            plane[f] = layers[size_t(f)].plane;
            for (int i = 1; i <= L; ++i) {
                const int pad = LayerPairVia(f, i);
                if (pad == 0 || !layerRoutable(i) || !g.layerOn[i])
                    continue;
                const int32_t cost = pad < int(viaCosts().size()) ? viaCosts()[size_t(pad)] : 32767;
                via[f][viaCount[f]++] = {uint8_t(i), uint8_t(pad), cost};
            }
        }
    }

    uint8_t* cell(int x, int y, int l) const {
        if (unsigned(x) >= unsigned(v.FW) || unsigned(y) >= unsigned(v.FH) || cellOffset[l] < 0 || !v.cells[y])
            return nullptr;
        return v.cells[y] + cellOffset[l] + x;
    }
    void written(int x, int y) const {
        int32_t* w = v.written + 2 * y;
        w[0] = std::min(w[0], x), w[1] = std::max(w[1], x);
    }
    uint8_t square(int i, int j, int offset) const {
        if (i < 0 || j < 0 || i > v.W || j > v.H || !v.classes[j])
            return 0;
        return v.classes[j][offset + i];
    }
    // Per cell row y, the planes on which a square within two rows of it holds a class: where
    // a layer's plane is not among them, a step's cost class is the cell's use flags alone.
    std::vector<uint16_t> classesNear;
    void nearRowsBuild() {
        classesNear.assign(size_t(std::max(v.FH, 0)), 0);
        for (int y = 0; y < v.FH; y += 2) {
            uint16_t planes = 0;
            for (int j = std::max(y / 2 - 2, 0); j <= y / 2 + 1 && j <= v.H; ++j)
                planes |= v.classPlanes[j];
            classesNear[size_t(y)] = planes;
            if (y + 1 < v.FH)
                classesNear[size_t(y + 1)] = planes;
        }
    }
    // Whether the cells within two of row y on layer l lie in no square of a class.
    bool plainAround(int y, int l) const {
        if (!costClasses)
            return false;
        if (unsigned(y) < classesNear.size())
            return !(classesNear[size_t(y)] & planeBit[l]);
        uint16_t planes = 0;
        for (int j = std::max(y / 2 - 2, 0); j <= y / 2 + 1 && j <= v.H; ++j)
            planes |= v.classPlanes[j];
        return !(planes & planeBit[l]);
    }
    // The cost class of a cell of a routable layer, whose byte is `c` (as MazeCostClass).
    int costClass(int x, int y, int l, uint8_t c) const {
        if (!costClasses)
            return 0;
        const int j = y / 2;
        // Most rows hold no class on most planes: the cell's own flags are all there is.
        uint16_t planes = j >= 0 && j <= v.H ? v.classPlanes[j] : 0;
        if ((y & 1) == 0 && j >= 1 && j - 1 <= v.H)
            planes |= v.classPlanes[j - 1];
        if (!(planes & planeBit[l]))
            return c & kUseMask;
        const int o = classOffset[l];
        const int k = cellSquaresClass(x, y, [this, o](int si, int sj) { return square(si, sj, o); });
        return k | (c & kUseMask);
    }
};
RunMap run;

inline int cellClass(const uint8_t* table, int x, int y, int layer) {
    const uint8_t* c = run.cell(x, y, layer);
    return c ? table[*c] : 4;
}

// The cost of a step in direction d into a cell of a routable layer whose byte is `c`.
inline int stepCost(int x, int y, int layer, int d, uint8_t c) {
    const MazeLayer& m = *run.layer[layer];
    const int k = run.costClass(x, y, layer, c);
    return d < 2 ? m.yCost[k] : m.xCost[k];
}
// The same for a cell that may lie outside the map.
inline int stepCost(int x, int y, int layer, int d) {
    const uint8_t* c = run.cell(x, y, layer);
    return stepCost(x, y, layer, d, c ? *c : 0);
}

inline void touch(int x, int y) { run.written(x, y); }

void writeCell(int x, int y, int layer, int code) {
    if (uint8_t* c = run.cell(x, y, layer)) {
        *c = uint8_t((*c & kUseMask) | code);
        touch(x, y);
    }
}

void viaMoves(const WaveEntry& e, int side, int budget, bool full) {
    if (e.vias == 0)
        return;
    if (e.layer > 30 || !run.viaReady[e.layer]) {
        // The checks refuse the layer, as an internal error.
        MazePlaneOfLayer(e.layer);
        LayerPairVia(e.layer, 1);
        routerFatal(2185041, e.layer);
    }
    const MzGoal& g = mzGoal();
    const uint8_t* table = classes.side[side >> 5];
    const int plane = run.plane[e.layer];
    for (int k = 0; k < run.viaCount[e.layer]; ++k) {
        const RunMap::Via& v = run.via[e.layer][k];
        const int site = ViaSiteGet(e.x, e.y, v.via);
        if (site & 0x60)
            continue;
        if (full && (site & 0x80) && g.shoveLevel <= 399)
            continue;
        if (cellClass(table, e.x, e.y, v.layer) > 1)
            continue;
        if (v.cost >= 32767)
            pushEntry(e.x, e.y, v.layer, side | plane, e.vias - 1, 32767);
        else if (v.cost <= budget)
            pushEntry(e.x, e.y, v.layer, side | plane, e.vias - 1, v.cost);
    }
}

// WavePop, for the loops of this file.
inline int popCheapest() {
    if (count <= 0) {
        count = 0;
        return 0;
    }
    level = nextOccupied(level);
    if (level >= kWaveBuckets) {
        level = kMaxWaveCost;
        return 0;
    }
    const int32_t e = buckets[size_t(level)];
    buckets[size_t(level)] = pool[size_t(e)].next;
    if (buckets[size_t(level)] < 0)
        markEmpty(level);
    --count;
    current = pool[size_t(e)];
    pool[size_t(e)].next = freeHead;
    freeHead = e;
    return 1;
}

// Common part of a step: 1 met, 0 dropped, 2 expand, -1 empty.
inline int takeStep(bool fast, const uint8_t*& table, int& side) {
    if (!popCheapest()) {
        trace("Wavefront empty");
        return -1;
    }
    ++takenSinceReset;
    const WaveEntry& e = current;
    side = e.dir & kSideSource;
    table = classes.side[side >> 5];
    uint8_t* c = run.cell(e.x, e.y, e.layer);
    if (!c)
        return 0;
    const int cls = table[*c];
    if (cls == 1 || (fast && (*c & 0x1F) == kCellFastFree)) {
        *c = uint8_t((*c & kUseMask) | e.dir);
        touch(e.x, e.y);
        return 2;
    }
    if (cls == 2)
        return 0;
    if (cls == 0) {
        MzGoal& g = mzGoal();
        if (side) {
            g.srcDir = e.dir;
            g.tgtDir = uint8_t(*c & 0x3F);
        } else {
            g.srcDir = uint8_t(*c & 0x3F);
            g.tgtDir = e.dir;
        }
        g.meetCell[0] = e.x, g.meetCell[1] = e.y;
        g.meetLayer = e.layer;
        return 1;
    }
    trace("%s: [%d,%d] dir=%02x, status=%02x", fast ? "FastRun" : "WaveRun", e.x, e.y, e.dir, *c);
    routerFatal(fast ? 2170093 : 2170092, *c);
}

} // namespace

void setWavePoolSize(int32_t entries) { poolOverride = entries; }

int WaveAlloc() {
    if (!routeSwitches().mazeActive)
        return 1;
    WaveFree();
    static_assert((kWaveBuckets & (kWaveBuckets - 1)) == 0);
    const MazeGeometry& g = mazeGeometry();
    const int64_t n = poolOverride > 0 ? poolOverride : int64_t(std::max(g.planes, 1)) * (int64_t(g.W) * g.H / 3);
    try {
        buckets.assign(kWaveBuckets, -1);
        std::fill(std::begin(occupied), std::end(occupied), 0);
        pool.assign(size_t(std::max<int64_t>(n, 16)), WaveEntry{});
    } catch (const std::bad_alloc&) {
        buckets.clear(), pool.clear();
        return 0;
    }
    for (size_t i = 0; i < pool.size(); ++i)
        pool[i].next = i + 1 < pool.size() ? int32_t(i + 1) : -1;
    freeHead = 0;
    level = highest = secondMark = count = 0;
    allocated = 1;
    return 1;
}

void WaveFree() {
    allocated = 0;
    buckets.clear(), pool.clear();
    buckets.shrink_to_fit(), pool.shrink_to_fit();
    std::fill(std::begin(occupied), std::end(occupied), 0);
    freeHead = -1;
    count = 0;
}

int WaveReset() {
    if (!allocated)
        return 0;
    // The pending entries lie in the buckets from the current level round the ring, most of
    // them near it: the walk stops with the last one.
    for (int k = 0; k < kWaveBuckets && count > 0; ++k) {
        const size_t b = size_t((level + k) % kWaveBuckets);
        int32_t e = buckets[b];
        while (e >= 0) {
            const int32_t next = pool[size_t(e)].next;
            pool[size_t(e)].next = freeHead;
            freeHead = e;
            --count;
            e = next;
        }
        buckets[b] = -1;
    }
    std::fill(std::begin(occupied), std::end(occupied), 0);
    if (count != 0)
        routerFatal(2170060, 682);
    level = highest = secondMark = 0;
    takenSinceReset = 0;
    return 1;
}

int WaveSeed(int x, int y, int layer, int code, int cost, int viaLimit) {
    if (!allocated)
        routerFatal(2170056);
    if (cost > kMaxWaveCost)
        cost = kMaxWaveCost;
    const uint8_t* c = mazeCellPtr(x, y, layer);
    if (!c || (*c & 0x1F) > 26)
        return 0;
    if ((*c & 0x3F) != 0 && cost >= 0) {
        // An entry of the same cell, layer and side already queued at this cost or less: the
        // buckets from the current level up to level + cost hold them.
        for (int k = 0; k <= cost; ++k) {
            for (int32_t e = buckets[size_t((level + k) % kWaveBuckets)]; e >= 0; e = pool[size_t(e)].next) {
                const WaveEntry& w = pool[size_t(e)];
                if (w.x == x && w.y == y && w.layer == layer && (w.dir & kSideSource) == (code & kSideSource))
                    return 0;
            }
        }
    }
    const int vias = mzGoal().viasAllowed == 0 ? 0 : viaLimit ? 2 : 100;
    pushEntry(x, y, layer, code, vias, cost);
    return 1;
}

int WavePop() { return popCheapest(); }

WaveEntry* WaveTakeEntry(int cost) {
    int32_t e = freeHead;
    if (e >= 0) {
        freeHead = pool[size_t(e)].next;
    } else {
        // The pool is used up: give up the most expensive pending entry.
        int b = highest;
        if (buckets[size_t(b)] < 0)
            b = secondMark;
        for (int k = 0; k < kWaveBuckets && buckets[size_t(b)] < 0; ++k)
            b = (b + kWaveBuckets - 1) % kWaveBuckets;
        if (buckets[size_t(b)] < 0)
            return nullptr;
        highest = secondMark = b;
        e = buckets[size_t(b)];
        buckets[size_t(b)] = pool[size_t(e)].next;
        if (buckets[size_t(b)] < 0)
            markEmpty(b);
        --count;
    }
    linkInto(e, cost);
    return &pool[size_t(e)];
}

bool fastExpansion() { return fastPass() || mzGoal().fastSearch; }

int WaveExpand(int maxSteps) {
    if (!routeSwitches().mapValid)
        routerFatal(2170080, 1504);
    if (!allocated)
        routerFatal(2170081, 1505);
    return fastExpansion() ? FastRun(maxSteps) : WaveRun(maxSteps);
}

namespace {
// The moves of a fast step from the grid point or grid-line cell `e`, whose cell lies in the
// map; Inside: the cells two off each way lie in it too, and every row holds cells.
template <bool Inside>
void fastMoves(const WaveEntry& e, const uint8_t* table, int side, int budget) {
    const int l = e.layer;
    const int offset = run.cellOffset[l];
    auto at = [&](int x, int y) -> uint8_t* {
        if constexpr (Inside)
            return run.v.cells[y] + offset + x;
        else
            return run.cell(x, y, l);
    };
    const bool plain = run.plainAround(e.y, l);
    const MazeLayer& ml = *run.layer[l];
    auto stepOf = [&](int x, int y, int d, uint8_t c) {
        if (plain)
            return int(d < 2 ? ml.yCost[c & kUseMask] : ml.xCost[c & kUseMask]);
        return stepCost(x, y, l, d, c);
    };
    // One direction, d known when compiled: the loops below are unrolled by it.
    auto edgeStep = [&](auto dc) {
        constexpr int d = decltype(dc)::value;
        const int nx = e.x + kDx[d], ny = e.y + kDy[d];
        const uint8_t* c = at(nx, ny);
        if (!c || table[*c] > 1)
            return;
        const int cost = 2 * stepOf(nx, ny, d, *c);
        if (cost <= budget)
            pushEntry(nx, ny, l, side | kDirCode[d], e.vias, cost);
    };
    auto pointStep = [&](auto dc) {
        constexpr int d = decltype(dc)::value;
        const int mx = e.x + kDx[d], my = e.y + kDy[d];
        uint8_t* cm = at(mx, my);
        if (!cm)
            return;
        const uint8_t km = table[*cm];
        if (km > 1)
            return;
        const int costM = stepOf(mx, my, d, *cm);
        if (km == 0) {
            if (costM <= budget)
                pushEntry(mx, my, l, side | kDirCode[d], e.vias, costM);
            return;
        }
        const int gx = mx + kDx[d], gy = my + kDy[d];
        const uint8_t* cg = at(gx, gy);
        const bool enter = cg && table[*cg] <= 1;
        *cm = uint8_t((*cm & kUseMask) | side | kDirCode[d]);
        touch(mx, my);
        if (!enter)
            return;
        const int cost = costM + stepOf(gx, gy, d, *cg);
        if (cost <= budget)
            pushEntry(gx, gy, l, side | kDirCode[d], e.vias, cost);
    };
    using D0 = std::integral_constant<int, 0>;
    using D1 = std::integral_constant<int, 1>;
    using D2 = std::integral_constant<int, 2>;
    using D3 = std::integral_constant<int, 3>;
    if ((e.x & 1) != (e.y & 1)) {
        edgeStep(D0{}), edgeStep(D1{}), edgeStep(D2{}), edgeStep(D3{});
        return;
    }
    pointStep(D0{}), pointStep(D1{}), pointStep(D2{}), pointStep(D3{});
    viaMoves(e, side, budget, false);
}
} // namespace

int FastRun(int maxSteps) {
    MzGoal& goal = mzGoal();
    run.build();
    for (int left = maxSteps - 1; left > 0; --left) {
        if (left % 2048 == 0 && AskInterrupt())
            break;
        const uint8_t* table;
        int side;
        const int r = takeStep(true, table, side);
        if (r == 1)
            return 1;
        if (r < 0)
            break;
        if (r == 0)
            continue;
        const WaveEntry& e = current;
        if ((e.x & 1) && (e.y & 1))
            continue;
        const int budget = std::min<int32_t>(goal.costLimit - level, kMaxWaveCost);
        // Away from the map's edges the neighbours two cells off are in it.
        if (uint32_t(e.x - 2) < run.innerW && uint32_t(e.y - 2) < run.innerH)
            fastMoves<true>(e, table, side, budget);
        else
            fastMoves<false>(e, table, side, budget);
    }
    goal.srcDir = goal.tgtDir = 0;
    return 0;
}

int WaveRun(int maxSteps) {
    MzGoal& goal = mzGoal();
    run.build();
    for (int left = maxSteps - 1; left > 0; --left) {
        const uint8_t* table;
        int side;
        const int r = takeStep(false, table, side);
        if (r == 1)
            return 1;
        if (r < 0)
            break;
        if (r == 0)
            continue;
        const WaveEntry e = current;
        const int budget = std::min<int32_t>(goal.costLimit - level, kMaxWaveCost);
        int single[4];
        for (int d = 0; d < 4; ++d)
            single[d] = stepCost(e.x + kDx[d], e.y + kDy[d], e.layer, d);
        if ((e.x & 1) && (e.y & 1)) {
            for (int d = 0; d < 4; ++d) {
                const int mx = e.x + kDx[d], my = e.y + kDy[d];
                const int gx = mx + kDx[d], gy = my + kDy[d];
                const int cm = cellClass(table, mx, my, e.layer);
                if (cm > 1)
                    continue;
                if (cm == 0) {
                    if (single[d] <= budget)
                        pushEntry(mx, my, e.layer, side | kDirCode[d], e.vias, single[d]);
                    continue;
                }
                const uint8_t* gc = run.cell(gx, gy, e.layer);
                if (gc && *gc == 0) {
                    writeCell(mx, my, e.layer, side | kDirCode[d]);
                    const int cost = single[d] + stepCost(gx, gy, e.layer, d);
                    if (cost <= budget)
                        pushEntry(gx, gy, e.layer, side | kDirCode[d], e.vias, cost);
                } else if (gc && table[*gc] == 2) {
                    writeCell(mx, my, e.layer, side | kDirCode[d]);
                } else if (single[d] <= budget) {
                    pushEntry(mx, my, e.layer, side | kDirCode[d], e.vias, single[d]);
                }
            }
            viaMoves(e, side, budget, true);
            continue;
        }
        for (int d = 0; d < 4; ++d) {
            const int nx = e.x + kDx[d], ny = e.y + kDy[d];
            if (cellClass(table, nx, ny, e.layer) > 1)
                continue;
            if (single[d] + 1 <= budget)
                pushEntry(nx, ny, e.layer, side | kDirCode[d], e.vias, single[d] + 1);
        }
    }
    goal.srcDir = goal.tgtDir = 0;
    return 0;
}

WaveStats waveStats() { return {level, count, int32_t(pool.size()), takenSinceReset}; }
const WaveEntry& waveCurrent() { return current; }

} // namespace pcb
