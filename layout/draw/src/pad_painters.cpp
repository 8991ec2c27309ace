// The pad, drill and area painters and the component passes of a full paint.
#include "pcb/draw/painters.h"

#include "draw_internal.h"

#include "pcb/commands.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/messages.h"
#include "pcb/plot/drill_drawing.h"
#include "pcb/pour_planes.h"
#include "pcb/preferences.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"

#include <platform/log.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace pcb {

using boarddb::CompRec;
using boarddb::element;
using boarddb::getField;
using boarddb::ObsCorner;
using boarddb::ObsRec;
using boarddb::setField;
using boarddb::SymPad;
using boarddb::ThruPad;
using boarddb::ThruRec;

namespace {

constexpr int16_t PadstackNonPlated = 0x02;
// Chooses the second set of three default dimensions for the thermal relief in paintThermal.
constexpr int16_t PadstackSecondRelief = 0x04;
// With this bit a thermal pad is drawn as a small round dot instead of a relief ring.
constexpr int16_t PadstackNoRelief = 0x08;
constexpr double Pi = std::numbers::pi;
constexpr int PinMarkKey = 25; // the pin attribute whose value 1 marks a pad

// Takes doubles because turned corners fall between board units; they are rounded and clamped to
// 32 bits before the change to pixels.
capture::zpoint padPixel(const EngineCanvas& c, double x, double y) {
    return {pixelX(c, clamp32(std::llround(x))), pixelY(c, clamp32(std::llround(y)))};
}

// The point (x, y) relative to a centre, turned by an angle in arc minutes.
void turned(double angle, double x, double y, double& ox, double& oy) {
    // 10800 arc minutes are half a turn. An angle of 5400 takes (1, 0) to (0, 1), so positive
    // angles turn from plus x toward plus y.
    const double a = angle * Pi / 10800.0;
    ox = x * std::cos(a) - y * std::sin(a);
    oy = x * std::sin(a) + y * std::cos(a);
}

// The full name is tried before the short one. Layer 0 counts as not found, and callers test the
// result that way.
int layerNamed(const char* name) {
    if (const int l = LevFind(name))
        return l;
    return LevNickFind(name);
}

// A stroke with round ends between two board points, pen width in pixels.
void roundStroke(const EngineCanvas& c, double x1, double y1, double x2, double y2, int width, int mode,
                 int32_t colour) {
    // The pen reaches half its width past both end points, so callers pull the ends in by that
    // much. A width of 0 is raised to one pixel.
    SelectPenBrush(PenSolid, std::max(width, 1), colour, BrushSolid, mode);
    const capture::zpoint a = padPixel(c, x1, y1), b = padPixel(c, x2, y2);
    EngineMoveTo(a.x, a.y);
    EngineLineTo(b.x, b.y);
}

// The thermal relief ring of a pad: four arcs leaving gaps one spoke wide on the diagonals.
void paintThermal(const EngineCanvas& c, double cx, double cy, int32_t side, int32_t angle, int padstack, int mode,
                  int32_t colour) {
    const DbRec h = designHeader();
    const int16_t flags = getField(static_cast<const uint8_t*>(ThruGetPtr(padstack)), ThruRec::flags);
    // The default dimensions hold two sets of three values in the order gap, ring width, spoke
    // width, starting at 0 and at 3.
    const int set = (flags & PadstackSecondRelief) ? 3 : 0;
    const double gap = h.defaultDims[set], ring = h.defaultDims[set + 1];
    double spoke = h.defaultDims[set + 2];
    double ringWidth = ring;
    double hole = side;
    if (const int drl = layerNamed("DRL")) {
        uint8_t pad[ThruPad::size];
        ThruGetLevIgnore(padstack, drl, pad);
        // The hole size comes from the drill layer's first extent. If the padstack has no shape
        // there, the pad's own side stays in use.
        if (getField(pad, ThruPad::shape) != boarddb::ThruShapeNone)
            hole = getField(pad, ThruPad::extent(0));
    } else {
        // Without a drill layer, ring and spoke are both a quarter of the full outer square. Gap
        // 10, ring 20 and side 40 give a square of 2 * (10 + 10 + 40) = 120 and so widths of 30.
        const double square = 2 * (gap + ring / 2 + side);
        ringWidth = spoke = square / 4;
    }
    // Radius of the middle of the ring. The lower limit of 1 keeps the division for hA from
    // meeting zero.
    const double r = std::max(hole + gap + ring / 2, 1.0);
    const double a = angle * Pi / 10800.0 + Pi / 4;
    // Half the angle left open at a spoke: half the spoke plus half the pen width, as a length
    // along the ring divided by its radius. Ring 20, spoke 20 and r 100 give 0.2 radians, so an
    // arc covers a quarter turn less 0.4.
    const double hA = (ringWidth + spoke) / (2 * r);
    SelectPenBrush(PenSolid, std::max(1, int(ringWidth / c.unitsPerPixelX)), colour, BrushNone, mode);
    const int32_t rp = int32_t(r / c.unitsPerPixelX);
    const capture::zpoint pc = padPixel(c, cx, cy);
    const capture::zbox box{pc.x - rp, pc.y - rp, pc.x + rp + 1, pc.y + rp + 1};
    for (int k = 0; k < 4; ++k) {
        // Arc k runs between the spokes at a + k quarter turns and the next one, shortened by hA
        // at both ends. Once hA reaches an eighth of a turn nothing is left between the spokes,
        // and the arc is skipped.
        const double from = a + k * Pi / 2 + hA, to = a + k * Pi / 2 + Pi / 2 - hA;
        if (to <= from)
            continue;
        c.hdc->arc(box, padPixel(c, cx + r * std::cos(from), cy + r * std::sin(from)),
                   padPixel(c, cx + r * std::cos(to), cy + r * std::sin(to)));
    }
}

} // namespace

