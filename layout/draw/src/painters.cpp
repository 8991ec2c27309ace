// The object painters: connections, vias, obstacles, texts, components, error markers, datum
// marks and the display grid.
#include "pcb/draw/painters.h"
#include "pcb/pour_fill.h"
#include "pcb/pour_planes.h"

#include "draw_internal.h"

#include "pcb/commands.h"
#include "pcb/conn_arcs.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/engine_window.h"
#include "pcb/draw/zoom.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/seg_list_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/teardrops.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"
#include "boarddb/units.h"

#include <platform/log.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace pcb {

using boarddb::CompRec;
using boarddb::ConnCorner;
using boarddb::ConnRec;
using boarddb::element;
using boarddb::ErrorRec;
using boarddb::getField;
using boarddb::ObsCorner;
using boarddb::ObsRec;
using boarddb::setField;
using boarddb::TextRec;
using boarddb::ThruPad;
using boarddb::ThruRec;

// ---- shared helpers ----

EngineWindow* currentWindowOfView() {
    // A null result means no view is current. Callers must test it before reading the window's
    // layer, mode or flags.
    EngineView* v = currentView();
    return v ? v->window : nullptr;
}

// Without a current window this answers false, so painters then use their ordinary colours.
bool greyed() {
    const EngineWindow* w = currentWindowOfView();
    return w && (w->flags & winflag::GreyOut);
}

int32_t darkGrey() {
    return baseColour(DarkGrey);
}

// Painters call this before they touch the canvas's hdc: a canvas without one gets it through
// UWindowDC, and a false result means there is still nothing to draw on. The drag box is dealt
// with here too, before the painter's own strokes, unless the window has DrawWorkingSetToo set.
// Helpers such as paintConnSegment use hdc unchecked and rely on their caller having run this.
bool paintPrologue() {
    EngineCanvas* c = currentCanvas();
    if (!c)
        return false;
    if (!c->hdc)
        UWindowDC(1);
    EngineView* v = currentView();
    if (v && v->pointer.boxShown && !(v->window && (v->window->flags & winflag::DrawWorkingSetToo)))
        PaintDragBox();
    return c->hdc != nullptr;
}

// The corners may come in either order, and a box that only touches the view's edge counts as in
// view. Y grows upwards in board units, so viewTop is the larger value. With a view from 0 to 100
// on both axes, a box from (120, 50) to (100, 60) passes, because its smaller x equals viewRight.
// The 64-bit parameters let callers widen a coordinate before adding a half width to it.
bool boxInView(const EngineCanvas& c, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    return std::max(x1, x2) >= c.viewLeft && std::min(x1, x2) <= c.viewRight && std::max(y1, y2) >= c.viewBottom &&
           std::min(y1, y2) <= c.viewTop;
}

namespace {

constexpr uint16_t DesignTeardrops = 0x8000; // the design header's flag: teardrops present

capture::zpoint toPixel(const EngineCanvas& c, int32_t x, int32_t y) {
    return {pixelX(c, x), pixelY(c, y)};
}

// Both switches must be on, the window's and the canvas's. A true result also proves that the
// current window and canvas exist, which is why PaintConnSegs and PaintConn use both without
// testing again.
bool drawingAllowed() {
    const EngineWindow* w = currentWindowOfView();
    const EngineCanvas* c = currentCanvas();
    return w && c && w->drawingEnabled && c->drawingOn;
}

// The colour of a connection segment on a layer, or false when it is not drawn.
bool segmentColour(const EngineCanvas& c, const LayerTable& table, int layer, int net, int erase, int32_t& colour) {
    // Layers index fixed tables of LayerSlots entries, so a layer outside that range is turned
    // away before the lookup.
    if (layer < 0 || layer >= LayerSlots)
        return false;
    const ColourEntry& e = table[size_t(layer)];
    if (!e.visible)
        return false;
    // Erasing comes after the visibility test, so a segment on a hidden layer is not erased
    // either; the background colour then stands in for any net or highlight colour.
    if (erase) {
        colour = c.background.colour;
        return true;
    }
    // A ratsnest line shows its net's colour, unless it is drawn highlighted: then the highlight
    // colour, or a net with a colour of its own would never show as highlighted.
    uint32_t rgb = 0;
    if (layer == 0 && &table != &c.highlight && c.layerVisible[0] && netColour(net, rgb))
        colour = PaletteColour(rgb);
    else
        colour = e.colour;
    // The tables are told apart by address, here and in paintConnSegment. Callers must pass the
    // canvas's own traces or highlight table by reference; a copy with equal contents would take
    // neither branch.
    if (greyed() && &table == &c.traces)
        colour = darkGrey();
    return true;
}

int32_t cornerX(const void* conn, int i) {
    return getField(element(conn, ConnRec::corners, i), ConnCorner::x);
}
int32_t cornerY(const void* conn, int i) {
    return getField(element(conn, ConnRec::corners, i), ConnCorner::y);
}

// One straight segment of a connection from corner t to corner t + 1.
void paintConnSegment(const void* conn, int t, int erase, const LayerTable& table) {
    // The corner at the start of a segment carries that segment's layer and width, so everything
    // but the end point is read from corner t. The caller must make sure that corner t + 1 exists
    // and that the canvas has its hdc.
    EngineCanvas& c = *currentCanvas();
    const uint8_t* a = element(conn, ConnRec::corners, t);
    const int layer = getField(a, ConnCorner::layer);
    const int net = uint16_t(getField(conn, ConnRec::net));
    const uint16_t flags = getField(conn, ConnRec::flags);
    int32_t colour = 0;
    if (!segmentColour(c, table, layer, net, erase, colour))
        return;
    if (layer == 0) {
        // Layer 0 holds the ratsnest lines. With CONNECT_THRU_POURS set, those of a connection
        // flagged ConnFlagUnstored are left out in any mode.
        if (preferences().CONNECT_THRU_POURS && (flags & boarddb::ConnFlagUnstored))
            return;
        // A ratsnest line that can't be selected is hidden in ordinary drawing, yet it is still
        // erased and still shown when highlighted, so a line that was lit can be taken away again.
        if ((flags & boarddb::ConnFlagNotSelectable) && !erase && &table != &c.highlight)
            return;
    }
    // Teardrops at both ends of a routed segment, with the switch u and the design's teardrops on.
    if (layer != 0 && Flags && Flags['u' - 'a'] && (designHeader().flags & DesignTeardrops) &&
        preferences().TEARDROPSON) {
        // The drop at corner t looks forward along the segment and the one at t + 1 looks
        // backward. DbTearDrop may give none for an end, which is then skipped. The copy takes the
        // size of a three-corner obstacle record. The drops go out before the view test below, as
        // PaintObs handles them as obstacles in their own right.
        for (const auto& [k, backward] : {std::pair{t, 0}, std::pair{t + 1, 1}})
            if (const void* drop = DbTearDrop(conn, k, backward))
                PaintObs(std::vector<uint8_t>(static_cast<const uint8_t*>(drop),
                                              static_cast<const uint8_t*>(drop) + ObsRec::sizeFor(3))
                             .data(),
                         erase ? ModeErase : ModeNormal, 1);
    }
    const int32_t x1 = cornerX(conn, t), y1 = cornerY(conn, t), x2 = cornerX(conn, t + 1), y2 = cornerY(conn, t + 1);
    if (!boxInView(c, x1, y1, x2, y2))
        return;
    const int mode = erase ? ModeErase : (&table == &c.highlight ? ModeHighlight : ModeNormal);
    if (layer == 0 && x1 == x2 && y1 == y2) {
        // A ratsnest line between two pins at one point shows as a small triangle.
        const int32_t i = inchesToBase(0.025);
        // The base lies i below the point and reaches 2i to either side; the tip is the square
        // root of 5 times i above it. With i at 0.025 inch the triangle is 0.1 inch wide and about
        // 0.081 inch high. A line of no length would otherwise show next to nothing. The first
        // point is repeated as the fourth because a polyline doesn't close itself.
        SelectPen(mode, colour, 1);
        const capture::zpoint tri[4] = {toPixel(c, x1 - 2 * i, y1 - i), toPixel(c, x1 + 2 * i, y1 - i),
                                        toPixel(c, x1, clamp32(y1 + int64_t(std::sqrt(5.0) * i))),
                                        toPixel(c, x1 - 2 * i, y1 - i)};
        c.hdc->polyline(tri, 4);
        return;
    }
    // Ratsnest lines stay one pixel wide at any zoom, whatever width their corner holds; routed
    // segments scale with it.
    const int width = layer == 0 ? 1 : penWidthOf(c, getField(a, ConnCorner::width));
    SelectPen(mode, colour, width);
    EngineMoveTo(pixelX(c, x1), pixelY(c, y1));
    EngineLineTo(pixelX(c, x2), pixelY(c, y2));
}

// An arc of a connection from corner t around corner t + 1 to corner t + 2, turned the way the
// engine measures it (connArcAt): the centre's flags, else the corners' turn.
void paintConnArc(const void* conn, int t, int mode, int32_t colour) {
    // The caller has already found the colour and must make sure that corner t + 2 exists. A
    // corner t + 1 without the arc-centre flag draws nothing.
    EngineCanvas& c = *currentCanvas();
    const uint8_t* centre = element(conn, ConnRec::corners, t + 1);
    if (!(getField(centre, ConnCorner::flags) & boarddb::ConnCornerArcCentre))
        return;
    const int32_t sx = cornerX(conn, t), sy = cornerY(conn, t);
    const int32_t cx = cornerX(conn, t + 1), cy = cornerY(conn, t + 1);
    const int32_t ex = cornerX(conn, t + 2), ey = cornerY(conn, t + 2);
    // The radius is measured from the start corner to the centre; the end corner has no part in
    // it.
    const double r = std::hypot(double(sx) - cx, double(sy) - cy);
    const int32_t width = penWidthOf(c, getField(element(conn, ConnRec::corners, t), ConnCorner::width));
    // The test uses the box of the whole circle, so an arc may be drawn although its own part of
    // the circle is out of view, but one in view isn't dropped.
    if (!boxInView(c, int64_t(cx - r), int64_t(cy - r), int64_t(cx + r), int64_t(cy + r)))
        return;
    SelectPen(mode, colour, width);
    const int32_t rp = int32_t(r / c.unitsPerPixelX);
    const capture::zpoint pc = toPixel(c, cx, cy);
    // The extra pixel on the right and bottom makes up for those edges being exclusive, as they
    // are in GDI, so the centre pixel sits in the middle: a radius of 5 pixels gives a box 11
    // pixels wide.
    const capture::zbox box{pc.x - rp, pc.y - rp, pc.x + rp + 1, pc.y + rp + 1};
    const DbArc a = connArcAt(conn, t);
    c.hdc->arc(box, toPixel(c, a.startX, a.startY), toPixel(c, a.endX, a.endY));
    const capture::zpoint pe = toPixel(c, ex, ey);
    // The pen position is left at the arc's end, where drawing a line to that corner would have
    // left it.
    EngineMoveTo(pe.x, pe.y);
}

// Draws the pads that the connection joins, so that they light up along with it. Nothing is drawn
// while the working set is open and CompAnyInAlt reports a component in it.
void paintConnEnds(const void* conn, int highlight) {
    EngineCanvas& c = *currentCanvas();
    if (CompAnyInAlt(0) && AltGetDepth() > 0)
        return;
    const DbRec h = designHeader();
    for (const boarddb::ConnEnd end : {boarddb::ConnEnd::From, boarddb::ConnEnd::To}) {
        // An end that is not on a component has a number below 1 and is passed over; the other end
        // is still drawn. The footprint and pin are checked too before the pad is fetched, since
        // pins count from 1 up to SymPads.
        const int comp = getField(conn, ConnRec::comp(end)), pin = getField(conn, ConnRec::pin(end));
        if (comp < 1 || comp > h.compCount)
            continue;
        uint8_t record[CompRec::size];
        CompGet(comp, record);
        const int fp = getField(record, CompRec::footprint);
        if (fp < 1 || fp > h.footprintCount || pin < 1 || pin > SymPads(fp))
            continue;
        uint8_t pad[boarddb::SymPad::size];
        SymGetPad(record, pin, pad);
        const int ps = getField(pad, boarddb::SymPad::padstack);
        const int mode = highlight ? ModeHighlight : ModeNormal;
        // A pad can show twice: on the layer noted for its padstack in padstackLayer, where 0
        // means none, and then on the window's current layer, which therefore ends up on top.
        if (ps >= 0 && size_t(ps) < c.padstackLayer.size() && c.padstackLayer[size_t(ps)])
            PaintPadShape(pad, record, comp, pin, c.padstackLayer[size_t(ps)], mode);
        if (const EngineWindow* w = currentWindowOfView())
            PaintPadShape(pad, record, comp, pin, w->layer, mode);
    }
}

} // namespace

