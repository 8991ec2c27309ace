/*
 * Lays a grid of free vias over a rectangle or a copper area and adds each accepted one to the
 * edit store's working set as a new component record. ViaArrayFill walks the sites and hands each
 * to ViaArrayAddOne, which tests the area outline first, then the copper near each pad layer, then
 * the free vias already in the working set. The settings come from one shared matrix, which has to
 * be filled in through freeViaMatrix() before a fill. An edit level must be open, and clearance is
 * read from the router's object lists or else from the quad tree.
 */
#include "pcb/autoroute/via_array.h"

#include "autoroute_internal.h"

#include "pcb/messages.h"
#include "pcb/quad_tree.h"
#include "pcb/route/block_map.h"
#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"
#include "pcb/router_services.h"

#include "boarddb/comp_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {

FreeViaMatrix matrix;
// ViaArrayAddOne writes up to this many bytes into its caller's name buffer, so that buffer must
// be at least this large.
constexpr size_t kNameLimit = 32;
constexpr uint8_t kFillOutlineOnly = 0; // a copper area drawn as its outline only

struct Poly {
    std::vector<std::pair<double, double>> pts;
    double halfLine = 0;
    bool outlineOnly = false;
};

// The area obstacle as a closed polygon in board coordinates.
bool areaPolygon(int32_t area, Poly& out) {
    readHeader();
    if (area < 1 || area > header().obsCount)
        return false;
    // Corners are appended to the polygon, so it must come in empty.
    std::vector<uint8_t> o(ObsRec::bufferSize);
    ObsGet(area, o.data());
    const int16_t owner = getField(o.data(), ObsRec::owner);
    // A negative owner means the obstacle is read again through ObsGetAbs with the owner's number,
    // because the via sites it is compared with are in board coordinates.
    if (owner < 0)
        ObsGetAbs(area, -owner, o.data());
    ObsToPoly(o.data());
    // The stored count is capped so that the loop can't read past the record's corner array.
    const int n = std::min<int>(getField(o.data(), ObsRec::cornerCount), ObsRec::maxCorners);
    for (int i = 0; i < n; ++i) {
        const uint8_t* k = element(o.data(), ObsRec::corners, i);
        out.pts.emplace_back(getField(k, ObsCorner::x), getField(k, ObsCorner::y));
    }
    // The users of the polygon join the last corner to the first themselves, so a repeated closing
    // corner is dropped; fewer than three corners left is no area.
    if (out.pts.size() >= 2 && out.pts.front() == out.pts.back())
        out.pts.pop_back();
    out.outlineOnly = getField(o.data(), ObsRec::fillStyle) == kFillOutlineOnly;
    out.halfLine = getField(o.data(), ObsRec::width) / 2.0;
    return out.pts.size() >= 3;
}

// Projects the point on the edge and clamps to its ends: from (13, 4) to the edge (0, 0)-(10, 0),
// t is 1.3, cut to 1, and the distance is 5. An edge of no length gives the distance to its first
// point.
double edgeDistance(double px, double py, std::pair<double, double> a, std::pair<double, double> b) {
    const double dx = b.first - a.first, dy = b.second - a.second, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((px - a.first) * dx + (py - a.second) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (a.first + t * dx), py - (a.second + t * dy));
}

