// Silkscreen over pads (type 28) and copper obstacles against connections (types 14 and 15),
// with the polygon primitives they use.
#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"
#include "pcb/drc/silk.h"

#include "drc_internal.h"
#include "pcb/messages.h"
#include "pcb/pad_outlines.h"

#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace drc;

namespace {

// Rounds to the nearest integer, with an exact half going toward zero: 2.5 gives 2 and -2.5 gives
// -2, while 2.6 gives 3 and -2.6 gives -3.
int64_t roundAway(double v) {
    const double f = v - std::trunc(v);
    if (std::fabs(f) > 0.5)
        return int64_t(v > 0 ? std::ceil(v) : std::floor(v));
    return int64_t(std::trunc(v));
}

// The index is not checked here, so callers keep i below the record's cornerCount.
int32_t sx(const uint8_t* o, int i) {
    return getField(element(o, ObsRec::corners, i), ObsCorner::x);
}
int32_t sy(const uint8_t* o, int i) {
    return getField(element(o, ObsRec::corners, i), ObsCorner::y);
}

// A copper outline of the silkscreen check's layer, as straight edges.
PadShape shapeFromOutline(std::vector<uint8_t>& o) {
    // The corner count is read only after this step, so the edges are built from the outline as
    // ObsToPoly leaves it in the buffer.
    if (getField(o.data(), ObsRec::flags) & 0x6)
        ObsToPoly(o.data());
    PadShape s;
    const int n = getField(o.data(), ObsRec::cornerCount);
    for (int i = 0; i + 1 < n; ++i)
        s.edges.push_back({sx(o.data(), i), sy(o.data(), i), sx(o.data(), i + 1), sy(o.data(), i + 1)});
    // An outline whose last corner differs from its first gets a closing edge, while one already
    // stored closed does not get an extra edge of zero length. Four distinct corners give three
    // edges plus this one; five corners with the last equal to the first give four edges from the
    // loop alone.
    if (n >= 2 && (sx(o.data(), 0) != sx(o.data(), n - 1) || sy(o.data(), 0) != sy(o.data(), n - 1)))
        s.edges.push_back({sx(o.data(), n - 1), sy(o.data(), n - 1), sx(o.data(), 0), sy(o.data(), 0)});
    // The box starts inverted, so the first edge sets all four sides. An outline without edges
    // keeps the inverted box, which the bounds test in silkTestShape then rejects for ordinary
    // coordinates.
    s.x1 = s.y1 = INT32_MAX;
    s.x2 = s.y2 = INT32_MIN;
    for (const PadEdge& e : s.edges) {
        s.x1 = std::min({s.x1, e.x1, e.x2});
        s.y1 = std::min({s.y1, e.y1, e.y2});
        s.x2 = std::max({s.x2, e.x1, e.x2});
        s.y2 = std::max({s.y2, e.y1, e.y2});
    }
    return s;
}

// The record starts zeroed and no object fields are set, so the marker carries only a position,
// the error type and the silkscreen layer, not the copper layer or the pad that was hit.
void silkMarker(int32_t x, int32_t y, int silkLayer) {
    uint8_t m[ErrorRec::size] = {};
    setField(m, ErrorRec::x, x);
    setField(m, ErrorRec::y, y);
    setField(m, ErrorRec::errorType, uint8_t(28));
    setField(m, ErrorRec::layer, uint8_t(silkLayer));
    DrcWriteMarker(m);
}

// Tests one silkscreen shape (an obstacle outline or a text rectangle) against the pads: at
// most one marker, at the first point found.
void silkTestShape(std::vector<uint8_t>& shape, const std::vector<PadShape>& pads, int silkLayer) {
    // This may rewrite the caller's buffer, so the corner count, extents and width below are read
    // after it.
    if (getField(shape.data(), ObsRec::flags) & 0x6)
        ObsToPoly(shape.data());
    const int n = getField(shape.data(), ObsRec::cornerCount);
    if (n < 1)
        return;
    // The extents are worked out again because the corners may have been placed or converted since
    // the box in the record was last set.
    ObsCalcMinMax(shape.data());
    const DbBox sb = getBox(shape.data(), ObsRec::extents);
    // Half the line width widens only the quick bounds test; the tests after it work on the corner
    // positions themselves.
    const int32_t half = getField(shape.data(), ObsRec::width) / 2;
    const bool filled = getField(shape.data(), ObsRec::obsKind) == ObsKindCopper;
    // The list is walked from its end. SilkCheckLayer appends component pads first and vias after
    // them, so a shape that meets both is reported against a via.
    for (size_t k = pads.size(); k-- > 0;) {
        const PadShape& p = pads[k];
        // The comparisons are strict, so boxes that merely touch still go on to the exact tests.
        if (p.x2 < sb.left - half || sb.right + half < p.x1 || p.y2 < sb.bottom - half ||
            sb.top + half < p.y1)
            continue;
        // No closing segment is added for the shape, so an outline is covered on all sides only if
        // it repeats its first corner at the end, as textRect does.
        for (int i = 0; i + 1 < n; ++i)
            for (const PadEdge& e : p.edges) {
                int32_t x = 0, y = 0;
                if (SegIntersect(x, y,
                                 {sx(shape.data(), i), sy(shape.data(), i), sx(shape.data(), i + 1),
                                  sy(shape.data(), i + 1)},
                                 e)) {
                    silkMarker(x, y, silkLayer);
                    return;
                }
            }
        // With no edges crossing, the shape may still lie wholly inside the pad. Then all its
        // corners are inside, so testing the first one is enough. A shape with a single corner has
        // no segments and comes straight to this test.
        if (PointInEdgeList(sx(shape.data(), 0), sy(shape.data(), 0), p) != 0) {
            silkMarker(sx(shape.data(), 0), sy(shape.data(), 0), silkLayer);
            return;
        }
        // The opposite case is a pad wholly inside the shape. It counts only for kind
        // ObsKindCopper, since a plain line drawn around a pad does not cover it. Any one point of
        // the pad will do, because crossings were ruled out above.
        if (filled && !p.edges.empty() &&
            IntPointPoly(p.edges.front().x1, p.edges.front().y1, shape.data()) != 0) {
            silkMarker(p.edges.front().x1, p.edges.front().y1, silkLayer);
            return;
        }
    }
}

std::vector<uint8_t> textRect(const uint8_t* t) {
    // The buffer is zero-filled, so the 0x6 flag bits are clear and silkTestShape uses the corners
    // as they are set here.
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    const DbBox e = getBox(t, TextRec::extents);
    const int32_t xs[5] = {e.left, e.right, e.right, e.left, e.left};
    const int32_t ys[5] = {e.bottom, e.bottom, e.top, e.top, e.bottom};
    // This kind makes silkTestShape treat the rectangle as filled, so a pad lying entirely within
    // the text's extents is found even though it crosses no side.
    setField(o.data(), ObsRec::obsKind, ObsKindCopper);
    // A width of 1 halves to 0 in integer division, so the rectangle is not widened in the bounds
    // test.
    setField(o.data(), ObsRec::width, 1);
    setField(o.data(), ObsRec::layer, getField(t, TextRec::layer));
    // The fifth corner repeats the first, which gives the consecutive-corner loop all four sides.
    setField(o.data(), ObsRec::cornerCount, int16_t(5));
    for (int i = 0; i < 5; ++i) {
        setField(element(o.data(), ObsRec::corners, i), ObsCorner::x, xs[i]);
        setField(element(o.data(), ObsRec::corners, i), ObsCorner::y, ys[i]);
    }
    return o;
}

// Whether the connection's copper on the layer comes within e of the edge.
bool connNearEdge(const void* c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t e) {
    const int n = cornerCount(c);
    for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
        const int32_t comp = getField(c, ConnRec::comp(end));
        // A component number of 0 or beyond the table means there is no pad to measure at this
        // end.
        if (comp > 0 && comp <= header().compCount &&
            DistSegPad(comp, getField(c, ConnRec::pin(end)), layer, x1, y1, x2, y2) <= e)
            return true;
    }
    // Only inner corners are looked at for vias; the two ends are covered by the pad test above.
    for (int i = 1; i + 1 < n; ++i) {
        const int v = cvia(c, i);
        const ViaPad vp = v ? viaPad(v, layer) : ViaPad{};
        // The sum is taken in 64 bits so that a large e plus the via's reach cannot overflow.
        if (vp.shape != ThruShapeNone &&
            DistPointSeg(cx(c, i), cy(c, i), x1, y1, x2, y2) <= int64_t(e) + vp.reach())
            return true;
    }
    for (int i = 0; i + 1 < n; ++i) {
        // A segment takes its layer and width from its first corner, so corner i describes the
        // stretch from i to i + 1.
        if (clayer(c, i) != layer || arcMiddle(c, i + 1))
            continue;
        // Unlike the pad and via tests, this one is strict. With e = 5 and a width of 10, a track
        // at distance 9 is near and one at distance 10 is not.
        if (DistSegSeg(cx(c, i), cy(c, i), cx(c, i + 1), cy(c, i + 1), x1, y1, x2, y2) <
            int64_t(e) + (cwidth(c, i) >> 1))
            return true;
    }
    return false;
}

