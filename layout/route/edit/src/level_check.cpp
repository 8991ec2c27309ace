// The rule checks of an open edit level for the route editing tools.
#include "edit_internal.h"

#include "pcb/drc/checks.h"
#include "pcb/drc/working_set.h"
#include "pcb/quad_tree.h"
#include "pcb/route/interactive/manual_install.h"
#include "pcb/route/route_mode.h"

namespace pcb::redit {

int levelKeepsRules() {
    const RouteSwitches& sw = routeSwitches();
    if (sw.routerActive && sw.mapValid)
        return RouteCheckWorkingSet(0);
    // The rule checks' refresh sets the router's state up afresh: the held route is kept.
    const MzGoal held = mzGoal();
    const bool own = mzQTreeValid == 0;
    if (own) {
        MzQTreeInit();
        if (!mzQTreeValid)
            return 0;
        DrcRefresh();
    }
    MzQTreeUpdateAlt();
    const int ok = CheckAlt(0) == 1 ? 1 : 0;
    if (own)
        MzQTreeClose();
    mzGoal() = held;
    return ok;
}

void holdSegment(int32_t id, int seg) {
    MzGoal& g = mzGoal();
    g.connId = int16_t(id);
    g.objIndex = rtool::objIndexOf(id);
    g.crn1Index = int16_t(seg);
    g.crn2Index = int16_t(seg + 1);
}

} // namespace pcb::redit
