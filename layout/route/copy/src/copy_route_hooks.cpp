#include "pcb/route/copy/copy_route_hooks.h"

#include "pcb/route/copy/test_point_place.h"
#include "pcb/route/route_hooks.h"

namespace pcb {

void installCopyRouteHooks(bool on) {
    RouteModeHooks& k = routeModeHooks();
    if (!on) {
        k.testPoints = nullptr;
        return;
    }
    k.testPoints = [](int) {
        TpAutoPlace();
        return 1;
    };
}

} // namespace pcb