void netMarker(int type, int32_t x, int32_t y, int layer, int32_t obsId, int32_t connId) {
    uint8_t m[ErrorRec::size] = {};
    setField(m, ErrorRec::x, x);
    setField(m, ErrorRec::y, y);
    setField(m, ErrorRec::errorType, uint8_t(type));
    setField(m, ErrorRec::layer, uint8_t(layer));
    setField(m, ErrorRec::first, obsId);
    setField(m, ErrorRec::firstKind, DrcKindObstacle);
    // Type 15 markers pass 0 here because no connection is involved, and the second object then
    // stays zeroed.
    if (connId > 0) {
        setField(m, ErrorRec::second, connId);
        setField(m, ErrorRec::secondKind, DrcKindConnection);
    }
    DrcWriteMarker(m);
}

} // namespace

// Returns 0 for no contact, 1 for a single point, 2 for collinear segments sharing a stretch, and
// 3 for collinear segments meeting end to end. x and y are written only for 1 and 3. Both segments
// are taken by value, so the snapping below does not reach the caller's edges.
int SegIntersect(int32_t& x, int32_t& y, PadEdge s1, PadEdge s2) {
    const int64_t a = s1.x1, b = s1.y1, c = s1.x2, d = s1.y2;
    // Pulls a coordinate of the second segment onto one of the first when they are at most 2 units
    // apart, so that nearly aligned segments take the exact branches below. With an end of s1 at x
    // = 100, an x of 102 becomes 100 and 103 stays. If both ends are that close, the first one
    // wins.
    auto snap = [](int32_t& v, int64_t p, int64_t q) {
        if (std::llabs(v - p) <= 2)
            v = int32_t(p);
        else if (std::llabs(v - q) <= 2)
            v = int32_t(q);
    };
    snap(s2.x1, a, c);
    snap(s2.x2, a, c);
    snap(s2.y1, b, d);
    snap(s2.y2, b, d);
    const int64_t e = s2.x1, f = s2.y1, g = s2.x2, h = s2.y2;
    // Segments of zero length have no direction, and the parallel and collinear tests below depend
    // on one.
    if ((a == c && b == d) || (e == g && f == h))
        return 0;
    // A vertical first segment and a horizontal second one can only meet at (a, f), so the answer
    // is exact and needs no division or rounding. Ends count as part of the segments.
    if (a == c && f == h) {
        if (std::min(e, g) <= a && a <= std::max(e, g) && std::min(b, d) <= f && f <= std::max(b, d))
            return x = int32_t(a), y = int32_t(f), 1;
        return 0;
    }
    if (b == d && e == g) {
        if (std::min(a, c) <= e && e <= std::max(a, c) && std::min(f, h) <= b && b <= std::max(f, h))
            return x = int32_t(e), y = int32_t(b), 1;
        return 0;
    }
    // Besides saving work, this guarantees that the boxes meet. The collinear branch at the end
    // relies on that, since it does not check for overlap itself.
    if (std::max(a, c) < std::min(e, g) || std::max(e, g) < std::min(a, c) ||
        std::max(b, d) < std::min(f, h) || std::max(f, h) < std::min(b, d))
        return 0;
    // m is the cross product of the two directions. The inputs are integers, so a magnitude below
    // 1 means parallel. For (0,0)-(10,10) and (0,10)-(10,0), m is 200, t and u are both 0.5, and
    // the point is (5,5).
    const double m = double(g - e) * double(d - b) - double(h - f) * double(c - a);
    if (std::fabs(m) >= 1) {
        const double t = (double(g - e) * double(f - b) - double(h - f) * double(e - a)) / m;
        const double u = (double(f - b) * double(c - a) - double(e - a) * double(d - b)) / m;
        // t and u are the positions along the first and second segment, and both must lie within 0
        // to 1 for the crossing to fall on the two segments and not on their extensions.
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) {
            x = int32_t(roundAway(double(a) + t * double(c - a)));
            y = int32_t(roundAway(double(b) + t * double(d - b)));
            return 1;
        }
        // The lines cross outside the segments, but an end within 2 units of the other segment
        // still counts as contact, and that end is the reported point. Entries 0 and 1 are ends of
        // the first segment, measured against the second; entries 2 and 3 are the reverse.
        const int64_t ends[4][2] = {{a, b}, {c, d}, {e, f}, {g, h}};
        for (int k = 0; k < 4; ++k) {
            const bool onFirst = k >= 2;
            const int32_t dist = onFirst ? DistPointSeg(int32_t(ends[k][0]), int32_t(ends[k][1]), int32_t(a),
                                                        int32_t(b), int32_t(c), int32_t(d))
                                         : DistPointSeg(int32_t(ends[k][0]), int32_t(ends[k][1]), int32_t(e),
                                                        int32_t(f), int32_t(g), int32_t(h));
            if (dist <= 2)
                return x = int32_t(ends[k][0]), y = int32_t(ends[k][1]), 1;
        }
        return 0;
    }
    // The segments are parallel here. A nonzero cross product between the first segment's
    // direction and the offset to the second one's start means that they lie on different lines.
    const double second = double(e - a) * double(d - b) - double(f - b) * double(c - a);
    if (std::fabs(second) >= 1)
        return 0;
    // Collinear: ordered along x (along y for a vertical first segment).
    const bool vertical = a == c;
    auto key = [&](int64_t px, int64_t py) { return vertical ? py : px; };
    int64_t p1[2] = {a, b}, p2[2] = {c, d}, q1[2] = {e, f}, q2[2] = {g, h};
    // After sorting, p1 and q1 are the lower ends, so end-to-end contact can only be p1 with q2 or
    // p2 with q1. Spans 0 to 10 and 10 to 20 along x give 3 at x = 10, while 0 to 10 and 5 to 20
    // give 2.
    if (key(p1[0], p1[1]) > key(p2[0], p2[1]))
        std::swap(p1, p2);
    if (key(q1[0], q1[1]) > key(q2[0], q2[1]))
        std::swap(q1, q2);
    if (p1[0] == q2[0] && p1[1] == q2[1])
        return x = int32_t(p1[0]), y = int32_t(p1[1]), 3;
    if (p2[0] == q1[0] && p2[1] == q1[1])
        return x = int32_t(p2[0]), y = int32_t(p2[1]), 3;
    return 2;
}

