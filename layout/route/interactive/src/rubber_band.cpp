// The rubber-band layout of the interactive route: the layer search, the layout on one layer with
// its dog-leg and the via at a change of layer, the curve-mode layout, and the check of each try.
#include "pcb/route/interactive/rubber_band.h"

#include "pcb/route/interactive/interactive_route.h"
#include "pcb/route/interactive/manual_install.h"
#include "pcb/route/interactive/route_pick.h"

#include "route_tool_internal.h"

#include "pcb/commands.h"
#include "pcb/drc/online_check.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/route_mode.h"
#include "pcb/selection.h"

#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/geometry.h"
#include "boarddb/net_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {
// Lays the held route towards the pointer, trying layers in turn until one layout passes.
// LayoutToPointer loads the connection and LayerSearch hands a fresh copy of it to each attempt,
// first to TestArcPath in curve mode and then to SingleLayerLayout, which gets its corners from
// DogLeg. A try that reaches the check puts its connection into a nested edit level, which is kept
// in the outer level on success and dropped on refusal. The shared state carries the bend, first
// leg and via from one layout to the next. GapLayout borrows the same search for another
// connection and then puts the shared state back.
RubberBandState state;

// Callers widen to 64 bits before subtracting, because the difference of two 32-bit coordinates
// may not fit in 32 bits.
int64_t iabs(int64_t v) {
    return v < 0 ? -v : v;
}

// Only horizontal, vertical and 45-degree lines count. (0,0), (1,2), (2,4) gives false although
// the points lie on one line, while a line that doubles back, such as (0,0), (5,5), (2,2), gives
// true.
bool collinear(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy) {
    if (ay == by && by == cy)
        return true;
    if (ax == bx && bx == cx)
        return true;
    const int64_t dx1 = int64_t(bx) - ax, dy1 = int64_t(by) - ay, dx2 = int64_t(cx) - bx,
                  dy2 = int64_t(cy) - by;
    return (dx1 == dy1 && dx2 == dy2) || (dx1 == -dy1 && dx2 == -dy2);
}

// The layer's routing is refused for the net: a plane or other layer that carries no tracks, or
// one the net may not use.
bool layerRefused(int net, int layer) {
    if (layerFlags(layer) & 0x36)
        return true;
    uint8_t n[NetRec::size];
    netRecord(net, n);
    const uint32_t mask = uint32_t(getField(n, NetRec::layerMask));
    // Layer 1 is bit 0 of the mask and layer 32 is bit 31. The range tests stand first so that the
    // shift count stays within 0 to 31.
    return layer < 1 || layer > 32 || !(mask & (1u << (layer - 1)));
}

// The strategy's 45-degree flag (bit 0 of its byte 32).
bool strategyDiagonal() {
    uint8_t sf[SfRec::size] = {};
    SfGet(sf);
    return (getField(sf, SfRec::diagonal) & 0x1) != 0;
}

// The box edges count as inside, and without a windowed map every point passes.
bool insideRoutingWindow(int32_t x, int32_t y) {
    if (!routeSwitches().windowedMap)
        return true;
    const int32_t* b = mazeGeometry().box;
    return x >= b[0] && x <= b[2] && y >= b[1] && y <= b[3];
}

// The check of one try in the open nested level: 1 passes.
int checkTry(int checkMode) {
    RubberBandState& rb = state;
    const EngineWindow* w = engine().currentWindow;
    rb.checking = 1;
    int pass = 1;
    if (w && w->tool == tool::Route4) {
        // The shove route makes its own room: what it breaks is only marked.
        if (preferences().ALLOW_DRC_ERRORS == 1)
            OnlineDrcCheck(5, 1);
    } else {
        pass = RouteStepCheck(checkMode);
    }
    rb.checking = 0;
    return pass;
}

} // namespace

RubberBandState& rubberBand() {
    return state;
}

// The 45-degree preference wins over 90 degrees, and that over any angle. The result 3 means none
// of them is set, and the layout then treats it as 2.
int angleMode() {
    const Preferences& p = preferences();
    if (p.DEGREE45ROUTING)
        return 2;
    if (p.DEGREE90ROUTING)
        return 1;
    if (p.ANYANGLEROUTING)
        return 0;
    return 3;
}

