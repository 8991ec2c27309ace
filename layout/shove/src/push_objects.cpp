/*
 * Tries to shift whatever blocks a track push by one grid step: a component together with its
 * connections, or one edge of an obstacle. pushComponent writes the shifted record on an AltPush
 * level, then takes the pads in the order compPadsSorted gives; each must pass pushAroundPad,
 * moveCompConns and padPlaceClear, or the whole level is dropped. pushObstacle opens no level, so
 * it edits a copy and writes it only once obsShiftEdge has succeeded. Both take the old shape out
 * of the object map before the new one goes in. Orientation 1 means the push runs along y. The
 * functions answer 1 for done and 0 for refused.
 */
#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/maze_marking.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_mode.h"
#include "pcb/shove/shove.h"
#include "shove_internal.h"

#include "boarddb/comp_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace shove_detail;

namespace {

// A component with exactly 20 pads may still be pushed; one with 21 is refused.
constexpr int kMaxPushedPads = 20;
constexpr uint8_t kPadFixed = 0x08;

// Sort entry for one pad: `key` is its centre along the push axis times the direction, so
// ascending keys follow the push whichever way it runs.
struct PadOrder {
    int pin = 0;
    int object = 0;
    int64_t key = 0;
};

// Either flag is enough. pushAroundPad uses the answer to choose between the via and the pad
// spacing class.
bool freeViaComp(int comp) {
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    return (getField(c, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint)) != 0;
}

// The pad's centre on the first layer that has it.
bool padCentre(int comp, int pin, int32_t& x, int32_t& y) {
    for (int l = 1; l < int(mazeLayers().size()); ++l) {
        const route_detail::PadShape p = route_detail::padShape(comp, pin, l);
        if (p.exists) {
            x = p.x, y = p.y;
            return true;
        }
    }
    return false;
}

// Calls `f`(layer, pad) for every routable layer the pin has a pad on; false as soon as `f` is.
template <class F> bool eachPadLayer(int comp, int pin, F f) {
    for (int l = 1; l < int(mazeLayers().size()); ++l) {
        // Unusable layers are passed over, so a pin with no pad on any usable layer counts as a
        // success.
        if (!usableLayer(l))
            continue;
        const route_detail::PadShape p = route_detail::padShape(comp, pin, l);
        if (p.exists && !f(l, p))
            return false;
    }
    return true;
}

// The pad at its new place clears every object of another net on every layer it has.
bool padPlaceClear(int comp, int pin, int net) {
    return eachPadLayer(comp, pin, [&](int l, const route_detail::PadShape& p) {
        ObjList hits;
        // The zero-length segment with the pad's radius tests a round area about the centre, not
        // the pad's real outline.
        GatherClash(Seg{p.x, p.y, p.x, p.y}, ClassPad, l, p.radius, &hits);
        for (int k = 0; k < hits.count; ++k) {
            const int o = hits.index[size_t(k)];
            // Object 1 refuses the place whatever its net; the exemptions below are not applied to
            // it.
            if (o == 1)
                return false;
            const UrObj& u = urObj(o);
            // Pads of the same component move along with this one, so they are no clash. The net
            // is compared only when positive, so two objects that both have net 0 still clash.
            if ((u.kind == ObjPad && u.id == comp) || (net > 0 && u.net == net))
                continue;
            return false;
        }
        return true;
    });
}

} // namespace

// Fills `order` with the object numbers of the component's pads, smallest key first, and returns 1
// only if the pad `pin` shares the smallest key. With pads at x 100 and 200 and direction 1 the
// keys are 100 and 200, so a hit on the second returns 0; with direction -1 they are -100 and -200
// and that same hit returns 1.
int compPadsSorted(int comp, int pin, std::vector<int>& order, int orientation, int direction) {
    std::vector<PadOrder> pads;
    const int count = route_detail::padCount(comp);
    // Pads are looked for only below the first connection object, and objects 0 and 1 are left
    // out.
    for (int i = urObjFirstConn() - 1; i >= 2; --i) {
        const UrObj& u = urObj(i);
        if (u.kind != ObjPad || u.id != comp)
            continue;
        if (u.flags & kPadFixed)
            routerFatal(2158224, i);
        if (u.aux < 1 || u.aux > count)
            routerFatal(2158223, u.aux);
        int32_t x = 0, y = 0;
        if (!padCentre(comp, u.aux, x, y))
            continue;
        const int64_t along = orientation == 1 ? y : x;
        pads.push_back({u.aux, i, along * direction});
    }
    // Equal keys fall back to the pin number, so the order does not depend on the downward scan
    // above.
    std::stable_sort(pads.begin(), pads.end(), [](const PadOrder& a, const PadOrder& b) {
        return a.key < b.key || (a.key == b.key && a.pin < b.pin);
    });
    order.clear();
    int64_t hitKey = 0;
    bool found = false;
    for (const PadOrder& p : pads) {
        order.push_back(p.object);
        if (p.pin == pin)
            hitKey = p.key, found = true;
    }
    if (!found)
        routerFatal(2158227, pin);
    // The pad that was hit must be the component's leading pad in the push direction.
    return pads.front().key >= hitKey ? 1 : 0;
}

