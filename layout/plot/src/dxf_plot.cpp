/*
 * Turns a board plot into a DXF text file by filling the slots of an OutputDevice. DxfInit checks
 * the device, works out its origin and layer names, and keeps a copy in one static state that the
 * slot functions share. The begin slot then opens the file and writes the header and layer table,
 * the drawing slots append entities to a text buffer, and the end slot writes the trailer. The
 * buffer goes to the file in large pieces, and closeOutputFile commits it only after a complete
 * trailer. The calls must come in that order, for one plot at a time.
 */
#include "pcb/plot/dxf_plot.h"

#include "pcb/plot/plot_log.h"
#include "pcb/plot/plot_texts.h"

#include "dxfxchg/dxf_groups.h"
#include "platform/atomic_file.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

namespace pcb {

using namespace boarddb;
using dxfxchg::GroupFixed;
using dxfxchg::GroupInt;
using dxfxchg::GroupReal;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr size_t kFlushBytes = 1 << 20;

// One DXF file at a time: the open file, the device as it was set up, the layer names.
struct DxfState {
    // Copied at the end of DxfInit, with origin, scale and slots already set. Later changes to the
    // caller's device do not reach it.
    OutputDevice device;
    std::unique_ptr<platform::AtomicFileWriter> file;
    std::string out;
    // Set by the first refused write and cleared by DxfBegin; in between, each flush returns
    // false, so the slots report failure.
    bool failed = false;
    bool ended = false; // the trailer was written
    std::string error;
    std::vector<std::string> layers; // by design layer number
    // Read by DxfBegin. headerUnits and thermal rely on it, so neither can be used before the file
    // has been begun.
    DbRec h{};
};
// The slot functions take no context argument, so this single instance is how they find the open
// file.
DxfState& dxf() {
    static DxfState s;
    return s;
}

// Writes the buffer out when it has reached kFlushBytes or when forced. A buffer still below that
// size counts as success, so a write error may show up only many entities later or at the forced
// flush in DxfEnd.
bool flush(bool force) {
    DxfState& s = dxf();
    if (s.failed || !s.file)
        return false;
    if (!force && s.out.size() < kFlushBytes)
        return true;
    if (!s.file->write(s.out)) {
        s.failed = true;
        s.error = s.file->error();
        s.out.clear();
        return false;
    }
    s.out.clear();
    return true;
}

// Every slot: write what was formatted, and go on while the file takes it.
int done() {
    return flush(false) ? 1 : 0;
}

// A layer number outside the table falls back to "0", a name DxfBegin puts in the layer table
// whatever the design holds.
const std::string& layerName(int32_t layer) {
    static const std::string zero = "0";
    const DxfState& s = dxf();
    return layer >= 0 && size_t(layer) < s.layers.size() ? s.layers[size_t(layer)] : zero;
}

double U(double mils) {
    return RptMilsToUnits(mils, dxf().device.units);
}

// Header values come straight from database units, not from device mils. With 0.00001 inches per
// base unit, 100000 gives 1 inch, which is written as 2.54 when units is 3 and as 25.4 when it is
// 4.
double headerUnits(double base) {
    const DxfState& s = dxf();
    double v = base * s.h.inchesPerBase;
    if (s.device.units == 3)
        v *= 2.54;
    else if (s.device.units == 4)
        v *= 2.54 * 10;
    return v;
}

void groupLength(int code, int32_t base) {
    GroupReal(dxf().out, code, headerUnits(base));
}

void layerGroup(int32_t layer) {
    std::string& out = dxf().out;
    out += "  8\n";
    out += layerName(layer);
    out += '\n';
}

// The bulge belongs to the edge that starts at this vertex. It is the tangent of a quarter of the
// arc's sweep, positive for counter-clockwise, so 1.0 is a half circle.
struct Vertex {
    double x, y; // output units
    double bulge = 0;
    bool hasBulge = false;
};

void polyline(int32_t layer, bool closed, double width, const std::vector<Vertex>& v) {
    std::string& out = dxf().out;
    out += "  0\nPOLYLINE\n";
    layerGroup(layer);
    // Group 66 announces that VERTEX records follow; the reader takes them until SEQEND, so that
    // record must close each polyline.
    out += " 66\n      1\n";
    out += closed ? " 70\n1\n" : " 70\n0\n";
    // Groups 40 and 41 set the start and end width for the whole polyline, as the vertices carry
    // no width of their own.
    GroupFixed(out, 40, width, 4);
    GroupFixed(out, 41, width, 4);
    for (const Vertex& p : v) {
        out += "  0\nVERTEX\n";
        layerGroup(layer);
        GroupFixed(out, 10, p.x, 4);
        GroupFixed(out, 20, p.y, 4);
        out += " 30\n 0.0\n";
        if (p.hasBulge)
            GroupReal(out, 42, p.bulge);
    }
    out += "  0\nSEQEND\n";
    layerGroup(layer);
}

// A filled disc of diameter d about (x, y), all in output units.
void DxfDisc(double x, double y, double d, int32_t layer) {
    // Two half circles of radius d / 4 drawn with a line d / 2 wide cover the disc from centre to
    // rim. For d = 60 the path has radius 15 and width 30, so it reaches from 0 to 30.
    polyline(layer, true, d / 2, {{x - d / 4, y, 1.0, true}, {x + d / 4, y, 1.0, true}});
}

void DxfDiscMils(int32_t x, int32_t y, int32_t d, int32_t layer) {
    DxfDisc(U(x), U(y), U(d), layer);
}

// SOLID takes its corners in zigzag order: the third lies above the first and the fourth above the
// second. Corners given in order round the outline would fill a bow tie instead.
void DxfSolid(const double xs[4], const double ys[4], int32_t layer) {
    std::string& out = dxf().out;
    out += " 0\nSOLID\n";
    layerGroup(layer);
    for (int i = 0; i < 4; ++i) {
        GroupFixed(out, 10 + i, xs[i], 4);
        GroupFixed(out, 20 + i, ys[i], 4);
    }
}

double bulgeOf(double a1, double a2, bool ccw) {
    if (ccw) {
        if (a1 > a2)
            a2 += 2 * kPi;
        return std::tan((a2 - a1) / 4);
    }
    if (a2 > a1)
        a1 += 2 * kPi;
    return -std::tan((a1 - a2) / 4);
}

// A stroke with round ends from (x1, y1) to (x2, y2), width w, all in device mils.
void stroke(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t layer) {
    polyline(layer, false, U(w), {{U(x1), U(y1)}, {U(x2), U(y2)}});
    // The polyline itself ends flat at both points, so a disc as wide as the line is laid on each
    // end. If both points coincide, the discs still leave a dot.
    DxfDiscMils(x1, y1, w, layer);
    DxfDiscMils(x2, y2, w, layer);
}

// Resets what an earlier plot left in the state, opens the file and writes everything up to the
// start of the ENTITIES section. On failure the file pointer is empty again, so closeOutputFile
// returns false without a second message.
int DxfBegin() {
    DxfState& s = dxf();
    s.out.clear();
    s.failed = false;
    s.ended = false;
    s.error.clear();
    s.file = std::make_unique<platform::AtomicFileWriter>(s.device.outputFile);
    if (!s.file->ok()) {
        std::string text = plotText(TextCannotCreateFile);
        // The message text may carry a %s for the file name; without one it is used as it stands.
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, s.device.outputFile);
        plotError(text + " " + s.file->error());
        s.file.reset();
        return 0;
    }
    DbGet(&s.h);
    std::string& out = s.out;
    out += "  0\nSECTION\n  2\nHEADER\n";
    out += "  9\n$ACADVER\n  1\nAC1009\n";
    // This value of maxX marks a design without extents, whose limits are written as 0 instead of
    // the marker.
    const bool noExtents = s.h.maxX == -2147483647;
    out += "  9\n$LIMMIN\n";
    groupLength(10, noExtents ? 0 : s.h.minX);
    groupLength(20, noExtents ? 0 : s.h.minY);
    out += "  9\n$LIMMAX\n";
    groupLength(10, noExtents ? 0 : s.h.maxX);
    groupLength(20, noExtents ? 0 : s.h.maxY);
    out += "  9\n$GRIDMODE\n";
    GroupInt(out, 70, 1);
    out += "  9\n$GRIDUNIT\n";
    groupLength(10, s.h.displayGrid[0]);
    groupLength(20, s.h.displayGrid[1]);
    out += "  9\n$SNAPMODE\n";
    GroupInt(out, 70, 1);
    out += "  9\n$SNAPSTYLE\n 70\n0\n";
    out += "  9\n$SNAPUNIT\n";
    groupLength(10, s.h.placeGrid[0]);
    groupLength(20, s.h.placeGrid[1]);
    out += "  9\n$FILLMODE\n";
    GroupInt(out, 70, 1);
    out += "  9\n$CECOLOR\n 62\n256\n";
    out += "  0\nENDSEC\n";
    // Every design layer is declared, so that each entity's layer exists in the table.
    std::vector<std::string> names = {"0"};
    // The list already holds "0", and an unnamed layer 0 is also called "0". The search keeps such
    // a name from being declared twice.
    for (const std::string& n : s.layers)
        if (std::find(names.begin(), names.end(), n) == names.end())
            names.push_back(n);
    out += "  0\nSECTION\n  2\nTABLES\n";
    out += "  0\nTABLE\n  2\nLTYPE\n 70\n1\n  0\nLTYPE\n  2\nCONTINUOUS\n 70\n0\n  3\nSolid line\n 72\n65\n 73\n0\n";
    GroupReal(out, 40, 0);
    out += "  0\nENDTAB\n";
    out += "  0\nTABLE\n  2\nLAYER\n";
    // The count and the records come from the same list, so they agree.
    GroupInt(out, 70, int(names.size()));
    for (const std::string& n : names) {
        out += "  0\nLAYER\n  2\n" + n + "\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n";
    }
    out += "  0\nENDTAB\n  0\nENDSEC\n";
    out += "  0\nSECTION\n  2\nENTITIES\n";
    return done();
}

