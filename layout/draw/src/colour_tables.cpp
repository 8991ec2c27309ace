/*
 * Keeps the colour palette, fills the canvas's layer colour tables from the design's colour rules,
 * and draws lines, polygons, rectangles and discs with one shared pen. Tables store palette
 * references; SelectPenBrush resolves a reference to RGB in the pen cache, which both the device
 * context and the direct pixel writers read. The palette has to be seeded before rules are loaded,
 * so ColorTablesLoad runs ColorTablesDefault itself when the black base colour is still zero.
 * Palette, pen and line state are single statics, so a change made for one canvas is seen by the
 * next.
 */
#include "pcb/draw/colour_tables.h"

#include "draw_internal.h"

#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/text_rec.h"

#include <platform/log.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace pcb {

namespace {

using boarddb::ColorRec;
using boarddb::getField;

// The position in entries is what a palette reference stores, so entries are appended and not
// reordered. Replacing the list in allocColorAssignmentTables makes older references resolve
// against the new contents.
struct PaletteState {
    std::vector<uint32_t> entries; // 0x00BBGGRR
};
PaletteState& paletteState() {
    static PaletteState p;
    return p;
}

// Holds zeros until ColorTablesDefault stores palette references here; ColorTablesLoad reads a
// zero for Black as not yet set up.
std::array<int32_t, 10>& baseColours() {
    static std::array<int32_t, 10> refs{};
    return refs;
}

// The pen and brush selected for the engine's drawing.
struct PenCache {
    int mode = ModeNormal;
    // 13 takes the default branch of combine, which writes the pen colour over the pixel.
    int32_t rop = 13;
    int style = PenSolid;
    int width = 1;
    uint32_t rgb = 0;
    int brushKind = BrushNone;
    uint32_t brushRgb = 0;
};
PenCache& penCache() {
    static PenCache p;
    return p;
}

// A disc of one diameter as a one-bit mask, row by row.
struct DiscMask {
    // Each pixel takes a whole byte, 0 or 1. The pixel in column i of row j is at j * diameter +
    // i.
    int diameter = 0;
    std::vector<uint8_t> bits;
};
struct LineLayer {
    // Nonzero sends wide lines to the device instead of building them from filled shapes and
    // cached discs.
    int plainLines = 0;
    // The start point of the next EngineLineTo, kept here because thickSegment needs both ends and
    // the raster path does not move the device's own position.
    int32_t currentX = 0, currentY = 0;
    std::vector<DiscMask> discs;
    // The scale the cached discs belong to; discOf empties the cache when it is asked for another.
    int32_t discUnitsPerPixel = 0;
};
LineLayer& lineLayer() {
    static LineLayer l;
    return l;
}

// Copies the whole pen cache to the device context. A change to the cache has no effect on device
// drawing until this runs, whereas the raster writers see it at once. Styles other than dot and
// dash become solid, and a brush kind other than BrushSolid, BrushHatch included, selects a null
// brush.
void applyPen(capture::deviceContext& dc) {
    const PenCache& p = penCache();
    capture::devicePen dp;
    dp.color = p.rgb;
    dp.width = std::max(p.width, 1);
    dp.style = p.style == PenDot ? capture::psDot : p.style == PenDash ? capture::psDash : capture::psSolid;
    dc.selectPen(dp);
    capture::deviceBrush b;
    b.null = p.brushKind != BrushSolid;
    b.color = p.brushRgb;
    dc.selectBrush(b);
    dc.setRop2(p.rop);
}

// Raster pixels hold 0x00RRGGBB; our colours are 0x00BBGGRR.
uint32_t pixelBits(uint32_t c) {
    // Swaps the outer two bytes and keeps green: 0x0000FF, red in palette order, becomes 0xFF0000
    // for the raster.
    return ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff);
}

// Gives the new 24-bit pixel from the old pixel d and the pen p. Operation 7 is XOR, so drawing
// the same shape twice restores the pixels; 15 is OR; 6 inverts d and ignores the pen. The masks
// keep the top byte clear, since the callers add the opaque alpha themselves.
uint32_t combine(int32_t rop, uint32_t d, uint32_t p) {
    switch (rop) {
    case 6:
        return ~d & 0xffffff;
    case 7:
        return (d ^ p) & 0xffffff;
    case 15:
        return (d | p) & 0xffffff;
    default:
        return p;
    }
}