// Pushes the tracks ahead of one pad out of its way, on each usable layer. pushComponent calls it
// after storing the shifted record. A rotated pad, or a shape number outside 1 to 7, is refused.
int pushAroundPad(const PushFrame& f, int comp, int pin) {
    const int goal = mzGoal().objIndex;
    if (goal < 1 || goal > urObjCount() || urObj(goal).kind != ObjConn)
        return 0;
    const int row = freeViaComp(comp) ? ClassVia : ClassPad;
    return eachPadLayer(comp, pin, [&](int l, const route_detail::PadShape& p) {
        if (p.angle != 0 || p.shape < 1 || p.shape > 7)
            return false;
        // The pad's box in push coordinates: the push runs towards larger or smaller x.
        int32_t left = p.box[0], bottom = p.box[1], right = p.box[2], top = p.box[3];
        // Exchanging the axes lets the code below treat a push along y as one along x.
        if (f.orientation == 1)
            std::swap(left, bottom), std::swap(right, top);
        const int32_t halfW = (right - left) / 2, halfH = (top - bottom) / 2;
        int32_t lx, ly1, ly2, hw;
        // The pad is handed over as a line with a half width. A wide box 0,0 to 100,40 pushed
        // towards larger x gives the point 80,20 with half width 20, its leading round end. A tall
        // box 0,0 to 40,100 gives the line x 20 from y 20 to 80, also with half width 20.
        if (halfW > halfH) {
            lx = f.direction > 0 ? right - halfH : left + halfH;
            ly1 = ly2 = (bottom + top) / 2;
            hw = halfH;
        } else {
            lx = (left + right) / 2;
            ly1 = bottom + halfW;
            ly2 = top - halfW;
            hw = halfW;
        }
        // A nonzero result from MzPush means failure here, the reverse of this function's own
        // result.
        if (MzPush(lx, ly1, ly2, row, l, hw, goal, f.direction, f.orientation))
            return false;
        // A square or rectangular pad also clears the strip along its leading edge.
        return !((p.shape == ThruShapeSquare || p.shape == ThruShapeRectangle) &&
                 MzPush(f.direction > 0 ? right : left, bottom, top, row, l, 0, goal, f.direction, f.orientation));
    }) ? 1 : 0;
}

// Moves corner 0 of a connection by dx, dy. The connection is out of the map while it is worked
// on, and each way out puts it back.
int moveConnEnd(int layer, int32_t dy, uint8_t* c, int obj, int32_t dx) {
    const int32_t x0 = cornerX(c, 0), y0 = cornerY(c, 0);
    ConnMap(c, obj, 0, connCount(c) - 1, 1);
    if (layer) {
        // With a nonzero layer the old end stays as a corner and a new piece joins it to the moved
        // end, so that piece must be free first.
        if (!GatherIsEmpty(Seg{x0 + dx, y0 + dy, x0, y0}, ClassTrack, layer, cornerWidth(c, 0) / 2, obj, 0)) {
            ConnMap(c, obj, 0, connCount(c) - 1, 0);
            return 0;
        }
        // The insertion below needs room for one more corner.
        if (connCount(c) >= boarddb::ConnRec::maxCorners) {
            ConnMap(c, obj, 0, connCount(c) - 1, 0);
            return 0;
        }
        connInsertCorner(c, 0);
        setField(corner(c, 0), ConnCorner::via, uint8_t(0));
    }
    setField(corner(c, 0), ConnCorner::x, x0 + dx);
    setField(corner(c, 0), ConnCorner::y, y0 + dy);
    connReduce(c);
    // The corner count is read again because inserting and reducing may have changed it.
    ConnMap(c, obj, 0, connCount(c) - 1, 0);
    return 1;
}

