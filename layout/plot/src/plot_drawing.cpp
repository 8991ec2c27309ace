// The plot run and its object drawers.
#include "pcb/plot/plot_drawing.h"

#include "pcb/plot/drill_drawing.h"
#include "pcb/plot/hatching.h"
#include "pcb/plot/plot_log.h"
#include "pcb/plot/plot_services.h"

#include "pcb/conn_arcs.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/seg_list_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace pcb {

using namespace boarddb;

namespace {

// Padstack flags the plot reads.
constexpr int16_t kThruNonPlated = 0x2;
// Makes a thermal flash carry FlashLargeThermal.
constexpr int16_t kThruLargeThermal = 0x4;
// Replaces the thermal by a small round dot.
constexpr int16_t kThruFlooded = 0x8;

struct ColourRule {
    uint8_t kind = 0, subKind = 0, layer = 0;
    uint32_t value = 0;
};

// Set up by drawAll and read by the drawers for the whole run. The colour table functions also
// refresh h, so they can be called outside a run.
struct PlotRunState {
    DbRec h{};
    LayerColours viaColours{}, padColours{};
    int32_t drillDrawing = 0;
    bool thermals = false;
};
PlotRunState& run() {
    static PlotRunState s;
    return s;
}

// Sorts the rules in the database before reading them. The order matters, because the tables are
// painted in sequence and a later rule overwrites an earlier one.
std::vector<ColourRule> colourRules() {
    DbColorSort();
    DbRec h{};
    DbGet(&h);
    std::vector<ColourRule> rules;
    uint8_t r[ColorRec::size];
    for (int32_t i = 1; i <= h.colourCount; ++i) {
        DbColorGet(i, r);
        rules.push_back({getField(r, ColorRec::objectClass), getField(r, ColorRec::subKind),
                         getField(r, ColorRec::layer), getField(r, ColorRec::value)});
    }
    return rules;
}

// Everything starts hidden, so a layer is plotted only if some rule names it.
LayerColours hiddenTable() {
    LayerColours t;
    t.fill(ColourHidden);
    return t;
}

// Call this only after the test for a hidden colour: on a black-and-white device every colour
// becomes 0, and the difference is lost.
uint32_t deviceColour(const OutputDevice& d, uint32_t colour) {
    return d.forceBlackAndWhite ? 0 : colour;
}

// With 0.00001 inch per base unit, 0.002 inch gives 200.
int32_t inchToBase(double inches) {
    return devRound(inches / inchesPerBaseUnit());
}

bool metricDesign() {
    return (run().h.flags & DbFlagMetric) != 0;
}

// Brings any angle into 0 to 21599 minutes: -5400 becomes 16200. The result also fits the 16-bit
// angles passed on below.
int32_t normalisedMinutes(int32_t a) {
    return (a % 21600 + 21600) % 21600;
}

// True while the library manager is open or the current window carries the flag tested here; a
// missing window counts as not set.
bool windowShowsFootprintObjects() {
    const EngineWindow* w = engine().currentWindow;
    return plotServices().libManagerOpen() || (w && (w->flags & 0x400));
}

// Only the centre goes through the mirror and the turn. Width and height are merely scaled, so a
// caller whose pad is turned must pass them as they will lie on the device.
int flash(OutputDevice& d, int16_t shape, int32_t x, int32_t y, int32_t w, int32_t h, int32_t inner, int32_t layer,
          uint32_t colour, int16_t flags = 0, int16_t rotation = 0) {
    const DevPoint p = devPoint(d, x, y);
    DevFlash f;
    f.shape = shape;
    f.x = p.x, f.y = p.y;
    f.width = devLength(d, w);
    f.height = devLength(d, h);
    f.inner = devLength(d, inner);
    f.layer = int16_t(layer);
    f.colour = int32_t(colour);
    f.flags = flags;
    f.rotation = rotation;
    return d.opFlash(f) != 0;
}

// The extents are distances from the pad's origin in the order left, bottom, right, top. The index
// wraps both ways, so padBox can subtract quarter turns without checking.
int32_t padExtent(const uint8_t* def, int32_t i) {
    return getField(def, ThruPad::extent(((i % 4) + 4) % 4));
}

struct Box {
    int32_t left, bottom, right, top;
    int32_t width() const { return right - left; }
    int32_t height() const { return top - bottom; }
    // The sum is taken in 64 bits, as two large coordinates could overflow 32.
    int32_t cx() const { return int32_t((int64_t(left) + right) / 2); }
    int32_t cy() const { return int32_t((int64_t(bottom) + top) / 2); }
};

// Turns the pad by picking other extents instead of rotating points. At 5400 minutes q is 1, and
// the left side takes extent -1, which wraps to 3, the former top. An angle between quarters is
// cut down to the quarter below, so callers handle slanted pads separately.
Box padBox(int32_t x, int32_t y, const uint8_t* def, int32_t angle) {
    const int32_t q = angle / 5400;
    return {x - padExtent(def, -q), y - padExtent(def, 1 - q), x + padExtent(def, 2 - q), y + padExtent(def, 3 - q)};
}

// The layer found by name, else by nickname, else by library name; 0 for none.
int32_t findLayer(const char* name, const char* nick, const char* library) {
    if (const int32_t l = LevFind(name))
        return l;
    if (const int32_t l = LevNickFind(nick))
        return l;
    return LevLibFind(library);
}

int32_t drlLayer() {
    return LevFind("DRL");
}

int16_t padstackFlags(int32_t padstack) {
    uint8_t t[ThruRec::size];
    ThruGet(padstack, t);
    return getField(t, ThruRec::flags);
}

// Draws the outline without any fill, through the device's polygon slot if it has one and
// otherwise edge by edge. An obstacle without corners counts as drawn.
int drawOutline(OutputDevice& d, const uint8_t* o, int32_t width, uint32_t colour) {
    const int32_t layer = getField(o, ObsRec::layer);
    const int32_t n = std::min<int32_t>(getField(o, ObsRec::cornerCount), ObsRec::maxCorners + 1);
    auto cx = [&](int32_t i) { return getField(element(o, ObsRec::corners, i), ObsCorner::x); };
    auto cy = [&](int32_t i) { return getField(element(o, ObsRec::corners, i), ObsCorner::y); };
    auto cf = [&](int32_t i) { return getField(element(o, ObsRec::corners, i), ObsCorner::flags); };
    if (n <= 0)
        return 1;
    // A circle is stored as a point on the rim followed by the centre. It is drawn as two half
    // circles, since one arc with equal ends would have no sweep to tell it from a point.
    if ((getField(o, ObsRec::flags) & ObsFlagCircle) && n >= 2) {
        const int32_t r = DistPointPoint(cx(0), cy(0), cx(1), cy(1));
        const int32_t x = cx(1), y = cy(1);
        devArc(d, x + r, y, x - r, y, x, y, 1, width, layer, 1, colour);
        devArc(d, x - r, y, x + r, y, x, y, 1, width, layer, 1, colour);
        return 1;
    }
    // The corner flags are handed over unchanged, so the device's slot has to reverse arc
    // directions itself when it mirrors.
    if (d.opPolygon) {
        DevPolygon p;
        p.width = devLength(d, width);
        p.layer = int16_t(layer);
        p.colour = int32_t(colour);
        for (int32_t i = 0; i < n; ++i) {
            const DevPoint q = devPoint(d, cx(i), cy(i));
            p.corners.push_back({q.x, q.y, cf(i)});
        }
        return d.opPolygon(p) != 0;
    }
    for (int32_t i = 0; i + 1 < n; ++i) {
        const int16_t next = cf(i + 1);
        // An arc takes three corners: start, centre and end. The extra step passes over the
        // centre, so the next edge starts at the arc's end.
        if ((next & ObsCornerArc) && i + 2 < n) {
            devArc(d, cx(i), cy(i), cx(i + 2), cy(i + 2), cx(i + 1), cy(i + 1), (next & ObsCornerClockwise) ? 0 : 1,
                   width, layer, 1, colour);
            ++i;
        } else if (!devSegment(d, cx(i), cy(i), cx(i + 1), cy(i + 1), width, layer, 1, colour))
            return 0;
    }
    return 1;
}

// The fill that stands in for the pour engine: the area hatched solid, then its outline.
int fillStandIn(OutputDevice& d, uint8_t* o, uint32_t colour) {
    std::vector<uint8_t> copy(ObsRec::bufferSize);
    ObsCpy(copy.data(), o);
    // Without a width the solid hatch would have a pitch of 0 and draw no strokes, so a thin line
    // of at least one base unit is used.
    if (getField(copy.data(), ObsRec::width) <= 0)
        setField(copy.data(), ObsRec::width, std::max(1, inchToBase(0.002)));
    // Style and kind are set on the copy so that PPHatchObs fills solid whatever the record asked
    // for.
    setField(copy.data(), ObsRec::fillStyle, uint8_t(4));
    setField(copy.data(), ObsRec::obsKind, ObsKindCopper);
    PPHatchObs(d, copy.data(), colour);
    return drawOutline(d, copy.data(), getField(copy.data(), ObsRec::width), colour);
}

// Wraps the device for the pour code, which expects 0 for success, the opposite of devSegment. The
// callbacks hold the device by reference, so they must not outlive it.
PourOutput pourCallbacks(OutputDevice& d, int32_t layer, uint32_t colour) {
    PourOutput out;
    out.segment = [&d, layer, colour](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w) {
        return devSegment(d, x1, y1, x2, y2, w, layer, 1, colour) ? 0 : 1;
    };
    // The centre comes before the end point here, unlike in devArc, and the unnamed argument is
    // ignored. The shorter way round is always taken.
    out.arc = [&d, layer, colour](int32_t sx, int32_t sy, int32_t cx, int32_t cy, int32_t ex, int32_t ey, int32_t,
                                  int32_t w) {
        int32_t a1 = normalisedMinutes(DbCalcAngle(sx - cx, sy - cy));
        int32_t a2 = normalisedMinutes(DbCalcAngle(ex - cx, ey - cy));
        bool swapped = false;
        // From 10 to 350 degrees the counter-clockwise way is 340, so the ends are exchanged and
        // 20 degrees are drawn from 350 to 10. From 350 to 10 the sweep is already 20 and nothing
        // changes.
        if (normalisedMinutes(a2 - a1) / 60 > 180) {
            std::swap(a1, a2);
            swapped = true;
        }
        // Ends within the same whole degree are joined by a straight line, as the arc would be too
        // short to matter.
        if (a1 / 60 == a2 / 60)
            devSegment(d, sx, sy, ex, ey, w, layer, 1, colour);
        else if (swapped)
            devArc(d, ex, ey, sx, sy, cx, cy, 1, w, layer, 1, colour);
        else
            devArc(d, sx, sy, ex, ey, cx, cy, 1, w, layer, 1, colour);
        return 0;
    };
    return out;
}

bool isPlaneLayer(int32_t layer) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    return (getField(r, LevRec::flags) & LevFlagPlane) != 0;
}