// Direct access to the raster's pixels for rectangles and disc blits.
struct RasterPixels {
    // Leaves data null when there is no surface or it is not an image surface; callers must test
    // data before using row. The flush completes cairo's pending drawing, so that the pixels read
    // for XOR and OR are current.
    explicit RasterPixels(capture::deviceContext& dc) : surface(dc.surface()) {
        if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
            return;
        cairo_surface_flush(surface);
        data = cairo_image_surface_get_data(surface);
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
        stride = cairo_image_surface_get_stride(surface);
    }
    // Tells cairo that the pixels were changed behind its back. The object must therefore go out
    // of scope before cairo draws on the surface again.
    ~RasterPixels() {
        if (data)
            cairo_surface_mark_dirty(surface);
    }
    // Does no range check: y must lie in 0 to height - 1. The stride is in bytes and may exceed
    // width * 4, hence the byte arithmetic before the cast.
    uint32_t* row(int32_t y) const { return reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride)); }
    cairo_surface_t* surface;
    unsigned char* data = nullptr;
    int32_t width = 0, height = 0, stride = 0;
};

// Finds the mask by a linear search or builds and appends it. The returned reference points into
// the vector, so it holds only until a later call clears or reallocates the cache; blitDisc
// finishes with it before asking for another.
const DiscMask& discOf(int diameter, int32_t unitsPerPixel) {
    LineLayer& l = lineLayer();
    // A new scale changes the pixel widths in use, so masks of the old scale are dropped rather
    // than piling up.
    if (l.discUnitsPerPixel != unitsPerPixel) {
        l.discs.clear();
        l.discUnitsPerPixel = unitsPerPixel;
    }
    for (const DiscMask& d : l.discs)
        if (d.diameter == diameter)
            return d;
    // Grows the capacity 64 masks at a time, so that most additions do not move the existing ones.
    if (l.discs.size() == l.discs.capacity())
        l.discs.reserve(l.discs.size() + 64);
    DiscMask m;
    m.diameter = diameter;
    m.bits.resize(size_t(diameter) * size_t(diameter));
    const double r = diameter / 2.0;
    for (int j = 0; j < diameter; ++j)
        for (int i = 0; i < diameter; ++i) {
            // A pixel belongs to the disc when its centre lies within the radius. For diameter 4
            // the radius is 2: a corner centre is 1.5 away on both axes, and 4.5 > 4 leaves it
            // out, while its neighbour at 1.5 and 0.5 gives 2.5 and is kept.
            const double dx = i + 0.5 - r, dy = j + 0.5 - r;
            m.bits[size_t(j) * size_t(diameter) + size_t(i)] = dx * dx + dy * dy <= r * r;
        }
    l.discs.push_back(std::move(m));
    return l.discs.back();
}

bool printing() {
    return drawState().printing;
}

void blitDisc(capture::deviceContext& dc, int diameter, int32_t x, int32_t y, int32_t unitsPerPixel);