// Even-odd rule: counts the edges crossed by a ray towards larger x. The test on yi and yj skips
// horizontal edges, so the division never has a zero divisor, and a corner shared by two edges
// isn't counted twice on the way through.
bool insidePolygon(double px, double py, const Poly& p) {
    bool in = false;
    const size_t n = p.pts.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const auto [xi, yi] = p.pts[i];
        const auto [xj, yj] = p.pts[j];
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

// The via lies properly inside the area: the edge margin from every edge, within the outline band
// of some edge when the outline switch is on, and inside the outline.
bool insideArea(int32_t x, int32_t y, const Poly& p) {
    // With spacing 100 and tolerance 5, a via centre nearer than 95 to an edge is refused, and the
    // periphery band ends at 105. For an outline drawn 20 wide the margin drops to 85.
    double margin = double(matrix.spacing) - matrix.tolerance;
    if (p.outlineOnly)
        margin -= p.halfLine;
    const double band = double(matrix.spacing) + matrix.tolerance;
    bool nearEdge = false;
    for (size_t i = 0; i < p.pts.size(); ++i) {
        const double d = edgeDistance(x, y, p.pts[i], p.pts[(i + 1) % p.pts.size()]);
        if (d < margin)
            return false;
        nearEdge = nearEdge || d <= band;
    }
    if (matrix.peripheryOnly && !nearEdge)
        return false;
    // Edge distances carry no sign, so a site outside the area can pass the margin and band tests;
    // this test is what refuses it.
    return insidePolygon(x, y, p);
}

// The via takes the padstack of the footprint's first pad; 0 means that the matrix names no usable
// footprint.
int viaPadstack() {
    if (matrix.footprint < 1)
        return 0;
    readHeader();
    if (matrix.footprint > header().footprintCount || SymPads(matrix.footprint) < 1)
        return 0;
    const uint8_t* pad = static_cast<const uint8_t*>(SymGetPadPtr(matrix.footprint, 1));
    return pad ? getField(pad, SymPad::padstack) : 0;
}

// A layer counts only if the padstack is defined there with a radius above zero; siteClear refuses
// a via with no such layer.
std::vector<int> padLayers(int padstack) {
    std::vector<int> layers;
    readHeader();
    for (int l = 1; l <= header().layerCount; ++l)
        if (ThruIsDefined(padstack, l) && ThruGetRadius(padstack, l, 0, nullptr) > 0)
            layers.push_back(l);
    return layers;
}

// The layer's spacings of a via (to tracks, pads and vias) from its layer record.
int32_t layerSpacing(int layer, int k) {
    uint8_t lev[LevRec::size] = {};
    LevGet(layer, lev);
    return std::max(getField(lev, LevRec::length(k)), 0);
}
int32_t viaToVia(int layer) { return layerSpacing(layer, 3); }
// The largest of the three spacings, so that one tree query reaches far enough for each of them.
int32_t viaReach(int layer) {
    return std::max({layerSpacing(layer, 3), layerSpacing(layer, 4), layerSpacing(layer, 5)});
}

bool useRouterLists() { return routeSwitches().routerActive && urObjValid(); }

// Nothing but copper of the matrix net near the via's pad on the layer.
bool padSiteClear(int32_t x, int32_t y, int layer, int32_t radius) {
    if (useRouterLists()) {
        ObjList near;
        // The via is passed as a segment of no length. A pad refuses the site even when it is on
        // the matrix net.
        GatherClash(Seg{x, y, x, y}, ClassVia, layer, radius, &near);
        for (int i = 0; i < near.count; ++i) {
            const UrObj& o = urObj(near.index[size_t(i)]);
            if (o.kind == ObjPad || o.net != matrix.net)
                return false;
        }
        return near.merged == 0;
    }
    QTreeGatherList near;
    // The tree answers overlaps of boxes: the pad's box grown by the via's spacings.
    MzQTreeGatherNear(x - radius, y - radius, x + radius, y + radius, ClassVia, layer, viaReach(layer), near);
    // The net is narrowed to a signed 16-bit number before the comparison, so 65535 counts as -1.
    for (const QTreeGatherItem& o : near)
        if (o.kind == QTreePad || int16_t(o.net) != matrix.net)
            return false;
    return true;
}

// The free vias already in the working set keep the via spacing from a via at (x, y).
bool clearOfNewVias(int32_t x, int32_t y, int layer, int32_t radius) {
    const int n = AltGetDepth() > 0 ? AltGetMax() : 0;
    uint8_t c[CompRec::size];
    std::vector<uint8_t> rec(64 * 1024 + CompRec::size);
    // Centre to centre, with the new via's radius counted for both vias: spacing 8 and radius 15
    // need 38, so 37 is refused and 38 passes.
    const double need = double(viaToVia(layer)) + 2.0 * radius;
    for (int p = 1; p <= n; ++p) {
        AltView v{};
        if (!GetAltView(p, &v) || v.kind != DbKind::Comp || (v.flags & kAltViewDelete))
            continue;
        AltLoad(p, &v, rec.data());
        std::memcpy(c, rec.data(), sizeof c);
        if (!(getField(c, CompRec::kindFlags) & CompKindFreeVia))
            continue;
        if (std::hypot(double(getField(c, CompRec::x)) - x, double(getField(c, CompRec::y)) - y) < need)
            return false;
    }
    return true;
}

bool siteClear(int32_t x, int32_t y, int padstack) {
    const std::vector<int> layers = padLayers(padstack);
    if (layers.empty())
        return false;
    for (int layer : layers)
        if (!padSiteClear(x, y, layer, ThruGetRadius(padstack, layer, 0, nullptr)))
            return false;
    return clearOfNewVias(x, y, layers.front(), ThruGetRadius(padstack, layers.front(), 0, nullptr));
}

bool nameTaken(const char* name) { return FrViaFind(name) > 0; }

} // namespace

// Hands out the live settings, not a copy, so a change applies from the next site tested.
FreeViaMatrix& freeViaMatrix() { return matrix; }

