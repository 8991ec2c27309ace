/*
 * Plugs the copy-routes and test-point commands into the shared hook tables, or takes them out
 * again. Copying is reachable both through the route mode hooks and through the track operations
 * table.
 */
#include "pcb/route/copy/copy_route_hooks.h"

#include "pcb/edit/track_tool.h"
#include "pcb/route/copy/copy_routes.h"
#include "pcb/route/copy/test_point_place.h"
#include "pcb/route/route_hooks.h"

namespace pcb {

namespace {

int copyFromArtwork() { return UrCopyRoutesFromView(); }

} // namespace

void installCopyRouteHooks(bool on) {
    RouteModeHooks& k = routeModeHooks();
    if (!on) {
        k.testPoints = nullptr;
        k.copyRoutes = nullptr;
        // Cleared only while it still points at this file's function, so an entry installed by
        // other code survives.
        if (trackOperations().copyRoutes == &copyFromArtwork)
            trackOperations().copyRoutes = nullptr;
        return;
    }
    k.testPoints = [](int) {
        TpAutoPlace();
        return 1;
    };
    k.copyRoutes = [](int) {
        int32_t box[4];
        bool shown = false;
        const auto& dragBox = routeModeHooks().dragBox;
        if (!dragBox || !dragBox(box, &shown) || !shown)
            return 0;
        return UrCopyRoutesFromView();
    };
    trackOperations().copyRoutes = &copyFromArtwork;
}

} // namespace pcb
