// Component-per-line reports: pick-and-place, insertion list, component lists, part list,
// unused pins and the connection list.
#include "pcb/reports/report_framework.h"
#include "pcb/reports/report_writers.h"

#include "report_records.h"
#include "report_text.h"

#include "pcb/angle_text.h"
#include "pcb/drill_layer.h"

#include "boarddb/attr_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/errors.h"
#include "boarddb/layers.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace pcb::reports {

using namespace boarddb;

namespace {

std::string compValue(const rec::Comp& c) {
    return rec::name(getField(c.data(), CompRec::value));
}

// ---- pick-and-place ----

struct PickPlaceSettings {
    // These values stand for keys the INI section leaves out. The word DEFAULT in the board name
    // and the two dates is a marker: PickPlaceOut replaces it with the design's base name or the
    // run's date before anything is written.
    std::string attr = "PARTNUM", formatvs = "2", boardname = "DEFAULT", identcode = "IMAGE1",
                maskcntr = "MaskCenter", issuedate = "DEFAULT", revisdate = "DEFAULT", userid = "user",
                unit = "MM";
};

int gPartNumberAttribute = 4; // kept from run to run, as read from SYMATTR

// Starts from the defaults and overwrites one field per recognised PICKNPLC key. Keys match in any
// letter case, a repeated key keeps its last value and an unknown key is ignored. Values are
// stored as they were read, so later comparisons with DEFAULT, VALUE or a unit name depend on
// letter case.
PickPlaceSettings PickPlaceSettingsRead() {
    PickPlaceSettings s;
    for (const auto& [key, value] : iniSectionLines("PICKNPLC")) {
        const std::string k = upperText(key);
        std::string* field = k == "ATTR"        ? &s.attr
                             : k == "FORMATVS"  ? &s.formatvs
                             : k == "BOARDNAME" ? &s.boardname
                             : k == "IDENTCODE" ? &s.identcode
                             : k == "MASKCNTR"  ? &s.maskcntr
                             : k == "ISSUEDATE" ? &s.issuedate
                             : k == "REVISDATE" ? &s.revisdate
                             : k == "USERID"    ? &s.userid
                             : k == "UNIT"      ? &s.unit
                                                : nullptr;
        if (field)
            *field = value;
    }
    // This pass must follow the PICKNPLC one, because it looks up the attribute name that section
    // may just have changed. Text or a number of zero or less is ignored, since atoi then gives no
    // positive result. Without a usable entry the number from the last successful read stays in
    // force.
    for (const auto& [key, value] : iniSectionLines("SYMATTR"))
        if (upperText(key) == upperText(s.attr) && std::atoi(value.c_str()) > 0)
            gPartNumberAttribute = std::atoi(value.c_str());
    return s;
}

} // namespace

// Gives the box around all board outline obstacles, in base units, through the four reference
// parameters. The result is not relative to the datum; the caller subtracts that.
void BoardFrameGet(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    bool found = false;
    // The minima start at the largest integer and the maxima at the smallest, so the first outline
    // found replaces all four. With no outline these values would be meaningless, which is why the
    // found flag is kept.
    x1 = y1 = INT32_MAX;
    x2 = y2 = INT32_MIN;
    for (int32_t id = ObsBoardFirst(); id != 0; id = ObsNext(id)) {
        const auto* o = static_cast<const uint8_t*>(ObsGetPtr(id));
        if (getField(o, ObsRec::obsKind) != ObsKindBoardOutline)
            continue;
        const DbBox e = getBox(o, ObsRec::extents);
        x1 = std::min(x1, e.left);
        y1 = std::min(y1, e.bottom);
        x2 = std::max(x2, e.right);
        y2 = std::max(y2, e.top);
        found = true;
    }
    // A design without a board outline falls back on the extents kept in the database header, so
    // the report still gets a frame.
    if (!found) {
        const DbRec h = rec::header();
        x1 = h.minX;
        y1 = h.minY;
        x2 = h.maxX;
        y2 = h.maxY;
    }
}

