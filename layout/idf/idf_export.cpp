/*
 * Writes the loaded design as an IDF 2.0 board file and a matching library file. QelToIDF fills
 * the shared run record with layers, scale, datum and unit, then points its output at the board
 * file for the header, outlines, keepouts, holes and placement, and afterwards at the library
 * file. Records pass through IdfOutRecord to whichever file is current, and the length and
 * coordinate helpers read scale and origin from the same run record, so it must be filled before
 * anything is written. Obstacle loops are first turned into points with arc sweeps and then
 * written in the direction their label requires.
 */
#include "idf_export.h"
#include "idf_import.h"

#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/units.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <strings.h>

namespace pcb {

using boarddb::CompRec;
using boarddb::element;
using boarddb::getField;
using boarddb::ObsCorner;
using boarddb::ObsRec;
using boarddb::SymPad;
using boarddb::SymRec;
using boarddb::ThruPad;
using boarddb::ThruRec;

namespace {

constexpr double kPi = 3.14159265358979323846;
// The bit in a padstack's flags that makes writeDrilledHoles print NPTH instead of PTH.
constexpr int16_t kNonPlatedPadstack = 0x2;

// Id 0 and an id without a name both give an empty string, so callers need no null check.
std::string nameText(int32_t id) {
    const char* s = id ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

std::string sideText(int32_t layer) {
    const IdfExportRun& run = idfExportRun();
    // The format's version 2.0 knows no ALL: a layer-0 object stands on both sides.
    if (layer == 0)
        return "BOTH";
    if (layer == run.top)
        return "TOP";
    if (layer == run.bottom)
        return "BOTTOM";
    // A layer that is neither top nor bottom, such as an inner one, is also written as both sides.
    return "BOTH";
}

// With display units chosen, codes 0, 1, 2 and 6 give THOU and any other code MM; the design's own
// flag then plays no part. Otherwise the metric flag decides, or a resolution that is a multiple
// of 500: 1500 gives MM, 1200 does not. Zero is excluded because 0 % 500 is also 0.
bool decideMetric(const DbRec& h, bool useDisplayUnits) {
    if (useDisplayUnits)
        return !(h.displayUnit == 0 || h.displayUnit == 1 || h.displayUnit == 2 || h.displayUnit == 6);
    return (h.flags & DbFlagMetric) != 0 || (h.resolution != 0 && h.resolution % 500 == 0);
}

struct CornerAt {
    int32_t x, y;
    int16_t flags;
};

// The index is not checked here; callers keep it below the record's corner count.
CornerAt cornerOf(const uint8_t* r, int32_t i) {
    const uint8_t* c = element(r, ObsRec::corners, i);
    return {getField(c, ObsCorner::x), getField(c, ObsCorner::y), getField(c, ObsCorner::flags)};
}

// A circle is either flagged as one, or stored as three corners that return to the start around an
// arc corner, such as (10,0), (0,0), (10,0). In both forms corner 0 lies on the rim and corner 1
// is the centre, which circleRadius and loopPoints rely on.
bool isCircle(const uint8_t* r) {
    const int32_t n = getField(r, ObsRec::cornerCount);
    if (getField(r, ObsRec::flags) & boarddb::ObsFlagCircle)
        return n >= 2;
    if (n != 3)
        return false;
    const CornerAt a = cornerOf(r, 0), b = cornerOf(r, 1), c = cornerOf(r, 2);
    return a.x == c.x && a.y == c.y && (b.flags & boarddb::ObsCornerArc) != 0;
}

// The radius of a circle record, signed as the stored corners give it.
int32_t circleRadius(const uint8_t* r) {
    // Rim (10,0) and centre (0,0) give -10, while rim (-10,0) gives 10. A rim point off both axes
    // gives a positive distance, cut to a whole number.
    const CornerAt p = cornerOf(r, 0), c = cornerOf(r, 1);
    if (p.x == c.x)
        return c.y - p.y;
    if (p.y == c.y)
        return c.x - p.x;
    return int32_t(std::hypot(double(c.x) - p.x, double(c.y) - p.y));
}

void writeLoopRecord(int label, const std::string& x, const std::string& y, const std::string& angle) {
    IdfOutRecord(std::to_string(label) + "   " + IdfPad(x, 14) + "   " + IdfPad(y, 14) + "   " + angle);
}

void writeBoardHeader(const std::string& designName) {
    IdfOutRecord(".HEADER");
    IdfOutRecord("board_file   2.0   Torvy_Layout " + IdfOutDateText() + " 1");
    // The unit word and the factor in IdfOutLength both go by run.metric, so the header always
    // names the unit the numbers are in.
    IdfOutRecord(IdfOutName(designName) + (idfExportRun().metric ? "     MM" : "     THOU"));
    IdfOutRecord(".END_HEADER");
}

// The obstacles of the design, board coordinates for component-owned ones.
template <class F>
void forEachObstacle(F visit) {
    DbRec h{};
    DbGet(&h);
    // One buffer is reused for every record, so a visitor must not keep the pointer after its call
    // returns. Ids run from 1 to the count read at the start.
    std::vector<uint8_t> r(ObsRec::bufferSize);
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, r.data());
        visit(id, r.data());
    }
}

void writeBoardSections() {
    const IdfExportOptions& options = idfExportOptions();
    DbRec h{};
    DbGet(&h);
    std::vector<uint8_t> r(ObsRec::bufferSize);
    int32_t outline = 0;
    // The lowest-numbered board outline that belongs to no component is used; any further ones are
    // ignored.
    forEachObstacle([&](int32_t id, const uint8_t* o) {
        if (!outline && getField(o, ObsRec::owner) == 0 && getField(o, ObsRec::obsKind) == boarddb::ObsKindBoardOutline)
            outline = id;
    });
    // Without an outline the board outline, its cutouts and the route outline are all left out,
    // while the keepouts below are still written.
    if (outline) {
        IdfOutRecord(".BOARD_OUTLINE");
        // The thickness is printed as entered, without the scaling of IdfOutLength, so it counts
        // in the unit the header names.
        IdfOutRecord(TrFixed(options.boardThickness, 6));
        ObsGet(outline, r.data());
        IdfOutLoop(r.data(), 0);
        int label = 1;
        std::vector<uint8_t> abs(ObsRec::bufferSize);
        forEachObstacle([&](int32_t id, const uint8_t* o) {
            const int16_t owner = getField(o, ObsRec::owner);
            // Cutouts are the copper voids on layer 0. Owner 0 is the board itself, a negative
            // owner is a component, and positive owners are passed over.
            if (getField(o, ObsRec::obsKind) != boarddb::ObsKindCopperVoid || getField(o, ObsRec::layer) != 0 || owner > 0)
                return;
            if (owner < 0) {
                // Owner -7 stands for component 7. ObsGetAbs fetches the loop for that component,
                // since its own record is not in board coordinates.
                ObsGetAbs(id, -owner, abs.data());
                IdfOutLoop(abs.data(), label++);
            } else {
                IdfOutLoop(o, label++);
            }
        });
        IdfOutRecord(".END_BOARD_OUTLINE");
        IdfOutRecord(".ROUTE_OUTLINE");
        ObsGet(outline, r.data());
        IdfOutLoop(r.data(), 0);
        IdfOutRecord(".END_ROUTE_OUTLINE");
    }
    // Visits the board's own obstacles of the given kinds in id order. Returning after the first
    // match means one section per obstacle, and each caller's writer opens and closes that section
    // itself.
    auto boardObstacles = [&](std::initializer_list<uint8_t> kinds, auto write) {
        forEachObstacle([&](int32_t, const uint8_t* o) {
            if (getField(o, ObsRec::owner) != 0)
                return;
            for (uint8_t k : kinds)
                if (getField(o, ObsRec::obsKind) == k) {
                    write(o);
                    return;
                }
        });
    };
    // Height keepins are written twice: here as a placement outline and below as a placement
    // region that carries their height rule.
    boardObstacles({boarddb::ObsKindHeightKeepin}, [](const uint8_t* o) {
        IdfOutRecord(".PLACE_OUTLINE");
        IdfOutLoop(o, 0);
        IdfOutRecord(".END_PLACE_OUTLINE");
    });
    boardObstacles({boarddb::ObsKindTraceViaKeepout, boarddb::ObsKindTraceKeepout}, [](const uint8_t* o) {
        IdfOutRecord(".ROUTE_KEEPOUT");
        IdfOutRecord(IdfPad(sideText(getField(o, ObsRec::layer)), -10));
        IdfOutLoop(o, 0);
        IdfOutRecord(".END_ROUTE_KEEPOUT");
    });
    boardObstacles({boarddb::ObsKindViaKeepout}, [](const uint8_t* o) {
        IdfOutRecord(".VIA_KEEPOUT");
        IdfOutLoop(o, 0);
        IdfOutRecord(".END_VIA_KEEPOUT");
    });
    boardObstacles({boarddb::ObsKindHeightKeepout, boarddb::ObsKindHeightKeepout2}, [](const uint8_t* o) {
        // The record's width field holds the height limit for this kind of obstacle; zero is
        // printed as 0.0 instead of a scaled length.
        const int32_t width = getField(o, ObsRec::width);
        IdfOutRecord(".PLACE_KEEPOUT");
        IdfOutRecord(IdfPad(sideText(getField(o, ObsRec::layer)), -10) + " " +
                     IdfPad(width ? IdfOutLength(width) : "0.0", -14) + " 0.0");
        IdfOutLoop(o, 0);
        IdfOutRecord(".END_PLACE_KEEPOUT");
    });
    boardObstacles({boarddb::ObsKindHeightKeepin, boarddb::ObsKindGroupKeepin, boarddb::ObsKindHeightKeepin2},
                   [](const uint8_t* o) {
                       const uint8_t kind = getField(o, ObsRec::obsKind);
                       const int32_t width = getField(o, ObsRec::width);
                       // The same field is a group number for a group keepin and a length for the
                       // others: 3 gives Group = 3 unscaled, whereas a height goes through
                       // IdfOutLength. The rule contains spaces, so the record puts it in quotes.
                       const std::string rule = kind == boarddb::ObsKindGroupKeepin
                                                    ? "Group = " + std::to_string(width)
                                                    : "Height > " + IdfOutLength(width);
                       IdfOutRecord(".PLACE_REGION");
                       IdfOutRecord(IdfPad(sideText(getField(o, ObsRec::layer)), -10) + " \"" + rule + "\"");
                       IdfOutLoop(o, 0);
                       IdfOutRecord(".END_PLACE_REGION");
                   });
}

// Adds two extents of the pad, so 30 and 30 span 60. A layer number of 0 or less gives 0 before it
// can be used as an index, and so does a pad without a shape.
int32_t padSpan(const uint8_t* thru, int32_t layer) {
    if (layer <= 0)
        return 0;
    const uint8_t* pad = element(thru, ThruRec::pads, layer);
    if (getField(pad, ThruPad::shape) == boarddb::ThruShapeNone)
        return 0;
    return getField(pad, ThruPad::extent(0)) + getField(pad, ThruPad::extent(2));
}

// Goes through the pads of every component that has a footprint and writes one record for each pad
// whose padstack has a shape on the drill layer.
void writeDrilledHoles() {
    const IdfExportRun& run = idfExportRun();
    const IdfExportOptions& options = idfExportOptions();
    DbRec h{};
    DbGet(&h);
    bool opened = false;
    uint8_t comp[CompRec::size];
    std::vector<uint8_t> fp(size_t{SymRec::bufferSize});
    std::vector<uint8_t> thru(ThruRec::size);
    uint8_t pad[SymPad::size];
    for (int32_t c = 1; c <= h.compCount; ++c) {
        CompGet(c, comp);
        const int32_t footprint = getField(comp, CompRec::footprint);
        if (footprint <= 0)
            continue;
        SymGet(footprint, fp.data());
        const std::string name = IdfOutName(nameText(getField(comp, CompRec::name)));
        const int32_t pads = getField(fp.data(), SymRec::padCount);
        for (int32_t p = 1; p <= pads; ++p) {
            // Pads are numbered from 1 for SymGetPad but stored from index 0, hence the p - 1. A
            // padstack number outside the table is skipped before ThruGet is called.
            const int32_t padstack = getField(element(fp.data(), SymRec::pads, p - 1), SymPad::padstack);
            if (padstack <= 0 || padstack > h.padstackCount)
                continue;
            ThruGet(padstack, thru.data());
            if (run.drill == 0 || getField(element(thru.data(), ThruRec::pads, run.drill), ThruPad::shape) == 0)
                continue;
            const int32_t drill = padSpan(thru.data(), run.drill);
            // With the option set, a hole is dropped when it is smaller than the pad on both
            // sides: drill 30 in pads of 60 goes, drill 125 in pads of 125 stays. A hole without a
            // top or bottom pad also stays, because the missing pad spans 0.
            if (options.omitPadDrills && drill < padSpan(thru.data(), run.top) && drill < padSpan(thru.data(), run.bottom))
                continue;
            const bool plated = !(getField(thru.data(), ThruRec::flags) & kNonPlatedPadstack);
            // The position comes from SymGetPad, which is given the component record, and not from
            // the pad entry in the footprint read above.
            SymGetPad(comp, p, pad);
            std::string association = name;
            // The name prefix is tested first, in either case of letters, so such a component
            // counts as BOARD even when it is also non-electric.
            if (strncasecmp(name.c_str(), "MTHOLE", 6) == 0)
                association = "BOARD";
            else if (getField(comp, CompRec::state) & boarddb::CompStateNonElectric)
                association = "NOREFDES";
            // The section is opened by the first hole written, so a design without any gets no
            // empty section.
            if (!opened) {
                IdfOutRecord(".DRILLED_HOLES");
                opened = true;
            }
            IdfOutRecord(IdfPad(IdfOutLength(drill), 14) + " " + IdfPad("", 3) + " " +
                         IdfPad(IdfOutX(getField(pad, SymPad::x)), 14) + " " + IdfPad("", 3) + " " +
                         IdfPad(IdfOutY(getField(pad, SymPad::y)), 14) + " " + IdfPad("", 3) + " " +
                         IdfPad(plated ? "PTH" : "NPTH", 4) + " " + IdfPad("", 3) + " " + association);
        }
    }
    if (opened)
        IdfOutRecord(".END_DRILLED_HOLES");
}

void writePlacementRecords(const std::string& geometry, const std::string& part, const std::string& refdes,
                           const uint8_t* comp, bool bottom, const std::string& status) {
    const int32_t rotation = getField(comp, CompRec::rotation);
    // On the bottom side the rotation changes sign before it is brought into one turn: 5400 is
    // 90.00 on top, and on the bottom becomes -5400, then 16200, which prints as 270.00.
    const double angle = IdfOutAngle(bottom ? -rotation : rotation);
    IdfOutRecord(IdfPad(geometry, -40) + " " + IdfPad(part, -27) + " " + refdes);
    IdfOutRecord(IdfPad(IdfOutX(getField(comp, CompRec::x)), 14) + " " + IdfPad("", 3) + " " +
                 IdfPad(IdfOutY(getField(comp, CompRec::y)), 14) + " " + IdfPad("", 9) + " " +
                 IdfPad(TrFixed(angle, 2), 5) + " " + IdfPad("", 10) + " " + IdfPad(bottom ? "BOTTOM" : "TOP", -10) +
                 " " + status);
}

void writePlacement() {
    const IdfExportOptions& options = idfExportOptions();
    DbRec h{};
    DbGet(&h);
    if (h.compCount <= 0)
        return;
    IdfOutRecord(".PLACEMENT");
    uint8_t comp[CompRec::size];
    for (int32_t c = 1; c <= h.compCount; ++c) {
        CompGet(c, comp);
        // Free vias and test points are stored as components but are not placed parts, so they get
        // no placement record.
        if (getField(comp, CompRec::kindFlags) & (boarddb::CompKindFreeVia | boarddb::CompKindTestPoint))
            continue;
        const uint16_t state = getField(comp, CompRec::state);
        if (options.omitMechanical && (state & boarddb::CompStateNonElectric))
            continue;
        const std::string geometry = IdfOutGeometryName(c);
        std::string part = IdfOutPartNumber(c);
        // The part column must not stay empty, so the geometry name stands in when there is no
        // part number.
        if (part.empty())
            part = geometry;
        const std::string refdes = IdfOutName(nameText(getField(comp, CompRec::name)));
        // A part counts as bottom when it is mirrored or when its footprint is reported as
        // bottom-only, even if the part itself is not mirrored.
        const bool bottom = (state & boarddb::CompStateMirrored) || IdfOutBottomOnly(getField(comp, CompRec::footprint));
        // Fixed is tested first and wins when the unplaced bit is set too.
        const std::string status = (state & boarddb::CompStateFixed)      ? "FIXED"
                                   : (state & boarddb::CompStateUnplaced) ? " UNPLACED"
                                                                          : " PLACED";
        writePlacementRecords(geometry, part, refdes, comp, bottom, status);
        if (options.noSilkscreen) {
            // The result is dropped: the call is made for the outlines it leaves in the run
            // record, which are copied right after it. The main record above covers outline 0, so
            // three outlines add two further records with names numbered 1 and 2.
            IdfOutHeight(c);
            const auto outlines = idfExportRun().placementOutlines;
            for (size_t n = 1; n < outlines.size(); ++n)
                writePlacementRecords(IdfOutExtraName(geometry, int(n)), part, IdfOutExtraName(refdes, int(n)), comp,
                                      bottom, status);
        }
    }
    IdfOutRecord(".END_PLACEMENT");
}

} // namespace

