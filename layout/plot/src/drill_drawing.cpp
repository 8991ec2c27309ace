/*
 * Builds a table of the round hole sizes on a board, matches it against a chart stored in the
 * design header, gives each charted size a symbol, and draws the chart as lines and texts.
 * DrillDrawingUpdate runs the sequence: GeoDrd collects holes through DrdAddHole, the stored
 * entries are reconciled with the sizes found, createSymbols prepares the strokes, and
 * DrdDrawChart replaces the old chart. Two stores are involved: a process-wide table rebuilt on
 * each update, and the chart entries kept in the database header. They are joined by chartIndex,
 * which counts from one. Several steps read the chart back from the header, so changes to it must
 * be stored before those steps run.
 */
#include "pcb/plot/drill_drawing.h"

#include "pcb/plot/drill_chart_block.h"
#include "pcb/plot/plot_drawing.h"
#include "pcb/plot/plot_log.h"
#include "pcb/plot/plot_services.h"
#include "pcb/plot/plot_texts.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/font.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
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
#include <cstdio>
#include <cstring>
#include <numbers>
#include <optional>
#include <set>
#include <tuple>

namespace pcb {

using namespace boarddb;

// Unpacks the chart from the header: position and drawing sizes come from plain fields, the
// entries from packed records inside hostTexts. drillChartWrite is its mirror, so a change to the
// fields or their order belongs in both.
DrillChart drillChartRead(const DbRec& h) {
    DrillChart c;
    c.x = h.drillChartPos[0];
    c.y = h.drillChartPos[1];
    c.initialised = h.drillSetting280;
    c.textHeight = h.drillTextHeight;
    c.lineWidth = h.drillLineWidth;
    // The stored count is capped before it is used to step through the packed records, so a header
    // with a larger count cannot lead the loop past the entry area.
    const int32_t n = std::min<int32_t>(h.drillSetting281, DrillChartMaxEntries);
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* e = h.hostTexts + DrillChartEntriesOffset + size_t(i) * DrillChartEntryRec::size;
        c.entries.push_back({getField(e, DrillChartEntryRec::note), getField(e, DrillChartEntryRec::radius),
                             getField(e, DrillChartEntryRec::tolerance),
                             getField(e, DrillChartEntryRec::count), getField(e, DrillChartEntryRec::symbol),
                             getField(e, DrillChartEntryRec::flags)});
    }
    return c;
}

// Changes just the header copy passed in; the caller has to call DbPut for the chart to reach the
// database. Entries beyond DrillChartMaxEntries are dropped, and records past the new count keep
// their old bytes, which drillChartRead does not look at.
void drillChartWrite(DbRec& h, const DrillChart& c) {
    h.drillChartPos[0] = c.x;
    h.drillChartPos[1] = c.y;
    h.drillSetting280 = c.initialised;
    h.drillTextHeight = c.textHeight;
    h.drillLineWidth = c.lineWidth;
    const size_t n = std::min<size_t>(c.entries.size(), DrillChartMaxEntries);
    h.drillSetting281 = uint8_t(n);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* e = h.hostTexts + DrillChartEntriesOffset + i * DrillChartEntryRec::size;
        const DrillChartEntry& x = c.entries[i];
        setField(e, DrillChartEntryRec::note, x.note);
        setField(e, DrillChartEntryRec::radius, x.radius);
        setField(e, DrillChartEntryRec::tolerance, x.tolerance);
        setField(e, DrillChartEntryRec::count, x.count);
        setField(e, DrillChartEntryRec::symbol, x.symbol);
        setField(e, DrillChartEntryRec::flags, x.flags);
    }
}

// Accepts the same two code ranges that createSymbols can draw. A code accepted here but not
// handled there would leave its size without strokes.
bool drillSymbolValid(uint8_t code) {
    return (code >= DrillSymbolFirstNumbered && code <= DrillSymbolLastNumbered) ||
           (code >= 'A' && code <= 'Z');
}

