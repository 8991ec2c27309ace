/*
 * Tries a quick direct route for a wholly unrouted connection whose ends line up vertically or
 * horizontally on the grid: a straight track, or a dog-leg round a single blocking pad.
 * heurAttempt loads the goal's connection and has MemClassify choose direction, layer and blocking
 * pad, which it leaves in the shared `classified`. MemRoute builds the corners from that state, so
 * it must follow a successful MemClassify. The result is then offered to installChecked, and a
 * dog-leg may get a second try on the other side of the pad.
 */
#include "pcb/autoroute/heuristic_route.h"

#include "autoroute_internal.h"

#include "pcb/route/block_map.h"
#include "pcb/route/clearance.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {
// Reset at the start of each MemClassify and read by MemRoute. Kind and layer can remain set after
// a refusal, so the return value decides whether they may be used.
MemClass classified;

constexpr int kDogLeg45 = 0x01; // strategy byte 32: 45-degree dog-legs

// Layer and width describe the segment leaving the corner, so a route's last corner gets 0 for
// both. Via and flags are cleared so that nothing remains from the corner stored there before.
void setCorner(uint8_t* c, int i, int32_t x, int32_t y, int layer, int32_t width) {
    uint8_t* k = element(c, ConnRec::corners, i);
    setField(k, ConnCorner::x, x);
    setField(k, ConnCorner::y, y);
    setField(k, ConnCorner::layer, uint8_t(layer));
    setField(k, ConnCorner::via, uint8_t(0));
    setField(k, ConnCorner::width, width);
    setField(k, ConnCorner::flags, uint16_t(0));
}

int32_t netWidthOn(int net, int layer) {
    uint8_t a[AttrRec::size];
    // A width attribute for this net and layer overrides the net's general width. A net id out of
    // range leaves the record zeroed and yields 0.
    if (AttrGet(AttrKeyNetLayerWidth, DbKind::Net, net, layer, a) == 1)
        return getField(a, AttrRec::number);
    uint8_t n[NetRec::size] = {};
    readHeader();
    if (net >= 1 && net <= header().netCount)
        NetGet(net, n);
    return getField(n, NetRec::width);
}
// Whether every corner of the route lies in the map's routable area (a dog-leg must not fold
// back on itself).
bool insideMap(const uint8_t* conn) {
    for (int i = 0; i < ccount(conn); ++i)
        if (!cellInArea(cellX(cx(conn, i)), cellY(cy(conn, i))))
            return false;
    return true;
}
} // namespace

const MemClass& memClass() { return classified; }

void CornerLayerWidth(uint8_t* conn) {
    const int layer = clayer(conn, 0);
    uint8_t a[AttrRec::size];
    // Without the attribute, or on layer 0, the corner keeps the width it has.
    if (layer && AttrGet(AttrKeyNetLayerWidth, DbKind::Net, getField(conn, ConnRec::net), layer, a) == 1)
        setField(element(conn, ConnRec::corners, 0), ConnCorner::width, int32_t(getField(a, AttrRec::number)));
}

