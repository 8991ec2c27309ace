// Projection plots: every mapped design layer flattened onto its DXF layer, and the drill
// drawing layer once per drill span with a symbol at every hole. The design is only read.
#include "dxf_runtime.h"
#include "dxf_units.h"
#include "dxf_writer.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/file_rec.h"
#include "boarddb/font.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <set>
#include <tuple>
#include <strings.h>

namespace dxfxchg {

using namespace boarddb;

namespace {

// The most drill sizes one plot can tell apart by its symbols.
constexpr int kMaxDrillSymbols = 46;
// The flags that mark the lines and texts of a drill chart in the design.
constexpr int16_t kChartLineFlag = 0x800;
constexpr uint8_t kChartTextFlag = 0x40;

// One drill plot for one exact combination of pad layers. The key is -1 for holes through the
// whole board; otherwise bit lev - 1 is set for each layer 1 to 16 that has a pad, so pads on
// layers 1, 3 and 4 give 1 + 4 + 8 = 13.
struct DrillPlot {
    int32_t key;
    std::string layer, title;
};

// Drill data of one padstack. A key of 0 means it has no drill, or no pad on layers 1 to 16, and
// such a padstack appears on no drill plot.
struct PadstackDrill {
    int32_t key = 0, radius = 0, dx = 0, dy = 0;
    bool nonPlated = false;
};

// One row of a plot's drill chart: a drill size of the span, its symbol and texts. The rows
// are the design's drill table brought up to date for the span, in table order.
struct ChartRow {
    int32_t radius = 0;
    bool nonPlated = false;
    int count = 0;
    // 0 until a symbol is assigned; then a letter A to Z written as text, or a code of 128 and up
    // drawn as a font glyph.
    uint8_t symbol = 0;
    std::string tolerance, plating;
};

// State shared by the whole projection. ClassifyDrillSpans fills the padstack and plot lists and
// the layer numbers, countDrills sets the rows and chart sizes for one plot, and
// WriteProjectionEntities sets the current fields before it calls a writer.
struct ProjectionState {
    std::vector<PadstackDrill> drills; // by padstack number
    std::vector<DrillPlot> plots;
    int32_t drillLayer = 0;        // the padstacks' drill layer
    int32_t drillDrawingLayer = 0; // where drill plots go
    std::vector<ChartRow> rows;    // the current plot's chart
    int32_t symbolSize = 0, lineWidth = 0; // a and w of the chart, base units
    std::string currentTitle;
    // 0 while an ordinary layer is written; a plot's key while a drill plot is. The writers use it
    // to tell the two cases apart.
    int32_t currentKey = 0;
    std::string currentLayer;
};
ProjectionState& projection() {
    static ProjectionState p;
    return p;
}

// The layer's nickname, or an empty string when it has no name id or the name lookup gives null,
// so callers can compare and concatenate without a check.
std::string nickname(int32_t layer) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    const int32_t id = getField(r, LevRec::nickname);
    const char* s = id > 0 ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

// Finds the two special layers. The drill drawing layer is recognised by a nickname that starts
// with DRD in either case; when several match, the highest number wins, and 0 stands for none.
void noteLayers(int32_t layerCount) {
    ProjectionState& p = projection();
    p.drillLayer = LevDrillLayer();
    p.drillDrawingLayer = 0;
    for (int32_t i = 0; i <= layerCount; ++i) {
        if (strncasecmp(nickname(i).c_str(), "DRD", 3) == 0)
            p.drillDrawingLayer = i;
    }
}

// Writes polylines to one output string on one layer. Both members are references, so an Out must
// not outlive the strings it was built from, and a change of the current layer shows through it.
struct Out {
    std::string& out;
    const std::string& layer;