// Drags the ends of all connections attached to this pin. A refusal can come after earlier
// connections were already stored, so the caller must be able to undo them, as pushComponent does
// with its level.
int moveCompConns(int32_t dy, int comp, int pin, int net, int32_t dx) {
    for (int i = urObjFirstConn(); i <= urObjLastConn() && i <= urObjCount(); ++i) {
        const UrObj u = urObj(i);
        if (u.kind != ObjConn)
            continue;
        ConnBuffer c;
        AltGet(DbKind::Conn, u.id, c.data());
        const bool first = getField(c.data(), ConnRec::fromComp) == comp && getField(c.data(), ConnRec::fromPin) == pin;
        const bool last = getField(c.data(), ConnRec::toComp) == comp && getField(c.data(), ConnRec::toPin) == pin;
        if (!first && !last)
            continue;
        if (getField(c.data(), ConnRec::net) != net || (u.flags & kObjNoRip))
            return 0;
        if (first && !moveConnEnd(cornerLayer(c.data(), 0), dy, c.data(), i, dx))
            return 0;
        // moveConnEnd handles only corner 0, so the connection is reversed for its far end and
        // then turned back. This is a separate test, not an else, because both ends may sit on the
        // same pin.
        if (last) {
            connReverse(c.data());
            const int r = moveConnEnd(cornerLayer(c.data(), 0), dy, c.data(), i, dx);
            connReverse(c.data());
            if (!r)
                return 0;
        }
        AltPut(DbKind::Conn, u.id, i, c.data());
    }
    return 1;
}

// Moves the hit component one step, or leaves it where it was. The refusals down to the pad order
// come before AltPush and need no undoing.
int pushComponent(PushFrame& f) {
    const int padObj = f.object;
    if (padObj < 2 || padObj > urObjCount() || urObj(padObj).kind != ObjPad || (urObj(padObj).flags & kPadFixed))
        return 0;
    const int comp = urObj(padObj).id, pin = urObj(padObj).aux, net = urObj(padObj).net;
    uint8_t rec[CompRec::size];
    AltGet(DbKind::Comp, comp, rec);
    if (getField(rec, CompRec::state) & (CompStateLocked | CompStateFixed))
        return 0;
    const MzGoal& g = mzGoal();
    if (!g.connId)
        routerFatal(2158220, 0);
    ConnBuffer goal;
    AltGet(DbKind::Conn, g.connId, goal.data());
    // The component at either end of the connection being routed must stay put, since moving it
    // would shift the route's own end.
    if (getField(goal.data(), ConnRec::fromComp) == comp || getField(goal.data(), ConnRec::toComp) == comp ||
        route_detail::padCount(comp) > kMaxPushedPads)
        return 0;
    std::vector<int> order;
    if (!compPadsSorted(comp, pin, order, f.orientation, f.direction))
        return 0;
    // The placement grid sets the step, with the maze grid as fallback. A step of 25 with
    // direction -1 and orientation 1 gives dx 0 and dy -25.
    int32_t step = route_detail::header().placeGrid[0];
    if (step <= 0)
        step = mazeGeometry().grid;
    step *= f.direction;
    const int32_t dx = f.orientation == 1 ? 0 : step, dy = f.orientation == 1 ? step : 0;
    AltPush();
    // CompMap gets only the component number, so this removal has to come before AltPut stores the
    // new position.
    CompMap(comp, 1);
    setField(rec, CompRec::x, getField(rec, CompRec::x) + dx);
    setField(rec, CompRec::y, getField(rec, CompRec::y) + dy);
    DbBox box = getBox(rec, CompRec::extents);
    box.left += dx, box.right += dx, box.bottom += dy, box.top += dy;
    setBox(rec, CompRec::extents, box);
    AltPut(DbKind::Comp, comp, 0, rec);
    bool ok = true;
    for (const int o : order) {
        const int p = urObj(o).aux;
        if (!pushAroundPad(f, comp, p) || !moveCompConns(dy, comp, p, net, dx) || !padPlaceClear(comp, p, net)) {
            ok = false;
            break;
        }
    }
    if (ok) {
        CompMap(comp, 0);
        AltPop(1);
        return 1;
    }
    // What the level moved goes back into the map as it was below it.
    AltMap();
    CompMap(comp, 1);
    AltPop(0);
    CompMap(comp, 0);
    return 0;
}

// Exchanges x and y in the box and corners; a second call restores the original, which is how
// pushObstacle returns to board coordinates.
void obsTranspose(uint8_t* obs) {
    DbBox b = getBox(obs, ObsRec::extents);
    setBox(obs, ObsRec::extents, DbBox{b.bottom, b.left, b.top, b.right});
    const int n = std::min<int>(getField(obs, ObsRec::cornerCount), ObsRec::maxCorners);
    const bool arcs = (getField(obs, ObsRec::flags) & (ObsFlagArcs | ObsFlagCircle)) != 0;
    for (int i = 0; i < n; ++i) {
        uint8_t* k = element(obs, ObsRec::corners, i);
        const int32_t x = getField(k, ObsCorner::x);
        setField(k, ObsCorner::x, getField(k, ObsCorner::y));
        setField(k, ObsCorner::y, x);
        if (arcs) {
            const int16_t fl = getField(k, ObsCorner::flags);
            // Exchanging the axes mirrors the outline and so reverses the sense of its arcs: flags
            // 0x11 become 0x21.
            const int16_t cw = fl & 0x10, ccw = fl & 0x20;
            setField(k, ObsCorner::flags, int16_t((fl & ~0x30) | (cw ? 0x20 : 0) | (ccw ? 0x10 : 0)));
        }
    }
}