// ---- connections ----

int PaintConnSegs(const void* conn, int erase, int first, int last, int highlight) {
    // Draws corners first to last of a connection in ordinary, highlight or erase mode and returns
    // 1 when it got as far as drawing, else 0. The permission test comes first, so no device
    // context is fetched for a window whose drawing is switched off.
    if (!drawingAllowed() || !paintPrologue())
        return 0;
    EngineCanvas& c = *currentCanvas();
    const int n = getField(conn, ConnRec::cornerCount);
    // A start with bit 15 set means the beginning of the connection. This catches small negative
    // numbers too: -1 has that bit set and becomes 0. The later test for first below 0 is left
    // with values such as -40000, whose bit 15 is clear.
    if (first & 0x8000)
        first = 0;
    // The end is cut to the last corner, so a caller may pass a larger number. A connection
    // without corners gives last = -1 and leaves at the next test.
    last = std::min(last, n - 1);
    if (first > last || first < 0)
        return 0;
    const uint16_t flags = getField(conn, ConnRec::flags);
    // The record's own flag or the caller's argument is enough to light the connection. In a
    // greyed window the ordinary table is used all the same, so segmentColour turns the segments
    // dark grey.
    const bool lit = (flags & boarddb::ConnFlagHighlight) || highlight;
    const LayerTable& table = lit && !greyed() ? c.highlight : c.traces;
    for (int t = first; t < last;) {
        if (t + 2 <= last &&
            (getField(element(conn, ConnRec::corners, t + 1), ConnCorner::flags) & boarddb::ConnCornerArcCentre)) {
            const int layer = getField(element(conn, ConnRec::corners, t), ConnCorner::layer);
            int32_t colour = 0;
            if (segmentColour(c, table, layer, uint16_t(getField(conn, ConnRec::net)), erase, colour))
                paintConnArc(conn, t, erase ? ModeErase : (lit ? ModeHighlight : ModeNormal), colour);
            t += 2;
            continue;
        }
        paintConnSegment(conn, t, erase, table);
        ++t;
    }
    const EngineWindow* w = currentWindowOfView();
    // Vias come after all segments so that they lie over the traces. This loop includes the last
    // corner, which starts no segment but can hold a via. A via number of 0 means there is none;
    // otherwise it is the padstack.
    for (int t = first; t <= last; ++t) {
        const uint8_t* k = element(conn, ConnRec::corners, t);
        const int via = getField(k, ConnCorner::via);
        if (!via)
            continue;
        const int net = uint16_t(getField(conn, ConnRec::net));
        const int mode = erase ? ModeErase : ModeNormal;
        if (size_t(via) < c.padstackLayer.size() && c.padstackLayer[size_t(via)])
            PaintVia(lit, net, via, mode, getField(k, ConnCorner::x), getField(k, ConnCorner::y),
                     c.padstackLayer[size_t(via)]);
        // The window's layer is painted last, over the via's shape on the layer from
        // padstackLayer.
        PaintVia(lit, net, via, mode, getField(k, ConnCorner::x), getField(k, ConnCorner::y), w->layer);
    }
    if (lit && !erase)
        paintConnEnds(conn, 1);
    return 1;
}

// The exclusive-or form of PaintConnSegs: the same strokes painted a second time restore what was
// under them. It uses the ordinary colours throughout, draws no teardrops and takes the whole
// connection.
void PaintConn(const void* conn) {
    if (!drawingAllowed() || !paintPrologue())
        return;
    EngineCanvas& c = *currentCanvas();
    const int n = getField(conn, ConnRec::cornerCount);
    const int net = uint16_t(getField(conn, ConnRec::net));
    for (int t = 0; t + 1 < n;) {
        const int layer = getField(element(conn, ConnRec::corners, t), ConnCorner::layer);
        int32_t colour = 0;
        // Only one corner is passed over here, so the next segment is judged by its own layer.
        if (!segmentColour(c, c.traces, layer, net, 0, colour)) {
            ++t;
            continue;
        }
        if (t + 2 < n &&
            (getField(element(conn, ConnRec::corners, t + 1), ConnCorner::flags) & boarddb::ConnCornerArcCentre)) {
            paintConnArc(conn, t, ModeXor, colour);
            t += 2;
            continue;
        }
        const int width = layer == 0 ? 1 : penWidthOf(c, getField(element(conn, ConnRec::corners, t), ConnCorner::width));
        SelectPen(ModeXor, colour, width);
        EngineMoveTo(pixelX(c, cornerX(conn, t)), pixelY(c, cornerY(conn, t)));
        EngineLineTo(pixelX(c, cornerX(conn, t + 1)), pixelY(c, cornerY(conn, t + 1)));
        ++t;
    }
    const EngineWindow* w = currentWindowOfView();
    for (int t = 0; t < n; ++t) {
        const uint8_t* k = element(conn, ConnRec::corners, t);
        // Vias are drawn on the window's layer alone. A second pass on the padstack's other layer
        // could cover the same pixels, and in exclusive-or two equal shapes cancel out.
        if (const int via = getField(k, ConnCorner::via))
            PaintVia(0, net, via, ModeXor, getField(k, ConnCorner::x), getField(k, ConnCorner::y), w->layer);
    }
    if (getField(conn, ConnRec::flags) & boarddb::ConnFlagHighlight)
        paintConnEnds(conn, 1);
}