// A one-pixel line from (x1, y1) to (x2, y2), both ends included, in the pen colour and raster
// operation, straight into the raster's pixels. The line is first cut to the raster, so a long
// line far beyond the view costs no more than its visible part.
void rasterLine(capture::deviceContext& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    RasterPixels r(dc);
    if (!r.data) {
        dc.moveTo(x1, y1);
        dc.lineTo(x2, y2);
        return;
    }
    // The visible part of the line as fractions of its length, 0 at the first end and 1 at the
    // second; each clip call narrows it against one raster edge.
    double t0 = 0, t1 = 1;
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    const auto clip = [&](double p, double q) {
        // The line runs parallel to this edge, so it is wholly inside or wholly outside; the test
        // also avoids dividing by zero. A single point takes this path for all four edges.
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        // A negative p means the line enters through this edge and can raise t0; a positive p
        // means it leaves and can lower t1. Once the two would cross, nothing is visible.
        if (p < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    // The edges lie half a pixel outside the outermost pixel centres, so that a line which rounds
    // onto a border pixel is kept.
    if (!clip(-dx, x1 + 0.5) || !clip(dx, r.width - 0.5 - x1) || !clip(-dy, y1 + 0.5) ||
        !clip(dy, r.height - 0.5 - y1))
        return;
    const int32_t ax = int32_t(std::lround(x1 + t0 * dx)), ay = int32_t(std::lround(y1 + t0 * dy));
    const int32_t bx = int32_t(std::lround(x1 + t1 * dx)), by = int32_t(std::lround(y1 + t1 * dy));
    const uint32_t bits = pixelBits(penCache().rgb);
    const int32_t rop = penCache().rop;
    // The error terms are 64 bits wide because the difference of two int32_t ends may not fit in
    // 32.
    const int64_t sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    const int64_t ddx = std::abs(int64_t(bx) - ax), ddy = -std::abs(int64_t(by) - ay);
    int64_t err = ddx + ddy, x = ax, y = ay;
    for (;;) {
        // Still needed after clipping, because rounding can land one pixel outside. With width
        // 100, a line from x = -50 to 150 is cut at about -0.5 and 99.5, which can round to -1 and
        // 100.
        if (x >= 0 && y >= 0 && x < r.width && y < r.height) {
            uint32_t& p = r.row(int32_t(y))[x];
            p = 0xff000000u | combine(rop, p & 0xffffff, bits);
        }
        if (x == bx && y == by)
            break;
        const int64_t e2 = 2 * err;
        // Both steps may happen in one round, giving a diagonal move. From (0, 0) to (2, 1) err
        // starts at 1: the first round steps x and y to (1, 1), the second steps x alone to (2,
        // 1).
        if (e2 >= ddy) {
            err += ddy;
            x += sx;
        }
        if (e2 <= ddx) {
            err += ddx;
            y += sy;
        }
    }
}

// A thick segment of the current pen's width: with the fill brush in the pen colour and a
// one-pixel outline, a rectangle (axis-aligned) or quadrilateral, and a cached disc at each end.
void thickSegment(capture::deviceContext& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Picks the cheapest way that suits the pen. EngineFillRect draws on the current canvas, so dc
    // must be that canvas's context, as it is when EngineLineTo calls.
    const int w = penCache().width;
    // The raster path knows no dash pattern, so thin dotted and dashed lines go on to the device
    // below.
    if (w <= 1 && penCache().style == PenSolid && !printing()) {
        rasterLine(dc, x1, y1, x2, y2);
        return;
    }
    if (w <= 1 || plainLines() || printing()) {
        dc.moveTo(x1, y1);
        dc.lineTo(x2, y2);
        return;
    }
    const int half = w / 2;
    const bool straight = x1 == x2 || y1 == y2;
    // Slanted lines up to 7 pixels wide (7 / 2 is 3) are left to the device's own wide pen.
    if (!straight && half <= 3) {
        dc.moveTo(x1, y1);
        dc.lineTo(x2, y2);
        return;
    }
    // The cache is changed for the fill and restored at the end. Both the change and the restoring
    // need applyPen, or the device would keep the other pen.
    const PenCache saved = penCache();
    penCache().brushKind = BrushSolid;
    penCache().brushRgb = penCache().rgb;
    penCache().width = 1;
    applyPen(dc);
    if (x1 == x2) {
        // The right and bottom bounds are exclusive, hence the + 1 along the line. Across it
        // exactly w pixels are filled: with x1 = 100 and w = 9, half is 4 and columns 96 to 104
        // are covered.
        EngineFillRect(x1 - half, std::min(y1, y2), x1 - half + w, std::max(y1, y2) + 1);
    } else if (y1 == y2) {
        EngineFillRect(std::min(x1, x2), y1 - half, std::max(x1, x2) + 1, y1 - half + w);
    } else {
        // The offset is perpendicular to the line and rounded away from zero, so rounding does not
        // thin the stroke. For (0, 0) to (20, 20) with w = 10, 5 * sin 45 is about 3.54 and
        // becomes 4, giving the corners (4, -4), (24, 16), (16, 24) and (-4, 4).
        const double theta = std::atan2(double(y2 - y1), double(x2 - x1));
        const auto away = [](double v) { return int32_t(v >= 0 ? std::ceil(v) : std::floor(v)); };
        const int32_t ox = away(std::sin(theta) * half), oy = away(std::cos(theta) * half);
        const capture::zpoint quad[4] = {
            {x1 + ox, y1 - oy}, {x2 + ox, y2 - oy}, {x2 - ox, y2 + oy}, {x1 - ox, y1 + oy}};
        dc.polygon(quad, 4);
    }
    // The scale only selects the disc cache; w is already in pixels.
    const int32_t upp = currentCanvas() ? currentCanvas()->unitsPerPixelX : 1;
    blitDisc(dc, w, x1, y1, upp);
    blitDisc(dc, w, x2, y2, upp);
    penCache() = saved;
    applyPen(dc);
}

// The cached disc of a diameter blitted at a centre in the pen colour and raster operation.
void blitDisc(capture::deviceContext& dc, int diameter, int32_t x, int32_t y, int32_t unitsPerPixel) {
    // Discs under 3 pixels are not drawn at all.
    if (diameter < 3)
        return;
    RasterPixels r(dc);
    if (!r.data)
        return;
    const DiscMask& m = discOf(diameter, unitsPerPixel);
    const uint32_t bits = pixelBits(penCache().rgb);
    const int32_t rop = penCache().rop;
    // Same rounding as in thickSegment, so the round ends line up with the body: diameter 8 at x =
    // 100 covers columns 96 to 103 in both.
    const int32_t left = x - diameter / 2, top = y - diameter / 2;
    for (int j = 0; j < diameter; ++j) {
        const int32_t py = top + j;
        if (py < 0 || py >= r.height)
            continue;
        uint32_t* row = r.row(py);
        const uint8_t* mrow = &m.bits[size_t(j) * size_t(diameter)];
        for (int i = 0; i < diameter; ++i) {
            const int32_t px = left + i;
            if (mrow[i] && px >= 0 && px < r.width)
                row[px] = 0xff000000u | combine(rop, row[px] & 0xffffff, bits);
        }
    }
}

} // namespace

// ---- palette ----

int32_t PaletteColour(uint32_t rgb) {
    // Returns the reference of an existing equal entry, else appends one, else settles for the
    // nearest. Asking twice for a colour therefore uses one slot. The top byte is dropped first,
    // so a hidden mark above the colour bits does not matter.
    rgb &= 0xffffff;
    auto& e = paletteState().entries;
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i] == rgb)
            return PaletteRefBase + int32_t(i);
    if (e.size() < PaletteSize) {
        e.push_back(rgb);
        return PaletteRefBase + int32_t(e.size() - 1);
    }
    const auto channel = [](uint32_t c, int s) { return int((c >> s) & 0xff); };
    // The palette is full: the entry with the smallest sum of channel differences wins, and the
    // first one on a tie. 0x101010 against 0x000000 is 48 away. The starting distance exceeds the
    // largest possible sum, 765.
    size_t best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < e.size(); ++i) {
        const int d = std::abs(channel(e[i], 0) - channel(rgb, 0)) +
                      std::abs(channel(e[i], 8) - channel(rgb, 8)) +
                      std::abs(channel(e[i], 16) - channel(rgb, 16));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return PaletteRefBase + int32_t(best);
}

