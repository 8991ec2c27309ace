// The density map.
#include "pcb/placement/density.h"

#include "placer_internal.h"

#include "pcb/messages.h"

#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cmath>

namespace pcb::placement {

using namespace boarddb;

namespace {

// Keeps a coarse grid over the board, in which each cell sums the area that pads, connection
// segments and vias claim with their spacing, and tells how full any window of it is. DensityInit
// sizes the grid, marks it built and then runs mapComps and mapConns, which turn each shape into a
// charge that mapRect shares out over the cells it touches. DensityQuery sums cells back into a
// percentage of their routing room. All of them work on one file-wide map, so until DensityInit
// has built it, and again after DensityFree, charges are ignored and queries return zero.
struct DensityMap {
    bool built = false;
    int32_t cellW = 0, cellH = 0, x0 = 0, y0 = 0;
    // Highest valid indices, not counts: there are nx + 1 columns of ny + 1 cells.
    int nx = 0, ny = 0;
    // Board units squared times the routed layers. DensityInit sets it after the charges are in,
    // and DensityQuery divides by it.
    double cellArea = 0;
    std::vector<std::vector<float>> columns;
};

DensityMap dmap;

// What a layer adds around its shapes. Slot 0 stands for no particular layer: it is never enabled,
// and its track is the widest of all layers, which mapConns uses for corners on layer 0.
struct LayerUse {
    bool enabled = false;
    int32_t pad = 0, track = 0, via = 0;
};

std::vector<LayerUse> layerUse(const uint8_t* sf, int layers) {
    std::vector<LayerUse> use(size_t(layers) + 1);
    for (int l = 1; l <= layers; ++l) {
        uint8_t r[LevRec::size];
        LevGet(l, r);
        // The slot test comes first so that a layer number beyond the table is not read and counts
        // as disabled.
        use[size_t(l)].enabled = l < SfRec::layerSlots && *element(sf, SfRec::layerEnabled, l) != 0;
        use[size_t(l)].pad = std::max(0, getField(r, LevRec::length(0)));
        use[size_t(l)].track = std::max(0, getField(r, LevRec::length(2)));
        use[size_t(l)].via = std::max(0, getField(r, LevRec::length(3)));
        use[0].track = std::max(use[0].track, use[size_t(l)].track);
    }
    return use;
}

// Charges the pads of the placed components on enabled layers. Returns false on an interrupt,
// which makes DensityInit drop the half-filled map.
bool mapComps(const std::vector<LayerUse>& use) {
    const DbRec h = designHeader();
    uint8_t c[CompRec::size];
    for (int32_t id = 1; id <= h.compCount; ++id) {
        if (id % 16 == 0 && AskInterrupt())
            return false;
        CompGet(id, c);
        if (!compPlaced(c))
            continue;
        const int16_t fp = getField(c, CompRec::footprint);
        const int32_t pads = fp > 0 ? SymPads(fp) : 0;
        const bool clustered = compCluster(c) != 0;
        double sum = 0;
        for (int32_t p = pads; p >= 1; --p)
            for (int l = 1; l <= h.layerCount; ++l) {
                if (!use[size_t(l)].enabled)
                    continue;
                uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
                CompPadLoc(id, p, l, pad, loc);
                if (getField(loc, CompPadLocRec::shape) == 0)
                    continue;
                const DbBox b = getBox(loc, CompPadLocRec::box);
                const double a = use[size_t(l)].pad;
                // The pad's box grown by the spacing in each direction, half of it per side: a 60
                // by 40 pad with spacing 10 charges 70 * 50 = 3500. The charge goes onto the bare
                // box.
                const double charge = (double(b.right) - b.left + a) * (double(b.top) - b.bottom + a);
                if (clustered)
                    sum += charge;
                else
                    mapRect(b.left, b.bottom, b.right, b.top, charge);
            }
        // A clustered part's own pad positions are not used: its whole charge is spread over the
        // square of the cluster's radius about the master. A cluster value that is no valid
        // component id adds nothing.
        if (clustered) {
            const int16_t master = compCluster(c);
            if (master < 1 || master > h.compCount)
                continue;
            uint8_t m[CompRec::size];
            CompGet(master, m);
            const int32_t r = getField(m, CompRec::clusterRadius);
            const int32_t x = getField(m, CompRec::x), y = getField(m, CompRec::y);
            mapRect(x - r, y - r, x + r, y + r, sum);
        }
    }
    return true;
}

// Charges each selectable connection twice over: its segments between neighbouring corners, then
// the vias at its corners.
bool mapConns(const std::vector<LayerUse>& use) {
    const DbRec h = designHeader();
    for (int32_t id = 1; id <= h.connCount; ++id) {
        if (id % 64 == 0 && AskInterrupt())
            return false;
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
        if (!r || (getField(r, ConnRec::flags) & ConnFlagNotSelectable))
            continue;
        const int n = getField(r, ConnRec::cornerCount);
        for (int i = n - 2; i >= 0; --i) {
            const uint8_t* a = element(r, ConnRec::corners, i);
            const uint8_t* b = element(r, ConnRec::corners, i + 1);
            const int layer = getField(a, ConnCorner::layer);
            // Layer 0 passes although slot 0 is not enabled; it takes the widest track spacing
            // instead of a layer's own.
            if (layer != 0 && (layer > h.layerCount || !use[size_t(layer)].enabled))
                continue;
            const int32_t w = getField(a, ConnCorner::width) + use[size_t(layer)].track;
            const int32_t x1 = std::min(getField(a, ConnCorner::x), getField(b, ConnCorner::x));
            const int32_t x2 = std::max(getField(a, ConnCorner::x), getField(b, ConnCorner::x));
            const int32_t y1 = std::min(getField(a, ConnCorner::y), getField(b, ConnCorner::y));
            const int32_t y2 = std::max(getField(a, ConnCorner::y), getField(b, ConnCorner::y));
            // Length plus one width at the ends, times the width, spacing included: length 100,
            // width 8 and spacing 2 give (100 + 10) * 10 = 1100. A diagonal charges its true
            // length too, though mapRect spreads it over the whole bounding box.
            const double value = (double(DistPointPoint(x1, y1, x2, y2)) + w) * w;
            mapRect(x1 - w / 2, y1 - w / 2, x2 + w / 2, y2 + w / 2, value);
        }
        for (int i = 0; i + 1 < n; ++i) {
            const uint8_t* cn = element(r, ConnRec::corners, i);
            const int via = getField(cn, ConnCorner::via);
            if (via == 0 || via > h.padstackCount)
                continue;
            const int32_t x = getField(cn, ConnCorner::x), y = getField(cn, ConnCorner::y);
            for (int l = 1; l <= h.layerCount; ++l) {
                if (!use[size_t(l)].enabled || !ThruIsDefined(via, l))
                    continue;
                uint8_t pad[ThruPad::size];
                ThruGetLev(via, l, pad);
                const DbBox e = getBox(pad, ThruPad::extents);
                // The extents are distances outward from the centre, and the full spacing is added
                // on every side: extents of 10 with spacing 5 charge 30 * 30 = 900 on each enabled
                // layer where the padstack is defined.
                const double s = use[size_t(l)].via;
                mapRect(x - e.left, y - e.bottom, x + e.right, y + e.top,
                        (double(e.left) + e.right + 2 * s) * (double(e.bottom) + e.top + 2 * s));
            }
        }
    }
    return true;
}

} // namespace

// Adds value to the map in equal shares over the cells the rectangle touches. The sum is kept when
// the rectangle is clipped, because the share is taken over the cells left after clipping.
void mapRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double value) {
    if (!dmap.built)
        return;
    auto range = [](int64_t a, int64_t b, int32_t origin, int32_t cell, int limit) {
        // The low end rounds down and the high end up, both inclusive. With cells of 100 from
        // origin 0, a span of 150 to 320 gives 1 and 419 / 100 = 4, so cells 1 to 4. Clamping in
        // 64 bits first keeps the narrowing to int in range.
        int lo = int(std::clamp<int64_t>((a - origin) / cell, -1, limit + 1));
        int hi = int(std::clamp<int64_t>((b - origin + cell - 1) / cell, -1, limit + 1));
        lo = std::max(lo, 0), hi = std::min(hi, limit);
        // A span beyond the high edge collapses onto the last cell.
        if (lo > hi)
            lo = hi;
        return std::pair(lo, hi);
    };
    const auto [i1, i2] = range(x1, x2, dmap.x0, dmap.cellW, dmap.nx);
    const auto [j1, j2] = range(y1, y2, dmap.y0, dmap.cellH, dmap.ny);
    if (i2 < 0 || j2 < 0)
        return;
    const float share = float(value / double((i2 - i1 + 1) * (j2 - j1 + 1)));
    for (int i = i1; i <= i2; ++i)
        for (int j = j1; j <= j2; ++j)
            dmap.columns[size_t(i)][size_t(j)] += share;
}

