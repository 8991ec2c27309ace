// The padstack report (pin padstacks with the footprints and components that use them) and the
// unrouted connection report.
#include "pcb/reports/report_framework.h"
#include "pcb/reports/report_writers.h"

#include "report_records.h"
#include "report_text.h"

#include "pcb/preferences.h"
#include "pcb/statistics.h"

#include "boarddb/components.h"
#include "boarddb/footprints.h"

#include <cstring>

namespace pcb::reports {

using namespace boarddb;

namespace {

// Bit in a connection's flags. UnrouteReportOut looks at it only while preference 20 is set, and
// then leaves out the connections that carry it.
constexpr uint16_t kConnThroughPours = 0x100;

// Takes names from `list` at `at` into one line of at most 29 characters; a name equal to the
// one taken just before is skipped. True when the list's last entry was reached.
bool takeNames(const std::vector<std::string>& list, size_t& at, std::string& text, std::string& last) {
    // A piece that would pass the limit waits for the next line, but an empty line takes its first
    // piece regardless. A call with entries left therefore always advances `at`, which is what
    // ends the caller's loop. A name cut to 28 characters plus its comma gives 29, which fits the
    // 30-wide columns 6 and 25. Duplicates are judged after the cut.
    bool reachedEnd = false;
    while (at < list.size()) {
        const std::string name = list[at].substr(0, 28);
        if (name == last) {
            reachedEnd = ++at == list.size();
            continue;
        }
        const std::string piece = name + (at + 1 < list.size() ? "," : "");
        if (!text.empty() && text.size() + piece.size() > 29)
            break;
        text += piece;
        last = name;
        reachedEnd = ++at == list.size();
    }
    return reachedEnd;
}

} // namespace

int PadstackReportOut(const std::string& file, bool append) {
    if (!reportOpen(file, append, 10569))
        return 0;
    CompSort(0);
    const DbRec h = rec::header();
    RptLineReset();
    RptBanner("PADSTACK REPORT", reportDesignPath());
    reportPuts("Note: Footprint and Component names may be truncated.\n\n");
    RptFixedHeaderAdd(42);
    RptFixedHeaderAdd(6);
    RptFixedHeaderAdd(25);
    RptHeaderWrite();
    // Via padstacks hold the ids up to viaPadstackCount, so pin padstacks start right after them:
    // with 5 via padstacks and 12 in all, i runs from 6 to 12.
    for (int32_t i = h.viaPadstackCount + 1; i <= h.padstackCount; ++i) {
        RptFixedFieldAdd(42, reportClean(rec::padstackName(i), "", "padstack name"));
        std::vector<int32_t> footprints;
        std::vector<bool> marked(size_t(h.footprintCount) + 1, false);
        for (int32_t fp = 1; fp <= h.footprintCount; ++fp) {
            if (!CompSymNext(0, fp))
                continue;
            for (int32_t p = 1, n = SymPads(fp); p <= n; ++p)
                if (SymGetThru(fp, p) == i) {
                    footprints.push_back(fp);
                    marked[size_t(fp)] = true;
                    // One matching pad is enough. Without the break a footprint would enter the
                    // list once for each pad that shares the padstack.
                    break;
                }
        }
        if (footprints.empty()) {
            RptFixedFieldAdd(6, "<unused>");
            RptFixedFieldAdd(25, "<unused>");
            RptLineWrite();
            continue;
        }
        // RptSortIndex works on slots 1 to n, so slot 0 stays unused and the vector is one longer
        // than the list.
        std::vector<int32_t> index(footprints.size() + 1);
        for (size_t k = 1; k <= footprints.size(); ++k)
            index[k] = footprints[k - 1];
        if (footprints.size() > 1)
            RptSortIndex(index, int(footprints.size()), [](int32_t a, int32_t b) {
                // Sorting brings equal names together. takeNames compares a name just with the one
                // taken before it, so unsorted repeats would be printed again.
                const int c = std::strcmp(rec::originalFootprintName(a).c_str(), rec::originalFootprintName(b).c_str());
                return c < 0 ? -1 : c > 0 ? 1 : 0;
            });
        std::vector<std::string> fpNames, compNames;
        for (size_t k = 1; k <= footprints.size(); ++k)
            fpNames.push_back(reportClean(rec::originalFootprintName(index[k]), "", "footprint name"));
        for (int32_t c = 1; c <= h.compCount; ++c) {
            const int16_t fp = getField(rec::comp(c).data(), CompRec::footprint);
            if (fp > 0 && fp <= h.footprintCount && marked[size_t(fp)])
                compNames.push_back(reportClean(rec::compName(c), "", "reference designator"));
        }
        size_t fi = 0, ci = 0;
        std::string lastFp, lastComp;
        // The two lists advance independently until both are used up, and the shorter one leaves
        // its column blank. lastFp and lastComp live outside the loop so that a repeat is also
        // skipped across a line break.
        for (bool first = true; fi < fpNames.size() || ci < compNames.size(); first = false) {
            std::string fpText, compText;
            const bool lastFootprint = fi < fpNames.size() && takeNames(fpNames, fi, fpText, lastFp);
            takeNames(compNames, ci, compText, lastComp);
            if (!first)
                RptFixedFieldAdd(42, std::string(21, ' '));
            // The comma is added when another entry follows, even if that entry is then skipped as
            // a repeat. The names A, A would leave "A,", so the comma comes off once the end is
            // reached.
            if (lastFootprint && !fpText.empty() && fpText.back() == ',')
                fpText.pop_back();
            RptFixedFieldAdd(6, fpText);
            RptFixedFieldAdd(25, compText);
            RptLineWrite();
        }
    }
    return reportClose();
}

int UnrouteReportOut(const std::string& file, bool append) {
    if (!reportOpen(file, append, 10569))
        return 0;
    // The refill comes before the header and the connections are read, so the report describes the
    // state after it.
    PourRefillAll();
    const DbRec h = rec::header();
    RptLineReset();
    RptBanner("UNROUTE REPORT", reportDesignPath());
    for (int row : {12, 4, 5, 4, 5, 61})
        RptFixedHeaderAdd(row);
    RptHeaderWrite();
    const bool throughPours = UGetPreferenceFlag(20) != 0;
    rec::Conn c;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        c.load(id);
        if (c.fromComp() == c.toComp() && c.fromPin() == c.toPin())
            continue;
        if (throughPours && (c.flags() & kConnThroughPours))
            continue;
        const int32_t n = c.corners();
        for (int32_t k = 0; k + 1 < n; ++k) {
            const bool unrouted = c.layer(k) == 0;
            // Corner k's layer belongs to the segment from k to k + 1. A jump is a layer change
            // with no via at either corner. With four corners k runs from 0 to 2, but jumps are
            // tested for 0 and 1 alone, because the last corner starts no segment.
            const bool layerJump = c.layer(k) != 0 && c.layer(k + 1) != 0 && c.layer(k) != c.layer(k + 1) &&
                                   !c.via(k) && !c.via(k + 1) && k < n - 2;
            if (!unrouted && !layerJump)
                continue;
            RptFixedFieldAdd(22, reportClean(rec::netName(c.netId()), "", "net name"));
            RptLineWrite();
            RptFixedFieldAdd(12, "        ");
            RptFixedFieldAdd(4, RptCoordStr(c.x(k) - h.datumX));
            RptFixedFieldAdd(5, RptCoordStr(c.y(k) - h.datumY));
            RptFixedFieldAdd(4, RptCoordStr(c.x(k + 1) - h.datumX));
            RptFixedFieldAdd(5, RptCoordStr(c.y(k + 1) - h.datumY));
            const bool disabled = getField(rec::net(c.netId()).data(), NetRec::flags) & NetFlagDisabled;
            RptFixedFieldAdd(61, disabled ? "----- Net Disabled -----" : "----- Net Enabled -----");
            // The first call writes the coordinates; the second writes the now blank buffer, which
            // separates the entries.
            RptLineWrite();
            RptLineWrite();
        }
    }
    return reportClose();
}

} // namespace pcb::reports