namespace {

// Working state shared by the functions below. A size is identified by radius and plating
// together, so a plated and a non-plated hole of radius 20 are two entries. DrdFree resets the
// flag, the sizes and the last index, but keeps the text template and tooManyWarned, which lets
// the warning state outlive a rebuild.
struct DrillTable {
    bool built = false;
    std::vector<DrillSize> sizes; // ascending radius; of equal radii the newer first
    std::optional<size_t> last;   // the size entry of the last hole added
    std::vector<uint8_t> textTemplate = std::vector<uint8_t>(TextRec::size);
    int32_t textHeight = 0, lineWidth = 0;
    bool tooManyWarned = false;
};
DrillTable& table() {
    static DrillTable t;
    return t;
}

// Adding 0.4999 before the truncation rounds a non-negative length to the nearest base unit, with
// an exact half going down: 2.6 becomes 3.0999 and gives 3, while 2.5 becomes 2.9999 and gives 2.
int32_t inchesToBase(double inches) {
    return int32_t(inches / inchesPerBaseUnit() + 0.4999);
}

// Ids of zero or below, and ids for which NameStr returns null, give an empty string, so callers
// can measure or draw the result without a check.
std::string nameText(int32_t id) {
    const char* s = id > 0 ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

// Converts a text record into plain line strokes. The buffer is sized by the offset just past the
// last possible segment, and the returned count is clamped to that same limit before the segments
// are read.
std::vector<DrillStroke> textStrokes(uint8_t* text) {
    std::vector<uint8_t> segs(size_t(SegListRec::segments.at(SegListRec::maxSegments)));
    TextGetSegments(text, segs.data());
    const int32_t n =
        std::clamp<int32_t>(getField(segs.data(), SegListRec::count), 0, SegListRec::maxSegments);
    std::vector<DrillStroke> out;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* g = element(segs.data(), SegListRec::segments, i);
        out.push_back({getField(g, SegListSegment::x1), getField(g, SegListSegment::y1),
                       getField(g, SegListSegment::x2), getField(g, SegListSegment::y2)});
    }
    return out;
}

void setTextString(uint8_t* t, const std::string& s) {
    uint8_t* b = bytesAt(t, TextRec::text);
    // The whole field is cleared first because the record may be a copy of a template with a
    // longer string; otherwise its tail would remain behind the new text. Strings longer than
    // maxLength are cut.
    std::memset(b, 0, TextRec::text.size);
    std::memcpy(b, s.data(), std::min<size_t>(s.size(), TextRec::maxLength));
}

std::vector<uint8_t> chartTextRecord(const std::string& s, int32_t height, int32_t x, int32_t y,
                                     int32_t layer, int32_t lineWidth) {
    std::vector<uint8_t> t(TextRec::size);
    DbDefault(DbKind::Text, t.data(), 1);
    setTextString(t.data(), s);
    setField(t.data(), TextRec::height, height);
    setField(t.data(), TextRec::strokeWidth, lineWidth);
    setField(t.data(), TextRec::x, x);
    setField(t.data(), TextRec::y, y);
    setField(t.data(), TextRec::rotation, int16_t(0));
    setField(t.data(), TextRec::layer, uint8_t(layer));
    setField(t.data(), TextRec::textType, TextTypeFree);
    setField(t.data(), TextRec::owner, int16_t(0));
    // The chart flag is how DrdDrawChart recognises its own texts on the next redraw. A text
    // written without it would stay on the board beside the new chart.
    setField(t.data(), TextRec::flags, uint8_t(DrillChartTextFlag | 0x2));
    return t;
}

} // namespace

// The last index points into sizes, so it has to be reset whenever that vector is cleared. Until
// GeoDrd runs again, DrdSymbolGet returns an empty symbol.
void DrdFree() {
    DrillTable& t = table();
    t.built = false;
    t.sizes.clear();
    t.last.reset();
}