// Builds the whole file as one string and writes it at the end: design header, board frame, then
// one line per placed component. Components appear in record order because no sort is made here.
// Nothing is read or formatted if the output file cannot be opened.
int PickPlaceOut(const std::string& file, bool append) {
    if (!reportOpen(file, append, 7632))
        return 0;
    PickPlaceSettings s = PickPlaceSettingsRead();
    const std::time_t now = reportNow();
    std::tm tm{};
    // The date is taken in UTC, so it can differ from the local calendar day near midnight. It is
    // written as two-digit year, month and day: 7 March 2024 gives 24-03-07.
    gmtime_r(&now, &tm);
    char date[32];
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday);
    if (s.boardname == "DEFAULT") {
        std::string b = baseName(reportDesignPath());
        // Only the last extension is dropped, so a design called main.v2.brd gives the board name
        // main.v2.
        if (const size_t dot = b.rfind('.'); dot != std::string::npos)
            b.resize(dot);
        s.boardname = b;
    }
    if (s.issuedate == "DEFAULT")
        s.issuedate = date;
    if (s.revisdate == "DEFAULT")
        s.revisdate = date;
    // The factor converts inches to the output unit. Millimetres with two decimals are the
    // starting values, so MM needs no branch of its own; MIL changes the factor and keeps the two
    // decimals.
    double factor = 25.4;
    int decimals = 2;
    if (s.unit == "INCH") {
        factor = 1.0;
        decimals = 5;
    } else if (s.unit == "MIL") {
        factor = 1000;
    } else if (s.unit != "MM") {
        reportMessage("Unknown units.  Will assume MM.");
    }
    const DbRec h = rec::header();
    // A header without a positive scale is read as 60000 base units to the inch, which keeps every
    // coordinate from collapsing to zero.
    const double ipb = h.inchesPerBase > 0 ? h.inchesPerBase : 1.0 / 60000;
    // Converts a base-unit position to the output unit, measured from the given origin. At 60000
    // units to the inch, a point 60000 units from the datum gives 25.40 in MM, 1.00000 in INCH and
    // 1000.00 in MIL. The value becomes a double before the subtraction, so widely separated
    // coordinates cannot overflow an integer.
    auto coord = [&](int32_t v, int32_t origin) {
        return cFormat("%.*f", decimals, (double(v) - origin) * ipb * factor);
    };
    std::string out = "*DESIGN\nFORMATVS = " + s.formatvs + "\nBOARDNAME = " + s.boardname +
                      "\nIDENTCODE = " + s.identcode + "\nMASKCNTR = " + s.maskcntr +
                      "\nISSUEDATE = " + s.issuedate + "\nREVISDATE = " + s.revisdate +
                      "\nUSERID = " + s.userid + "\nUNIT = " + s.unit + "\n\n";
    int32_t x1, y1, x2, y2;
    BoardFrameGet(x1, y1, x2, y2);
    out += "*BOARD_DEFINITION\n(\n   *CIRCUIT_ARRANGEMENT\n   (\n      (" + s.identcode +
           ",0,0,0)\n   )\n\n   *BOARDFRAME\n   (\n";
    // The corners go round the rectangle from the minimum corner, along x first, so consecutive
    // points are joined by an edge. The closing edge is not written as a repeated point.
    for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y1}, std::pair{x2, y2}, std::pair{x1, y2}})
        out += "      (" + coord(x, h.datumX) + "," + coord(y, h.datumY) + ",)\n";
    out += "   )\n)\n\n*CIRCUIT_DEFINITION\n(\n   *CIRCUIT_DESCRIPTION\n   (\n      CIRCUIT_ID = " +
           s.identcode + "\n      IDENTCODE = " + s.boardname + "\n      *CIRCUIT_COMPONENTS\n      (\n";
    const bool byValue = s.attr == "VALUE";
    for (int32_t c = 1; c <= h.compCount; ++c) {
        if (rec::isFreeVia(c))
            continue;
        // Only components with a positive pad layer are listed, because that layer is written as
        // the last field of the line. CompBoardSide shows how the zero and negative answers are
        // treated elsewhere.
        const int32_t layer = rec::symPadLayer(c);
        if (layer <= 0)
            continue;
        const rec::Comp comp = rec::comp(c);
        const auto [ix, iy] = rec::insertionPoint(comp);
        const int16_t r = getField(comp.data(), CompRec::rotation);
        // Rotation is stored in sixtieths of a degree. Whole degrees are written without decimals,
        // so 5400 gives 90, while 2730 gives 45.50.
        const std::string rotation = r % 60 == 0 ? std::to_string(r / 60) : fmtDouble("%.2f", r / 60.0);
        std::string part;
        if (byValue) {
            part = compValue(comp);
        } else {
            // The attribute number comes from the SYMATTR lookup made while the settings were
            // read. If the component carries several values, the first one is used; with none the
            // part name stays empty.
            const auto found = rec::attrs(AttrKeyUser, DbKind::Comp, c, gPartNumberAttribute);
            if (!found.empty())
                part = rec::attrText(found.front());
            if (found.empty())
                part.clear();
        }
        // The file separates its fields with commas and parentheses and ends a name at '='.
        const std::string ref = reportClean(rec::compName(c), ",()=", "reference designator");
        part = reportClean(part, ",()", "part number");
        const std::string tail = "," + coord(ix, h.datumX) + "," + coord(iy, h.datumY) + "," + rotation +
                                 "," + reportClean(rec::layerNick(layer), ",()", "layer name") + ")\n";
        // An empty part name is replaced by a fixed placeholder so the field is never blank. The
        // tail begins with its own comma, which substr drops because the four commas before it
        // already end the empty fields. A line reads: U1= ( 000.000.000,,,,12.70,25.40,90,TOP)
        out += ref + "= ( " + (part.empty() ? std::string("000.000.000") : part) + ",,,," + tail.substr(1);
    }
    out += "      )\n   )\n)\n";
    reportPuts(out);
    return reportClose();
}