// One record shared by the whole program; settings stay until someone assigns new ones, so each
// export must set or reset what it depends on.
IdfExportOptions& idfExportOptions() {
    static IdfExportOptions options;
    return options;
}

IdfExportRun& idfExportRun() {
    static IdfExportRun run;
    return run;
}

// The index is built on the first call of a run and dropped when QelToIDF resets the run record,
// so obstacles added in between are not seen. The separate flag keeps a design without obstacles
// from being scanned again at each call. The returned reference is good until the next reset.
const std::vector<int32_t>& IdfObstaclesOf(int32_t owner) {
    IdfExportRun& run = idfExportRun();
    if (!run.obstaclesIndexed) {
        run.obstaclesIndexed = true;
        forEachObstacle([&](int32_t id, const uint8_t* o) {
            run.obstaclesByOwner[getField(o, ObsRec::owner)].push_back(id);
        });
    }
    static const std::vector<int32_t> none;
    const auto found = run.obstaclesByOwner.find(owner);
    return found == run.obstaclesByOwner.end() ? none : found->second;
}

// A positive width aligns right and a negative one left: "ab" becomes "  ab" for 4 and "ab  " for
// -4. Longer text is kept whole, so columns may shift but no name is cut.
std::string IdfPad(const std::string& text, int width) {
    const size_t w = size_t(width < 0 ? -width : width);
    if (text.size() >= w)
        return text;
    return width < 0 ? text + std::string(w - text.size(), ' ') : std::string(w - text.size(), ' ') + text;
}

