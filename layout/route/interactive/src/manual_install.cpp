// The clearance check of a manual step over the open level.
#include "pcb/route/interactive/manual_install.h"

#include "route_tool_internal.h"

#include "pcb/drc/online_check.h"
#include "pcb/preferences.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"

namespace pcb {

int RouteCheckWorkingSet(int checkMode) {
    (void)checkMode;
    const RouteSwitches& sw = routeSwitches();
    // Without the router's map there is nothing to test against: the rule checks of the
    // artwork mode judge the copper there.
    if (!sw.routerActive || !sw.mapValid)
        return 1;
    return RouteInstallCheck();
}

int RouteStepCheck(int checkMode) {
    if (preferences().ALLOW_DRC_ERRORS == 1 && OnlineDrcCheck(5, 1) != 0)
        return 1;
    return RouteCheckWorkingSet(checkMode);
}

} // namespace pcb