// ---- board side, technology ----

std::string CompBoardSide(int32_t component) {
    const int32_t layer = rec::symPadLayer(component);
    const rec::Comp c = rec::comp(component);
    // A negative pad layer means no single layer can be named, so the mirrored state decides
    // between the names of layer 2 and layer 1.
    if (layer < 0)
        return rec::layerName((getField(c.data(), CompRec::state) & CompStateMirrored) ? 2 : 1);
    if (layer > 0)
        return rec::layerName(layer);
    int32_t found = 0;
    // Reached only when the pad layer is zero. The insertion outline has priority: component
    // outlines are searched only after the whole obstacle list has been walked without finding
    // one.
    for (uint8_t kind : {ObsKindInsertionOutline, ObsKindComponentOutline}) {
        for (int32_t id = ObsCompFirst(component); id != 0 && !found; id = ObsNext(id))
            if (getField(static_cast<const uint8_t*>(ObsGetPtr(id)), ObsRec::obsKind) == kind)
                found = id;
        if (found)
            break;
    }
    if (!found)
        return "<undefined>";
    const int32_t l = getField(static_cast<const uint8_t*>(ObsGetPtr(found)), ObsRec::layer);
    // An outline on layer 0 counts as top. The silkscreen and assembly nicknames are folded into
    // TOP and BOTTOM so the column shows a side; an outline on another layer shows that layer's
    // own name.
    if (l == 0)
        return "TOP";
    const std::string nick = rec::layerNick(l);
    if (nick == "SST" || nick == "AST")
        return "TOP";
    if (nick == "SSB" || nick == "ASB")
        return "BOTTOM";
    return rec::layerName(l);
}

