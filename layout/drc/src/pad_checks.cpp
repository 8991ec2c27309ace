// Pad and component clearance checks: one pad against the copper near it on every routing
// layer, vias of connections against each other, and the rules for how a track leaves a pad.
#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"
#include "pcb/drc/map_mode.h"

#include "drc_internal.h"

#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/free_vias.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <vector>

namespace pcb {

using namespace boarddb;
using namespace drc;

namespace {

// These two modes fill in a pending marker for a hit; the checks in the other modes answer through
// their return value.
bool reporting() {
    const int m = drcState().mode;
    return m == DrcReport || m == DrcCountOnly;
}

// Half the stroke width is added on each side, since the extents alone do not count the thickness
// of the strokes. The caller's buffer t receives the absolute text record.
Box textBox(int32_t textId, int32_t owner, uint8_t* t) {
    TextGetAbs(textId, owner, t);
    const DbBox e = getBox(t, TextRec::extents);
    return widen({e.left, e.bottom, e.right, e.top}, getField(t, TextRec::strokeWidth) / 2);
}

// Whether an outline segment of the obstacle comes closer to the pad than the clearance.
bool obstacleNearPad(const uint8_t* o, const PlacedPad& p, int32_t e) {
    const int n = getField(o, ObsRec::cornerCount);
    const int32_t half = getField(o, ObsRec::width) / 2;
    const bool point = p.shape == ThruShapeNone || roundShape(p.shape);
    // Takes the segments between successive corners and adds no closing one. A pad wholly inside
    // the outline is not found here; DrcCheckPad tests that separately for filled kinds.
    for (int i = 0; i + 1 < n; ++i) {
        const uint8_t* a = element(o, ObsRec::corners, i);
        const uint8_t* b = element(o, ObsRec::corners, i + 1);
        const int32_t x1 = getField(a, ObsCorner::x), y1 = getField(a, ObsCorner::y);
        const int32_t x2 = getField(b, ObsCorner::x), y2 = getField(b, ObsCorner::y);
        // Worked example for a round pad: width 10, radius 20 and e 8 give a limit of 5 + 20 + 8 =
        // 33, so a distance of 32 is a hit and 33 passes. The sum is made in 64 bits so that it
        // cannot overflow.
        if (point ? DistPointSeg(p.x, p.y, x1, y1, x2, y2) < int64_t(half) + p.radius + e
                  : DistSegRect(x1, y1, x2, y2, p.box.x1, p.box.y1, p.box.x2, p.box.y2) < int64_t(half) + e)
            return true;
    }
    return false;
}

// Whether a via pad at (x, y) on the layer comes closer than e to the component pad.
bool viaNearPad(int32_t comp, int pad, int layer, const ViaPad& v, int32_t x, int32_t y, int32_t e) {
    if (roundShape(v.shape))
        return DistPntPad(comp, pad, layer, x, y) < int64_t(e) + v.radius();
    if (oblongShape(v.shape)) {
        // An oblong is measured as a line swollen by half its shorter side. Extents 20, 10, 20, 10
        // around (0, 0) give a box of 40 by 20 and m = 10, so the line runs from (-10, 0) to (10,
        // 0) and the limit becomes e + 10.
        const Box b{x - v.e[0], y - v.e[1], x + v.e[2], y + v.e[3]};
        const int32_t m = std::min(b.x2 - b.x1, b.y2 - b.y1) / 2;
        return DistSegPad(comp, pad, layer, b.x1 + m, b.y1 + m, b.x2 - m, b.y2 - m) < int64_t(e) + m;
    }
    return DistRectPad(comp, pad, layer, x - v.e[0], y - v.e[1], x + v.e[2], y + v.e[3]) < e;
}

int compRotation(const void* c) {
    return getField(c, CompRec::rotation);
}

} // namespace

// Returns 1 when every via of the connection keeps its distance and 0 at the first that does not.
// The sign of net selects the rule: a positive net leaves out connections of the same net, while a
// negative one keeps them in the check, unless a component pad is flagged to allow vias under it.
int DrcPadToConnVias(int32_t comp, int pad, int net, int32_t connId) {
    const uint8_t* c = connPtr(connId);
    const int cnet = connNet(c);
    const bool freeVia = isFreeVia(comp);
    if (!freeVia && net < 0 && (placedPad(comp, pad, 0).symFlags & SymPadViasUnder) && cnet == -net)
        return 1;
    if (net >= 1 && cnet == net)
        return 1;
    const int cls = freeVia ? DrcClassVia : DrcClassPad;
    const int n = cornerCount(c);
    for (int i = 0; i < n; ++i) {
        const int via = cvia(c, i);
        // Via number 0 marks a corner without a via.
        if (via == 0)
            continue;
        for (int layer : routingLayers()) {
            const ViaPad v = viaPad(via, layer);
            if (v.shape == ThruShapeNone || !padMayBeOn(comp, pad, layer))
                continue;
            const PlacedPad p = placedPad(comp, pad, layer);
            if (!p.present)
                continue;
            // Only a positive net goes to the lookup that takes the net into account; zero and
            // negative values use the plain class clearance.
            const int32_t e = net > 0 ? clearanceWithNet(layer, DrcClassVia, cls, net)
                                      : drcRouteMap().clearance(layer, DrcClassVia, cls);
            if (viaNearPad(comp, pad, layer, v, cx(c, i), cy(c, i), e))
                return 0;
        }
    }
    return 1;
}

// Tests the via's probe positions against every via keepout in the design, without the quad tree.
// Returns 0 at the first hit and 1 when there is none; a component of another kind gets a message
// and also 1.
int DrcFreeViaInCopper(const void* fv, int32_t comp) {
    if (!(getField(fv, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint))) {
        OutFormat("DRC: component %d is no free via or test point\n", int(comp));
        return 1;
    }
    const PlacedPad centre = placedPad(comp, 1, 0);
    const ViaProbe probe = viaProbe(centre.padstack, centre.x, centre.y);
    const int32_t e = probe.clearance;
    const DbRec& h = header();
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    for (int i = 0; i < 5; ++i) {
        if (!probe.forbidden[i])
            continue;
        const int32_t px = probe.x[i], py = probe.y[i];
        for (int32_t d = 1; d <= h.obsCount; ++d) {
            const auto* rec = static_cast<const uint8_t*>(ObsGetPtr(d));
            // The kind is read from the stored record first, so that only via keepouts are copied
            // and placed.
            if (!rec || getField(rec, ObsRec::obsKind) != ObsKindViaKeepout)
                continue;
            const int16_t owner = getField(rec, ObsRec::owner);
            ObsGetAbs(d, owner >= 1 ? owner : 0, o.data());
            // Conversion works on the buffer in place, so the corner count and width must be read
            // after it.
            if (getField(o.data(), ObsRec::flags) & 0x6)
                ObsToPoly(o.data());
            const int n = getField(o.data(), ObsRec::cornerCount);
            const int64_t half = getField(o.data(), ObsRec::width) / 2;
            // For a round pad the radius is part of the needed distance. Other shapes are measured
            // from the probe position itself, passed below as a rectangle of no size.
            const int64_t need = roundShape(probe.pad.shape) ? half + probe.pad.radius() + e : half + e;
            // A position deep inside the keepout can be far from every edge, so the inside test
            // comes first; it needs at least three corners. The edge loop is skipped once this
            // hits.
            bool hit = n >= 3 && IntPointPoly(px, py, o.data()) != IntOutside;
            for (int j = 0; j + 1 < n && !hit; ++j) {
                const uint8_t* a = element(o.data(), ObsRec::corners, j);
                const uint8_t* b = element(o.data(), ObsRec::corners, j + 1);
                const int32_t ax = getField(a, ObsCorner::x), ay = getField(a, ObsCorner::y);
                const int32_t bx = getField(b, ObsCorner::x), by = getField(b, ObsCorner::y);
                const int32_t dist = roundShape(probe.pad.shape) ? DistPointSeg(px, py, ax, ay, bx, by)
                                                                 : DistSegRect(ax, ay, bx, by, px, py, px, py);
                hit = dist < need;
            }
            if (!hit)
                continue;
            DrcCheckState& s = drcState();
            if (s.mode == DrcReport || s.mode == DrcCountOnly) {
                DrcPendingAt(px, py, probe.layer, 3);
                DrcPendingB(d, DrcKindObstacle, 0);
                CheckAddError(px, py, probe.layer);
            }
            return 0;
        }
    }
    return 1;
}

// Checks one pad on each routing layer against the pads, connection vias, obstacles and texts the
// quad tree finds near it. Returns 1 if clear, also for a null record or a component number below
// 1, and 0 after any hit. A negative net asks for the pass that looks at vias on the pad's own
// net; see DrcCheckComponent for how the two passes are paired.
int DrcCheckPad(const void* c, int32_t comp, int pad, int net, int checkVias) {
    if (comp <= 0 || c == nullptr)
        return 1;
    DrcCheckState& s = drcState();
    if (s.mode > DrcCountOnly)
        ComErrInt(2189023, s.mode);
    if (reporting()) {
        DrcPendingClear();
        // The pad's own side of the marker is set once; each hit below fills in only the place,
        // the type and the other side.
        DrcPendingA(getField(c, CompRec::uid), DrcKindComponent, pad);
    }
    const bool thisFree = (getField(c, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint)) != 0;
    const int cls = thisFree ? DrcClassVia : DrcClassPad;
    if (thisFree && s.mode == DrcMarkMap && !DrcFreeViaInCopper(c, comp))
        return 0;
    // At a multiple of 5400 the pads of one component are not checked against each other. At 2700
    // the remainder is not zero, so only the pad itself is left out.
    const bool quarterTurned = compRotation(c) % 5400 == 0;
    DrcRouteMap& map = drcRouteMap();
    int result = 1;
    // Kept from call to call (cleared, their memory stays): one pad is checked at a time.
    static QTreeGatherList list;
    static std::vector<uint8_t> obs;
    uint8_t text[TextRec::size];
    // Records the failure and answers whether to stop. Only fail-fast stops; the other modes go on
    // to find further hits, and result stays 0.
    auto fail = [&]() {
        result = 0;
        return s.mode == DrcFailFast;
    };
    for (int layer : routingLayers()) {
        if (!padMayBeOn(comp, pad, layer))
            continue;
        const PlacedPad p = placedPad(comp, pad, layer);
        if (!p.present)
            continue;
        // This first search is coarse and uses the clearance to any class. Each case below then
        // works out the clearance for its own pair.
        const int32_t reach = map.clearance(layer, cls, DrcClassAny);
        neighbours(widen(p.box, reach), layer, list);
        for (size_t k = list.size(); k-- > 0;) {
            const QTreeGatherItem it = list[k];
            switch (it.kind) {
            case QTreePad: {
                const int32_t d = it.id;
                const int u = it.subId;
                if (d == comp && (u == pad || quarterTurned))
                    continue;
                const bool otherFree = isFreeVia(d);
                // The negative pass concerns vias, so two ordinary component pads are left out of
                // it.
                if (!thisFree && !otherFree && net < 0)
                    continue;
                if (thisFree || otherFree) {
                    if (net > 0 && it.net == net)
                        continue;
                    // Picks the pad of the pair whose flag decides whether a via of the same net
                    // may lie under it: the neighbour when this one is the free via, otherwise
                    // this pad.
                    const PlacedPad& solid = thisFree ? placedPad(d, u, layer) : p;
                    if ((solid.symFlags & SymPadViasUnder) && net < 0 && -net == it.net)
                        continue;
                }
                const int ocls = otherFree ? DrcClassVia : DrcClassPad;
                int32_t e = map.clearance(layer, cls, ocls);
                // The net's own spacing can only raise the clearance, and it is not applied
                // between pads of one component.
                if (net > 0 && d != comp)
                    e = std::max(e, map.netSpacing(net, layer));
                const PlacedPad o = placedPad(d, u, layer);
                // A cheap box test spares most far pairs the exact distance below.
                if (!o.present || !overlaps(widen(p.box, e), o.box))
                    continue;
                bool hit;
                // Three measures: a round pad from its centre plus radius, a rectangle from its
                // edges, and anything else from its axis line plus radius.
                if (roundShape(p.shape))
                    hit = DistPntPad(d, u, layer, p.x, p.y) < int64_t(e) + p.radius;
                else if (rectShape(p.shape))
                    hit = DistRectPad(d, u, layer, p.box.x1, p.box.y1, p.box.x2, p.box.y2) < e;
                else
                    hit = DistSegPad(d, u, layer, p.ax, p.ay, p.bx, p.by) < int64_t(e) + p.radius;
                if (!hit)
                    continue;
                if (reporting()) {
                    // Two component pads give type 6. With a free via or test point in the pair it
                    // is 3 for a positive net and 7 otherwise.
                    const int type = (thisFree || otherFree) ? (net <= 0 ? 7 : 3) : 6;
                    // The pending place is halfway between the two pads, so x values 100 and 160
                    // give 130. The 64-bit sum keeps large coordinates from overflowing.
                    DrcPendingAt(int32_t((int64_t(p.x) + o.x) >> 1), int32_t((int64_t(p.y) + o.y) >> 1),
                                 layer, type);
                    DrcPendingB(compUid(d), DrcKindComponent, u);
                    DrcPendingMeasure(0, e);
                    // A known good pair only suppresses the marker; fail() below still sets the
                    // result to 0.
                    if (!DrcKnownGoodPair(1, s.pending))
                        CheckAddError(p.x, p.y, layer);
                }
                if (fail())
                    return 0;
                break;
            }
            case QTreeConn:
                // DrcPadToConnVias answers 1 for clear, so a true value skips the connection.
                if (!checkVias || DrcPadToConnVias(comp, pad, net, it.id))
                    continue;
                if (reporting()) {
                    DrcPendingAt(p.x, p.y, layer, net <= 0 ? 7 : 3);
                    DrcPendingB(it.id, DrcKindConnection, 0);
                    if (!DrcKnownGoodPair(2, s.pending))
                        CheckAddError(p.x, p.y, layer);
                }
                if (fail())
                    return 0;
                break;
            case QTreeObs: {
                // Obstacles are left to the pass with a zero or positive net.
                if (net < 0)
                    continue;
                if (reporting() && it.net > 0 && MzQTreePinNet(comp, pad) == it.net)
                    continue;
                const uint8_t* o = placedObstacle(it.id, it.subId, obs);
                const int kind = getField(o, ObsRec::obsKind);
                const int16_t pinRef = getField(o, ObsRec::net);
                // A negative net field on an obstacle names a pin of its component: -3 belongs to
                // pad 3 and is not held against that pad. The noNet value is excluded because it
                // names no pin.
                if (it.subId == comp && pinRef < 0 && pinRef != ObsRec::noNet && -pinRef == pad)
                    continue;
                if (kind == ObsKindTraceViaKeepout || kind == ObsKindCopperPour ||
                    kind == ObsKindTraceKeepout)
                    continue;
                // Via keepouts concern only free vias and test points, not component pads.
                if (kind == ObsKindViaKeepout && !thisFree)
                    continue;
                const int32_t e = clearanceWithNet(layer, cls, DrcClassTrack, net);
                bool hit = obstacleNearPad(o, p, e);
                // Catches a pad whose centre lies inside a filled outline, too far from its edges
                // for the segment test to notice.
                if (!hit && (kind == ObsKindCopper || kind == ObsKindViaKeepout))
                    hit = IntPointPoly(p.x, p.y, o) != 0;
                if (!hit)
                    continue;
                if (reporting()) {
                    DrcPendingAt(p.x, p.y, layer, thisFree && kind == ObsKindViaKeepout ? 3 : 4);
                    DrcPendingB(it.id, DrcKindObstacle, 0);
                    CheckAddError(p.x, p.y, layer);
                }
                if (fail())
                    return 0;
                break;
            }
            case QTreeText: {
                const int32_t e = clearanceWithNet(layer, cls, DrcClassTrack, net);
                // Text is judged by its surrounding box, not by its single strokes.
                const Box t = textBox(it.id, it.subId, text);
                if (!overlaps(widen(p.box, e), t))
                    continue;
                const bool hit =
                    roundShape(p.shape)
                        ? DistPointRect(p.x, p.y, t.x1, t.y1, t.x2, t.y2) < int64_t(e) + p.radius
                        : DistRectRect(p.box.x1, p.box.y1, p.box.x2, p.box.y2, t.x1, t.y1, t.x2, t.y2) < e;
                if (!hit)
                    continue;
                if (reporting()) {
                    DrcPendingAt(p.x, p.y, layer, 4);
                    DrcPendingB(it.id, DrcKindText, 0);
                    CheckAddError(p.x, p.y, layer);
                }
                if (fail())
                    return 0;
                break;
            }
            default:
                break;
            }
        }
    }
    return result;
}

// Checks all pads of a component, or the single pad of a free via or test point, and returns 0 if
// any fails. The mode must be set before each call, because it is always put back to fail-fast on
// the way out; an on-line run switches to reporting by itself.
int DrcCheckComponent(int32_t comp, const void* c, int checkVias) {
    DrcCheckState& s = drcState();
    if (s.online)
        s.mode = DrcReport;
    int result = 1;
    if (getField(c, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint)) {
        const int net = FrViaGetNetId(comp);
        // Two passes are needed. For a via on net 7, a neighbouring pad of net 7 is skipped by the
        // pass with 7 but tested by the pass with -7, unless that pad allows vias under it. Both
        // passes run even when the first fails, so both can write markers.
        const int first = DrcCheckPad(c, comp, 1, -net, checkVias);
        const int second = DrcCheckPad(c, comp, 1, net, checkVias);
        result = second == 0 ? 0 : first;
    } else {
        const int fp = getField(c, CompRec::footprint);
        // A footprint number out of range counts as no pads, and the component passes.
        const int pads = fp >= 1 && fp <= header().footprintCount ? SymPadsFromAlt(fp) : 0;
        for (int n = pads; n >= 1; --n) {
            if (DrcCheckPad(c, comp, n, 0, checkVias) == 0) {
                result = 0;
                // An on-line run goes on through the remaining pads so that each can get its
                // marker; otherwise one failure settles the answer.
                if (!s.online)
                    break;
            }
        }
    }
    s.mode = DrcFailFast;
    return result;
}

// Gives one bit for each of eight directions, clockwise from up: 1 up, 2 up-right, 4 right, 8
// down-right, 16 down, 32 down-left, 64 left, 128 up-left. A segment of no length gives 0. Any
// slant counts as diagonal, so dx 1 with dy 100 gives 2.
int SegDirection(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0)
        return 0;
    if (dx == 0)
        return dy > 0 ? 1 : 16;
    if (dy == 0)
        return dx > 0 ? 4 : 64;
    if (dx > 0)
        return dy > 0 ? 2 : 8;
    return dy > 0 ? 128 : 32;
}