    // Each vertex is x, y and bulge, and the bulge shapes the segment that leaves that vertex: 0
    // is straight, 1 is a counterclockwise half circle. One width serves as both the start and end
    // width. SEQEND has to close the vertex list, or a reader takes the next entity as part of it.
    void polyline(bool closed, double width, const std::vector<std::array<double, 3>>& v) {
        out += "  0\nPOLYLINE\n";
        GroupText(out, 8, layer);
        out += " 66\n1\n";
        GroupInt(out, 70, closed ? 1 : 0);
        GroupReal(out, 40, width);
        GroupReal(out, 41, width);
        for (const auto& p : v) {
            out += "  0\nVERTEX\n";
            GroupText(out, 8, layer);
            GroupReal(out, 10, p[0]);
            GroupReal(out, 20, p[1]);
            if (p[2] != 0)
                GroupReal(out, 42, p[2]);
        }
        out += "  0\nSEQEND\n";
        GroupText(out, 8, layer);
    }
};

// A corner of a pad about its centre, turned by the angle and placed at (x, y).
std::array<double, 3> turned(int32_t x, int32_t y, double px, double py, int32_t angle, double bulge = 0) {
    double rx = px, ry = py;
    // Angles are in sixtieths of a degree, so 5400 is 90 degrees and 21600 a full turn. Quarter
    // turns swap coordinates exactly; other angles go through sine and cosine and are cut toward
    // zero, so (100, 0) at 2700 becomes (70, 70).
    switch (angle) {
    case 0: break;
    case 5400: rx = -py, ry = px; break;
    case 10800: rx = -px, ry = -py; break;
    case 16200: rx = py, ry = -px; break;
    default: {
        const double a = angle * std::numbers::pi / 10800;
        rx = std::trunc(px * std::cos(a) - py * std::sin(a));
        ry = std::trunc(px * std::sin(a) + py * std::cos(a));
    }
    }
    // The corner is placed in base units first and converted afterwards, so the DXF scale and
    // offset apply to the final board position. A rotation does not change the bulge, which is
    // passed on as it came.
    return {BaseToDxfX(int32_t(x + rx)), BaseToDxfY(int32_t(y + ry)), bulge};
}

// A text of the given height in base units at a board position, on the current DXF layer.
void writePlainText(ExportRun& run, const std::string& str, int32_t x, int32_t y, int32_t height) {
    run.out += "  0\nTEXT\n";
    GroupText(run.out, 8, projection().currentLayer);
    run.out += " 72\n0\n";
    GroupReal(run.out, 10, BaseToDxfX(x));
    GroupReal(run.out, 20, BaseToDxfY(y));
    GroupReal(run.out, 30, 0);
    // The percentage from the options scales the height as it is written: at 80, a text is 0.8
    // times its converted height.
    GroupReal(run.out, 40, BaseToDxfLength(height) * run.options.textHeightPercent / 100);
    GroupReal(run.out, 50, 0);
    GroupText(run.out, 1, str);
}

// The chart row of a drill size; a size that was not counted falls back to the first row.
const ChartRow* rowOf(int32_t radius, bool nonPlated) {
    const ProjectionState& p = projection();
    for (const ChartRow& r : p.rows)
        if (r.radius == radius && r.nonPlated == nonPlated)
            return &r;
    return p.rows.empty() ? nullptr : &p.rows.front();
}

// A special symbol (codes 128 and up) is its stroke-font glyph, scaled so that the font's
// cell is the chart's symbol size and placed at (x, y).
void writeGlyphSymbol(ExportRun& run, uint8_t symbol, int32_t x, int32_t y) {
    const ProjectionState& p = projection();
    std::vector<uint8_t> segs(size_t(SegListRec::segments.at(SegListRec::maxSegments)));
    // The count is capped at the buffer's capacity, since it drives the loop that reads the
    // segments below.
    const int32_t n = std::min<int32_t>(GetRawCharSegs(symbol, segs.data()), SegListRec::maxSegments);
    Out o{run.out, p.currentLayer};
    const double width = BaseToDxfLength(p.lineWidth);
    // At least 1, because the cell size is the divisor in the scaling.
    const int32_t cell = std::max<int32_t>(GetFontCellSize(), 1);
    // The product is taken in 64 bits since a coordinate times the symbol size can pass the 32-bit
    // range. With a symbol size of 6000 and a cell of 100, a glyph coordinate of 50 becomes 3000.
    auto scaled = [&](int32_t v) { return int32_t(int64_t(v) * p.symbolSize / cell); };
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* g = element(segs.data(), SegListRec::segments, i);
        o.polyline(false, width,
                   {{BaseToDxfX(x + scaled(getField(g, SegListSegment::x1))),
                     BaseToDxfY(y + scaled(getField(g, SegListSegment::y1))), 0},
                    {BaseToDxfX(x + scaled(getField(g, SegListSegment::x2))),
                     BaseToDxfY(y + scaled(getField(g, SegListSegment::y2))), 0}});
    }
}

// Marks one hole with the symbol of its chart row. Glyph symbols are drawn alone; letters get
// cross hairs as long as the drill diameter, unless the options omit them, and the letter starts
// at the hole's centre. Needs the rows that countDrills built for this plot.
void writeDrillSymbol(ExportRun& run, int32_t x, int32_t y, int32_t radius, bool nonPlated) {
    ProjectionState& p = projection();
    const ChartRow* row = rowOf(radius, nonPlated);
    if (!row)
        return;
    if (row->symbol >= 128) {
        writeGlyphSymbol(run, row->symbol, x, y);
        return;
    }
    Out o{run.out, p.currentLayer};
    const double w = BaseToDxfLength(p.lineWidth);
    if (!run.options.omitCrossHairs) {
        o.polyline(false, w, {turned(x, y, -radius, 0, 0), turned(x, y, radius, 0, 0)});
        o.polyline(false, w, {turned(x, y, 0, -radius, 0), turned(x, y, 0, radius, 0)});
    }
    writePlainText(run, std::string(1, char(row->symbol)), x, y, 2 * p.symbolSize / 3);
}

// Draws what one padstack shows on one layer, for component pads and vias alike. On the drill
// drawing layer that is a drill symbol instead of a pad. Padstack numbers and layers out of range
// draw nothing.
void writePlacedPad(ExportRun& run, int32_t x, int32_t y, int32_t padstack, int32_t angle, int32_t layer) {
    ProjectionState& p = projection();
    if (padstack <= 0 || layer < 0 || layer >= ThruRec::layerSlots)
        return;
    uint8_t t[ThruRec::size];
    ThruGet(padstack, t);
    const uint8_t* d = element(t, ThruRec::pads, layer);
    const int32_t e1 = getField(d, ThruPad::extent(0)), e2 = getField(d, ThruPad::extent(1));
    const int32_t e3 = getField(d, ThruPad::extent(2)), e4 = getField(d, ThruPad::extent(3));
    const uint8_t shape = getField(d, ThruPad::shape);
    // This test comes before the checks on the pad's size and shape, because a hole is marked
    // whatever pad the padstack has on the drill drawing layer. Holes of another span are skipped,
    // so each plot shows just its own.
    if (layer == p.drillDrawingLayer && p.drillDrawingLayer != 0) {
        if (size_t(padstack) < p.drills.size() && p.drills[size_t(padstack)].key == p.currentKey &&
            p.currentKey != 0) {
            const PadstackDrill& dr = p.drills[size_t(padstack)];
            writeDrillSymbol(run, x + dr.dx, y + dr.dy, dr.radius, dr.nonPlated);
        }
        return;
    }
    if (e1 == 0 || shape == ThruShapeNone || shape > ThruShapeAnnular)
        return;
    const bool hollow = run.options.hollowPads;
    // Brings the summed rotation into 0 to 21599, also for negative sums: -5400 becomes 16200. The
    // quarter-turn cases in turned match exact values and depend on this.
    const int32_t a = ((angle + getField(d, ThruPad::rotation)) % 21600 + 21600) % 21600;
    Out o{run.out, p.currentLayer};
    auto L = [](double v) { return BaseToDxfLength(1) * v; };
    switch (shape) {
    // Two vertices with bulge 1 on a closed polyline make a full circle. A filled pad is a circle
    // of half the radius drawn as wide as the radius: with e1 = 1000, a path at 500 that is 1000
    // wide covers 0 to 1000 from the centre.
    case ThruShapeRound:
        if (hollow)
            o.polyline(true, 0, {turned(x, y, -e1, 0, 0, 1), turned(x, y, e1, 0, 0, 1)});
        else
            o.polyline(true, L(e1), {turned(x, y, -(e1 / 2), 0, 0, 1), turned(x, y, e1 / 2, 0, 0, 1)});
        return;
    case ThruShapeSquare:
    // A filled pad is a single stroke from one side to the other, as wide as the pad is high. A
    // hollow one is a zero-width path through the four corners that returns to the first, so it
    // needs no closed flag.
    case ThruShapeRectangle:
        if (!hollow)
            o.polyline(false, L(double(e2) + e4), {turned(x, y, -e1, 0, a), turned(x, y, e3, 0, a)});
        else {
            // For a square the first two extents serve for the opposite sides too; a rectangle has
            // its own extent on each side.
            const double r = shape == ThruShapeSquare ? e1 : e3, u = shape == ThruShapeSquare ? e2 : e4;
            o.polyline(false, 0,
                       {turned(x, y, -e1, -e2, a), turned(x, y, r, -e2, a), turned(x, y, r, u, a),
                        turned(x, y, -e1, u, a), turned(x, y, -e1, -e2, a)});
        }
        return;
    case ThruShapeOblong:
    case ThruShapeOval:
        if (e2 < e1) {
            // A pad longer in x: q is half the straight part, and the half-circle ends come from
            // the bulge of 1. Filled, the path runs at half the pad's half height with a stroke as
            // wide as that half height: e1 = 1000 and e2 = 400 give q = 600, r = 200 and width
            // 400, which covers 0 to 400 from the axis.
            const double q = e1 - e2, r = hollow ? e2 : e2 / 2;
            o.polyline(true, hollow ? 0 : L(e2),
                       {turned(x, y, q, -r, a, 1), turned(x, y, q, r, a), turned(x, y, -q, r, a, 1),
                        turned(x, y, -q, -r, a), turned(x, y, q, -r, a)});
        } else {
            // The same construction with the axes exchanged, for pads at least as high as they are
            // wide. With equal extents s is 0 and the shape is a circle.
            const double b = hollow ? e1 : e1 / 2, s = e2 - e1;
            o.polyline(true, hollow ? 0 : L(e1),
                       {turned(x, y, -b, -s, a, 1), turned(x, y, b, -s, a), turned(x, y, b, s, a, 1),
                        turned(x, y, -b, s, a), turned(x, y, -b, -s, a)});
        }
        return;
    // A ring of four arcs with gaps centred on the diagonals. Rings with a radius of 12
    // thousandths or less are left out, which also keeps the divisor of g above zero.
    case ThruShapeThermal: {
        const double m7 = ThousandthsToBase(7), m12 = ThousandthsToBase(12);
        if (e1 <= m12)
            return;
        // g is half a gap as an angle in radians. The arc radius is reduced by half the 0.025
        // stroke, so the outer edge of the line falls on the pad's radius.
        const double g = m7 / (e1 - m12), rho = L(e1) - 0.0125;
        const double cx = BaseToDxfX(x), cy = BaseToDxfY(y);
        for (const double c : {std::numbers::pi / 4, 3 * std::numbers::pi / 4, 5 * std::numbers::pi / 4,
                               7 * std::numbers::pi / 4}) {
            // Each arc runs clockwise from one gap to the next, so its bulge, the tangent of a
            // quarter of the sweep, is negative. For a radius of 112 thousandths g is 7 / 100 =
            // 0.07, the sweep about -1.431 and the bulge about -0.374.
            const double from = c - g, to = c - std::numbers::pi / 2 + g;
            o.polyline(false, 0.025,
                       {{cx + rho * std::cos(from), cy + rho * std::sin(from), std::tan((to - from) / 4)},
                        {cx + rho * std::cos(to), cy + rho * std::sin(to), 0}});
        }
        return;
    }
    case ThruShapeAnnular: {
        const double m12 = ThousandthsToBase(12);
        o.polyline(true, 0.025, {turned(x, y, m12 - e1, 0, 0, 1), turned(x, y, e1 - m12, 0, 0, 1)});
        return;
    }
    default: return;
    }
}

// Writes the parts of a connection that lie on one layer, each unbroken run as its own polyline. A
// corner's layer is that of the segment leaving it, so a run also needs the first corner past it
// as its end point. With corners on layers 1, 1, 2, 2, layer 1 gets the first three corners and
// layer 2 the last two.
void writeTracks(ExportRun& run, const uint8_t* r, int32_t layer) {
    const int32_t n = std::min<int32_t>(getField(r, ConnRec::cornerCount), ConnRec::maxCorners);
    const std::string& dxf = projection().currentLayer;
    auto corner = [&](int32_t i) { return element(r, ConnRec::corners, i); };
    bool open = false;
    auto vertex = [&](int32_t i, double bulge) {
        run.out += "  0\nVERTEX\n";
        GroupText(run.out, 8, dxf);
        GroupReal(run.out, 10, BaseToDxfX(getField(corner(i), ConnCorner::x)));
        GroupReal(run.out, 20, BaseToDxfY(getField(corner(i), ConnCorner::y)));
        if (bulge != 0)
            GroupReal(run.out, 42, bulge);
    };
    auto seqend = [&] {
        run.out += "  0\nSEQEND\n";
        GroupText(run.out, 8, dxf);
        open = false;
    };
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* k = corner(i);
        // A corner with an arc flag describes the arc between its neighbours and is not a point of
        // the track. Its data goes into the bulge of the corner before it.
        if (getField(k, ConnCorner::flags) & (ConnCornerClockwise | ConnCornerCounterClockwise))
            continue;
        if (getField(k, ConnCorner::layer) == layer && i + 1 < n) {
            if (!open) {
                run.out += "  0\nPOLYLINE\n";
                GroupText(run.out, 8, dxf);
                run.out += " 66\n1\n 70\n0\n";
                GroupReal(run.out, 40, BaseToDxfLength(getField(k, ConnCorner::width)));
                GroupReal(run.out, 41, BaseToDxfLength(getField(k, ConnCorner::width)));
                open = true;
            }
            double bulge = 0;
            // Looks ahead for an arc: the corner after this one carries the arc flag and the one
            // after that is the arc's end. The bulge goes on the start vertex, since in DXF it
            // belongs to the segment that follows.
            if (i + 2 < n && (getField(corner(i + 1), ConnCorner::flags) & (ConnCornerClockwise | ConnCornerCounterClockwise))) {
                const uint8_t* m = corner(i + 1);
                const uint8_t* e = corner(i + 2);
                bulge = ArcBulge(getField(k, ConnCorner::x), getField(k, ConnCorner::y), getField(e, ConnCorner::x),
                                 getField(e, ConnCorner::y), getField(m, ConnCorner::x), getField(m, ConnCorner::y),
                                 getField(m, ConnCorner::flags) & ConnCornerCounterClockwise);
            }
            vertex(i, bulge);
        } else if (open) {
            vertex(i, 0);
            seqend();
        }
    }
    // Reached with an open run when the last corners carry arc flags and were skipped, so that no
    // ending corner closed it.
    if (open)
        seqend();
}