// Counts one hole, adding a size entry when the pair of radius and plating is new. Radii of zero
// or below are ignored. The last entry is tried first because neighbouring holes often share a
// size, which saves the search through the table.
void DrdAddHole(int32_t radius, int nonPlated) {
    if (radius <= 0)
        return;
    DrillTable& t = table();
    if (t.last && t.sizes[*t.last].radius == radius && t.sizes[*t.last].nonPlated == nonPlated) {
        ++t.sizes[*t.last].count;
        return;
    }
    for (size_t i = 0; i < t.sizes.size(); ++i)
        if (t.sizes[i].radius == radius && t.sizes[i].nonPlated == nonPlated) {
            ++t.sizes[i].count;
            t.last = i;
            return;
        }
    // After the last entry with a smaller radius: of equal radii the newer stands first.
    size_t at = 0;
    // With radii 10 and 20 present, a new non-plated 20 stops at index 1 and pushes the existing
    // 20 to index 2. The ascending order matters later, since DrdSymbolGet takes the first charted
    // size as the smallest.
    while (at < t.sizes.size() && t.sizes[at].radius < radius)
        ++at;
    DrillSize s;
    s.radius = radius;
    s.nonPlated = nonPlated ? 1 : 0;
    s.count = 1;
    t.sizes.insert(t.sizes.begin() + std::ptrdiff_t(at), s);
    // The insertion may have shifted the entry that last pointed to, so the index is set again
    // here.
    t.last = at;
}

// Rebuilds the size table from vias at connection corners and from component pads. A hole's radius
// is taken from the padstack's pad on the drill drawing layer, and shapes other than round are not
// counted.
void GeoDrd() {
    DrillTable& t = table();
    t.sizes.clear();
    t.last.reset();
    t.built = true;
    const int32_t layer = drillDrawingLayer();
    DbRec h{};
    DbGet(&h);
    // The text template: the design's text named "DRD" when there is one, else the default.
    const int32_t named = h.textCount > 0 ? TextFind("DRD") : 0;
    if (named > 0)
        TextGet(named, t.textTemplate.data());
    else
        DbDefault(DbKind::Text, t.textTemplate.data(), 1);
    // By now the table is marked as built and the template is loaded, so without a drill drawing
    // layer it is a valid but empty table, and DrdSymbolGet returns no strokes instead of warning.
    if (layer == 0)
        return;
    uint8_t def[ThruPad::size];
    // Connections that meet at a via each hold it as a corner. Keying on x, y and radius counts it
    // once: two connections with a via of radius 15 at the same point add one hole, while a
    // different radius at that point adds another.
    std::set<std::tuple<int32_t, int32_t, int32_t>> vias;
    std::vector<uint8_t> c(ConnRec::bufferSize);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        const int32_t n = std::min<int32_t>(getField(c.data(), ConnRec::cornerCount), ConnRec::maxCorners);
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* k = element(c.data(), ConnRec::corners, i);
            const int32_t via = getField(k, ConnCorner::via);
            if (via == 0)
                continue;
            ThruGetLev(via, layer, def);
            if (getField(def, ThruPad::shape) != ThruShapeRound)
                continue;
            const int32_t r = getField(def, ThruPad::extent(0));
            // Vias are entered as plated; the non-plated flag is looked up just for component pads
            // below.
            if (vias.insert({getField(k, ConnCorner::x), getField(k, ConnCorner::y), r}).second)
                DrdAddHole(r, 0);
        }
    }
    uint8_t comp[CompRec::size];
    uint8_t pad[SymPad::size];
    uint8_t ps[ThruRec::size];
    for (int32_t k = 1; k <= h.compCount; ++k) {
        CompGet(k, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        if (fp <= 0)
            continue;
        // Pad numbers start at one. Pads are not checked for shared positions, so every round pad
        // adds one hole.
        for (int32_t i = SymPads(fp); i >= 1; --i) {
            SymGetPad(comp, i, pad);
            const int32_t padstack = getField(pad, SymPad::padstack);
            ThruGetLevIgnore(padstack, layer, def);
            if (getField(def, ThruPad::shape) != ThruShapeRound)
                continue;
            ThruGet(padstack, ps);
            DrdAddHole(getField(def, ThruPad::extent(0)), (getField(ps, ThruRec::flags) & 0x2) ? 1 : 0);
        }
    }
}

