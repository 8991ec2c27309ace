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
#include "router_internal.h"

#include <algorithm>
#include <cmath>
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
std::vector<int> bandForeignPads(const int32_t box[4], int net) {
    const MazeGeometry& geo = mazeGeometry();
    // Objects taken in this call carry its stamp (no clearing per call).
    static std::vector<uint32_t> seen;
    static uint32_t stamp = 0;
    if (seen.size() < size_t(urObjCount()) + 1)
        seen.resize(size_t(urObjCount()) + 1);
    if (++stamp == 0) {
        std::fill(seen.begin(), seen.end(), 0u);
        stamp = 1;
    }
    std::vector<int> pads, mergedNets;
    auto take = [&](int i) {
        if (i > 1 && i <= urObjCount() && seen[size_t(i)] != stamp && urObj(i).kind == ObjPad &&
            urObj(i).net != net) {
            seen[size_t(i)] = stamp;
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
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                if (const BlockCell* cell = blockCellAt(c, r, layer))
                    for (int16_t s : *cell) {
                        if (s > 0)
                            take(s);
                        else if (s < 0 && -s != net &&
                                 std::find(mergedNets.begin(), mergedNets.end(), -s) == mergedNets.end())
                            mergedNets.push_back(-s);
                    }
    }
    // A block that ran out of slots stands for a whole net.
    for (int n : mergedNets)
        for (int i = 2; i <= urObjCount(); ++i)
            if (urObj(i).net == n)
                take(i);
    return pads;
}

} // namespace

namespace {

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

// The cells (row by row, as index row * columns + column) of a band that lie nearer the pad than
// the reach. Pads of one shape stand on the lattice of the map alike: the same band serves them
// all (the distances depend on the differences of the coordinates only, which are exact).
const std::vector<int32_t>& bandCells(const BandKey& key, const PadShape& p, int32_t x1, int32_t y1) {
    static std::unordered_map<BandKey, std::vector<int32_t>, BandKeyHash> known;
    if (const auto found = known.find(key); found != known.end())
        return found->second;
    if (known.size() > 4096)
        known.clear();
    std::vector<int32_t> cells;
    for (int32_t row = 0; row < key.rows; ++row)
        for (int32_t column = 0; column < key.columns; ++column) {
            const Seg at{boardX(x1 + column), boardY(y1 + row), boardX(x1 + column), boardY(y1 + row)};
            const double d = p.round ? DistPointSeg(p.x, p.y, at) - p.radius
                                     : DistSegBox(at, p.box[0], p.box[1], p.box[2], p.box[3]);
            if (d < key.reach)
                cells.push_back(row * key.columns + column);
        }
    return known.emplace(key, std::move(cells)).first->second;
}

} // namespace

int PadBandBlock(const int32_t box[4], int32_t halfWidth) {
    const MzGoal& g = mzGoal();
    const int net = routedNet();
    const MazeGeometry& geo = mazeGeometry();
    if (geo.grid <= 0 || g.objIndex < 1 || g.objIndex > urObjCount())
        return 0;
    int blocked = 0;
    for (int i : bandForeignPads(box, net)) {
        const UrObj u = urObj(i);
        forPadLayers(u.id, u.aux, [&](int layer, const PadShape& p) {
            // A track keeps the spacing when its centre is at least this far from the pad's copper.
            const double reach = double(halfWidth) + GoalSpacing(layer, ClassTrack, i, ClassPad, g.objIndex);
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
            for (const int32_t cell : bandCells(key, p, x1, y1)) {
                uint8_t* c = mazeCellPtr(x1 + cell % key.columns, y1 + cell / key.columns, layer);
                // Only free cells: the routed net's own copper stays enterable.
                if (!c || (*c & 0x1F) != kCellFree || (*c & kUseOwn))
                    continue;
                *c = uint8_t((*c & kUseMask) | kCellMark27);
                ++blocked;
            }
        });
    }
    return blocked;
}

} // namespace pcb