// Accepts a plain RGB value as well as a reference; the top byte tells them apart. An index beyond
// the palette gives 0, black.
uint32_t paletteRgb(int32_t reference) {
    if ((reference & 0xff000000) != PaletteRefBase)
        return uint32_t(reference) & 0xffffff;
    const auto& e = paletteState().entries;
    const size_t i = size_t(reference & 0xffff);
    return i < e.size() ? e[i] : 0;
}

int32_t paletteEntries() {
    return int32_t(paletteState().entries.size());
}

int32_t baseColour(BaseColour which) {
    return baseColours()[size_t(which)];
}

// ---- tables ----

void allocColorAssignmentTables() {
    // Runs before the canvas test, so the palette is reset even without a canvas. Black and white
    // take indexes 0 and 1, and every earlier reference loses its meaning.
    paletteState().entries = {0x000000, 0xffffff};
    EngineCanvas* c = currentCanvas();
    if (!c)
        return;
    const DbRec h = designHeader();
    c->padstackCount = h.padstackCount;
    // One element more than the count makes the index padstackCount itself valid; a negative count
    // still leaves one element.
    c->padstackLayer.assign(size_t(std::max<int>(h.padstackCount, 0)) + 1, 0);
    // Layer indexes run from 0 up to and including layerCount, cut to the slots there are. Slots
    // above that keep their earlier visibility.
    for (int l = 0; l <= std::min<int>(h.layerCount, LayerSlots - 1); ++l)
        c->layerVisible[size_t(l)] = 1;
    c->tablesLoaded = 0;
}