// The obstacle kind's table index: kinds above 22 share the table of kind 22.
int32_t obstacleTable(int32_t kind) {
    return std::min<int32_t>(kind, ObsKindOther);
}

// Guards the index into the fixed-size colour tables, since layer numbers come straight from
// database records.
bool layerInRange(int32_t layer) {
    return layer >= 0 && layer < int32_t(std::tuple_size_v<LayerColours>);
}

} // namespace

// Paints one layer, or layers 0 to layerCount when the rule names every layer. That case reads the
// shared database record, so it must have been loaded first. Layers outside the table are ignored.
void setLayerColour(LayerColours& table, int32_t layer, uint32_t colour) {
    if (layer == ColorRec::everyLayer) {
        for (int32_t i = 0; i <= std::min<int32_t>(run().h.layerCount, int32_t(table.size()) - 1); ++i)
            table[size_t(i)] = colour;
    } else if (layerInRange(layer))
        table[size_t(layer)] = colour;
}

// Returns one table for each kind from 0 to anyKind, so with anyKind 22 there are 23. The caller
// picks the table by kind and then the colour by layer. With warn set, a rule for a kind above
// anyKind is reported as it is skipped.
std::vector<LayerColours> kindColourTables(uint8_t objectClass, uint8_t anyKind, bool warn) {
    DbGet(&run().h);
    std::vector<LayerColours> tables(size_t(anyKind) + 1, hiddenTable());
    for (const ColourRule& r : colourRules()) {
        // Layer defaults and rules for any kind go into all tables. A rule for one kind changes
        // only its own table, and whichever comes later in the sorted list wins.
        if (r.kind == ColorClassLayerDefault || (r.kind == objectClass && r.subKind == anyKind)) {
            for (LayerColours& t : tables)
                setLayerColour(t, r.layer, r.value);
        } else if (r.kind == objectClass) {
            if (r.subKind < anyKind)
                setLayerColour(tables[r.subKind], r.layer, r.value);
            else if (warn)
                plotWarning(std::string("A colour rule names ") + (objectClass == ColorClassText ? "text" : "obstacle") +
                            " kind " + std::to_string(r.subKind) + ", which does not exist; the rule is skipped.");
        }
    }
    return tables;
}

