// Net-per-line reports: vias and test points, net length data with its per-net measures, the
// cross-reference net list and the configurable net list.
#include "pcb/reports/net_measures.h"
#include "pcb/reports/report_framework.h"
#include "pcb/reports/report_writers.h"

#include "report_records.h"
#include "report_text.h"

#include "pcb/preferences.h"

#include "boarddb/attr_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/errors.h"
#include "boarddb/free_vias.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace pcb::reports {

using namespace boarddb;

namespace {

// Tested together with preference flag 20 in skipsUnrouted; without that preference the bit has no
// effect on the lengths.
constexpr uint16_t kConnThroughPoursFlag = 0x100;
// The layer loops run from 1 to this number inclusive, so the per-layer arrays in NetTotals need a
// slot of that index.
constexpr int kLayerSlots = 30;

// Walks the net's chain of connections until it returns 0 and keeps the ids in chain order. A net
// without connections gives an empty list.
std::vector<int32_t> netConnections(int32_t net) {
    std::vector<int32_t> ids;
    for (int32_t c = ConnNetFirst(net); c != 0; c = ConnNetNext(c))
        ids.push_back(c);
    return ids;
}

// Tells which connections add nothing to the unrouted length: those that start and end on the same
// pin, and, while preference flag 20 is set, those that carry the flag above.
bool skipsUnrouted(const rec::Conn& c) {
    if (c.fromComp() == c.toComp() && c.fromPin() == c.toPin())
        return true;
    return UGetPreferenceFlag(20) && (c.flags() & kConnThroughPoursFlag);
}

} // namespace

// ---- per-net measures ----

NetTotals& netTotals() {
    // Built on the first call and kept for the life of the program, so sums from one report stay
    // until netTotalsReset clears them.
    static NetTotals t;
    return t;
}

void netTotalsReset() {
    NetTotals& t = netTotals();
    t.routed = t.unrouted = t.percent = 0;
    t.connections = 0;
    t.vias.clear();
    // Emptying the counts also makes netFreeVias count again at its next call; otherwise it would
    // answer from an earlier state of the design.
    t.freeVias.clear();
    t.layerTotals.fill(0);
    t.layerLengths.fill(0);
}

// Compares only the entries added since the last call with those kept at the same place, and
// returns how many were dropped in this call. The widest via stays, and of equal ones the first:
// widths 10, 20, 20 at one place drop the 10, then the second 20, and return 2.
int ViaTable::unique() {
    int removed = 0;
    for (; compared_ < entries_.size(); ++compared_) {
        ViaEntry& j = entries_[compared_];
        std::vector<size_t>& kept = kept_[{j.x, j.y}];
        // An entry of width 0 drops nothing and is kept, though a later one with a width can still
        // drop it. netViaTotal leaves zero widths out of its count.
        if (j.width != 0) {
            for (auto it = kept.begin(); it != kept.end();) {
                ViaEntry& i = entries_[*it];
                ++removed;
                if (i.width < j.width) {
                    // Dropped entries are flagged and stay in the list, because the kept lists
                    // hold positions in it that must remain valid.
                    i.removed = true;
                    it = kept.erase(it);
                } else {
                    j.removed = true;
                    break;
                }
            }
        }
        if (!j.removed)
            kept.push_back(compared_);
    }
    return removed;
}

// All three parts must go together: kept positions would point into the emptied list, and an old
// compared position would let new entries pass without comparison.
void ViaTable::clear() {
    entries_.clear();
    kept_.clear();
    compared_ = 0;
}

// Returns the net's length as text and, on the way, adds it to the report total and fills the
// lengths by layer. A second call for the same net would count it twice.
std::string netRoutedLen(int32_t net) {
    NetTotals& t = netTotals();
    const double total = NetRoutedLength(net, 0);
    // Only routing layers are written, so the slots of other layers keep what they held. Layer 0
    // in the call above asks for the length over all layers.
    for (int l = 1; l <= kLayerSlots; ++l)
        if (rec::layerFlags(l) & LevFlagRouting) {
            t.layerLengths[size_t(l)] = NetRoutedLength(net, l);
            t.layerTotals[size_t(l)] += t.layerLengths[size_t(l)];
        }
    t.routed += total;
    return RptLengthStr(total);
}

