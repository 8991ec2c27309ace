// Obstacle and text spacing: an obstacle against the obstacles and texts near it (edges too
// close, or an outline starting inside a closed keep-out), and a text against other texts.
#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"

#include "drc_internal.h"

#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

namespace pcb {

using namespace boarddb;
using namespace drc;

namespace {

// Applied to both obstacles of a pair, so NoDetailShapes drops detail shapes as neighbours too.
bool checkedKind(int kind) {
    return kind == ObsKindFreeTrace || kind == ObsKindCopper || kind == 19 ||
           (kind == ObsKindDetail && !(drcState().options & drcopt::NoDetailShapes));
}

// Layer 0 is let through here and, in the layer comparisons below, meets every layer.
bool layerUsable(int layer) {
    return layer == 0 || drcRouteMap().routingLayer(layer);
}

int32_t trackSpacing(int layer) {
    return drcRouteMap().clearance(layer, DrcClassTrack, DrcClassTrack);
}

// Turns the noNet value into 0 for the spacing lookup; other negative values pass through
// unchanged.
int16_t obsNet(const uint8_t* o) {
    const int16_t n = getField(o, ObsRec::net);
    return n == ObsRec::noNet ? 0 : n;
}

// Recomputes the extents inside the record before reading them, so it needs a writable copy and
// must run after any change to the corners.
Box obsBox(uint8_t* o) {
    ObsCalcMinMax(o);
    const DbBox e = getBox(o, ObsRec::extents);
    return {e.left, e.bottom, e.right, e.top};
}

Box textBoxOf(const uint8_t* t) {
    const DbBox e = getBox(t, TextRec::extents);
    return {e.left, e.bottom, e.right, e.top};
}

int32_t ox(const uint8_t* o, int i) {
    return getField(element(o, ObsRec::corners, i), ObsCorner::x);
}
int32_t oy(const uint8_t* o, int i) {
    return getField(element(o, ObsRec::corners, i), ObsCorner::y);
}

// Closed is judged by kind and by having at least three corners; the first and last corner are not
// compared.
bool closedKeepout(const uint8_t* o) {
    const int n = getField(o, ObsRec::cornerCount);
    return getField(o, ObsRec::obsKind) == ObsKindCopper && n >= 3;
}

void report(int type, int32_t x, int32_t y, int layer, int32_t aId, uint8_t aKind, int aIndex, int32_t bId,
            uint8_t bKind, int bIndex, int32_t measured, int32_t required) {
    // Clearing first keeps fields of an earlier marker out of this one.
    DrcPendingClear();
    DrcPendingAt(x, y, layer, type);
    DrcPendingA(aId, aKind, aIndex);
    DrcPendingB(bId, bKind, bIndex);
    DrcPendingMeasure(measured, required);
    CheckAddError(x, y, layer);
}

// Returns 0 after the first violation, so a pair gets at most one marker, and 1 when the two keep
// their distance.
int obsObsCheck(const uint8_t* a, int32_t aId, const uint8_t* b, int32_t bId) {
    const int la = getField(a, ObsRec::layer), lb = getField(b, ObsRec::layer);
    int32_t r = la ? trackSpacing(la) : lb ? trackSpacing(lb) : trackSpacing(0);
    DrcRouteMap& map = drcRouteMap();
    const int layer = la ? la : lb;
    // The widest of the layer's spacing and the two nets' own spacings applies.
    r = std::max({r, map.netSpacing(obsNet(a), layer), map.netSpacing(obsNet(b), layer)});
    const int32_t ha = getField(a, ObsRec::width) / 2, hb = getField(b, ObsRec::width) / 2;
    const int na = getField(a, ObsRec::cornerCount), nb = getField(b, ObsRec::cornerCount);
    for (int i = 0; i + 1 < na; ++i)
        for (int j = 0; j + 1 < nb; ++j) {
            const int64_t d = DistSegSeg(ox(a, i), oy(a, i), ox(a, i + 1), oy(a, i + 1), ox(b, j), oy(b, j),
                                         ox(b, j + 1), oy(b, j + 1));
            // Distances run between centre lines, so both half widths are added to the spacing.
            // With widths 10 and 20 and spacing 8 the limit is 23; a distance of 20 is reported as
            // a measured gap of 5.
            if (d < int64_t(r) + ha + hb) {
                report(20, int32_t((int64_t(ox(a, i)) + ox(a, i + 1)) >> 1),
                       int32_t((int64_t(oy(a, i)) + oy(a, i + 1)) >> 1), la, aId, DrcKindObstacle, i, bId,
                       DrcKindObstacle, j, int32_t(d - ha - hb), r);
                return 0;
            }
        }
    // An outline well inside the other can be far from its edges and pass the loop above. As the
    // edges were found to keep apart, testing one corner of each is enough, in both directions
    // because either may enclose the other.
    if (na >= 1 && nb >= 1) {
        if (closedKeepout(b) && IntPointPoly(ox(a, 0), oy(a, 0), b) == 1) {
            report(20, ox(a, 0), oy(a, 0), la, aId, DrcKindObstacle, 0, bId, DrcKindObstacle, 0, 0, r);
            return 0;
        }
        if (closedKeepout(a) && IntPointPoly(ox(b, 0), oy(b, 0), a) == 1) {
            report(20, ox(b, 0), oy(b, 0), la, aId, DrcKindObstacle, 0, bId, DrcKindObstacle, 0, 0, r);
            return 0;
        }
    }
    return 1;
}

void obsTextCheck(const uint8_t* o, int32_t obsId, int32_t textId, int32_t owner) {
    uint8_t t[TextRec::size];
    TextGetAbs(textId, owner, t);
    const int tl = getField(t, TextRec::layer), ol = getField(o, ObsRec::layer);
    // Texts and obstacles on different layers do not meet, unless one of them is on layer 0.
    if (!layerUsable(tl) || (tl && ol && tl != ol))
        return;
    int32_t s = std::max(trackSpacing(tl ? tl : 1), drcRouteMap().netSpacing(obsNet(o), tl ? tl : 1));
    const Box b = textBoxOf(t);
    const int32_t half = getField(o, ObsRec::width) / 2, th = getField(t, TextRec::strokeWidth) / 2;
    const int32_t tx = getField(t, TextRec::x), ty = getField(t, TextRec::y);
    // Tested before the edges, since a text deep inside a large keep-out may be far from all of
    // them. One corner of the text's box is looked at; a box that comes close to an edge is left
    // to the loop.
    if (closedKeepout(o) && IntPointPoly(b.x1, b.y1, o) == 1) {
        report(30, tx, ty, tl, textId, DrcKindText, 0, obsId, DrcKindObstacle, 0, 0, s);
        return;
    }
    const int n = getField(o, ObsRec::cornerCount);
    for (int i = 0; i + 1 < n; ++i) {
        // Here the half widths are taken off the distance instead: 30 between edge and box,
        // obstacle width 20 and stroke 8 leave 16, which passes a spacing of 15.
        const int64_t d =
            int64_t(DistSegRect(ox(o, i), oy(o, i), ox(o, i + 1), oy(o, i + 1), b.x1, b.y1, b.x2, b.y2)) -
            half - th;
        if (d < s) {
            report(30, tx, ty, tl, textId, DrcKindText, 0, obsId, DrcKindObstacle, i, int32_t(d), s);
            return;
        }
    }
}

} // namespace

// The result is 1 whatever is found; violations show only as markers.
int ObsCheckSpacing(int32_t obsId, int net, int32_t owner, const void* placed) {
    // The obstacle's own copy (its arcs are turned into pieces here), and a scratch for its
    // neighbours; kept from call to call, as every spacing check runs one at a time.
    static std::vector<uint8_t> a(size_t{ObsRec::bufferSize}), scratch;
    // The clamp bounds the number of bytes copied, whatever corner count the record holds.
    const int32_t corners =
        std::clamp<int32_t>(getField(placed, ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
    std::copy_n(static_cast<const uint8_t*>(placed), ObsRec::sizeFor(corners), a.begin());
    const int kind = getField(a.data(), ObsRec::obsKind);
    const int layer = getField(a.data(), ObsRec::layer);
    if (!checkedKind(kind) || !layerUsable(layer))
        return 1;
    // Runs before the box is computed, as it may change the corners. From here on the shape must
    // be read from the copy, not from placed.
    if (getField(a.data(), ObsRec::flags) & 0x6)
        ObsToPoly(a.data());
    const int32_t s = std::max(trackSpacing(layer), drcRouteMap().netSpacing(net, layer ? layer : 1));
    // The box is grown by the spacing and half the obstacle's width, so that neighbours which are
    // near but do not touch are gathered as well.
    const Box box = widen(obsBox(a.data()), int64_t(s) + getField(a.data(), ObsRec::width) / 2);
    QTreeGatherList list;
    neighbours(box, layer, list);
    for (const QTreeGatherItem& it : list) {
        // Copper of one net may touch. Net 0 gets no such pass, or obstacles without a net would
        // never be checked against each other.
        if (net != 0 && it.net == net)
            continue;
        if (it.kind == QTreeObs) {
            // The id alone does not name a placed obstacle: the same id under another owner is a
            // different placement and is checked.
            if (it.id == obsId && it.subId == owner)
                continue;
            // The scratch buffer is reused for each neighbour, so b must not be kept beyond this
            // pass of the loop.
            const uint8_t* b = placedObstacle(it.id, it.subId, scratch);
            const int lb = getField(b, ObsRec::layer);
            if (!layerUsable(lb) || (layer && lb && layer != lb) ||
                !checkedKind(getField(b, ObsRec::obsKind)))
                continue;
            // Two obstacles of the same owner that share a negative net value other than noNet are
            // not checked against each other.
            const int16_t pa = getField(a.data(), ObsRec::net), pb = getField(b, ObsRec::net);
            if (owner != 0 && owner == it.subId && pa < 0 && pa == pb && pa != ObsRec::noNet)
                continue;
            // The result is ignored on purpose of the loop: a violation ends this pair, and the
            // next neighbour is still checked.
            obsObsCheck(a.data(), obsId, b, it.id);
        } else if (it.kind == QTreeText) {
            // The text's layer is not known yet; obsTextCheck reads the text and filters by layer
            // itself.
            obsTextCheck(a.data(), obsId, it.id, it.subId);
        }
    }
    return 1;
}

// Compares with other texts only; a text near an obstacle is found from the obstacle's side, in
// ObsCheckSpacing.
int TextCheckSpacing(int32_t textId, int, const void* placedText) {
    const auto* t = static_cast<const uint8_t*>(placedText);
    const int layer = getField(t, TextRec::layer);
    if (!layerUsable(layer))
        return 1;
    const Box b = textBoxOf(t);
    const int32_t th = getField(t, TextRec::strokeWidth) / 2;
    QTreeGatherList list;
    // Layer 0 has its spacing looked up as layer 1, but the search itself still gets layer 0.
    neighbours(widen(b, int64_t(th) + trackSpacing(layer ? layer : 1)), layer, list);
    uint8_t o[TextRec::size];
    for (const QTreeGatherItem& it : list) {
        if (it.kind != QTreeText || it.id == textId)
            continue;
        TextGetAbs(it.id, it.subId, o);
        const int lo = getField(o, TextRec::layer);
        if (!layerUsable(lo) || (layer && lo && layer != lo))
            continue;
        const int32_t s = trackSpacing(lo ? lo : 1);
        const Box ob = textBoxOf(o);
        // Both half strokes come off the gap between the boxes: a gap of 20 with strokes of 8 and
        // 6 leaves 13.
        const int64_t d = int64_t(DistRectRect(b.x1, b.y1, b.x2, b.y2, ob.x1, ob.y1, ob.x2, ob.y2)) - th -
                          getField(o, TextRec::strokeWidth) / 2;
        // There is no early return, so each text that is too close gets its own marker, placed at
        // that other text.
        if (d < s)
            report(30, getField(o, TextRec::x), getField(o, TextRec::y), lo, textId, DrcKindText, 0, it.id,
                   DrcKindText, 0, int32_t(d), s);
    }
    return 1;
}

} // namespace pcb