// Ends the ENTITIES section and the file, then forces the last buffer out. Only when that write
// succeeds is the plot marked as ended, which closeOutputFile requires before it commits.
int DxfEnd() {
    dxf().out += "  0\nENDSEC\n  0\nEOF\n";
    dxf().ended = flush(true);
    return dxf().ended ? 1 : 0;
}

int DxfSegment(const DevSegment& s) {
    stroke(s.x1, s.y1, s.x2, s.y2, s.width, s.layer);
    return done();
}

int DxfArc(const DevArc& a) {
    const double a1 = DxfAngle(a.centreX, a.centreY, a.startX, a.startY);
    const double a2 = DxfAngle(a.centreX, a.centreY, a.endX, a.endY);
    // devArc has already reversed the direction for a mirrored device, so it is not turned round
    // again here.
    const double b = bulgeOf(a1, a2, a.counterClockwise != 0);
    polyline(a.layer, false, U(a.width), {{U(a.startX), U(a.startY), b, true}, {U(a.endX), U(a.endY)}});
    DxfDiscMils(a.startX, a.startY, a.width, a.layer);
    DxfDiscMils(a.endX, a.endY, a.width, a.layer);
    return done();
}

// Corners come in device mils, with an arc written as start corner, centre, end corner. A polygon
// of fewer than two corners draws nothing and still returns 1, so the run goes on.
int DxfPolygon(const DevPolygon& p) {
    const int32_t n = int32_t(p.corners.size());
    if (n < 2)
        return 1;
    const bool closed = p.corners.front().x == p.corners.back().x && p.corners.front().y == p.corners.back().y;
    // The corner positions are already mirrored but their flags are the design's own, so the arc
    // direction has to be reversed here.
    const bool mirror = dxf().device.mirror != 0;
    std::vector<Vertex> v;
    for (int32_t i = 0; i < n; ++i) {
        const DevPolygonCorner& c = p.corners[size_t(i)];
        if (c.flags & 0x30)
            continue; // an arc centre without an end corner after it
        Vertex x{U(c.x), U(c.y)};
        // Needs both a centre and an end corner after this one. For A, centre M, B the bulge goes
        // on A, the extra step skips M, and the next pass writes B as an ordinary vertex.
        if (i + 2 < n && (p.corners[size_t(i) + 1].flags & 0x30)) {
            const DevPolygonCorner& m = p.corners[size_t(i) + 1];
            const DevPolygonCorner& e = p.corners[size_t(i) + 2];
            bool ccw = (m.flags & 0x20) != 0;
            if (mirror)
                ccw = !ccw;
            x.bulge = bulgeOf(DxfAngle(m.x, m.y, c.x, c.y), DxfAngle(m.x, m.y, e.x, e.y), ccw);
            x.hasBulge = true;
            v.push_back(x);
            ++i; // the centre itself is not written
            continue;
        }
        v.push_back(x);
    }
    polyline(p.layer, closed, U(p.width), v);
    // A disc at each real corner rounds the joints and the open ends; arc centres get none because
    // nothing is drawn there.
    for (const DevPolygonCorner& c : p.corners)
        if (!(c.flags & 0x30))
            DxfDiscMils(c.x, c.y, p.width, p.layer);
    return done();
}