// Sums the straight distances between neighbouring corners that no trace joins. It leaves the
// totals alone, unlike netUnroutedLen, so it can be called freely.
double netUnroutedLength(int32_t net) {
    double sum = 0;
    rec::Conn c;
    for (int32_t id : netConnections(net)) {
        c.load(id);
        if (skipsUnrouted(c))
            continue;
        const int32_t n = c.corners();
        for (int32_t k = 0; k + 1 < n; ++k) {
            // A segment counts when its first corner has layer 0, or when the layer changes with
            // no via at either corner. The layer change is not tested on the last segment: with
            // four corners k runs from 0 to 2, and only 0 and 1 can be such a jump.
            const bool layerJump = c.layer(k) != 0 && c.layer(k + 1) != 0 && c.layer(k) != c.layer(k + 1) &&
                                   !c.via(k) && !c.via(k + 1) && k < n - 2;
            if (c.layer(k) == 0 || layerJump)
                sum += DistPointPoint(c.x(k), c.y(k), c.x(k + 1), c.y(k + 1));
        }
    }
    return sum;
}

std::string netUnroutedLen(int32_t net) {
    const double sum = netUnroutedLength(net);
    netTotals().unrouted += sum;
    return RptLengthStr(sum);
}

// Enters every via corner of the net and returns their number with repeats, since connections that
// meet in a via each list it. Callers who want distinct vias subtract what ViaTable::unique
// returns.
int netViaTableAdd(int32_t net) {
    const DbRec h = rec::header();
    int count = 0;
    rec::Conn c;
    for (int32_t id : netConnections(net)) {
        c.load(id);
        for (int32_t k = 0; k < c.corners(); ++k)
            if (c.via(k)) {
                netTotals().vias.add({c.width(k), c.x(k) - h.datumX, c.y(k) - h.datumY, false});
                ++count;
            }
    }
    return count;
}

int netFreeVias(int32_t net) {
    std::vector<int>& counts = netTotals().freeVias;
    // The first call counts the free vias of all nets in one pass over the components, and later
    // calls just look them up. The list has one slot more than there are nets, so it is never
    // empty once built, even in a design without nets.
    if (counts.empty()) {
        const DbRec h = rec::header();
        counts.assign(size_t(std::max<int16_t>(h.netCount, 0)) + 1, 0);
        for (int32_t c = 1; c <= h.compCount; ++c)
            if (FrViaIsFreeVia(c, FrViaMaskFreeVia)) {
                const int32_t n = FrViaGetNetId(c);
                if (n >= 1 && n <= h.netCount)
                    ++counts[size_t(n)];
            }
    }
    // A net number outside the list gives 0 instead of reading past it.
    return net >= 1 && net < int32_t(counts.size()) ? counts[size_t(net)] : 0;
}

// The net's vias also stay in the table, where netViaTotal finds them for the totals line.
std::string netViaCount(int32_t net) {
    const int v = netViaTableAdd(net);
    return std::to_string(v + netFreeVias(net));
}

int netConnectionCount(int32_t net) {
    return int(netConnections(net).size());
}

std::string netConnCount(int32_t net) {
    const int n = netConnectionCount(net);
    netTotals().connections += n;
    return std::to_string(n);
}

namespace {

// The share is taken of all connections in the design, so 5 of 40 give 12.50. A design without
// connections gives 0 and avoids the division.
double percentOf(int count) {
    const int total = rec::header().connCount;
    return total > 0 ? count * 100.0 / total : 0.0;
}

bool hasColumn(int code) {
    const auto& cols = reportColumns();
    // The search starts at slot 1, so the column in slot 0 is not considered, and the list must
    // hold at least that one.
    return std::any_of(cols.begin() + 1, cols.end(), [&](const ReportColumn& c) { return !c.attribute && c.code == code; });
}

} // namespace

std::string netConnPercent(int32_t net) {
    const int n = netConnectionCount(net);
    const double p = percentOf(n);
    netTotals().percent += p;
    // When column 23 is shown, netConnCount already adds the net's connections to the total;
    // adding them here as well would double it.
    if (!hasColumn(23))
        netTotals().connections += n;
    return fmtDouble("%0.2f", p);
}

// Counts the distinct vias with a width over all nets entered so far. Entries not yet compared are
// settled first, so it gives the same number whether or not the report called unique() for each
// net.
int netViaTotal() {
    NetTotals& t = netTotals();
    if (rec::header().netCount > 0)
        t.vias.unique();
    int n = 0;
    for (const ViaEntry& e : t.vias.entries())
        n += !e.removed && e.width > 0;
    return n;
}