// Returns 0 for outside, 1 for inside and 2 for less than 3 units from an edge, so callers that
// only want contact compare with 0.
int PointInEdgeList(int32_t x, int32_t y, const PadShape& s) {
    // The box is not widened by the 3 units, so result 2 applies only to points within the shape's
    // own bounds.
    if (s.edges.empty() || x < s.x1 || x > s.x2 || y < s.y1 || y > s.y2)
        return 0;
    // Nearness to an edge is settled before the ray count, so a point on the outline does not
    // depend on how the crossing is rounded.
    for (const PadEdge& e : s.edges)
        if (DistPointSeg(x, y, e.x1, e.y1, e.x2, e.y2) < 3)
            return 2;
    // Crossings of a ray to the right, each edge taken half-open in y so that a vertex the ray
    // passes through counts once.
    bool inside = false;
    for (const PadEdge& e : s.edges) {
        // This also drops horizontal edges, so the division by y2 - y1 below cannot be by zero.
        if ((e.y1 > y) == (e.y2 > y))
            continue;
        // For an edge from (0,0) to (10,10) and y = 4 the crossing is at x = 4, so a point at x =
        // 2 toggles the state and one at x = 6 does not.
        const double xc = double(e.x1) + (double(y) - e.y1) * (double(e.x2) - e.x1) / (double(e.y2) - e.y1);
        if (xc > x)
            inside = !inside;
    }
    return inside ? 1 : 0;
}