// Tells whether the leg from s to the middle corner m turns back towards p, where the segment
// before began. With p (0,0) and s (10,0), m (4,0) folds back and m (15,0) does not. When the
// segment before is slanted, the longer distance from s to the target t decides which axis is
// compared.
bool FoldsBack(int32_t px, int32_t py, int32_t sx, int32_t sy, int32_t mx, int32_t my, int32_t tx,
               int32_t ty) {
    if (px == sx && py == sy)
        return false;
    auto sameSide = [](int64_t p, int64_t s, int64_t m) { return (p > s && m > s) || (p < s && m < s); };
    if (px == sx)
        return sameSide(py, sy, my);
    if (py == sy)
        return sameSide(px, sx, mx);
    const int64_t dx = iabs(int64_t(sx) - tx), dy = iabs(int64_t(sy) - ty);
    return (sameSide(px, sx, mx) && dy < dx) || (sameSide(py, sy, my) && dy > dx);
}

// The choice falls first on the remembered via if it reaches both layers, then on the via of the
// layer pair. A net that restricts its vias can overrule both, and then the lowest-numbered listed
// padstack on both layers is taken. Returns 0 when nothing fits, which makes SingleLayerLayout
// refuse the layer.
int ViaForLayerChange(int net, int e, int layer) {
    RubberBandState& rb = state;
    int via = 0;
    if (rb.rememberedVia && padstackOnLayer(rb.rememberedVia, e) && padstackOnLayer(rb.rememberedVia, layer))
        via = rb.rememberedVia;
    if (!via && e >= 1 && e <= 30 && layer >= 1 && layer <= 30) {
        via = LayerPairVia(e, layer);
        // A zero rememberedVia stays zero here, so the pair's via is looked up again for each
        // change of layer.
        if (via && rb.rememberedVia)
            rb.rememberedVia = uint8_t(via);
    }
    if (netRestrictsVias(net) && (!via || !netListsVia(net, via))) {
        via = 0;
        const int count = designHeader().viaPadstackCount;
        for (int p = 1; p <= count; ++p)
            if (netListsVia(net, p) && padstackOnLayer(p, e) && padstackOnLayer(p, layer)) {
                via = p;
                rb.rememberedVia = uint8_t(p);
                break;
            }
    }
    return via;
}

void ViasAtLayerChanges(uint8_t* c, int n) {
    // Only inner corners can join two segments, so the first and last corners are left out however
    // large n is.
    const int last = std::min(n, ncorners(c) - 2);
    for (int i = 1; i <= last; ++i) {
        const int a = layerOf(c, i - 1), b = layerOf(c, i);
        if (a == 0 || b == 0 || a == b || viaOf(c, i))
            continue;
        if (const int via = ViaForLayerChange(netOf(c), a, b))
            setVia(c, i, via);
    }
}

// Gives the route's width to corners p to p + n - 1, and to corner p + n only if its segment is
// not laid. With p 2 and n 2, corners 2 and 3 are set, while a laid segment starting at corner 4
// keeps its own width.
void WidthSetting(uint8_t* c, int p, int n) {
    const int32_t w = mzGoal().trackWidth;
    if (p < 0 || p >= ncorners(c))
        return;
    setWidth(c, p, w);
    for (int k = p + 1; k <= p + n && k < ncorners(c); ++k)
        if (layerOf(c, k) == 0 || k < p + n)
            setWidth(c, k, w);
}

