// The connection clearance check: one stretch of a connection against the rules of tracks and
// vias (pad exits, jumper layers, via restrictions) and against every pad, connection,
// obstacle and text near it. The geometric tests reduce the other object to a rectangle, a
// segment with a half width, an arc, or a turned pad.
#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"
#include "pcb/drc/map_mode.h"
#include "pcb/drc/segment_points.h"

#include "drc_internal.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/errors.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <cstdlib>
#include <unordered_set>

namespace pcb {

using namespace boarddb;
using namespace drc;

// While nonzero, ConnCheckConn leaves out its via-to-via test of two connections of one net; such
// a pair is then checked only when the net has NetFlagNoSharing.
int DrcSkipSameNetVias = 0;

namespace {

// The connection-check state, set before each neighbour test.
struct ConnCheck {
    int32_t curObject = 0; // the connection's own id, or minus the neighbour's id for pads, obstacles, texts
    int curNet = 0;        // the net the clearance is taken against
    int otherClass = 0;    // 0 track, 1 pad, 2 via
    // With otherKind this names the neighbour in a marker when curObject is negative; a kind of 0
    // is taken as an obstacle.
    int32_t otherId = 0;
    uint8_t otherKind = 0;
    // Nonzero only during a call of ConnCheckEdited. Like the rest of this state they live in one
    // static object, so two connection checks must not run at the same time.
    int edited = 0, skipPads = 0, skipViaRules = 0;
} cc;

// Net 0 and numbers past the last net have no flags, so callers need no range test of their own.
uint16_t netFlags(int net) {
    if (net <= 0 || net > header().netCount)
        return 0;
    return getField(static_cast<const uint8_t*>(NetGetPtr(net)), NetRec::flags);
}

// The largest rule wins: a class clearance of 150, a net rule of 200 on the connection and one of
// 180 on the other net give 200. A net of 0 adds nothing.
int32_t DrcClearance(int layer, int classThis, const void* c, int classOther, int net) {
    DrcRouteMap& map = drcRouteMap();
    int32_t e = map.clearance(layer, classOther, classThis);
    e = std::max(e, map.netSpacing(connNet(c), layer));
    if (net > 0)
        e = std::max(e, map.netSpacing(net, layer));
    return e;
}

// Says on which sides of the box, grown by m, the point lies: 8 right, 4 left, 2 below, 1 above. A
// point exactly at distance m counts as outside, in step with the rule that a distance equal to
// the clearance passes.
int outcode(int64_t x, int64_t y, const Box& b, int64_t m) {
    int code = 0;
    if (x >= b.x2 + m)
        code |= 8;
    if (x <= b.x1 - m)
        code |= 4;
    if (y <= b.y1 - m)
        code |= 2;
    if (y >= b.y2 + m)
        code |= 1;
    return code;
}

// If both ends lie beyond the same side, the segment cannot come within the margin. Codes 8 and 9
// share bit 8 and are apart; 8 and 1 share none, so the segment may cut the corner and must be
// measured.
bool segmentApart(const void* o, int i, const Box& b, int64_t margin) {
    return (outcode(cx(o, i), cy(o, i), b, margin) & outcode(cx(o, i + 1), cy(o, i + 1), b, margin)) != 0;
}

// Whether segment i of o lies on the layer and is an arc (its middle the next corner).
bool segmentIsArc(const void* o, int i) {
    // The count is tested first because an arc takes three corners, i to i + 2. Loops that meet an
    // arc therefore step over one extra corner.
    return i + 2 < cornerCount(o) && arcMiddle(o, i + 1);
}

// What the shape under test is, for the marker's second object.
struct Other {
    int32_t comp = 0; // component id of a pad (0 when the shape is no pad)
    int pin = 0;
    int net = 0;
    bool textShape = false; // checkConnRect's shape is a text
};

// A violation found by a geometric test: fails in modes 1 and 2, reports in 0 and 3.
int violation(int type, int32_t x, int32_t y, int layer, int index, const void* o, int32_t oId, int oIndex,
              const Other& s, int32_t measured, int32_t required) {
    DrcCheckState& st = drcState();
    // The map is marked before the failure is returned. The box is one unit wide here;
    // DrcMarkMapRect grows it by a cell each way.
    if (st.mode == DrcMarkMap)
        DrcMarkMapRect(x, y, x + 1, y + 1, layer);
    if (st.mode == DrcFailFast || st.mode == DrcMarkMap)
        return 0;
    if (st.mode > DrcCountOnly)
        ComErrInt(2166028, st.mode);
    (void)o;
    // ConnCheckRange has already put the connection into the record as first object; this adds the
    // place, the type and the offset.
    DrcPendingAt(x, y, layer, type);
    setField(st.pending, ErrorRec::firstOffset, int16_t(index));
    // When curObject is negative, o is the checked connection itself, so the second object must
    // come from cc. When it is positive, o is the neighbouring connection and oId names it. A pad
    // takes precedence over both, and is named by its component's uid and pin.
    if (s.comp != 0)
        DrcPendingB(compUid(s.comp), DrcKindComponent, s.pin);
    else if (cc.curObject < 0 && s.textShape)
        DrcPendingB(cc.otherId, DrcKindText, 0);
    else if (cc.curObject < 0)
        DrcPendingB(cc.otherId, cc.otherKind ? cc.otherKind : uint8_t(DrcKindObstacle), 0);
    else
        DrcPendingB(oId, DrcKindConnection, oIndex);
    DrcPendingMeasure(measured, required);
    CheckAddError(x, y, layer);
    // A result of 1 lets the geometric test go on after a marker, so one pair of objects can give
    // several; 0 ends it at the first.
    return st.continueAfterError ? 1 : 0;
}

// Tests the vias of o at corners first..last against a shape whose distance to a via pad is
// given by `gap` (distance minus the via's reach); phase-one part of every geometric test.
template <class Gap>
int viasAgainst(const void* o, int32_t oId, int first, int last, int layer, const Other& s, int32_t e,
                Gap gap) {
    // The range includes the last corner because vias sit on corners; the track loops stop one
    // earlier, since a segment needs the corner after it.
    for (int i = first; i <= last; ++i) {
        const int v = cvia(o, i);
        if (v == 0)
            continue;
        const ViaPad vp = viaPad(v, layer);
        if (vp.shape == ThruShapeNone)
            continue;
        const int64_t d = gap(cx(o, i), cy(o, i), vp);
        // A gap equal to the clearance passes. Overlap makes d negative, and the marker then shows
        // 0 as the measured distance.
        if (d < e)
            if (violation(3, cx(o, i), cy(o, i), layer, i, o, oId, i, s, int32_t(std::max<int64_t>(d, 0)),
                          e) == 0)
                return 0;
    }
    return 1;
}

// The core of an oblong via pad: the segment between the centres of its round ends, and their
// radius (half the pad's smaller side).
struct ViaCore {
    int32_t ax, ay, bx, by, radius;
};
ViaCore oblongCore(int32_t x, int32_t y, const ViaPad& v) {
    // For a pad 400 wide and 200 high at (0, 0) the box is (-200, -100) to (200, 100) and m is
    // 100. The core runs from (-100, 0) to (100, 0) with radius 100.
    const Box vb{x - v.e[0], y - v.e[1], x + v.e[2], y + v.e[3]};
    const int32_t m = std::min(vb.x2 - vb.x1, vb.y2 - vb.y1) / 2;
    return {vb.x1 + m, vb.y1 + m, vb.x2 - m, vb.y2 - m, m};
}

// A via pad's distance to a rectangle, less its own size (any shape: round pads by their
// radius, the others by their extents; oblong pads by their core and half their width).
int64_t viaToRect(int32_t x, int32_t y, const ViaPad& v, const Box& b) {
    if (roundShape(v.shape))
        return int64_t(DistPointRect(x, y, b.x1, b.y1, b.x2, b.y2)) - v.radius();
    if (oblongShape(v.shape)) {
        const ViaCore k = oblongCore(x, y, v);
        return int64_t(DistSegRect(k.ax, k.ay, k.bx, k.by, b.x1, b.y1, b.x2, b.y2)) - k.radius;
    }
    return DistRectRect(x - v.e[0], y - v.e[1], x + v.e[2], y + v.e[3], b.x1, b.y1, b.x2, b.y2);
}

int64_t viaToSeg(int32_t x, int32_t y, const ViaPad& v, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    if (roundShape(v.shape))
        return int64_t(DistPointSeg(x, y, ax, ay, bx, by)) - v.radius();
    if (oblongShape(v.shape)) {
        const ViaCore k = oblongCore(x, y, v);
        return int64_t(DistSegSeg(k.ax, k.ay, k.bx, k.by, ax, ay, bx, by)) - k.radius;
    }
    // A segment given here is a centre line without width; checkConnSeg subtracts its half width
    // from the result.
    return DistSegRect(ax, ay, bx, by, x - v.e[0], y - v.e[1], x + v.e[2], y + v.e[3]);
}

int64_t viaToArc(int32_t x, int32_t y, const ViaPad& v, const DbArc& a) {
    // The magnitude is taken before the radius is subtracted, so a distance that comes back with a
    // sign cannot make a far pad look close.
    if (roundShape(v.shape))
        return int64_t(std::abs(DistPointArc(x, y, &a))) - v.radius();
    if (oblongShape(v.shape)) {
        const ViaCore k = oblongCore(x, y, v);
        return int64_t(std::abs(DistSegArc(k.ax, k.ay, k.bx, k.by, &a))) - k.radius;
    }
    return std::abs(DistRectArc(x - v.e[0], y - v.e[1], x + v.e[2], y + v.e[3], &a));
}

int checkConnRect(const void* o, int32_t oId, int first, int last, Box b, int layer, const Other& s,
                  int mode) {
    // The box tests and distances need ordered corners; b is a copy, so the caller's box stays as
    // it was.
    if (b.x1 > b.x2)
        std::swap(b.x1, b.x2);
    if (b.y1 > b.y2)
        std::swap(b.y1, b.y2);
    // Mode 1 tests the vias only, mode 2 the tracks only, mode 0 both. ConnCheckPad hands its pass
    // number straight through as this mode.
    if (mode != 2) {
        int32_t e = DrcClearance(layer, DrcClassVia, o, cc.otherClass, cc.curNet);
        // For a pad its own net's spacing rule counts too, on top of the net held in cc.
        if (s.comp != 0)
            e = std::max(e, drcRouteMap().netSpacing(s.net, layer));
        if (!viasAgainst(o, oId, first, last, layer, s, e,
                         [&](int32_t x, int32_t y, const ViaPad& v) { return viaToRect(x, y, v, b); }))
            return 0;
    }
    if (mode == 1)
        return 1;
    int32_t e = DrcClearance(layer, DrcClassTrack, o, cc.otherClass, cc.curNet);
    if (s.comp != 0)
        e = std::max(e, drcRouteMap().netSpacing(s.net, layer));
    // The marker of a track violation goes to the middle of the rectangle. The sum is taken in 64
    // bits because two large coordinates can overflow 32.
    const int32_t mx = int32_t((int64_t(b.x1) + b.x2) >> 1), my = int32_t((int64_t(b.y1) + b.y2) >> 1);
    for (int i = first; i < last; ++i) {
        if (clayer(o, i) != layer) {
            // An arc on another layer must be skipped with its middle corner, or its second half
            // would be read as a straight segment.
            if (segmentIsArc(o, i))
                ++i;
            continue;
        }
        const int32_t h = cwidth(o, i) >> 1;
        if (segmentIsArc(o, i)) {
            const DbArc a = connArc(o, i);
            const Box ext = arcBox(a);
            // The arc's first corner is kept for the marker while i moves on to the middle corner;
            // the loop then steps to the arc's end.
            const int seg = i++;
            // Comparing the boxes first saves the exact arc distance for rectangles that are
            // clearly far away.
            if (DistRectRect(b.x1, b.y1, b.x2, b.y2, ext.x1, ext.y1, ext.x2, ext.y2) >= int64_t(e) + h)
                continue;
            const int64_t d = std::abs(DistRectArc(b.x1, b.y1, b.x2, b.y2, &a));
            if (d < int64_t(e) + h &&
                violation(2, mx, my, layer, seg, o, oId, seg, s, int32_t(d - h), e) == 0)
                return 0;
            continue;
        }
        if (segmentApart(o, i, b, int64_t(e) + h))
            continue;
        const int64_t d = DistSegRect(cx(o, i), cy(o, i), cx(o, i + 1), cy(o, i + 1), b.x1, b.y1, b.x2, b.y2);
        // The distance is to the centre line, so half the width is added to the clearance. With
        // width 100, clearance 150 and distance 180, 180 is below 200 and the test fails with 130
        // measured.
        if (d < int64_t(h) + e && violation(2, mx, my, layer, i, o, oId, i, s, int32_t(d - h), e) == 0)
            return 0;
    }
    return 1;
}

// The other shape is a segment with half width h, which also covers round pads (both ends equal)
// and oblong ones (their core). Modes are as in checkConnRect.
int checkConnSeg(const void* o, int32_t oId, int first, int last, int32_t x1, int32_t y1, int32_t x2,
                 int32_t y2, int layer, int32_t h, const Other& s, int mode) {
    const Box b = widen({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}, h);
    if (mode != 2) {
        int32_t e = DrcClearance(layer, DrcClassVia, o, cc.otherClass, cc.curNet);
        if (s.comp != 0)
            e = std::max(e, drcRouteMap().netSpacing(s.net, layer));
        if (!viasAgainst(o, oId, first, last, layer, s, e, [&](int32_t x, int32_t y, const ViaPad& v) {
                return viaToSeg(x, y, v, x1, y1, x2, y2) - h;
            }))
            return 0;
    }
    if (mode == 1)
        return 1;
    int32_t e = DrcClearance(layer, DrcClassTrack, o, cc.otherClass, cc.curNet);
    if (s.comp != 0)
        e = std::max(e, drcRouteMap().netSpacing(s.net, layer));
    for (int i = first; i < last; ++i) {
        if (clayer(o, i) != layer) {
            if (segmentIsArc(o, i))
                ++i;
            continue;
        }
        const int32_t hw = cwidth(o, i) >> 1;
        const int64_t g = int64_t(hw) + e;
        SegPoint p, q;
        if (segmentIsArc(o, i)) {
            const DbArc a = connArc(o, i);
            const Box ext = arcBox(a);
            const int seg = i++;
            if (DistRectRect(b.x1, b.y1, b.x2, b.y2, ext.x1, ext.y1, ext.x2, ext.y2) >= g + h)
                continue;
            const int64_t d = std::abs(DistSegArc(x1, y1, x2, y2, &a));
            if (d >= g + h)
                continue;
            // The nearest points are taken on the arc's chord and serve only to place the marker;
            // the distance to the arc itself has already decided the violation.
            nearestSegPoints(p, q, {a.startX, a.startY}, {a.endX, a.endY}, {x1, y1}, {x2, y2});
            if (violation(2, int32_t((int64_t(p.x) + q.x) >> 1), int32_t((int64_t(p.y) + q.y) >> 1), layer,
                          seg, o, oId, seg, s, int32_t(d - hw - h), e) == 0)
                return 0;
            continue;
        }
        // The box b was widened by h above, so the margin here is g without h; the exact test
        // below works on the centre line and needs g + h.
        if (segmentApart(o, i, b, g))
            continue;
        const int64_t d = DistSegSeg(cx(o, i), cy(o, i), cx(o, i + 1), cy(o, i + 1), x1, y1, x2, y2);
        if (d >= g + h)
            continue;
        // Puts the marker midway between the closest points of the two centre lines, which is in
        // the gap and not at a corner that may be far off.
        nearestSegPoints(p, q, {cx(o, i), cy(o, i)}, {cx(o, i + 1), cy(o, i + 1)}, {x1, y1}, {x2, y2});
        if (violation(2, int32_t((int64_t(p.x) + q.x) >> 1), int32_t((int64_t(p.y) + q.y) >> 1), layer, i, o,
                      oId, i, s, int32_t(d - hw - h), e) == 0)
            return 0;
    }
    return 1;
}

// The arc of a connection (its first corner at (ax, ay), where a marker goes) against o.
int checkConnArc(const void* o, int32_t oId, int first, int last, const DbArc& arc, int32_t ax, int32_t ay,
                 int layer, int32_t h) {
    // No pad is involved, so the empty shape makes violation name the neighbouring connection as
    // second object.
    const Other none;
    const int32_t ev = DrcClearance(layer, DrcClassVia, o, cc.otherClass, cc.curNet);
    if (!viasAgainst(o, oId, first, last, layer, none, ev,
                     [&](int32_t x, int32_t y, const ViaPad& v) { return viaToArc(x, y, v, arc) - h; }))
        return 0;
    const int32_t e = DrcClearance(layer, DrcClassTrack, o, cc.otherClass, cc.curNet);
    const Box ext = arcBox(arc);
    for (int i = first; i < last; ++i) {
        if (clayer(o, i) != layer) {
            if (segmentIsArc(o, i))
                ++i;
            continue;
        }
        const int32_t hw = cwidth(o, i) >> 1;
        // The arc's box is not widened by h as it is in checkConnSeg, so h is part of g here and
        // must stay in it for the quick test below.
        const int64_t g = int64_t(hw) + e + h;
        int64_t d;
        const int seg = i;
        if (segmentIsArc(o, i)) {
            const DbArc a = connArc(o, i++);
            d = std::abs(DistArcArc(&arc, &a));
        } else {
            if (segmentApart(o, i, ext, g))
                continue;
            d = std::abs(DistSegArc(cx(o, i), cy(o, i), cx(o, i + 1), cy(o, i + 1), &arc));
        }
        if (d < g && violation(2, ax, ay, layer, seg, o, oId, seg, none, int32_t(d - hw - h), e) == 0)
            return 0;
    }
    return 1;
}

// A pad turned by other than quarter turns: measured exactly against its turned shape.
int checkConnRotPad(const void* o, int32_t oId, int first, int last, const PlacedPad& p, const Other& s,
                    int layer, int mode) {
    if (mode != 2) {
        const int32_t e = DrcClearance(layer, DrcClassVia, o, cc.otherClass, cc.curNet);
        for (int i = first; i <= last; ++i) {
            const int v = cvia(o, i);
            // A corner without a via gets a default ViaPad and relies on its shape being
            // ThruShapeNone, which the next test skips.
            const ViaPad vp = v ? viaPad(v, layer) : ViaPad{};
            if (vp.shape == ThruShapeNone)
                continue;
            // The via is taken as a circle of its full reach, whatever its shape, around the
            // corner.
            const int64_t d = int64_t(DistPntPad(s.comp, s.pin, layer, cx(o, i), cy(o, i))) - vp.reach();
            if (d < e && violation(3, cx(o, i), cy(o, i), layer, i, o, oId, i, s,
                                   int32_t(std::max<int64_t>(d, 0)), e) == 0)
                return 0;
        }
    }
    if (mode == 1)
        return 1;
    const int32_t e = DrcClearance(layer, DrcClassTrack, o, cc.otherClass, cc.curNet);
    for (int i = first; i < last; ++i) {
        if (clayer(o, i) != layer) {
            if (segmentIsArc(o, i))
                ++i;
            continue;
        }
        const int32_t hw = cwidth(o, i) >> 1;
        int64_t d;
        const int seg = i;
        if (segmentIsArc(o, i)) {
            const DbArc a = connArc(o, i++);
            d = std::abs(DistRectArc(p.box.x1, p.box.y1, p.box.x2, p.box.y2, &a));
        } else {
            if (segmentApart(o, i, p.box, int64_t(e) + hw))
                continue;
            d = DistSegPad(s.comp, s.pin, layer, cx(o, i), cy(o, i), cx(o, i + 1), cy(o, i + 1));
        }
        const int32_t mx = int32_t((int64_t(cx(o, seg)) + cx(o, seg + 1)) >> 1);
        const int32_t my = int32_t((int64_t(cy(o, seg)) + cy(o, seg + 1)) >> 1);
        if (d < int64_t(hw) + e && violation(2, mx, my, layer, seg, o, oId, seg, s, int32_t(d - hw), e) == 0)
            return 0;
    }
    return 1;
}

// Tests one pad on each routing layer where it has copper and returns 0 at the first layer that
// fails. The pass number is the mode of the geometric tests: 0 for vias and tracks, 1 for vias
// only.
int ConnCheckPad(const void* c, int32_t obj, int first, int last, int32_t comp, int pin, int net, int pass) {
    if (comp == 0)
        return 1;
    // A connection must touch the pads it ends on, so these pass at once. The exception is pass 1
    // of an edited connection, which holds its vias against its own end pads as well.
    if (!(cc.edited && pass != 0)) {
        if ((getField(c, ConnRec::fromComp) == comp && getField(c, ConnRec::fromPin) == pin) ||
            (getField(c, ConnRec::toComp) == comp && getField(c, ConnRec::toPin) == pin))
            return 1;
    }
    Other s{comp, pin, net, false};
    for (int layer : routingLayers()) {
        if (!padMayBeOn(comp, pin, layer))
            continue;
        const PlacedPad p = placedPad(comp, pin, layer);
        if (!p.present)
            continue;
        // A pad that permits vias under it is waived for connections of its own net, and for the
        // remaining layers too, since this leaves the whole function.
        if (net == connNet(c) && (p.symFlags & SymPadViasUnder))
            return 1;
        int ok;
        // Turning a round pad changes nothing, so only other shapes with an angle need the exact
        // test. Rectangles go by their box, and the rest by a core segment with a radius.
        if (p.angle != 0 && !roundShape(p.shape))
            ok = checkConnRotPad(c, obj, first, last, p, s, layer, pass);
        else if (rectShape(p.shape))
            ok = checkConnRect(c, obj, first, last, p.box, layer, s, pass);
        else
            ok = checkConnSeg(c, obj, first, last, p.ax, p.ay, p.bx, p.by, layer, p.radius, s, pass);
        if (!ok)
            return 0;
    }
    return 1;
}

// Whether two connections that share their start leave it on one layer in one direction.
int ConnStartsAlong(const void* a, const void* b) {
    // The result is 1 when the two share their start but part there, by layer or by direction.
    // Different starts, a connection of a single corner, or the same layer and direction give 0.
    if (cx(a, 0) != cx(b, 0) || cy(a, 0) != cy(b, 0))
        return 0;
    if (cornerCount(a) < 2 || cornerCount(b) < 2)
        return 0;
    if (clayer(a, 0) == clayer(b, 0) && SegDirection(cx(a, 1) - cx(a, 0), cy(a, 1) - cy(a, 0)) ==
                                            SegDirection(cx(b, 1) - cx(b, 0), cy(b, 1) - cy(b, 0)))
        return 0;
    return 1;
}

// The connection reversed (corners in the other order, each segment's layer and width moved to
// its new start corner).
void reversed(const void* c, ConnBuf& out) {
    const int n = cornerCount(c);
    // The record is copied whole, so net and end components stay as they are in c; only the
    // corners are turned round.
    std::copy_n(static_cast<const uint8_t*>(c), size_t(ConnRec::sizeFor(n)), out.r.begin());
    for (int i = 0; i < n; ++i) {
        uint8_t* d = corner(out.data(), i);
        const uint8_t* s = corner(c, n - 1 - i);
        std::copy_n(s, ConnCorner::size, d);
        // Corner i starts the segment that ran from n - 2 - i before. With 3 corners and segment
        // layers 1, 2 the result has layers 2, 1, and the last corner, which starts none, gets
        // layer and width 0.
        const int seg = n - 2 - i;
        setField(d, ConnCorner::layer, uint8_t(seg >= 0 ? clayer(c, seg) : 0));
        setField(d, ConnCorner::width, seg >= 0 ? cwidth(c, seg) : 0);
    }
}

// The via at corner i of c against the copper of `other` (its corners first..last): a round or
// oblong pad as a segment with a half width, the other shapes as their rectangle.
int viaOfCAgainstRange(const void* c, int i, const void* other, int32_t otherId, int first, int last,
                       int layer) {
    const ViaPad vp = viaPad(cvia(c, i), layer);
    const Other none;
    if (roundShape(vp.shape))
        return checkConnSeg(other, otherId, first, last, cx(c, i), cy(c, i), cx(c, i), cy(c, i), layer,
                            vp.radius(), none, 0);
    if (oblongShape(vp.shape)) {
        const ViaCore k = oblongCore(cx(c, i), cy(c, i), vp);
        return checkConnSeg(other, otherId, first, last, k.ax, k.ay, k.bx, k.by, layer, k.radius, none, 0);
    }
    return checkConnRect(other, otherId, first, last,
                         {cx(c, i) - vp.e[0], cy(c, i) - vp.e[1], cx(c, i) + vp.e[2], cy(c, i) + vp.e[3]},
                         layer, none, 0);
}

int viaOfCAgainst(const void* c, int i, const void* other, int32_t otherId, int layer, bool onlyVias) {
    const int v = cvia(c, i);
    if (viaPad(v, layer).shape == ThruShapeNone)
        return 1;
    const int on = cornerCount(other);
    if (!onlyVias)
        return viaOfCAgainstRange(c, i, other, otherId, 0, on - 1, layer);
    // A range of a single corner has no segment, so each call tests just the via at corner j.
    for (int j = 0; j < on; ++j) {
        // The same padstack at the same place is one via shared by both connections and not a
        // conflict.
        if (cvia(other, j) == 0 ||
            (cx(other, j) == cx(c, i) && cy(other, j) == cy(c, i) && cvia(other, j) == v))
            continue;
        if (!viaOfCAgainstRange(c, i, other, otherId, j, j, layer))
            return 0;
    }
    return 1;
}

int ConnCheckConn(const void* c, int first, int last, int32_t otherId) {
    const uint8_t* other = connPtr(otherId);
    const int net = connNet(c), onet = connNet(other);
    const std::vector<int> layers = routingLayers();
    if (net == onet) {
        // Two connections of one net may touch, but in a pure spacing run, or for an edited
        // connection, their vias must still keep apart. The option word must equal SpacingOnly;
        // one more bit set turns this off outside edits.
        if ((drcState().options == drcopt::SpacingOnly || cc.edited == 1) && DrcSkipSameNetVias == 0) {
            cc.otherClass = DrcClassVia;
            for (int i = first; i <= last; ++i)
                if (cvia(c, i))
                    for (int layer : layers)
                        if (!viaOfCAgainst(c, i, other, otherId, layer, true))
                            return 0;
            return 1;
        }
        if (!(netFlags(net) & NetFlagNoSharing))
            return 1;
    }
    const int n = cornerCount(c);
    // True when either net carries NetFlagNoSharing. Then a common pin does not excuse the pair,
    // and the rest of the two connections is still checked.
    const bool sharing = (netFlags(net) & NetFlagNoSharing) || (netFlags(onet) & NetFlagNoSharing);
    for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
        const int32_t oc = getField(other, ConnRec::comp(end));
        const int op = getField(other, ConnRec::pin(end));
        if (oc == 0)
            continue;
        const bool reverse = end == ConnEnd::To;
        // The neighbour has an end on the pin where c starts. In report mode that is a type 5
        // marker if the nets differ; without the no-sharing flag the pair then passes as a whole.
        if (getField(c, ConnRec::fromComp) == oc && getField(c, ConnRec::fromPin) == op) {
            if (drcState().mode == DrcReport && net != onet) {
                DrcPendingAt(cx(c, 0), cy(c, 0), 0, 5);
                setField(drcState().pending, ErrorRec::firstOffset, int16_t(0));
                DrcPendingB(compUid(oc), DrcKindComponent, op);
                CheckAddError(cx(c, 0), cy(c, 0), 0);
            }
            if (!sharing)
                return 1;
            ConnBuf r;
            if (reverse)
                reversed(other, r);
            // Connections that part at the pin are bound to be close there, so corner 0 and the
            // segment from it leave the stretch. The neighbour is first turned round if it ends at
            // the pin, because the comparison looks at starts.
            if (first == 0 && ConnStartsAlong(c, reverse ? r.data() : other))
                first = 1;
        }
        if (getField(c, ConnRec::toComp) == oc && getField(c, ConnRec::toPin) == op) {
            if (drcState().mode == DrcReport && net != onet) {
                DrcPendingAt(cx(c, n - 1), cy(c, n - 1), 0, 5);
                setField(drcState().pending, ErrorRec::firstOffset, int16_t(1));
                DrcPendingB(compUid(oc), DrcKindComponent, op);
                CheckAddError(cx(c, n - 1), cy(c, n - 1), 0);
            }
            if (!sharing)
                return 1;
            ConnBuf rc, ro;
            reversed(c, rc);
            if (!reverse)
                reversed(other, ro);
            if (last == n - 1 && ConnStartsAlong(rc.data(), reverse ? other : ro.data()))
                last = n - 2;
        }
    }
    // Trimming the shared ends can leave nothing: a stretch of corner 0 alone becomes 1 to 0.
    if (first > last)
        return 1;
    // The roles are swapped from here on: a via or segment of c is the fixed shape and the
    // neighbour is walked corner by corner. otherClass therefore holds the class of the part taken
    // from c.
    cc.otherClass = DrcClassVia;
    for (int i = first; i <= last; ++i)
        if (cvia(c, i))
            for (int layer : layers)
                if (!viaOfCAgainst(c, i, other, otherId, layer, false))
                    return 0;
    cc.otherClass = DrcClassTrack;
    const int on = cornerCount(other);
    for (int i = first; i < last; ++i) {
        const int layer = clayer(c, i);
        // Segments on layer 0 or on a layer without routing have no copper to test; an arc there
        // is skipped with its middle corner.
        if (layer == 0 || !drcRouteMap().routingLayer(layer)) {
            if (segmentIsArc(c, i))
                ++i;
            continue;
        }
        const int32_t h = cwidth(c, i) >> 1;
        int ok;
        if (segmentIsArc(c, i)) {
            ok = checkConnArc(other, otherId, 0, on - 1, connArc(c, i), cx(c, i), cy(c, i), layer, h);
            ++i;
        } else {
            ok = checkConnSeg(other, otherId, 0, on - 1, cx(c, i), cy(c, i), cx(c, i + 1), cy(c, i + 1),
                              layer, h, Other{}, 0);
        }
        if (!ok)
            return 0;
    }
    return 1;
}

// A corner touches the layers of the segment that leaves it and of the one that arrives; corner 0
// has no arriving segment.
bool cornerOnLayer(const void* c, int i, int layer) {
    return clayer(c, i) == layer || (i > 0 && clayer(c, i - 1) == layer);
}

int ConnCheckObstacle(int32_t owner, const void* c, int32_t obj, int first, int last, int32_t obsId) {
    static std::vector<uint8_t> scratch; // one obstacle at a time; its memory stays
    // An owner of 1 or more is the component that places the obstacle; anything lower means it
    // stands on the board itself.
    const uint8_t* o = placedObstacle(obsId, owner >= 1 ? owner : 0, scratch);
    const int kind = getField(o, ObsRec::obsKind);
    const int16_t pinRef = getField(o, ObsRec::net);
    if (kind == 2)
        return 1;
    // An obstacle tied to a pin counts as a pad, so the pad clearance applies instead of the track
    // clearance the caller set.
    if (pinRef < 0 && pinRef != ObsRec::noNet)
        cc.otherClass = DrcClassPad;
    const int n = getField(o, ObsRec::cornerCount);
    const int32_t half = getField(o, ObsRec::width) / 2;
    const int objLayer = getField(o, ObsRec::layer);
    std::vector<int> layers;
    // An obstacle on a layer that is not for routing leaves the list empty, and the connection
    // passes.
    if (objLayer != 0) {
        if (drcRouteMap().routingLayer(objLayer))
            layers.push_back(objLayer);
    } else {
        layers = routingLayers();
    }
    const Other none;
    int result = 1;
    const bool closed = n >= 3;
    for (int layer : layers) {
        // Via keep-outs do not restrain tracks, so their edges are not tested; only the corners
        // with vias are looked at below.
        if (kind != ObsKindViaKeepout) {
            bool failed = false;
            for (int j = 0; j + 1 < n && !failed; ++j) {
                const uint8_t* a = element(o, ObsRec::corners, j);
                const uint8_t* b = element(o, ObsRec::corners, j + 1);
                failed =
                    !checkConnSeg(c, obj, first, last, getField(a, ObsCorner::x), getField(a, ObsCorner::y),
                                  getField(b, ObsCorner::x), getField(b, ObsCorner::y), layer, half, none, 0);
            }
            if (failed)
                return 0;
        }
        // These kinds block by their edges alone, and a shape with fewer than three corners has no
        // inside to test.
        if (kind == ObsKindFreeTrace || kind == ObsKindDetail || kind == ObsKindCopperVoid ||
            kind == ObsKindCopperPour || !closed)
            continue;
        for (int i = first; i <= last; ++i) {
            const int v = cvia(c, i);
            if (v == 0 || kind == ObsKindTraceKeepout || viaPad(v, layer).shape == ThruShapeNone)
                continue;
            // The edge test misses a via that lies wholly inside a large shape, far from its
            // edges, so its centre is tested as well. For the board outline the sense turns round:
            // a via outside it fails.
            const bool inside = IntPointPoly(cx(c, i), cy(c, i), o) != 0;
            if (kind == ObsKindBoardOutline ? !inside : inside) {
                violation(3, cx(c, i), cy(c, i), layer, i, c, obj, i, none, 0, 0);
                return 0;
            }
        }
        // Finds tracks that run inside the area without coming near an edge. One corner is enough
        // to report, so the loop ends after the first on each layer.
        for (int i = first; i <= last; ++i) {
            if (!cornerOnLayer(c, i, layer) || arcMiddle(c, i))
                continue;
            if (kind == ObsKindViaKeepout && cvia(c, i) == 0)
                continue;
            const bool inside = IntPointPoly(cx(c, i), cy(c, i), o) == 1;
            const bool bad = kind == ObsKindBoardOutline ? IntPointPoly(cx(c, i), cy(c, i), o) == 0 : inside;
            if (bad) {
                // When violation allows the check to continue, the marker has been made but the
                // result stays 1.
                if (violation(2, cx(c, i), cy(c, i), layer, i, c, obj, i, none, 0, 0) == 0)
                    result = 0;
                break;
            }
        }
    }
    return result;
}

int ConnCheckText(int32_t owner, int32_t textId, const void* c, int32_t obj, int first, int last) {
    uint8_t t[TextRec::size];
    TextGetAbs(textId, owner > 0 ? owner : 0, t);
    const DbBox e = getBox(t, TextRec::extents);
    // The extents are those of the strokes' centre lines as far as this test goes: half the stroke
    // width is added on every side.
    const Box b = widen({e.left, e.bottom, e.right, e.top}, getField(t, TextRec::strokeWidth) / 2);
    const int tl = getField(t, TextRec::layer);
    const std::vector<int> layers = tl != 0 ? std::vector<int>{tl} : routingLayers();
    Other s;
    // Without this, violation would name the text as an obstacle in the marker.
    s.textShape = true;
    for (int layer : layers)
        if (drcRouteMap().routingLayer(layer) && !checkConnRect(c, obj, first, last, b, layer, s, 0))
            return 0;
    return 1;
}

// Looks for the first segment on a jumper layer that cannot be a jumper, because of its ends, its
// direction or its length, and returns 0 there, with at most one marker.
int ConnCheckJumpers(const void* c, int first, int last) {
    const int n = cornerCount(c);
    DrcRouteMap& map = drcRouteMap();
    for (int k = first; k < last && k + 1 < n; ++k) {
        const int layer = clayer(c, k);
        if (layer == 0 || !map.routingLayer(layer) || !(map.layerFlags(layer) & LevFlagJumper))
            continue;
        const int32_t dx = cx(c, k + 1) - cx(c, k), dy = cy(c, k + 1) - cy(c, k);
        // Each end needs a via, unless the segment beyond it is on layer 0; an end of the
        // connection itself has no such excuse. Arcs and slanted segments are refused, flag 0x200
        // refuses vertical ones and 0x100 horizontal ones.
        bool bad = (cvia(c, k) == 0 && (k == 0 || clayer(c, k - 1) != 0)) ||
                   (cvia(c, k + 1) == 0 && (k + 1 == n - 1 || clayer(c, k + 1) != 0)) ||
                   arcMiddle(c, k + 1) || (dx == 0 && (map.layerFlags(layer) & 0x200)) ||
                   (dx != 0 && dy != 0) || (dy == 0 && (map.layerFlags(layer) & 0x100));
        if (!bad) {
            // The length must match one listed for the layer exactly: with 500 and 1000 listed,
            // 750 is refused. A layer with no list takes any length.
            const int32_t length = DistPointPoint(cx(c, k), cy(c, k), cx(c, k + 1), cy(c, k + 1));
            uint8_t a[AttrRec::size];
            bool any = false, listed = false;
            AttrSearch(AttrKeyJumperLength, DbKind::Lev, layer, 0);
            while (AttrNext(a)) {
                // Records of another key or layer are passed over, so they neither count as a list
                // nor allow a length.
                if (getField(a, AttrRec::key) != AttrKeyJumperLength ||
                    getField(a, AttrRec::majorKind) != DbKind::Lev || getField(a, AttrRec::majorId) != layer)
                    continue;
                any = true;
                listed = listed || getField(a, AttrRec::number) == length;
            }
            bad = any && !listed;
        }
        if (!bad)
            continue;
        const int m = drcState().mode;
        if (m == DrcReport || m == DrcCountOnly) {
            DrcPendingAt(int32_t((int64_t(cx(c, k)) + cx(c, k + 1)) >> 1),
                         int32_t((int64_t(cy(c, k)) + cy(c, k + 1)) >> 1), layer, 9);
            setField(drcState().pending, ErrorRec::firstOffset, int16_t(k));
            CheckAddError(cx(c, k), cy(c, k), layer);
        }
        return 0;
    }
    return 1;
}

bool hasJumperLayer() {
    DrcRouteMap& map = drcRouteMap();
    for (int l = 1; l <= map.layerCount(); ++l)
        if (map.layerFlags(l) & LevFlagJumper)
            return true;
    return false;
}

// The neighbours of corners first..last: around each via on every layer, along each segment on
// its layer, each listed once.
void stretchNeighbours(const void* c, int first, int last, QTreeGatherList& out) {
    out.clear();
    // Kept from call to call (cleared, their memory stays): every check gathers many times.
    static std::unordered_set<uint64_t> seen;
    static QTreeGatherList part;
    seen.clear();
    DrcRouteMap& map = drcRouteMap();
    auto take = [&]() {
        for (const QTreeGatherItem& it : part) {
            // The key packs the kind above bit 40, the id from bit 16 and the sub-id below.
            // Connections drop the sub-id, because ConnCheckConn takes the whole neighbour and
            // must not repeat it for each of its segments found.
            const uint64_t key =
                uint64_t(it.kind) << 40 | uint64_t(it.id) << 16 | (it.kind == QTreeConn ? 0 : it.subId);
            if (seen.insert(key).second)
                out.push_back(it);
        }
    };
    const std::vector<int> layers = routingLayers();
    for (int i = first; i <= last; ++i) {
        const int v = cvia(c, i);
        if (v == 0)
            continue;
        // One search covers all layers around a via, so the reach is the largest over them.
        // DrcClassAny is the row's maximum, raised to the largest net rule, so neighbours whose
        // own net asks for more are found too.
        int64_t reach = 0;
        for (int layer : layers)
            reach = std::max<int64_t>(reach, int64_t(viaPad(v, layer).reach()) +
                                                 std::max(map.clearance(layer, DrcClassVia, DrcClassAny),
                                                          map.netSpacing(connNet(c), layer)));
        neighbours(widen({cx(c, i), cy(c, i), cx(c, i), cy(c, i)}, reach), 0, part);
        take();
    }
    for (int i = first; i < last; ++i) {
        const int layer = clayer(c, i);
        if (layer == 0)
            continue;
        Box b{std::min(cx(c, i), cx(c, i + 1)), std::min(cy(c, i), cy(c, i + 1)),
              std::max(cx(c, i), cx(c, i + 1)), std::max(cy(c, i), cy(c, i + 1))};
        const int32_t half = cwidth(c, i) >> 1; // an arc's width is its first corner's
        if (segmentIsArc(c, i)) {
            // An arc bulges out of the box of its corners, so its own box replaces it; the extra
            // step skips the middle corner.
            b = arcBox(connArc(c, i));
            ++i;
        }
        const int64_t reach = int64_t(half) + std::max(map.clearance(layer, DrcClassTrack, DrcClassAny),
                                                       map.netSpacing(connNet(c), layer));
        neighbours(widen(b, reach), layer, part);
        take();
    }
}

} // namespace