void DensityFree() {
    dmap = DensityMap{};
}

// Rebuilds the map from the current design. Returns 1 when it is ready, or 0 after an interrupt it
// acted on, with the map freed.
int DensityInit() {
    DensityFree();
    const DbRec h = designHeader();
    // A design without a grid still gets a map: the cells start at one base unit and double.
    const int32_t grid = std::max(1, h.gridDiv);
    trace("DensityInit: grid=%d", int(grid));
    int64_t cw = grid, ch = grid;
    int64_t nx = (int64_t(h.maxX) - h.minX) / cw;
    // Doubling both sides keeps the cells square: a width of 100000 on a grid of 100 goes from
    // 1000 cells to 500 to 250, with cells of 400. If the height then needs more doubling, nx is
    // halved along with it.
    while (nx > 250)
        nx /= 2, cw *= 2, ch *= 2;
    int64_t ny = (int64_t(h.maxY) - h.minY) / ch;
    while (ny > 250)
        ny /= 2, nx /= 2, cw *= 2, ch *= 2;
    dmap.cellW = int32_t(std::min<int64_t>(cw, INT32_MAX)),
    dmap.cellH = int32_t(std::min<int64_t>(ch, INT32_MAX));
    dmap.nx = int(std::max<int64_t>(0, nx)), dmap.ny = int(std::max<int64_t>(0, ny));
    dmap.x0 = h.minX, dmap.y0 = h.minY;
    dmap.columns.assign(size_t(dmap.nx) + 1, std::vector<float>(size_t(dmap.ny) + 1, 0.0f));
    // Must be set before the mapping passes, since mapRect ignores charges while the map is not
    // built.
    dmap.built = true;
    std::vector<uint8_t> sf(size_t{SfRec::size});
    SfGet(sf.data());
    const std::vector<LayerUse> use = layerUse(sf.data(), h.layerCount);
    if (!mapComps(use)) {
        DensityFree();
        return 0;
    }
    mapConns(use);
    // The routing room of a cell is its area on every routed layer.
    int layers = getField(sf.data(), SfRec::enabledLayers);
    // Without a stored count the enabled layers are counted, past slot 0. The minimum of 1 below
    // keeps the cell area from being zero.
    if (layers <= 0)
        layers = int(std::count_if(use.begin() + 1, use.end(), [](const LayerUse& u) { return u.enabled; }));
    dmap.cellArea = double(dmap.cellW) * double(dmap.cellH) * std::max(1, layers);
    trace("DensityInit: map is %d x %d.  Cell area is %f", dmap.nx, dmap.ny, dmap.cellArea);
    if (AskInterrupt()) {
        DensityFree();
        return 0;
    }
    return 1;
}