// Everything on one design layer, at its board position, on the current DXF layer.
bool writeLayerObjects(ExportRun& run, int32_t layer) {
    // The return value tells whether WriteProjectionObstacle reported true for at least one
    // obstacle; WriteProjectionEntities uses it to decide whether a drill plot still needs the
    // board outline.
    DbRec h{};
    DbGet(&h);
    // A drill plot draws its own chart in place of the design's.
    const bool drillPlot = layer == projection().drillDrawingLayer && projection().currentKey != 0;
    // Layer 0 stands for the global layer, which takes texts and obstacles but no pads, tracks or
    // vias.
    if (layer != 0) {
        uint8_t comp[CompRec::size];
        uint8_t pad[SymPad::size];
        for (int32_t c = 1; c <= h.compCount; ++c) {
            CompGet(c, comp);
            const int32_t fp = getField(comp, CompRec::footprint);
            if (fp <= 0)
                continue;
            const int32_t pads = SymPads(fp);
            for (int32_t i = 1; i <= pads; ++i) {
                SymGetPad(comp, i, pad);
                writePlacedPad(run, getField(pad, SymPad::x), getField(pad, SymPad::y), getField(pad, SymPad::padstack),
                               getField(comp, CompRec::rotation), layer);
            }
        }
        std::vector<uint8_t> conn(ConnRec::bufferSize);
        for (int32_t c = 1; c <= h.connCount; ++c) {
            ConnGet(c, conn.data());
            const int32_t n = std::min<int32_t>(getField(conn.data(), ConnRec::cornerCount), ConnRec::maxCorners);
            // Fewer than two corners make no segment, so there is no track to draw.
            if (n < 2)
                continue;
            writeTracks(run, conn.data(), layer);
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* k = element(conn.data(), ConnRec::corners, i);
                // A corner's via is a padstack number, with 0 for none. It goes through the pad
                // writer, so on a drill plot it becomes a drill symbol.
                if (const uint8_t via = getField(k, ConnCorner::via))
                    writePlacedPad(run, getField(k, ConnCorner::x), getField(k, ConnCorner::y), via, 0, layer);
            }
        }
    }
    uint8_t t[TextRec::size];
    for (int32_t id = 1; id <= h.textCount; ++id) {
        TextGet(id, t);
        if (getField(t, TextRec::layer) != layer || (drillPlot && (getField(t, TextRec::flags) & kChartTextFlag)))
            continue;
        // The sign of the owner selects the case: 0 is a text of the board itself, a negative
        // value is minus the number of the component it belongs to, and positive owners are not
        // drawn.
        const int16_t owner = getField(t, TextRec::owner);
        if (owner > 0)
            continue;
        if (owner < 0) {
            uint8_t comp[CompRec::size];
            CompGet(-owner, comp);
            // This first expansion serves the test below: placeholders that stay unresolved and
            // the text No Package are left out. The record is then fetched again at its board
            // position, which is why the expansion is repeated.
            TextExpand(t, comp, 0);
            const char* s = reinterpret_cast<const char*>(bytesAt(t, TextRec::text));
            if (s[0] == '&' || strcasecmp(s, "No Package") == 0)
                continue;
            TextGetAbs(id, -owner, t);
            TextExpand(t, comp, 0);
        }
        run.out += "  0\nTEXT\n";
        GroupText(run.out, 8, projection().currentLayer);
        run.out += " 72\n0\n";
        GroupReal(run.out, 10, BaseToDxfX(getField(t, TextRec::x)));
        GroupReal(run.out, 20, BaseToDxfY(getField(t, TextRec::y)));
        GroupReal(run.out, 30, 0);
        GroupReal(run.out, 40, BaseToDxfLength(getField(t, TextRec::height)) * run.options.textHeightPercent / 100);
        // The record holds sixtieths of a degree and DXF wants degrees: 5400 becomes 90.
        GroupReal(run.out, 50, getField(t, TextRec::rotation) / 60.0);
        if (getField(t, TextRec::flags) & TextFlagMirrored)
            run.out += " 71\n2\n";
        GroupText(run.out, 1, reinterpret_cast<const char*>(bytesAt(t, TextRec::text)));
    }
    bool outline = false;
    std::vector<uint8_t> obs(ObsRec::bufferSize);
    for (int32_t o = 1; o <= h.obsCount; ++o) {
        ObsGet(o, obs.data());
        const int16_t owner = getField(obs.data(), ObsRec::owner);
        if (owner > 0 || getField(obs.data(), ObsRec::layer) != layer ||
            (drillPlot && (getField(obs.data(), ObsRec::flags) & kChartLineFlag)))
            continue;
        // A component's obstacle is fetched again in board coordinates before it is drawn; the
        // board's own obstacles are used as read.
        if (owner < 0)
            ObsGetAbs(o, -owner, obs.data());
        // The call stands left of the || on purpose: the other way round, obstacles after the
        // first true result would not be drawn.
        outline = WriteProjectionObstacle(run, obs.data(), projection().currentLayer) || outline;
    }
    return outline;
}