// Draws four arcs round the pad with a gap between neighbours. The three sizes from the design
// defaults are converted without the plot scale, while the flash width arrives already scaled.
void thermal(const DevFlash& f) {
    const DxfState& s = dxf();
    const int set = (f.flags & 0x1) ? 3 : 0;
    const int32_t c = devLengthUnscaled(s.device, s.h.defaultDims[set]);
    const int32_t t = devLengthUnscaled(s.device, s.h.defaultDims[set + 1]);
    const int32_t sp = devLengthUnscaled(s.device, s.h.defaultDims[set + 2]);
    // R is the radius at the middle of the ring. Width 60, c = 12 and t = 16 give 30 + 12 + 8 =
    // 50. The test below also protects the later division by R.
    const int32_t R = f.width / 2 + c + t / 2;
    if (R <= 0)
        return;
    // The round ends reach t / 2 beyond each arc end, so the ends are set sp + t apart to leave sp
    // open. With sp = 14, t = 16 and R = 50, g is 30 and h, half the gap's angle, is 0.3 radians.
    const double g = sp + t;
    // The rotation is in minutes of arc, 10800 to a half turn. The added eighth of a turn puts the
    // gaps on the diagonals when the rotation is 0.
    const double phi = f.rotation * kPi / 10800 + kPi / 4;
    const double h = g / (2.0 * R);
    for (int k = 0; k < 4; ++k) {
        const double q = k * kPi / 2;
        const double p1x = std::trunc(f.x + R * std::cos(phi + h + q)), p1y = std::trunc(f.y + R * std::sin(phi + h + q));
        const double p2x = std::trunc(f.x + R * std::cos(phi - h + kPi / 2 + q));
        const double p2y = std::trunc(f.y + R * std::sin(phi - h + kPi / 2 + q));
        DxfDisc(U(p1x), U(p1y), U(t), f.layer);
        DxfDisc(U(p2x), U(p2y), U(t), f.layer);
        // The sweep is a quarter turn less h at both ends. With h = 0.3 it is about 0.971 radians,
        // which gives a bulge of about 0.248.
        const double b = std::tan(((phi - h + kPi / 2) - (phi + h)) / 4);
        polyline(f.layer, false, U(t), {{U(p1x), U(p1y), b, true}, {U(p2x), U(p2y)}});
    }
}

