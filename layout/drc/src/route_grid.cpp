// The routing raster of the obstacle mapping and ObsMap.
#include "pcb/drc/route_grid.h"

#include "pcb/drc/drc_report.h"

#include "drc_internal.h"

#include "boarddb/obstacle_outline.h"
#include "boarddb/padstacks.h"
#include "boarddb/text_rec.h"

#include <algorithm>
#include <cmath>

namespace pcb {

using namespace boarddb;
using namespace drc;

// Sets up two rasters, one of cells per layer and one of via sites per padstack, with cells half a
// grid step wide. The corners may come in any order. Calling it again discards all marks.
void RouteGrid::init(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t grid, int layers, int vias) {
    // A step of at least 2 keeps the divisions below defined and a cell at least one unit wide.
    grid_ = std::max(grid, 2);
    x1_ = std::min(x1, x2);
    y1_ = std::min(y1, y2);
    // The shifts must be set before col() and row() are used for the counts. With grid 100 and x
    // from -30 to 170 the shift is -1, col(170) is 3 + 1 = 4, and there are 5 columns.
    shiftX_ = int32_t(std::floor(2.0 * x1_ / grid_));
    shiftY_ = int32_t(std::floor(2.0 * y1_ / grid_));
    cols_ = std::max(1, col(std::max(x1, x2)) + 1);
    rows_ = std::max(1, row(std::max(y1, y2)) + 1);
    layers_ = std::max(layers, 0);
    vias_ = std::max(vias, 0);
    // One plane more than there are layers, so that layer numbers from 1 index directly; plane 0
    // is not reachable through cell(). The via sites are laid out the same way.
    cells_.assign(size_t(cols_) * rows_ * size_t(layers_ + 1), 0);
    sites_.assign(size_t(cols_) * rows_ * size_t(vias_ + 1), 0);
}

int RouteGrid::col(int32_t x) const {
    // Floor, not truncation, keeps cells equally wide across zero: with grid 100, x = -30 gives -1
    // where truncation would give 0. The result is not clipped and may lie outside the raster.
    return int(std::floor(2.0 * x / grid_)) - shiftX_;
}

int RouteGrid::row(int32_t y) const {
    return int(std::floor(2.0 * y / grid_)) - shiftY_;
}

int32_t RouteGrid::cellX(int c) const {
    // The lower edge of a cell, the reverse of col(): with grid 100 and shift -1, column 0 starts
    // at -50. The product is formed in 64 bits before halving.
    return int32_t((int64_t(c) + shiftX_) * grid_ / 2);
}

int32_t RouteGrid::cellY(int r) const {
    return int32_t((int64_t(r) + shiftY_) * grid_ / 2);
}

uint8_t RouteGrid::cell(int c, int r, int layer) const {
    // Anything outside the raster reads as 0, the same as an unmarked cell, so callers need not
    // clip first.
    if (c < 0 || r < 0 || c >= cols_ || r >= rows_ || layer < 1 || layer > layers_)
        return 0;
    return cells_[(size_t(layer) * rows_ + size_t(r)) * cols_ + size_t(c)];
}

uint8_t RouteGrid::viaSite(int c, int r, int padstack) const {
    if (c < 0 || r < 0 || c >= cols_ || r >= rows_ || padstack < 1 || padstack > vias_)
        return 0;
    return sites_[(size_t(padstack) * rows_ + size_t(r)) * cols_ + size_t(c)];
}

void RouteGrid::box(int layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int mode) {
    if (layer < 1 || layer > layers_)
        return;
    // The range is clipped to the raster; a box wholly outside leaves the start above the end and
    // the loops do nothing.
    const int c1 = std::max(0, col(std::min(x1, x2))), c2 = std::min(cols_ - 1, col(std::max(x1, x2)));
    const int r1 = std::max(0, row(std::min(y1, y2))), r2 = std::min(rows_ - 1, row(std::max(y1, y2)));
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            uint8_t& v = cells_[(size_t(layer) * rows_ + size_t(r)) * cols_ + size_t(c)];
            // The top two bits survive both marking and erasing. No count of shapes is kept, so
            // mode 2 clears the lower bits of a cell even if several shapes had blocked it.
            v = uint8_t((v & 0xC0) | (mode == 2 ? 0 : MapBlocked));
        }
}

void RouteGrid::track(int layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t half, int mode) {
    if (layer < 1 || layer > layers_)
        return;
    const int c1 = std::max(0, col(std::min(x1, x2) - half)),
              c2 = std::min(cols_ - 1, col(std::max(x1, x2) + half));
    const int r1 = std::max(0, row(std::min(y1, y2) - half)),
              r2 = std::min(rows_ - 1, row(std::max(y1, y2) + half));
    // Distance is measured from the cell's centre, a quarter step in from its edges, so the reach
    // grows by that quarter. With grid 100 and half 100, a centre up to 125 from the line is
    // blocked.
    const int64_t reach = int64_t(half) + grid_ / 4;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            const int32_t px = cellX(c) + grid_ / 4, py = cellY(r) + grid_ / 4;
            if (DistPointSeg(px, py, x1, y1, x2, y2) > reach)
                continue;
            uint8_t& v = cells_[(size_t(layer) * rows_ + size_t(r)) * cols_ + size_t(c)];
            v = uint8_t((v & 0xC0) | (mode == 2 ? 0 : MapBlocked));
        }
}