// Inserts the way from corner i to the target and returns the number of new corners: 0 when there
// is no distance or no room, 1 for a straight leg, 2 for a bend. Layers and widths are left to the
// caller.
int DogLeg(uint8_t* c, int mode, int i, int layer) {
    RubberBandState& rb = state;
    const InteractiveRoute& r = interactiveRoute();
    const int n = ncorners(c);
    if (i < 0 || i >= n)
        return 0;
    const bool onVia = r.startOnVia != 0;
    const int32_t sx = X(c, i), sy = Y(c, i);
    int32_t tx = 0, ty = 0;
    if (rb.endKnown && i + 1 < n) {
        tx = X(c, i + 1), ty = Y(c, i + 1);
    } else {
        int32_t px = 0, py = 0;
        rawPointer(px, py);
        const int comp = getField(c, ConnRec::toComp), pin = getField(c, ConnRec::toPin);
        const EndPad end = endPad(comp, pin, layer);
        // The raw pointer is compared, not the snapped one, so a pad off the grid can still be
        // hit. With the centre at 100 and half at 30, 129 hits and 130 does not. The hit sets
        // endKnown, so the tries on further layers aim at the end corner too.
        if (!onVia && i + 1 == n - 1 && end.exists && end.half > 0 && iabs(int64_t(px) - end.x) < end.half &&
            iabs(int64_t(py) - end.y) < end.half) {
            tx = X(c, i + 1), ty = Y(c, i + 1);
            rb.endKnown = true;
        } else {
            snappedPointer(tx, ty);
        }
    }
    if (mode == 3)
        mode = 2;
    const int64_t dx = iabs(int64_t(sx) - tx), dy = iabs(int64_t(sy) - ty);
    if (dx == 0 && dy == 0)
        return 0;
    // A fresh start is one with no segment on the same layer leading into it: the first corner, a
    // via or a change of layer.
    const bool fresh = !onVia && (i == 0 || viaOf(c, i) || layerOf(c, i - 1) != layer);
    const int gesture = preferences().ROUTINGGESTURE;
    if (gesture == 2 || (gesture == 1 && fresh)) {
        // The pointer's position picks the bend. With a grid of 10, offsets 4 and 80 lie near an
        // axis and give 1, and 83 and 78 lie near the diagonal and give 2. Offsets 80 and 30 fit
        // neither, so the earlier preference stays.
        const int64_t grid = routeGridInUse();
        if (dx < grid || dy < grid)
            rb.bendPreference = 1;
        else if (iabs(dx - dy) < grid)
            rb.bendPreference = 2;
    } else {
        rb.bendPreference = rb.endKnown ? (mode == 1 ? 1 : mode == 2 ? 2 : 0) : 0;
    }
    // Room for two corners is tested before the first is inserted, so a bend is never left half
    // made.
    if (!roomFor(c, 2))
        return 0;
    // One leg is enough at any angle, along an axis, or on an exact diagonal in 45-degree mode.
    // The bend below can therefore count on both distances being nonzero.
    if (mode == 0 || dx == 0 || dy == 0 || (mode == 2 && dx == dy)) {
        insertCorner(c, i + 1, tx, ty);
        if (dy != 0) {
            // Axis 1 is x and 2 is y. Sign 1 points to growing coordinates and 2 to falling ones.
            rb.firstLegAxis = 2;
            rb.firstLegSign = ty < sy ? 2 : 1;
        } else {
            rb.firstLegAxis = 1;
            rb.firstLegSign = tx < sx ? 2 : 1;
        }
        return 1;
    }
    // The first leg starts along the longer distance, and along x when both are equal. After that
    // the axis is kept while the pointer moves, so that the bend does not flip at each small
    // change.
    if (rb.firstLegAxis == 0) {
        if (dx < dy) {
            rb.firstLegAxis = 2;
            rb.firstLegSign = ty < sy ? 2 : 1;
        } else {
            rb.firstLegAxis = 1;
            rb.firstLegSign = tx < sx ? 2 : 1;
        }
    } else if (rb.firstLegAxis == 1 &&
               ((rb.firstLegSign == 1 && tx < sx) || (rb.firstLegSign == 2 && tx >= sx))) {
        // The pointer has crossed to the other side of the start, so the leg changes axis. With
        // axis 1, sign 1 and the start at x 100, a target at x 95 switches to y.
        rb.firstLegAxis = 2;
        rb.firstLegSign = ty < sy ? 2 : 1;
    } else if (rb.firstLegAxis == 2 &&
               ((rb.firstLegSign == 1 && ty < sy) || (rb.firstLegSign == 2 && ty >= sy))) {
        rb.firstLegAxis = 1;
        rb.firstLegSign = tx < sx ? 2 : 1;
    }
    // Stays true unless a case below clears it: a fresh start with bend preference 1, a start pad
    // whose shape is neither 1 nor 2, or a horizontal or vertical segment before. A segment of no
    // length says nothing about direction and is passed over.
    bool previousDiagonal = true;
    if (fresh) {
        if (rb.bendPreference == 1) {
            previousDiagonal = false;
        } else if (i == 0 && getField(c, ConnRec::fromComp) > 0) {
            const EndPad start = endPad(getField(c, ConnRec::fromComp), getField(c, ConnRec::fromPin), layer);
            const int shape = start.exists ? padstackShape(start.padstack, layer) : 0;
            if (shape != 1 && shape != 2)
                previousDiagonal = false;
        }
    } else if (i > 0 && !samePoint(c, i - 1, i) && (X(c, i - 1) == sx || Y(c, i - 1) == sy)) {
        previousDiagonal = false;
    }
    int32_t mx = 0, my = 0;
    if (mode == 1) {
        // From (0,0) to (30,10), axis 1 puts the bend at (30,0) and axis 2 at (0,10).
        mx = rb.firstLegAxis == 1 ? tx : sx;
        my = rb.firstLegAxis == 1 ? sy : ty;
    } else {
        // The two forms of the middle corner: orthogonal first (O) and diagonal first (D).
        int32_t ox, oy, dgx, dgy;
        // From (0,0) to (100,30), orthogonal first bends at (70,0) and diagonal first at (30,30).
        // In both the diagonal part covers the shorter distance. Equal distances do not get here,
        // as they were laid as one leg.
        if (dx > dy) {
            ox = int32_t(tx > sx ? tx - dy : tx + dy), oy = sy;
            dgx = int32_t(tx > sx ? sx + dy : sx - dy), dgy = ty;
        } else {
            ox = sx, oy = int32_t(ty > sy ? ty - dx : ty + dx);
            dgx = tx, dgy = int32_t(ty > sy ? sy + dx : sy - dx);
        }
        const bool fr = fresh, f = previousDiagonal;
        // With dx larger, the diagonal comes first only at a fresh start. With dy larger the same
        // holds while previousDiagonal is true, and the choice is reversed when it is false.
        // Continuing a vertical segment to a target 30 across and 100 up thus proposes the
        // diagonal first.
        const bool chooseD = dx > dy ? fr : (f ? fr : !fr);
        const bool tested = dx > dy ? (f == fr) : !fr;
        int32_t xx = chooseD ? dgx : ox, xy = chooseD ? dgy : oy;
        const int32_t yx = chooseD ? ox : dgx, yy = chooseD ? oy : dgy;
        // The test reads corner i - 1, so it needs a segment before the start.
        if (tested && i > 0) {
            const int32_t px = X(c, i - 1), py = Y(c, i - 1);
            // The other form replaces the chosen one if the chosen one folds back, or if the
            // preference names the other and it runs straight on. After (0,-50) to (0,0) with
            // target (30,100) and preference 1, the diagonal bend (30,30) gives way to (0,70).
            const bool yNamed = (rb.bendPreference == 1 && chooseD) || (rb.bendPreference == 2 && !chooseD);
            if (FoldsBack(px, py, sx, sy, xx, xy, tx, ty) || (yNamed && collinear(px, py, sx, sy, yx, yy)))
                xx = yx, xy = yy;
        }
        mx = xx, my = xy;
    }
    insertCorner(c, i + 1, mx, my);
    insertCorner(c, i + 2, tx, ty);
    return 2;
}