// Shows a connection that follows the pointer. Action 0, or a null connection, only takes the
// shown one away; any other action takes it away and shows the new one; action 2 shows it with
// thin lines.
void PaintConnRubber(int action, const void* conn) {
    // The record as last painted is kept, because removing it means painting exactly the same
    // strokes again, and the caller's record may have changed by then. isShown must match what is
    // on the screen: one call of PaintConn too many or too few leaves a ghost behind.
    static std::vector<uint8_t> shown;
    static bool isShown = false;
    const EngineWindow* w = currentWindowOfView();
    if (!w || !w->drawingEnabled)
        return;
    if (isShown) {
        PaintConn(shown.data());
        isShown = false;
    }
    if (action == 0 || !conn)
        return;
    shown.assign(static_cast<const uint8_t*>(conn),
                 static_cast<const uint8_t*>(conn) + ConnRec::sizeFor(getField(conn, ConnRec::cornerCount)));
    // The widths are cleared in the copy only, so the caller's record keeps its own. They must be
    // cleared before painting, as the copy is also what the next call paints to remove the
    // connection.
    if (action == 2)
        for (int i = 0, n = getField(conn, ConnRec::cornerCount); i < n; ++i)
            setField(element(shown.data(), ConnRec::corners, i), ConnCorner::width, 0);
    PaintConn(shown.data());
    isShown = true;
}

// ---- vias ----

void paintPadGeometry(int32_t cx, int32_t cy, const int32_t sides[4], int shape, int32_t angle, int padstack, int layer,
                      int mode, int32_t colour, bool hollow);

// A net's own colour counts only between 1 and HiddenMark - 1. Zero, negative values and the mark
// or above give false, as does a net number outside the design, and rgb is then left untouched.
bool netColour(int net, uint32_t& rgb) {
    const DbRec h = designHeader();
    if (net < 1 || net > h.netCount)
        return false;
    const int32_t value = getField(static_cast<const uint8_t*>(NetGetPtr(net)), boarddb::NetRec::colour);
    if (value <= 0 || uint32_t(value) >= HiddenMark)
        return false;
    rgb = uint32_t(value);
    return true;
}

// Draws one via on one layer. A layer out of range, a hidden table entry, a pad without a shape or
// a via out of view ends the call quietly; an unknown padstack or shape number also leaves a line
// in the log.
void PaintVia(int highlight, int net, int padstack, int mode, int32_t x, int32_t y, int layer) {
    EngineCanvas* cp = currentCanvas();
    if (!cp || !paintPrologue())
        return;
    EngineCanvas& c = *cp;
    const DbRec h = designHeader();
    if (layer < 0 || layer >= LayerSlots)
        return;
    if (padstack < 1 || padstack > h.padstackCount) {
        platform::logLine("A via of padstack " + std::to_string(padstack) + " that the design lacks is left out.");
        return;
    }
    const bool grey = greyed();
    // Visibility is asked twice, of the trace or highlight table here and of the via table further
    // down, so hiding either one hides the via. Erasing needs only this first one.
    const LayerTable& table = highlight && !grey ? c.highlight : c.traces;
    if (!table[size_t(layer)].visible)
        return;
    uint8_t pad[ThruPad::size];
    ThruGetLevIgnore(padstack, layer, pad);
    int shape = getField(pad, ThruPad::shape);
    if (shape == boarddb::ThruShapeNone)
        return;
    if (shape > boarddb::ThruShapeAnnular) {
        platform::logLine("A via of padstack " + std::to_string(padstack) + " with pad shape " +
                          std::to_string(shape) + " is left out.");
        return;
    }
    const int32_t half = getField(pad, ThruPad::extent(0));
    if (!boxInView(c, int64_t(x) - half, int64_t(y) - half, int64_t(x) + half, int64_t(y) + half))
        return;
    int32_t colour = 0;
    if (mode == ModeErase) {
        colour = c.background.colour;
    } else {
        const ColourEntry& v = c.vias[size_t(layer)];
        if (!v.visible)
            return;
        // In a greyed window the roles shift: a highlighted via keeps its normal colour and the
        // others go dark grey, so the lit one still stands out.
        if (highlight)
            colour = grey ? v.colour : c.highlight[size_t(layer)].colour;
        else
            colour = grey ? darkGrey() : v.colour;
    }
    int32_t sides[4];
    for (int i = 0; i < 4; ++i)
        sides[i] = getField(pad, ThruPad::extent(i));
    // Erase wins over highlight, and highlight wins over the mode passed in: a highlighted via
    // asked for in exclusive-or is drawn in highlight mode.
    const int drawMode = mode == ModeErase ? ModeErase : (highlight ? ModeHighlight : mode);
    // On the plane layer shown, a via that joins the plane's copper shows its thermal relief.
    const EngineWindow* w = currentWindowOfView();
    if (c.thermalsShown && w && layer == w->layer && GeoThermViaMarked(padstack, x, y)) {
        shape = boarddb::ThruShapeThermal;
        uint32_t rgb = 0;
        // The net's colour replaces the one chosen above, except when erasing, when highlighted in
        // a window that isn't greyed, and when drawn normally in a greyed one. In those three
        // cases the background, highlight or grey colour has to stay.
        if (mode != ModeErase && !(highlight && !grey) && !(mode == ModeNormal && grey) &&
            netColour(net, rgb))
            colour = PaletteColour(rgb);
    }
    paintPadGeometry(x, y, sides, shape, getField(pad, ThruPad::rotation), padstack, layer, drawMode, colour,
                     preferences().HOLLOWPADS || mode == ModeXor);
}

// ---- obstacles ----