// The same painting for classes whose kinds are not told apart: the sub-kind of a rule is not
// looked at.
LayerColours classColourTable(uint8_t objectClass) {
    DbGet(&run().h);
    LayerColours table = hiddenTable();
    for (const ColourRule& r : colourRules())
        if (r.kind == ColorClassLayerDefault || r.kind == objectClass)
            setLayerColour(table, r.layer, r.value);
    return table;
}

int32_t drillDrawingLayer() {
    return findLayer("DRLDWG", "DRD", "DRLDWG");
}

// Returns the colour for a padstack on a layer, or ColourHidden if the rules hide it or the
// padstack has no shape there. It reads the via and pad tables that drawAll fills, so it gives
// useful answers only after that.
uint32_t padPlotted(int32_t padstack, int32_t layer) {
    const PlotRunState& s = run();
    if (!layerInRange(layer) || padstack <= 0)
        return ColourHidden;
    // Padstack ids up to viaPadstackCount belong to vias and the higher ones to component pads;
    // this decides which table applies.
    const uint32_t c = padstack <= s.h.viaPadstackCount ? s.viaColours[size_t(layer)] : s.padColours[size_t(layer)];
    if (!colourPlotted(c))
        return ColourHidden;
    uint8_t def[ThruPad::size];
    ThruGetLevIgnore(padstack, layer, def);
    return getField(def, ThruPad::shape) != ThruShapeNone ? c : ColourHidden;
}

// Finds the line that, drawn with round ends, covers an oblong pad. Extents of 50, 20, 50 and 20
// give a line from -30 to 30 with half width 20, so its ends reach 50 again.
OblongLine oblongCentreLine(int32_t x, int32_t y, const uint8_t* def, int32_t rotation) {
    const int32_t left = -padExtent(def, 0), bottom = -padExtent(def, 1);
    const int32_t right = padExtent(def, 2), top = padExtent(def, 3);
    const int32_t cx = (left + right) / 2, cy = (bottom + top) / 2;
    const int32_t w = right - left, t = top - bottom;
    OblongLine l;
    if (t < w) {
        l.x1 = cx - (w - t) / 2, l.y1 = cy, l.x2 = cx + (w - t) / 2, l.y2 = cy, l.halfWidth = t / 2;
    } else {
        l.x1 = cx, l.y1 = cy - (t - w) / 2, l.x2 = cx, l.y2 = cy + (t - w) / 2, l.halfWidth = w / 2;
    }
    // The line is still relative to the pad's origin here. It has to be turned before the pad's
    // position is added, or it would swing round the design's origin.
    ArcRotate(&l.x1, &l.y1, int16_t(normalisedMinutes(rotation)));
    ArcRotate(&l.x2, &l.y2, int16_t(normalisedMinutes(rotation)));
    l.x1 += x, l.y1 += y, l.x2 += x, l.y2 += y;
    return l;
}

// The symbol's strokes are relative to the hole centre and are drawn on the drill drawing layer of
// the current run.
int drawDrillSymbol(OutputDevice& d, int32_t x, int32_t y, int32_t size, int nonPlated, uint32_t colour) {
    const DrillSymbol sym = DrdSymbolGet(size, nonPlated);
    for (const DrillStroke& s : sym.segments)
        if (!devSegment(d, x + s.x1, y + s.y1, x + s.x2, y + s.y2, sym.lineWidth, run().drillDrawing, 1, colour))
            return 0;
    return 1;
}