// Returns 1 if the connection can be taken. With `strict` set, the one blocking pad must exist and
// belong to an end component; otherwise a clear straight run or a pad of another component is
// accepted too.
int MemClassify(int strict, const uint8_t* conn) {
    classified = {};
    const int n = ccount(conn);
    if (n < 2)
        return 0;
    for (int i = 0; i < n; ++i)
        if (cflags(conn, i) & (ConnCornerLocked | ConnCornerLatched))
            return 0;
    const int fromComp = getField(conn, ConnRec::fromComp), toComp = getField(conn, ConnRec::toComp);
    if (fromComp <= 0 || toComp <= 0)
        return 0;
    const MazeGeometry& geo = mazeGeometry();
    // At least 1, because onGrid divides by it.
    const int32_t g = std::max(geo.grid, 1);
    const int32_t x0 = cx(conn, 0), y0 = cy(conn, 0), x1 = cx(conn, n - 1), y1 = cy(conn, n - 1);
    auto onGrid = [&](int32_t v, int32_t origin) { return (v - origin) % g == 0; };
    int kind = 0;
    // Kind 1 runs along y, kind 2 along x. Ends at the same point count as kind 1 if their x is on
    // the grid.
    if (x0 == x1 && onGrid(x0, geo.originX))
        kind = 1;
    else if (y0 == y1 && onGrid(y0, geo.originY))
        kind = 2;
    if (!kind)
        return 0;
    auto inArea = [&](int32_t x, int32_t y) {
        const int32_t fx = cellX(x), fy = cellY(y);
        // Leaves out the border cells on all four sides: with FW 100 and a border of 2, columns 2
        // to 97 pass.
        return fx > kBorderCells - 1 && fy > kBorderCells - 1 && fx <= geo.FW - 1 - kBorderCells && fy <= geo.FH - 1 - kBorderCells;
    };
    if (!inArea(x0, y0) || !inArea(x1, y1))
        return 0;
    uint8_t net[NetRec::size] = {};
    const int netId = getField(conn, ConnRec::net);
    readHeader();
    // An invalid net id leaves the layer mask 0, so no layer qualifies and the connection is
    // refused.
    if (netId >= 1 && netId <= header().netCount)
        NetGet(netId, net);
    const int32_t mask = getField(net, NetRec::layerMask);
    readStrategy();
    int best = 0, bestCost = 8192;
    const auto& layers = mazeLayers();
    for (int l = 1; l < int(layers.size()); ++l) {
        // A layer that avoids runs between pins ("Between Pins" 100) takes no memory route.
        if (!layerRoutable(l) || !(mask & (1 << (l - 1))) || *element(strategy().data(), SfRec::layerBottlenecks, l) == 100)
            continue;
        const int xb = layers[size_t(l)].xCost[0], yb = layers[size_t(l)].yCost[0];
        const int base = kind == 1 ? yb : xb;
        // Skips layers where running in this direction costs more than crossing it; equal costs
        // are accepted. For a vertical run, x cost 1 and y cost 3 rule the layer out.
        if ((kind == 1 && yb > xb) || (kind == 2 && xb > yb))
            continue;
        // The strict comparison gives a tie to the lower layer number, and a cost of 8192 or more
        // is never chosen.
        if (base < bestCost)
            best = l, bestCost = base;
    }
    if (!best)
        return 0;
    classified.kind = kind;
    classified.layer = best;
    ObjList list;
    const int32_t half = netWidthOn(netId, best) / 2;
    GatherClash(Seg{x0, y0, x1, y1}, ClassTrack, best, half, &list);
    const int fromPin = getField(conn, ConnRec::fromPin), toPin = getField(conn, ConnRec::toPin);
    for (int k = 0; k < list.count; ++k) {
        const int idx = list.index[size_t(k)];
        if (idx < 1 || idx > urObjCount())
            continue;
        const UrObj& o = urObj(idx);
        if (o.kind != ObjPad)
            continue;
        // The two pads the connection ends on are no obstacle to it.
        if ((o.id == fromComp && o.aux == fromPin) || (o.id == toComp && o.aux == toPin))
            continue;
        if (strict && o.id != fromComp && o.id != toComp)
            return 0;
        // One dog-leg goes round one pad, so a second, different pad means refusal; the same pad
        // listed twice is fine.
        if (classified.blockingPad && classified.blockingPad != idx)
            return 0;
        classified.blockingPad = idx;
    }
    return classified.blockingPad || !strict ? 1 : 0;
}