namespace {

// 1 surface-mount on top, 2 surface-mount on the bottom, 3 through-hole.
int compTechnology(int32_t component, int32_t drillLayer, int32_t top) {
    for (int32_t p = 1, n = rec::padCount(component); p <= n; ++p) {
        const int32_t ps = rec::pad(component, p).padstack;
        // Answer 1 needs a known top layer that is copper and carries the pad; in every other case
        // the pad counts as bottom. A design where the caller found no TOP layer therefore never
        // yields 1.
        if (!rec::padOn(ps, drillLayer))
            return top > 0 && rec::padOn(ps, top) && rec::isCopperLayer(top) ? 1 : 2;
    }
    return 3;
}

// The names of the component's unused pins from `pin` on, as many as fit in the column.
int32_t outUnusedPins(int32_t pin, int width, int32_t component, const rec::PinConnections& used,
                      std::string& text) {
    const int32_t n = rec::padCount(component);
    text.clear();
    for (; pin <= n; ++pin) {
        if (used.count({component, pin}))
            continue;
        const std::string name = rec::pinName(component, pin);
        // The comparison leaves room for the trailing comma that marks a continued list. With a
        // width of 10, A1,A2,A3 takes 8 characters; a further A4 would bring it to 11, so the text
        // ends as A1,A2,A3, with 9. The first name is accepted whatever its length, otherwise a
        // name wider than the column would stop the list from advancing.
        if (!text.empty() && int(text.size() + name.size() + 1) >= width) {
            text += ",";
            return pin;
        }
        text += text.empty() ? name : "," + name;
    }
    return n + 1;
}

} // namespace

// Writes a fixed set of columns, one row per component that is not a free via. The order of the
// rows is whatever CompSort leaves, as nothing later in the function sorts them.
int InsertListOut(const std::string& file, bool append) {
    if (!reportOpen(file, append, 9965))
        return 0;
    CompSort(0);
    const DbRec h = rec::header();
    RptLineReset();
    if (DebugMode)
        OutStr("Call Insertion List report\n");
    RptBanner("INSERTION LIST REPORT", reportDesignPath());
    // These are the same field codes that CompListOut switches on, and the fields of each row must
    // be added in this order to stay under their headings. Codes 4 and 5 carry the insertion point
    // here, which CompListOut offers as 53 and 54.
    for (int row : {1, 60, 6, 4, 5, 8, 18})
        RptFixedHeaderAdd(row);
    RptHeaderWrite();
    for (int32_t c = 1; c <= h.compCount; ++c) {
        if (rec::isFreeVia(c))
            continue;
        const rec::Comp comp = rec::comp(c);
        const auto [ix, iy] = rec::insertionPoint(comp);
        RptFixedFieldAdd(1, reportClean(rec::compName(c), "", "reference designator"));
        RptFixedFieldAdd(60, reportClean(compValue(comp), "", "value"));
        RptFixedFieldAdd(6, rec::originalFootprintName(getField(comp.data(), CompRec::footprint)));
        RptFixedFieldAdd(4, RptCoordStr(ix - h.datumX));
        RptFixedFieldAdd(5, RptCoordStr(iy - h.datumY));
        RptFixedFieldAdd(8, FormatRotation(getField(comp.data(), CompRec::rotation)));
        RptFixedFieldAdd(18, CompBoardSide(c));
        RptLineWrite();
    }
    return reportClose();
}