// A space, backslash, dot, slash or star makes a name special. R 1 is then written in quotes, or
// as R_1 when transliteration is on; other names stay bare.
std::string IdfOutName(const std::string& text) {
    std::string out;
    bool special = false;
    for (char c : text) {
        if (c == ' ' || c == '\\' || c == '.' || c == '/' || c == '*')
            special = true;
        // A quote or a control character would end the record or the quoted name early.
        out += (c == '"' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
    }
    if (!special)
        return out;
    if (idfExportOptions().transliterate) {
        for (char& c : out)
            if (c == ' ' || c == '\\' || c == '.' || c == '/' || c == '*')
                c = '_';
        return out;
    }
    return "\"" + out + "\"";
}

// Base units become inches and then millimetres or thousandths. At 1/60000 inch per unit, 60000
// prints as 25.400000 in MM and 1000.000000 in THOU.
std::string IdfOutLength(double value) {
    const IdfExportRun& run = idfExportRun();
    return TrFixed(value * run.inchesPerBase * (run.metric ? 25.4 : 1000.0), 6);
}

std::string IdfOutX(int32_t x) {
    // Written relative to the design's datum. The subtraction is done in double, so coordinates
    // far apart cannot overflow 32 bits.
    return IdfOutLength(double(x) - idfExportRun().originX);
}

std::string IdfOutY(int32_t y) {
    return IdfOutLength(double(y) - idfExportRun().originY);
}

// Rotation counts sixtieths of a degree, 21600 to a turn. The remainder keeps the sign of its
// operand in C++, so a negative one is lifted by a turn: -5400 becomes 16200, or 270 degrees.
double IdfOutAngle(int32_t rotation) {
    int32_t r = rotation % 21600;
    if (r < 0)
        r += 21600;
    return r / 60.0;
}

void IdfOutRecord(const std::string& line) {
    IdfExportRun& run = idfExportRun();
    // With no current output file the record is reported like a failed write, with an empty file
    // name.
    if (!run.out || !TrWrite(*run.out, line + "\n"))
        TrError("I/O error writing to file: '%s'\n", run.out ? run.out->path.c_str() : "");
}

// Gives the direction from the first point to the second in radians, counter-clockwise from the x
// axis and not negative. Axis-parallel directions come from constants, so they carry no atan2
// rounding; two equal points give 0.
double IdfOutDirection(double x0, double y0, double x1, double y1) {
    if (y0 == y1)
        return x0 > x1 ? kPi : 0.0;
    if (x0 == x1)
        return y0 > y1 ? 4.71238898038469 : kPi / 2;
    double a = std::atan2(y1 - y0, x1 - x0);
    while (a < 0)
        a += 2 * kPi;
    return a;
}

int32_t IdfOutCircleSpan(const uint8_t* obstacle) {
    // The diameter. The stored radius can be negative, so its sign is removed first.
    return 2 * std::abs(circleRadius(obstacle));
}

std::string IdfOutDateText() {
    // Year, month, day, then the time, two digits each: the form IDF readers parse (the day
    // before the month would make most dates a month past twelve, or the wrong day).
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[80];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d.%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

namespace {

// One loop record: a point and the sweep in degrees of the arc that ends there (0 a line).
struct LoopPoint {
    // The first point of a loop has sweep 0, since no arc has ended there yet; the reversal in
    // IdfOutLoop relies on this.
    double x, y, sweep;
};

std::vector<LoopPoint> loopPoints(const uint8_t* r) {
    std::vector<LoopPoint> out;
    const int32_t n = getField(r, ObsRec::cornerCount);
    if (isCircle(r)) {
        const CornerAt c = cornerOf(r, 1);
        const double radius = circleRadius(r);
        // A circle becomes two half turns: centre (0,0) and radius 10 give (10,0), then (-10,0)
        // and (10,0) with 180 each. A negative radius merely starts on the other side and keeps
        // the direction.
        return {{c.x + radius, double(c.y), 0},
                {c.x - radius, double(c.y), 180},
                {c.x + radius, double(c.y), 180}};
    }
    for (int32_t i = 0; i < n; ++i) {
        const CornerAt c = cornerOf(r, i);
        // An arc corner holds the arc's centre, and the corners before and after it are the ends.
        // A centre needs both neighbours, so the first and last corners are taken as plain points.
        if (i + 1 < n && i > 0 && (c.flags & boarddb::ObsCornerArc)) {
            const CornerAt from = cornerOf(r, i - 1), to = cornerOf(r, i + 1);
            double a0 = IdfOutDirection(c.x, c.y, from.x, from.y);
            double a1 = IdfOutDirection(c.x, c.y, to.x, to.y);
            double sweep = 0;
            // One angle is raised by a turn where needed so that the sweep gets its direction's
            // sign. From (10,0) around (0,0) to (0,10) the angles are 0 and 90 degrees:
            // counter-clockwise gives 90, clockwise gives -(360 - 90) = -270.
            if (c.flags & boarddb::ObsCornerCounterClockwise) {
                if (a1 < a0)
                    a1 += 2 * kPi;
                sweep = a1 - a0;
            } else {
                if (a0 < a1)
                    a0 += 2 * kPi;
                sweep = -(a0 - a1);
            }
            out.push_back({double(to.x), double(to.y), sweep * 180.0 / kPi});
            // The arc's end corner has just been written with the sweep, so it is stepped over to
            // keep it from appearing twice.
            ++i;
            continue;
        }
        out.push_back({double(c.x), double(c.y), 0});
    }
    return out;
}

// Twice the signed area the loop encloses (positive counter-clockwise), each arc counted by
// the point halfway along it.
double loopArea(const std::vector<LoopPoint>& pts) {
    std::vector<std::pair<double, double>> ring;
    for (size_t k = 0; k < pts.size(); ++k) {
        if (k > 0 && pts[k].sweep != 0) {
            const LoopPoint &p = pts[k - 1], &q = pts[k];
            // The centre sits on the chord's perpendicular, the arc's midpoint beyond it.
            const double half = pts[k].sweep * kPi / 360.0, dx = q.x - p.x, dy = q.y - p.y;
            const double chord = std::hypot(dx, dy);
            // An arc whose ends coincide has no chord direction, and dividing by its length would
            // fail, so it adds no midpoint.
            if (chord > 0) {
                // The arc's height over its chord is half the chord times the tangent of a quarter
                // of the sweep. For 180 degrees from (10,0) to (-10,0) that is 10 * tan 45 = 10,
                // which puts the midpoint at (0,10); a negative sweep puts it on the other side.
                const double sag = chord / 2 * std::tan(half / 2);
                ring.emplace_back((p.x + q.x) / 2 + sag * dy / chord, (p.y + q.y) / 2 - sag * dx / chord);
            }
        }
        ring.emplace_back(pts[k].x, pts[k].y);
    }
    double area = 0;
    // Sums the cross products of neighbouring points, with the modulo closing the ring. A
    // counter-clockwise square of side 10 gives 200, and an empty ring gives 0.
    for (size_t k = 0; k < ring.size(); ++k) {
        const auto& [x1, y1] = ring[k];
        const auto& [x2, y2] = ring[(k + 1) % ring.size()];
        area += x1 * y2 - x2 * y1;
    }
    return area;
}

} // namespace

void IdfOutLoop(const uint8_t* r, int label, bool relative) {
    // Relative loops are written as plain lengths, without subtracting the board's datum.
    auto fx = [&](double x) { return relative ? IdfOutLength(x) : IdfOutX(int32_t(x)); };
    auto fy = [&](double y) { return relative ? IdfOutLength(y) : IdfOutY(int32_t(y)); };
    std::vector<LoopPoint> pts = loopPoints(r);
    // A loop of label 0 (an outline) runs counter-clockwise and a cutout clockwise, as readers
    // of the format require; a loop stored the other way round is written backwards.
    const double area = loopArea(pts);
    // A loop with zero area has no direction and is written as stored.
    if ((label == 0 && area < 0) || (label > 0 && area > 0)) {
        std::vector<LoopPoint> back;
        // A sweep is stored with the point where its arc ends, so going backwards each point takes
        // the negated sweep of the point that followed it. Points A, B and C with sweeps 0, 90, 0
        // become C 0, B 0, A -90.
        for (size_t k = pts.size(); k-- > 0;)
            back.push_back({pts[k].x, pts[k].y, k + 1 < pts.size() ? -pts[k + 1].sweep : 0});
        pts = std::move(back);
    }
    for (const LoopPoint& p : pts) {
        // Half turns and straight lines are written with two decimals, other sweeps with six.
        const bool circleStep = std::fabs(p.sweep) == 180;
        const std::string angle = p.sweep == 0 ? "0.00"
                                  : circleStep ? (p.sweep < 0 ? "-180.00" : "180.00")
                                               : TrFixed(p.sweep, 6);
        writeLoopRecord(label, fx(p.x), fy(p.y), angle);
    }
}

void QelToIDF() {
    IdfExportOptions& options = idfExportOptions();
    IdfExportRun& run = idfExportRun();
    // Kept outside both lambdas because the first opens the files and the second closes them, also
    // when the run ended early.
    std::unique_ptr<TrFile> board, library;
    bool complete = false;
    trState().oldFileName = options.inputDesign;
    TrRun(
        "QelToIDF",
        [&] {
            // Checked before either file is opened, so an output name that matches the design's
            // stops the export with nothing touched.
            if (TrSameFile(options.boardFile) || TrSameFile(options.libraryFile))
                return;
            DbRec h{};
            DbGet(&h);
            // A fresh record also drops the obstacle index of the previous export, which belonged
            // to another state of the design.
            run = IdfExportRun{};
            run.top = LevFind("TOP");
            run.bottom = LevFind("BOT");
            run.drill = IdfDrillLayer();
            // A design header without a usable scale falls back to 60000 units per inch, so
            // lengths do not all become zero.
            run.inchesPerBase = h.inchesPerBase > 0 ? h.inchesPerBase : 1.0 / 60000;
            run.originX = h.datumX;
            run.originY = h.datumY;
            UInitINITable();
            run.metric = decideMetric(h, options.useDisplayUnits);
            const char* mode = options.carriageReturn ? "w" : "wb";
            board = TrOpenFile(mode, options.boardFile);
            library = TrOpenFile(mode, options.libraryFile);
            // The run record just borrows the pointer; board and library keep ownership and are
            // closed in the step below.
            run.out = board.get();
            std::string design = options.inputDesign;
            if (const size_t slash = design.find_last_of("\\/"); slash != std::string::npos)
                design = design.substr(slash + 1);
            writeBoardHeader(design);
            writeBoardSections();
            writeDrilledHoles();
            writePlacement();
            run.out = library.get();
            IdfOutLibraryFile();
            run.out = nullptr;
            // Set last, so a run that stops at any earlier point closes both files as incomplete.
            complete = true;
        },
        [&] {
            // Cleared before the files are closed, so that the shared record does not keep a
            // pointer to a closed file.
            run.out = nullptr;
            // The pair replaces the old files only when both were written whole.
            TrCloseFile(library, complete);
            TrCloseFile(board, complete);
        });
}

} // namespace pcb