namespace {

int32_t obsCornerX(const void* o, int i) {
    return getField(element(o, ObsRec::corners, i), ObsCorner::x);
}
int32_t obsCornerY(const void* o, int i) {
    return getField(element(o, ObsRec::corners, i), ObsCorner::y);
}

// A copy of an obstacle record, sized to its corners.
std::vector<uint8_t> obsCopy(const void* o) {
    // The buffer has the full record size whatever the corner count, and the count is clamped
    // before it sets the number of bytes copied, so a bad count can't make the copy run past the
    // buffer. Bytes beyond the corners are zero.
    std::vector<uint8_t> r(size_t{ObsRec::bufferSize});
    const int n = std::clamp<int>(getField(o, ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
    std::memcpy(r.data(), o, size_t(ObsRec::sizeFor(n)));
    return r;
}

// The obstacle's colour in a mode, or false when it is not drawn.
bool obstacleColour(const EngineCanvas& c, int type, int layer, int mode, int32_t& colour) {
    // Type and layer must be in range already, which both PaintObsByType and PaintObsShape check.
    // In a greyed window a highlighted obstacle keeps its own colour while ordinary ones turn dark
    // grey.
    const ColourEntry& e = c.obstacles[size_t(type)][size_t(layer)];
    switch (mode) {
    case ModeXor:
        colour = e.colour;
        return true;
    case ModeErase:
        colour = c.background.colour;
        return true;
    case ModeHighlight:
        colour = greyed() ? e.colour : c.highlight[size_t(layer)].colour;
        return true;
    default:
        colour = greyed() ? darkGrey() : e.colour;
        return true;
    }
}

// A stroke-font label at (x, y), or centred on it.
void paintLabel(const std::string& text, int32_t x, int32_t y, int32_t height, int layer, int mode,
                int16_t rotation = 0, bool centred = false) {
    // The label is a text record made up on the spot and starting as zeros, so the fields not set
    // here, such as the text type and the owner, are 0. PaintTextSegs then picks colour and
    // visibility from that text type's table, not from the obstacle's.
    std::vector<uint8_t> t(TextRec::size, 0);
    setField(t.data(), TextRec::x, x);
    setField(t.data(), TextRec::y, y);
    setField(t.data(), TextRec::rotation, rotation);
    // The height is kept at 1 or more, because callers derive it from an obstacle's size and a
    // tiny one gives 0.
    setField(t.data(), TextRec::height, std::max(height, 1));
    setField(t.data(), TextRec::charWidth, int16_t(100));
    setField(t.data(), TextRec::layer, uint8_t(layer));
    std::strncpy(reinterpret_cast<char*>(boarddb::bytesAt(t.data(), TextRec::text)), text.c_str(), TextRec::maxLength);
    if (centred) {
        TextCalcMinMax(t.data());
        const boarddb::DbBox e = boarddb::getBox(t.data(), TextRec::extents);
        // The extents are first worked out with the text placed at (x, y), then the text is moved
        // back by the distance from that point to their middle. With x = 1000 and extents from
        // 1000 to 1400 the middle is 1200, so x becomes 1000 - 1200 + 1000 = 800 and the text runs
        // from 800 to 1200.
        setField(t.data(), TextRec::x, clamp32(int64_t(x) - (int64_t(e.left) + e.right) / 2 + x));
        setField(t.data(), TextRec::y, clamp32(int64_t(y) - (int64_t(e.bottom) + e.top) / 2 + y));
    }
    PaintTextSegs(t.data(), mode);
}

// The outline of an obstacle: arcs, circles, a matrix grid, a polygon or a polyline.
void paintOutline(const void* o, int mode, bool pourOrArea) {
    // Pen and brush must be selected beforehand; this only chooses the figure. The order of the
    // tests matters: a circle is recognised before a matrix, a matrix before an outline with arcs,
    // and what is left is straight corners.
    EngineCanvas& c = *currentCanvas();
    const int n = std::min<int>(getField(o, ObsRec::cornerCount), ObsRec::maxCorners + 1);
    const int16_t flags = getField(o, ObsRec::flags);
    const int type = getField(o, ObsRec::obsKind);
    if (n < 1)
        return;
    if (flags & boarddb::ObsFlagCircle && n >= 2) {
        // A circle is stored as two corners: corner 0 lies on the circumference and corner 1 is
        // the centre.
        const int32_t cx = obsCornerX(o, 1), cy = obsCornerY(o, 1);
        const double r = std::hypot(double(obsCornerX(o, 0)) - cx, double(obsCornerY(o, 0)) - cy);
        const int32_t rp = int32_t(r / c.unitsPerPixelX);
        const capture::zpoint p = toPixel(c, cx, cy);
        c.hdc->ellipse({p.x - rp, p.y - rp, p.x + rp + 1, p.y + rp + 1});
        return;
    }
    if (type == boarddb::ObsKindPlacementMatrix) {
        const boarddb::DbBox b = boarddb::getBox(o, ObsRec::extents);
        // The corners of a matrix are not points. Their x values list the vertical lines and their
        // y values, independently, the horizontal ones; each list ends at ObsUnusedCoordinate or
        // at the corner count, and the lines span the extents.
        for (int i = 0; i < n && obsCornerX(o, i) != boarddb::ObsUnusedCoordinate; ++i) {
            EngineMoveTo(pixelX(c, obsCornerX(o, i)), pixelY(c, b.bottom));
            EngineLineTo(pixelX(c, obsCornerX(o, i)), pixelY(c, b.top));
        }
        for (int i = 0; i < n && obsCornerY(o, i) != boarddb::ObsUnusedCoordinate; ++i) {
            EngineMoveTo(pixelX(c, b.left), pixelY(c, obsCornerY(o, i)));
            EngineLineTo(pixelX(c, b.right), pixelY(c, obsCornerY(o, i)));
        }
        return;
    }
    if (flags & boarddb::ObsFlagArcs) {
        EngineMoveTo(pixelX(c, obsCornerX(o, 0)), pixelY(c, obsCornerY(o, 0)));
        for (int i = 0; i + 1 < n; ++i) {
            const int16_t cf = getField(element(o, ObsRec::corners, i + 1), ObsCorner::flags);
            // The arc flag sits on the centre corner, so the arc runs from i to i + 2 around i +
            // 1.
            if ((cf & boarddb::ObsCornerArc) && i + 2 < n) {
                const int32_t sx = obsCornerX(o, i), sy = obsCornerY(o, i);
                const int32_t cx = obsCornerX(o, i + 1), cy = obsCornerY(o, i + 1);
                const int32_t ex = obsCornerX(o, i + 2), ey = obsCornerY(o, i + 2);
                const double r = std::hypot(double(sx) - cx, double(sy) - cy);
                const int32_t rp = int32_t(r / c.unitsPerPixelX);
                const capture::zpoint pc = toPixel(c, cx, cy), ps = toPixel(c, sx, sy), pe = toPixel(c, ex, ey);
                const capture::zbox box{pc.x - rp, pc.y - rp, pc.x + rp + 1, pc.y + rp + 1};
                // The arc call draws in one direction only, so for a clockwise arc its two ends
                // are exchanged. The pen then has to be put at the true end, because the next line
                // starts from there.
                if (cf & boarddb::ObsCornerCounterClockwise)
                    c.hdc->arc(box, ps, pe);
                else
                    c.hdc->arc(box, pe, ps);
                EngineMoveTo(pe.x, pe.y);
                // This skips the centre and the loop's own step brings i to the arc's end, which
                // starts the next piece.
                ++i;
                continue;
            }
            EngineLineTo(pixelX(c, obsCornerX(o, i + 1)), pixelY(c, obsCornerY(o, i + 1)));
        }
        return;
    }
    std::vector<capture::zpoint> points;
    points.reserve(size_t(n) + 1);
    for (int i = 0; i < n; ++i)
        points.push_back(toPixel(c, obsCornerX(o, i), obsCornerY(o, i)));
    // An outline counts as closed if ObsIsClosed says so or if its last corner repeats the first.
    // Two corners or fewer are taken as open.
    const bool closed =
        n > 2 && (ObsIsClosed(o) || (obsCornerX(o, 0) == obsCornerX(o, n - 1) && obsCornerY(o, 0) == obsCornerY(o, n - 1)));
    // A closed figure goes out as a polygon, which the selected brush may fill. A highlighted pour
    // or area is traced as a polyline instead, so only its line is drawn. An open pour or area
    // draws nothing in normal and erase mode, but shows as a polyline in the others.
    if (closed && !(pourOrArea && mode == ModeHighlight)) {
        EnginePolygon(points.data(), int32_t(points.size()));
    } else if (!closed && pourOrArea && (mode == ModeNormal || mode == ModeErase)) {
        return;
    } else {
        EnginePolyline(points.data(), int32_t(points.size()));
    }
}

// A raised place outline: bevelled faces in three shades for a rectangle, else a second outline
// one bevel inside; and its height written on it.
int paintPlaceBox3D(const uint8_t* obs, int mode, int32_t height) {
    EngineCanvas& c = *currentCanvas();
    const int layer = getField(obs, ObsRec::layer);
    const boarddb::DbBox b = boarddb::getBox(obs, ObsRec::extents);
    const int64_t w = int64_t(b.right) - b.left, hgt = int64_t(b.top) - b.bottom;
    // The bevel grows with the part's height but stops at a third of the shorter side, so the
    // inner face doesn't vanish. For a box 300 by 600 and a height of 2400, height / 12 is 200 but
    // a third of 300 is 100, so the inner face is 100 wide.
    const int32_t bevel = clamp32(std::min<int64_t>(height / 12, std::min(w, hgt) / 3));
    // More than one and a half times as high as wide: such a box gets a turned label, unless a
    // component sets the rotation below.
    const bool tall = hgt * 2 > w * 3;
    // This is judged by the corner count and corner 0 alone: at least four corners, the first of
    // them on a corner of the extents. The faces are then built from the extents and not from the
    // stored corners.
    const bool rectangle = getField(obs, ObsRec::cornerCount) >= 4 &&
                           (obsCornerX(obs, 0) == b.left || obsCornerX(obs, 0) == b.right) &&
                           (obsCornerY(obs, 0) == b.bottom || obsCornerY(obs, 0) == b.top);
    if (!paintPrologue())
        return 0;
    if (rectangle) {
        // On the bottom layer the light and dark shades change places, so the relief appears lit
        // from the opposite side. Layer 0 doesn't count as the bottom, even if bottomLayer returns
        // 0.
        const bool bottom = layer != 0 && layer == bottomLayer();
        const int32_t light = baseColour(White), middle = baseColour(LightGrey), dark = baseColour(DarkGrey);
        const int32_t x1 = b.left, y1 = b.bottom, x2 = b.right, y2 = b.top;
        const int32_t ix1 = x1 + bevel, iy1 = y1 + bevel, ix2 = x2 - bevel, iy2 = y2 - bevel;
        const struct {
            int32_t colour;
            int32_t points[8];
        } faces[] = {{bottom ? dark : light, {x1, y2, x2, y2, ix2, iy2, ix1, iy2}},
                     {middle, {x1, y1, x1, y2, ix1, iy2, ix1, iy1}},
                     {middle, {x2, y2, x2, y1, ix2, iy1, ix2, iy2}},
                     {bottom ? light : dark, {x2, y1, x1, y1, ix1, iy1, ix2, iy1}}};
        // Each face is a four-sided strip between an outer edge and the matching edge one bevel
        // inside. The middle of the box is left as it was.
        for (const auto& f : faces) {
            SelectPenBrush(PenSolid, 1, mode == ModeErase ? c.background.colour : f.colour, BrushSolid, mode);
            capture::zpoint q[4];
            for (int i = 0; i < 4; ++i)
                q[i] = toPixel(c, f.points[2 * i], f.points[2 * i + 1]);
            c.hdc->polygon(q, 4);
        }
    } else {
        PaintObsShape(obs, mode);
        // The second outline is made from a copy, since the corners are about to move and the
        // caller's record must not change.
        std::vector<uint8_t> inner = obsCopy(obs);
        const int32_t cx = int32_t((int64_t(b.left) + b.right) / 2), cy = int32_t((int64_t(b.bottom) + b.top) / 2);
        for (int i = 0, n = std::min<int>(getField(obs, ObsRec::cornerCount), ObsRec::maxCorners + 1); i < n; ++i) {
            uint8_t* k = element(inner.data(), ObsRec::corners, i);
            const int32_t x = getField(k, ObsCorner::x), y = getField(k, ObsCorner::y);
            // Corners move by one bevel towards the middle of the extents, on each axis
            // separately. One that lies exactly on the middle line stays there on that axis.
            setField(k, ObsCorner::x, x + (x < cx ? bevel : x > cx ? -bevel : 0));
            setField(k, ObsCorner::y, y + (y < cy ? bevel : y > cy ? -bevel : 0));
        }
        PaintObsShape(inner.data(), mode);
    }
    // The height text takes a third of the shorter side, up to 0.2 inch. Other shapes than
    // rectangles get two thirds of that, as they have less room inside.
    int32_t textHeight = std::min<int32_t>(clamp32(std::min(w, hgt) / 3), inchesToBase(0.2));
    if (!rectangle)
        textHeight = textHeight * 2 / 3;
    const int16_t owner = getField(obs, ObsRec::owner);
    int32_t x = int32_t((int64_t(b.left) + b.right) / 2), y = int32_t((int64_t(b.bottom) + b.top) / 2);
    int16_t rotation = tall ? int16_t(5400) : int16_t(0);
    // A negative owner is a component number with its sign turned. The label then stands at that
    // component's origin and turns with it, instead of at the middle of the outline.
    if (owner < 0 && -owner <= designHeader().compCount) {
        uint8_t comp[CompRec::size];
        CompGet(-owner, comp);
        x = getField(comp, CompRec::x), y = getField(comp, CompRec::y);
        rotation = getField(comp, CompRec::rotation);
    }
    paintLabel(BaseToStr(height), x, y, textHeight, layer, mode, rotation, true);
    return 1;
}

} // namespace

// The owner decides where the obstacle is drawn: 0 is the board itself and the stored corners are
// used as they stand; negative is one component, so -7 means component 7; positive is a footprint,
// whose obstacle is repeated at the components that use it. fromDb matters only in the component
// case.
void PaintObs(const void* obs, int mode, int fromDb) {
    const int16_t owner = getField(obs, ObsRec::owner);
    if (owner == 0) {
        PaintObsByType(obs, mode);
        return;
    }
    const DbRec h = designHeader();
    if (owner < 0) {
        const int comp = -owner;
        if (comp > h.compCount)
            return;
        // A part's obstacle stands where its part stands: the design's part for what the design
        // holds, the working set's (an edit not yet put into the design) for what it holds.
        uint8_t c[CompRec::size];
        if (fromDb)
            CompGet(comp, c);
        else
            AltGet(boarddb::DbKind::Comp, comp, c);
        // ObsRotate changes the record it is given, so it works on a copy; turning the caller's
        // record would move it further with every repaint.
        std::vector<uint8_t> copy = obsCopy(obs);
        ObsRotate(copy.data(), getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation));
        PaintObsByType(copy.data(), mode);
        return;
    }
    const EngineWindow* w = currentWindowOfView();
    // A footprint's own obstacles show only in the footprint editor or in a window that shows
    // origins.
    if (!dispatchState().footprintEditActive && !(w && (w->flags & winflag::Origins)))
        return;
    // CompSymNext starts from 0 and gives 0 at the end. A new copy is made for each component,
    // because turning one that was already turned would add the two placements together.
    for (int comp = CompSymNext(0, owner); comp != 0; comp = CompSymNext(comp, owner)) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        std::vector<uint8_t> copy = obsCopy(obs);
        ObsRotate(copy.data(), getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation));
        PaintObsByType(copy.data(), mode);
    }
}