void ColorTablesDefault() {
    ColorTablesFree();
    allocColorAssignmentTables();
    // The order must match BaseColour, whose values index baseColours. Black and white find the
    // entries seeded just before, so the ten colours add eight.
    static constexpr uint32_t values[10] = {0x000000, 0xFF0000, 0x0000FF, 0x00FF00, 0x40FFFF,
                                            0xFFFF00, 0xFF00FF, 0x7F7F7F, 0xC0C0C0, 0xFFFFFF};
    for (int i = 0; i < 10; ++i)
        baseColours()[size_t(i)] = PaletteColour(values[i]);
    penCache() = PenCache{};
    // Must follow the pen reset: it works out the raster operation anew, which with translucency
    // on is 15 and not the cache's initial 13.
    SetDrawMode(ModeNormal);
}

// Guards the table indexing in ColorTablesLoad, where the sub-kind of an obstacle or text rule
// becomes an array index. The top values, ObsKindOther and TextTypeAny, are allowed because they
// are handled there as wildcards. Other kinds ignore the sub-kind.
bool colourRuleApplies(int kind, int subKind) {
    switch (kind) {
    case boarddb::ColorClassObstacle:
        return subKind >= 0 && subKind <= boarddb::ObsKindOther;
    case boarddb::ColorClassText:
        return subKind >= 0 && subKind <= boarddb::TextTypeAny;
    default:
        return kind >= boarddb::ColorClassBackground && kind <= boarddb::ColorClassFreeVia;
    }
}

// Writes one layer's entry, or those from 0 to the design's last layer for everyLayer. The low 24
// bits of value are the colour; a value of HiddenMark or more hides the entry unless forceVisible
// is set. A layer outside the slots is ignored, and the result is 1 either way.
int SetLayerColour(int layer, LayerTable& table, uint32_t value) {
    EngineCanvas* c = currentCanvas();
    const int32_t ref = PaletteColour(value & 0xffffff);
    const int layers = std::min<int>(designHeader().layerCount, LayerSlots - 1);
    const auto set = [&](int l) {
        if (l < 0 || l >= LayerSlots)
            return;
        ColourEntry& e = table[size_t(l)];
        e.colour = ref;
        const int forced = c ? c->forceVisible : 0;
        // A layer switched off overrides the rule: its entry shows only when visibility is forced.
        // Without a canvas the layer counts as switched on.
        if (!c || c->layerVisible[size_t(l)])
            e.visible = (value < HiddenMark || forced) ? 1 : 0;
        else
            e.visible = uint8_t(forced & 0xff);
    };
    if (layer == boarddb::ColorRec::everyLayer)
        for (int l = 0; l <= layers; ++l)
            set(l);
    else
        set(layer);
    return 1;
}