// Picks the first free code in a fixed order: 138 to 147, then 128 to 137, then the letters, 46
// codes in all, and 0 when none is left. It looks at the chart stored in the database, not at a
// caller's copy, so a caller that assigns several codes must store after each one or it gets the
// same code again.
int DrdNextSymbol() {
    DbRec h{};
    DbGet(&h);
    const DrillChart chart = drillChartRead(h);
    auto used = [&](int code) {
        for (const DrillChartEntry& e : chart.entries)
            if (e.symbol == code)
                return true;
        return false;
    };
    for (int c = 138; c <= 147; ++c)
        if (!used(c))
            return c;
    for (int c = 128; c <= 137; ++c)
        if (!used(c))
            return c;
    for (int c = 'A'; c <= 'Z'; ++c)
        if (!used(c))
            return c;
    return 0;
}

// Turns each charted size's symbol code into strokes around the hole centre. It needs chartIndex
// set on the sizes and the chart already stored in the header; sizes without an index end up with
// no strokes.
void createSymbols() {
    DrillTable& t = table();
    DbRec h{};
    DbGet(&h);
    const DrillChart chart = drillChartRead(h);
    for (DrillSize& s : t.sizes) {
        s.strokes.clear();
        s.text.clear();
        // The index counts from one, with 0 for a size that is not in the chart. The upper check
        // guards the vector access below.
        if (s.chartIndex <= 0 || s.chartIndex > int32_t(chart.entries.size()))
            continue;
        const uint8_t code = chart.entries[size_t(s.chartIndex - 1)].symbol;
        if (code >= 'A' && code <= 'Z') {
            // A letter symbol is a cross as wide as the hole plus the letter itself. The cross
            // scales with the radius, so two sizes with letters differ in size as well as in text.
            const int32_t r = s.radius;
            s.strokes.push_back({-r, 0, r, 0});
            s.strokes.push_back({0, -r, 0, r});
            std::vector<uint8_t> letter = t.textTemplate;
            setTextString(letter.data(), std::string(1, char(code)));
            setField(letter.data(), TextRec::strokeWidth, chart.lineWidth);
            // The floor of four line widths keeps letters in small holes from filling in: radius
            // 20 with line width 10 gives height 40, while radius 60 gives 60.
            setField(letter.data(), TextRec::height, std::max(r, 4 * chart.lineWidth));
            for (const DrillStroke& k : textStrokes(letter.data()))
                s.strokes.push_back(k);
            s.text = std::string(1, char(code));
        } else if (code >= DrillSymbolFirstNumbered && code <= DrillSymbolLastNumbered) {
            std::vector<uint8_t> segs(size_t(SegListRec::segments.at(SegListRec::maxSegments)));
            GetRawCharSegs(code, segs.data());
            const int32_t n =
                std::clamp<int32_t>(getField(segs.data(), SegListRec::count), 0, SegListRec::maxSegments);
            std::vector<DrillStroke> raw;
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* g = element(segs.data(), SegListRec::segments, i);
                raw.push_back({getField(g, SegListSegment::x1), getField(g, SegListSegment::y1),
                               getField(g, SegListSegment::x2), getField(g, SegListSegment::y2)});
            }
            // The stroke font draws the numbered symbols in its cell: the cell becomes the chart's
            // text height.
            const int64_t hh = chart.textHeight, cell = std::max<int32_t>(GetFontCellSize(), 1);
            for (const DrillStroke& k : raw)
                s.strokes.push_back({int32_t(k.x1 * hh / cell), int32_t(k.y1 * hh / cell),
                                     int32_t(k.x2 * hh / cell), int32_t(k.y2 * hh / cell)});
        }
    }
}