// Fill of the window of w by hgt centred on (xc, yc), in percent from 0 to 500; more than 100
// means the shapes claim more than the room there.
int DensityQuery(int32_t xc, int32_t yc, int32_t w, int32_t hgt) {
    if (!dmap.built)
        return 0;
    auto range = [](int64_t lo64, int64_t hi64, int32_t origin, int32_t cell, int limit) {
        int lo = int(std::clamp<int64_t>((lo64 - origin) / cell, INT32_MIN / 2, INT32_MAX / 2));
        int hi = int(std::clamp<int64_t>((hi64 - origin + cell - 1) / cell, INT32_MIN / 2, INT32_MAX / 2));
        if (lo > hi)
            lo = hi;
        lo = std::max(lo, 0), hi = std::min(hi, limit);
        // Both ends are forced onto the map, so at least one cell is read and a window off the
        // board gets the nearest edge cells.
        lo = std::min(lo, limit), hi = std::max(hi, 0);
        return std::pair(lo, hi);
    };
    const auto [i1, i2] = range(int64_t(xc) - w / 2, int64_t(xc) + w / 2, dmap.x0, dmap.cellW, dmap.nx);
    const auto [j1, j2] = range(int64_t(yc) - hgt / 2, int64_t(yc) + hgt / 2, dmap.y0, dmap.cellH, dmap.ny);
    double sum = 0;
    for (int i = i1; i <= i2; ++i)
        for (int j = j1; j <= j2; ++j)
            sum += dmap.columns[size_t(i)][size_t(j)];
    // With a cell area of 20000, four cells holding 40000 in all give 100 / 80000 * 40000 = 50
    // percent.
    const double v = 100.0 / (double(i2 - i1 + 1) * (j2 - j1 + 1) * dmap.cellArea) * sum;
    // Tested before the clamp, which would let a NaN through to the conversion to int.
    if (std::isnan(v)) {
        ComErrExpect(3616990);
        return 0;
    }
    return int(std::clamp(v, 0.0, 500.0));
}

DensityShape densityShape() {
    return dmap.built ? DensityShape{dmap.cellW, dmap.cellH, dmap.nx, dmap.ny, dmap.cellArea}
                      : DensityShape{};
}

// Indices run up to and including nx and ny; anything outside reads as 0.
float densityCell(int i, int j) {
    if (!dmap.built || i < 0 || j < 0 || i > dmap.nx || j > dmap.ny)
        return 0;
    return dmap.columns[size_t(i)][size_t(j)];
}

} // namespace pcb::placement
