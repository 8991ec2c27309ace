#include "pcb/autoroute/fanout.h"

#include "autoroute_internal.h"

#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_mode.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/nets.h"
#include "boarddb/net_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {

struct PadPoint {
    int32_t x, y;
};

std::vector<PadPoint> padCentres(int32_t comp) {
    std::vector<PadPoint> out;
    uint8_t c[CompRec::size];
    CompGet(comp, c);
    const int fp = getField(c, CompRec::footprint);
    if (fp < 1)
        return out;
    std::vector<uint8_t> sym(SymRec::bufferSize);
    SymGet(fp, sym.data());
    const int n = getField(sym.data(), SymRec::padCount);
    for (int p = 1; p <= n; ++p) {
        uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
        CompPadLoc(comp, p, 0, pad, loc);
        out.push_back({getField(pad, SymPad::x), getField(pad, SymPad::y)});
    }
    return out;
}

int32_t roundUpTo(int32_t v, int32_t step) {
    if (step <= 0)
        return v;
    const int32_t r = ((v % step) + step) % step;
    return r ? v + (step - r) : v;
}

// The pad's size on a layer (its larger half extent), 0 without a pad there.
int32_t padHalf(int padstack, int layer) {
    uint8_t t[ThruRec::size];
    ThruGet(padstack, t);
    const uint8_t* d = element(t, ThruRec::pads, layer);
    if (getField(d, ThruPad::shape) == ThruShapeNone)
        return 0;
    const DbBox b = getBox(d, ThruPad::extents);
    return std::max({b.left, b.bottom, b.right, b.top});
}

} // namespace

PadExtent FootprintPadExtent(int32_t comp) {
    PadExtent e;
    for (const PadPoint& p : padCentres(comp)) {
        if (!e.valid) {
            e = {true, p.x, p.y, p.x, p.y};
            continue;
        }
        e.minX = std::min(e.minX, p.x), e.maxX = std::max(e.maxX, p.x);
        e.minY = std::min(e.minY, p.y), e.maxY = std::max(e.maxY, p.y);
    }
    return e;
}

int DisperseSide(const PadExtent& e, int32_t px, int32_t py, int mode, int32_t* dx, int32_t* dy) {
    const int64_t a = (int64_t(e.minX) + e.maxX) / 2 - px, f = (int64_t(e.minY) + e.maxY) / 2 - py;
    *dx = int32_t(std::llabs(a));
    *dy = int32_t(std::llabs(f));
    if (mode == 1) {
        if (f > 0)
            return kEscapeUp;
        if (f < 0)
            return kEscapeDown;
        if (a > 0)
            return kEscapeRight;
        if (a < 0)
            return kEscapeLeft;
        return 0;
    }
    int dirs = 0;
    if (f > 0)
        dirs |= kEscapeDown;
    else if (f < 0)
        dirs |= kEscapeUp;
    if (a > 0)
        dirs |= kEscapeLeft;
    else if (a < 0)
        dirs |= kEscapeRight;
    return dirs;
}

int32_t DisperseSpan(int dirs, const PadExtent& e, int dirs2, int dirs3) {
    const int common = dirs & dirs2 & dirs3;
    if (common & (kEscapeDown | kEscapeUp))
        return e.maxY - e.minY;
    if (common & (kEscapeLeft | kEscapeRight))
        return e.maxX - e.minX;
    return 0;
}

bool EscapeToFrame(int dir, int32_t R, int32_t x, int32_t y, int32_t* u, int32_t* w) {
    switch (dir) {
    case kEscapeDown: *u = y, *w = x; return true;
    case kEscapeLeft: *u = x, *w = y; return true;
    case kEscapeUp: *u = R - y, *w = x; return true;
    case kEscapeRight: *u = R - x, *w = y; return true;
    default: return false;
    }
}

bool EscapeFromFrame(int dir, int32_t R, int32_t u, int32_t w, int32_t* x, int32_t* y) {
    switch (dir) {
    case kEscapeDown: *x = w, *y = u; return true;
    case kEscapeLeft: *x = u, *y = w; return true;
    case kEscapeUp: *x = w, *y = R - u; return true;
    case kEscapeRight: *x = R - u, *y = w; return true;
    default: return false;
    }
}

int32_t NearestPadDist(int32_t comp, int32_t x, int32_t y, int32_t floor) {
    int64_t best = std::numeric_limits<int64_t>::max();
    for (const PadPoint& p : padCentres(comp)) {
        const int64_t d = std::llround(std::hypot(double(p.x) - x, double(p.y) - y));
        if (d > floor)
            best = std::min(best, d);
    }
    return best == std::numeric_limits<int64_t>::max() ? floor : int32_t(best);
}

