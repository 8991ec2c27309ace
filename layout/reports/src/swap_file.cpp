// The back-annotation swap file (.SWP) that the schematic editor reads: the schematic view,
// renamed components, gate and pin swaps, and tables of part and net properties.
//
// Layout of the file (text, one record per line, fields separated by tabs):
//   ;-comment banner
//   .Section1 Flags           View=Physical|Logical|Unknown, DesignName=<schematic design>
//   .Section2 GateAndPinSwap  ChangeRef<TAB>old<TAB>new, ChangeRef<TAB>o.g<TAB>c.h,
//                             ChangePin<TAB>ref.gate<TAB>"pin"<TAB>"pin"   (only when there are any)
//   .Section3 UpdateProperties Parts   "{Reference}"<TAB>"heading"... then one quoted row per part
//   .Section4 UpdateProperties Nets    "{Net Name}"<TAB>"KEY"... then one quoted row per net
// each section closed by ".End" and an empty line. A gate swap between two components appears
// twice, once from each side; the reader applies the pair once.
#include "pcb/reports/net_measures.h"
#include "pcb/reports/report_framework.h"
#include "pcb/reports/report_writers.h"

#include "rename_records.h"
#include "report_records.h"
#include "report_text.h"

#include "pcb/messages.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/errors.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"

#include <algorithm>

namespace pcb::reports {

using namespace boarddb;

namespace {

constexpr uint8_t kHandled = 0x80;         // attribute flag: swap written while the file is made
constexpr uint8_t kAttrKeyView = 27;       // the schematic view attribute
constexpr uint8_t kViewMajorKind = 22;
constexpr int16_t kViewMajorId = 100;
constexpr uint16_t kCompDecoupler = 0x800; // component state bits shown as properties
constexpr uint16_t kCompMemory = 0x400;
constexpr int16_t kLayerNotRouted = 0x36;  // layer flags that keep a layer out of routing

// Collects the text in memory until BackAnnotationOut hands it over in one piece. The changes flag
// decides whether the rename records are cleared afterwards, and section2 whether that section
// needs its ".End".
struct SwapWriter {
    std::string out;
    bool changes = false, section2 = false;

