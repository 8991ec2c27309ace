/*
 * Fills or clears three hooks of the route mode, through which it can start the design cleanup and
 * the fanout; the cleanup hook ignores its argument and answers 1.
 */
#include "pcb/cleanup/cleanup_route_hooks.h"

#include "pcb/cleanup/cleanup.h"
#include "pcb/cleanup/fanout.h"
#include "pcb/route/route_hooks.h"

namespace pcb {

void installCleanupRouteHooks(bool on) {
    RouteModeHooks& k = routeModeHooks();
    if (!on) {
        k.cleanupDesign = nullptr;
        k.fanout = nullptr;
        k.preRouteFanout = nullptr;
        return;
    }
    k.cleanupDesign = [](int) {
        CleanupDesign();
        return 1;
    };
    k.fanout = [](int command) { return fanoutCommand(command); };
    k.preRouteFanout = [] { return PreRouteFanout(); };
}

} // namespace pcb
