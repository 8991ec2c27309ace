// The band round each pad of another net in which a track of the routed net would break the
// spacing rule. The maze marks pads by their own outline only, so without the band the search
// happily runs a path through the cell beside such a pad, the clearance check refuses it, and a
// connection with a clear route a little further out is given up.
#include "pcb/route/route_goal.h"

#include "pcb/route/block_map.h"
#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/maze_marking.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_mode.h"
#include "map_rows.h"
#include "router_internal.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pcb {

using namespace route_detail;

namespace {

// The block column (row) of a board coordinate, clamped to the block map.
int bandBlockOf(int32_t v, int32_t origin, int32_t grid, int blockCount) {
    const int64_t d = int64_t(v) - origin + grid / 2;
    const int64_t b = d >= 0 ? d / grid : -((-d + grid - 1) / grid);
    return int(std::clamp<int64_t>(b, 0, std::max(blockCount - 1, 0)));
}

// Foreign pads recorded in the blocks of the box on any routable layer, each once.
const std::vector<int>& bandForeignPads(const int32_t box[4], int net) {
    const MazeGeometry& geo = mazeGeometry();
    const int count = urObjCount();
    // Objects looked at in this call carry its stamp (no clearing per call); an object is
    // looked at once whatever it is.
    static std::vector<uint32_t> seen;
    static uint32_t stamp = 0;
    static std::vector<int> pads, mergedNets;
    if (seen.size() < size_t(count) + 1)
        seen.resize(size_t(count) + 1);
    if (++stamp == 0) {
        std::fill(seen.begin(), seen.end(), 0u);
        stamp = 1;
    }
    pads.clear();
    mergedNets.clear();
    auto take = [&](int i) {
        if (i > 1 && i <= count && seen[size_t(i)] != stamp) {
            seen[size_t(i)] = stamp;
            const UrObj& u = urObj(i);
            if (u.kind == ObjPad && u.net != net)
                pads.push_back(i);
        }
    };
    const int c1 = bandBlockOf(box[0], geo.originX, geo.grid, blockColumns());
    const int c2 = bandBlockOf(box[2], geo.originX, geo.grid, blockColumns());
    const int r1 = bandBlockOf(box[1], geo.originY, geo.grid, blockRows());
    const int r2 = bandBlockOf(box[3], geo.originY, geo.grid, blockRows());
    for (int layer = 1; layer <= layerCount(); ++layer) {
        if (!layerRoutable(layer))
            continue;
        const BlockCell* above = nullptr;
        for (int r = r1; r <= r2; ++r) {
            const BlockCell* row = blockRowAt(r, layer);
            if (!row) {
                above = nullptr;
                continue;
            }
            // A block the same as the one before it or the one below it (looked at in the row
            // before) adds nothing: objects cover runs of blocks both ways.
            uint64_t last = 0;
            for (int c = c1; c <= c2; ++c) {
                const BlockCell& cell = row[c];
                uint64_t bits;
                std::memcpy(&bits, cell.data(), sizeof bits);
                if (bits == last)
                    continue;
                last = bits;
                if (above && std::memcmp(&bits, above[c].data(), sizeof bits) == 0)
                    continue;
                for (int16_t s : cell) {
                    if (s > 0)
                        take(s);
                    else if (s < 0 && -s != net &&
                             std::find(mergedNets.begin(), mergedNets.end(), -s) == mergedNets.end())
                        mergedNets.push_back(-s);
                }
            }
            above = row;
        }
    }
    // A block that ran out of slots stands for a whole net.
    for (int n : mergedNets)
        for (int i = 2; i <= count; ++i)
            if (urObj(i).net == n)
                take(i);
    return pads;
}

// What decides which cells of a pad's band break the spacing: the pad's shape about its centre,
// the reach, where the band's first cell stands from the centre and how many cells it spans.
struct BandKey {
    bool round;
    int32_t radius;
    int32_t box[4]; // about the centre
    double reach;
    int32_t fromX, fromY, step;
    int32_t columns, rows;
    bool operator==(const BandKey&) const = default;
};

struct BandKeyHash {
    size_t operator()(const BandKey& k) const {
        size_t h = std::hash<double>{}(k.reach) ^ size_t(k.round);
        for (const int32_t v : {k.radius, k.box[0], k.box[1], k.box[2], k.box[3], k.fromX, k.fromY, k.step,
                                k.columns, k.rows})
            h = h * 1000003u ^ std::hash<int32_t>{}(v);
        return h;
    }
};

// A stretch of a band's row whose cells all lie nearer the pad than the reach: the row and its
// first and last column, counted from the band's first cell.
struct BandRun {
    int32_t row, from, to;
};
using BandRuns = std::vector<BandRun>;

// The runs of a band. Pads of one shape stand on the lattice of the map alike: the same band
// serves them all (the distances depend on the differences of the coordinates only, which are
// exact).
std::shared_ptr<const BandRuns> bandRuns(const BandKey& key, const PadShape& p, int32_t x1, int32_t y1) {
    static std::unordered_map<BandKey, std::shared_ptr<const BandRuns>, BandKeyHash> known;
    if (const auto found = known.find(key); found != known.end())
        return found->second;
    if (known.size() > 4096)
        known.clear();
    auto runs = std::make_shared<BandRuns>();
    for (int32_t row = 0; row < key.rows; ++row)
        for (int32_t column = 0; column < key.columns; ++column) {
            const Seg at{boardX(x1 + column), boardY(y1 + row), boardX(x1 + column), boardY(y1 + row)};
            const double d = p.round ? double(pointSegDist(p.x, p.y, at)) - p.radius
                                     : double(segBoxDist(at, p.box[0], p.box[1], p.box[2], p.box[3]));
            if (d >= key.reach)
                continue;
            if (!runs->empty() && runs->back().row == row && runs->back().to == column - 1)
                runs->back().to = column;
            else
                runs->push_back({row, column, column});
        }
    return known.emplace(key, std::move(runs)).first->second;
}

// A foreign pad's copper on one routable layer (none when the shape does not exist) and its
// band for the reach last asked for.
struct PadBandLayer {
    int layer = 0;
    PadShape shape;
    double reach = -1; // below 0: no band made yet
    int32_t x1 = 0, y1 = 0;
    std::shared_ptr<const BandRuns> runs; // none when the band lies outside the map
    int32_t columns = 0, rows = 0;        // the cells the band spans from (x1, y1)
};

// What the bands of one pad need, kept across connections: the pad's shapes depend on the board
// only, its bands on the map's geometry and the reach.
struct PadBands {
    bool known = false;
    int16_t comp = 0, pin = 0;
    std::vector<PadBandLayer> layers;
};

// By router object index. Mapping or erasing a pad forgets its entry, remapping the board or
// reloading the object list forgets them all, and so does a change of the map's geometry or of
// the layers routed on.
std::vector<PadBands> padBands;

// What the cells of a band depend on besides the pad and the reach.
struct MapStamp {
    int32_t W = 0, H = 0, FW = 0, FH = 0, grid = 0, halfGrid = 0, originX = 0, originY = 0, shiftX = 0, shiftY = 0;
    int layers = 0;
    uint32_t routable = 0;
    bool operator==(const MapStamp&) const = default;
};
MapStamp bandsStamp;

MapStamp currentStamp() {
    const MazeGeometry& g = mazeGeometry();
    MapStamp s{g.W, g.H, g.FW, g.FH, g.grid, g.halfGrid, g.originX, g.originY, g.shiftX, g.shiftY, layerCount(), 0};
    for (int layer = 1; layer <= s.layers && layer <= 32; ++layer)
        if (layerRoutable(layer))
            s.routable |= 1u << (layer - 1);
    return s;
}

PadBands& bandsOf(int i) {
    if (padBands.size() <= size_t(i))
        padBands.resize(size_t(i) + 1);
    PadBands& b = padBands[size_t(i)];
    const UrObj& u = urObj(i);
    if (b.known && b.comp == u.id && b.pin == u.aux)
        return b;
    b.known = true;
    b.comp = u.id;
    b.pin = u.aux;
    b.layers.clear();
    for (int layer = 1; layer <= layerCount(); ++layer)
        if (layerRoutable(layer))
            b.layers.push_back({layer, padShape(u.id, u.aux, layer), -1, 0, 0, nullptr});
    return b;
}

// Makes the band of a pad's layer for a reach.
void makeBand(PadBandLayer& l, double reach) {
    const MazeGeometry& geo = mazeGeometry();
    const PadShape& p = l.shape;
    l.reach = reach;
    l.runs = nullptr;
    const int32_t grow = int32_t(std::ceil(reach));
    const int x1 = std::max(cellX(p.box[0] - grow), kBorderCells);
    const int x2 = std::min(cellX(p.box[2] + grow) + 1, 2 * geo.W - kBorderCells);
    const int y1 = std::max(cellY(p.box[1] - grow), kBorderCells);
    const int y2 = std::min(cellY(p.box[3] + grow) + 1, 2 * geo.H - kBorderCells);
    if (x2 < x1 || y2 < y1)
        return;
    const BandKey key{p.round,
                      p.radius,
                      {p.box[0] - p.x, p.box[1] - p.y, p.box[2] - p.x, p.box[3] - p.y},
                      reach,
                      boardX(x1) - p.x,
                      boardY(y1) - p.y,
                      geo.halfGrid,
                      x2 - x1 + 1,
                      y2 - y1 + 1};
    l.x1 = x1;
    l.y1 = y1;
    l.columns = key.columns;
    l.rows = key.rows;
    l.runs = bandRuns(key, p, x1, y1);
}

// Blocks the free cells of a stretch of a row that the routed net's copper does not use.
int blockRun(uint8_t* c, int n) {
    int blocked = 0;
    for (uint8_t* end = c + n; c != end; ++c)
        if ((*c & 0x1F) == kCellFree && !(*c & kUseOwn)) {
            *c = uint8_t((*c & kUseMask) | kCellMark27);
            ++blocked;
        }
    return blocked;
}

// Forgetting keeps the entries' storage: the board is mapped again next, pad by pad.
void forgetAll() {
    for (PadBands& b : padBands)
        b.known = false;
}

} // namespace

