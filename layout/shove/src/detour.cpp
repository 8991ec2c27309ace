#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_mode.h"
#include "pcb/shove/shove.h"
#include "shove_internal.h"

#include "boarddb/comp_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>

namespace pcb {

using namespace boarddb;
using namespace shove_detail;

namespace {

int32_t stepFloor(int32_t v, int32_t s) { return v >= 0 ? v / s * s : -((-v + s - 1) / s) * s; }
int32_t stepCeil(int32_t v, int32_t s) { return -stepFloor(-v, s); }

// Extents of an object around its reference point in push coordinates: left, bottom, right, top.
struct Extents {
    int32_t left, bottom, right, top;
};
Extents toPush(const PushFrame& f, Extents e) { return f.orientation == 1 ? Extents{e.bottom, e.left, e.top, e.right} : e; }

// The shifted stretch goes around the box of an object at (vx, vy) in push coordinates: the
// parts below and above it, its far side and the two sides across are cleared, and the frame
// takes the detour as its new track.
int detourAround(PushFrame& f, int kind, int32_t vx, int32_t vy, const Extents& e, int32_t c) {
    const int32_t step = pushStep(), hw = f.halfWidth;
    const int dir = f.direction, orient = f.orientation, layer = f.layer, obj = f.object;
    const int32_t lowY = stepFloor(vy - (e.bottom + hw + c), step);
    const int32_t highY = stepCeil(vy + (e.top + hw + c), step);
    const int32_t farX = dir < 0 ? stepFloor(vx - (e.left + hw + c), step) : stepCeil(vx + (e.right + hw + c), step);
    if (lowY >= f.jogLowY && MzPush(f.newTrackX, f.jogLowY, lowY, kind, layer, hw, obj, dir, orient))
        return 0;
    if (f.jogHighY >= highY && MzPush(f.newTrackX, highY, f.jogHighY, kind, layer, hw, obj, dir, orient))
        return 0;
    if (MzPush(farX, lowY, highY, kind, layer, hw, obj, dir, orient) ||
        !GatherIsEmpty(Seg{farX, lowY, farX, highY}, kind, layer, hw, obj, orient))
        return 0;
    const int32_t lo = std::min(f.newTrackX, farX), hi = std::max(f.newTrackX, farX);
    if (MzPush(lowY, lo, hi, kind, layer, hw, obj, -1, 1 - orient) ||
        !GatherIsEmpty(Seg{lo, lowY, hi, lowY}, kind, layer, hw, obj, orient))
        return 0;
    if (MzPush(highY, lo, hi, kind, layer, hw, obj, 1, 1 - orient) ||
        !GatherIsEmpty(Seg{lo, highY, hi, highY}, kind, layer, hw, obj, orient))
        return 0;
    f.newTrackX = farX;
    f.jogLowY = lowY;
    f.jogHighY = highY;
    return 1;
}

} // namespace

int padOnlyAt(int32_t x, int32_t y, const PushFrame& f, int object, int kind) {
    const ShoveCtx& sc = shoveCtx();
    if (sc.restricted || !sc.padsMovable)
        return 0;
    ObjList list;
    if (GatherGoal(Seg{x, y, x, y}, kind, f.layer, 1, f.object, &list, f.orientation, 0) != 1)
        return 0;
    return list.count == 1 && list.index[0] == object ? 1 : 0;
}

bool shove_detail::readMovableConn(int blocker, ConnBuffer& b) {
    if (!shoveCtx().padsMovable || blocker < 2 || blocker > urObjCount() || urObj(blocker).kind != ObjConn)
        return false;
    AltGet(DbKind::Conn, urObj(blocker).id, b.data());
    return true;
}

int detourConnVia(int blocker, PushFrame& f, int kind) {
    ConnBuffer b;
    if (!readMovableConn(blocker, b))
        return 0;
    const uint8_t* c = b.data();
    const int n = connCount(c);
    const Seg stretch{f.newTrackX, f.jogLowY, f.newTrackX, f.jogHighY};
    for (int i = 0; i < n; ++i) {
        const int via = cornerVia(c, i);
        const int32_t r = via ? padRadiusOn(via, f.layer) : -1;
        if (r < 0)
            continue;
        const int32_t cl = f.layer < int(mazeLayers().size()) ? mazeLayers()[size_t(f.layer)].spacing[ClassVia][std::clamp(kind, 0, 2)] : 0;
        const int32_t vx = f.orientation == 1 ? cornerY(c, i) : cornerX(c, i);
        const int32_t vy = f.orientation == 1 ? cornerX(c, i) : cornerY(c, i);
        if (pointSegDist(vx, vy, stretch) > double(r) + 2.0 * cl)
            continue;
        // The first via near the stretch decides: an end via, or one the connection leaves on
        // the shove layer, cannot be gone around.
        if (i == 0 || i == n - 1 || cornerLayer(c, i - 1) == f.layer || cornerLayer(c, i) == f.layer)
            return 0;
        const route_detail::PadDef d = route_detail::padDef(via, f.layer);
        return detourAround(f, kind, vx, vy, toPush(f, {d.ext[0], d.ext[1], d.ext[2], d.ext[3]}), cl);
    }
    return 0;
}

int detourPad(int blocker, PushFrame& f, int kind) {
    if (blocker < 2 || blocker > urObjCount() || urObj(blocker).kind != ObjPad)
        return 0;
    const UrObj u = urObj(blocker);
    const route_detail::PadShape p = route_detail::padShape(u.id, u.aux, f.layer);
    if (!p.exists)
        routerFatal(2155270, blocker);
    const int32_t px = f.orientation == 1 ? p.y : p.x, py = f.orientation == 1 ? p.x : p.y;
    if (p.angle != 0 || !padOnlyAt(px, py, f, blocker, kind))
        return 0;
    uint8_t comp[CompRec::size];
    AltGet(DbKind::Comp, u.id, comp);
    const bool freeVia = (getField(comp, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint)) != 0;
    const int32_t cl = f.layer < int(mazeLayers().size())
                           ? mazeLayers()[size_t(f.layer)].spacing[freeVia ? ClassVia : ClassPad][std::clamp(kind, 0, 2)]
                           : 0;
    const Extents e{p.x - p.box[0], p.y - p.box[1], p.box[2] - p.x, p.box[3] - p.y};
    return detourAround(f, kind, px, py, toPush(f, e), cl);
}

int jumpStitch(int i, PushFrame& f) {
    uint8_t* c = f.conn.data();
    const int n = connCount(c);
    if (i < 0 || i + 1 >= n || n + 4 > ConnRec::maxCorners)
        return 0;
    int j = i;
    while (f.jogLowY < cornerY(c, j)) {
        if (j <= 1 || cornerVia(c, j))
            return 0;
        --j;
    }
    if (cornerX(c, j) != cornerX(c, j + 1) || cornerY(c, j + 1) < f.jogLowY)
        return 0;
    int m = i;
    while (cornerY(c, m + 1) < f.jogHighY) {
        if (m + 2 >= n || cornerVia(c, m + 1))
            return 0;
        ++m;
    }
    if (cornerX(c, m) != cornerX(c, m + 1) || cornerY(c, m) > f.jogHighY)
        return 0;
    // The detour leaves the lower segment's track and comes back to the upper one's (both the
    // shifted track when the stretch was shifted before the blocker was met).
    const int32_t xl = cornerX(c, j), xh = cornerX(c, m + 1);
    const int32_t width = cornerWidth(c, j);
    for (int k = m; k > j; --k)
        connDeleteCorner(c, k);
    const int32_t pts[4][2] = {{xl, f.jogLowY}, {f.newTrackX, f.jogLowY}, {f.newTrackX, f.jogHighY}, {xh, f.jogHighY}};
    for (int k = 3; k >= 0; --k) {
        connInsertCorner(c, j);
        uint8_t* q = corner(c, j + 1);
        setField(q, ConnCorner::x, pts[k][0]);
        setField(q, ConnCorner::y, pts[k][1]);
        setField(q, ConnCorner::via, uint8_t(0));
        setField(q, ConnCorner::layer, uint8_t(f.layer));
        setField(q, ConnCorner::width, width);
        setField(q, ConnCorner::flags, uint16_t(0));
    }
    // Corner j keeps its own place and via; its segment now runs to the first new corner.
    setField(corner(c, j), ConnCorner::layer, uint8_t(f.layer));
    return 1;
}

} // namespace pcb