const char* nameText(int32_t id) {
    const char* t = id > 0 ? NameStr(NameId(id)) : nullptr;
    return t ? t : "";
}

// The next symbol no row uses: the special symbols 138 to 147, then 128 to 137, then the
// letters; 0 when every one is taken.
uint8_t nextFreeSymbol(const std::vector<ChartRow>& rows) {
    auto used = [&](int c) {
        return std::any_of(rows.begin(), rows.end(), [c](const ChartRow& r) { return r.symbol == c; });
    };
    // The three ranges hold 10, 10 and 26 symbols, together the 46 of kMaxDrillSymbols. The two
    // have to be changed together, and validSymbol accepts the same set.
    for (int c = 138; c <= 147; ++c)
        if (!used(c))
            return uint8_t(c);
    for (int c = 128; c <= 137; ++c)
        if (!used(c))
            return uint8_t(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        if (!used(c))
            return uint8_t(c);
    return 0;
}

bool validSymbol(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 128 && c <= 147); }

// The drill sizes of the current plot, counted from the pads and vias of its span, and the
// design's drill table brought up to date for them: entries of sizes the span does not have
// are left out, sizes already in the table keep their symbol, tolerance and plating texts,
// and new sizes take the next free symbol at their place by radius. The design itself is not
// changed: the chart is drawn from these rows.
void countDrills(ExportRun& run) {
    // Depends on the current key and layer being set, and has to run before the chart and the
    // holes of the plot are written, as both take their symbols from the rows stored at the end.
    ProjectionState& p = projection();
    DbRec h{};
    DbGet(&h);
    // Ordered by radius, then plated before non-plated. Two holes of the same radius that differ
    // in plating are separate sizes with separate symbols.
    std::map<std::pair<int32_t, bool>, int> sizes;
    auto note = [&](int32_t padstack) {
        if (padstack > 0 && size_t(padstack) < p.drills.size() && p.drills[size_t(padstack)].key == p.currentKey &&
            p.drills[size_t(padstack)].radius > 0)
            ++sizes[{p.drills[size_t(padstack)].radius, p.drills[size_t(padstack)].nonPlated}];
    };
    uint8_t comp[CompRec::size];
    uint8_t pad[SymPad::size];
    for (int32_t c = 1; c <= h.compCount; ++c) {
        CompGet(c, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        for (int32_t i = 1; fp > 0 && i <= SymPads(fp); ++i) {
            SymGetPad(comp, i, pad);
            note(getField(pad, SymPad::padstack));
        }
    }
    // A via shared by several connections is one hole.
    std::set<std::tuple<int32_t, int32_t, int32_t>> vias;
    std::vector<uint8_t> conn(ConnRec::bufferSize);
    for (int32_t c = 1; c <= h.connCount; ++c) {
        ConnGet(c, conn.data());
        for (int32_t i = 0; i < std::min<int32_t>(getField(conn.data(), ConnRec::cornerCount), ConnRec::maxCorners); ++i) {
            const uint8_t* k = element(conn.data(), ConnRec::corners, i);
            const int32_t via = getField(k, ConnCorner::via);
            // The set takes each position and padstack once, so insert reports true for the first
            // connection that reaches a via and the hole is counted a single time.
            if (via && vias.insert({getField(k, ConnCorner::x), getField(k, ConnCorner::y), via}).second)
                note(via);
        }
    }
    if (sizes.size() > size_t(kMaxDrillSymbols))
        FatalError("The drill plot %s has %d drill sizes; its symbols tell at most %d apart\n",
                   p.currentLayer.c_str(), int(sizes.size()), kMaxDrillSymbols);

    const double unit = h.inchesPerBase > 0 ? h.inchesPerBase : 1.0 / 60000;
    const bool emptyTable = h.drillSetting281 == 0;
    p.symbolSize = !emptyTable && h.drillTextHeight > 0 ? h.drillTextHeight : int32_t(0.1 / unit + 0.4999);
    p.lineWidth = !emptyTable && h.drillLineWidth > 0 ? h.drillLineWidth : int32_t(0.01 / unit + 0.4999);

    // The design's table, less the entries no size of the span matches.
    const uint8_t* image = reinterpret_cast<const uint8_t*>(&h);
    std::vector<ChartRow> rows;
    // Table entries count from 1, and the count in the header is capped so that a larger value
    // cannot lead past the table.
    for (int32_t i = 1; i <= std::min<int32_t>(h.drillSetting281, DrillEntry::maxCount); ++i) {
        const uint8_t* e = image + DrillEntry::entries.at(i);
        ChartRow r;
        r.radius = getField(e, DrillEntry::length);
        r.nonPlated = (e[15] & 1) != 0;
        r.symbol = getField(e, DrillEntry::symbol);
        r.tolerance = nameText(getField(e, DrillEntry::secondName));
        r.plating = nameText(getField(e, DrillEntry::name));
        if (!sizes.count({r.radius, r.nonPlated}))
            continue;
        if (!validSymbol(r.symbol)) {
            LogWarning("The drill table entry %d has no valid drill drawing symbol (%d); it gets a new one\n", int(i),
                       int(r.symbol));
            // Only marked here. Choosing a symbol now could take one that a later table entry
            // already holds, so the choice waits until the rows are complete.
            r.symbol = 0;
        }
        rows.push_back(r);
    }
    for (const auto& [size, count] : sizes) {
        // The init capture is needed because a C++17 lambda cannot capture a structured binding by
        // its name.
        auto it = std::find_if(rows.begin(), rows.end(), [&size = size](const ChartRow& r) {
            return r.radius == size.first && r.nonPlated == size.second;
        });
        if (it == rows.end()) {
            ChartRow r;
            r.radius = size.first;
            r.nonPlated = size.second;
            if (r.nonPlated)
                r.plating = "NON-PLATED";
            // Goes in before the first row with a larger radius, or at the end: 20 lands between
            // 10 and 30. Rows from the table keep their own order, even if it is not sorted.
            it = rows.insert(std::find_if(rows.begin(), rows.end(), [&](const ChartRow& o) { return o.radius > r.radius; }),
                             r);
        }
        it->count = count;
    }
    // By now the kept symbols are all in the rows, so the free ones can be told. Each choice is
    // stored in its row before the next search and so counts as used.
    for (ChartRow& r : rows)
        if (r.symbol == 0 && (r.symbol = nextFreeSymbol(rows)) == 0)
            FatalError("The drill plot %s has no drill drawing symbol left\n", p.currentLayer.c_str());
    p.rows = std::move(rows);
    (void)run;
}

// The width of a text in the stroke font, measured on a record that is never stored.
int32_t textWidth(const std::string& str, int32_t height, int32_t stroke) {
    uint8_t t[TextRec::size] = {};
    const size_t n = std::min(str.size(), size_t(TextRec::maxLength));
    std::memcpy(bytesAt(t, TextRec::text), str.data(), n);
    setField(t, TextRec::height, height);
    setField(t, TextRec::strokeWidth, stroke);
    setField(t, TextRec::charWidth, int16_t(100));
    TextCalcMinMax(t);
    const DbBox b = getBox(t, TextRec::extents);
    return b.right > b.left ? b.right - b.left : int32_t(n) * height;
}

// The drill chart of the current plot, drawn as DXF entities on the plot's layer: a table of
// symbol, size, tolerance, quantity and plating per drill size and the total, with double
// borders. The design's own chart on the drill drawing layer is left out of the plot.
void writeDrillChart(ExportRun& run) {
    ProjectionState& p = projection();
    if (p.rows.empty())
        return;
    DbRec h{};
    DbGet(&h);
    const double unit = h.inchesPerBase > 0 ? h.inchesPerBase : 1.0 / 60000;
    const int32_t a = p.symbolSize, w = p.lineWidth;
    int32_t x0 = h.drillChartPos[0], y0 = h.drillChartPos[1];
    // Picks the chart's top left corner. A minimum of -2147483647 marks a design without extents,
    // and the datum is used. A position of (0, 0), or one more than 16 inches left of or below the
    // board, is replaced by the board's upper right corner.
    if (h.minX == -2147483647) {
        x0 = h.datumX;
        y0 = h.datumY;
    } else if ((x0 == 0 && y0 == 0) || double(x0) < h.minX - 16 / unit || double(y0) < h.minY - 16 / unit) {
        x0 = h.maxX;
        y0 = h.maxY;
    }
    const int32_t c = 3 * a / 2;
    const int32_t rows = int32_t(p.rows.size());
    // Each size takes one row of 1.5 symbol sizes; the title, the headings and the total take two
    // symbol sizes each. With a = 6000 and 3 rows that is 27000 + 36000 = 63000.
    const int32_t height = rows * c + 6 * a;
    const bool metric = h.displayUnit >= 3 && h.displayUnit <= 5;
    // Prints the diameter, so the radius is doubled. A radius of 1000 at 60000 units to the inch
    // reads 0.033, or 0.847 mm when the design's display unit is metric.
    auto sizeText = [&](int32_t radius) {
        char b[64];
        if (metric)
            std::snprintf(b, sizeof b, "%01.3f mm", 2 * radius * unit * 25.4);
        else
            std::snprintf(b, sizeof b, "%01.3f", 2 * radius * unit);
        return std::string(b);
    };
    const char* headings[5] = {"SYM", "DIAMETER", "TOL", "QTY", "PLATED"};
    // Sample texts set the least width of these columns, and longer row texts widen them. They are
    // measured at height c but drawn in the rows at the smaller height a, which leaves some room.
    int32_t tolWidth = textWidth("+-0.0000", c, w), platWidth = textWidth("PLATED THRU", c, w);
    for (const ChartRow& r : p.rows) {
        tolWidth = std::max(tolWidth, textWidth(r.tolerance, c, w));
        platWidth = std::max(platWidth, textWidth(r.plating, c, w));
    }
    const int32_t widths[5] = {a + textWidth(headings[0], c, w), a + textWidth("0.000 mm", c, w), a + tolWidth,
                               a + textWidth("00000", c, w), a + platWidth};
    int32_t edge[6] = {x0};
    for (int i = 0; i < 5; ++i)
        edge[i + 1] = edge[i] + widths[i];
    // The levels from top to bottom: y0 the top, y1 below the title, y2 below the headings, yt
    // below the last size row, yb the bottom. yt equals y2 - rows * c, so the last row line lies
    // on it.
    const int32_t y1 = y0 - 2 * a, y2 = y1 - 2 * a, yb = y0 - height, yt = yb + 2 * a, hw = w / 2;
    const int32_t x5 = edge[5];
    const double lw = BaseToDxfLength(w);
    Out o{run.out, p.currentLayer};
    auto line = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
        o.polyline(false, lw, {{BaseToDxfX(ax), BaseToDxfY(ay), 0}, {BaseToDxfX(bx), BaseToDxfY(by), 0}});
    };
    line(x0, y0, x0, yb);
    line(x0 - hw, y0, x0 - hw, yb);
    // The first two column lines stop at yt because the word TOTAL spans three columns; the lines
    // on both sides of the quantity column go on to the bottom and box in the sum.
    line(edge[1], y1, edge[1], yt);
    line(edge[1] + hw, y1, edge[1] + hw, yt);
    line(edge[2], y1, edge[2], yt);
    line(edge[3], y1, edge[3], yb);
    line(edge[4], y1, edge[4], yb);
    line(x5, y0, x5, yb);
    line(x5 + hw, y0, x5 + hw, yb);
    line(x0 - hw, y0 + hw, x5 + hw, y0 + hw);
    line(x0, y0, x5, y0);
    line(x0, y1 + hw, x5, y1 + hw);
    line(x0, y1, x5, y1);
    line(x0, y2 + hw, x5, y2 + hw);
    line(x0, y2, x5, y2);
    for (int32_t k = 1; k <= rows; ++k)
        line(x0, y2 - k * c, x5, y2 - k * c);
    line(x0, yb, x5, yb);
    line(x0 - hw, yb - hw, x5 + hw, yb - hw);
    auto text = [&](const std::string& str, int32_t x, int32_t y, int32_t th) { writePlainText(run, str, x, y, th); };
    // Texts are written left aligned, so centring and right alignment have to be worked out from
    // the measured width. The right-aligned form keeps a gap of one symbol size to the column
    // edge.
    auto centred = [&](const std::string& str, int32_t l, int32_t r, int32_t y, int32_t th) {
        text(str, l + (r - textWidth(str, th, w) - l) / 2, y, th);
    };
    auto right = [&](const std::string& str, int32_t r, int32_t y, int32_t th) {
        text(str, r - textWidth(str, th, w) - a, y, th);
    };
    centred(p.currentTitle, x0, x5, y1 + a / 4, c);
    for (int i = 0; i < 5; ++i)
        centred(headings[i], edge[i], edge[i + 1], y2 + a / 4, c);
    // The middle of the first row, half of the 1.5 a row height below y2. Symbols are placed on
    // it, and row texts of height a start a / 2 lower to sit centred.
    int32_t rowY = y2 - 3 * a / 4;
    int total = 0;
    for (const ChartRow& r : p.rows) {
        if (r.symbol >= 128)
            writeGlyphSymbol(run, r.symbol, (x0 + edge[1]) / 2, rowY);
        else
            text(std::string(1, char(r.symbol)), (x0 + edge[1]) / 2, rowY - a / 3, a);
        right(sizeText(r.radius), edge[2], rowY - a / 2, a);
        if (!r.tolerance.empty())
            text(r.tolerance, edge[2] + a / 2, rowY - a / 2, a);
        right(std::to_string(r.count), edge[4], rowY - a / 2, a);
        if (!r.plating.empty())
            text(r.plating, edge[4] + a / 2, rowY - a / 2, a);
        total += r.count;
        rowY -= c;
    }
    // After the loop rowY lies 3 a / 4 below yt, so rowY - a is a / 4 above the bottom line, the
    // same gap the title and headings have.
    centred("TOTAL", x0, edge[3], rowY - a, c);
    right(std::to_string(total), edge[4], rowY - a, c);
}

} // namespace

