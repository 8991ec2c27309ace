/*
 * Collects the active design's measurements into one record for the ordering and analysis dialogs,
 * mixing header fields with results of the measuring functions. Layer, mask and legend values from
 * the caller are passed along, and a negative layer count means the design's own is used.
 */
#include "pcb/shell/ordering_figures.h"

#include "pcb/shell/technology.h"

#include "boarddb/database.h"
#include "boarddb/net_rec.h"

namespace pcb {

ordering::DesignFigures orderingDesignFigures(int copperLayers, int topMask, int bottomMask, int topLegend,
                                              int bottomLegend) {
    DbRec h;
    DbGet(&h);
    ordering::DesignFigures d;
    d.copperLayers = copperLayers >= 0 ? copperLayers : copperLayerCount();
    // Shared by the width and spacing measurements, so each result has to be copied out before the
    // next call overwrites it.
    int found = 0;
    d.minTraceWidth = minimumNetWidth(found);
    d.hasNets = found != 0;
    // The stored width is in base units; the header's factor turns it into inches.
    d.defaultNetWidth = boarddb::getField(h.defaultNet, boarddb::NetRec::width) * h.inchesPerBase;
    d.minSpacing = minimumLayerSpacing(found);
    d.spacingMeasured = found != 0;
    int fromTable = 0;
    d.minHole = minimumDrillSize(fromTable);
    d.drillTableEmpty = h.drillSetting281 == 0;
    int several = 0;
    boardOutlineSize(d.yExtent, d.boardArea, d.xExtent, several);
    d.cutouts = several != 0;
    int advanced = 0;
    d.viaTechnology = viaTechnologies(advanced);
    d.advancedVias = advanced != 0;
    maskAndLegendSides(d.maskSides, d.legendSides, topMask, bottomMask, topLegend, bottomLegend);
    d.smdSides = componentSides();
    d.drillSizeCount = h.drillSetting281;
    // Both are needed: the metric flag and a display unit from 3 to 5.
    d.metric = (h.flags & DbFlagMetric) && h.displayUnit >= 3 && h.displayUnit <= 5;
    return d;
}

} // namespace pcb