// Gives the strokes, text and line width to draw at a hole of this size. Without a built table it
// warns once per process and returns an empty symbol; with a table it fills in the line width even
// when no strokes are found.
DrillSymbol DrdSymbolGet(int32_t radius, int nonPlated) {
    DrillSymbol out;
    const DrillTable& t = table();
    if (!t.built) {
        static bool told = false;
        if (!told)
            plotWarning("No hashTable");
        told = true;
        return out;
    }
    DbRec h{};
    DbGet(&h);
    out.lineWidth = h.drillLineWidth;
    if (radius <= 0 || t.sizes.empty())
        return out;
    const DrillSize* found = nullptr;
    for (const DrillSize& s : t.sizes)
        if (s.radius == radius && s.nonPlated == (nonPlated ? 1 : 0))
            found = &s;
    if (!found || found->chartIndex == 0) {
        // A size that has no symbol of its own draws as the smallest charted size's.
        for (const DrillSize& s : t.sizes)
            if (s.chartIndex != 0) {
                found = &s;
                break;
            }
    }
    if (!found)
        return out;
    out.segments = found->strokes;
    out.text = found->text;
    return out;
}

// The text is placed at x = 0 without rotation, so its right extent serves as its width. The
// stroke width comes from the shared table, which is why DrdDrawChart copies the chart's line
// width there before it measures anything.
int32_t DrdTextWidth(const std::string& text, int32_t height) {
    std::vector<uint8_t> t = chartTextRecord(text, height, 0, 0, 0, table().lineWidth);
    TextCalcMinMax(t.data());
    return getField(t.data(), TextRec::extents.right());
}