int FanoutFindPath(int mode, int32_t comp, int32_t pin, EscapeRec& out) {
    out = {};
    out.comp = comp, out.pin = pin, out.mode = mode;
    readHeader();
    char text[200];
    if (comp < 1 || comp > header().compCount) {
        out.message = "There is no such component";
        return 0;
    }
    const int padstack = CompGetPinPadstack(comp, pin);
    if (padstack < 1) {
        out.message = "The component has no such pad";
        return 0;
    }
    // The escape layer: the first routing layer on which the pad has copper.
    for (int l = 1; l <= header().layerCount && !out.layer; ++l)
        if (layerRoutable(l) && padHalf(padstack, l) > 0)
            out.layer = l;
    if (!out.layer) {
        std::snprintf(text, sizeof text, "The pad %d of component %d has no copper on a routing layer: it is not fanned out",
                      pin, comp);
        out.message = text;
        return 0;
    }
    const int32_t conn = ConnFind(comp, pin, 0);
    const int obj = conn > 0 ? UrObjFindConn(conn) : 0;
    if (obj < 1) {
        out.message = "The pad has no connection in the routing map";
        return 0;
    }
    ConnBuffer c;
    ConnGet(conn, c.data());
    uint8_t net[NetRec::size] = {};
    const int netId = getField(c.data(), ConnRec::net);
    if (netId >= 1 && netId <= header().netCount)
        NetGet(netId, net);
    out.width = std::max<int32_t>(getField(net, NetRec::width), 1);
    uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
    CompPadLoc(comp, pin, out.layer, pad, loc);
    out.padX = getField(pad, SymPad::x), out.padY = getField(pad, SymPad::y);
    const PadExtent e = FootprintPadExtent(comp);
    const int32_t grid = std::max(header().gridDiv, 1);
    const int32_t viaStep = header().viaGrid > 0 ? header().viaGrid : grid;
    // The escape's via grid: a common multiple of the routing and via grids.
    const int64_t lcm = std::lcm(int64_t(grid), int64_t(viaStep));
    if (lcm > int64_t(std::numeric_limits<int32_t>::max()) / 4) {
        out.message = "The routing grid and the via grid have no common step the board can hold";
        return 0;
    }
    const int32_t step = int32_t(lcm);
    int32_t ax = 0, ay = 0;
    const int preferred = DisperseSide(e, out.padX, out.padY, mode, &ax, &ay);
    const int32_t R = e.maxX + e.maxY + e.minX + e.minY; // any constant: the frame is mirrored back
    const int32_t padReach = padHalf(padstack, out.layer);
    std::vector<int> dirs;
    for (int d : {kEscapeDown, kEscapeLeft, kEscapeUp, kEscapeRight})
        if (preferred & d)
            dirs.push_back(d);
    if (mode == 0)
        for (int d : {kEscapeDown, kEscapeLeft, kEscapeUp, kEscapeRight})
            if (!(preferred & d))
                dirs.push_back(d);
    for (int via = 1; via <= header().viaPadstackCount; ++via) {
        const int32_t viaReach = padHalf(via, out.layer);
        if (!viaReach)
            continue;
        const auto& layers = mazeLayers();
        const int32_t spacing = out.layer < int(layers.size()) ? layers[size_t(out.layer)].spacing[0][1] : 0;
        for (int dir : dirs)
            for (int row = 0; row < 4; ++row)
                for (int lateral : {0, 1, -1}) {
                    int32_t u0 = 0, w0 = 0, eu = 0, ew = 0;
                    EscapeToFrame(dir, R, out.padX, out.padY, &u0, &w0);
                    // The extent's edge in the escape direction, in the frame.
                    int32_t edge = 0;
                    if (mode == 0) {
                        const int32_t ex = dir == kEscapeLeft ? e.minX : e.maxX, ey = dir == kEscapeDown ? e.minY : e.maxY;
                        EscapeToFrame(dir, R, ex, ey, &eu, &ew);
                        edge = std::min(u0, eu);
                    } else {
                        edge = u0;
                    }
                    const int32_t reach = padReach + spacing + viaReach + row * step;
                    int32_t u = edge - reach;
                    u = -roundUpTo(-u, step); // onto the via grid, away from the pad
                    const int32_t w = w0 + lateral * grid;
                    int32_t vx = 0, vy = 0;
                    EscapeFromFrame(dir, R, u, w, &vx, &vy);
                    if (vx % viaStep || vy % viaStep)
                        continue;
                    if (!cellInArea(cellX(vx), cellY(vy)))
                        continue;
                    // A straight escape, or one 45-degree bend onto the lateral line.
                    std::vector<std::pair<int32_t, int32_t>> path{{out.padX, out.padY}};
                    if (lateral) {
                        int32_t bx = 0, by = 0;
                        EscapeFromFrame(dir, R, u0 - grid, w0, &bx, &by);
                        path.emplace_back(bx, by);
                        int32_t cx2 = 0, cy2 = 0;
                        EscapeFromFrame(dir, R, u0 - 2 * grid, w, &cx2, &cy2);
                        path.emplace_back(cx2, cy2);
                        if (u > u0 - 2 * grid)
                            continue;
                    }
                    path.emplace_back(vx, vy);
                    bool clear = true;
                    for (size_t k = 0; k + 1 < path.size() && clear; ++k)
                        clear = GatherIsEmpty(Seg{path[k].first, path[k].second, path[k + 1].first, path[k + 1].second},
                                              ClassTrack, out.layer, out.width / 2, obj, 0) == 1;
                    for (int l = 1; l <= header().layerCount && clear; ++l)
                        if (layerRoutable(l) && padHalf(via, l))
                            clear = GatherIsEmpty(Seg{vx, vy, vx, vy}, ClassVia, l, padHalf(via, l), obj, 0) == 1;
                    if (!clear)
                        continue;
                    out.via = via, out.dir = dir, out.viaX = vx, out.viaY = vy;
                    out.path = std::move(path);
                    return 1;
                }
    }
    std::snprintf(text, sizeof text, "No escape was found for pad %d of component %d", pin, comp);
    out.message = text;
    return 0;
}

} // namespace pcb