int MemRoute(int strict, uint8_t* conn) {
    MzGoal& goal = mzGoal();
    const int layer = classified.layer;
    readHeader();
    if (layer < 1 || layer > header().layerCount)
        routerFatal(2181042, layer);
    // Read afresh, because an earlier try may have left six corners in `conn` and the end point is
    // taken from the last one.
    AltGet(DbKind::Conn, goal.connId, conn);
    const int n = ccount(conn);
    const int32_t x0 = cx(conn, 0), y0 = cy(conn, 0), x5 = cx(conn, n - 1), y5 = cy(conn, n - 1);
    const int net = getField(conn, ConnRec::net);
    const int32_t width = netWidthOn(net, layer);
    setField(conn, ConnRec::cornerCount, int16_t(2));
    setCorner(conn, 0, x0, y0, layer, width);
    setCorner(conn, 1, x5, y5, 0, 0);
    CornerLayerWidth(conn);
    // With no pad in the way, the two corners already form the whole route.
    if (!classified.blockingPad)
        return 1;
    const UrObj& o = urObj(classified.blockingPad);
    if (o.kind != ObjPad)
        routerFatal(2181040, 298);
    uint8_t pad[SymPad::size], loc[CompPadLocRec::size] = {};
    CompPadLoc(o.id, o.aux, layer, pad, loc);
    if (getField(loc, CompPadLocRec::shape) == 0)
        routerFatal(2181021, 302);
    // The bends are worked out from the pad's box alone, so a pad at an angle is declined.
    if (getField(loc, CompPadLocRec::angle) != 0)
        return 0;
    const DbBox box = getBox(loc, CompPadLocRec::box);
    // Distance from pad edge to track centre line: a spacing of 8 and a width of 10 give 13.
    const int32_t c = GoalSpacing(layer, ClassPad, classified.blockingPad, ClassTrack, goal.objIndex) + width / 2;
    goal.hopCount = 0;
    const int fromComp = getField(conn, ConnRec::fromComp);
    const bool fortyFive = (getField(strategy().data(), SfRec::diagonal) & kDogLeg45) != 0;
    // Works in (along, across) coordinates: class 1 runs along y, class 2 along x.
    const bool vertical = classified.kind == 1;
    const int32_t a0 = vertical ? y0 : x0, a5 = vertical ? y5 : x5, across = vertical ? x0 : y0;
    const int32_t lo = vertical ? box.left : box.bottom, hi = vertical ? box.right : box.top;
    const int32_t padAlong = vertical ? (box.bottom + box.top) / 2 : (box.left + box.right) / 2;
    const bool travel = o.id == fromComp ? a0 < a5 : a5 < a0;
    // `strict` 1 and 0 always select opposite sides. For a pad on the from end and a run towards
    // higher coordinates, 1 takes the high side and 0 the low side.
    const bool low = (strict == 0) == travel;
    // Rounding goes away from the pad, so snapping to the grid does not eat into the spacing.
    const int32_t column = low ? GridRoundDown(lo - c) : GridRoundUp(hi + c);
    int32_t d = std::abs(column - across);
    // `d` carries the sign of travel, so each diagonal moves forward by as much as it moves
    // sideways.
    if (a5 < a0)
        d = -d;
    int32_t bends[4][2];
    if (fortyFive) {
        // For a run from 0 to 1000 with the pad at 400, across 0, column 50 and a 25 grid from 0,
        // t is 175 and r is 675. The bends are (0,175), (50,225), (50,675) and (0,725).
        const int32_t t = GridRoundDown((a0 + padAlong - d) / 2), r = GridRoundDown((a5 + padAlong - d) / 2);
        const int32_t p[4][2] = {{across, t}, {column, t + d}, {column, r}, {across, r + d}};
        std::copy(&p[0][0], &p[0][0] + 8, &bends[0][0]);
    } else {
        const int32_t w = GridRoundDown((a0 + padAlong) / 2), r = GridRoundDown((a5 + padAlong) / 2);
        int32_t s = column > across ? mazeGeometry().grid : 0;
        // Either way of travel, a non-zero `s` moves both jogs one grid step outward: w 200 and r
        // 700 become 175 and 725 on a 25 grid.
        if (w < r)
            s = -s;
        const int32_t p[4][2] = {{across, w + s}, {column, w + s}, {column, r - s}, {across, r - s}};
        std::copy(&p[0][0], &p[0][0] + 8, &bends[0][0]);
    }
    setField(conn, ConnRec::cornerCount, int16_t(6));
    // Corner 0 already has the width for this layer, and the four bends take it over.
    const int32_t w0 = getField(element(conn, ConnRec::corners, 0), ConnCorner::width);
    for (int i = 0; i < 4; ++i) {
        const int32_t acr = bends[i][0], alo = bends[i][1];
        setCorner(conn, i + 1, vertical ? acr : alo, vertical ? alo : acr, layer, w0);
    }
    // The end point was in corner 1, which a bend has replaced, so it is written again as the last
    // corner.
    setCorner(conn, 5, x5, y5, 0, 0);
    return 1;
}

// Returns 3 once a route is installed and 0 when the connection is left as it was found unsuitable
// or no try installed.
int heurAttempt() {
    MzGoal& goal = mzGoal();
    if (!goal.connId || !goal.objIndex)
        return 0;
    ConnBuffer c;
    AltGet(DbKind::Conn, goal.connId, c.data());
    // Only a connection not routed at all is taken: kept copper is the maze's work.
    for (int i = 0; i + 1 < ccount(c.data()); ++i)
        if (clayer(c.data(), i) != 0)
            return 0;
    // A connection of a single attempt takes only a dog-leg round a pad of its own ends.
    const int noShove = goal.iterateLimit < 2 ? 1 : 0;
    if (!MemClassify(noShove, c.data()))
        return 0;
    // The dog-leg on the side the strict rule picks first; unless noShove, the other side when
    // that one does not install.
    for (int strict = 1; strict >= noShove; --strict) {
        // Both tries use the same classification. A 0 here comes from the pad's angle, which the
        // other side would not change.
        if (!MemRoute(strict, c.data()))
            return 0;
        // The area test comes first, so installChecked sees only routes whose corners all lie
        // inside the map.
        if (insideMap(c.data()) && installChecked(goal.connId, goal.objIndex, c.data()))
            return 3;
        if (!classified.blockingPad)
            break; // a straight route has no other side
    }
    return 0;
}

} // namespace pcb