// Removes the old chart and draws the stored one again, growing down and to the right from the
// chart position. It draws symbols through DrdSymbolGet, so the table and its strokes must be
// ready before the call.
void DrdDrawChart() {
    const int32_t layer = drillDrawingLayer();
    DbRec h{};
    DbGet(&h);
    const DrillChart chart = drillChartRead(h);
    DrillTable& t = table();
    t.textHeight = chart.textHeight;
    t.lineWidth = chart.lineWidth;
    // The old chart goes in one edit level.
    std::vector<uint8_t> o(ObsRec::bufferSize);
    std::vector<uint8_t> tx(TextRec::size);
    AltPush();
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, o.data());
        // The chart flag selects the lines to delete, so other obstacles on the drill drawing
        // layer stay. The loop over texts works the same way.
        if (getField(o.data(), ObsRec::flags) & DrillChartObstacleFlag)
            AltPut(DbKind::Obs, id, 0, o.data());
    }
    for (int32_t id = 1; id <= h.textCount; ++id) {
        TextGet(id, tx.data());
        if (getField(tx.data(), TextRec::flags) & DrillChartTextFlag)
            AltPut(DbKind::Text, id, 0, tx.data());
    }
    AltSetFlag(kAltViewDelete);
    AltPop(1);

    const int32_t H = chart.textHeight, L = chart.lineWidth;
    const int32_t hrow = 3 * H / 2, hw = L / 2;
    const int32_t n = int32_t(chart.entries.size());
    const int32_t x0 = chart.x, y0 = chart.y;
    // The height is made of a title band, a heading band and a totals band of 2H each, plus one
    // row of hrow per entry. With H = 100 and 4 entries, hrow is 150 and T is 600 + 600 = 1200.
    const int32_t T = 6 * H + n * hrow;
    // The sample strings set a minimum width for the tolerance and note columns, and the loop
    // widens them to the longest actual name. Measuring at hrow, while the cells are drawn at the
    // smaller H, leaves some room.
    int32_t c3 = DrdTextWidth("+-0.0000", hrow), c5 = DrdTextWidth("PLATED THRU", hrow);
    for (const DrillChartEntry& e : chart.entries) {
        c3 = std::max(c3, DrdTextWidth(nameText(e.tolerance), hrow));
        c5 = std::max(c5, DrdTextWidth(nameText(e.note), hrow));
    }
    // X0 to X5 are the left and right edges of five columns: symbol, diameter, tolerance, count
    // and note. Each edge is the previous one plus a sample width and a padding of H.
    const int32_t X0 = x0;
    const int32_t X1 = X0 + DrdTextWidth(plotText(4362), hrow) + H;
    const int32_t X2 = X1 + DrdTextWidth("0.000 mm", hrow) + H;
    const int32_t X3 = X2 + c3 + H;
    const int32_t X4 = X3 + DrdTextWidth("00000", hrow) + H;
    const int32_t X5 = X4 + c5 + H;

    // The header is read again because the deletion above can change the record counts, and the
    // new ids continue from them.
    DbGet(&h);
    int32_t nextObs = h.obsCount, nextText = h.textCount;
    AltPush();
    // Every chart line is a two-corner detail obstacle with no owner and no net. The record buffer
    // is shared between calls, so the defaults are loaded anew each time, and the extents are
    // computed after the corners are set because they depend on them.
    auto line = [&](int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
        DbDefault(DbKind::Obs, o.data(), nextObs + 1);
        setField(o.data(), ObsRec::obsKind, ObsKindDetail);
        setField(o.data(), ObsRec::layer, uint8_t(layer));
        setField(o.data(), ObsRec::width, L);
        setField(o.data(), ObsRec::owner, int16_t(0));
        setField(o.data(), ObsRec::net, ObsRec::noNet);
        setField(o.data(), ObsRec::flags, int16_t(DrillChartObstacleFlag | 0x1));
        setField(o.data(), ObsRec::cornerCount, int16_t(2));
        uint8_t* a = element(o.data(), ObsRec::corners, 0);
        uint8_t* b = element(o.data(), ObsRec::corners, 1);
        std::memset(a, 0, 2 * ObsCorner::size);
        setField(a, ObsCorner::x, xa);
        setField(a, ObsCorner::y, ya);
        setField(b, ObsCorner::x, xb);
        setField(b, ObsCorner::y, yb);
        ObsCalcMinMax(o.data());
        AltPut(DbKind::Obs, ++nextObs, 0, o.data());
    };
    auto text = [&](const std::string& s, int32_t height, int32_t x, int32_t y) {
        std::vector<uint8_t> r = chartTextRecord(s, height, x, y, layer, L);
        TextCalcMinMax(r.data());
        AltPut(DbKind::Text, ++nextText, 0, r.data());
    };
    auto width = [&](const std::string& s, int32_t height) { return DrdTextWidth(s, height); };

    line(X0, y0, X0, y0 - T);
    line(X0 - hw, y0, X0 - hw, y0 - T);
    // The first two inner dividers stop 2H above the bottom, where the totals band begins, because
    // the total's label is centred across the first three columns. The dividers at X3 and X4 run
    // to the bottom to box in the sum.
    line(X1, y0 - 2 * H, X1, y0 - T + 2 * H);
    line(X1 + hw, y0 - 2 * H, X1 + hw, y0 - T + 2 * H);
    line(X2, y0 - 2 * H, X2, y0 - T + 2 * H);
    line(X3, y0 - 2 * H, X3, y0 - T);
    line(X4, y0 - 2 * H, X4, y0 - T);
    line(X5, y0, X5, y0 - T);
    line(X5 + hw, y0, X5 + hw, y0 - T);
    line(X0 - hw, y0 + hw, X5 + hw, y0 + hw);
    line(X0, y0, X5, y0);
    line(X0, y0 - 2 * H + hw, X5, y0 - 2 * H + hw);
    line(X0, y0 - 2 * H, X5, y0 - 2 * H);
    line(X0, y0 - 4 * H + hw, X5, y0 - 4 * H + hw);
    line(X0, y0 - 4 * H, X5, y0 - 4 * H);
    for (int32_t i = 1; i <= n; ++i)
        line(X0, y0 - 4 * H - i * hrow, X5, y0 - 4 * H - i * hrow);
    line(X0, y0 - T, X5, y0 - T);
    line(X0 - hw, y0 - T - hw, X5 + hw, y0 - T - hw);

    const std::string title = plotText(4361);
    // The band is 2H high and the text 3H/2, so a baseline H/4 above the lower edge leaves the
    // same margin above and below. The headings use the same offset.
    text(title, hrow, X0 + (X5 - X0 - width(title, hrow)) / 2, y0 - 2 * H + H / 4);
    const int32_t bounds[6] = {X0, X1, X2, X3, X4, X5};
    for (int col = 0; col < 5; ++col) {
        const std::string head = plotText(4362 + col);
        text(head, hrow, bounds[col] + (bounds[col + 1] - bounds[col] - width(head, hrow)) / 2,
             y0 - 4 * H + H / 4);
    }
    // These three unit codes print diameters in millimetres; any other code prints inches without
    // a unit. Radius 50 at 0.0001 inch per base unit gives 0.254 mm or 0.010.
    const bool metric = h.displayUnit == 3 || h.displayUnit == 4 || h.displayUnit == 5;
    int64_t total = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const DrillChartEntry& e = chart.entries[size_t(i - 1)];
        // This is the middle of the row, on which the symbol is centred, and the baseline lies
        // half a text height below it. With H = 100 the first row has its centre at y0 - 475 and
        // its baseline at y0 - 525.
        const int32_t yc = y0 - 4 * H - hrow / 2 - (i - 1) * hrow;
        const int32_t base = yc - H / 2;
        const DrillSymbol sym = DrdSymbolGet(e.radius, (e.flags & DrillEntryNonPlated) ? 1 : 0);
        for (const DrillStroke& k : sym.segments)
            line((X0 + X1) / 2 + k.x1, yc + k.y1, (X0 + X1) / 2 + k.x2, yc + k.y2);
        char diam[64];
        if (metric)
            std::snprintf(diam, sizeof diam, "%01.3f mm", 2.0 * e.radius * h.inchesPerBase * 2.54 * 10);
        else
            std::snprintf(diam, sizeof diam, "%01.3f", 2.0 * e.radius * h.inchesPerBase);
        // Numbers are right-aligned by subtracting their width from the column's right edge less
        // H, while tolerances and notes start H/2 after the left edge.
        text(diam, H, X2 - H - width(diam, H), base);
        if (e.tolerance)
            text(nameText(e.tolerance), H, X2 + H / 2, base);
        const std::string count = std::to_string(e.count);
        text(count, H, X4 - H - width(count, H), base);
        if (e.note)
            text(nameText(e.note), H, X4 + H / 2, base);
        total += e.count;
    }
    // The totals band is centred at y0 - 5H - n * hrow; going down another half of hrow gives the
    // baseline for text of height hrow.
    const int32_t totalsBase = y0 - 5 * H - hrow / 2 - n * hrow;
    const std::string totalText = plotText(4367);
    text(totalText, hrow, X0 + (X3 - X0 - width(totalText, hrow)) / 2, totalsBase);
    const std::string sum = std::to_string(total);
    text(sum, hrow, X4 - H - width(sum, hrow), totalsBase);
    AltSetFlag(kAltViewNew);
    AltPop(1);
}