// Checks type, layer and visibility, then picks the presentation for the kind of obstacle; the
// drawing itself ends in PaintObsShape or paintPlaceBox3D. It returns 0 when nothing was drawn.
// The type is tested before the visibility lookup because it indexes the obstacle tables.
int PaintObsByType(const void* obs, int mode) {
    EngineCanvas* cp = currentCanvas();
    if (!cp)
        return 0;
    const int type = getField(obs, ObsRec::obsKind), layer = getField(obs, ObsRec::layer);
    if (type > boarddb::ObsKindOther) {
        platform::logLine("An obstacle of type " + std::to_string(type) + " is left out.");
        return 0;
    }
    if (layer >= LayerSlots || !cp->obstacles[size_t(type)][size_t(layer)].visible)
        return 0;
    const Preferences& p = preferences();
    const boarddb::DbBox b = boarddb::getBox(obs, ObsRec::extents);
    // The width field has another meaning for some kinds: a height for height areas and component
    // outlines, a group number for group areas. Those branches clear it in a copy before drawing,
    // otherwise it would be used as the pen width and give a huge stroke.
    const int32_t height = getField(obs, ObsRec::width);
    // A height up to this value counts as none given: the label then reads "Part keepin" or "Part
    // keepout", and no raised effect is drawn.
    const int32_t thin = inchesToBase(0.0019);
    const auto labelAt = [&](const std::string& text) {
        const int32_t cx = int32_t((int64_t(b.left) + b.right) / 2), cy = int32_t((int64_t(b.bottom) + b.top) / 2);
        // The text height is a sixteenth of the width, up to 0.2 inch, and the label starts four
        // text heights left of the middle. A width of 3200 gives 200 if that is under the limit,
        // so the text starts 800 left of centre. It doesn't start nearer to the left edge than 0.1
        // inch, which matters in narrow areas.
        const int32_t textHeight = std::min<int32_t>(int32_t((int64_t(b.right) - b.left) / 2 / 8), inchesToBase(0.2));
        const int32_t x = std::max<int32_t>(clamp32(int64_t(cx) - 4 * int64_t(textHeight)),
                                            clamp32(int64_t(b.left) + inchesToBase(0.1)));
        paintLabel(text, x, cy - textHeight / 2, textHeight, layer, mode);
    };
    switch (type) {
    case boarddb::ObsKindHeightKeepin:
    case boarddb::ObsKindHeightKeepout: {
        std::vector<uint8_t> copy = obsCopy(obs);
        setField(copy.data(), ObsRec::width, 0);
        PaintObsShape(copy.data(), mode);
        if (p.TDEFFECTS && height > thin) {
            const int32_t step = inchesToBase(0.005);
            // The number of extra rings grows with the height. With a step of 50 base units, a
            // height of 3000 gives 3000 / 50 / 12 - 1 = 4 rings, while one of 600 gives none.
            const int extra = step > 0 ? int(height / step / 12 - 1) : 0;
            for (int k = 1; k <= extra; ++k) {
                std::vector<uint8_t> ring = obsCopy(obs);
                setField(ring.data(), ObsRec::width, 0);
                // The sign sets the direction: rings of a keepin spread outwards from its outline,
                // those of a keepout shrink towards the middle. Ring k lies k steps away, measured
                // from a fresh copy and not from the ring before it.
                const int32_t d = (type == boarddb::ObsKindHeightKeepin ? 1 : -1) * step * k;
                const int n = getField(ring.data(), ObsRec::cornerCount);
                const int32_t cx = int32_t((int64_t(b.left) + b.right) / 2), cy = int32_t((int64_t(b.bottom) + b.top) / 2);
                for (int i = 0; i < n && i <= ObsRec::maxCorners; ++i) {
                    uint8_t* k2 = element(ring.data(), ObsRec::corners, i);
                    const int32_t x = getField(k2, ObsCorner::x), y = getField(k2, ObsCorner::y);
                    setField(k2, ObsCorner::x, x + (x < cx ? -d : x > cx ? d : 0));
                    setField(k2, ObsCorner::y, y + (y < cy ? -d : y > cy ? d : 0));
                }
                PaintObsShape(ring.data(), mode);
            }
        }
        // Labels are left out in exclusive-or mode, so a height area that is being moved shows its
        // outlines only.
        if (mode != ModeXor) {
            const std::string suffix = type == boarddb::ObsKindHeightKeepin ? "keepin" : "keepout";
            if (height <= thin)
                labelAt(std::string("Part ") + suffix);
            else
                labelAt(std::string(BaseToStr(height)) + " Height " + suffix);
        }
        return 1;
    }
    case boarddb::ObsKindGroupKeepin:
    case boarddb::ObsKindGroupKeepout: {
        std::vector<uint8_t> copy = obsCopy(obs);
        setField(copy.data(), ObsRec::width, 0);
        PaintObsShape(copy.data(), mode);
        // The number shown here is the group, read from the width field. Unlike the label of a
        // height area, this one also needs TDEFFECTS.
        if (p.TDEFFECTS && mode != ModeXor)
            labelAt("Group " + std::to_string(height) +
                    (type == boarddb::ObsKindGroupKeepin ? " keepin" : " keepout"));
        return 1;
    }
    case boarddb::ObsKindComponentOutline: {
        std::vector<uint8_t> copy = obsCopy(obs);
        setField(copy.data(), ObsRec::width, 0);
        // Without TDEFFECTS, or without a real height, the outline is drawn flat. In both cases
        // the width is already 0, so the line is thin.
        if (p.TDEFFECTS && height > thin)
            return paintPlaceBox3D(copy.data(), mode, height);
        return PaintObsShape(copy.data(), mode);
    }
    default:
        return PaintObsShape(obs, mode);
    }
}

// The copper of a pour, stroke by stroke as the pour engine hands it out; false when the pour
// could not be filled.
struct PourStrokeTarget {
    int mode;
    int32_t colour;
};