// Writes the configured columns for the components that pass the filter. Technology 0 with side 0
// lists everything; technology 1 means surface-mount and 2 through-hole, with side 1 for top and 2
// for bottom.
int CompListOut(const std::string& file, bool append, int technology, int side) {
    if (!reportOpen(file, append, 7532))
        return 0;
    CompSort(0);
    if (!RptHasField(2))
        reportMessage(reportText(7534));
    const DbRec h = rec::header();
    RptLineReset();
    if (DebugMode)
        OutStr("Call Comp List report\n");
    RptBanner(currentReportTitle(), reportDesignPath());
    const auto& columns = reportColumns();
    const int count = reportColumnCount();
    for (int slot = 0; slot <= count; ++slot)
        RptHeaderFieldAdd(slot);
    RptHeaderWrite();
    // The layers and the pin connection map are the same for every component, so they are fetched
    // once before the loop.
    const int32_t drill = DrillLayer();
    const int32_t top = LevFind("TOP");
    const rec::PinConnections used = rec::connectionsByPin();
    bool listed = false;
    for (int32_t c = 1; c <= h.compCount; ++c) {
        if (rec::isFreeVia(c))
            continue;
        const rec::Comp comp = rec::comp(c);
        if (technology != 0 || side != 0) {
            // For surface-mount parts the side comes from the pads, through the answers 1 and 2 of
            // compTechnology. Through-hole parts have pads on both sides, so their side comes from
            // the mirrored state instead. A mirrored through-hole part is kept only by technology
            // 2 with side 2.
            const int tech = compTechnology(c, drill, top);
            const bool bottom = getField(comp.data(), CompRec::state) & CompStateMirrored;
            const bool keep = (technology == 1 && side == 1 && tech == 1) ||
                              (technology == 1 && side == 2 && tech == 2) ||
                              (technology == 2 && side == 1 && tech == 3 && !bottom) ||
                              (technology == 2 && side == 2 && tech == 3 && bottom);
            if (!keep)
                continue;
        }
        listed = true;
        // These two carry the unused pin list beyond the main row: the slot that holds it and the
        // first pin still to print. A slot of -1 means this report has no such column, and the
        // continuation loop is then skipped.
        int unusedSlot = -1;
        int32_t nextPin = 0;
        const auto [ix, iy] = rec::insertionPoint(comp);
        const int16_t fp = getField(comp.data(), CompRec::footprint);
        for (int slot = 0; slot <= count; ++slot) {
            const ReportColumn& col = columns[size_t(slot)];
            if (DebugMode)
                OutStr(("CompListOut: comp " + rec::compName(c) + ", key " + std::to_string(slot) +
                        ", field " + std::to_string(col.code) + "\n")
                           .c_str());
            if (col.attribute || col.code == 55 || col.code == 56) {
                if (col.code == 55) {
                    // A component can have several alternate footprints; they share one cell,
                    // separated by commas. With none, an empty field is still added to hold the
                    // column.
                    std::string joined;
                    for (const auto& a : rec::attrs(AttrKeyAlternateFootprint, DbKind::Comp, c, 0, false))
                        joined += (joined.empty() ? "" : ",") + rec::attrText(a);
                    RptLIneFieldAdd(slot, joined);
                } else if (col.code == 56) {
                    // A component without the attribute gets an empty field, so its row keeps the
                    // same columns as the others. Of several values, the last one is shown.
                    const auto found = rec::attrs(AttrKeyUser, DbKind::Comp, c, col.attrId);
                    const std::string v = found.empty() ? std::string() : rec::attrText(found.back());
                    if (DebugMode)
                        OutStr(("addAtrFields: tempBuff: " + v + "\n").c_str());
                    RptLIneFieldAdd(slot, reportClean(v, "", "attribute value"));
                }
                continue;
            }
            switch (col.code) {
            case 1:
                RptLIneFieldAdd(slot, reportClean(rec::compName(c), "", "reference designator"));
                break;
            case 2:
                RptLIneFieldAdd(slot, rec::name(getField(comp.data(), CompRec::partName)));
                break;
            case 4:
                // Codes 4 and 5 give the component's own origin relative to the datum, while 53
                // and 54 further down give its insertion point. The two pairs can differ for the
                // same part.
                RptLIneFieldAdd(slot, RptCoordStr(getField(comp.data(), CompRec::x) - h.datumX));
                break;
            case 5:
                RptLIneFieldAdd(slot, RptCoordStr(getField(comp.data(), CompRec::y) - h.datumY));
                break;
            case 6:
                RptLIneFieldAdd(slot, fp > 0 ? rec::originalFootprintName(fp) : std::string());
                break;
            case 7: {
                const int16_t pk = getField(comp.data(), CompRec::package);
                std::string name;
                // The package number is checked against the header's count before the package
                // header is read. A component with no package, or a number out of range, shows an
                // empty name.
                if (pk > 0 && pk <= h.packageCount) {
                    uint8_t head[PackRec::storedHeadSize];
                    PackGetHeader(pk, head);
                    name = rec::name(getField(head, PackRec::name));
                }
                RptLIneFieldAdd(slot, name);
                break;
            }
            case 8:
                RptLIneFieldAdd(slot, FormatRotation(getField(comp.data(), CompRec::rotation)));
                break;
            case 18:
                RptLIneFieldAdd(slot, CompBoardSide(c));
                break;
            case 29: {
                std::string text;
                // Only the pins that fit the column width go on this row. The returned pin is kept
                // for the loop after the row is written, which prints the rest.
                nextPin = outUnusedPins(1, col.width, c, used, text);
                unusedSlot = slot;
                RptLIneFieldAdd(slot, text);
                break;
            }
            case 48:
                RptLIneFieldAdd(slot, std::to_string(getField(comp.data(), CompRec::uid)));
                break;
            case 49:
                RptLIneFieldAdd(slot, std::to_string(getField(comp.data(), CompRec::group)));
                break;
            case 50:
                RptLIneFieldAdd(slot, std::to_string(getField(comp.data(), CompRec::cluster)));
                break;
            case 52:
                // The component record keeps no insertion order: every component reads 0.
                RptLIneFieldAdd(slot, "0");
                break;
            case 53:
                RptLIneFieldAdd(slot, RptCoordStr(ix - h.datumX));
                break;
            case 54:
                RptLIneFieldAdd(slot, RptCoordStr(iy - h.datumY));
                break;
            case 60:
                RptLIneFieldAdd(slot, reportClean(compValue(comp), "", "value"));
                break;
            default:
                break;
            }
        }
        RptLineWrite();
        // The unused pins that did not fit continue on lines of their own.
        while (unusedSlot >= 0 && nextPin <= rec::padCount(c)) {
            std::string text;
            nextPin = outUnusedPins(nextPin, columns[size_t(unusedSlot)].width, c, used, text);
            // The other columns get empty fields so the pins stay under their own heading. The
            // loop ends because each call prints at least one more pin.
            for (int slot = 1; slot <= count; ++slot)
                RptLIneFieldAdd(slot, slot == unusedSlot ? text : std::string());
            RptLineWrite();
        }
    }
    // The flag is set only after the filter, so this line also appears when the design has
    // components but none of the requested kind.
    if (!listed)
        reportPuts("No Components of this Type were Found");
    return reportClose();
}