// Sizes and positions are whole device mils, and the halves and quarters below are integer
// divisions. Each shape is built from polylines, except the last case, which uses a SOLID.
int DxfFlash(const DevFlash& f) {
    const int32_t w = f.width, h = f.height, i = f.inner;
    switch (f.shape) {
    case FlashRound:
        polyline(f.layer, true, U(w / 2), {{U(f.x - w / 4), U(f.y), 1.0, true}, {U(f.x + w / 4), U(f.y), 1.0, true}});
        break;
    case FlashOblong:
    case FlashOval:
        // An oblong pad is a stroke through its long axis with round ends, as wide as its short side.
        if (h < w)
            stroke(f.x - w / 2 + h / 2, f.y, f.x + w / 2 - h / 2, f.y, h, f.layer);
        else
            stroke(f.x, f.y - h / 2 + w / 2, f.x, f.y + h / 2 - w / 2, w, f.layer);
        break;
    case FlashThermal: thermal(f); break;
    // A ring drawn along its middle radius (w + i) / 4 with line width (w - i) / 2. For w = 80 and
    // i = 40 that is radius 30 and width 20, covering radii 20 to 40.
    case FlashAnnular:
        polyline(f.layer, true, U((w - i) / 2),
                 {{U(f.x - (w + i) / 4), U(f.y), 1.0, true}, {U(f.x + (w + i) / 4), U(f.y), 1.0, true}});
        break;
    // Any shape not named above is plotted as a filled rectangle of w by h.
    default: {
        const double xs[4] = {U(f.x - w / 2), U(f.x + w / 2), U(f.x - w / 2), U(f.x + w / 2)};
        const double ys[4] = {U(f.y - h / 2), U(f.y - h / 2), U(f.y + h / 2), U(f.y + h / 2)};
        DxfSolid(xs, ys, f.layer);
    }
    }
    return done();
}