// Resets every table slot to its default and then applies the rules by rising index. A later rule
// overwrites an earlier one for the same entry, so the sort beforehand decides the result.
void ColorTablesLoad() {
    EngineCanvas* c = currentCanvas();
    if (!c)
        return;
    if (baseColour(Black) == 0)
        ColorTablesDefault();
    DbColorSort();
    const DbRec h = designHeader();
    const int layers = std::min<int>(h.layerCount, LayerSlots - 1);
    const int32_t black = baseColour(Black), white = baseColour(White);
    c->background = {1, black};
    c->drag = {1, white};
    c->drcBoundary = {0, white};
    c->datum = {1, white};
    c->displayGrid = {1, white};
    c->drawingOn = 1;
    c->pinNamesShown = 0;
    // Entries that no rule touches stay black and hidden, unless everything is forced visible.
    const uint8_t forced = c->forceVisible ? 1 : 0;
    // Covers all slots rather than the design's layers, so nothing remains from a design with more
    // layers.
    for (int l = 0; l < LayerSlots; ++l) {
        c->highlight[size_t(l)] = {0, white};
        c->drcErrors[size_t(l)] = {1, baseColour(Red)};
        for (LayerTable* t : {&c->traces, &c->vias, &c->pads, &c->freeVias})
            (*t)[size_t(l)] = {forced, black};
        for (LayerTable& t : c->obstacles)
            t[size_t(l)] = {forced, black};
        for (LayerTable& t : c->texts)
            t[size_t(l)] = {forced, black};
    }
    (void)layers;
    uint8_t rule[ColorRec::size];
    // Colour rules are numbered from 1.
    for (int i = 1; i <= h.colourCount; ++i) {
        DbColorGet(i, rule);
        const int kind = getField(rule, ColorRec::objectClass), sub = getField(rule, ColorRec::subKind);
        const int layer = getField(rule, ColorRec::layer);
        const uint32_t value = getField(rule, ColorRec::value);
        if (!colourRuleApplies(kind, sub)) {
            platform::logLine("Colour rule " + std::to_string(i) + " of kind " + std::to_string(kind) + "/" +
                              std::to_string(sub) + " is not known and is left out.");
            continue;
        }
        switch (kind) {
        case boarddb::ColorClassBackground:
            // The background counts as visible whatever the value, so a hidden mark has no effect
            // on it.
            c->background = {1, PaletteColour(value & 0xffffff)};
            c->drag = {1, white};
            break;
        case boarddb::ColorClassLayerDefault:
            // Sets the highlight and error tables too, so a specific rule has to come after this
            // one to keep its colour.
            for (LayerTable* t : {&c->traces, &c->pads, &c->vias, &c->highlight, &c->drcErrors, &c->freeVias})
                SetLayerColour(layer, *t, value);
            for (LayerTable& t : c->obstacles)
                SetLayerColour(layer, t, value);
            for (LayerTable& t : c->texts)
                SetLayerColour(layer, t, value);
            break;
        case boarddb::ColorClassVia:
            SetLayerColour(layer, c->vias, value);
            break;
        case boarddb::ColorClassPad:
            SetLayerColour(layer, c->pads, value);
            break;
        case boarddb::ColorClassNet:
            SetLayerColour(layer, c->traces, value);
            break;
        case boarddb::ColorClassObstacle:
            // ObsKindOther stands for every obstacle table and is not itself used as an index.
            if (sub == boarddb::ObsKindOther) {
                for (LayerTable& t : c->obstacles)
                    SetLayerColour(layer, t, value);
            } else {
                SetLayerColour(layer, c->obstacles[size_t(sub)], value);
            }
            break;
        case boarddb::ColorClassText:
            if (sub == boarddb::TextTypeAny) {
                for (LayerTable& t : c->texts)
                    SetLayerColour(layer, t, value);
                // A rule for any text also colours this one obstacle kind, overwriting what an
                // earlier obstacle rule gave it.
                SetLayerColour(layer, c->obstacles[boarddb::ObsKindTraceViaKeepout], value);
            } else {
                // Pin names ignore the rule's layer and take the colour on every layer. The mere
                // presence of such a rule sets pinNamesShown, even when its value is a hidden one.
                SetLayerColour(sub == boarddb::TextTypePinName ? int(ColorRec::everyLayer) : layer,
                               c->texts[size_t(sub)], value);
                if (sub == boarddb::TextTypePinName)
                    c->pinNamesShown = 1;
            }
            break;
        case boarddb::ColorClassHighlight:
            SetLayerColour(layer, c->highlight, value);
            break;
        case boarddb::ColorClassBoardEdge:
            // The board edge, datum and grid have no layer, so layerVisible plays no part and only
            // the value and forceVisible decide.
            c->drcBoundary = {uint8_t(value < HiddenMark || c->forceVisible),
                              PaletteColour(value & 0xffffff)};
            break;
        case boarddb::ColorClassErrorMarker:
            SetLayerColour(layer, c->drcErrors, value);
            break;
        case boarddb::ColorClassDatum:
            c->datum = {uint8_t(value < HiddenMark || c->forceVisible), PaletteColour(value & 0xffffff)};
            break;
        case boarddb::ColorClassGrid:
            c->displayGrid = {uint8_t(value < HiddenMark || c->forceVisible),
                              PaletteColour(value & 0xffffff)};
            break;
        case boarddb::ColorClassFreeVia:
            SetLayerColour(layer, c->freeVias, value);
            break;
        default:
            break;
        }
    }
    // Obstacles of type 6 are never shown unless everything is forced visible.
    for (ColourEntry& e : c->obstacles[6])
        e = {forced, black};
    c->tablesLoaded = 1;
}