void SilkCheckLayer(int copper, int silk) {
    const DbRec h = header();
    std::vector<PadShape> pads;
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    uint8_t c[CompRec::size];
    uint8_t t[TextRec::size];
    // Nothing on the silkscreen layer: no pad outlines to build.
    bool any = false;
    for (int32_t d = 1; d <= h.obsCount && !any; ++d)
        any = getField(static_cast<const uint8_t*>(ObsGetPtr(d)), ObsRec::layer) == silk;
    for (int32_t i = 1; i <= h.textCount && !any; ++i) {
        AltGet(DbKind::Text, i, t);
        // The same choice is made in the text loop below: text with a positive owner is passed
        // over in both places.
        any = getField(t, TextRec::layer) == silk && getField(t, TextRec::owner) <= 0;
    }
    if (!any)
        return;
    for (int32_t comp = 1; comp <= h.compCount; ++comp) {
        AltGet(DbKind::Comp, comp, c);
        if ((getField(c, CompRec::state) & CompStateUnplaced) || getField(c, CompRec::cluster) != 0)
            continue;
        const int fp = getField(c, CompRec::footprint);
        // The footprint number is checked before it is used to look up pads.
        if (fp < 1 || fp > h.footprintCount)
            continue;
        // o is only scratch space. shapeFromOutline copies the edges out of it, so the next pad or
        // via may overwrite it.
        for (int pin = 1, n = SymPadsFromAlt(fp); pin <= n; ++pin)
            if (OffsetPad(c, pin, copper, o.data()))
                pads.push_back(shapeFromOutline(o));
    }
    ConnBuf cb;
    for (int32_t k = 1; k <= h.connCount; ++k) {
        readConn(k, cb);
        for (int i = 1, n = cornerCount(cb.data()); i + 1 < n; ++i)
            if (cvia(cb.data(), i) &&
                OffsetVia(copper, cvia(cb.data(), i), cx(cb.data(), i), cy(cb.data(), i), o.data()))
                pads.push_back(shapeFromOutline(o));
    }
    std::vector<uint8_t> shape(size_t{ObsRec::bufferSize});
    for (int32_t d = 1; d <= h.obsCount; ++d) {
        AltGet(DbKind::Obs, d, o.data());
        if (getField(o.data(), ObsRec::layer) != silk)
            continue;
        const int16_t owner = getField(o.data(), ObsRec::owner);
        // The sign of owner selects the passes. -7 means component 7 alone, 3 means each component
        // that uses footprint 3, and 0 means an obstacle tested once as component 0.
        for (int32_t comp = owner < 0   ? -owner
                            : owner > 0 ? 1
                                        : 0;
             comp <= (owner > 0 ? h.compCount : comp); ++comp) {
            if (owner > 0 &&
                getField(static_cast<const uint8_t*>(CompGetPtr(comp)), CompRec::footprint) != owner)
                continue;
            ObsGetAbs(d, comp, shape.data());
            silkTestShape(shape, pads, silk);
            // For these owners the loop condition compares comp with itself and stays true, so
            // this break is what ends the loop after its single pass.
            if (owner <= 0)
                break;
        }
    }
    for (int32_t i = 1; i <= h.textCount; ++i) {
        AltGet(DbKind::Text, i, t);
        if (getField(t, TextRec::layer) != silk || getField(t, TextRec::owner) > 0)
            continue;
        const int16_t owner = getField(t, TextRec::owner);
        uint8_t placed[TextRec::size];
        TextGetAbs(i, owner < 0 ? -owner : 0, placed);
        // Expansion works on the placed copy and comes before TextCalcMinMax, so the extents
        // passed to textRect are those of the expanded text.
        if (owner < 0) {
            AltGet(DbKind::Comp, -owner, c);
            TextExpand(placed, c, 0);
        }
        TextCalcMinMax(placed);
        std::vector<uint8_t> rect = textRect(placed);
        silkTestShape(rect, pads, silk);
    }
}