// Brings the hole table, the stored chart and the drawn chart into line with the board. While the
// library manager is open it returns before touching anything, so the existing table stays usable.
void DrillDrawingUpdate() {
    DbRec h{};
    DbGet(&h);
    if (plotServices().libManagerOpen())
        return;
    DrdFree();
    const int32_t layer = drillDrawingLayer();
    if (layer == 0) {
        // Every design opened or made comes here: one without the layer is only noted in the log.
        plotWarning("The design has no drill drawing layer (DRLDWG): no drill drawing is made.");
        return;
    }
    GeoDrd();
    DbGet(&h);
    DrillChart chart = drillChartRead(h);
    if (h.maxX == -2147483647) {
        chart.x = h.datumX;
        chart.y = h.datumY;
    } else {
        // The chart keeps its place unless it is at 0,0 or lies more than 16 inches left of or
        // below the board; then it moves to the board's upper right corner. The 64-bit type keeps
        // the subtraction from overflowing.
        const int64_t far = int64_t(16 / inchesPerBaseUnit());
        if ((chart.x == 0 && chart.y == 0) || chart.x < h.minX - far || chart.y < h.minY - far) {
            chart.x = h.maxX;
            chart.y = h.maxY;
        }
    }
    // Default sizes apply just to a chart without entries, so a chart that has entries keeps its
    // stored text height and line width.
    if (chart.entries.empty()) {
        chart.initialised = 1;
        chart.textHeight = inchesToBase(0.1);
        chart.lineWidth = inchesToBase(0.01);
        drillChartWrite(h, chart);
        DbPut(&h);
    }
    DrillTable& t = table();
    // Entries whose size left the board go; entries whose stored symbol is no symbol get a new one.
    std::erase_if(chart.entries, [&](const DrillChartEntry& e) {
        for (const DrillSize& s : t.sizes)
            if (s.radius == e.radius && s.nonPlated == ((e.flags & DrillEntryNonPlated) ? 1 : 0))
                return false;
        return true;
    });
    for (DrillChartEntry& e : chart.entries)
        if (e.symbol != 0 && !drillSymbolValid(e.symbol)) {
            plotWarning("The drill chart entry of radius " + std::to_string(e.radius) +
                        " holds symbol code " + std::to_string(e.symbol) +
                        ", which is no symbol; it gets a new one.");
            e.symbol = 0;
        }
    auto store = [&] {
        drillChartWrite(h, chart);
        DbPut(&h);
    };
    // DrdNextSymbol reads the stored chart, so removed entries and cleared symbols must be written
    // first; otherwise their codes would still count as used.
    store();
    bool skipped = false;
    // Sizes already in the chart keep their entry, with its symbol, note and tolerance; just a
    // missing symbol is filled in. New sizes get an entry of their own until the chart is full.
    for (DrillSize& s : t.sizes) {
        auto same = [&](const DrillChartEntry& e) {
            return e.radius == s.radius && ((e.flags & DrillEntryNonPlated) ? 1 : 0) == s.nonPlated;
        };
        auto it = std::find_if(chart.entries.begin(), chart.entries.end(), same);
        if (it != chart.entries.end()) {
            if (it->symbol == 0) {
                it->symbol = uint8_t(DrdNextSymbol());
                store();
            }
            continue;
        }
        if (int32_t(chart.entries.size()) >= DrillChartMaxEntries) {
            skipped = true;
            continue;
        }
        // Inserting before the first larger radius keeps an ascending chart ascending. Of equal
        // radii the newer entry goes last here, the reverse of the hole table, so positions in the
        // two lists must not be assumed to match.
        auto at = std::find_if(chart.entries.begin(), chart.entries.end(),
                               [&](const DrillChartEntry& e) { return e.radius > s.radius; });
        DrillChartEntry e;
        e.radius = s.radius;
        e.symbol = uint8_t(DrdNextSymbol());
        if (s.nonPlated) {
            e.flags = DrillEntryNonPlated;
            e.note = int32_t(NameCreate("NON-PLATED"));
        }
        chart.entries.insert(at, e);
        // Storing after every insertion makes the new code visible to the next DrdNextSymbol call;
        // without it, two new sizes would share a symbol.
        store();
    }
    if (skipped && !t.tooManyWarned)
        plotWarning(
            "The board has more than 40 drill sizes: the sizes past the 40th are not in the drill chart "
            "and their holes are drawn with the smallest size's symbol.");
    // The warning appears once and is armed again when an update finds room for all sizes, so
    // repeated updates of the same crowded board stay quiet.
    t.tooManyWarned = skipped;
    // Indexes are assigned after the last insertion, since an insertion shifts the entries behind
    // it. Sizes that did not fit keep 0, which makes DrdSymbolGet fall back to the smallest
    // charted size.
    for (DrillSize& s : t.sizes) {
        s.chartIndex = 0;
        for (size_t i = 0; i < chart.entries.size(); ++i)
            if (chart.entries[i].radius == s.radius &&
                ((chart.entries[i].flags & DrillEntryNonPlated) ? 1 : 0) == s.nonPlated) {
                s.chartIndex = int32_t(i + 1);
                // The entry holds a 16-bit count, so larger numbers stop at 65535 instead of
                // wrapping: 70000 holes are stored as 65535, not 4464.
                chart.entries[i].count = uint16_t(std::min<int32_t>(s.count, 65535));
            }
    }
    // The order of these last steps matters: createSymbols and DrdDrawChart both read the chart
    // from the database, and the drawing uses the strokes that createSymbols has just made.
    store();
    createSymbols();
    DrdDrawChart();
}

} // namespace pcb