// One pad shape at a board centre. sides: distances toward minus x, minus y, plus x, plus y
// before the turn; angle: the full turn in arc minutes.
void paintPadGeometry(int32_t cx, int32_t cy, const int32_t sides[4], int shape, int32_t angle, int padstack, int layer,
                      int mode, int32_t colour, bool hollow) {
    // The canvas is used without a test, so a caller must make sure that one is current.
    // PaintPadShape does so before it calls.
    EngineCanvas& c = *currentCanvas();
    // The remainder of a negative number is negative in C++, hence the second step: -5400 becomes
    // 16200.
    angle = ((angle % 21600) + 21600) % 21600;
    const int q = angle / 5400;
    const bool aligned = angle % 5400 == 0;
    int32_t s[4];
    // The sides are listed in turning order, so a quarter turn moves each by one place. With q =
    // 1, {10, 20, 30, 40} becomes {40, 10, 20, 30}: what reached 10 toward minus x now reaches 10
    // toward minus y.
    for (int i = 0; i < 4; ++i)
        s[(i + q) % 4] = sides[i];
    // The sums are made in 64 bits and then clamped, so a pad near the edge of the coordinate
    // range does not wrap round.
    const int32_t left = pixelX(c, clamp32(int64_t(cx) - s[0])), right = pixelX(c, clamp32(int64_t(cx) + s[2]));
    // Pixel rows grow downward while board y grows upward, so the top edge comes from the plus y
    // side.
    const int32_t top = pixelY(c, clamp32(int64_t(cy) + s[3])), bottom = pixelY(c, clamp32(int64_t(cy) - s[1]));
    // XOR drawing uses outlines for the shapes that take this brush, whatever hollow says.
    const int brush = hollow || mode == ModeXor ? BrushNone : BrushSolid;
    const int16_t psFlags =
        padstack > 0 ? getField(static_cast<const uint8_t*>(ThruGetPtr(padstack)), ThruRec::flags) : int16_t(0);
    if (shape == boarddb::ThruShapeThermal && (psFlags & PadstackNoRelief)) {
        shape = boarddb::ThruShapeRound;
        const int32_t dot = inchesToBase(0.0025);
        // The pixel box above was taken from the old sides and is not recomputed: the dot gets its
        // size from here, but its place is still the middle of the original pad.
        s[0] = s[1] = s[2] = s[3] = dot;
    }
    // These are the sides before the turn. The code below turns the points itself, so using s here
    // would apply the quarter turns twice.
    const double L = sides[0], D = sides[1], R = sides[2], U = sides[3];
    // Draws an elongated pad as one stroke along its longer axis, with the shorter size as pen
    // width. With 50 to either side in x and 20 in y, the pen is 40 and the ends lie at -30 and
    // 30; the round ends fill out to -50 and 50.
    const auto longAxisStroke = [&] {
        const bool alongX = L + R >= D + U;
        const double shorter = alongX ? D + U : L + R;
        double x1, y1, x2, y2;
        if (alongX) {
            // Unequal sides put the stroke off the pad's centre, halfway between the two long
            // edges.
            const double y = (U - D) / 2;
            turned(angle, -L + shorter / 2, y, x1, y1);
            turned(angle, R - shorter / 2, y, x2, y2);
        } else {
            const double x = (R - L) / 2;
            turned(angle, x, -D + shorter / 2, x1, y1);
            turned(angle, x, U - shorter / 2, x2, y2);
        }
        roundStroke(c, cx + x1, cy + y1, cx + x2, cy + y2, int(shorter / c.unitsPerPixelX), mode, colour);
    };
    switch (shape) {
    case boarddb::ThruShapeNone:
        return;
    case boarddb::ThruShapeRound:
        // On the drill layer a round shape stands for a hole and shows its chart symbol.
        // PaintDrillSymbol takes y before x.
        if (c.drillLayer && layer == c.drillLayer) {
            PaintDrillSymbol(mode, cy, cx, s[0], (psFlags & PadstackNonPlated) != 0, colour);
            return;
        }
        SelectPenBrush(PenSolid, 1, colour, brush, mode);
        // The diameter comes from the first turned side alone, while the centre is the middle of
        // the pixel box.
        DrawDisc(int(2 * int64_t(s[0]) / c.unitsPerPixelX), c.hdc, (left + right) / 2, (top + bottom) / 2);
        return;
    case boarddb::ThruShapeSquare:
    case boarddb::ThruShapeRectangle:
        if (aligned) {
            SelectPenBrush(PenSolid, 1, colour, brush, mode);
            if (brush == BrushSolid)
                EngineFillRect(left, top, std::max(right, left + 1), std::max(bottom, top + 1));
            else
                c.hdc->rectangle({left, top, std::max(right, left + 1), std::max(bottom, top + 1)});
            return;
        } else {
            // The first corner is repeated at the end because a polyline does not close itself.
            const double corners[5][2] = {{-L, -D}, {R, -D}, {R, U}, {-L, U}, {-L, -D}};
            capture::zpoint points[5];
            for (int i = 0; i < 5; ++i) {
                double x, y;
                turned(angle, corners[i][0], corners[i][1], x, y);
                points[i] = padPixel(c, cx + x, cy + y);
            }
            SelectPenBrush(PenSolid, 1, colour, brush, mode);
            if (brush == BrushSolid)
                c.hdc->polygon(points, 5);
            else
                c.hdc->polyline(points, 5);
            return;
        }
    case boarddb::ThruShapeOblong:
        if (aligned) {
            const int32_t w = right - left, hgt = bottom - top, sh = std::min(w, hgt);
            // The body is a single thick stroke, so hollow has no effect on this shape. The ends
            // are pulled in by half the pen width to stay within the pad's box.
            SelectPenBrush(PenSolid, std::max(sh, 1), colour, BrushSolid, mode);
            if (w >= hgt) {
                EngineMoveTo(left + sh / 2, (top + bottom) / 2);
                EngineLineTo(right - sh / 2, (top + bottom) / 2);
            } else {
                EngineMoveTo((left + right) / 2, top + sh / 2);
                EngineLineTo((left + right) / 2, bottom - sh / 2);
            }
            return;
        }
        longAxisStroke();
        return;
    case boarddb::ThruShapeOval:
        if (aligned) {
            SelectPenBrush(PenSolid, 1, colour, brush, mode);
            c.hdc->ellipse({left, top, std::max(right, left + 1), std::max(bottom, top + 1)});
            return;
        }
        // An ellipse given by a box cannot be tilted, so at other angles the oval is drawn as a
        // stroke with round ends.
        longAxisStroke();
        return;
    case boarddb::ThruShapeThermal:
        paintThermal(c, cx, cy, s[0], angle, padstack, mode, colour);
        return;
    case boarddb::ThruShapeAnnular: {
        // The ring is a sixth of the pad's width, and the ellipse is moved inward by half the pen
        // so that the ring stays within the box. A box 60 pixels wide gives a pen of 10 and an
        // inset of 5.
        const int pen = std::max(1, (right - left) / 6);
        SelectPenBrush(PenSolid, pen, colour, BrushNone, mode);
        c.hdc->ellipse({left + pen / 2, top + pen / 2, right - pen / 2, bottom - pen / 2});
        return;
    }
    default:
        platform::logLine("A pad of padstack " + std::to_string(padstack) + " with shape " + std::to_string(shape) +
                          " is left out.");
        return;
    }
}