// Draws one pad on one layer, choosing between a flash, a stroke, a filled polygon and a drill
// symbol. Returns 1 when there is nothing to draw and 0 only when the drawing itself was refused.
int drawPad(OutputDevice& d, int32_t component, int32_t pad, const uint8_t* padRecord, int32_t layer,
            int32_t rotation, uint32_t colour, int holeMark) {
    const int32_t padstack = getField(padRecord, SymPad::padstack);
    const int32_t x = getField(padRecord, SymPad::x), y = getField(padRecord, SymPad::y);
    uint8_t def[ThruPad::size];
    ThruGetLevIgnore(padstack, layer, def);
    uint8_t shape = getField(def, ThruPad::shape);
    if (shape == ThruShapeNone)
        return 1;
    // A hole mark replaces the pad's shape by a small disc of fixed radius, 0.013 inch in metric
    // designs and 0.007 in others. Pads without a shape on this layer have already returned, so
    // they get no mark.
    if (holeMark) {
        shape = ThruShapeRound;
        const int32_t r = inchToBase(metricDesign() ? 0.013 : 0.007);
        for (int i = 0; i < 4; ++i)
            setField(def, ThruPad::extent(i), r);
        setField(def, ThruPad::further, 0);
    }
    // f is the pad's turn on the board and h adds the turn of the device. Shapes converted point
    // by point need f; sizes passed straight to a flash need h.
    const int32_t f = normalisedMinutes(rotation + getField(def, ThruPad::rotation));
    const int32_t h = normalisedMinutes(f + 60 * d.rotation);
    // For a pad 100 wide and 40 high with f = 0 on a device turned by 90, fb gives the centre in
    // design coordinates, which devPoint will turn, while hb gives the size as it lies on the
    // device, 40 by 100.
    const Box fb = padBox(x, y, def, f), hb = padBox(x, y, def, h);
    const int32_t inner = getField(def, ThruPad::further);
    const int16_t psFlags = padstackFlags(padstack);
    const PlotRunState& s = run();
    // A pad with an entry in the thermal data is drawn as a thermal whatever its own shape is.
    // Hole marks are exempt.
    if (s.thermals && !holeMark && plotServices().geoThermLookup(component, pad, layer))
        shape = ThruShapeThermal;
    // On the drill drawing layer a round pad stands for its hole and is replaced by the symbol for
    // that size and plating.
    if (layer == s.drillDrawing && s.drillDrawing != 0 && shape == ThruShapeRound) {
        drawDrillSymbol(d, x, y, padExtent(def, 0), (psFlags & kThruNonPlated) ? 1 : 0, colour);
        return 1;
    }
    switch (shape) {
    case ThruShapeSquare:
    case ThruShapeRectangle: {
        // A flash cannot show a slanted rectangle, so the pad becomes a copper obstacle with a
        // solid fill. Its uid stays 0, which makes drawPourArea use a temporary one.
        if (h % 5400 != 0) {
            const int32_t l = std::max(1, inchToBase(0.002));
            std::vector<uint8_t> o(ObsRec::bufferSize, 0);
            setField(o.data(), ObsRec::obsKind, ObsKindCopper);
            setField(o.data(), ObsRec::fillStyle, uint8_t(4));
            setField(o.data(), ObsRec::width, l);
            setField(o.data(), ObsRec::layer, uint8_t(layer));
            setField(o.data(), ObsRec::net, ObsRec::noNet);
            // The corners are moved in by half the outline width, so the outline's outer edge
            // falls on the pad's edge. For an extent of 5000 and a line of 200 the corner is at
            // 4900. The fifth corner repeats the first to close the shape.
            const int32_t xs[5] = {-padExtent(def, 0) + l / 2, padExtent(def, 2) - l / 2, padExtent(def, 2) - l / 2,
                                   -padExtent(def, 0) + l / 2, -padExtent(def, 0) + l / 2};
            const int32_t ys[5] = {-padExtent(def, 1) + l / 2, -padExtent(def, 1) + l / 2, padExtent(def, 3) - l / 2,
                                   padExtent(def, 3) - l / 2, -padExtent(def, 1) + l / 2};
            for (int i = 0; i < 5; ++i) {
                uint8_t* c = element(o.data(), ObsRec::corners, i);
                setField(c, ObsCorner::x, xs[i]);
                setField(c, ObsCorner::y, ys[i]);
            }
            setField(o.data(), ObsRec::cornerCount, int16_t(5));
            // The corners were set relative to the pad, so this step also places them at x, y. The
            // stored box has to be recalculated afterwards.
            ObsRotate(o.data(), x, y, int32_t(int16_t(f)));
            ObsCalcMinMax(o.data());
            return drawObstacle(d, o.data(), colour);
        }
        // A rectangle with equal sides is sent as a square.
        const int16_t fs = fb.width() == fb.height() ? int16_t(FlashSquare) : int16_t(shape);
        return flash(d, fs, fb.cx(), fb.cy(), hb.width(), hb.height(), inner, layer, colour);
    }
    case ThruShapeOblong:
    case ThruShapeOval: {
        const int32_t d0 = padExtent(def, 0);
        // Four equal extents describe a circle, which looks the same at any angle and needs no
        // turning.
        if (d0 == padExtent(def, 1) && d0 == padExtent(def, 2) && d0 == padExtent(def, 3))
            return flash(d, FlashRound, fb.cx(), fb.cy(), fb.width(), fb.height(), inner, layer, colour);
        // At a slant the pad is drawn as one stroke along its centre line, relying on the device
        // to give strokes round ends.
        if (h % 5400 != 0) {
            const OblongLine line = oblongCentreLine(x, y, def, f);
            return devSegment(d, line.x1, line.y1, line.x2, line.y2, 2 * line.halfWidth, layer, 1, colour);
        }
        return flash(d, FlashOblong, fb.cx(), fb.cy(), hb.width(), hb.height(), inner, layer, colour);
    }
    case ThruShapeThermal: {
        // Where a DRL layer exists, the thermal is sized by the padstack's entry there instead of
        // the one on the plotted layer.
        if (const int32_t drl = drlLayer())
            ThruGetLevIgnore(padstack, drl, def);
        if (psFlags & kThruFlooded) {
            const int32_t dot = inchToBase(0.005);
            return flash(d, FlashRound, x, y, dot, dot, 0, layer, colour, FlashThermalDot);
        }
        // The thermal is passed with the turn h, since its gaps have a direction and the flash is
        // not turned by devPoint.
        return flash(d, FlashThermal, x, y, 2 * padExtent(def, 0), 2 * padExtent(def, 0), 0, layer, colour,
                     (psFlags & kThruLargeThermal) ? FlashLargeThermal : 0, int16_t(h));
    }
    case ThruShapeRound:
    case ThruShapeAnnular:
        return flash(d, int16_t(shape), x, y, fb.width(), fb.height(), inner, layer, colour,
                     holeMark ? FlashHoleMark : 0);
    // An unknown shape is reported and counted as drawn, so one bad pad does not stop the rest.
    default:
        plotWarning("Pad shape " + std::to_string(shape) + " of padstack " + std::to_string(padstack) +
                    " is not known; the pad is not plotted.");
        return 1;
    }
}