void pourStroke(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, void* context) {
    // Called by the pour engine for each stroke. The context is the PourStrokeTarget on
    // paintPourFill's stack, so it is valid only until that fill returns. Strokes out of view are
    // dropped one by one, with the stroke's width allowed for on all sides.
    const auto* t = static_cast<const PourStrokeTarget*>(context);
    EngineCanvas& c = *currentCanvas();
    if (!boxInView(c, std::min(x1, x2) - width, std::min(y1, y2) - width, std::max(x1, x2) + width,
                   std::max(y1, y2) + width))
        return;
    SelectPen(t->mode, t->colour, penWidthOf(c, width));
    EngineMoveTo(pixelX(c, x1), pixelY(c, y1));
    EngineLineTo(pixelX(c, x2), pixelY(c, y2));
}

// A fill that took so long that the designer stopped it with Escape offers fast pours once.
void offerFastPour() {
    static bool asked = false;
    // The flag is set before the question is asked, and stays set for as long as the program runs,
    // so a refusal isn't followed by the same question at the next pour.
    if (asked)
        return;
    asked = true;
    if (UAskYesNo("Do you want to switch to Fast Fill Copper Pour?"))
        preferences().FASTPOUR = 1;
}

bool paintPourFill(const void* obs, int mode, int32_t colour) {
    PourStrokeTarget target{mode, colour};
    // The engine's output goes through callbacks that outlast this call. They are set just before
    // the fill and the stroke output is cleared right after it, because the context points at a
    // local variable.
    PourSetSegmentOutput(pourStroke, &target);
    PourSetArcOutput(nullptr, nullptr);
    AskInterruptReset();
    int interrupted = 0;
    const bool filled = drawfillzone(obs, &interrupted) == 0;
    PourSetSegmentOutput(nullptr, nullptr);
    // An interrupted fill only prompts the offer; what is returned depends solely on the result of
    // drawfillzone. On false, PaintObsShape goes on to draw the outline.
    if (interrupted)
        offerFastPour();
    return filled;
}

// Pours are drawn as their outline alone while pours are switched off, and hatched without a
// fill (fast pours) when the designer chose them, in the footprint editor and while the window
// shows origins.
enum class PourLook { Filled, Fast, Outline };
PourLook pourLook() {
    const Preferences& p = preferences();
    // Switching pours off outranks every other setting, including the choice of fast pours.
    if (p.DISABLE_COPPER_POUR)
        return PourLook::Outline;
    const EngineWindow* w = currentWindowOfView();
    if (p.FASTPOUR || dispatchState().footprintEditActive || (w && (w->flags & winflag::Origins)))
        return PourLook::Fast;
    return PourLook::Filled;
}

// Draws the shape at the coordinates the record holds, so placement by owner must be done first,
// as PaintObs does. The result is 1 when the shape was handled and 0 when it was left out.
int PaintObsShape(const void* obs, int mode) {
    EngineCanvas* cp = currentCanvas();
    if (!cp || !paintPrologue())
        return 0;
    EngineCanvas& c = *cp;
    const int type = getField(obs, ObsRec::obsKind), layer = getField(obs, ObsRec::layer);
    if (type > boarddb::ObsKindOther || layer >= LayerSlots)
        return 0;
    const int32_t width = getField(obs, ObsRec::width);
    const boarddb::DbBox b = boarddb::getBox(obs, ObsRec::extents);
    // The view test is skipped when printing, while the working set is open and for records with
    // uid 0, so those are drawn even if their extents lie outside the view. The box is widened by
    // the line width, as a thick line can reach into view from outside.
    if (!drawState().printing && AltGetDepth() == 0 && getField(obs, ObsRec::uid) != 0 &&
        !boxInView(c, int64_t(b.left) - width, int64_t(b.bottom) - width, int64_t(b.right) + width,
                   int64_t(b.top) + width))
        return 0;
    // A free trace made from a connection is drawn as a connection of the net it names.
    if (type == boarddb::ObsKindFreeTrace && (getField(obs, ObsRec::flags) & boarddb::ObsFlagFromConnection)) {
        const char* name = NameStr(NameId(getField(obs, ObsRec::name)));
        const int n = std::min<int>(getField(obs, ObsRec::cornerCount), boarddb::ConnRec::maxCorners);
        // If the name is missing, isn't a net of the design, or there are fewer than two corners,
        // the trace falls through and is drawn as an ordinary obstacle.
        if (const int net = name && *name ? NetFind(name) : 0; net > 0 && n >= 2) {
            std::vector<uint8_t> conn(size_t(boarddb::ConnRec::bufferSize), 0);
            setField(conn.data(), ConnRec::net, int16_t(net));
            setField(conn.data(), ConnRec::cornerCount, int16_t(n));
            for (int i = 0; i < n; ++i) {
                const uint8_t* k = element(obs, ObsRec::corners, i);
                uint8_t* d = element(conn.data(), ConnRec::corners, i);
                setField(d, ConnCorner::x, getField(k, ObsCorner::x));
                setField(d, ConnCorner::y, getField(k, ObsCorner::y));
                // A connection keeps width and layer on the corner that starts a segment, so the
                // last corner gets 0 for both. Elsewhere the larger of the corner's and the
                // obstacle's width is used.
                setField(d, ConnCorner::width, i + 1 < n ? std::max(getField(k, ObsCorner::width), width) : 0);
                setField(d, ConnCorner::layer, uint8_t(i + 1 < n ? layer : 0));
            }
            // Exclusive-or needs PaintConn, whose strokes can be undone by repeating them; the
            // other modes go through PaintConnSegs.
            if (mode == ModeXor)
                PaintConn(conn.data());
            else
                PaintConnSegs(conn.data(), mode != ModeNormal && mode != ModeHighlight, 0, n - 1, mode == ModeHighlight);
            return 1;
        }
    }
    const bool pour = type == boarddb::ObsKindCopperPour;
    const bool area = type == boarddb::ObsKindCopper || type == 19;
    const uint8_t fill = getField(obs, ObsRec::fillStyle);
    int32_t colour = 0;
    // These two modes draw nothing here.
    if (mode == ModeNormal3 || mode == ModeCopy)
        return 0;
    obstacleColour(c, type, layer, mode, colour);
    const int n = getField(obs, ObsRec::cornerCount);
    const int16_t flags = getField(obs, ObsRec::flags);
    const int pen = penWidthOf(c, width);
    // Areas with exactly two corners, and any area in exclusive-or, go on to the outline code at
    // the end instead of being filled or hatched.
    if (area && mode != ModeXor && n != 2) {
        // Copper areas: a solid area of straight corners is its filled polygon, every other one
        // is hatched by the area painter.
        if (fill == 4 && !(flags & boarddb::ObsFlagArcs)) {
            SelectPenBrush(PenSolid, 1, colour, BrushSolid, mode);
            paintOutline(obs, mode == ModeHighlight ? ModeNormal : mode, false);
        } else {
            PaintAreaHatch(obs, mode);
        }
        return 1;
    }
    const PourLook look = pour ? pourLook() : PourLook::Filled;
    if (pour && look == PourLook::Outline) {
        SelectPenBrush(PenSolid, pen, colour, BrushNone, mode);
        paintOutline(obs, mode, false);
        return 1;
    }
    if (pour && look == PourLook::Fast) {
        // The hatch needs at least three corners and is left out in exclusive-or. The outline
        // follows it, so that it lies on top.
        if (mode != ModeXor && n > 2)
            PaintPourHatch(obs, colour, mode);
        SelectPenBrush(PenSolid, pen, colour, BrushNone, mode);
        paintOutline(obs, mode, false);
        return 1;
    }
    // A pour shows its copper as the pour engine fills it; the outline stands for it while
    // it is being edited (other modes), while its outline is still being drawn (a new pour is
    // put into the design as soon as its outline closes) or when no fill can be made.
    if (pour && (mode == ModeNormal || mode == ModeHighlight) && !drawState().newEntry &&
        paintPourFill(obs, mode, colour))
        return 1;
    // Reached by the other obstacles, by areas of two corners or in exclusive-or, and by pours
    // without a fill. The brush is empty, so closed outlines aren't filled.
    SelectPenBrush(PenSolid, pen, colour, BrushNone, mode);
    paintOutline(obs, mode, pour || area);
    return 1;
}

// ---- texts ----