// Paints one pad on one layer: colour by mode, shape from the padstack, then the geometry and the
// extras on top of it. The component record supplies the rotation and the free via flag; a compId
// of 0 leaves out the thermal lookup and the pin mark.
void PaintPadShape(const void* pad, const void* comp, int compId, int pin, int layer, int mode) {
    EngineCanvas* cp = currentCanvas();
    // The layer is checked against the slot range before it indexes the visibility table, and
    // paintPrologue runs only once these cheaper tests have passed.
    if (!cp || layer < 0 || layer >= LayerSlots || !cp->layerVisible[size_t(layer)] || !paintPrologue())
        return;
    EngineCanvas& c = *cp;
    const bool grey = greyed();
    const ColourEntry& entry = c.pads[size_t(layer)];
    int32_t colour = 0;
    switch (mode) {
    case ModeXor:
        colour = entry.colour;
        break;
    case ModeNormal:
        // Greying wins over the free via colour, which in turn wins over the layer's pad colour.
        colour = grey ? darkGrey()
                      : (getField(comp, CompRec::kindFlags) & boarddb::CompKindFreeVia) ? c.freeVias[size_t(layer)].colour
                                                                                       : entry.colour;
        break;
    case ModeErase:
        colour = c.background.colour;
        break;
    case ModeHighlight:
        colour = grey ? entry.colour : c.highlight[size_t(layer)].colour;
        break;
    default:
        platform::logLine("Pads are not drawn in mode " + std::to_string(mode) + ".");
        return;
    }
    // Erasing goes on even when pads are switched off for the layer, so pads already on the screen
    // can still be cleared.
    if (mode != ModeErase && !entry.visible)
        return;
    const int padstack = getField(pad, SymPad::padstack);
    // The number is checked here because it is used below to look up the padstack's definition. A
    // bad one is logged and the pad skipped.
    if (padstack < 1 || padstack > designHeader().padstackCount) {
        platform::logLine("Pad " + std::to_string(pin) + " of component " + std::to_string(compId) +
                          " names padstack " + std::to_string(padstack) + ", which the design lacks.");
        return;
    }
    uint8_t def[ThruPad::size];
    ThruGetLevIgnore(padstack, layer, def);
    int shape = getField(def, ThruPad::shape);
    if (shape == boarddb::ThruShapeNone)
        return;
    // On a plane layer, the pin that carries its group's connection to the plane shows the
    // thermal relief, in its net's colour where the net has one.
    int32_t planeNet = 0, planeSubnet = 0;
    if (c.thermalsShown && compId > 0 && GeoThermLookup(compId, pin, layer, &planeNet, &planeSubnet)) {
        shape = boarddb::ThruShapeThermal;
        uint32_t rgb = 0;
        // The net's colour must not replace the background when erasing, the highlight colour, or
        // the grey of a greyed view. It does apply to a highlight in a greyed view, which would
        // otherwise use the plain pad colour.
        const bool keeps =
            mode == ModeErase || (mode == ModeHighlight && !grey) || (mode == ModeNormal && grey);
        if (!keeps && netColour(planeNet, rgb))
            colour = PaletteColour(rgb);
    }
    int32_t sides[4];
    for (int i = 0; i < 4; ++i)
        sides[i] = getField(def, ThruPad::extent(i));
    // The sum can pass a full turn or be negative; paintPadGeometry brings it into range, and the
    // code below does the same for its own use.
    const int32_t angle = int32_t(getField(def, ThruPad::rotation)) + getField(comp, CompRec::rotation);
    const int32_t x = getField(pad, SymPad::x), y = getField(pad, SymPad::y);
    // The largest side is taken in all four directions, so the view test need not follow quarter
    // turns.
    const int32_t reach = std::max(std::max(sides[0], sides[1]), std::max(sides[2], sides[3]));
    if (!boxInView(c, int64_t(x) - reach, int64_t(y) - reach, int64_t(x) + reach, int64_t(y) + reach))
        return;
    paintPadGeometry(x, y, sides, shape, angle, padstack, layer, mode, colour, preferences().HOLLOWPADS != 0);
    const EngineWindow* w = currentWindowOfView();
    // An XOR drawing ends with the bare shape, without pin name or mark.
    if (mode == ModeXor)
        return;
    // Names appear on the window's current layer only, so a pad painted on several layers does not
    // carry its name on each of them.
    if (c.pinNamesShown && w && layer == w->layer) {
        const int32_t a = ((angle % 21600) + 21600) % 21600;
        // The name is drawn in XOR over the pad just painted, so it stands out from whatever
        // colour the pad has.
        PaintPinName(a / 5400, pad, sides, mode == ModeErase ? ModeErase : ModeXor);
    }
    // A pin marked by its attribute shows two edges and both diagonals of its pixel box.
    uint8_t attr[boarddb::AttrRec::size];
    if (compId > 0 && AttrGet(PinMarkKey, boarddb::DbKind::Comp, compId, pin, attr) &&
        getField(attr, boarddb::AttrRec::number) == 1) {
        const int32_t q = ((angle % 21600) + 21600) % 21600 / 5400;
        int32_t s[4];
        // The same shift by quarter turns as in paintPadGeometry, so the mark's box fits the pad
        // as drawn.
        for (int i = 0; i < 4; ++i)
            s[(i + q) % 4] = sides[i];
        const int32_t left = pixelX(c, clamp32(int64_t(x) - s[0])), right = pixelX(c, clamp32(int64_t(x) + s[2]));
        const int32_t top = pixelY(c, clamp32(int64_t(y) + s[3])), bottom = pixelY(c, clamp32(int64_t(y) - s[1]));
        SelectPenBrush(PenSolid, 1, mode == ModeErase ? c.background.colour : baseColour(White), BrushNone,
                       mode == ModeErase ? ModeErase : ModeNormal);
        // This order of corners gives top edge, diagonal, bottom edge and the other diagonal in
        // one stroke.
        const capture::zpoint mark[5] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}, {left, top}};
        c.hdc->polyline(mark, 5);
    }
}

