// Workspace unit conversion.
#include "pcb/board_edit/workspace_units.h"

#include "pcb/edit/edit_context.h"
#include "pcb/messages.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/rescale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pcb {

// The tolerance is absolute, which suits inches per base unit: the smallest value in workspaceUnit
// is about 4e-7, far above 1e-12.
int RealEqual(double a, double b) {
    return a == b || std::fabs(a - b) < 1e-12 ? 1 : 0;
}

// Choices other than 0 and 2 get the middle row. Imperial choice 2, for example, gives 1/960000
// inch per unit, resolution 960 and a 60 inch workspace.
WorkspaceUnit workspaceUnit(bool metric, int choice) {
    if (metric) {
        const int n = choice == 0 ? 1 : choice == 2 ? 100 : 10;
        const double mm = choice == 0 ? 80000 : choice == 2 ? 800 : 8000;
        return {0.00003937007874015748 / n, n, mm / 25.4};
    }
    const int n = choice == 0 ? 1 : choice == 2 ? 16 : 8;
    const double inches = choice == 0 ? 1000 : choice == 2 ? 60 : 120;
    return {0.00001666666666666667 / n, 60 * n, inches};
}

namespace {

int convert(bool metric, int choice) {
    DbRec h;
    DbGet(&h);
    const bool wasMetric = (h.flags & DbFlagMetric) != 0;
    const WorkspaceUnit u = workspaceUnit(metric, choice);
    if (wasMetric == metric && h.resolution == u.resolution && RealEqual(h.inchesPerBase, u.inchesPerBase))
        return 1;
    // Both values are divisors or scale factors below. The negated comparison also rejects a NaN.
    if (h.resolution <= 0 || !(h.inchesPerBase > 0)) {
        edit::refuse("The design's units are not valid; it was not converted.");
        return 0;
    }
    // Within one system the whole-number resolutions give a clean factor, such as 480 to 960 = 2.
    // Across systems, or when the stored unit disagrees with its resolution, the ratio of unit
    // sizes is used: 1/480000 to 1/254000 inch gives about 0.529.
    double factor = double(u.resolution) / h.resolution;
    const double ratio = h.inchesPerBase / u.inchesPerBase;
    if (wasMetric != metric || !RealEqual(ratio, factor))
        factor = ratio;
    // Everything must stay inside the new workspace (the absolute size of the furthest point
    // from the origin, either side).
    DbCalcAllMinMax();
    DbGet(&h);
    const double furthest = std::max({std::fabs(double(h.minX)), std::fabs(double(h.maxX)), std::fabs(double(h.minY)),
                                      std::fabs(double(h.maxY))});
    const double limit = u.sizeInches / u.inchesPerBase;
    // The second limit is 2^30 - 1, so the difference between two coordinates still fits in 32
    // bits.
    if (furthest * factor > limit || furthest * factor > 1073741823.0) {
        DbCalcMinMax(1, 0);
        edit::refuse("The design will not fit in the requested workspace; it was not converted.", 5);
        return 0;
    }
    DbCalcMinMax(1, 0);
    DbScale(factor, 0, 0);
    // Read again after scaling, so that the DbPut below does not write back a header from before
    // it.
    DbGet(&h);
    if (metric)
        h.flags = uint16_t(h.flags | DbFlagMetric);
    else
        h.flags = uint16_t(h.flags & ~DbFlagMetric);
    h.resolution = u.resolution;
    h.inchesPerBase = u.inchesPerBase;
    // Odd grids go up by one, 13 to 14 for instance, so that half a grid step is a whole number.
    for (int32_t* g : {&h.gridDiv, &h.viaGrid, &h.placeGrid[0], &h.placeGrid[1], &h.shapeGrid[0], &h.shapeGrid[1]})
        if (*g % 2)
            *g += 1;
    DbPut(&h);
    UStatusShow(metric ? "The design now has a metric workspace." : "The design now has an imperial workspace.");
    return 1;
}

} // namespace

int DesignSetImperial(int choice) {
    return convert(false, choice);
}

int DesignSetMetric(int choice) {
    return convert(true, choice);
}

} // namespace pcb