void PaintText(const void* text, int mode, int fromDb) {
    const EngineWindow* w = currentWindowOfView();
    const int type = getField(text, TextRec::textType);
    // These texts belong to the placement view and are skipped in any other window mode.
    if (type == boarddb::TextTypeFootprintDetail && !(w && w->mode == ModePlace))
        return;
    const int16_t owner = getField(text, TextRec::owner);
    if (owner == 0) {
        PaintTextSegs(text, mode);
        return;
    }
    const DbRec h = designHeader();
    std::vector<uint8_t> t(static_cast<const uint8_t*>(text), static_cast<const uint8_t*>(text) + TextRec::size);
    int comp = -owner;
    // A positive owner is a footprint. Its text is shown only in the placement mode and, unlike a
    // footprint's obstacles, once: at the first component that uses the footprint. If there is
    // none, comp becomes 0 and the next test ends the call.
    if (owner > 0) {
        if (!(w && w->mode == ModePlace))
            return;
        comp = CompSymNext(0, owner);
    }
    if (comp < 1 || comp > h.compCount)
        return;
    // As a part's obstacles: where the design's or the working set's part stands.
    uint8_t c[CompRec::size];
    if (fromDb)
        CompGet(comp, c);
    else
        AltGet(boarddb::DbKind::Comp, comp, c);
    // The text is turned in the copy, so the caller's record keeps its position relative to the
    // component.
    TextRotate(t.data(), getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation));
    // Outside the placement mode a component's text is expanded for its component, which must be
    // fetched by then. In the placement mode the unexpanded text is shown.
    if (owner < 0 && !(w && w->mode == ModePlace)) {
        TextExpand(t.data(), c, 0);
        const char* s = reinterpret_cast<const char*>(boarddb::bytesAt(t.data(), TextRec::text));
        // An expansion that comes out empty or as a single space has nothing to show. While drawn
        // in exclusive-or it gets a placeholder, so that there is still something to see under the
        // pointer.
        if (s[0] == 0 || (s[0] == ' ' && s[1] == 0)) {
            if (mode != ModeXor)
                return;
            std::strcpy(reinterpret_cast<char*>(boarddb::bytesAt(t.data(), TextRec::text)), "no expansion yet");
        }
    }
    PaintTextSegs(t.data(), mode);
}

void PaintTextSegs(const void* text, int mode) {
    EngineCanvas* cp = currentCanvas();
    if (!cp || !paintPrologue())
        return;
    EngineCanvas& c = *cp;
    // Text types above the last table share that last table, so an unknown type still gets a
    // colour and the index stays in range.
    const int type = std::min<int>(getField(text, TextRec::textType), TextTables - 1);
    const int layer = getField(text, TextRec::layer);
    if (layer >= LayerSlots)
        return;
    const ColourEntry& e = c.texts[size_t(type)][size_t(layer)];
    if (!e.visible)
        return;
    int32_t colour = e.colour;
    switch (mode) {
    case ModeXor:
    case ModeNormal:
        colour = greyed() ? darkGrey() : e.colour;
        break;
    case ModeErase:
        colour = c.background.colour;
        break;
    case ModeHighlight:
        colour = greyed() ? e.colour : c.highlight[size_t(layer)].colour;
        break;
    // Any mode other than these four draws nothing.
    default:
        return;
    }
    std::vector<uint8_t> t(static_cast<const uint8_t*>(text), static_cast<const uint8_t*>(text) + TextRec::size);
    // The stroke list is large, so one buffer is kept between calls. Its contents hold only until
    // the next text is painted.
    static std::vector<uint8_t> segs(size_t(boarddb::SegListRec::segments.at(boarddb::SegListRec::maxSegments)));
    TextGetSegments(t.data(), segs.data());
    const int n = std::min<int>(getField(segs.data(), boarddb::SegListRec::count), boarddb::SegListRec::maxSegments);
    SelectPen(mode, colour, penWidthOf(c, getField(text, TextRec::strokeWidth)));
    for (int i = 0; i < n; ++i) {
        const uint8_t* s = element(segs.data(), boarddb::SegListRec::segments, i);
        const int32_t x1 = getField(s, boarddb::SegListSegment::x1), y1 = getField(s, boarddb::SegListSegment::y1);
        const int32_t x2 = getField(s, boarddb::SegListSegment::x2), y2 = getField(s, boarddb::SegListSegment::y2);
        // Strokes are tested one at a time, so a long text that is partly in view draws only what
        // may show. The pen was selected once for all of them.
        if (!boxInView(c, x1, y1, x2, y2))
            continue;
        EngineMoveTo(pixelX(c, x1), pixelY(c, y1));
        EngineLineTo(pixelX(c, x2), pixelY(c, y2));
    }
}

// ---- components ----

namespace {

// Whether a component record can be drawn: shown, with a footprint the design has.
bool drawableComponent(const void* comp, int id) {
    // An unplaced component, or one with footprint 0, is a normal state and is passed over
    // silently; only a footprint number that the design doesn't have is logged.
    if (getField(comp, CompRec::state) & boarddb::CompStateUnplaced)
        return false;
    const int fp = getField(comp, CompRec::footprint);
    if (fp == 0)
        return false;
    if (fp < 0 || fp > designHeader().footprintCount) {
        platform::logLine("Component " + std::to_string(id) + " names footprint " + std::to_string(fp) +
                          ", which the design lacks; it is left out.");
        return false;
    }
    return true;
}

// The place circle of a component of the placement view, its radius the component's.
void paintPlaceCircle(const void* comp, int mode) {
    EngineCanvas& c = *currentCanvas();
    if (!paintPrologue())
        return;
    // Highlight and outline colours are taken from layer 0, because the circle stands for the
    // component as a whole and not for one layer.
    const int32_t colour = mode == ModeErase       ? c.background.colour
                           : mode == ModeHighlight ? c.highlight[0].colour
                                                   : c.obstacles[boarddb::ObsKindComponentOutline][0].colour;
    SelectPenBrush(PenSolid, 1, colour, BrushNone, mode);
    // The divisor is kept at 1 or more, so a scale of 0 can't cause a division by zero.
    const int32_t r = getField(comp, CompRec::clusterRadius) / std::max(c.unitsPerPixelX, 1);
    const capture::zpoint p = toPixel(c, getField(comp, CompRec::x), getField(comp, CompRec::y));
    c.hdc->ellipse({p.x - r, p.y - r, p.x + r + 1, p.y + r + 1});
}

} // namespace

// Draws the pads of a component, with the origin mark if the window shows origins. Obstacles and
// texts that belong to it come from PaintCompAttached.
void PaintComp(const void* comp, int id, int mode, int fromDb) {
    EngineCanvas* cp = currentCanvas();
    if (!cp || !drawableComponent(comp, id))
        return;
    EngineCanvas& c = *cp;
    const EngineWindow* w = currentWindowOfView();
    const int fp = getField(comp, CompRec::footprint);
    // In this mode a component with a cluster radius is shown as a circle with its name, in place
    // of its pads. PaintCompAttached makes the same test, so the outline and texts stay away too.
    if (w && w->mode == ModePlaceReconnect && getField(comp, CompRec::clusterRadius) > 0) {
        paintPlaceCircle(comp, mode);
        PaintCompName(comp, mode);
        return;
    }
    if (w && (w->flags & winflag::Origins))
        PaintDatum(mode, getField(comp, CompRec::x), getField(comp, CompRec::y), 0);
    std::vector<uint8_t> sym(size_t{boarddb::SymRec::bufferSize});
    int pads = 0;
    // The footprint comes from the design unless the working set is open, holds this footprint,
    // and the caller didn't ask for the design's. The pad count must come from the same source as
    // the pads, or the loop below would run past them or stop short.
    if (fromDb || AltGetDepth() == 0 || AltFind(boarddb::DbKind::Sym, fp) == 0) {
        pads = SymPads(fp);
        SymGetAllPads(comp, sym.data());
    } else {
        AltGet(boarddb::DbKind::Sym, fp, sym.data());
        pads = getField(sym.data(), boarddb::SymRec::padCount);
        SymTranslateAllPads(comp, sym.data());
    }
    for (int pin = 1; pin <= pads; ++pin) {
        // Pins count from 1 while the pad array starts at 0.
        const uint8_t* pad = element(sym.data(), boarddb::SymRec::pads, pin - 1);
        const int ps = getField(pad, boarddb::SymPad::padstack);
        // The pad's other layer is left out in exclusive-or, where two overlapping shapes would
        // cancel each other. The window's layer is drawn in any mode.
        if (mode != ModeXor && ps >= 0 && size_t(ps) < c.padstackLayer.size() && c.padstackLayer[size_t(ps)])
            PaintPadShape(pad, comp, id, pin, c.padstackLayer[size_t(ps)], mode);
        if (w)
            PaintPadShape(pad, comp, id, pin, w->layer, mode);
    }
}

// Draws a single pad just as PaintComp draws each of them, but always from the design's footprint.
// A pad number the footprint lacks is logged and skipped.
void PaintPad(int pad, int mode, const void* comp, int id) {
    EngineCanvas* cp = currentCanvas();
    if (!cp || !drawableComponent(comp, id))
        return;
    const int fp = getField(comp, CompRec::footprint);
    if (pad < 1 || pad > SymPads(fp)) {
        platform::logLine("Pad " + std::to_string(pad) + " of component " + std::to_string(id) + " does not exist.");
        return;
    }
    uint8_t p[boarddb::SymPad::size];
    SymGetPad(comp, pad, p);
    const int ps = getField(p, boarddb::SymPad::padstack);
    if (mode != ModeXor && ps >= 0 && size_t(ps) < cp->padstackLayer.size() && cp->padstackLayer[size_t(ps)])
        PaintPadShape(p, comp, id, pad, cp->padstackLayer[size_t(ps)], mode);
    if (const EngineWindow* w = currentWindowOfView())
        PaintPadShape(p, comp, id, pad, w->layer, mode);
}