// Takes the slot of a column, not its code, and gives the text for the totals line; columns
// without a total give an empty text. It is meant for after the last net, when the sums are
// complete.
std::string netTotalField(int column) {
    const NetTotals& t = netTotals();
    switch (reportColumns()[size_t(column)].code) {
    case 20:
        return RptLengthStr(t.routed);
    case 21:
        return RptLengthStr(t.unrouted);
    case 19: {
        // Counting the vias also empties the table, so the number can be had once per report.
        const int n = netViaTotal();
        netTotals().vias.clear();
        return std::to_string(n);
    }
    case 23:
        return std::to_string(t.connections);
    case 24:
        return fmtDouble("%0.2f", t.percent);
    default:
        return {};
    }
}

// ---- net length data ----

int NetLengthListOut(const std::string& file, bool append) {
    if (!reportOpen(file, append, 10367))
        return 0;
    NetSort(0);
    netTotalsReset();
    NetTotals& t = netTotals();
    const DbRec h = rec::header();
    RptLineReset();
    if (DebugMode)
        OutStr("Call Net List Data report\n");
    RptBanner("NET LENGTH DATA REPORT", reportDesignPath());
    for (int row : {12, 20, 21, 19, 23, 24})
        RptFixedHeaderAdd(row);
    RptHeaderWrite();
    for (int32_t n = 1; n <= h.netCount; ++n) {
        // Clears the lengths of the previous net, since netRoutedLen writes only the slots of
        // routing layers.
        t.layerLengths.fill(0);
        RptFixedFieldAdd(22, reportClean(rec::netName(n), "", "net name"));
        RptLineWrite();
        // Three connections that share one via enter it three times; unique() then drops two,
        // which leaves v at 1. Free vias are components, not corners of a connection, so they are
        // added afterwards.
        const int count = netConnectionCount(n);
        int v = netViaTableAdd(n);
        if (v > 0)
            v -= t.vias.unique();
        v += netFreeVias(n);
        RptFixedFieldAdd(12, "        ");
        // Has to come before the layer lines below, which read the lengths that this call stores.
        RptFixedFieldAdd(20, netRoutedLen(n));
        RptFixedFieldAdd(21, netUnroutedLen(n));
        RptFixedFieldAdd(19, std::to_string(v));
        RptFixedFieldAdd(23, std::to_string(count));
        // The plain count is used here instead of netConnCount and netConnPercent, so both totals
        // have to be added by hand further down.
        const double p = percentOf(count);
        RptFixedFieldAdd(24, fmtDouble("%0.2f", p));
        RptLineWrite();
        for (int l = 1; l <= kLayerSlots; ++l)
            if (rec::layerFlags(l) & LevFlagRouting) {
                RptFixedFieldAdd(12, rec::layerNick(l));
                RptFixedFieldAdd(20, RptLengthStr(t.layerLengths[size_t(l)]));
                RptLineWrite();
            }
        reportPuts("\n");
        t.connections += count;
        t.percent += p;
    }
    const int viaTotal = netViaTotal();
    reportPuts("\n");
    RptFixedFieldAdd(12, "     ");
    RptFixedFieldAdd(20, "----------------");
    RptFixedFieldAdd(21, "----------------");
    RptFixedFieldAdd(19, "------");
    RptFixedFieldAdd(23, "-----------");
    RptFixedFieldAdd(24, "----------");
    RptLineWrite();
    RptFixedFieldAdd(12, "TOTALS:");
    RptFixedFieldAdd(20, RptLengthStr(t.routed));
    RptFixedFieldAdd(21, RptLengthStr(t.unrouted));
    RptFixedFieldAdd(19, std::to_string(viaTotal));
    RptFixedFieldAdd(23, std::to_string(t.connections));
    RptFixedFieldAdd(24, fmtDouble("%0.2f", t.percent));
    RptLineWrite();
    // These are sums over all nets, gathered by netRoutedLen, where the loop above printed the
    // lengths of one net.
    for (int l = 1; l <= kLayerSlots; ++l)
        if (rec::layerFlags(l) & LevFlagRouting) {
            RptFixedFieldAdd(12, rec::layerNick(l));
            RptFixedFieldAdd(20, RptLengthStr(t.layerTotals[size_t(l)]));
            RptLineWrite();
        }
    t.vias.clear();
    return reportClose();
}