void PaintPadBoth(const void* comp, const void* pad, int pin, int compId) {
    EngineCanvas* c = currentCanvas();
    const EngineWindow* w = currentWindowOfView();
    if (!c || !w)
        return;
    const int ps = getField(pad, SymPad::padstack);
    // A padstack with an entry in this table is painted on that layer as well; 0 means it has
    // none. The number is tested against the table's size first.
    if (ps >= 0 && size_t(ps) < c->padstackLayer.size() && c->padstackLayer[size_t(ps)])
        PaintPadShape(pad, comp, compId, pin, c->padstackLayer[size_t(ps)], ModeNormal);
    // Painted second, so the window's current layer lies on top.
    PaintPadShape(pad, comp, compId, pin, w->layer, ModeNormal);
}

// Takes y before x, unlike most painters here. An empty symbol draws nothing.
void PaintDrillSymbol(int mode, int32_t y, int32_t x, int32_t halfSize, int nonPlated, int32_t colour) {
    // The hole's drill-chart symbol, the plots' own (DrdSymbolGet): its strokes around the hole
    // centre at the chart's line width, one pixel wide below the minimum true width.
    EngineCanvas* cp = currentCanvas();
    if (!cp || !paintPrologue())
        return;
    EngineCanvas& c = *cp;
    const DrillSymbol sym = DrdSymbolGet(halfSize, nonPlated);
    if (sym.segments.empty())
        return;
    // A width of 0 asks for the thinnest pen. Otherwise a line of 100 units at 20 units per pixel
    // gives 5; the lower limit of 1 guards the division.
    const int width = sym.lineWidth < minTrueWidthBase() ? 0 : int(sym.lineWidth / std::max(c.unitsPerPixelX, 1));
    SelectPenBrush(PenSolid, width, colour, BrushNone, mode);
    for (const DrillStroke& k : sym.segments) {
        c.hdc->moveTo(pixelX(c, x + k.x1), pixelY(c, y + k.y1));
        c.hdc->lineTo(pixelX(c, x + k.x2), pixelY(c, y + k.y2));
    }
}