// ---- part list ----

int NameNumCmp(const std::string& a, const std::string& b) {
    size_t i = 0;
    // The common start is skipped, even when it ends inside a number. R19 and R110 share R1, which
    // leaves 9 against 10 and still puts R19 first.
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return 0;
    // A name that has ended counts as character 0, so it sorts before any longer name that begins
    // with it and continues in plain ASCII: R1 comes before R10.
    const int ca = i < a.size() ? static_cast<signed char>(a[i]) : 0;
    const int cb = i < b.size() ? static_cast<signed char>(b[i]) : 0;
    auto digit = [](int c) { return c >= '0' && c <= '9'; };
    // Numbers are compared only when both names have a digit at the first difference. Otherwise
    // the two characters decide.
    if (!digit(ca) || !digit(cb))
        return ca - cb;
    auto number = [&](const std::string& s) {
        int16_t v = 0;
        for (size_t k = i; k < s.size() && digit(s[k]); ++k)
            v = int16_t(v * 10 + (s[k] - '0'));
        return int(v);
    };
    return number(a) - number(b);
}

namespace {

// One row of the part list: the components that share both part type and part number. The
// designators are kept in NameNumCmp order as they are added.
struct PartItem {
    std::string type, number;
    int quantity = 0;
    std::vector<std::string> designators;
};

// The outer loop sets the priority: PARTSHAPE is considered only when no attribute is called
// PARTNUM. Names match in any letter case and the list is searched from its end, so the last of
// several equal names wins. The answer -1 tells PartListOut to leave the part numbers empty.
int16_t partAttrFind() {
    const auto names = queryAttributes(0);
    for (const char* wanted : {"PARTNUM", "PARTSHAPE"})
        for (size_t i = names.size(); i-- > 0;)
            if (upperText(names[i].first) == wanted)
                return names[i].second;
    return -1;
}

} // namespace