// Draws the pads of each component that has a footprint, on each layer where padPlotted gives a
// colour. Stops with 0 when the user interrupts, which is asked once for every 16 components, or
// when the device refuses a pad.
int drawPads(OutputDevice& d) {
    const PlotRunState& s = run();
    uint8_t comp[CompRec::size];
    uint8_t pad[SymPad::size];
    for (int32_t c = 1; c <= s.h.compCount; ++c) {
        if (c % 16 == 0 && AskInterrupt())
            return 0;
        CompGet(c, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        if (fp <= 0)
            continue;
        for (int32_t i = SymPads(fp); i >= 1; --i) {
            SymGetPad(comp, i, pad);
            const int32_t padstack = getField(pad, SymPad::padstack);
            for (int32_t l = 1; l <= s.h.layerCount; ++l) {
                const uint32_t colour = padPlotted(padstack, l);
                if (!colourPlotted(colour))
                    continue;
                if (!drawPad(d, c, i, pad, l, getField(comp, CompRec::rotation), deviceColour(d, colour), 0))
                    return 0;
            }
        }
    }
    return 1;
}

// Lets the pour service fill the area and falls back to the plain hatch when it does not. The work
// is done on a copy, so a temporary id never gets into the caller's record.
int drawPourArea(OutputDevice& d, uint8_t* o, uint32_t colour) {
    std::vector<uint8_t> copy(ObsRec::bufferSize);
    ObsCpy(copy.data(), o);
    const bool temporaryId = getField(copy.data(), ObsRec::uid) == 0;
    // The pour cache is addressed by this id, so an area without one needs its own for the length
    // of the call.
    if (temporaryId)
        setField(copy.data(), ObsRec::uid, DbCreateUID());
    const bool filled =
        plotServices().drawFillArea(copy.data(), pourCallbacks(d, getField(copy.data(), ObsRec::layer), colour));
    // What was cached under a temporary id could not be found again later, so it is dropped at
    // once.
    if (temporaryId && filled)
        plotServices().pourCacheDrop(getField(copy.data(), ObsRec::uid));
    return filled ? 1 : fillStandIn(d, o, colour);
}

// Chooses how an obstacle is drawn from its kind. Returns 0 only when the device refused
// something; kinds that have nothing to draw count as drawn.
int drawObstacle(OutputDevice& d, uint8_t* o, uint32_t colour) {
    const int32_t kind = getField(o, ObsRec::obsKind);
    const int32_t width = getField(o, ObsRec::width);
    switch (kind) {
    // A void is not drawn itself; it shows as a gap left in the fill of other copper.
    case ObsKindCopperVoid: return 1;
    case ObsKindCopper:
        // Copper on a plane layer is hatched with its own style and does not go through the pour
        // service.
        if (isPlaneLayer(getField(o, ObsRec::layer))) {
            PPHatchObs(d, o, colour);
            return 1;
        }
        return drawPourArea(d, o, colour);
    case ObsKindCopperPour:
        // With pours turned off, or while footprint objects are shown, only the pour's outline is
        // drawn.
        if (preferences().DISABLE_COPPER_POUR || windowShowsFootprintObjects())
            return drawOutline(d, o, width, colour);
        if (plotServices().drawFillZone(o, pourCallbacks(d, getField(o, ObsRec::layer), colour)))
            return 1;
        return fillStandIn(d, o, colour);
    // The corners of this kind hold two separate lists, x positions of vertical lines and y
    // positions of horizontal ones. Each ends at the first unused coordinate, so they may differ
    // in length.
    case ObsKindPlacementMatrix: {
        const int32_t n = std::min<int32_t>(getField(o, ObsRec::cornerCount), ObsRec::maxCorners + 1);
        if (n <= 1)
            return 1;
        std::vector<int32_t> xs, ys;
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* c = element(o, ObsRec::corners, i);
            if (getField(c, ObsCorner::x) == ObsUnusedCoordinate)
                break;
            xs.push_back(getField(c, ObsCorner::x));
        }
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* c = element(o, ObsRec::corners, i);
            if (getField(c, ObsCorner::y) == ObsUnusedCoordinate)
                break;
            ys.push_back(getField(c, ObsCorner::y));
        }
        if (xs.empty() || ys.empty())
            return 1;
        const int32_t layer = getField(o, ObsRec::layer);
        // Each line runs from the first to the last entry of the other list. With x at 0, 10 and
        // 20 and y at 0 and 5, two horizontal and three vertical lines are drawn.
        for (const int32_t y : ys)
            if (!devSegment(d, xs.front(), y, xs.back(), y, width, layer, 1, colour))
                return 0;
        for (const int32_t x : xs)
            if (!devSegment(d, x, ys.front(), x, ys.back(), width, layer, 1, colour))
                return 0;
        return 1;
    }
    case ObsKindHeightKeepin:
    case ObsKindHeightKeepout:
    case ObsKindComponentOutline:
    case ObsKindInsertionOutline:
    case ObsKindGroupKeepin:
    case ObsKindGroupKeepout:
    case ObsKindHeightKeepin2:
    case ObsKindHeightKeepout2: {
        // These kinds are drawn with the display resolution as line width, or the design
        // resolution when that is not set, and not with the width in their record.
        const int32_t unit = run().h.displayResolution > 0 ? run().h.displayResolution : run().h.resolution;
        return drawOutline(d, o, unit, colour);
    }
    default: return drawOutline(d, o, width, colour);
    }
}

