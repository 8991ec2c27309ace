// The rename list: renamed and swapped designators, moved pins and renamed nets, from the
// design's rename records (attributes of key 3).
#include "pcb/reports/report_framework.h"
#include "pcb/reports/report_writers.h"

#include "rename_records.h"
#include "report_records.h"
#include "report_text.h"

#include "pcb/messages.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/errors.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"

namespace pcb::reports {

using namespace boarddb;

rec::Attr renameRecord(int kind, int32_t owner, int32_t pin) {
    // The record starts zeroed and AttrGet's result is not checked. Callers instead take an empty
    // old name to mean that nothing was renamed.
    rec::Attr a{};
    AttrGet(AttrKeyFlagged3, kind, owner, pin, a.data());
    return a;
}

int renameRecordsClear(int majorKind) {
    // Gathered first: putting records while a search walks them would disturb the walk.
    std::vector<rec::Attr> all;
    rec::Attr a{};
    AttrSearch(AttrKeyFlagged3, majorKind, 0, 0);
    while (AttrNext(a.data()))
        if (getField(a.data(), AttrRec::key) == AttrKeyFlagged3)
            all.push_back(a);
    for (rec::Attr& r : all) {
        // The records are put back without text and with number 0 instead of being deleted. The
        // list functions below skip an empty old name, so an emptied record counts as no rename.
        setField(r.data(), AttrRec::text, 0);
        setField(r.data(), AttrRec::number, 0);
        AttrPut(r.data());
    }
    return int(all.size());
}

namespace {

std::string cleanName(const std::string& name) {
    return reportClean(name, "", "name");
}

std::string oldName(int32_t component) {
    return rec::attrText(renameRecord(DbKind::Comp, component, 0));
}

std::string writeCompIs(int32_t count) {
    std::string out;
    for (int32_t i = 1; i <= count; ++i) {
        const std::string was = oldName(i), now = rec::compName(i);
        if (!was.empty() && was != now)
            out += cleanName(now) + " <- " + cleanName(was) + "\n";
    }
    return out;
}

std::string writeCompSwap(int32_t count) {
    std::string out;
    // Indexed by component id, slot 0 unused. A component is marked when it starts a chain or is
    // reached by one, so later passes of the loop do not start a second chain from it.
    std::vector<bool> marked(size_t(count) + 1, false);
    for (int32_t i = 1; i <= count; ++i) {
        if (marked[size_t(i)])
            continue;
        marked[size_t(i)] = true;
        const std::string was = oldName(i), now = rec::compName(i);
        if (was.empty() || was == now)
            continue;
        out += cleanName(now);
        const int32_t c = CompFind(was.c_str());
        // No present component bears the old name, so there is nothing to follow and the entry
        // ends with that name.
        if (c == 0) {
            out += " <- " + cleanName(was) + "\n";
            continue;
        }
        marked[size_t(c)] = true;
        // Two components that traded names: if R1 was R2 and R2 was R1, the line is "R1 <> R2".
        if (oldName(c) == now) {
            out += " <> " + cleanName(rec::compName(c)) + "\n";
            continue;
        }
        out += " <- " + cleanName(rec::compName(c));
        // A chain that neither returns nor ends stops after as many steps as there are components.
        int32_t f = c;
        // Follows the old names from component to component until the start comes round again. If
        // R1 was R2, R2 was R3 and R3 was R1, the line reads "R1 <- R2 <- R3 <- R1". The break at
        // k = 5, 10 and so on leaves six names on the first line and five on each full line after
        // it.
        for (int k = 1; f != 0 && f != i && k <= count; ++k) {
            marked[size_t(f)] = true;
            if (k % 5 == 0)
                out += "\n   ";
            const std::string fWas = oldName(f);
            out += " <- " + cleanName(fWas);
            f = fWas.empty() ? 0 : CompFind(fWas.c_str());
        }
        out += "\n";
    }
    return out;
}

std::string writePinWas(int32_t count) {
    // Collected once, since the list is scanned again for each pin of each component. Records with
    // minor id 0 hold a component's old designator and are left out.
    std::vector<rec::Attr> pinRecords;
    for (const rec::Attr& a : rec::attrs(AttrKeyFlagged3, DbKind::Comp, 0, 0, false))
        if (getField(a.data(), AttrRec::minorId) != 0)
            pinRecords.push_back(a);
    std::string out;
    for (int32_t i = 1; i <= count; ++i) {
        const std::string name = rec::compName(i);
        if (DebugMode)
            OutStr(("writePinWas: comp=" + name + "\n").c_str());
        for (int32_t j = 1, n = rec::padCount(i); j <= n; ++j)
            for (const rec::Attr& a : pinRecords) {
                // The record sits on the pin's present place and its text and number give the
                // former one. A record on U2 pin 3 holding U1 and 5 is therefore printed under U1
                // pin 5, as "U1.5 -> U2.3" where the pin names equal the numbers.
                if (rec::attrText(a) != name || rec::attrNumber(a) != j)
                    continue;
                const int32_t e = getField(a.data(), AttrRec::majorId), pin = getField(a.data(), AttrRec::minorId);
                if (e == i && pin == j)
                    continue;
                out += cleanName(name + "." + rec::pinName(i, j)) + " -> " + cleanName(rec::compName(e) + "." + rec::pinName(e, pin)) + "\n";
            }
    }
    return out;
}

std::string writePinIs(int32_t count) {
    std::string out;
    for (int32_t i = 1; i <= count; ++i) {
        if (DebugMode)
            OutStr(("writePinIs: comp=" + rec::compName(i) + "\n").c_str());
        for (int32_t j = 1, n = rec::padCount(i); j <= n; ++j) {
            const rec::Attr a = renameRecord(DbKind::Comp, i, j);
            const std::string was = rec::attrText(a);
            const int32_t q = rec::attrNumber(a);
            if (was.empty() || q == 0)
                continue;
            // When the old component no longer exists its pin names cannot be looked up either, so
            // the line shows "?" and the bare pin number, as in "U1.5 <- ?.3".
            const int32_t d = CompFind(was.c_str());
            if (d == i && q == j)
                continue;
            out += rec::compName(i) + "." + rec::pinName(i, j) + " <- " + (d ? rec::compName(d) : std::string("?")) +
                   "." + (d ? rec::pinName(d, q) : std::to_string(q)) + "\n";
        }
    }
    return out;
}

std::string writeNetIs(int32_t count) {
    std::string out;
    for (int32_t n = 1; n <= count; ++n) {
        const std::string was = rec::attrText(renameRecord(DbKind::Net, n, 0)), now = rec::netName(n);
        if (!was.empty() && was != now)
            out += "\"" + cleanName(now) + "\" <- \"" + cleanName(was) + "\"\n";
    }
    return out;
}

} // namespace

int RenameListOut(const std::string& file, bool append) {
    if (!reportOpen(file, append, 10766))
        return 0;
    // The answer is taken up front but acted on only after the report has been closed
    // successfully.
    const bool clear = UAskYesNo(reportText(10767)) != 0;
    // The sections walk ids upwards and do no sorting of their own, so the order their headings
    // promise rests on these two calls.
    CompSort(0);
    NetSort(0);
    const DbRec h = rec::header();
    RptLineReset();
    if (DebugMode)
        OutStr("RenameListOut: Starting\n");
    RptBanner("RENAME LIST REPORT", reportDesignPath());
    std::string out;
    out += "\n* Component IS Report\n* Sorted by new name\n" + writeCompIs(h.compCount);
    out += "\n* Comp Swap Report\n* Every modified reference designator occurs exactly once\n"
           "* Sorted by first component of cycle\n" +
           writeCompSwap(h.compCount);
    out += "\n* Pin WAS Report\n* Sorted by old name\n" + writePinWas(h.compCount);
    out += "\n* Pin IS Report\n* Sorted by new name\n" + writePinIs(h.compCount);
    out += "\n* NET IS Report\n* Sorted by new name\n" + writeNetIs(h.netCount);
    reportPuts(out);
    if (!reportClose())
        return 0; // the records stay: the list that would show them was not written
    if (DebugMode)
        OutStr("RenameListOut: Done\n");
    if (clear)
        renameRecordsClear(0);
    return 1;
}

} // namespace pcb::reports