// Groups the padstacks by the layers their holes span and plans one plot per group, with its DXF
// layer name and title. It has to run before WriteProjectionEntities, which takes the layer
// numbers, drill data and plots from here. Results of an earlier run are cleared first.
void ClassifyDrillSpans(ExportRun& run) {
    ProjectionState& p = projection();
    DbRec h{};
    DbGet(&h);
    noteLayers(h.layerCount);
    // One element more than there are padstacks, because the list is indexed by padstack numbers
    // that start at 1; element 0 stays empty.
    p.drills.assign(size_t(std::max<int>(h.padstackCount, 0)) + 1, PadstackDrill{});
    p.plots.clear();
    run.drillPlotLayers.clear();
    // Without a usable drill layer there are no plots, and a mapped drill drawing layer then
    // writes nothing.
    if (p.drillLayer <= 0 || p.drillLayer >= ThruRec::layerSlots)
        return;
    bool through = false;
    for (int32_t n = 1; n <= h.padstackCount; ++n) {
        uint8_t t[ThruRec::size];
        ThruGet(n, t);
        const uint8_t* d = element(t, ThruRec::pads, p.drillLayer);
        if (getField(d, ThruPad::shape) == ThruShapeNone)
            continue;
        PadstackDrill& dr = p.drills[size_t(n)];
        for (int32_t lev = 1; lev <= 16 && lev < ThruRec::layerSlots; ++lev)
            if (getField(element(t, ThruRec::pads, lev), ThruPad::shape) != ThruShapeNone)
                dr.key |= 1 << (lev - 1);
        // Pads on both layer 1 and layer 2, the top and the bottom, make a through hole whatever
        // the inner layers hold. These combinations share the key -1 and so one plot.
        if ((dr.key & 3) == 3)
            dr.key = -1;
        const int32_t e1 = getField(d, ThruPad::extent(0)), e2 = getField(d, ThruPad::extent(1));
        const int32_t e3 = getField(d, ThruPad::extent(2)), e4 = getField(d, ThruPad::extent(3));
        // Half the pad's extent along x; the sum is taken in 64 bits so that it cannot overflow.
        // Extents of 900 and 1100 give 1000.
        dr.radius = int32_t((int64_t(e1) + e3) / 2);
        dr.dx = e3 - e1;
        dr.dy = e2 - e4;
        dr.nonPlated = (getField(t, ThruRec::flags) & 2) != 0;
        through = through || dr.key == -1;
    }
    std::vector<DrillPlot> others;
    int blind = 0, buried = 0;
    // Starting with -1 and 0 in the set leaves out through holes, which get their plot separately,
    // and padstacks without a drill key.
    std::set<int32_t> seen{-1, 0};
    for (int32_t n = 1; n <= h.padstackCount; ++n) {
        const int32_t key = p.drills[size_t(n)].key;
        if (seen.count(key))
            continue;
        seen.insert(key);
        // The lowest and highest inner layer of the span, from 3 to 16; both stay 0 when it has
        // none. Key 50 means layers 2, 5 and 6: a blind hole from the bottom, named after layer 5,
        // its inner layer with the lowest number.
        int32_t low = 0, high = 0;
        for (int32_t lev = 3; lev <= 16; ++lev)
            if (key & (1 << (lev - 1))) {
                if (!low)
                    low = lev;
                high = lev;
            }
        DrillPlot plot{key, "", ""};
        if (key & 1) {
            plot.layer = "DRLDWG_BLIND" + std::to_string(++blind);
            plot.title = "BLIND HOLES from TOP to " + nickname(high);
        } else if (key & 2) {
            plot.layer = "DRLDWG_BLIND" + std::to_string(++blind);
            plot.title = "BLIND HOLES from BOT to " + nickname(low);
        } else {
            plot.layer = "DRLDWG_BURIED" + std::to_string(++buried);
            plot.title = "BURIED HOLES from " + nickname(low) + " to " + nickname(high);
        }
        others.insert(others.begin(), plot);
    }
    if (through)
        p.plots.push_back({-1, "DRLDWG_THRUHOLE", "THRUHOLES from TOP to BOT"});
    // Inserting at the front reverses a list that was itself built in reverse, so the plots come
    // out in the order they were found, with the through-hole plot last.
    for (const DrillPlot& plot : others)
        p.plots.insert(p.plots.begin(), plot);
    // The layer table lists the through-hole plot first, then blind and buried plots by number.
    if (through)
        run.drillPlotLayers.push_back("DRLDWG_THRUHOLE");
    for (int i = 1; i <= blind; ++i)
        run.drillPlotLayers.push_back("DRLDWG_BLIND" + std::to_string(i));
    for (int i = 1; i <= buried; ++i)
        run.drillPlotLayers.push_back("DRLDWG_BURIED" + std::to_string(i));
}