// Draws the stored obstacles whose kind and layer have a visible colour. The owner field decides
// where: 0 is drawn as stored, a negative value belongs to a component, and a positive one to a
// footprint.
int drawObs(OutputDevice& d) {
    const std::vector<LayerColours> tables = kindColourTables(ColorClassObstacle, ObsKindOther, true);
    const PlotRunState& s = run();
    std::vector<uint8_t> o(ObsRec::bufferSize), placed(ObsRec::bufferSize);
    uint8_t comp[CompRec::size];
    for (int32_t id = 1; id <= s.h.obsCount; ++id) {
        ObsGet(id, o.data());
        const int32_t layer = getField(o.data(), ObsRec::layer);
        if (!layerInRange(layer))
            continue;
        const uint32_t colour = tables[size_t(obstacleTable(getField(o.data(), ObsRec::obsKind)))][size_t(layer)];
        if (!colourPlotted(colour))
            continue;
        const uint32_t c = deviceColour(d, colour);
        const int16_t owner = getField(o.data(), ObsRec::owner);
        if (owner == 0) {
            if (!drawObstacle(d, o.data(), c))
                return 0;
        } else if (owner < 0) {
            // The owner's negated value is the component's id. A result of 1 leaves the obstacle
            // out; otherwise comp supplies the position and rotation used below.
            if (AltGet(DbKind::Comp, -owner, comp) == 1)
                continue;
            ObsCpy(placed.data(), o.data());
            ObsRotate(placed.data(), getField(comp, CompRec::x), getField(comp, CompRec::y),
                      getField(comp, CompRec::rotation));
            if (!drawObstacle(d, placed.data(), c))
                return 0;
        } else if (windowShowsFootprintObjects()) {
            // A footprint's obstacle is drawn once for each component using that footprint. Each
            // pass starts from a new copy, because ObsRotate changes the record and the turns
            // would add up.
            for (int32_t k = CompSymNext(0, owner); k > 0; k = CompSymNext(k, owner)) {
                CompGet(k, comp);
                ObsCpy(placed.data(), o.data());
                ObsRotate(placed.data(), getField(comp, CompRec::x), getField(comp, CompRec::y),
                          getField(comp, CompRec::rotation));
                if (!drawObstacle(d, placed.data(), c))
                    return 0;
            }
        }
    }
    return 1;
}

// Draws the via at one corner of a connection on one layer. Thermals are tested first, then the
// drill drawing, then hole marks, and the plain pad comes last.
int drawVia(OutputDevice& d, const uint8_t* connection, int32_t corner, int32_t layer, uint32_t colour,
            int holeMark) {
    const uint8_t* k = element(connection, ConnRec::corners, corner);
    const int32_t via = getField(k, ConnCorner::via);
    const int32_t x = getField(k, ConnCorner::x), y = getField(k, ConnCorner::y);
    uint8_t def[ThruPad::size];
    ThruGetLev(via, layer, def);
    const uint8_t shape = getField(def, ThruPad::shape);
    if (shape == ThruShapeNone)
        return 1;
    const PlotRunState& s = run();
    if (s.thermals && !holeMark && plotServices().geoThermViaMarked(via, x, y)) {
        // As in drawPad, the DRL layer's entry gives the size if that layer exists.
        if (const int32_t drl = drlLayer())
            ThruGetLev(via, drl, def);
        const int16_t flags = padstackFlags(via);
        if (flags & kThruFlooded) {
            const int32_t dot = inchToBase(0.005);
            return flash(d, FlashRound, x, y, dot, dot, 0, layer, colour, FlashThermalDot);
        }
        return flash(d, FlashThermal, x, y, 2 * padExtent(def, 0), 2 * padExtent(def, 0),
                     getField(def, ThruPad::further), layer, colour, (flags & kThruLargeThermal) ? FlashLargeThermal : 0);
    }
    if (layer == s.drillDrawing && s.drillDrawing != 0)
        return drawDrillSymbol(d, x, y, padExtent(def, 0), 0, colour);
    if (holeMark) {
        // These are diameters, twice the radii used in drawPad, so via and pad marks come out the
        // same size.
        const int32_t m = inchToBase(metricDesign() ? 0.026 : 0.014);
        return flash(d, int16_t(shape), x, y, m, m, 0, layer, colour, FlashHoleMark);
    }
    // Opposite extents are added to get the full width and height.
    return flash(d, int16_t(shape), x, y, padExtent(def, 2) + padExtent(def, 0), padExtent(def, 3) + padExtent(def, 1),
                 getField(def, ThruPad::further), layer, colour);
}