namespace {

int32_t signOf(int64_t v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// The 45-degree snap of an arc's end from point P to the cursor C.
void snap45(int32_t px, int32_t py, int32_t& cx, int32_t& cy) {
    if (preferences().ANYANGLEROUTING)
        return;
    const int64_t dx = iabs(int64_t(cx) - px), dy = iabs(int64_t(cy) - py), m = std::min(dx, dy);
    // The cursor goes to the nearest of three directions. From (0,0), (100,30) becomes (100,0)
    // because twice 30 is below 100, (100,60) becomes (60,60), and (30,100) becomes (0,100).
    if (strategyDiagonal()) {
        if (2 * m < dx) {
            cy = py;
        } else if (dy <= 2 * m) {
            cx = int32_t(px + signOf(int64_t(cx) - px) * m);
            cy = int32_t(py + signOf(int64_t(cy) - py) * m);
        } else {
            cx = px;
        }
    } else if (dy < dx) {
        cy = py;
    } else {
        cx = px;
    }
}

int16_t angleOf(int64_t dx, int64_t dy) {
    int a = DbCalcAngle(int32_t(dx), int32_t(dy));
    // A full turn is 21600 and a right angle 5400. Bringing the angle into 0 to 21599 lets it fit
    // the 16-bit result and be compared with the quarter turns.
    while (a < 0)
        a += 21600;
    return int16_t(a % 21600);
}

// Marks corner k as the centre of the arc from k - 1 to k + 1, with its direction.
void markArcCentre(uint8_t* c, int k) {
    // The sign of the cross product of the two radii gives the direction. Around (0,0), from
    // (10,0) to (0,10) gives 100 and so counter-clockwise. Both neighbours are read, so they must
    // be inserted before the centre is marked.
    const int64_t ax = int64_t(X(c, k - 1)) - X(c, k), ay = int64_t(Y(c, k - 1)) - Y(c, k);
    const int64_t bx = int64_t(X(c, k + 1)) - X(c, k), by = int64_t(Y(c, k + 1)) - Y(c, k);
    const uint16_t dir = ax * by - ay * bx >= 0 ? ConnCornerCounterClockwise : ConnCornerClockwise;
    setFlags(c, k, uint16_t(ConnCornerArcCentre | dir));
}

void setWindowLayer(int layer) {
    EngineWindow* w = engine().currentWindow;
    if (!w || layer < 1 || layer > 255)
        return;
    // The old layer becomes the second one only on a real change. Otherwise a repeated try on one
    // layer would overwrite the other layer of the pair.
    if (w->layer != layer)
        w->secondLayer = w->layer;
    w->layer = uint8_t(layer);
}

// The end of a try that passed: the nested level kept in the outer one, the layers noted.
int tryKept(int layer) {
    AltPop(1);
    interactiveRoute().secondLayer = uint8_t(layer);
    setWindowLayer(layer);
    UStatusLineUpdate();
    return 1;
}

// Whether the far end's pad has copper on the layer (a connection that ends at no pad passes).
bool farPadOn(const uint8_t* c, int layer) {
    const int comp = getField(c, ConnRec::toComp);
    if (comp <= 0)
        return true;
    return endPad(comp, getField(c, ConnRec::toPin), layer).exists;
}

} // namespace

// Returns 1 when the layout passed and 0 when the layer is refused. On refusal c may already be
// changed, so the caller must copy it afresh before the next try.
int SingleLayerLayout(uint8_t* c, int i, int layer, int finishing, int checkMode) {
    RubberBandState& rb = state;
    InteractiveRoute& r = interactiveRoute();
    MzGoal& g = mzGoal();
    // An outer level must be open beneath the try, because a passed try is popped into it.
    if (AltGetDepth() == 0)
        AltPush();
    AltPush();
    const int nested = AltGetDepth();
    const int bendNoted = rb.bendPreference;
    // Drops every level from the try's own upwards but leaves the outer one open. The bend
    // preference goes back too, since DogLeg may have changed it for a layer that was then
    // refused.
    auto refuse = [&] {
        while (AltGetDepth() >= nested)
            AltPop(0);
        rb.bendPreference = bendNoted;
        return 0;
    };
    const int net = netOf(c);
    if (layerRefused(net, layer) || i < 0 || i >= ncorners(c) - 1)
        return refuse();
    const bool onVia = r.startOnVia != 0;
    // A via where the route leaves the layer of the segment before.
    if (i > 0 && i < ncorners(c) - 1 && layerOf(c, i - 1) != 0 && layerOf(c, i - 1) != layer &&
        viaOf(c, i) == 0) {
        const int via = ViaForLayerChange(net, layerOf(c, i - 1), layer);
        if (!via)
            return refuse();
        setVia(c, i, via);
    }
    int inserted = DogLeg(c, angleMode() == 3 ? 2 : angleMode(), i, layer);
    r.inserted = int16_t(inserted);
    // The pointer stands on the start corner, so nothing is laid and only the held piece is drawn.
    // The level is dropped, yet the result is 1 so that LayerSearch does not go on to other
    // layers.
    if (inserted == 0 && !finishing) {
        connCopy(r.work.data(), c);
        deleteCorners(r.work.data(), 0, i);
        setField(r.work.data(), ConnRec::cornerCount, int16_t(std::min(2, ncorners(r.work.data()))));
        paintRubberBand(1, r.work.data());
        UStatusLineUpdate();
        refuse();
        return 1;
    }
    setLayer(c, i, layer);
    if (inserted == 2) {
        // The second leg laid on the layer takes the route's width too (also when the pointer's
        // corner falls on the end corner and goes below).
        setLayer(c, i + 1, layer);
        setWidth(c, i + 1, g.trackWidth);
    }
    bool deleted = false;
    const int last = i + inserted;
    // The new corner falls on the corner that follows. Removing it avoids a segment of no length,
    // and the count is lowered to match for the width and drawing steps below.
    if (inserted > 0 && !onVia && last + 1 < ncorners(c) && samePoint(c, last, last + 1)) {
        deleteCorners(c, last, 1);
        --inserted;
        deleted = true;
    } else if (inserted > 0 && last + 1 < ncorners(c)) {
        // The piece from the pointer's corner to the next corner is still to be routed, so it goes
        // to layer 0.
        setLayer(c, last, 0);
        setVia(c, last, 0);
        setFlags(c, last, 0);
    }
    if (!insideRoutingWindow(X(c, i), Y(c, i)) || !insideRoutingWindow(X(c, i + 1), Y(c, i + 1)))
        return refuse();
    WidthSetting(c, i, inserted);
    if (finishing) {
        // When finishing, the segment after the last new corner is laid too, so the route reaches
        // the following corner. The last corner of the connection starts no segment and is left
        // out.
        for (int k = i; k <= i + inserted && k < ncorners(c) - 1; ++k) {
            setLayer(c, k, layer);
            setWidth(c, k, g.trackWidth);
        }
        ViasAtLayerChanges(c, ncorners(c) - 1);
    }
    connCopy(r.work.data(), c);
    // The connection must be put before the check, as checkTry is given only a mode and no
    // corners.
    putConn(g.connId, c);
    if (!checkTry(checkMode))
        return refuse();
    if (finishing && layerOf(c, ncorners(c) - 2) == layer && !farPadOn(c, layer))
        return refuse();
    // The rubber band drawn: the corners from the start of the try on.
    uint8_t* w = r.work.data();
    deleteCorners(w, 0, i);
    // The drawing holds the start, the new corners and the one after them: two inserted corners
    // give four, if that many exist.
    setField(w, ConnRec::cornerCount, int16_t(std::min(ncorners(w), inserted + 2)));
    setVia(w, ncorners(w) - 1, 0);
    paintRubberBand(1, w);
    // Both legs have been checked together, but only the first stays laid. The second returns to
    // layer 0 and can bend anew as the pointer moves, while the drawn copy still shows it on the
    // layer.
    if (inserted == 2 && !deleted && !finishing && !onVia) {
        setLayer(c, i + 1, 0);
        putConn(g.connId, c);
    }
    return tryKept(layer);
}

// Lays one quarter arc or an S of two arcs from corner i, then a last leg towards the pointer. It
// needs a horizontal or vertical segment before the corner. A return of 0 may leave c changed,
// which is why LayerSearch copies the connection again before the straight layout.
int TestArcPath(uint8_t* c, int i, int layer, int finishing) {
    InteractiveRoute& r = interactiveRoute();
    MzGoal& g = mzGoal();
    const int n = ncorners(c);
    if (i < 1 || i >= n || arcAt(c, i - 1) || !roomFor(c, 5))
        return 0;
    const int32_t sx = X(c, i), sy = Y(c, i);
    int32_t cx = 0, cy = 0;
    snappedPointer(cx, cy);
    // One angle looks back along the segment before and the other towards the pointer. Coming from
    // the left gives 10800. A pointer straight ahead at 0 differs by 10800 and passes, while one
    // at 9000 differs by only 1800, lies behind, and is refused.
    const int a = angleOf(int64_t(X(c, i - 1)) - sx, int64_t(Y(c, i - 1)) - sy);
    const int b = angleOf(int64_t(cx) - sx, int64_t(cy) - sy);
    const int d = std::abs(b - a);
    if (d == 0 || d < 5400 || d > 16200)
        return 0;
    if (a != 0 && a != 5400 && a != 10800 && a != 16200)
        return 0;
    const bool horizontal = a == 0 || a == 10800;
    if ((horizontal && cx == sx) || (!horizontal && cy == sy))
        return 0;
    const int64_t m = std::min(iabs(int64_t(cx) - sx), iabs(int64_t(cy) - sy));
    if (m == 0)
        return 0;
    // This point lies on the 45-degree line from the start at the shorter distance. Whether the
    // way goes on from it horizontally or vertically decides between the single arc and the S.
    const int32_t bx = int32_t(sx + signOf(int64_t(cx) - sx) * m),
                  by = int32_t(sy + signOf(int64_t(cy) - sy) * m);
    int32_t ex = cx, ey = cy;
    snap45(bx, by, ex, ey);
    const bool vertical = ex == bx && ey != by;
    const bool horizontalMove = ey == by;
    const bool turn = horizontal ? vertical : (horizontalMove || (ex == bx && ey == by));
    const int64_t rr = std::min(iabs(int64_t(ex) - sx), iabs(int64_t(ey) - sy));
    if (rr == 0)
        return 0;
    const int32_t gx = signOf(int64_t(ex) - sx), gy = signOf(int64_t(ey) - sy);
    const int32_t rad = int32_t(rr), half = int32_t(rr / 2);
    std::vector<std::pair<int32_t, int32_t>> pts;
    // From (0,0) after a horizontal segment, a pointer at (30,100) gives one arc with its centre
    // at (0,30) and its end at (30,30). A pointer at (100,30) gives the S: centre (0,15), join
    // (15,15), centre (30,15), end (30,30).
    if (turn) {
        if (horizontal)
            pts.push_back({sx, sy + gy * rad});
        else
            pts.push_back({sx + gx * rad, sy});
        pts.push_back({sx + gx * rad, sy + gy * rad});
    } else {
        if (horizontal) {
            pts.push_back({sx, sy + gy * half});
            pts.push_back({sx + gx * half, sy + gy * half});
            pts.push_back({sx + gx * rad, sy + gy * half});
        } else {
            pts.push_back({sx + gx * half, sy});
            pts.push_back({sx + gx * half, sy + gy * half});
            pts.push_back({sx + gx * half, sy + gy * rad});
        }
        pts.push_back({sx + gx * rad, sy + gy * rad});
    }
    int32_t fx = cx, fy = cy;
    snap45(pts.back().first, pts.back().second, fx, fy);
    pts.push_back({fx, fy});
    // The points go in one after another, so they stand in the connection in path order with the
    // arc centres between the arc ends.
    for (size_t k = 0; k < pts.size(); ++k)
        insertCorner(c, i + 1 + int(k), pts[k].first, pts[k].second);
    const int added = int(pts.size());
    setField(c, ConnRec::flags, uint16_t(getField(c, ConnRec::flags) | ConnFlagArcs));
    for (int k = i; k < i + added; ++k)
        setLayer(c, k, layer);
    // The list starts with a centre, and in the S its third point is the second centre, hence i +
    // 1 and i + 3.
    markArcCentre(c, i + 1);
    if (!turn)
        markArcCentre(c, i + 3);
    setLayer(c, i + added, 0);
    setVia(c, i + added, 0);
    for (int k = i + 1; k < i + added; ++k)
        setVia(c, k, 0);
    if (AltGetDepth() == 0)
        AltPush();
    AltPush();
    const int nested = AltGetDepth();
    auto refuse = [&] {
        while (AltGetDepth() >= nested)
            AltPop(0);
        return 0;
    };
    // Point 1 ends the first arc in both forms, and point 3 ends the second arc of the S.
    if (!insideRoutingWindow(sx, sy) ||
        !insideRoutingWindow(pts[turn ? 1 : 1].first, pts[turn ? 1 : 1].second) ||
        (!turn && !insideRoutingWindow(pts[3].first, pts[3].second)))
        return refuse();
    WidthSetting(c, i, added);
    connCopy(r.work.data(), c);
    deleteCorners(r.work.data(), 0, i);
    setField(r.work.data(), ConnRec::cornerCount, int16_t(std::min(ncorners(r.work.data()), added + 2)));
    paintRubberBand(1, r.work.data());
    const int comp = getField(c, ConnRec::toComp), pin = getField(c, ConnRec::toPin);
    const EngineWindow* w = engine().currentWindow;
    const EndPad end = endPad(comp, pin, w ? w->layer : layer);
    // A last point within the end pad lays all remaining segments on the layer and so closes the
    // route. Otherwise a finishing try lays only the first segment that is still on layer 0.
    if (end.exists && iabs(int64_t(fx) - end.x) < end.half && iabs(int64_t(fy) - end.y) < end.half) {
        for (int k = i; k < ncorners(c) - 1; ++k)
            setLayer(c, k, layer);
    } else if (finishing) {
        for (int k = i; k < ncorners(c) - 1; ++k)
            if (layerOf(c, k) == 0) {
                setLayer(c, k, layer);
                break;
            }
    }
    putConn(g.connId, c);
    if (!checkTry(0))
        return refuse();
    if (finishing && layerOf(c, ncorners(c) - 2) == layer && !farPadOn(c, layer))
        return refuse();
    // The count is noted only once the try has passed, so a refused arc leaves the earlier value.
    r.inserted = int16_t(added);
    return tryKept(layer);
}

// Returns 1 with the passed layout in scratch, or 0 when no layer took the route. The goal's
// corner numbers are changed for the tries and restored at each exit.
int LayerSearch(uint8_t* scratch, int finishing, int checkMode) {
    MzGoal& g = mzGoal();
    InteractiveRoute& r = interactiveRoute();
    const int16_t first0 = g.crn1Index, last0 = g.crn2Index;
    int first = first0, last = last0;
    if (arcAt(scratch, first)) {
        // The route cannot start on an arc's centre. The centre is removed and the start moves to
        // the corner before it, whose segment becomes unrouted.
        deleteCorners(scratch, first, 1);
        first = std::max(first - 1, 0);
        last = first + 1;
        setLayer(scratch, first, 0);
    } else if (last - first > 1) {
        deleteCorners(scratch, first, last - first - 1);
        last = first + 1;
    }
    if (first < 0 || first >= ncorners(scratch) - 1) {
        g.crn1Index = first0, g.crn2Index = last0;
        return 0;
    }
    int s = first;
    if (routeSwitches().windowedMap && roomFor(scratch, 4))
        s = ConnBoxCorners(scratch, first);
    g.crn1Index = int16_t(s);
    g.crn2Index = int16_t(s + 1);
    ConnBuffer saved;
    connCopy(saved.data(), scratch);
    const DbRec h = designHeader();
    // All layers begin as tried, and only those enabled for routing are opened. Layers that are
    // disabled or beyond the layer count are thus skipped without a test of their own.
    std::vector<bool> tried(33, true);
    for (int l = 1; l <= h.layerCount && l <= 31; ++l)
        if (layerEnabledForRouting(l))
            tried[size_t(l)] = false;
    auto attempt = [&](int layer) {
        if (layer < 1 || layer > 31 || tried[size_t(layer)])
            return false;
        // Each layout edits scratch in place, so both start from the saved corners and nothing of
        // a failed try carries over.
        connCopy(scratch, saved.data());
        if (preferences().CURVEROUTING && s > 0 && TestArcPath(scratch, s, layer, finishing))
            return true;
        connCopy(scratch, saved.data());
        if (SingleLayerLayout(scratch, s, layer, finishing, checkMode))
            return true;
        // The order below can name a layer several times. Marking a failed one keeps it from being
        // laid and checked again.
        tried[size_t(layer)] = true;
        return false;
    };
    bool ok = false;
    if (r.routeLayer != 0 && r.routeLayer != 255)
        ok = attempt(r.routeLayer);
    if (!ok) {
        const EngineWindow* w = engine().currentWindow;
        // Layers already in use nearby come first: the segment's own, the one before, the window's
        // two and the one after. The rest follow by number. Zeros in the list are harmless, as
        // attempt turns them down.
        std::vector<int> order = {layerOf(saved.data(), s)};
        if (s > 0)
            order.push_back(layerOf(saved.data(), s - 1));
        if (w) {
            order.push_back(w->layer);
            order.push_back(w->secondLayer);
        }
        if (s < ncorners(saved.data()) - 2)
            order.push_back(layerOf(saved.data(), s + 1));
        for (int l = 1; l <= h.layerCount; ++l)
            order.push_back(l);
        for (const int l : order)
            if ((ok = attempt(l)))
                break;
    }
    g.crn1Index = first0, g.crn2Index = last0;
    return ok ? 1 : 0;
}

int LayoutToPointer(int finishing) {
    MzGoal& g = mzGoal();
    if (!g.connId)
        return 0;
    // When finishing, DogLeg aims at the next corner instead of the pointer. This also clears a
    // pad hit left from the previous pointer position.
    rubberBand().endKnown = finishing != 0;
    ConnBuffer scratch;
    ConnGet(g.connId, scratch.data());
    const int r = LayerSearch(scratch.data(), finishing, 0);
    ShowNetInfoPrompt();
    return r;
}

// Lays segment i of the given connection as a finishing route and returns the result of
// LayerSearch. The goal, route and band belong to the route in hand, so what the search changes in
// them is saved first.
int GapLayout(uint8_t* conn, int i, int connId) {
    MzGoal& g = mzGoal();
    InteractiveRoute& r = interactiveRoute();
    Preferences& p = preferences();
    RubberBandState& rb = state;
    const MzGoal savedGoal = g;
    const int savedAllow = p.ALLOW_DRC_ERRORS, savedVia = r.startOnVia, savedContinue = r.canContinue;
    const uint8_t savedLayer = r.routeLayer;
    const int16_t savedInserted = r.inserted;
    const RubberBandState savedBand = rb;
    ConnBuffer savedWork;
    connCopy(savedWork.data(), r.work.data());
    // With this off, checkTry does not mark errors for the gap in the Route4 tool, whatever the
    // user's preference.
    p.ALLOW_DRC_ERRORS = 0;
    r.startOnVia = r.canContinue = 0;
    // The gap's own layer is tried first, then that of the segment before it. Zero means no
    // preferred layer, and LayerSearch goes straight to its list.
    r.routeLayer = uint8_t(layerOf(conn, i) ? layerOf(conn, i) : (i > 0 ? layerOf(conn, i - 1) : 0));
    g.crn1Index = int16_t(i);
    g.crn2Index = int16_t(i + 1);
    g.connId = int16_t(connId);
    g.objIndex = objIndexOf(connId);
    connCopy(r.startCopy.data(), conn);
    connCopy(r.netlessCopy.data(), conn);
    setField(r.netlessCopy.data(), ConnRec::net, int16_t(0));
    rb.endKnown = true;
    const int result = LayerSearch(conn, 1, 1);
    g.connId = savedGoal.connId;
    g.crn1Index = savedGoal.crn1Index;
    g.crn2Index = savedGoal.crn2Index;
    g.objIndex = savedGoal.objIndex;
    // The two comparison copies were overwritten for the gap and not saved, so they are rebuilt
    // from the held connection's record. The range test guards the read when no connection is
    // held.
    if (g.connId > 0 && g.connId <= designHeader().connCount) {
        ConnGet(g.connId, r.startCopy.data());
        connCopy(r.netlessCopy.data(), r.startCopy.data());
        setField(r.netlessCopy.data(), ConnRec::net, int16_t(0));
    }
    p.ALLOW_DRC_ERRORS = savedAllow;
    r.startOnVia = savedVia, r.canContinue = savedContinue;
    r.routeLayer = savedLayer;
    r.inserted = savedInserted;
    // The whole band state returns, including the remembered via, so a via picked for the gap does
    // not influence the route in hand.
    rb = savedBand;
    connCopy(r.work.data(), savedWork.data());
    return result;
}

} // namespace pcb