// The section is opened and closed even without a mapping, so the output stays well formed with no
// entities in it.
void WriteProjectionEntities(ExportRun& run) {
    ProjectionState& p = projection();
    run.out += "  0\nSECTION\n  2\nENTITIES\n";
    if (run.layer)
        for (const MappingEntry& e : run.layer->entries) {
            if (!(e.flags & MappingDeclaring))
                continue;
            int32_t layer = LevFind(e.key.c_str());
            if (layer <= 0) {
                // A key that names no layer is skipped, except GLOBAL_LAYER, which stands for
                // layer 0.
                if (strcasecmp(e.key.c_str(), "GLOBAL_LAYER") != 0)
                    continue;
                layer = 0;
            }
            p.currentLayer = e.dxfLayer;
            // Cleared so that a key left from a drill plot does not make the following layer look
            // like one.
            p.currentKey = 0;
            // A drill drawing layer of 0 means none was found, so layer 0 is written as an
            // ordinary layer. The drill drawing layer itself is written once per plot, on the
            // plot's own DXF layer instead of the one in the mapping entry.
            if (layer != p.drillDrawingLayer || p.drillDrawingLayer == 0) {
                writeLayerObjects(run, layer);
                continue;
            }
            for (const DrillPlot& plot : p.plots) {
                p.currentLayer = plot.layer;
                p.currentKey = plot.key;
                p.currentTitle = plot.title;
                // The order matters: the count builds the rows that the chart and then the hole
                // symbols of this plot look up.
                countDrills(run);
                writeDrillChart(run);
                if (!writeLayerObjects(run, layer)) {
                    // The board outline shows on every drill plot.
                    DbRec h{};
                    DbGet(&h);
                    std::vector<uint8_t> obs(ObsRec::bufferSize);
                    for (int32_t o = 1; o <= h.obsCount; ++o) {
                        ObsGet(o, obs.data());
                        // Takes the first outline that belongs to the board itself and stops, so a
                        // plot gets at most one from this search.
                        if (getField(obs.data(), ObsRec::obsKind) == ObsKindBoardOutline &&
                            getField(obs.data(), ObsRec::owner) == 0) {
                            WriteProjectionObstacle(run, obs.data(), p.currentLayer);
                            break;
                        }
                    }
                }
            }
        }
    run.out += "  0\nENDSEC\n";
}

} // namespace dxfxchg