// Returns 1 if the via was added, else 0. An area of 0 skips the outline test. The name goes in as
// the last one used and comes back as the new one; it is left alone when the site is refused, so
// refused sites use up no names.
int ViaArrayAddOne(char* name, int32_t index, int32_t x, int32_t y, int32_t area) {
    const int padstack = viaPadstack();
    if (padstack < 1)
        return 0;
    Poly poly;
    if (area && (!areaPolygon(area, poly) || !insideArea(x, y, poly)))
        return 0;
    if (!siteClear(x, y, padstack))
        return 0;
    char text[kNameLimit] = {};
    if (name[0]) {
        std::snprintf(text, sizeof text, "%s", name);
        NameIncr(text, int32_t(sizeof text));
    } else {
        std::snprintf(text, sizeof text, "~FV1");
    }
    for (int guard = 0; nameTaken(text) && guard < 100000; ++guard)
        NameIncr(text, int32_t(sizeof text));
    std::snprintf(name, kNameLimit, "%s", text);
    uint8_t c[CompRec::size] = {};
    // The defaults must be set first: the fields below overwrite them, and the flag and state bits
    // are added to the default ones.
    DbDefault(DbKind::Comp, c, index);
    setField(c, CompRec::name, NameCreate(text));
    setField(c, CompRec::kindFlags, uint16_t(getField(c, CompRec::kindFlags) | CompKindFreeVia));
    if (matrix.lock)
        setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) | CompStateLocked));
    setField(c, CompRec::footprint, matrix.footprint);
    setField(c, CompRec::group, matrix.group);
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    const int32_t position = AltPut(DbKind::Comp, index, 0, c);
    AltView v{};
    std::vector<uint8_t> rec(64 * 1024 + CompRec::size);
    // The new-record flag sits in the view, so the entry just put is loaded back, flagged and
    // stored again with its data.
    AltLoad(position, &v, rec.data());
    v.flags = uint16_t(v.flags | kAltViewNew);
    AltStore(&v, rec.data());
    return 1;
}

int ViaArrayFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t area) {
    if (matrix.xPitch <= 0 || matrix.yPitch <= 0) {
        LogStr("ViaArrayFill: the via array has no pitch");
        return 0;
    }
    if (AltGetDepth() < 1) {
        LogStr("ViaArrayFill: no edit level is open");
        return 0;
    }
    // The tree is built only if neither source is ready, and closed below only if it was built
    // here. A return added between the two would leave it open.
    const bool temporaryTree = !useRouterLists() && !mzQTreeValid;
    if (temporaryTree)
        MzQTreeInit();
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    readHeader();
    int32_t next = header().compCount + 1;
    char name[kNameLimit] = {};
    int added = 0;
    bool stopped = false;
    // 64-bit steps keep a site just past the rectangle's edge from overflowing before the loop
    // test ends the row.
    const int64_t px = matrix.xPitch, py = matrix.yPitch;
    auto candidate = [&](int64_t x, int64_t y) {
        if (stopped)
            return;
        // The record number moves on only after a via is added, so the new records are numbered
        // without gaps.
        if (ViaArrayAddOne(name, next, int32_t(x), int32_t(y), area))
            ++next, ++added;
        if (AskInterrupt())
            stopped = true;
    };
    if (area || !matrix.peripheryOnly) {
        // Without the periphery switch, rows are staggered by half a pitch, starting with the
        // first: from 0 to 100 at pitch 40 they give 20, 60, 100, then 0, 40, 80. With it the rows
        // stay in line, and insideArea keeps the sites near an edge.
        bool offsetRow = !matrix.peripheryOnly;
        for (int64_t y = y1; y < y2 && !stopped; y += py, offsetRow = !offsetRow && !matrix.peripheryOnly) {
            const int64_t first = x1 + (offsetRow ? px / 2 : 0);
            for (int64_t x = first; x <= x2 && !stopped; x += px)
                candidate(x, y);
        }
    } else {
        for (int64_t x = x1; x <= x2 && !stopped; x += px)
            candidate(x, y1);
        if (x1 + px < x2) {
            // The side columns stop at least a full pitch short of the top row: from 0 to 100 at
            // pitch 30 they hold 30 and 60.
            for (int64_t y = y1 + py; y + py <= y2 && !stopped; y += py)
                candidate(x1, y);
            for (int64_t x = x1; x <= x2 && !stopped; x += px)
                candidate(x, y2);
            for (int64_t y = y1 + py; y + py <= y2 && !stopped; y += py)
                candidate(x2, y);
        } else if (y1 + py < y2) {
            candidate(x1, y1 + py);
        }
    }
    if (temporaryTree)
        MzQTreeClose();
    // An interrupted fill returns 0, though the vias added before it stay in the working set.
    return stopped ? 0 : added;
}

} // namespace pcb