// Works in cell indices, not coordinates, and replaces the whole value, unlike box() and track(),
// which keep the top bits.
void RouteGrid::viaMark(int padstack, int c1, int r1, int c2, int r2, uint8_t value) {
    if (padstack < 1 || padstack > vias_)
        return;
    for (int r = std::max(0, std::min(r1, r2)); r <= std::min(rows_ - 1, std::max(r1, r2)); ++r)
        for (int c = std::max(0, std::min(c1, c2)); c <= std::min(cols_ - 1, std::max(c1, c2)); ++c)
            sites_[(size_t(padstack) * rows_ + size_t(r)) * cols_ + size_t(c)] = value;
}

namespace {

struct Pt {
    int32_t x, y;
};

// The net an obstacle stands for: kinds 0, 1 and 19 carry one (a pin reference takes the pin's
// net), the others none (-1). `problem` names what keeps it from being mapped.
int obstacleNetOf(const uint8_t* o, const PinNetLookup& pinNet, std::string& problem) {
    const int kind = getField(o, ObsRec::obsKind);
    if (kind != ObsKindFreeTrace && kind != ObsKindCopper && kind != 19)
        return -1;
    const int16_t net = getField(o, ObsRec::net);
    // A positive net is used as it stands. Net 0 is returned as 0, which lets ObsMap look for a
    // net under the shape, and noNet gives -1.
    if (net > 0)
        return net;
    if (net == 0) {
        if (getField(o, ObsRec::layer) == 0)
            problem = "copper obstacle on every layer without a net";
        return 0;
    }
    if (net == ObsRec::noNet)
        return -1;
    const int16_t owner = getField(o, ObsRec::owner);
    if (owner >= 0) {
        problem = "pin reference of an obstacle that belongs to no component";
        return -1;
    }
    // Owner and net are stored negated in a pin reference: owner -12 with net -3 asks for pin 3 of
    // component 12. Without a lookup there is no net.
    return pinNet ? pinNet(-owner, -net) : -1;
}

} // namespace

void TextMap(RouteGrid& map, const void* text, int erase) {
    // Layer 0 stands for all routing layers; any other layer that is not a routing layer is
    // ignored.
    const int layer = getField(text, TextRec::layer);
    if (layer != 0 && !drcRouteMap().routingLayer(layer))
        return;
    const DbBox e = getBox(text, TextRec::extents);
    const int32_t w = std::max(0, getField(text, TextRec::strokeWidth));
    const std::vector<int> layers = layer ? std::vector<int>{layer} : routingLayers();
    // The text is mapped as one box, widened on each side by the full stroke width.
    for (int l : layers)
        map.box(l, e.left - w, e.bottom - w, e.right + w, e.top + w, erase ? 2 : 0);
}