// ---- vias and test points ----

namespace {

// Gives the text for a via's side: eight characters for the test point mark, then THRU, the
// layer's nickname or NONE. The mark appears only in the via report, since the other report lists
// nothing but test points.
std::string viaSide(const rec::Conn& c, int32_t k, int32_t top, int32_t bot, bool viaReport) {
    const int v = c.via(k);
    std::string lead = viaReport && rec::isTestPointPadstack(v) ? "**TP**  " : "        ";
    if (top && bot && rec::padOn(v, top) && rec::padOn(v, bot))
        return lead + "THRU";
    // A via that is not through is named by the layer of the segment that arrives at it. At the
    // first corner, or when that segment has layer 0, the layer of the segment that leaves it is
    // used.
    int layer = k > 0 ? c.layer(k - 1) : 0;
    if (layer == 0)
        layer = c.layer(k);
    return lead + (layer == 0 ? std::string("NONE") : rec::layerNick(layer));
}

// The component name is fitted to seven characters, so that CONN1234 becomes CONN1.. and short
// names are filled with blanks. With the five characters of the side the text is twelve wide, as
// in viaSide for THRU.
std::string padSide(int32_t padstack, int32_t component, int32_t top, int32_t bot) {
    std::string name = rec::compName(component);
    if (name.size() > 7)
        name = name.substr(0, 5) + "..";
    name.resize(7, ' ');
    const bool onTop = top && rec::padOn(padstack, top), onBot = bot && rec::padOn(padstack, bot);
    return name + (onTop && onBot ? " THRU" : onTop ? " TOP " : onBot ? " BOT " : " NONE");
}

} // namespace

// One routine serves two reports: with viaSwitch 0 it lists only test points, otherwise all vias,
// including free vias. A missing TOP or BOT layer is 0, which the side functions take as having no
// pad there.
int ViaListOut(const std::string& file, bool append, int viaSwitch) {
    const int32_t top = LevNickFind("TOP"), bot = LevNickFind("BOT");
    if (!reportOpen(file, append, 10665))
        return 0;
    const bool viaReport = viaSwitch != 0;
    NetSort(0);
    const DbRec h = rec::header();
    RptLineReset();
    if (DebugMode)
        OutStr("Call Test Point report\n");
    RptBanner(viaReport ? "VIA REPORT" : "TEST POINT REPORT", reportDesignPath());
    for (int row : {12, 4, 5, 42, 18})
        RptFixedHeaderAdd(row);
    RptHeaderWrite();
    // Takes design coordinates and subtracts the datum only for printing; the set of places
    // already listed works on the raw values.
    auto line = [&](int32_t x, int32_t y, const std::string& padstack, const std::string& side) {
        RptFixedFieldAdd(12, "        ");
        RptFixedFieldAdd(4, RptCoordStr(x - h.datumX));
        RptFixedFieldAdd(5, RptCoordStr(y - h.datumY));
        RptFixedFieldAdd(42, padstack);
        RptFixedFieldAdd(18, side);
        RptLineWrite();
    };
    rec::Conn c;
    for (int32_t n = 1; n <= h.netCount; ++n) {
        bool found = false;
        RptFixedFieldAdd(22, reportClean(rec::netName(n), "", "net name"));
        RptLineWrite();
        // Every via and pad place of the net is listed once, however many of them the net has.
        std::set<std::tuple<int32_t, int32_t, int32_t>> seen;
        for (int32_t id : netConnections(n)) {
            c.load(id);
            for (int32_t k = 0; k < c.corners(); ++k) {
                const int v = c.via(k);
                // The padstack is part of the key, so two different padstacks at one place are
                // both listed.
                if (!v || !seen.insert({c.x(k), c.y(k), v}).second)
                    continue;
                if (!viaReport && !rec::isTestPointPadstack(v))
                    continue;
                found = true;
                line(c.x(k), c.y(k), rec::padstackName(v), viaSide(c, k, top, bot, viaReport));
            }
            // The pads at both ends of the connection are looked at as well. An end without a
            // component or with a pin number beyond its pads is skipped, since there is no pad
            // record to read.
            for (const auto& [comp, pin] : {std::pair{c.fromComp(), c.fromPin()}, std::pair{c.toComp(), c.toPin()}}) {
                if (comp <= 0 || pin <= 0 || pin > rec::padCount(comp))
                    continue;
                const rec::Pad pad = rec::pad(comp, pin);
                if (!((viaReport && rec::isFreeVia(comp)) || rec::isTestPointPadstack(pad.padstack)))
                    continue;
                // Set before the check for repeats, so a pad already listed still counts as found.
                found = true;
                if (seen.insert({pad.x, pad.y, pad.padstack}).second)
                    line(pad.x, pad.y, rec::padstackName(pad.padstack), padSide(pad.padstack, comp, top, bot));
            }
        }
        // A net with nothing to list still gets one line. In the test point report the net's flag
        // decides between Missing, where a test point is required, and N/A.
        if (!found) {
            const bool needs = getField(rec::net(n).data(), NetRec::flags) & NetFlagTestPoint;
            RptFixedFieldAdd(12, "        ");
            RptFixedFieldAdd(4, viaReport ? "No vias" : needs ? "Missing" : "N/A");
            RptFixedFieldAdd(5, "--");
            RptFixedFieldAdd(42, "--");
            RptFixedFieldAdd(18, "--      --");
            RptLineWrite();
        }
    }
    return reportClose();
}