// Resets the pen cache alone; the palette and the canvas tables keep their contents until
// allocColorAssignmentTables or a load replaces them.
void ColorTablesFree() {
    penCache() = PenCache{};
}

// ---- modes and pens ----

int32_t rasterOpOf(int mode) {
    switch (mode) {
    case ModeXor:
        return 7;
    case ModeNormal:
    case ModeNormal3:
    case ModeHighlight:
        return preferences().TRANSLUCENT && !drawState().translucentOff ? 15 : 13;
    default:
        return 13;
    }
}

// Accepts modes 0 to 5 and reports others as a fatal error. Only the raster operation reaches the
// device here; pen and brush stay as selected.
int SetDrawMode(int mode) {
    if (mode < 0 || mode > 5)
        UFatalError(35010, "SetDrawMode");
    penCache().mode = mode;
    penCache().rop = rasterOpOf(mode);
    if (EngineCanvas* c = currentCanvas(); c && c->hdc)
        c->hdc->setRop2(penCache().rop);
    return 1;
}

// Keeps the brush kind in force, but a solid brush takes the new pen's colour.
void SelectPen(int mode, int32_t colour, int width) {
    SelectPenBrush(PenSolid, width, colour, penCache().brushKind, mode);
}

// Updates the cache even without a canvas or device context, so the raster operation, pen and
// brush stay consistent for a later applyPen. Pen and brush share one colour.
int SelectPenBrush(int style, int width, int32_t colour, int brushKind, int mode) {
    SetDrawMode(mode);
    uint32_t rgb = paletteRgb(colour);
    if (mode == ModeXor && rgb == 0)
        rgb = 0xffffff; // black is invisible under XOR
    PenCache& p = penCache();
    p.style = style;
    p.width = width;
    p.rgb = rgb;
    p.brushKind = brushKind;
    p.brushRgb = rgb;
    if (EngineCanvas* c = currentCanvas(); c && c->hdc)
        applyPen(*c->hdc);
    return 1;
}

int SelectHatch(int mode, int width, int32_t colour) {
    // The device has no pattern brushes: the painter that asks for the hatch draws its lines
    // with this pen, and shapes take no fill meanwhile.
    return SelectPenBrush(PenSolid, width, colour, BrushHatch, mode);
}

// ---- lines ----

void FastGraphicsInit() {
    // Wide tracks are drawn as polygons with round ends from the disc cache unless the
    // designer's FASTGRAPHICS says no (a missing or empty key keeps fast graphics on).
    lineLayer().plainLines = !UGetProfileBoolDefault("PREFERENCES", "FASTGRAPHICS", 1);
    lineLayer().discs.clear();
}

// Returned by reference, so a caller can switch the mode as well as read it.
int& plainLines() {
    return lineLayer().plainLines;
}

void EngineMoveTo(int32_t x, int32_t y) {
    lineLayer().currentX = x;
    lineLayer().currentY = y;
    if (EngineCanvas* c = currentCanvas(); c && c->hdc)
        c->hdc->moveTo(x, y);
}