void PaintPinName(int quarterTurns, const void* pad, const int32_t sides[4], int mode) {
    EngineCanvas* cp = currentCanvas();
    const EngineWindow* w = currentWindowOfView();
    if (!cp || !w)
        return;
    int32_t s[4];
    // Turns the sides so that width and height below are those seen on the board.
    for (int i = 0; i < 4; ++i)
        s[(i + quarterTurns) % 4] = sides[i];
    const int64_t width = int64_t(s[0]) + s[2], height = int64_t(s[1]) + s[3];
    const int64_t viewW = int64_t(cp->viewRight) - cp->viewLeft, viewH = int64_t(cp->viewTop) - cp->viewBottom;
    // A name is left out when the pad is under a fiftieth of the view in both directions. In a
    // view of 5000 by 5000, a pad of 90 by 90 goes without, while one of 90 by 150 is named.
    if (width < viewW / 50 && height < viewH / 50)
        return;
    const char* name = NameStr(NameId(getField(pad, SymPad::pinName)));
    if (!name || !*name)
        return;
    const int64_t length = int64_t(std::strlen(name));
    // A temporary text record is built so that the ordinary text painter can draw the name. It
    // starts zeroed, so fields not set below, such as the rotation in two of the cases, are 0.
    std::vector<uint8_t> t(boarddb::TextRec::size, 0);
    const int32_t x = getField(pad, SymPad::x), y = getField(pad, SymPad::y);
    setField(t.data(), boarddb::TextRec::strokeWidth, 1);
    setField(t.data(), boarddb::TextRec::charWidth, int16_t(100));
    setField(t.data(), boarddb::TextRec::textType, boarddb::TextTypePinName);
    setField(t.data(), boarddb::TextRec::layer, w->layer);
    std::strncpy(reinterpret_cast<char*>(boarddb::bytesAt(t.data(), boarddb::TextRec::text)), name,
                 boarddb::TextRec::maxLength);
    // A square pad takes text half its height. For height 80 and the name "12" the text is 40 high
    // and starts 2 * 80 / 8 = 20 to the left and 20 below the centre.
    if (width == height) {
        setField(t.data(), boarddb::TextRec::height, clamp32(height / 2));
        setField(t.data(), boarddb::TextRec::x, clamp32(x - length * height / 8));
        setField(t.data(), boarddb::TextRec::y, clamp32(y - height / 4));
    } else if (width < height) {
        // Tall and wide pads size the text by their shorter side: a width of 60 gives a text
        // height of 40.
        setField(t.data(), boarddb::TextRec::height, clamp32(2 * width / 3));
        setField(t.data(), boarddb::TextRec::rotation, int16_t(-5400));
        setField(t.data(), boarddb::TextRec::charRotation, int16_t(5400));
        setField(t.data(), boarddb::TextRec::x, clamp32(x - height / 2));
        setField(t.data(), boarddb::TextRec::y, clamp32(y + length * height / 4));
    } else {
        setField(t.data(), boarddb::TextRec::height, clamp32(2 * height / 3));
        setField(t.data(), boarddb::TextRec::x, clamp32(x - length * height / 4));
        setField(t.data(), boarddb::TextRec::y, clamp32(y - height / 2));
    }
    PaintTextSegs(t.data(), mode);
}

// ---- copper area hatching ----