// The meaning of pin depends on comp. With a component it is a pad number. Without one, a positive
// value is a padstack, a negative one names a single layer (-3 is on layer 3 only), and zero is on
// every valid layer.
int PadOnLayer(int32_t comp, int pin, int layer) {
    if (layer < 0 || layer > header().layerCount)
        return 0;
    if (comp > 0) {
        uint8_t c[CompRec::size];
        // Reads through the working set, so the component is seen as currently edited.
        AltGet(DbKind::Comp, comp, c);
        uint8_t p[SymPad::size];
        SymGetPadFromAlt(c, pin, p);
        return ThruIsDefined(getField(p, SymPad::padstack), layer) ? 1 : 0;
    }
    if (pin > 0)
        return pin <= header().padstackCount && ThruIsDefined(pin, layer) ? 1 : 0;
    if (pin < 0)
        return -pin == layer ? 1 : 0;
    return 1;
}

// Returns a mask of SegDirection bits by which a track may leave the pad. 0xff allows every
// direction; 0 means the pad is absent or its definition has a rotation not handled here.
int PadExitDirections(int32_t comp, int pin, int layer, int* longAxis) {
    *longAxis = 0;
    if (layer == 0 || comp == 0)
        return 0xff;
    const PlacedPad p = placedPad(comp, pin, layer);
    if (!p.present)
        return 0;
    if (p.padFlags & 0x1)
        return 0xff;
    uint8_t def[ThruPad::size];
    ThruGetLev(p.padstack, layer, def);
    const int rotation = getField(def, ThruPad::rotation);
    if (rotation == 0) {
        const int64_t w = int64_t(p.box.x2) - p.box.x1, h = int64_t(p.box.y2) - p.box.y1;
        if (w == h)
            return 0xff;
        const bool longEnd = (p.symFlags & SymPadLongEnd) != 0;
        // 0x55 is the four straight directions, given to components with at most seven pads unless
        // the pad carries the long-end flag.
        if (compPadCount(comp) <= 7 && !longEnd)
            return 0x55;
        // Tells the caller that a side exit may still be accepted where no neighbouring pad is
        // close.
        if (!longEnd)
            *longAxis = 1;
        // Exits follow the longer side: a box 60 wide and 20 high gives 0x44, right and left.
        return h > w ? 0x11 : 0x44;
    }
    if (rotation == 2700) {
        // Here the sides come from the pad definition, not from the placed box, and the masks are
        // diagonal: 0x22 is up-right and down-left, 0x88 the other pair.
        const int64_t w = int64_t(getField(def, ThruPad::extent(0))) + getField(def, ThruPad::extent(2));
        const int64_t h = int64_t(getField(def, ThruPad::extent(1))) + getField(def, ThruPad::extent(3));
        return w == h ? 0xff : w < h ? 0x88 : 0x22;
    }
    return 0;
}