int DxfText(const DevText& t) {
    for (const char ch : t.text) {
        const auto c = static_cast<unsigned char>(ch);
        // DXF pairs a code line with a value line, so a line break inside the text would shift
        // every pair after it. Such a text is skipped with a warning, and returning 1 keeps the
        // plot going.
        if (c < 0x20 || c == 0x7f) {
            plotWarning("A text holds a control character and is left out of the DXF plot: \"" + t.text + "\"");
            return 1;
        }
    }
    std::string& out = dxf().out;
    out += "  0\nTEXT\n";
    layerGroup(t.layer);
    GroupFixed(out, 10, U(t.x), 4);
    GroupFixed(out, 20, U(t.y), 4);
    GroupFixed(out, 40, U(t.height), 4);
    GroupFixed(out, 41, 0.8, 4);
    // Group 71 with value 2 makes the text read backwards, as seen in a mirror.
    if (t.mirror)
        GroupInt(out, 71, 2);
    out += "  1\n" + t.text + "\n";
    // The rotation arrives in minutes of arc and DXF wants degrees: 5400 becomes 90.
    GroupFixed(out, 50, t.rotation / 60.0, 4);
    return done();
}

} // namespace

// Units 3 and 4 are centimetres and millimetres, and anything else gives inches. 1500 mils give
// 3.81, 38.1 and 1.5.
float RptMilsToUnits(double mils, int32_t units) {
    switch (units) {
    case 3: return float(mils / 1000 * 2.54);
    case 4: return float(mils / 1000 * 2.54 * 10);
    default: return float(mils / 1000);
    }
}