// ---- cross reference ----

int XrefNetListOut(const std::string& file, bool append) {
    if (!reportOpen(file, append, 7582))
        return 0;
    CompSort(0);
    const DbRec h = rec::header();
    RptLineReset();
    if (DebugMode)
        OutStr("Call Net List report\n");
    RptBanner("CROSS REFERENCE NET LIST REPORT", reportDesignPath());
    for (int row : {1, 4, 5, 17})
        RptFixedHeaderAdd(row);
    RptHeaderWrite();
    // Built once for the whole design, so the connections of a pin are looked up instead of
    // searched for each pin.
    const rec::PinConnections byPin = rec::connectionsByPin();
    for (int32_t comp = 1; comp <= h.compCount; ++comp) {
        if (rec::isFreeVia(comp))
            continue;
        const std::string ref = reportClean(rec::compName(comp), "", "reference designator");
        for (int32_t p = 1, n = rec::padCount(comp); p <= n; ++p) {
            const rec::Pad pad = rec::pad(comp, p);
            const std::string x = RptCoordStr(pad.x - h.datumX), y = RptCoordStr(pad.y - h.datumY);
            const std::string pinText = ref + "." + rec::pinName(comp, p);
            std::string pending;
            std::vector<int32_t> nets;
            int j = 0;
            // Reads the number of nets at the moment of the call. The current net is already in
            // the list when a full line is written, so that line carries the mark as well.
            auto withMultiple = [&](std::string t) { return nets.size() > 1 ? t + " ** Multiple net pin **" : t; };
            static const std::vector<int32_t> none;
            const auto at = byPin.find({comp, p});
            for (const int32_t id : at == byPin.end() ? none : at->second) {
                const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
                const int16_t net = getField(r, ConnRec::net);
                const int32_t uid = getField(rec::net(net).data(), NetRec::uid);
                if (std::find(nets.begin(), nets.end(), uid) != nets.end())
                    break;
                nets.push_back(uid);
                const std::string name = reportClean(rec::netName(net), "", "net name");
                // Names are collected until the next one would bring the text to 60 characters.
                // Two names of 30 characters: the first takes 31 with its blank, and 31 + 30 = 61,
                // so it is written out and the second goes on a new line.
                if (pending.size() + name.size() >= 60) {
                    RptFixedFieldAdd(1, j == 0 ? pinText : "        ");
                    RptFixedFieldAdd(4, j == 0 ? x : "            ");
                    RptFixedFieldAdd(5, j == 0 ? y : "            ");
                    RptFixedFieldAdd(17, withMultiple(pending));
                    RptLineWrite();
                    pending.clear();
                    ++j;
                }
                pending += name + " ";
            }
            // j counts the lines already written for this pin. Only the first line shows the pin
            // and its coordinates; later ones have blanks in those fields.
            if (j == 0 || pending.empty()) {
                RptFixedFieldAdd(1, pinText);
                RptFixedFieldAdd(4, x);
                RptFixedFieldAdd(5, y);
                RptFixedFieldAdd(17, withMultiple(pending.empty() ? "<< unused >>" : pending));
            } else {
                RptFixedFieldAdd(1, "        ");
                RptFixedFieldAdd(4, "            ");
                RptFixedFieldAdd(5, "            ");
                RptFixedFieldAdd(17, withMultiple(pending));
            }
            RptLineWrite();
        }
        reportPuts("\n");
    }
    return reportClose();
}