PadShape route_detail::keptPadShape(int objIndex, int layer) {
    const UrObj& u = urObj(objIndex);
    if (objIndex > 1 && u.kind == ObjPad)
        for (const PadBandLayer& l : bandsOf(objIndex).layers)
            if (l.layer == layer)
                return l.shape;
    return padShape(u.id, u.aux, layer);
}

void PadBandsForget(int objIndex) {
    if (objIndex <= 0)
        forgetAll();
    else if (size_t(objIndex) < padBands.size())
        padBands[size_t(objIndex)].known = false;
}

void route_detail::PadBandsKeep(int objIndex, int comp, int pin, int layer, const PadShape& shape) {
    if (objIndex < 2 || objIndex > urObjCount())
        return;
    if (padBands.size() <= size_t(objIndex))
        padBands.resize(size_t(objIndex) + 1);
    PadBands& b = padBands[size_t(objIndex)];
    if (!b.known) {
        b.known = true;
        b.comp = int16_t(comp);
        b.pin = int16_t(pin);
        b.layers.clear();
    }
    b.layers.push_back({layer, shape, -1, 0, 0, nullptr});
}

int PadBandBlock(const int32_t box[4], int32_t halfWidth) {
    const MzGoal& g = mzGoal();
    const int net = routedNet();
    const MazeGeometry& geo = mazeGeometry();
    if (geo.grid <= 0 || g.objIndex < 1 || g.objIndex > urObjCount())
        return 0;
    if (const MapStamp now = currentStamp(); !(now == bandsStamp)) {
        forgetAll();
        bandsStamp = now;
    }
    // The spacing of a pad whose net has no rules of its own is the layer's for the routed net:
    // asked once per layer.
    static std::vector<int32_t> layerSpacing;
    layerSpacing.assign(size_t(layerCount()) + 1, INT32_MIN);
    auto spacing = [&](int layer, int i) {
        if (urObj(i).flags & kObjNetRules)
            return GoalSpacing(layer, ClassTrack, i, ClassPad, g.objIndex);
        int32_t& s = layerSpacing[size_t(layer)];
        if (s == INT32_MIN)
            s = GoalSpacing(layer, ClassTrack, 0, ClassPad, g.objIndex);
        return s;
    };
    int blocked = 0;
    const MapRows map;
    for (int i : bandForeignPads(box, net)) {
        for (PadBandLayer& l : bandsOf(i).layers) {
            if (!l.shape.exists)
                continue;
            // A track keeps the spacing when its centre is at least this far from the pad's copper.
            const double reach = double(halfWidth) + spacing(l.layer, i);
            if (reach != l.reach)
                makeBand(l, reach);
            if (!l.runs)
                continue;
            const long plane = map.open() ? map.planeOffset(l.layer) : -1;
            if (plane >= 0 && map.holds(l.x1, l.y1, l.columns, l.rows)) {
                for (const BandRun& run : *l.runs)
                    if (uint8_t* c = map.inside(l.x1 + run.from, l.y1 + run.row, plane, run.to - run.from + 1))
                        blocked += blockRun(c, run.to - run.from + 1);
                continue;
            }
            for (const BandRun& run : *l.runs) {
                const int x = l.x1 + run.from, y = l.y1 + run.row, n = run.to - run.from + 1;
                // Only free cells: the routed net's own copper stays enterable.
                if (uint8_t* c = map.run(x, y, plane, n)) {
                    blocked += blockRun(c, n);
                    continue;
                }
                if (uint8_t* c = mazeRunPtr(x, y, l.layer, n)) {
                    blocked += blockRun(c, n);
                    continue;
                }
                for (int k = 0; k < n; ++k)
                    if (uint8_t* c = mazeCellPtr(x + k, y, l.layer))
                        blocked += blockRun(c, 1);
            }
        }
    }
    return blocked;
}

} // namespace pcb