    // Called ahead of each section 2 line, so the heading appears once, and not at all when there
    // is nothing to report.
    void header() {
        if (!section2) {
            out += ".Section2 GateAndPinSwap\n";
            section2 = true;
        }
    }
};

// Tab separates fields and the quote encloses values, so both are passed to reportClean as
// characters that must not appear inside a value.
std::string q(const std::string& text) {
    return "\"" + reportClean(text, "\t\"", "swap file text") + "\"";
}

std::string t(const std::string& text) {
    return reportClean(text, "\t\"", "swap file text");
}

int16_t packageOf(int32_t comp) {
    return getField(rec::comp(comp).data(), CompRec::package);
}

// A package or pin out of range gives an all-zero record, so the name numbers read from it are 0,
// which callers take as "no name".
std::array<uint8_t, PackPin::size> packPin(int16_t package, int32_t pin) {
    std::array<uint8_t, PackPin::size> p{};
    if (package > 0 && package <= rec::header().packageCount && pin >= 1 && pin <= PackPads(package))
        PackGetPad(package, pin, p.data());
    return p;
}

// Gates are compared by name number. Without a package the result is 0 for each pin, so two such
// pins compare as being in the same gate.
int32_t gateOf(int16_t package, int32_t pin) {
    return getField(packPin(package, pin).data(), PackPin::gateName);
}

// The pin's name in the package, else on the footprint.
std::string swapPinName(int32_t comp, int32_t pin) {
    const int32_t n = getField(packPin(packageOf(comp), pin).data(), PackPin::pinName);
    return n ? rec::name(n) : rec::pinName(comp, pin);
}

// Changes one bit of the stored rename record and writes it back, keeping the other flags: 0x01
// becomes 0x81 and then 0x01 again.
void setHandled(int32_t comp, int32_t pin, bool on) {
    rec::Attr a = renameRecord(DbKind::Comp, comp, pin);
    const uint8_t f = getField(a.data(), AttrRec::flags);
    setField(a.data(), AttrRec::flags, uint8_t(on ? f | kHandled : f & ~kHandled));
    AttrPut(a.data());
}

// Writes the exchange of gate g of component c with gate h of component o. Every pin is checked
// before anything is written or marked, so a refused gate leaves no partial output and its pins
// stay for the pin swap pass. Returns 1 when the gate was accepted and 0 when refused.
int GateSwapOut(SwapWriter& w, int32_t c, int32_t o, int32_t g, int32_t h) {
    const int16_t pk = packageOf(c);
    struct GatePin {
        int32_t pin, other;
    };
    std::vector<GatePin> list;
    for (int32_t p = 1, n = rec::padCount(c); p <= n; ++p)
        if (pk > 0 && gateOf(pk, p) == g)
            list.push_back({p, 0});
    if (list.empty()) {
        if (DebugMode)
            OutStr("No gate info.\n");
        return 0;
    }
    // The tests build on each other: the record must name a component, that component must be o,
    // both must share a package, and only then does comparing the gate of the other pin make
    // sense.
    for (GatePin& gp : list) {
        const rec::Attr a = renameRecord(DbKind::Comp, c, gp.pin);
        const char* refusal = nullptr;
        if (rec::attrText(a).empty())
            refusal = "Failed to find the pin in the swap list.";
        else if (CompFind(rec::attrText(a).c_str()) != o)
            refusal = "Comp 2 is different than expected.";
        else if (packageOf(o) != pk)
            refusal = "Different packages!.";
        else if (gateOf(packageOf(o), rec::attrNumber(a)) != h)
            refusal = "Pin2 is from a different gate than expected.";
        if (refusal) {
            if (DebugMode)
                OutStr((std::string(refusal) + "\n").c_str());
            return 0;
        }
        gp.other = rec::attrNumber(a);
    }
    w.header();
    // Pins exchanged within one gate are not a gate swap. Returning before the pins are marked
    // leaves them to the second pass of writeSection2, which writes them as ChangePin lines.
    if (rec::compName(o) == rec::compName(c) && h == g)
        return 1;
    // The place named by the rename records comes first and the present one second: for gate A of
    // U1 whose records name gate B of U2, the line reads U2.B, then U1.A.
    w.out += "ChangeRef\t" + t(rec::compName(o)) + "." + t(rec::name(h)) + "\t" + t(rec::compName(c)) + "." +
             t(rec::name(g)) + "\n";
    w.changes = true;
    for (const GatePin& gp : list) {
        const std::string own = swapPinName(c, gp.pin), other = swapPinName(o, gp.other);
        // A pin that kept its name needs no line, because the gate line already moves it.
        if (own != other)
            w.out += "ChangePin\t" + t(rec::compName(o)) + "." + t(rec::name(h)) + "\t" + q(other) + "\t" + q(own) + "\n";
    }
    // Only the pins of c are marked. Those of o stay open, so the same swap is written again when
    // the loop reaches its side.
    for (const GatePin& gp : list)
        setHandled(c, gp.pin, true);
    return 1;
}

// The swap records of pins: (component, pin, other component's name, other pin).
struct PinSwap {
    int32_t comp, pin;
    std::string otherName;
    int32_t otherPin;
    bool handled;
};

std::vector<PinSwap> pinSwaps() {
    std::vector<PinSwap> swaps;
    const DbRec hdr = rec::header();
    for (int32_t c = 1; c <= hdr.compCount; ++c) {
        if (rec::isFreeVia(c))
            continue;
        // Pins count from 1 because the record at pin 0 holds the component's former name, not a
        // pin swap.
        for (int32_t p = 1, n = rec::padCount(c); p <= n; ++p) {
            const rec::Attr a = renameRecord(DbKind::Comp, c, p);
            if (!rec::attrText(a).empty() && rec::attrNumber(a) != 0)
                swaps.push_back({c, p, rec::attrText(a), rec::attrNumber(a),
                                 (getField(a.data(), AttrRec::flags) & kHandled) != 0});
        }
    }
    return swaps;
}

// Works in a fixed order: renamed components, then whole gates, then the pin swaps no gate
// accounted for, and last the removal of the marks. The pin pass relies on the marks set by the
// gate pass.
void writeSection2(SwapWriter& w) {
    const DbRec hdr = rec::header();
    for (int32_t c = 1; c <= hdr.compCount; ++c) {
        if (rec::isFreeVia(c))
            continue;
        const std::string was = rec::attrText(renameRecord(DbKind::Comp, c, 0));
        if (was.empty())
            continue;
        // Set before the tests below, so a record that yields no line, such as a component renamed
        // back to its old name, is still cleared at the end.
        w.changes = true;
        const std::string now = rec::compName(c);
        if ((getField(rec::comp(c).data(), CompRec::state) & CompStateNonElectric) || was == now)
            continue;
        w.header();
        w.out += "ChangeRef\t" + t(was) + "\t" + t(now) + "\n";
    }
    for (const PinSwap& s : pinSwaps()) {
        const int32_t o = CompFind(s.otherName.c_str());
        // A record that points at its own pin is no swap. The mark is read from the database
        // rather than from s, since GateSwapOut sets marks during this loop: for a four-pin gate
        // the first pin writes the swap and the other three are skipped.
        if ((o == s.comp && s.otherPin == s.pin) || renameRecordHandled(s.comp, s.pin))
            continue;
        // A missing partner is reported here once; the next pass skips it silently.
        if (o == 0) {
            reportMessage("Comp '" + s.otherName + "' (other side of gate swap) no longer exists");
            continue;
        }
        GateSwapOut(w, s.comp, o, gateOf(packageOf(s.comp), s.pin), gateOf(packageOf(o), s.otherPin));
    }
    // The list is built again so that s.handled includes the marks of the gate pass.
    for (const PinSwap& s : pinSwaps()) {
        const int32_t o = CompFind(s.otherName.c_str());
        if ((o == s.comp && s.otherPin == s.pin) || s.handled || o == 0)
            continue;
        const std::string which = rec::compName(o) + "." + std::to_string(s.otherPin) + " and " +
                                  rec::compName(s.comp) + "." + std::to_string(s.pin);
        const int16_t pk = packageOf(s.comp);
        // Of the remaining swaps, only one between two pins of the same gate on the same component
        // can be written. The others are reported and leave no line.
        if (o != s.comp) {
            reportMessage("External pin swap (" + which + ") not supported");
        } else if (gateOf(pk, s.pin) != gateOf(pk, s.otherPin)) {
            reportMessage("Out-of-gate pin swap (" + which + ") not supported");
        } else {
            w.header();
            w.out += "ChangePin\t" + t(rec::compName(s.comp)) + "." + t(rec::name(gateOf(pk, s.pin))) + "\t" +
                     q(swapPinName(s.comp, s.otherPin)) + "\t" + q(swapPinName(s.comp, s.pin)) + "\n";
            w.changes = true;
        }
    }
    // The marks live in the database records, so leaving them would make the next run skip these
    // swaps. They are removed before the file is closed, and so also when closing fails.
    for (const PinSwap& s : pinSwaps())
        if (s.handled)
            setHandled(s.comp, s.pin, false);
}

// The first string is the attribute name looked up in the INI file, the second the heading
// written. Each new name needs a branch in partValue, because a name without one gets the
// component's value.
constexpr const char* kPartColumns[][2] = {
    {"FOOTPRINT", "PCB Footprint"}, {"FPLIST", "FPLIST"},       {"COMPSIDE", "COMPSIDE"},
    {"COMPLOC", "COMPLOC"},         {"COMPROT", "COMPROT"},     {"COMPGROUP", "COMPGROUP"},
    {"COMPFIXED", "COMPFIXED"},     {"COMPLOCKED", "COMPLOCKED"}, {"COMPKEY", "COMPKEY"},
    {"DECOUPLER", "DECOUPLER"},     {"MEMORY", "MEMORY"},       {"COMPHEIGHT", "COMPHEIGHT"},
    {"VALUE", "VALUE"},
};
// These names serve as both lookup key and heading. A name without a branch in netValue would show
// the net's group.
constexpr const char* kNetColumns[] = {
    "ROUTELAYERS", "PLANELAYERS", "NETWEIGHT",  "VIAPERNET", "MINWIDTH", "MAXWIDTH", "WIDTHBYLAYER",
    "SPACINGBYLAYER", "CONNWIDTH", "RECONNTYPE", "TESTPOINT", "HIGHLIGHT", "NETLENGTH", "NETGROUP",
};

// Only the names matter here, not their numbers. Net and component names share one list, so a name
// found in either section switches on a column of that name in both tables.
std::vector<std::string> PropertyColumnsRead() {
    std::vector<std::string> on;
    for (const char* section : {"NETATTR", "SYMATTR"})
        for (const auto& [key, value] : iniSectionLines(section))
            on.push_back(upperText(key));
    return on;
}

// The list holds upper-case names, so key must be upper case too.
bool isOn(const std::vector<std::string>& on, const char* key) {
    return std::find(on.begin(), on.end(), key) != on.end();
}

std::string yesNo(bool v) {
    return v ? "YES" : "NO";
}

std::string scaled(double v, double scale) {
    return fmtDouble("%.3f", v * scale);
}

std::string partValue(const char* key, int32_t c, double scale) {
    const rec::Comp comp = rec::comp(c);
    const DbRec h = rec::header();
    const uint16_t state = getField(comp.data(), CompRec::state);
    const std::string k = key;
    if (k == "FOOTPRINT")
        return rec::originalFootprintName(getField(comp.data(), CompRec::footprint));
    if (k == "FPLIST") {
        std::string joined;
        for (const auto& a : rec::attrs(AttrKeyAlternateFootprint, DbKind::Comp, c, 0, false))
            joined += (joined.empty() ? "" : ",") + rec::attrText(a);
        return joined;
    }
    if (k == "COMPSIDE")
        return (state & CompStateMirrored) ? "BOT" : "TOP";
    // Positions are written relative to the datum. The cast makes the subtraction run in floating
    // point before the scale is applied.
    if (k == "COMPLOC")
        return "[" + scaled(double(getField(comp.data(), CompRec::x)) - h.datumX, scale) + "," +
               scaled(double(getField(comp.data(), CompRec::y)) - h.datumY, scale) + "]";
    // The rotation is stored in minutes of a degree: 5400 gives "90" and 5430 gives "90 30'".
    if (k == "COMPROT") {
        const int r = getField(comp.data(), CompRec::rotation);
        return r % 60 == 0 ? std::to_string(r / 60) : std::to_string(r / 60) + " " + std::to_string(r % 60) + "'";
    }
    if (k == "COMPGROUP")
        return std::to_string(getField(comp.data(), CompRec::group));
    if (k == "COMPFIXED")
        return yesNo(state & CompStateFixed);
    if (k == "COMPLOCKED")
        return yesNo(state & CompStateLocked);
    if (k == "COMPKEY")
        return yesNo(state & CompStateKey);
    if (k == "DECOUPLER")
        return yesNo(state & kCompDecoupler);
    if (k == "MEMORY")
        return yesNo(state & kCompMemory);
    if (k == "COMPHEIGHT") {
        // The height is the width field of the first component outline whose owner is the negated
        // component number. A negative height, or no such outline, gives 0.000.
        for (int32_t id = ObsCompFirst(c); id != 0; id = ObsNext(id)) {
            const auto* o = static_cast<const uint8_t*>(ObsGetPtr(id));
            if (getField(o, ObsRec::obsKind) == ObsKindComponentOutline && getField(o, ObsRec::owner) == -c) {
                const int32_t w = getField(o, ObsRec::width);
                return scaled(w > 0 ? w : 0, scale);
            }
        }
        return scaled(0, scale);
    }
    return rec::name(getField(comp.data(), CompRec::value));
}

// Lists the numbers from first to last for which the net has the attribute. With nick set they are
// layers, otherwise via padstacks, as the VIAPERNET call uses it.
std::string layerList(int key, int32_t net, int32_t first, int32_t last, bool nick) {
    std::string joined;
    for (int32_t l = first; l <= last; ++l) {
        rec::Attr a{};
        if (AttrGet(key, DbKind::Net, net, l, a.data()))
            joined += (joined.empty() ? "" : ",") + (nick ? rec::layerNick(l) : rec::padstackName(l));
    }
    return joined;
}

std::string netValue(const char* key, int32_t n, double scale) {
    const auto r = rec::net(n);
    const DbRec h = rec::header();
    const std::string k = key;
    if (k == "ROUTELAYERS") {
        const int32_t mask = getField(r.data(), NetRec::layerMask);
        std::string joined;
        bool all = true;
        // Layer l is bit l - 1 of the mask, and layers kept out of routing are ignored. When every
        // remaining layer is allowed the cell stays empty: with routing layers 1 and 4, mask 9
        // gives nothing, while mask 1 lists layer 1.
        for (int32_t l = 1; l <= h.layerCount; ++l) {
            if (rec::layerFlags(l) & kLayerNotRouted)
                continue;
            if (mask & (1 << (l - 1)))
                joined += (joined.empty() ? "" : ",") + rec::layerNick(l);
            else
                all = false;
        }
        return all ? std::string() : joined;
    }
    if (k == "PLANELAYERS")
        return layerList(AttrKeyNetLayer12, n, 1, h.layerCount, true);
    if (k == "NETWEIGHT")
        return std::to_string(getField(r.data(), NetRec::weight));
    if (k == "VIAPERNET")
        return layerList(AttrKeyNetVia, n, 1, h.viaPadstackCount, false);
    if (k == "MINWIDTH")
        return scaled(getField(r.data(), NetRec::minWidth), scale);
    if (k == "MAXWIDTH")
        return scaled(getField(r.data(), NetRec::maxWidth), scale);
    if (k == "WIDTHBYLAYER" || k == "SPACINGBYLAYER") {
        std::string joined;
        for (int32_t l = 1; l <= h.layerCount; ++l) {
            rec::Attr a{};
            // Layers without an own value are left out, so a cell may read "TOP=8.000,BOT=10.000"
            // on a board with more layers.
            if (AttrGet(k == "WIDTHBYLAYER" ? AttrKeyNetLayerWidth : AttrKeyNetLayer16, DbKind::Net, n, l, a.data()))
                joined += (joined.empty() ? "" : ",") + rec::layerNick(l) + "=" + scaled(rec::attrNumber(a), scale);
        }
        return joined;
    }
    if (k == "CONNWIDTH")
        return scaled(getField(r.data(), NetRec::width), scale);
    if (k == "RECONNTYPE") {
        const uint8_t style = getField(r.data(), NetRec::style);
        const char* names[] = {"NONE", "VERT", "HORZ", "MIN", "STD", "MAX", "ECL"};
        // The lowest set bit decides: style 16 gives STD, while 24 has bits 3 and 4 set and gives
        // MIN. No bit among the seven gives an empty cell.
        for (int b = 0; b < 7; ++b)
            if (style & (1 << b))
                return names[b];
        return {};
    }
    if (k == "TESTPOINT")
        return yesNo(getField(r.data(), NetRec::flags) & NetFlagTestPoint);
    if (k == "HIGHLIGHT")
        return yesNo(getField(r.data(), NetRec::flags) & NetFlagHighlight);
    if (k == "NETLENGTH")
        return scaled(NetRoutedLength(n, 0), scale);
    return std::to_string(getField(r.data(), NetRec::group));
}

} // namespace

// Reads the stored record on each call, so it sees marks set since a list from pinSwaps was made.
bool renameRecordHandled(int32_t comp, int32_t pin) {
    return (getField(renameRecord(DbKind::Comp, comp, pin).data(), AttrRec::flags) & kHandled) != 0;
}

int BackAnnotationOut(const std::string& file, bool append) {
    const DbRec h = rec::header();
    rec::Attr view{};
    const bool hasView = AttrGet(kAttrKeyView, kViewMajorKind, kViewMajorId, 0, view.data()) != 0;
    // Used only together with hasView. Values above 100 belong to a metric schematic and the rest
    // to an English one; 1 and 101 are the physical view.
    const int32_t v = rec::attrNumber(view);
    const bool metric = (h.flags & DbFlagMetric) != 0;
    // The units are checked before anything is written, so a refusal leaves any earlier file.
    if (hasView && v <= 100 && metric) {
        reportMessage("Warning: Capture is expecting english units. Please convert board.");
        return 0;
    }
    if (hasView && v > 100 && !metric) {
        reportMessage("Warning: Capture is expecting metric units. Please convert board.");
        return 0;
    }
    if (!reportOpen(file, append, 7632))
        return 0;
    // Both sorts run before the first walk over components and nets, and the header is read again
    // for the table loops further down.
    CompSort(0);
    NetSort(0);
    RptLineReset();
    RptCommentBanner(currentReportTitle(), reportDesignPath());
    SwapWriter w;
    w.out += ".Section1 Flags\n";
    if (hasView)
        w.out += std::string(v == 1 || v == 101 ? "View=Physical\n" : "View=Logical\n") + "DesignName=" +
                 t(rec::attrText(view)) + "\n";
    else
        w.out += "View=Unknown\n";
    w.out += ".End\n\n";
    writeSection2(w);
    if (w.section2)
        w.out += ".End\n\n";
    const std::vector<std::string> on = PropertyColumnsRead();
    const double ipb = h.inchesPerBase > 0 ? h.inchesPerBase : 1.0 / 60000;
    // Sizes come out in millimetres or mils, following the schematic view if there is one and
    // otherwise the board: 6000 units of 1/60000 inch give 2.540 or 100.000.
    const double scale = (hasView ? v > 100 : metric) ? ipb * 25.4 : ipb * 1000;
    w.out += ".Section3 UpdateProperties Parts\n\"{Reference}\"";
    // Headings and rows walk the same table with the same test, which keeps each cell under its
    // heading. A change to one loop must be made in the other.
    for (const auto& col : kPartColumns)
        if (isOn(on, col[0]))
            w.out += "\t\"" + std::string(col[1]) + "\"";
    w.out += "\n";
    const DbRec sorted = rec::header();
    for (int32_t c = 1; c <= sorted.compCount; ++c) {
        if (rec::isFreeVia(c))
            continue;
        w.out += q(rec::compName(c));
        for (const auto& col : kPartColumns)
            if (isOn(on, col[0]))
                w.out += "\t" + q(partValue(col[0], c, scale));
        w.out += "\n";
    }
    w.out += ".End\n\n.Section4 UpdateProperties Nets\n\"{Net Name}\"";
    for (const char* col : kNetColumns)
        if (isOn(on, col))
            w.out += "\t\"" + std::string(col) + "\"";
    w.out += "\n";
    for (int32_t n = 1; n <= sorted.netCount; ++n) {
        w.out += q(rec::netName(n));
        for (const char* col : kNetColumns)
            if (isOn(on, col))
                w.out += "\t" + q(netValue(col, n, scale));
        w.out += "\n";
    }
    w.out += ".End\n\n";
    reportPuts(w.out);
    // The swap records are cleared and the design saved only once the file is in place.
    if (!reportClose())
        return 0;
    if (DebugMode)
        OutStr("RenameListOut: Done\n");
    // Once these swaps are in the file, keeping their records would send them to the schematic a
    // second time.
    if (w.changes)
        renameRecordsClear(DbKind::Comp);
    // A fresh header is changed and put back, not h, which was read before the sorting and the
    // clearing.
    DbRec after = rec::header();
    after.modified = 1;
    DbPut(&after);
    const std::string design = reportDesignPath();
    // A design without a path is not saved and still counts as success. When saving fails the
    // result is 0, although the swap file is already in place and the records are cleared in
    // memory.
    if (!design.empty() && DbSave(design.c_str(), DbSaveDesign) != 1) {
        reportMessage("The design " + design + " could not be saved after the swap file was written.");
        return 0;
    }
    return 1;
}

int RptBackAnnotate() {
    ReportRun run;
    AskInterruptReset();
    // The schematic editor is started on the file only when it was written.
    return doOneReport("TWYBACK", "Torvy Backannotation File") && lastReportWritten();
}

} // namespace pcb::reports