// Returns the sides, as SegDirection bits, on which another pad of the component lies close. A
// missing component or one not at a quarter turn gives 1.
int PadNeighbourSides(int32_t comp, int pad, int layer) {
    const auto* c = static_cast<const uint8_t*>(CompGetPtr(comp));
    if (!c || getField(c, CompRec::rotation) % 5400 != 0)
        return 1;
    const PlacedPad p = placedPad(comp, pad, layer);
    int sides = 0;
    for (int other = 1, n = compPadCount(comp); other <= n; ++other) {
        if (other == pad)
            continue;
        const PlacedPad q = placedPad(comp, other, layer);
        const Box& b = q.box;
        // Close means nearer than twice the neighbour's longer side: a 10 by 30 neighbour gives
        // 60, so a gap of 59 counts and 60 does not. The neighbour must also overlap the pad along
        // the other axis.
        const int64_t w = 2 * std::max(int64_t(b.x2) - b.x1, int64_t(b.y2) - b.y1);
        const bool yOverlap = b.y1 <= p.box.y2 && p.box.y1 <= b.y2;
        const bool xOverlap = b.x1 <= p.box.x2 && p.box.x1 <= b.x2;
        if (yOverlap && b.x2 <= p.box.x1 && p.box.x1 - int64_t(b.x2) < w)
            sides |= 0x40;
        if (yOverlap && b.x1 >= p.box.x2 && int64_t(b.x1) - p.box.x2 < w)
            sides |= 0x4;
        if (xOverlap && b.y2 <= p.box.y1 && p.box.y1 - int64_t(b.y2) < w)
            sides |= 0x10;
        if (xOverlap && b.y1 >= p.box.y2 && int64_t(b.y1) - p.box.y2 < w)
            sides |= 0x1;
    }
    return sides;
}