void EngineLineTo(int32_t x, int32_t y) {
    EngineCanvas* c = currentCanvas();
    if (!c || !c->hdc)
        return;
    thickSegment(*c->hdc, lineLayer().currentX, lineLayer().currentY, x, y);
    // Brings the device's position up to the new end, which the raster and fill paths leave
    // behind.
    EngineMoveTo(x, y);
}

// A single point only moves the position and draws nothing.
void EnginePolyline(const capture::zpoint* points, int32_t count) {
    if (count < 1)
        return;
    EngineMoveTo(points[0].x, points[0].y);
    for (int32_t i = 1; i < count; ++i)
        EngineLineTo(points[i].x, points[i].y);
}

void EnginePolygon(const capture::zpoint* points, int32_t count) {
    EngineCanvas* c = currentCanvas();
    if (!c || !c->hdc || count < 2)
        return;
    // The device draws the polygon when it is to be filled, or when plain lines or printing rule
    // out the cached discs. Otherwise it is traced as separate thick segments and closed back to
    // the first point.
    if (penCache().brushKind == BrushSolid || plainLines() || printing()) {
        const int width = penCache().width;
        if (penCache().brushKind == BrushSolid) {
            // A filled polygon gets a one-pixel outline, so that a wide pen does not swell the
            // shape; the width is put back afterwards.
            penCache().width = 1;
            applyPen(*c->hdc);
        }
        c->hdc->polygon(points, count);
        penCache().width = width;
        applyPen(*c->hdc);
        return;
    }
    EnginePolyline(points, count);
    EngineLineTo(points[0].x, points[0].y);
}

// Fills in the pen's colour, not the brush's, with the right and bottom edges excluded: (2, 3, 5,
// 4) fills the three pixels 2 to 4 of row 3.
void EngineFillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    EngineCanvas* c = currentCanvas();
    if (!c || !c->hdc)
        return;
    RasterPixels r(*c->hdc);
    if (!r.data) {
        // Without direct pixels the device fills instead, with the brush switched to solid for
        // this one call.
        const int kind = penCache().brushKind;
        penCache().brushKind = BrushSolid;
        penCache().brushRgb = penCache().rgb;
        applyPen(*c->hdc);
        c->hdc->rectangle({x1, y1, x2, y2});
        penCache().brushKind = kind;
        applyPen(*c->hdc);
        return;
    }
    // After cutting to the raster, a rectangle that is empty, reversed or wholly outside leaves x1
    // >= x2 or y1 >= y2, and the loops do nothing.
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min(x2, r.width), y2 = std::min(y2, r.height);
    const uint32_t bits = pixelBits(penCache().rgb);
    const int32_t rop = penCache().rop;
    for (int32_t y = y1; y < y2; ++y) {
        uint32_t* row = r.row(y);
        for (int32_t x = x1; x < x2; ++x)
            row[x] = 0xff000000u | combine(rop, row[x] & 0xffffff, bits);
    }
}

int DrawDisc(int diameter, capture::deviceContext* dc, int32_t x, int32_t y) {
    EngineCanvas* c = currentCanvas();
    if (!dc || !c)
        return 0;
    if (plainLines() || penCache().brushKind == BrushNone || printing()) {
        // The ellipse's box is placed as blitDisc places its mask: diameter 5 at x = 10 spans 8 to
        // 13 with the right edge excluded.
        const int32_t r = diameter / 2;
        dc->ellipse({x - r, y - r, x - r + diameter, y - r + diameter});
        return 1;
    }
    blitDisc(*dc, diameter, x, y, c->unitsPerPixelX);
    return 1;
}

int discCacheSize() {
    return int(lineLayer().discs.size());
}

// Board widths below the true-width limit become one pixel. Others are divided and rounded down,
// but not below 1: 250 units at 100 per pixel give 2. The inner max avoids a division by zero.
int penWidthOf(const EngineCanvas& c, int32_t width) {
    if (width < minTrueWidthBase())
        return 1;
    return std::max(1, int(width / std::max(c.unitsPerPixelX, 1)));
}

} // namespace pcb