void PaintCompAttached(const void* comp, int id, int mode, int fromDb) {
    const EngineWindow* w = currentWindowOfView();
    if (!drawableComponent(comp, id) ||
        (w && w->mode == ModePlaceReconnect && getField(comp, CompRec::clusterRadius) > 0))
        return;
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    for (int obs = ObsCompFirst(id); obs != 0; obs = ObsNext(obs)) {
        // What the working set holds is left out here, since the design's copy may differ from the
        // one being edited and both would appear at once.
        if (heldInWorkingSet(boarddb::DbKind::Obs, obs))
            continue;
        ObsGet(obs, o.data());
        PaintObs(o.data(), mode, fromDb);
    }
    uint8_t t[TextRec::size];
    for (int text = TextCompFirst(id); text != 0; text = TextNext(text)) {
        if (heldInWorkingSet(boarddb::DbKind::Text, text))
            continue;
        TextGet(text, t);
        PaintText(t, mode, fromDb);
    }
}

// The name has no stored text record, so one is built here. Its layer stays 0, which is why the
// visibility test looks at layer 0 of the reference texts.
void PaintCompName(const void* comp, int mode) {
    EngineCanvas* cp = currentCanvas();
    if (!cp || mode == ModeXor || !cp->texts[boarddb::TextTypeRefDes][0].visible)
        return;
    const char* name = NameStr(NameId(getField(comp, CompRec::name)));
    std::vector<uint8_t> t(TextRec::size, 0);
    const int32_t height = inchesToBase(0.2);
    setField(t.data(), TextRec::height, height);
    setField(t.data(), TextRec::charWidth, int16_t(50));
    setField(t.data(), TextRec::textType, boarddb::TextTypeRefDes);
    std::strncpy(reinterpret_cast<char*>(boarddb::bytesAt(t.data(), TextRec::text)), name ? name : "",
                 TextRec::maxLength);
    TextCalcMinMax(t.data());
    const boarddb::DbBox e = boarddb::getBox(t.data(), TextRec::extents);
    // The extents were worked out with the text at the origin, so half their width is the shift
    // that centres the name. A name 400 wide on a component at x = 1000 starts at 800. Vertically,
    // half the text height does the same.
    setField(t.data(), TextRec::x, clamp32(getField(comp, CompRec::x) - (int64_t(e.right) - e.left) / 2));
    setField(t.data(), TextRec::y, getField(comp, CompRec::y) - height / 2);
    PaintTextSegs(t.data(), mode);
}

// ---- markers ----

void PaintError(int mode, const void* error) {
    EngineCanvas* cp = currentCanvas();
    if (!cp || !paintPrologue())
        return;
    EngineCanvas& c = *cp;
    const int layer = getField(error, ErrorRec::layer);
    const uint8_t flags = getField(error, ErrorRec::flags);
    // An error with this flag is drawn even if errors of its layer are hidden; it then gets a
    // dotted pen. Its circle is also smaller, 0.06 inch in radius instead of 0.1.
    const bool everyLayer = flags & 0x4;
    if (layer >= LayerSlots)
        return;
    const ColourEntry& e = c.drcErrors[size_t(layer)];
    if (!e.visible && !everyLayer)
        return;
    int32_t colour = e.colour;
    // Errors with this flag are either hidden altogether or drawn in the colour set in the
    // preferences. Erase and highlight, tested afterwards, still replace that colour.
    if (flags & 0x1) {
        if (preferences().HIDE_KNOWN_GOOD_DRC)
            return;
        colour = PaletteColour(uint32_t(preferences().RGB));
    }
    if (mode == ModeErase)
        colour = c.background.colour;
    else if (mode == ModeHighlight)
        colour = c.highlight[size_t(layer)].colour;
    SelectPenBrush(e.visible ? PenSolid : PenDot, 1, colour, BrushNone, mode);
    const int32_t r = inchesToBase(everyLayer ? 0.06 : 0.1);
    const int32_t x = getField(error, ErrorRec::x), y = getField(error, ErrorRec::y);
    const int32_t rp = r / c.unitsPerPixelX;
    const capture::zpoint p = toPixel(c, x, y);
    c.hdc->ellipse({p.x - rp, p.y - rp, p.x + rp + 1, p.y + rp + 1});
    // The factor is about half the square root of 2, which puts the ends of the cross on the
    // circle: a radius of 10 pixels gives arms of 7, and 7 and 7 along the axes come to about 9.9.
    const int32_t arm = int32_t(std::lround(rp * 0.707));
    c.hdc->moveTo(p.x - arm, p.y - arm);
    c.hdc->lineTo(p.x + arm, p.y + arm);
    c.hdc->moveTo(p.x - arm, p.y + arm);
    c.hdc->lineTo(p.x + arm, p.y - arm);
}

void PaintDatum(int mode, int32_t x, int32_t y, int style) {
    EngineCanvas* cp = currentCanvas();
    if (!cp || !cp->datum.visible || !paintPrologue())
        return;
    EngineCanvas& c = *cp;
    // The datum mark inverts what it covers, so drawing it twice takes it away.
    SelectPenBrush(PenSolid, 1, mode == ModeErase ? c.background.colour : c.datum.colour, BrushNone, ModeXor);
    // The mark is sized in pixels, so it stays the same at any zoom.
    const int r = style == 2 ? 12 : 8;
    const capture::zpoint p = toPixel(c, x, y);
    c.hdc->ellipse({p.x - r, p.y - r, p.x + r + 1, p.y + r + 1});
    // In style 2 the arms end at the circle; in the others they reach twice its radius. The
    // diagonal ones are shortened by 0.7071 to keep that length: style 1 gives int(16 * 0.7071) =
    // 11 pixels along each axis, style 2 gives 8.
    const int arm = style == 2 ? r : 2 * r;
    if (style == 0) {
        c.hdc->moveTo(p.x - arm, p.y);
        c.hdc->lineTo(p.x + arm, p.y);
        c.hdc->moveTo(p.x, p.y - arm);
        c.hdc->lineTo(p.x, p.y + arm);
    } else {
        const int d = int(arm * 0.7071);
        c.hdc->moveTo(p.x - d, p.y - d);
        c.hdc->lineTo(p.x + d, p.y + d);
        c.hdc->moveTo(p.x - d, p.y + d);
        c.hdc->lineTo(p.x + d, p.y - d);
    }
}

void PaintGridDots() {
    EngineCanvas* cp = currentCanvas();
    if (!cp || !cp->displayGrid.visible || !paintPrologue())
        return;
    EngineCanvas& c = *cp;
    const DbRec h = designHeader();
    const int64_t sx = h.displayGrid[0], sy = h.displayGrid[1];
    // A grid finer than 7 pixels on either axis isn't drawn, as the dots would run together and
    // take long to paint. At 100 units a pixel, a pitch of 600 is 6 pixels and is left out, while
    // 700 is drawn. The tests for steps of 0 or less also keep the division and the loops below
    // sound.
    if (sx <= 0 || sy <= 0 || sx / c.unitsPerPixelX < 7 || sy / c.unitsPerPixelY < 7)
        return;
    SelectPen(ModeXor, c.displayGrid.colour, 1);
    const uint32_t rgb = paletteRgb(c.displayGrid.colour);
    // Gives the first grid line at or above the view's edge, counted from the datum so that dots
    // keep their place when the view moves. With origin 0 and step 10, an edge at 25 gives k = 2
    // and 20, raised to 30. An edge at -25 gives k = -2, as division rounds towards zero, and -20
    // already lies inside.
    const auto firstAbove = [](int64_t from, int64_t origin, int64_t step) {
        int64_t k = (from - origin) / step;
        int64_t v = origin + k * step;
        while (v < from)
            v += step;
        return v;
    };
    for (int64_t y = firstAbove(c.viewBottom, h.datumY, sy); y <= c.viewTop; y += sy)
        for (int64_t x = firstAbove(c.viewLeft, h.datumX, sx); x <= c.viewRight; x += sx) {
            const int32_t px = pixelX(c, int32_t(x)), py = pixelY(c, int32_t(y));
            const uint32_t under = c.hdc->pixel(px, py);
            // The exclusive-or is done by hand on the colour read back, because setting a single
            // pixel doesn't go through the pen's drawing mode. Painting the grid a second time
            // restores the pixels: under ^ rgb ^ rgb is under again. The mask keeps the 24 colour
            // bits.
            c.hdc->setPixel(px, py, (under ^ rgb) & 0xffffff);
        }
}

void PaintPoint(int32_t x, int32_t y, int base) {
    EngineCanvas* cp = currentCanvas();
    // The base colours run from 0 to 9; any other number draws nothing.
    if (!cp || !paintPrologue() || base < 0 || base > 9)
        return;
    // The pixel takes the colour whatever drawing mode the last painter left (a point drawn in
    // the masking or exclusive-or mode would show the design under it instead).
    const int32_t px = pixelX(*cp, x), py = pixelY(*cp, y);
    cp->hdc->fillSolid({px, py, px + 1, py + 1}, paletteRgb(baseColour(BaseColour(base))));
}

} // namespace pcb