// Draws each connection's vias and then its tracks. Vias take their colour from padPlotted, tracks
// from the net class table. The user can interrupt once every 256 connections.
int drawConn(OutputDevice& d) {
    const LayerColours table = classColourTable(ColorClassNet);
    const PlotRunState& s = run();
    std::vector<uint8_t> c(ConnRec::bufferSize);
    for (int32_t id = 1; id <= s.h.connCount; ++id) {
        if (id % 256 == 0 && AskInterrupt())
            return 0;
        ConnGet(id, c.data());
        const int32_t n = std::min<int32_t>(getField(c.data(), ConnRec::cornerCount), ConnRec::maxCorners);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t via = getField(element(c.data(), ConnRec::corners, i), ConnCorner::via);
            if (via == 0)
                continue;
            // The via is drawn on each layer where its padstack is visible, not just on the layers
            // its tracks use.
            for (int32_t l = 1; l <= s.h.layerCount; ++l) {
                const uint32_t colour = padPlotted(via, l);
                if (colourPlotted(colour) && !drawVia(d, c.data(), i, l, deviceColour(d, colour), 0))
                    return 0;
            }
        }
        const uint16_t flags = getField(c.data(), ConnRec::flags);
        for (int32_t i = 0; i + 1 < n; ++i) {
            const uint8_t* k = element(c.data(), ConnRec::corners, i);
            const int32_t layer = getField(k, ConnCorner::layer);
            if (!layerInRange(layer) || !colourPlotted(table[size_t(layer)]))
                continue;
            // Segments on layer 0 are left out when the connection cannot be selected, or when it
            // is unstored and the preference to connect through pours is on.
            if (layer == 0 && ((flags & ConnFlagNotSelectable) ||
                               ((flags & ConnFlagUnstored) && preferences().CONNECT_THRU_POURS == 1)))
                continue;
            const uint32_t colour = deviceColour(d, table[size_t(layer)]);
            const int32_t width = getField(k, ConnCorner::width);
            const uint8_t* m = element(c.data(), ConnRec::corners, i + 1);
            const int32_t x = getField(k, ConnCorner::x), y = getField(k, ConnCorner::y);
            // The next corner is an arc's centre, so this corner, the centre and the one after
            // form an arc. connArcAt puts the ends in counter-clockwise order, as the fixed 1
            // below requires, and the extra step passes over the centre.
            if ((getField(m, ConnCorner::flags) & ConnCornerArcCentre) && i + 2 < n) {
                const DbArc a = connArcAt(c.data(), i);
                devArc(d, a.startX, a.startY, a.endX, a.endY, a.centreX, a.centreY, 1, width, layer, 1, colour);
                ++i;
            } else if (!devSegment(d, x, y, getField(m, ConnCorner::x), getField(m, ConnCorner::y), width, layer, 1,
                                   colour))
                return 0;
        }
    }
    return 1;
}

// Sends the text as characters if the device has a text slot, and otherwise as the strokes of its
// letters.
int drawTextObject(OutputDevice& d, uint8_t* t, uint32_t colour) {
    const int32_t layer = getField(t, TextRec::layer);
    if (d.opText) {
        DevText x;
        x.lineWidth = devLength(d, getField(t, TextRec::strokeWidth));
        x.height = devLength(d, getField(t, TextRec::height));
        const DevPoint p = devPoint(d, getField(t, TextRec::x), getField(t, TextRec::y));
        x.x = p.x, x.y = p.y;
        // A mirrored device reverses the turn of every text: its rotation counts from the
        // device's the other way round, and its characters read the other way.
        const int32_t turn = (d.rotation / 90) * 5400, own = getField(t, TextRec::rotation);
        // On a device turned by 90, a text at 1800 minutes gets 5400 + 1800 = 7200, or 5400 - 1800
        // = 3600 when the device is mirrored.
        x.rotation = int16_t(normalisedMinutes(d.mirror ? turn - own : turn + own));
        // Two mirrorings cancel out: a mirrored text on a mirrored device reads normally.
        x.mirror = ((getField(t, TextRec::flags) & TextFlagMirrored) ? 1 : 0) ^ (d.mirror ? 1 : 0);
        x.layer = int16_t(layer);
        x.colour = int32_t(colour);
        const char* s = reinterpret_cast<const char*>(bytesAt(t, TextRec::text));
        // The text field may be full and have no terminator, so the length is limited to the
        // field's size.
        x.text.assign(s, strnlen(s, TextRec::text.size));
        if (x.text.size() > 255)
            x.text.resize(255);
        return d.opText(x) != 0;
    }
    // The offset of the element just past the last possible segment is the size of a full list.
    std::vector<uint8_t> segs(size_t(SegListRec::segments.at(SegListRec::maxSegments)));
    TextGetSegments(t, segs.data());
    const int32_t n = std::clamp<int32_t>(getField(segs.data(), SegListRec::count), 0, SegListRec::maxSegments);
    const int32_t w = getField(t, TextRec::strokeWidth);
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* s = element(segs.data(), SegListRec::segments, i);
        if (!devSegment(d, getField(s, SegListSegment::x1), getField(s, SegListSegment::y1),
                        getField(s, SegListSegment::x2), getField(s, SegListSegment::y2), w, layer, 1, colour))
            return 0;
    }
    return 1;
}

// Draws free texts and those of components, each coloured by its text type and layer. A type above
// TextTypeAny has no table and is skipped.
int drawText(OutputDevice& d) {
    const std::vector<LayerColours> tables = kindColourTables(ColorClassText, TextTypeAny, true);
    const PlotRunState& s = run();
    uint8_t t[TextRec::size];
    uint8_t comp[CompRec::size];
    for (int32_t id = 1; id <= s.h.textCount; ++id) {
        TextGet(id, t);
        const int32_t layer = getField(t, TextRec::layer), type = getField(t, TextRec::textType);
        if (!layerInRange(layer) || type > TextTypeAny)
            continue;
        const uint32_t colour = tables[size_t(type)][size_t(layer)];
        if (!colourPlotted(colour))
            continue;
        const int16_t owner = getField(t, TextRec::owner);
        // Texts with a positive owner are not plotted.
        if (owner > 0)
            continue;
        if (owner < 0) {
            if (AltGet(DbKind::Comp, -owner, comp) == 1)
                continue;
            // Expansion has to come before the blank test and the placement, since it fills in the
            // text from the component's data.
            TextExpand(t, comp, 0);
            // An attribute that expands to a single blank has nothing to show.
            if (type == TextTypeAttribute && std::strcmp(reinterpret_cast<const char*>(bytesAt(t, TextRec::text)), " ") == 0)
                continue;
            TextRotate(t, getField(comp, CompRec::x), getField(comp, CompRec::y), getField(comp, CompRec::rotation));
        }
        if (!drawTextObject(d, t, deviceColour(d, colour)))
            return 0;
    }
    return 1;
}