// A net without the via rule takes any via. With it, a listed via passes, and an unlisted one is
// refused only if the list names a via of its sort, test point or not. If only ordinary vias 2 and
// 3 are listed, ordinary via 5 is refused but test point 7 passes.
int NetAllowsVia(int net, int via) {
    // The design as it is now: callers outside a check run have not refreshed the check's tables.
    DbRec h;
    DbGet(&h);
    if (net <= 0 || net > h.netCount ||
        !(getField(static_cast<const uint8_t*>(NetGetPtr(net)), NetRec::flags) & NetFlagViaRule))
        return 1;
    uint8_t a[AttrRec::size];
    if (AttrGet(AttrKeyNetVia, DbKind::Net, net, via, a))
        return 1;
    const auto testPoint = [&h](int p) {
        return p >= 1 && p <= h.padstackCount &&
               (getField(static_cast<const uint8_t*>(ThruGetPtr(p)), ThruRec::flags) & ThruFlagTestPoint) !=
                   0;
    };
    const bool vTest = testPoint(via);
    AttrSearch(AttrKeyNetVia, DbKind::Net, net, 0);
    while (AttrNext(a)) {
        if (getField(a, AttrRec::key) != AttrKeyNetVia || getField(a, AttrRec::majorKind) != DbKind::Net ||
            getField(a, AttrRec::majorId) != net)
            continue;
        if (testPoint(getField(a, AttrRec::minorId)) == vTest)
            return 0;
    }
    return 1;
}