// Returns radians from 0 up to, but not including, a full turn, as bulgeOf expects. Points level
// with or straight above or below the centre are answered directly; a point on the centre itself
// gives 0.
double DxfAngle(double cx, double cy, double px, double py) {
    if (py == cy)
        return cx > px ? kPi : 0;
    if (px == cx)
        return py > cy ? kPi / 2 : 3 * kPi / 2;
    double a = std::atan2(py - cy, px - cx);
    while (a < 0)
        a += 2 * kPi;
    return a;
}

// Makes a name from the design's own by turning all but letters, digits, '_', '-' and '$' into
// '_': "Top Copper" becomes "Top_Copper". A layer without a name gets "0" or, for layer 5,
// "LAYER5". Two layers can end up with the same name; DxfInit sorts that out.
std::string DxfLayerName(int32_t layer) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    const int32_t id = getField(r, LevRec::name);
    const char* s = id > 0 ? NameStr(NameId(id)) : nullptr;
    std::string n = s ? s : "";
    for (char& c : n) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '_' || c == '-' || c == '$'))
            c = '_';
    }
    if (n.empty())
        n = layer == 0 ? "0" : "LAYER" + std::to_string(layer);
    return n;
}

// Returns 0 with a message, and leaves the shared state alone, when the device is of another kind
// or its units are unsuitable. Otherwise the device is ready for drawAll.
int DxfInit(OutputDevice& d) {
    if (d.deviceKind != DeviceKind::Dxf) {
        plotError("The DXF plot was given a device that is not a DXF device.");
        return 0;
    }
    if (d.units < 2 || d.units > 4) {
        plotError("DXF plots are written in inches, centimetres or millimetres.");
        return 0;
    }
    DbRec h{};
    DbGet(&h);
    // These defaults have to be in place before drawAll, which refuses a device with a zero scale
    // term.
    if (d.scaleMul == 0)
        d.scaleMul = 1;
    if (d.scaleDiv == 0)
        d.scaleDiv = 1;
    // The design extents may lie on either side of 0; a design without extents plots from 0.
    const bool none = h.maxX == -2147483647 || h.minX > h.maxX;
    const DevPoint o = none ? DevPoint{} : deviceOrigin(d, h.minX, h.minY, h.maxX, h.maxY);
    d.originX = o.x;
    d.originY = o.y;
    // Device units are thousandths of an inch from here on; the conversion to the output units
    // assumes this.
    d.unitsPerInch = 1000;
    d.opBegin = DxfBegin;
    d.opSegment = DxfSegment;
    d.opFlash = DxfFlash;
    d.opPolygon = DxfPolygon;
    d.opText = DxfText;
    d.opArc = DxfArc;
    d.opEnd = DxfEnd;
    DxfState& s = dxf();
    s.file.reset();
    s.device = d;
    s.layers.clear();
    std::set<std::string> taken;
    // Layer 0 is included, so the position in the list equals the layer number that layerName
    // looks up.
    for (int32_t l = 0; l <= h.layerCount; ++l) {
        std::string n = DxfLayerName(l);
        // Names made equal by the clean-up, or equal in the design, are told apart by number: a
        // second "GND" on layer 3 becomes "GND_3".
        if (!taken.insert(n).second) {
            n += "_" + std::to_string(l);
            taken.insert(n);
        }
        s.layers.push_back(n);
    }
    return 1;
}

// Commits the file only if no write failed and the trailer is in it. Otherwise it reports the
// reason and lets the writer go without a commit. Without an open file it returns false silently.
bool closeOutputFile() {
    DxfState& s = dxf();
    if (!s.file)
        return false;
    flush(true);
    bool ok = !s.failed && s.ended;
    if (!s.failed && !s.ended)
        s.error = "the plot did not end";
    if (ok && !s.file->commit()) {
        ok = false;
        s.error = s.file->error();
    }
    if (!ok)
        plotError("The DXF file " + s.device.outputFile + " could not be written (" + s.error +
                  "); an earlier file of that name is left as it was.");
    s.file.reset();
    s.out.clear();
    return ok;
}

} // namespace pcb
