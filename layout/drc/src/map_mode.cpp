// Marking the router's maze map under violations, and which nets lie in the routing window.
#include "pcb/drc/map_mode.h"

#include "drc_internal.h"

#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_mode.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/nets.h"

#include <algorithm>
#include <cstdint>

namespace pcb {

using namespace drc;

namespace {

// Rounds towards minus infinity where C++ division rounds towards zero: with d = 100, -50 gives
// -1, not 0. Coordinates below zero thus fall into cells as evenly as those above it.
int32_t floorDiv(int64_t v, int32_t d) {
    int64_t q = v / d;
    if (v % d != 0 && ((v < 0) != (d < 0)))
        --q;
    return int32_t(q);
}

} // namespace

void DrcMarkMapRect(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, int layer) {
    const MazeGeometry& g = mazeGeometry();
    if (!routeSwitches().mazeActive || g.grid <= 0 || !layerRoutable(layer))
        return;
    // Two cells go to each grid step, less the map's shift, and the range takes one cell more on
    // each side. With grid 100 and shift 0, x from 250 to 400 gives cells 3 to 7; without the 1
    // taken off xMax, a rectangle ending on a grid line would reach cell 9.
    int c1 = 2 * floorDiv(xMin, g.grid) - g.shiftX - 1;
    int c2 = 2 * floorDiv(int64_t(xMax) - 1, g.grid) - g.shiftX + 1;
    int r1 = 2 * floorDiv(yMin, g.grid) - g.shiftY - 1;
    int r2 = 2 * floorDiv(int64_t(yMax) - 1, g.grid) - g.shiftY + 1;
    // A rectangle wholly off the map ends up with its first cell above its last, and the loops do
    // nothing.
    c1 = std::max(c1, kBorderCells);
    r1 = std::max(r1, kBorderCells);
    c2 = std::min(c2, g.FW - 1 - kBorderCells);
    r2 = std::min(r2, g.FH - 1 - kBorderCells);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            uint8_t* cell = mazeCellPtr(c, r, layer);
            if (!cell)
                continue;
            // The code is the low five bits. A cell that has either mark keeps it, and the
            // kUseMask bits survive the write.
            const uint8_t code = *cell & 0x1F;
            if (code != kCellMark27 && code != kCellMark28)
                *cell = uint8_t((*cell & kUseMask) | kCellMark27);
        }
}

drc::ViaProbe drc::viaProbe(int padstack, int32_t x, int32_t y) {
    ViaProbe p;
    // The first layer with a real pad sets the probe's size and layer. If there is none, the pad
    // of layer 1 is used and p.layer keeps its initial value.
    for (int l = 1; l <= header().layerCount && l < ThruRec::layerSlots; ++l) {
        const ViaPad v = viaPad(padstack, l);
        if (v.shape != 0 && v.e[0] > 0) {
            p.layer = l;
            p.pad = v;
            break;
        }
    }
    if (p.pad.shape == 0)
        p.pad = viaPad(padstack, 1);
    p.clearance = drcRouteMap().clearance(p.layer, DrcClassVia, DrcClassTrack);
    const int32_t e = p.clearance;
    // Centre, left, below, right and above, each a pad extent plus the clearance away: x 1000,
    // extent 30 and clearance 8 put the left point at 962.
    const int32_t xs[5] = {x, x - p.pad.e[0] - e, x, x + p.pad.e[2] + e, x};
    const int32_t ys[5] = {y, y, y - p.pad.e[1] - e, y, y + p.pad.e[3] + e};
    const MazeGeometry& g = mazeGeometry();
    const bool mapped = routeSwitches().mazeActive && g.grid > 0 && padstack >= 1 &&
                        padstack <= header().viaPadstackCount;
    for (int i = 0; i < 5; ++i) {
        p.x[i] = xs[i];
        p.y[i] = ys[i];
        if (!mapped)
            continue;
        try {
            p.forbidden[i] = (ViaSiteGet(cellX(xs[i]), cellY(ys[i]), padstack) & 0x80) != 0;
        } catch (const RouterError&) {
            p.forbidden[i] = false; // the router keeps no sites for this padstack
        }
    }
    return p;
}

int DrcNetInWindow(int net) {
    DbRec h;
    DbGet(&h);
    if (net < 1 || net > h.netCount)
        return 0;
    uint8_t n[boarddb::NetRec::size];
    NetGet(net, n);
    if (boarddb::getField(n, boarddb::NetRec::flags) & 0x0001)
        return 0;
    // The list holds the window's connections with their nets, so one walk over its connection
    // entries answers without reading the net's connections.
    if (!urObjValid())
        return 0;
    // A first index of 0 skips the loop, as entries count from 1.
    const int first = urObjFirstConn(), last = std::min(urObjLastConn(), urObjCount());
    for (int i = first; i >= 1 && i <= last; ++i) {
        const UrObj& o = urObj(i);
        if (o.kind == ObjConn && o.net == net)
            return 1;
    }
    return 0;
}

} // namespace pcb
