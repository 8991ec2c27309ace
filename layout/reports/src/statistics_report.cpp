// The statistics report: the layout engine's design statistics as a table of 36 rows.
#include "pcb/reports/report_framework.h"
#include "pcb/reports/report_writers.h"

#include "report_records.h"
#include "report_text.h"

#include "pcb/statistics.h"

namespace pcb::reports {

namespace {

// A zero divisor prints "**" instead of dividing. The scale applies to the numerator, so 1 of 4
// with scale 100 and "%6.2f%%" gives " 25.00%".
std::string ratio(const char* format, double a, double b, double scale = 1) {
    return b == 0 ? std::string("**") : fmtDouble(format, a * scale / b);
}

// Fills the three columns declared by StatisticsOut and writes them as one line. A negative label
// stands for blanks, which is how statSeparator makes its spacer row.
void statRow(int label, const std::string& enabled, const std::string& total) {
    RptFixedFieldAdd(43, label < 0 ? std::string("  ") : reportText(label));
    RptFixedFieldAdd(44, enabled);
    RptFixedFieldAdd(45, total);
    RptLineWrite();
}

void statSeparator() {
    statRow(-1, "  ", "  ");
}

} // namespace

int StatisticsOut(const std::string& file, bool append) {
    if (!reportOpen(file, append, 10065))
        return 0;
    const DbRec h = rec::header();
    RptLineReset();
    RptBanner("STATISTICS REPORT", reportDesignPath());
    RptFixedHeaderAdd(43);
    RptFixedHeaderAdd(44);
    RptFixedHeaderAdd(45);
    RptHeaderWrite();
    // Runs before designStatistics() is read, so the rows show recalculated figures.
    recalc();
    const DesignStatistics& s = designStatistics();
    // Without a positive scale in the header, one base unit counts as 1/60000 inch. Display units
    // 3, 4 and 5 then turn f into centimetres: 600000 units print as 10.0 inches or 25.4 cm.
    double f = h.inchesPerBase > 0 ? h.inchesPerBase : 1.0 / 60000;
    if (h.displayUnit == 3 || h.displayUnit == 4 || h.displayUnit == 5)
        f *= 2.54;
    // An area needs the length factor twice; the length rows at the end use it once.
    const double area = s.boardArea * f * f;
    // Fifteen pins count as one equivalent IC, so 150 pins give 10.0.
    const double pe = double(s.pins.enabled) / 15, pt = double(s.pins.all) / 15;
    auto count = [](long v) { return fmtInt("%7ld", v); };
    auto percent = [](double a, double b) { return ratio("%6.2f%%", a, b, 100); };
    // The area has no separate enabled figure, so both columns show the same value. The design
    // time and the footprint, padstack and obstacle counts do likewise.
    statRow(11224, fmtDouble("%7.1f", area), fmtDouble("%7.1f", area));
    statRow(11228, fmtDouble("%7.1f", pe), fmtDouble("%7.1f", pt));
    statRow((h.flags & DbFlagMetric) ? 11229 : 11230, ratio("%7.2f", area, pe), ratio("%7.2f", area, pt));
    statRow(11226, count(s.pins.enabled), count(s.pins.all));
    statRow(11188, count(s.routingLayers), count(h.layerCount));
    statRow(11245, count(s.errorsNotKnownGood), count(h.errorCount));
    const long ms = h.hostSetting228;
    char time[64];
    // Milliseconds become hours and whole minutes, with leftover seconds dropped: 3725000 prints
    // as 1:02.
    std::snprintf(time, sizeof time, "%4ld:%02d", ms / 3600000, int(ms / 60000 % 60));
    statRow(11253, time, time);
    statSeparator();
    // Each column is measured against its own base: enabled components on the left, the header's
    // full count on the right. With no components the cell shows "**".
    statRow(11186, percent(double(s.placed.enabled), double(s.components.enabled)),
            percent(double(s.placed.all), double(h.compCount)));
    statRow(11185, count(s.placed.enabled), count(s.placed.all));
    statRow(11187, count(s.offBoard.enabled), count(s.offBoard.all));
    statRow(11189, count(s.hidden.enabled), count(s.hidden.all));
    statRow(11191, count(s.cluster.enabled), count(s.cluster.all));
    statSeparator();
    const double enabledConns = double(s.enabledConnections), allConns = double(h.connCount);
    statRow(11246, count(s.complete.enabled), count(s.complete.all));
    statRow(11248, percent(double(s.complete.enabled), enabledConns), percent(double(s.complete.all), allConns));
    statRow(11249, count(s.unrouted.enabled), count(s.unrouted.all));
    statRow(11250, percent(double(s.unrouted.enabled), enabledConns), percent(double(s.unrouted.all), allConns));
    statRow(11251, count(s.remaining.enabled), count(s.remaining.all));
    statRow(11252, percent(double(s.remaining.enabled), enabledConns), percent(double(s.remaining.all), allConns));
    statSeparator();
    statRow(11257, count(s.vias.enabled), count(s.vias.all));
    statRow(11203, count(s.testPoints.enabled), count(s.testPoints.all));
    // The divisor is completed plus partially routed connections, so wholly unrouted ones do not
    // lower the figure: 30 vias over 8 and 2 give 3.00.
    statRow(11259, ratio("%7.2f", double(s.vias.enabled), double(s.complete.enabled + s.remaining.enabled)),
            ratio("%7.2f", double(s.vias.all), double(s.complete.all + s.remaining.all)));
    statRow(11232, count(s.routedSegments.enabled), count(s.routedSegments.all));
    statSeparator();
    statRow(11242, count(s.enabledConnections), count(h.connCount));
    statRow(11240, count(s.enabledNets), count(h.netCount));
    statRow(11238, count(s.components.enabled), count(h.compCount));
    statRow(11236, count(h.footprintCount), count(h.footprintCount));
    statRow(11234, count(h.padstackCount), count(h.padstackCount));
    statRow(11244, count(h.obsCount), count(h.obsCount));
    statSeparator();
    statRow(11254, fmtDouble("%7.1f", s.firstToLast.enabled * f), fmtDouble("%7.1f", s.firstToLast.all * f));
    statRow(11255, fmtDouble("%7.1f", s.routedLength.enabled * f), fmtDouble("%7.1f", s.routedLength.all * f));
    statRow(11256, fmtDouble("%7.1f", s.unroutedLength.enabled * f), fmtDouble("%7.1f", s.unroutedLength.all * f));
    // The result is that of closing the file, so a failure at that point reaches the caller.
    return reportClose();
}

} // namespace pcb::reports