// The top pair is checked before the bottom names are looked up, so a missing bottom layer ends
// the run with a message but keeps the markers already written for the top.
void SilkOverPadCheck() {
    DrcRefresh();
    const int top = LevFind("TOP");
    if (top <= 0)
        return UMessageInfo("Do not know what the top layer is.");
    const int sstop = LevFind("SSTOP");
    if (sstop <= 0)
        return UMessageInfo("Do not know what the top silkscreen is.");
    SilkCheckLayer(top, sstop);
    // The bottom copper layer may go by either of two names, and the second is tried only if the
    // first is not found.
    int bottom = LevFind("BOTTOM");
    if (bottom <= 0)
        bottom = LevFind("BOT");
    if (bottom <= 0)
        return UMessageInfo("Do not know what the bottom layer is.");
    const int ssbot = LevFind("SSBOT");
    if (ssbot <= 0)
        return UMessageInfo("Do not know what the bottom silkscreen is.");
    SilkCheckLayer(bottom, ssbot);
}

// Returns 0 when the obstacle touches the connection and 1 when it does not. The position and
// layer are written only with 0.
int ObsTouchesConn(const void* c, const void* obs, int32_t& x, int32_t& y, int& layerOut) {
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    // The copy keeps ObsToPoly from changing the caller's record. It takes the full buffer size,
    // so obs must point to at least that many bytes and not just to the corners in use.
    std::copy_n(static_cast<const uint8_t*>(obs), o.size(), o.begin());
    if (getField(o.data(), ObsRec::flags) & 0x6)
        ObsToPoly(o.data());
    const int32_t half = getField(o.data(), ObsRec::width) / 2;
    const int kind = getField(o.data(), ObsRec::obsKind);
    const int ol = getField(o.data(), ObsRec::layer);
    const int n = getField(o.data(), ObsRec::cornerCount);
    // An obstacle on layer 0 is tried on each routing layer in turn, and the first one with
    // contact is reported.
    const std::vector<int> layers = ol ? std::vector<int>{ol} : routingLayers();
    const int cn = cornerCount(c);
    for (int layer : layers) {
        for (int i = 0; i + 1 < n; ++i) {
            const int32_t x1 = sx(o.data(), i), y1 = sy(o.data(), i), x2 = sx(o.data(), i + 1),
                          y2 = sy(o.data(), i + 1);
            if (connNearEdge(c, x1, y1, x2, y2, layer, half)) {
                // The reported position is the middle of the obstacle edge, not the closest point:
                // 100 and 300 give 200. The sum is made in 64 bits to avoid overflow.
                x = int32_t((int64_t(x1) + x2) >> 1);
                y = int32_t((int64_t(y1) + y2) >> 1);
                layerOut = layer;
                return 0;
            }
        }
        // A connection wholly inside a copper area may come near none of its edges, so pads and
        // corners are tested against the interior as well. That needs an area, hence the minimum
        // of three corners.
        if (kind != ObsKindCopper || n < 3)
            continue;
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int32_t comp = getField(c, ConnRec::comp(end));
            if (comp <= 0 || comp > header().compCount)
                continue;
            const PlacedPad p = placedPad(comp, getField(c, ConnRec::pin(end)), layer);
            if (p.present && IntPointPoly(p.x, p.y, o.data()) != 0) {
                x = p.x, y = p.y, layerOut = layer;
                return 0;
            }
        }
        for (int i = 0; i < cn; ++i) {
            // A corner belongs to the layer if the segment leaving it or the one arriving at it
            // does, so the corner where a track changes layer counts for both.
            const bool onLayer = clayer(c, i) == layer || (i > 0 && clayer(c, i - 1) == layer);
            if (onLayer && !arcMiddle(c, i) && IntPointPoly(cx(c, i), cy(c, i), o.data()) != 0) {
                x = cx(c, i), y = cy(c, i), layerOut = layer;
                return 0;
            }
        }
    }
    return 1;
}