// Groups the components first, then sorts the groups and prints them, so the file is opened early
// but its rows come last. Designators and groups are ordered here, which is why no component sort
// is needed beforehand.
int PartListOut(const std::string& file, bool append) {
    if (!reportOpen(file, append, 7602))
        return 0;
    const DbRec h = rec::header();
    const int16_t attr = partAttrFind();
    std::vector<PartItem> items;
    for (int32_t c = 1; c <= h.compCount; ++c) {
        if (rec::isFreeVia(c))
            continue;
        const rec::Comp comp = rec::comp(c);
        std::string number;
        if (attr >= 0) {
            const auto found = rec::attrs(AttrKeyUser, DbKind::Comp, c, attr);
            if (!found.empty())
                number = rec::attrText(found.back());
        }
        const std::string type = rec::name(getField(comp.data(), CompRec::partName));
        // Both type and number must agree, so parts of one type with different numbers get
        // separate rows. Components without a number are grouped by type alone.
        auto it = std::find_if(items.begin(), items.end(),
                               [&](const PartItem& p) { return p.type == type && p.number == number; });
        if (it == items.end()) {
            items.push_back({type, number, 0, {}});
            // Adding an item can move the vector's storage, so the iterator must be taken again
            // before it is used.
            it = items.end() - 1;
        }
        ++it->quantity;
        const std::string d = rec::compName(c);
        // Inserting before the first designator that is not smaller keeps the list sorted at every
        // step. With R1 and R10 present, R9 goes between them.
        auto at = std::find_if(it->designators.begin(), it->designators.end(),
                               [&](const std::string& x) { return NameNumCmp(d, x) <= 0; });
        it->designators.insert(at, d);
    }
    // The index counts from 1, leaving element 0 unused, and the sort moves these numbers instead
    // of the items. Each use therefore subtracts 1 to reach the item.
    std::vector<int32_t> index(items.size() + 1);
    for (size_t i = 1; i <= items.size(); ++i)
        index[i] = int32_t(i);
    RptSortIndex(index, int(items.size()), [&](int32_t a, int32_t b) {
        const PartItem& x = items[size_t(a - 1)];
        const PartItem& y = items[size_t(b - 1)];
        // Items with a part number come before those without. Within the first group the numbers
        // are compared, within the second the part types.
        if (x.number.empty() != y.number.empty())
            return x.number.empty() ? 1 : -1;
        return x.number.empty() ? NameNumCmp(x.type, y.type) : NameNumCmp(x.number, y.number);
    });
    RptLineReset();
    if (DebugMode)
        OutStr("Call Part List report\n");
    RptBanner("PART LIST REPORT", reportDesignPath());
    for (int row : {15, 16, 2, 10, 25})
        RptFixedHeaderAdd(row);
    RptHeaderWrite();
    // Fills the columns before the designators with spaces on continuation lines. The first line
    // of an item must not use it, because its real fields have already been added.
    auto blanks = [] {
        RptFixedFieldAdd(15, "      ");
        RptFixedFieldAdd(16, "                ");
        RptFixedFieldAdd(2, "                ");
        RptFixedFieldAdd(10, "      ");
    };
    for (size_t n = 1; n <= items.size(); ++n) {
        const PartItem& p = items[size_t(index[n] - 1)];
        RptFixedFieldAdd(15, std::to_string(n));
        RptFixedFieldAdd(16, reportClean(p.number, "", "part number"));
        RptFixedFieldAdd(2, p.type);
        RptFixedFieldAdd(10, std::to_string(p.quantity));
        std::string pending;
        int k = 0;
        for (const std::string& d : p.designators) {
            // Each stored designator brings its own comma, so the text can reach 30 characters.
            // With five-character names, the fifth is tested as 24 + 5 = 29 and still fits; the
            // sixth finds 30 + 5 and starts a new line.
            if (pending.size() + d.size() > 29) {
                if (k > 0)
                    blanks();
                RptFixedFieldAdd(25, pending);
                RptLineWrite();
                ++k;
                pending.clear();
            }
            pending += d + ",";
        }
        if (!pending.empty()) {
            if (k > 0)
                blanks();
            // Only the last line loses its comma; on earlier lines it shows that the list goes on.
            pending.pop_back();
            RptFixedFieldAdd(25, pending);
        }
        RptLineWrite();
        reportPuts("\n");
    }
    return reportClose();
}

// ---- pins and connections ----

std::string connectionText(const uint8_t* r) {
    auto end = [&](int16_t comp, int16_t pin) {
        if (comp == 0)
            return std::string("Node.0");
        return rec::compName(comp) + "." + rec::pinName(comp, pin);
    };
    return end(getField(r, ConnRec::fromComp), getField(r, ConnRec::fromPin)) + "-" +
           end(getField(r, ConnRec::toComp), getField(r, ConnRec::toPin));
}