ObsMapResult ObsMap(RouteGrid& map, const void* obstacle, int erase, int32_t options,
                    const PinNetLookup& pinNet, const OverlapNetLookup& overlapNet) {
    ObsMapResult result;
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    // Copies bufferSize bytes, so the caller's record must be at least that long. ObsToPoly then
    // changes this copy and not the caller's data.
    std::copy_n(static_cast<const uint8_t*>(obstacle), o.size(), o.begin());
    const int layer = getField(o.data(), ObsRec::layer);
    DrcRouteMap& rm = drcRouteMap();
    if (layer != 0 && !rm.routingLayer(layer))
        return result;
    const int kind = getField(o.data(), ObsRec::obsKind);
    if (kind == ObsKindDetail && (options & drcopt::NoDetailShapes))
        return result;
    if (getField(o.data(), ObsRec::flags) & 0x6)
        ObsToPoly(o.data());
    int net = obstacleNetOf(o.data(), pinNet, result.problem);
    result.net = net;
    // A problem ends the call before any cell is touched, and the caller finds the reason in the
    // result.
    if (!result.problem.empty())
        return result;
    const int mode = erase ? 2 : 0;
    const int32_t half = std::max(0, getField(o.data(), ObsRec::width) / 2);
    const int n = std::clamp<int>(getField(o.data(), ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
    // The outline, closed in a list of its own (a full record's 1001 corners close too).
    std::vector<Pt> pts;
    for (int i = 0; i < n; ++i) {
        const uint8_t* c = element(o.data(), ObsRec::corners, i);
        pts.push_back({getField(c, ObsCorner::x), getField(c, ObsCorner::y)});
    }
    // Filled kinds are scanned row by row, and the kinds in edges also get a track of the
    // obstacle's width along each side. A via keepout is filled only, and a free trace has edges
    // only.
    const bool fills = kind == ObsKindCopper || kind == ObsKindBoardOutline ||
                       kind == ObsKindTraceViaKeepout || kind == 19 || kind == ObsKindTraceKeepout ||
                       kind == ObsKindViaKeepout;
    const bool edges =
        fills ? kind != ObsKindViaKeepout : (kind == ObsKindFreeTrace || kind == 2 || kind == ObsKindDetail);
    if (!fills && !edges)
        return result;
    const int vias = std::min<int>(header().viaPadstackCount, header().padstackCount);
    std::vector<int> layers = layer ? std::vector<int>{layer} : routingLayers();
    for (int l : layers) {
        if (fills && pts.size() >= 3) {
            std::vector<Pt> ring = pts;
            if (ring.front().x != ring.back().x || ring.front().y != ring.back().y)
                ring.push_back(ring.front());
            int rLow = 0, rHigh = map.rows() - 1;
            // A board outline blocks what lies outside it, so every row of the map is scanned;
            // other kinds need just the rows they span.
            if (kind != ObsKindBoardOutline) {
                int32_t ylo = ring[0].y, yhi = ring[0].y;
                for (const Pt& p : ring)
                    ylo = std::min(ylo, p.y), yhi = std::max(yhi, p.y);
                rLow = std::max(rLow, map.row(ylo));
                rHigh = std::min(rHigh, map.row(yhi));
            }
            std::vector<int32_t> xs;
            for (int r = rLow; r <= rHigh; ++r) {
                // Corners are whole numbers, so half a unit above the row's edge no corner lies on
                // the scan line. Horizontal edges then never count, the division below cannot be
                // by zero, and a closed ring gives an even number of crossings.
                const double y = map.cellY(r) + 0.5;
                xs.clear();
                for (size_t i = 0; i + 1 < ring.size(); ++i) {
                    const Pt a = ring[i], b = ring[i + 1];
                    if ((a.y > y) == (b.y > y))
                        continue;
                    xs.push_back(
                        int32_t(std::lround(a.x + (y - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y))));
                }
                // Adding both map ends turns the spans inside out. For a map from 0 to 1000 and
                // crossings at 200 and 800, the pairs become -1..200 and 800..1001; a row that
                // misses the outline is blocked from end to end.
                if (kind == ObsKindBoardOutline) {
                    xs.push_back(map.cellX(0) - 1);
                    xs.push_back(map.cellX(map.columns()) + 1);
                }
                std::sort(xs.begin(), xs.end());
                for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                    const int32_t x1 = xs[k], x2 = xs[k + 1];
                    // A trace keepout leaves vias alone. For the other kinds, only padstacks
                    // defined on this layer lose their sites.
                    if (kind != ObsKindTraceKeepout)
                        for (int v = 1; v <= vias; ++v)
                            if (ThruIsDefined(v, l))
                                map.viaMark(v, map.col(x1), r, map.col(x2), r, erase ? 0 : MapViaForbidden);
                    if (kind == ObsKindViaKeepout)
                        continue;
                    // The margin of 1 reaches over the cell borders: with grid 100, cellY(r) - 1
                    // falls in row r - 1, so that row is blocked as well.
                    map.box(l, x1 - 1, map.cellY(r) - 1, x2 + 1, map.cellY(r) + 1, mode);
                    // The lookup is asked only while the net is still 0; the first positive answer
                    // ends the search for later spans, edges and layers.
                    if (net == 0 && overlapNet)
                        if (const int found = overlapNet(x1, map.cellY(r), x2, map.cellY(r), l, half);
                            found > 0)
                            net = found;
                }
            }
        }
        if (edges)
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                map.track(l, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, half, mode);
                if (net == 0 && overlapNet)
                    if (const int found = overlapNet(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, l, half);
                        found > 0)
                        net = found;
            }
    }
    result.net = net;
    if (net == 0) {
        // No net of its own or found: no via may sit on or next to its straight edges.
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const Pt a = pts[i], b = pts[i + 1];
            if (a.x != b.x && a.y != b.y)
                continue;
            for (int v = 1; v <= vias; ++v) {
                // The largest pad over all routing layers decides, so the site is closed if the
                // via would be too near on any of them. A reach of 30 and a half width of 10 widen
                // the edge by 40 each way.
                int32_t reach = 0;
                for (int l : routingLayers())
                    reach = std::max(reach, viaPad(v, l).reach());
                const int64_t w = int64_t(reach) + half;
                map.viaMark(v, map.col(int32_t(std::min(a.x, b.x) - w)),
                            map.row(int32_t(std::min(a.y, b.y) - w)),
                            map.col(int32_t(std::max(a.x, b.x) + w)),
                            map.row(int32_t(std::max(a.y, b.y) + w)), erase ? 0 : MapViaForbidden);
            }
        }
    }
    return result;
}

} // namespace pcb