namespace {

// One point where a scan line meets an outline. Edge is the index of the edge's first corner and
// polygon the index of its outline; scanHatch needs both to tell whether two crossings at the same
// x come from one vertex.
struct Crossing {
    int32_t x;
    int32_t edge;
    int32_t polygon;
};

struct Polygon {
    // From three corners up, polygonOf repeats the first at the end, so an edge is any two
    // neighbours in the list.
    std::vector<std::pair<int64_t, int64_t>> corners;
};

// The straight corners of an obstacle, without the no-value marks.
Polygon polygonOf(const uint8_t* o) {
    Polygon p;
    // The stored count is capped at what the record can hold.
    const int n = std::min<int>(getField(o, ObsRec::cornerCount), ObsRec::maxCorners + 1);
    for (int i = 0; i < n; ++i) {
        const uint8_t* k = element(o, ObsRec::corners, i);
        const int32_t x = getField(k, ObsCorner::x), y = getField(k, ObsCorner::y);
        if (x == boarddb::ObsUnusedCoordinate || y == boarddb::ObsUnusedCoordinate)
            continue;
        p.corners.emplace_back(x, y);
    }
    // An outline that is already closed is not closed again, which would add an edge of no length.
    if (p.corners.size() > 2 && p.corners.front() != p.corners.back())
        p.corners.push_back(p.corners.front());
    return p;
}

// A copy with arcs and circles turned into straight corners.
std::vector<uint8_t> straightCopy(const void* o) {
    // The buffer has the full record size rather than the size copied, because ObsToPoly works in
    // place and can need more corners than the arcs had. The caller's record stays as it was.
    std::vector<uint8_t> r(size_t{ObsRec::bufferSize});
    // The count is limited on both sides because it decides how many bytes are copied.
    const int n = std::clamp<int>(getField(o, ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
    std::memcpy(r.data(), o, size_t(ObsRec::sizeFor(n)));
    if (getField(r.data(), ObsRec::flags) & (boarddb::ObsFlagArcs | boarddb::ObsFlagCircle))
        ObsToPoly(r.data());
    return r;
}

// Draws the hatch lines of the polygons at the spacing; swap exchanges x and y.
void scanHatch(const std::vector<Polygon>& polys, int64_t spacing, bool swap, double angle) {
    // The corners must already be turned by the angle, and the pen must be selected. Lines are
    // scanned along the axes in that turned frame and turned back just before drawing. The first
    // polygon must have corners and the spacing must be above 0, or the scan would not advance.
    EngineCanvas& c = *currentCanvas();
    const auto X = [swap](const std::pair<int64_t, int64_t>& p) { return swap ? p.second : p.first; };
    const auto Y = [swap](const std::pair<int64_t, int64_t>& p) { return swap ? p.first : p.second; };
    // The extent comes from the first polygon alone, since the others are holes in it and add no
    // area to hatch.
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (const auto& k : polys.front().corners) {
        minX = std::min(minX, X(k)), maxX = std::max(maxX, X(k));
        minY = std::min(minY, Y(k)), maxY = std::max(maxY, Y(k));
    }
    std::vector<Crossing> crossings;
    // Starts one spacing inside and stops short of the far edge, so no line runs along the limit:
    // from 0 to 100 with spacing 30 the lines are at 30, 60 and 90.
    for (int64_t y = minY + spacing; y < maxY; y += spacing) {
        crossings.clear();
        for (size_t pi = 0; pi < polys.size(); ++pi) {
            const auto& k = polys[pi].corners;
            for (size_t e = 0; e + 1 < k.size(); ++e) {
                const int64_t y1 = Y(k[e]), y2 = Y(k[e + 1]);
                // Edges along the scan line are skipped, which also keeps the division below from
                // meeting zero. Both ends of other edges count, so a vertex on the line gives two
                // crossings.
                if (y1 == y2 || y < std::min(y1, y2) || y > std::max(y1, y2))
                    continue;
                const double x = X(k[e]) + double(y - y1) * double(X(k[e + 1]) - X(k[e])) / double(y2 - y1);
                crossings.push_back({clamp32(std::llround(x)), int32_t(e), int32_t(pi)});
            }
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        // Where the outline passes through a vertex on the line, its two edges give one crossing.
        for (bool dropped = true; dropped;) {
            dropped = false;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                const Crossing& a = crossings[i];
                const Crossing& b = crossings[i + 1];
                if (a.x != b.x || a.polygon != b.polygon)
                    continue;
                const auto& k = polys[size_t(a.polygon)].corners;
                const int64_t a1 = std::min(Y(k[size_t(a.edge)]), Y(k[size_t(a.edge) + 1]));
                const int64_t a2 = std::max(Y(k[size_t(a.edge)]), Y(k[size_t(a.edge) + 1]));
                const int64_t b1 = std::min(Y(k[size_t(b.edge)]), Y(k[size_t(b.edge) + 1]));
                const int64_t b2 = std::max(Y(k[size_t(b.edge)]), Y(k[size_t(b.edge) + 1]));
                // One edge ends where the other starts, so the outline goes through the line here.
                // Edges covering 0 to 50 and 50 to 80 give one crossing at 50. At a tip, such as 0
                // to 50 and 20 to 50, both stay and make a pair of no length, which keeps the
                // pairing right.
                if (a2 == b1 || b2 == a1) {
                    crossings.erase(crossings.begin() + std::ptrdiff_t(i) + 1);
                    dropped = true;
                    // The erase shifts the later entries and makes a and b stale, so the search
                    // starts again.
                    break;
                }
            }
        }
        // A crossing left without a partner draws nothing.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            double x1 = crossings[i].x, y1 = double(y), x2 = crossings[i + 1].x, y2 = double(y);
            // Puts the coordinates back in x, y order before the turn back.
            if (swap)
                std::swap(x1, y1), std::swap(x2, y2);
            double bx1, by1, bx2, by2;
            turned(-angle, x1, y1, bx1, by1);
            turned(-angle, x2, y2, bx2, by2);
            const capture::zpoint a = padPixel(c, bx1, by1), b = padPixel(c, bx2, by2);
            EngineMoveTo(a.x, a.y);
            EngineLineTo(b.x, b.y);
        }
    }
}

} // namespace

void PaintPourHatch(const void* pour, int32_t colour, int mode) {
    EngineCanvas* c = currentCanvas();
    if (!c || !paintPrologue())
        return;
    std::vector<Polygon> polys{polygonOf(straightCopy(pour).data())};
    // A closed triangle has four entries, so fewer than that encloses no area.
    if (polys.front().corners.size() < 4)
        return;
    // Lines that run down from left to right: the scan runs along the outline turned by 45
    // degrees the other way.
    constexpr double angle = 2700;
    for (auto& k : polys.front().corners) {
        double x, y;
        // Both coordinates are computed before the corner is overwritten, since each depends on
        // the old pair.
        turned(angle, double(k.first), double(k.second), x, y);
        k = {std::llround(x), std::llround(y)};
    }
    SelectHatch(mode, 1, colour);
    // The spacing is six pixels in board units, so the pattern looks equally dense at any zoom.
    scanHatch(polys, std::max<int64_t>(1, 6 * int64_t(c->unitsPerPixelX)), false, angle);
}

void PaintAreaHatch(const void* area, int mode) {
    EngineCanvas* cp = currentCanvas();
    if (!cp || !paintPrologue())
        return;
    EngineCanvas& c = *cp;
    const int kind = getField(area, ObsRec::obsKind), layer = getField(area, ObsRec::layer);
    int style = getField(area, ObsRec::fillStyle);
    // Without a style of its own, an area is hatched only if it is copper or of kind 19, and then
    // in the default style.
    if (style == 0) {
        if (kind != boarddb::ObsKindCopper && kind != 19)
            return;
        style = boarddb::ObsFillStyleDefault;
    }
    // Kind and layer are checked against their upper limits before they index the colour table,
    // and areas on layer 0 are not hatched.
    if (layer == 0 || layer >= LayerSlots || kind > boarddb::ObsKindOther ||
        !c.obstacles[size_t(kind)][size_t(layer)].visible)
        return;
    std::vector<uint8_t> copy = straightCopy(area);
    const int32_t width = getField(copy.data(), ObsRec::width);
    // A missing spacing falls back to the line width, which makes neighbouring lines touch.
    int32_t second = getField(copy.data(), ObsRec::hatchSpacing);
    if (second < 1)
        second = width;
    // The setting is in whole degrees; 60 makes arc minutes. The sign is reversed because
    // scanHatch turns the lines back: 45 gives -2700 here and lines at plus 45 degrees.
    const double angle = -60.0 * getField(copy.data(), ObsRec::setting35);
    std::vector<Polygon> polys{polygonOf(copy.data())};
    if (polys.front().corners.size() < 2)
        return;
    // Copper voids of the edit in progress are holes in the hatch.
    const boarddb::DbBox b = boarddb::getBox(area, ObsRec::extents);
    std::vector<uint8_t> o(size_t{boarddb::SymRec::bufferSize}); // an entry of any kind fits
    // With no edit in progress the count is 0 and the loop does not run.
    for (int i = 1, n = AltGetDepth() > 0 ? AltGetMax() : 0; i <= n; ++i) {
        AltView view{};
        AltLoad(i, &view, o.data());
        if (view.kind != boarddb::DbKind::Obs || !(view.flags & 0x04) ||
            getField(o.data(), ObsRec::obsKind) != boarddb::ObsKindCopperVoid)
            continue;
        const boarddb::DbBox v = boarddb::getBox(o.data(), ObsRec::extents);
        // Voids whose box lies apart from the area's are skipped; boxes that just touch still
        // count.
        if (v.right < b.left || v.left > b.right || v.top < b.bottom || v.bottom > b.top)
            continue;
        // Works on the local copy of the entry, which the next AltLoad overwrites.
        ObsReduce(o.data());
        polys.push_back(polygonOf(straightCopy(o.data()).data()));
    }
    // The holes are turned with the outline, since crossings of both are compared on the same scan
    // line.
    if (angle != 0)
        for (Polygon& p : polys)
            for (auto& k : p.corners) {
                double x, y;
                turned(angle, double(k.first), double(k.second), x, y);
                k = {std::llround(x), std::llround(y)};
            }
    const ColourEntry& e = c.obstacles[size_t(kind)][size_t(layer)];
    int32_t colour = e.colour;
    switch (mode) {
    case ModeXor:
        // XOR uses the inverted colour, kept to 24 bits: 0xff0000 becomes 0x00ffff.
        colour = PaletteColour(~paletteRgb(e.colour) & 0xffffff);
        break;
    case ModeNormal:
        break;
    case ModeErase:
        colour = c.background.colour;
        break;
    case ModeHighlight:
        colour = c.highlight[size_t(layer)].colour;
        break;
    default:
        return;
    }
    SelectPenBrush(PenSolid, penWidthOf(c, width), colour, BrushSolid, mode);
    // Style 4 takes half the line width. Otherwise the hatch spacing is used; as it already fell
    // back to the width, the design grid matters only when both are below 1.
    int64_t spacing = style == 4 ? width / 2 : second > 0 ? second : designHeader().gridDiv > 0 ? designHeader().gridDiv : width;
    // Half of a width of 0 or 1 would never advance the scan.
    spacing = std::max<int64_t>(spacing, std::max<int64_t>(1, c.unitsPerPixelY / 2));
    scanHatch(polys, spacing, false, angle);
    // Style 2 adds a second pass at right angles, giving a cross hatch.
    if (style == 2)
        scanHatch(polys, spacing, true, angle);
}

// ---- the placement view's connection lines ----

namespace {

// A stretch of screen line already taken, in pixels. From is not above to, and position is the row
// or column without its sign.
struct DrawnInterval {
    int orientation; // 0 horizontal, 1 vertical
    int32_t from, to, position;
};

constexpr size_t SpreadBuckets = 997;
// Limit for one connection line, shared by all the pieces it is split into.
constexpr int SpreadAttempts = 100;

// Remembers the lines drawn so far, so later ones can move aside. The steps are in pixels, and
// their sign changes from line to line.
struct SpreadStore {
    std::vector<std::vector<DrawnInterval>> buckets;
    int32_t stepX = 4, stepY = 4;
};

SpreadStore& spreadStore() {
    // There is one store for the whole program, kept between paints until RatsOffsetFree clears
    // it.
    static SpreadStore s;
    return s;
}

// Draws the line from a to b at row (or column) c, moved across it past the lines drawn there
// before; false when it was given up.
bool spreadLine(int orientation, int32_t a, int32_t b, int32_t c, int& attempts) {
    if (a > b)
        std::swap(a, b);
    // The counter is passed by reference through the recursion, which bounds the work when many
    // rows are full. Pieces drawn before the limit stay on the screen.
    if (++attempts > SpreadAttempts) {
        platform::logLine("A connection line could not be placed beside the others and is left out.");
        return false;
    }
    SpreadStore& s = spreadStore();
    if (s.buckets.empty())
        s.buckets.resize(SpreadBuckets);
    // The sign is dropped for the bucket index, as a line can lie at a negative pixel row.
    const int32_t at = c < 0 ? -c : c;
    std::vector<DrawnInterval>& bucket = s.buckets[size_t(at) % SpreadBuckets];
    for (const DrawnInterval& d : bucket) {
        // Stretches that merely touch do not conflict: 0 to 10 and 10 to 20 share a row.
        if (d.orientation != orientation || d.position != at || !(d.from < b && a < d.to))
            continue;
        // A copy is needed because the calls below can add to this same bucket and move its
        // entries, which would leave d dangling.
        const DrawnInterval hit = d;
        if (a < hit.from)
            spreadLine(orientation, a, hit.from, c, attempts);
        if (hit.to < b)
            spreadLine(orientation, hit.to, b, c, attempts);
        // Only the shared part moves aside. With 20 to 60 taken on row 100, a line from 0 to 100
        // tries 0 to 20 and 60 to 100 on that row and 20 to 60 on row 104. The result reports on
        // this moved part alone.
        return spreadLine(orientation, std::max(a, hit.from), std::min(b, hit.to),
                          c + (orientation == 0 ? s.stepY : s.stepX), attempts);
    }
    bucket.push_back({orientation, a, b, at});
    if (orientation == 0) {
        EngineMoveTo(a, c);
        EngineLineTo(b, c);
    } else {
        EngineMoveTo(c, a);
        EngineLineTo(c, b);
    }
    return true;
}

} // namespace

void PaintRatsOffset(const std::vector<RatsLine>& lines) {
    EngineCanvas* cp = currentCanvas();
    const EngineWindow* w = currentWindowOfView();
    if (!cp || !w || w->mode != ModePlaceReconnect || !paintPrologue())
        return;
    EngineCanvas& c = *cp;
    SpreadStore& s = spreadStore();
    // A line marked with 0x20 takes the highlight colour ahead of its net's colour; without
    // either, the first trace colour remains.
    for (const RatsLine& line : lines) {
        int32_t colour = c.traces[0].colour;
        uint32_t rgb = 0;
        const DbRec h = designHeader();
        if (line.flags & 0x20) {
            colour = c.highlight[0].colour;
        } else if (line.net >= 1 && line.net <= h.netCount) {
            if (netColour(line.net, rgb))
                colour = PaletteColour(rgb);
        }
        SelectPen(ModeXor, colour, 1);
        const int32_t x1 = pixelX(c, line.x1), y1 = pixelY(c, line.y1), x2 = pixelX(c, line.x2), y2 = pixelY(c, line.y2);
        int attempts = 0;
        // The test is made in pixels, so a slightly sloped line that falls on one row is spread
        // too. Sloped lines are drawn as they are and not recorded.
        if (y1 == y2) {
            spreadLine(0, x1, x2, y1, attempts);
            // Reversing the step makes the next horizontal line move to the other side, so crowded
            // lines fan out both ways.
            s.stepY = -s.stepY;
        } else if (x1 == x2) {
            spreadLine(1, y1, y2, x1, attempts);
            s.stepX = -s.stepX;
        } else {
            EngineMoveTo(x1, y1);
            EngineLineTo(x2, y2);
        }
    }
}

void RatsOffsetFree() {
    // Clears the taken stretches and resets the steps. Without this call, lines painted again
    // would find their own earlier places taken and move aside.
    spreadStore() = SpreadStore{};
}

// ---- the component passes ----

namespace {

// Walks the placed components that touch the view and hands each one's pads to paintPads. With
// attachedFirst, the attached objects are drawn before the pads and so lie under them.
template <class PadFn> void componentLoop(bool attachedFirst, PadFn&& paintPads) {
    EngineCanvas* cp = currentCanvas();
    const EngineWindow* w = currentWindowOfView();
    // After an interruption the canvas keeps its mark, so later passes leave at once.
    if (!cp || !w || cp->redrawInterrupted)
        return;
    EngineCanvas& c = *cp;
    const DbRec h = designHeader();
    std::vector<uint8_t> sym(size_t{boarddb::SymRec::bufferSize});
    uint8_t comp[CompRec::size];
    const bool editing = dispatchState().footprintEditActive;
    for (int id = 1; id <= h.compCount; ++id) {
        // Components held by the edit in progress are left out here, except while a footprint is
        // being edited.
        if (!editing && heldInWorkingSet(boarddb::DbKind::Comp, id))
            continue;
        CompGet(id, comp);
        const int fp = getField(comp, CompRec::footprint);
        if ((getField(comp, CompRec::state) & boarddb::CompStateUnplaced) || fp == 0)
            continue;
        // Checked before SymPads and SymGetAllPads are called with this component's footprint.
        if (fp < 0 || fp > h.footprintCount) {
            platform::logLine("Component " + std::to_string(id) + " names footprint " + std::to_string(fp) +
                              ", which the design lacks; it is left out.");
            continue;
        }
        const boarddb::DbBox e = boarddb::getBox(comp, CompRec::extents);
        if (!boxInView(c, e.left, e.bottom, e.right, e.top))
            continue;
        // In this mode a component with a cluster radius is shown by its circle in place of its
        // pads.
        if (w->mode == ModePlaceReconnect && getField(comp, CompRec::clusterRadius) > 0) {
            PaintComp(comp, id, ModeNormal, 1); // its place circle and name
            continue;
        }
        // Asked once per visible component, after the view test, so components out of view cost no
        // poll.
        if (AskPaintInterrupt()) {
            c.redrawInterrupted = 1;
            return;
        }
        if (attachedFirst)
            PaintCompAttached(comp, id, ModeNormal, 1);
        const int pads = SymPads(fp);
        // The buffer is reused, so its pads are valid for this component only, until the next
        // round overwrites them.
        SymGetAllPads(comp, sym.data());
        paintPads(comp, id, sym.data(), pads);
        if (w->flags & winflag::NoGridOrigin) {
            PaintDatum(ModeNormal, getField(comp, CompRec::x), getField(comp, CompRec::y), 0);
        }
    }
}

} // namespace

void PaintAllPads() {
    const EngineWindow* w = currentWindowOfView();
    if (w && (w->flags & winflag::NoPads))
        return;
    componentLoop(false, [](const uint8_t* comp, int id, const uint8_t* sym, int pads) {
        // Runs from the last pin down to the first, so pin 1 lies on top where pads overlap.
        for (int pin = pads; pin >= 1; --pin)
            PaintPadBoth(comp, element(sym, boarddb::SymRec::pads, pin - 1), pin, id);
    });
}

void PaintPadsLayer() {
    EngineCanvas* c = currentCanvas();
    if (!c || !c->drawingOn)
        return;
    componentLoop(true, [](const uint8_t* comp, int id, const uint8_t* sym, int pads) {
        const EngineWindow* w = currentWindowOfView();
        // The window is used without a test because componentLoop has returned already if there is
        // none.
        for (int pin = pads; pin >= 1; --pin)
            PaintPadShape(element(sym, boarddb::SymRec::pads, pin - 1), comp, id, pin, w->layer, ModeNormal);
    });
}

void PaintCompPass() {
    PaintAllPads();
}

void PaintCompLayerPass() {
    PaintPadsLayer();
}

int bottomLayer() {
    // BOT is tried as a full and as a short name before BOTTOM. The result is 0 when the design
    // has neither.
    for (const char* name : {"BOT", "BOTTOM"})
        if (const int l = layerNamed(name))
            return l;
    return 0;
}

} // namespace pcb