// Returns 0 if a marker was written, and 1 both for a clean result and for obstacles the check
// does not apply to. For a component's obstacle the caller's buffer is changed by the rotation,
// and its extents are recalculated.
int ObsCheckNet(void* obs, int32_t index) {
    auto* o = static_cast<uint8_t*>(obs);
    const int kind = getField(o, ObsRec::obsKind);
    if (kind != ObsKindFreeTrace && kind != ObsKindCopper)
        return 1;
    const int16_t net = getField(o, ObsRec::net);
    const int16_t owner = getField(o, ObsRec::owner);
    if (net == ObsRec::noNet || owner > 0)
        return 1;
    if (owner < 0) {
        const auto* c = static_cast<const uint8_t*>(CompGetPtr(-owner));
        if (!c)
            return 1;
        ObsRotate(o, getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation));
    }
    // This has to follow the rotation, because the search window is built from these extents.
    ObsCalcMinMax(o);
    const DbBox e = getBox(o, ObsRec::extents);
    const int layer = getField(o, ObsRec::layer);
    QTreeGatherList list;
    neighbours(widen({e.left, e.bottom, e.right, e.top}, getField(o, ObsRec::width)), layer, list);
    std::vector<int32_t> conns;
    for (const QTreeGatherItem& it : list)
        if (it.kind == QTreeConn)
            conns.push_back(it.id);
    // Sorting makes the order depend on connection numbers and not on the tree, which fixes the
    // order of the markers and, for an obstacle without a positive net, which connection is the
    // first.
    std::sort(conns.begin(), conns.end());
    int result = 1;
    int lastNet = 0;
    bool first = true;
    ConnBuf cb;
    for (int32_t k : conns) {
        readConn(k, cb);
        const int cnet = connNet(cb.data());
        if (cnet == net)
            continue;
        int32_t x = 0, y = 0;
        int at = 0;
        if (ObsTouchesConn(cb.data(), o, x, y, at))
            continue;
        // With a positive net, each touching connection of another net is reported. Otherwise the
        // first touching connection only sets the net to compare with, and a marker is due when
        // the net changes. Touching nets 5, 5, 8 in that order give one marker, at the 8.
        const bool due = net > 0 || (!first && cnet != lastNet);
        first = false;
        lastNet = cnet;
        if (!due)
            continue;
        netMarker(14, x, y, at, index, k);
        result = 0;
    }
    // An obstacle with a net must also touch at least one connection of that net. The net's own
    // list is walked and not the search result, and a net without connections counts as untouched.
    if (net > 0 && net <= header().netCount) {
        bool touched = false;
        for (int32_t k = ConnNetFirst(net); k > 0 && !touched; k = ConnNetNext(k)) {
            readConn(k, cb);
            int32_t x = 0, y = 0;
            int at = 0;
            touched = ObsTouchesConn(cb.data(), o, x, y, at) == 0;
        }
        if (!touched && getField(o, ObsRec::cornerCount) > 0) {
            netMarker(15, getField(element(o, ObsRec::corners, 0), ObsCorner::x),
                      getField(element(o, ObsRec::corners, 0), ObsCorner::y), layer, index, 0);
            result = 0;
        }
    }
    return result;
}

} // namespace pcb