int ViaCheckCopper(const void* c, int32_t obj, int via, int32_t x, int32_t y, int corner) {
    const ViaProbe probe = viaProbe(via, x, y);
    const DbRec& h = header();
    cc.curObject = obj;
    cc.curNet = connNet(c);
    cc.otherClass = DrcClassVia;
    // The probe has five test points. If none of them forbids a via, no keep-out is looked at and
    // the via passes.
    for (int i = 0; i < 5; ++i) {
        if (!probe.forbidden[i])
            continue;
        for (int32_t d = 1; d <= h.obsCount; ++d) {
            const auto* o = static_cast<const uint8_t*>(ObsGetPtr(d));
            if (!o || getField(o, ObsRec::obsKind) != ObsKindViaKeepout)
                continue;
            // A range of one corner limits the test to this via; no segment of the connection is
            // involved.
            if (!ConnCheckObstacle(0, c, obj, corner, corner, d))
                return 0;
        }
    }
    return 1;
}

// Checks in a fixed order: pad exits, jumpers, the net's via list, via keep-outs in map mode, then
// each neighbour. Fail-fast mode returns at the first failure, while map and report mode mostly
// carry on and remember it in result.
int ConnCheckRange(int32_t obj, const void* c, int first, int last) {
    DrcCheckState& s = drcState();
    const int n = cornerCount(c);
    // An empty connection or a stretch outside its corners passes, as there is nothing to test;
    // with 4 corners last may be 3 at most.
    if (n < 1 || first < 0 || last < first || last > n - 1)
        return 1;
    cc.curObject = obj;
    cc.curNet = connNet(c);
    int result = 1;
    switch (s.mode) {
    case DrcFailFast:
    case DrcMarkMap:
        DrcPendingA(obj, DrcKindConnection, 0);
        if (!DrcConnEndsRule(c, first, last, 0)) {
            if (s.mode == DrcFailFast)
                return 0;
            // Map mode goes on after a failure, so that the neighbours in the way are marked too.
            result = 0;
        }
        break;
    case DrcReport:
    case DrcCountOnly:
        DrcPendingClear();
        DrcPendingA(obj, DrcKindConnection, 0);
        // In the reporting modes the rule is tested only if the option asks for it, and a failure
        // there ends the whole check.
        if ((s.options & drcopt::PadExits) && !DrcConnEndsRule(c, first, last, 1))
            return 0;
        break;
    default:
        ComErrInt(2166387, s.mode);
    }
    if (hasJumperLayer() && !ConnCheckJumpers(c, first, last)) {
        if (s.mode == DrcFailFast || s.mode == DrcCountOnly)
            return 0;
        result = 0;
    }
    const int net = connNet(c);
    const uint16_t nflags = netFlags(net);
    QTreeGatherList list;
    stretchNeighbours(c, first, last, list);
    if (!cc.skipViaRules && (nflags & NetFlagViaRule)) {
        for (int i = first; i <= last; ++i) {
            const int v = cvia(c, i);
            if (v == 0 || NetAllowsVia(net, v))
                continue;
            if (s.mode == DrcFailFast || s.mode == DrcMarkMap)
                return 0;
            // Without the option a refused via goes unreported and does not affect the result.
            // With it, a via known to be good gets no marker, but the result is still 0.
            if (s.options & drcopt::ViaLocations) {
                DrcPendingA(obj, DrcKindConnection, i);
                DrcPendingAt(cx(c, i), cy(c, i), 0, 7);
                if (!DrcKnownGoodVia(s.pending))
                    CheckAddError(cx(c, i), cy(c, i), 0);
                result = 0;
            }
        }
        if (result == 0 && (s.mode == DrcFailFast || s.mode == DrcCountOnly))
            return 0;
    }
    // In map mode a via must also keep off the via keep-outs where the router forbids vias.
    if (s.mode == DrcMarkMap && result == 1) {
        for (int i = first; i <= last; ++i) {
            const int v = cvia(c, i);
            if (v == 0)
                continue;
            if (!ViaCheckCopper(c, obj, v, cx(c, i), cy(c, i), i))
                return 0;
        }
    }
    for (size_t k = list.size(); k-- > 0;) {
        const QTreeGatherItem it = list[k];
        const int32_t d = it.id;
        const int t = it.net;
        cc.otherId = d;
        cc.otherKind = 0;
        setField(s.pending, ErrorRec::secondKind, uint8_t(it.kind));
        setField(s.pending, ErrorRec::second, d);
        // The tests write into the pending record, so the first object is named anew for each
        // neighbour, with the offset it last had.
        DrcPendingA(obj, DrcKindConnection, getField(s.pending, ErrorRec::firstOffset));
        int ok = 1;
        switch (it.kind) {
        case QTreePad:
            // The pad of a free via is measured with the via clearance. The negative curObject
            // tells violation that the shape is not a connection.
            cc.otherClass = isFreeVia(d) ? DrcClassVia : DrcClassPad;
            cc.curObject = -d;
            cc.curNet = t;
            // Pads of the same net are no obstacle unless the connection is being edited or its
            // net forbids sharing.
            if (cc.edited || t != net || (nflags & NetFlagNoSharing)) {
                if (!cc.skipPads)
                    ok = ConnCheckPad(c, obj, first, last, d, it.subId, t, 0);
                // This second pass tests vias only, includes the connection's own end pads and
                // runs even when skipPads is set.
                if (ok && cc.edited == 1)
                    ok = ConnCheckPad(c, obj, first, last, d, it.subId, t, 1);
            }
            break;
        case QTreeConn:
            if (d != obj || (cc.edited && cc.skipPads != 1)) {
                if (d == obj)
                    break;
                cc.curObject = obj;
                cc.otherClass = DrcClassTrack;
                // ConnCheckConn walks the neighbour, whose net DrcClearance reads from its record,
                // so the net to add here is that of the checked connection.
                cc.curNet = net;
                ok = ConnCheckConn(c, first, last, d);
            }
            break;
        case QTreeObs:
            cc.otherClass = DrcClassTrack;
            cc.curObject = -d;
            cc.curNet = t;
            cc.otherKind = DrcKindObstacle;
            // An obstacle of the same net may be touched, but net 0 on both sides means no net and
            // does not count as equal.
            if (t != net || t == 0 || (nflags & NetFlagNoSharing))
                ok = ConnCheckObstacle(it.subId, c, obj, first, last, d);
            break;
        case QTreeText:
            cc.otherClass = DrcClassTrack;
            cc.curObject = -d;
            // A text has no net, so it is tested against every connection, with the class
            // clearance and the connection's own net rule.
            cc.curNet = 0;
            cc.otherKind = DrcKindText;
            ok = ConnCheckText(it.subId, d, c, obj, first, last);
            break;
        default:
            break;
        }
        if (!ok) {
            // Fail-fast and count-only end at the first neighbour that fails; report and map mode
            // go through the whole list.
            if (s.mode == DrcFailFast || s.mode == DrcCountOnly)
                return 0;
            result = 0;
        }
    }
    return result;
}

int ConnCheckEdited(int32_t obj, const void* c, int first, int last, int skipPads, int skipViaRules) {
    cc.edited = 1;
    cc.skipPads = skipPads;
    cc.skipViaRules = skipViaRules;
    const int r = ConnCheckRange(obj, c, first, last);
    // The flags must be cleared after the call, or the next plain ConnCheckRange would run as an
    // edit and skip pads or via rules.
    cc.edited = cc.skipPads = cc.skipViaRules = 0;
    return r;
}

} // namespace pcb