// ---- configurable net list ----

namespace {

struct NetPin {
    // Component 0 stands for an end that is not on a pin; it is printed as Node.0.
    int32_t comp, pin;
};

std::string netPinText(const NetPin& p) {
    return p.comp == 0 ? std::string("Node.0") : rec::compName(p.comp) + "." + rec::pinName(p.comp, p.pin);
}

// Fills a column with texts from `from` on while they fit, at least one; the next not placed.
size_t fillColumn(const std::vector<std::string>& texts, size_t from, int width, std::string& out) {
    out.clear();
    size_t k = from;
    for (; k < texts.size(); ++k) {
        // The first text is placed even if it is wider than the column, as otherwise the caller's
        // loop for the continuation lines would never advance. With width 10, R1.1 and R2.1 fit (5
        // + 4 = 9), while R3.1 waits for the next line.
        if (k > from && int(out.size() + texts[k].size()) >= width)
            break;
        out += texts[k] + " ";
    }
    return k;
}

} // namespace

// Writes one block per net with the columns chosen for the report. The connection and pin lists
// may run over several lines, and the totals line at the end uses the sums that the field
// functions gathered on the way.
int NetListOut(const std::string& file, bool append) {
    if (!reportOpen(file, append, 9869))
        return 0;
    NetSort(0);
    if (!RptHasField(7))
        reportMessage(reportText(9870));
    const DbRec h = rec::header();
    RptLineReset();
    if (DebugMode)
        OutStr("Call Net List report\n");
    RptBanner(currentReportTitle(), reportDesignPath());
    const auto& cols = reportColumns();
    const int count = reportColumnCount();
    for (int slot = 0; slot <= count; ++slot)
        RptHeaderFieldAdd(slot);
    RptHeaderWrite();
    netTotalsReset();
    // A slot of -1 means that the list is not shown; the continuation loop then ignores it.
    int pinsSlot = -1, connsSlot = -1;
    for (int slot = 1; slot <= count; ++slot) {
        if (!cols[size_t(slot)].attribute && cols[size_t(slot)].code == 14)
            pinsSlot = slot;
        if (!cols[size_t(slot)].attribute && cols[size_t(slot)].code == 13)
            connsSlot = slot;
    }
    rec::Conn c;
    for (int32_t n = 1; n <= h.netCount; ++n) {
        // The texts of the net's connections, and its pins (each once) in natural order.
        std::vector<std::string> connTexts, pinTexts;
        std::vector<NetPin> pins;
        std::set<std::pair<int32_t, int32_t>> known;
        for (int32_t id : netConnections(n)) {
            c.load(id);
            connTexts.push_back(reportClean(connectionText(c.r.data()), "", "connection"));
            // A pin shared by several connections is taken once, and free vias are left out. The
            // connection texts above are not filtered in this way.
            for (const NetPin p : {NetPin{c.fromComp(), c.fromPin()}, NetPin{c.toComp(), c.toPin()}}) {
                if ((p.comp > 0 && rec::isFreeVia(p.comp)) || !known.insert({p.comp, p.pin}).second)
                    continue;
                pins.push_back(p);
            }
        }
        std::vector<int32_t> index(pins.size() + 1);
        for (size_t i = 1; i <= pins.size(); ++i)
            index[i] = int32_t(i);
        // Pins are ordered by component name, then by pin number, although the text shows the
        // pin's name. Ends without a component sort as Node with pin 0.
        RptSortIndex(index, int(pins.size()), [&](int32_t a, int32_t b) {
            const NetPin& x = pins[size_t(a - 1)];
            const NetPin& y = pins[size_t(b - 1)];
            const int r = NameNumCmp(x.comp ? rec::compName(x.comp) : "Node", y.comp ? rec::compName(y.comp) : "Node");
            return r != 0 ? r : NameNumCmp(std::to_string(x.comp ? x.pin : 0), std::to_string(y.comp ? y.pin : 0));
        });
        for (size_t i = 1; i <= pins.size(); ++i)
            pinTexts.push_back(reportClean(netPinText(pins[size_t(index[i] - 1)]), "", "pin"));
        // Both start at the end of their lists, which means nothing is left over; only a column
        // that is shown moves them back to where its first line stopped.
        size_t nextPin = pinTexts.size(), nextConn = connTexts.size();
        std::string text;
        for (int slot = 0; slot <= count; ++slot) {
            const ReportColumn& col = cols[size_t(slot)];
            if (col.attribute || col.code == 57) {
                if (col.code == 57) {
                    // When the net has several values for the attribute, the last one found is
                    // printed; with none the field stays empty.
                    const auto found = rec::attrs(AttrKeyUser, DbKind::Net, n, col.attrId);
                    RptLIneFieldAdd(slot, found.empty() ? std::string()
                                                        : reportClean(rec::attrText(found.back()), "", "net attribute"));
                }
                continue;
            }
            switch (col.code) {
            case 12:
                // The net name goes on a line of its own, and the column itself is filled with
                // blanks.
                RptFixedFieldAddToLine(22, reportClean(rec::netName(n), "", "net name"));
                RptLineWrite();
                RptLIneFieldAdd(slot, "        ");
                break;
            case 13:
                nextConn = fillColumn(connTexts, 0, col.width, text);
                RptLIneFieldAdd(slot, text);
                break;
            case 14:
                nextPin = fillColumn(pinTexts, 0, col.width, text);
                RptLIneFieldAdd(slot, text);
                break;
            case 19:
                // This and the measures below add to the totals while they give their text, so
                // only columns that are shown build up a sum.
                RptLIneFieldAdd(slot, netViaCount(n));
                break;
            case 20:
                RptLIneFieldAdd(slot, netRoutedLen(n));
                break;
            case 21:
                RptLIneFieldAdd(slot, netUnroutedLen(n));
                break;
            case 23:
                RptLIneFieldAdd(slot, netConnCount(n));
                break;
            case 24:
                RptLIneFieldAdd(slot, netConnPercent(n));
                break;
            // Group 0 is shown as a blank.
            case 59: {
                const int g = getField(rec::net(n).data(), NetRec::group);
                RptLIneFieldAdd(slot, g ? std::to_string(g) : std::string(" "));
                break;
            }
            default:
                break;
            }
        }
        RptLineWrite();
        // Lists that did not fit continue on lines of their own, the pins first.
        while ((pinsSlot >= 0 && nextPin < pinTexts.size()) || (connsSlot >= 0 && nextConn < connTexts.size())) {
            // Every slot gets a field, empty where nothing continues, so the texts stay under
            // their own headings. Each pass places at least one text of an unfinished list, which
            // brings the loop to its end.
            for (int slot = 0; slot <= count; ++slot) {
                std::string value;
                if (slot == pinsSlot && nextPin < pinTexts.size())
                    nextPin = fillColumn(pinTexts, nextPin, cols[size_t(slot)].width, value);
                else if (slot == connsSlot && nextConn < connTexts.size())
                    nextConn = fillColumn(connTexts, nextConn, cols[size_t(slot)].width, value);
                RptLIneFieldAdd(slot, value);
            }
            RptLineWrite();
        }
        reportPuts("\n");
    }
    // Must name the same codes that netTotalField can answer.
    auto summed = [&](int slot) {
        const ReportColumn& col = cols[size_t(slot)];
        return !col.attribute && (col.code == 19 || col.code == 20 || col.code == 21 || col.code == 23 || col.code == 24);
    };
    bool summable = false;
    for (int slot = 0; slot <= count; ++slot) {
        summable = summable || summed(slot);
        // Columns with a total get a rule as wide as the column. When there is none, this line
        // holds only empty fields and the totals line is left out.
        RptLIneFieldAdd(slot, summed(slot) ? std::string(size_t(cols[size_t(slot)].width), '-') : std::string());
    }
    RptLineWrite();
    if (summable) {
        for (int slot = 0; slot <= count; ++slot) {
            const ReportColumn& col = cols[size_t(slot)];
            RptLIneFieldAdd(slot, summed(slot) ? netTotalField(slot) : (!col.attribute && col.code == 12) ? "TOTALS:" : "");
        }
        RptLineWrite();
    }
    netTotals().vias.clear();
    return reportClose();
}

} // namespace pcb::reports