namespace {

// The failure of an end rule: fail-fast and map marking fail; reporting writes type 1 at the end.
int endRuleFails(int32_t x, int32_t y, int layer, int index, int32_t comp, int pin) {
    DrcCheckState& s = drcState();
    // Marks a square of one unit at the end point, then fails below.
    if (s.mode == DrcMarkMap)
        DrcMarkMapRect(x, y, x + 1, y + 1, layer);
    if (s.mode == DrcFailFast || s.mode == DrcMarkMap)
        return 0;
    if (s.mode > DrcCountOnly)
        ComErrInt(2189223, s.mode);
    DrcPendingAt(x, y, layer, 1);
    setField(s.pending, ErrorRec::firstOffset, int16_t(index));
    DrcPendingB(comp > 0 ? compUid(comp) : 0, DrcKindComponent, pin);
    CheckAddError(x, y, layer);
    // With continueAfterError the answer is 1 although a marker was written, so the caller goes on
    // as if the rule had passed.
    return s.continueAfterError ? 1 : 0;
}

// Takes y before x, the reverse of endRuleFails; mixing them up would compile without complaint.
int DrcPadLayerRule(int layer, int32_t y, int32_t x, int32_t comp, int pin, int index) {
    if (layer == 0 || PadOnLayer(comp, pin, layer))
        return 1;
    return endRuleFails(x, y, layer, index, comp, pin);
}

int DrcPadExitRule(const void* c, int end, int next, int32_t comp, int pin, int layer, int index) {
    const auto* rec = comp > 0 ? static_cast<const uint8_t*>(CompGetPtr(comp)) : nullptr;
    // Exit directions are tied to the axes, so the rule is not applied to a component that is off
    // a quarter turn.
    if (rec && getField(rec, CompRec::rotation) % 5400 != 0)
        return 1;
    int longAxis = 0;
    const int allowed = PadExitDirections(comp, pin, layer, &longAxis);
    if (allowed == 0xff)
        return 1;
    const int d = SegDirection(cx(c, next) - cx(c, end), cy(c, next) - cy(c, end));
    // Passes a segment of no length, an allowed direction, or a side exit from a long pad with no
    // close neighbour there. With allowed 0x44 and a track going up (1), neighbours at 0x40 let it
    // pass, while neighbours at 0x1 make it fail.
    if (d == 0 || (d & allowed) || (longAxis && !(d & PadNeighbourSides(comp, pin, layer))))
        return 1;
    return endRuleFails(cx(c, end), cy(c, end), layer, index, comp, pin);
}

} // namespace