int ConnListOut(const std::string& file, bool append) {
    if (!reportOpen(file, append, 10169))
        return 0;
    // The nets are printed by number, so this call settles their order and must come before the
    // connections are grouped by net number.
    NetSort(0);
    const DbRec h = rec::header();
    RptLineReset();
    if (DebugMode)
        OutStr("Call Connection List report\n");
    RptBanner("CONNECTION LIST REPORT", reportDesignPath());
    RptFixedHeaderAdd(12);
    RptFixedHeaderAdd(13);
    RptHeaderWrite();
    auto flush = [](const std::string& pending) {
        RptFixedFieldAdd(12, "        ");
        RptFixedFieldAdd(13, pending);
        RptLineWrite();
    };
    // The connections of each net in connection order.
    std::vector<std::vector<int32_t>> byNet(size_t(std::max<int16_t>(h.netCount, 0)) + 1);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        const int16_t net = getField(static_cast<const uint8_t*>(ConnGetPtr(id)), ConnRec::net);
        if (net >= 1 && net <= h.netCount)
            byNet[size_t(net)].push_back(id);
    }
    for (int32_t n = 1; n <= h.netCount; ++n) {
        // The net name gets a line of its own before the connections. A net without connections
        // still shows its name, followed by the blank line.
        RptFixedFieldAdd(22, reportClean(rec::netName(n), "", "net name"));
        RptLineWrite();
        std::string pending;
        for (const int32_t id : byNet[size_t(n)]) {
            const std::string t = connectionText(static_cast<const uint8_t*>(ConnGetPtr(id)));
            // The text held so far already ends in a space. With 40 characters pending, a
            // connection of 19 still fits and brings the line to 60 with its space; one of 20 goes
            // to the next line.
            if (pending.size() + t.size() >= 60) {
                flush(pending);
                pending.clear();
            }
            pending += t + " ";
        }
        if (!pending.empty())
            flush(pending);
        reportPuts("\n");
    }
    return reportClose();
}

// Lists the pins that have no entry in the connection map, under each component that is not a free
// via. It wraps by a fixed text length instead of using outUnusedPins, which works to a column's
// width.
int UnusedPinListOut(const std::string& file, bool append) {
    if (!reportOpen(file, append, 10065))
        return 0;
    CompSort(0);
    const DbRec h = rec::header();
    RptLineReset();
    if (DebugMode)
        OutStr("Call Unused Pin List report\n");
    RptBanner("UNUSED PIN LIST REPORT", reportDesignPath());
    RptFixedHeaderAdd(1);
    RptFixedHeaderAdd(29);
    RptHeaderWrite();
    const rec::PinConnections used = rec::connectionsByPin();
    for (int32_t c = 1; c <= h.compCount; ++c) {
        if (rec::isFreeVia(c))
            continue;
        RptFixedFieldAdd(1, reportClean(rec::compName(c), "", "reference designator"));
        std::string text;
        int k = 0;
        // Works on the current text and line count by reference, so both must be up to date when
        // it is called. Lines after the first have spaces in place of the designator.
        auto write = [&] {
            if (k > 0)
                RptFixedFieldAdd(1, "        ");
            RptFixedFieldAdd(29, text);
            RptLineWrite();
        };
        for (int32_t p = 1, n = rec::padCount(c); p <= n; ++p) {
            if (used.count({c, p}))
                continue;
            const std::string name = rec::pinName(c, p);
            if (text.empty()) {
                // The length is tested before a name is added, so a line may pass 56 characters by
                // part of one name. At 55 characters another name is still appended; from 56 on,
                // the line is closed with a comma and the name starts the next one.
                text = name;
            } else if (text.size() >= 56) {
                text += ",";
                write();
                text = name;
                ++k;
            } else {
                text += "," + name;
            }
        }
        // The last line is written without a condition, so a component whose pins are all
        // connected still appears, with an empty pin column.
        write();
        reportPuts("\n");
    }
    return reportClose();
}

} // namespace pcb::reports