// Moves the first edge that lies across the push and is too close, by one grid, and succeeds only
// if every corner then lies beyond the limit `b`. It may change `obs` even when it returns 0, so
// the caller passes a copy.
int obsShiftEdge(uint8_t* obs, const PushFrame& f) {
    if (f.layer < 1 || f.layer >= int(mazeLayers().size()))
        return 0;
    const int n = std::min<int>(getField(obs, ObsRec::cornerCount), ObsRec::maxCorners);
    const int dir = f.direction;
    // With position 100, spacing 8, obstacle width 10 and half width 5, `b` is 118. On a grid of 5
    // an edge at 115 moves to 120 and passes, while one at 112 reaches only 117 and fails.
    const int32_t b = f.position + dir * (mazeLayers()[size_t(f.layer)].spacing[ClassTrack][ClassTrack] +
                                          getField(obs, ObsRec::width) / 2 + f.halfWidth);
    auto X = [&](int i) { return getField(element(obs, ObsRec::corners, i), ObsCorner::x); };
    auto Y = [&](int i) { return getField(element(obs, ObsRec::corners, i), ObsCorner::y); };
    auto setX = [&](int i, int32_t x) { setField(element(obs, ObsRec::corners, i), ObsCorner::x, x); };
    const bool closed = n > 2 && X(0) == X(n - 1) && Y(0) == Y(n - 1);
    const int32_t grid = mazeGeometry().grid;
    bool moved = false;
    for (int i = 0; i + 1 < n && !moved; ++i) {
        if (X(i) != X(i + 1) || Y(i) == Y(i + 1) || int64_t(X(i) - b) * dir > 0)
            continue;
        const int32_t nx = X(i) + dir * grid;
        setX(i, nx);
        setX(i + 1, nx);
        // A closed outline stores its first corner again as the last, so both copies must move or
        // the outline would open.
        if (closed && (i == 0 || i + 1 == n - 1))
            setX(i == 0 ? n - 1 : 0, nx);
        moved = true;
    }
    if (!moved)
        return 0;
    for (int i = 0; i < n; ++i)
        if (int64_t(X(i) - b) * dir <= 0)
            return 0;
    return 1;
}

// Applies only to shavable obstacles without arcs or circle and with owner 0. A refusal leaves
// both the record and the map untouched.
int pushObstacle(PushFrame& f) {
    const int obj = f.object;
    if (obj < 2 || obj > urObjCount() || urObj(obj).kind != ObjObstacle)
        return 0;
    std::vector<uint8_t> old(ObsRec::bufferSize), obs(ObsRec::bufferSize);
    AltGet(DbKind::Obs, urObj(obj).id, old.data());
    if (getField(old.data(), ObsRec::obsKind) != ObsKindShavable ||
        (getField(old.data(), ObsRec::flags) & (ObsFlagArcs | ObsFlagCircle)) || getField(old.data(), ObsRec::owner) != 0)
        return 0;
    obs = old;
    if (f.orientation == 1)
        obsTranspose(obs.data());
    if (!obsShiftEdge(obs.data(), f))
        return 0;
    if (f.orientation == 1)
        obsTranspose(obs.data());
    const int n = std::min<int>(getField(obs.data(), ObsRec::cornerCount), ObsRec::maxCorners);
    // The reversed limits are always replaced, because a successful obsShiftEdge implies at least
    // two corners.
    DbBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < n; ++i) {
        const uint8_t* k = element(obs.data(), ObsRec::corners, i);
        box.left = std::min(box.left, getField(k, ObsCorner::x));
        box.right = std::max(box.right, getField(k, ObsCorner::x));
        box.bottom = std::min(box.bottom, getField(k, ObsCorner::y));
        box.top = std::max(box.top, getField(k, ObsCorner::y));
    }
    setBox(obs.data(), ObsRec::extents, box);
    // The map entry is removed using the old outline and added using the new one, which is why
    // both buffers are kept.
    ObsMap(obj, old.data(), 1);
    AltPut(DbKind::Obs, urObj(obj).id, obj, obs.data());
    ObsMap(obj, obs.data(), 0);
    return 1;
}

} // namespace pcb