// Applies one rule to both ends of a connection: the exit direction if directions is set,
// otherwise whether the pad exists on the track's layer. The far end is looked at only when last
// is the final corner, and an end without a component is skipped.
int DrcConnEndsRule(const void* c, int skipFirst, int last, int directions) {
    const int n = cornerCount(c);
    if (n < 2)
        return 1;
    int result = 1;
    const int32_t from = getField(c, ConnRec::fromComp), to = getField(c, ConnRec::toComp);
    if (!skipFirst && from > 0) {
        const int pin = getField(c, ConnRec::fromPin);
        const int ok = directions ? DrcPadExitRule(c, 0, 1, from, pin, clayer(c, 0), 0)
                                  : DrcPadLayerRule(clayer(c, 0), cy(c, 0), cx(c, 0), from, pin, 0);
        if (!ok) {
            result = 0;
            // Only fail-fast leaves here; other modes go on to the far end, so both ends can be
            // marked.
            if (drcState().mode == DrcFailFast)
                return 0;
        }
    }
    if (last == n - 1 && to > 0) {
        const int pin = getField(c, ConnRec::toPin);
        // A corner's layer belongs to the segment that starts there, so the final segment takes it
        // from the last corner but one: with 5 corners, from corner 3.
        const int layer = clayer(c, n - 2);
        const int ok = directions ? DrcPadExitRule(c, n - 1, n - 2, to, pin, layer, last)
                                  : DrcPadLayerRule(layer, cy(c, n - 1), cx(c, n - 1), to, pin, last);
        if (!ok)
            result = 0;
    }
    return result;
}

} // namespace pcb