// Draws a circle with a cross at the datum. The first datum rule alone decides whether it is shown
// and in what colour; with no such rule there is no marker.
int drawOriginMarker(OutputDevice& d) {
    for (const ColourRule& r : colourRules()) {
        if (r.kind != ColorClassDatum)
            continue;
        if (!colourPlotted(r.value))
            return 1;
        // The visibility test above needs the whole value, so it is cut to its low 24 bits only
        // afterwards.
        const uint32_t colour = deviceColour(d, r.value & 0xffffff);
        const PlotRunState& s = run();
        const int32_t x = s.h.datumX, y = s.h.datumY;
        const int32_t rad = inchToBase(0.08), half = inchToBase(0.05), w = inchToBase(0.008);
        // Two half circles make the full one, as in drawOutline.
        devArc(d, x + rad, y, x - rad, y, x, y, 1, w, 0, 1, colour);
        devArc(d, x - rad, y, x + rad, y, x, y, 1, w, 0, 1, colour);
        devSegment(d, x - half, y, x + half, y, w, 0, 1, colour);
        devSegment(d, x, y - half, x, y + half, w, 0, 1, colour);
        return 1;
    }
    return 1;
}

// Puts a small white mark on each via and pad that has a shape on the drill layer, so the hole
// stays open in the printed copper. The colour rules are not asked. Without a drill layer it does
// nothing and returns 1.
int drawHoleMarks(OutputDevice& d) {
    const int32_t layer = findLayer("DRILL", "DRL", "DRL");
    if (layer == 0)
        return 1;
    const PlotRunState& s = run();
    std::vector<uint8_t> c(ConnRec::bufferSize);
    for (int32_t id = 1; id <= s.h.connCount; ++id) {
        ConnGet(id, c.data());
        const int32_t n = std::min<int32_t>(getField(c.data(), ConnRec::cornerCount), ConnRec::maxCorners);
        for (int32_t i = 0; i < n; ++i)
            if (getField(element(c.data(), ConnRec::corners, i), ConnCorner::via) != 0 &&
                !drawVia(d, c.data(), i, layer, ColourWhite, 1))
                return 0;
    }
    uint8_t comp[CompRec::size];
    uint8_t pad[SymPad::size];
    for (int32_t k = 1; k <= s.h.compCount; ++k) {
        CompGet(k, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        for (int32_t i = 1; fp > 0 && i <= SymPads(fp); ++i) {
            SymGetPad(comp, i, pad);
            if (!drawPad(d, k, i, pad, layer, getField(comp, CompRec::rotation), ColourWhite, 1))
                return 0;
        }
    }
    return 1;
}

// Runs one complete plot on a prepared device: loads the shared state, opens the pour and thermal
// services, begins the output, draws each group of objects and ends the output. Returns 1 only if
// both the begin and the end slot succeeded.
int drawAll(OutputDevice& d) {
    if (!d.opBegin || !d.opSegment || !d.opFlash || !d.opEnd)
        ComErrInt(7100, 0);
    // Written as a negation so that a value that is not a number is refused too. An unprepared
    // scale is refused here as well.
    if (!(d.unitsPerInch > 0) || d.scaleMul == 0 || d.scaleDiv == 0)
        return 0;
    PlotRunState& s = run();
    DbGet(&s.h);
    // Both tables must be filled before the loop below, because padPlotted reads them.
    s.viaColours = classColourTable(ColorClassVia);
    s.padColours = classColourTable(ColorClassPad);
    // One bit for each plane layer on which at least one padstack is visible; layer 2 sets the
    // value 4. The mask has 32 bits, so layers from 32 up are not entered.
    uint32_t planes = 0;
    for (int32_t l = 1; l <= s.h.layerCount && l < 32; ++l) {
        if (!isPlaneLayer(l))
            continue;
        for (int32_t p = 1; p <= s.h.padstackCount; ++p)
            if (colourPlotted(padPlotted(p, l))) {
                planes |= 1u << l;
                break;
            }
    }
    s.drillDrawing = drillDrawingLayer();
    if (!preferences().CONNECT_THRU_POURS)
        plotServices().pourCacheClear();
    // From here on each way out has to call pourOutputFinish, and geoThermClose as well if the
    // thermals were opened.
    plotServices().pourOutputPrepare(0);
    s.thermals = plotServices().geoThermInit(planes) == 1;
    // Nothing has been drawn yet, so only the services opened above are closed; the end slot is
    // not called for an output that never began.
    if (!d.opBegin()) {
        if (s.thermals)
            plotServices().geoThermClose();
        s.thermals = false;
        plotServices().pourOutputFinish();
        return 0;
    }
    // The order decides what lies on top where the device paints over: pads first, then obstacles,
    // connections, texts and the origin marker.
    drawPads(d);
    drawObs(d);
    drawConn(d);
    drawText(d);
    drawOriginMarker(d);
    // The white marks have to come last, or later copper would cover them.
    if (d.deviceKind == DeviceKind::PrintManager && d.keepDrillHolesOpen)
        drawHoleMarks(d);
    if (s.thermals)
        plotServices().geoThermClose();
    // Keeps a later call to drawPad or drawVia outside a run from asking the closed thermal
    // service.
    s.thermals = false;
    plotServices().pourOutputFinish();
    return d.opEnd() != 0;
}

} // namespace pcb
