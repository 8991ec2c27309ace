/*
 * Measures a component's pads for the fan-out search: where they stand, the box they span, which
 * side of it a pad faces and how far its neighbours are. Box and distance are both taken from the
 * list padCentres builds, so they concern pad centres and not copper; padHalf gives the copper's
 * reach on one layer.
 */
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

namespace autoroute_detail {

std::vector<PadPoint> padCentres(int32_t comp) {
    std::vector<PadPoint> out;
    uint8_t c[CompRec::size];
    CompGet(comp, c);
    const int fp = getField(c, CompRec::footprint);
    // Without a footprint the list stays empty: the extent is then not valid and NearestPadDist
    // answers its floor.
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
    // The second modulo keeps the remainder positive for negative values: -7 with step 5 leaves 3
    // and gives -5, 12 gives 15.
    const int32_t r = ((v % step) + step) % step;
    return r ? v + (step - r) : v;
}

int32_t padHalf(int padstack, int layer) {
    uint8_t t[ThruRec::size];
    ThruGet(padstack, t);
    const uint8_t* d = element(t, ThruRec::pads, layer);
    // Callers also read the zero as no copper on this layer.
    if (getField(d, ThruPad::shape) == ThruShapeNone)
        return 0;
    const DbBox b = getBox(d, ThruPad::extents);
    return std::max({b.left, b.bottom, b.right, b.top});
}

} // namespace autoroute_detail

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
    // Mode 1 gives one direction toward the box's centre, vertical first; other modes give up to
    // two, away from it. In a box of 0 to 100 both ways, a pad at (0,50) gets right in mode 1 and
    // left otherwise; a pad at the centre gets 0.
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

int32_t NearestPadDist(int32_t comp, int32_t x, int32_t y, int32_t floor) {
    int64_t best = std::numeric_limits<int64_t>::max();
    for (const PadPoint& p : padCentres(comp)) {
        const int64_t d = std::llround(std::hypot(double(p.x) - x, double(p.y) - y));
        // A floor of 0 leaves out the pad being measured, whose own distance is 0.
        if (d > floor)
            best = std::min(best, d);
    }
    return best == std::numeric_limits<int64_t>::max() ? floor : int32_t(best);
}

} // namespace pcb
