// The tools of this folder handed to the route tool.
#include "pcb/route/edit/route_edit.h"

#include "pcb/route/edit/corner_move.h"
#include "pcb/route/edit/steer_point.h"
#include "pcb/route/edit/steering.h"

#include "pcb/route/edit/route_map_display.h"
#include "pcb/route/edit/route_selection.h"
#include "pcb/route/edit/segment_drag.h"
#include "pcb/route/edit/unroute.h"
#include "pcb/route/interactive/route_edit_hooks.h"

namespace pcb {

// Fills the route tool's hook table with thin forwarders to the selection, unroute, drag, corner
// move, steering and map painting tools, or resets the whole table to its defaults when `on` is
// false.
void installRouteEdit(bool on) {
    RouteEditHooks& h = routeEditHooks();
    if (!on) {
        h = RouteEditHooks{};
        return;
    }
    h.select = [](int end) { return SelStart(end); };
    h.unrouteHeld = [](int command) { return UnrouteSel(command); };
    h.unrouteArea = [](int command) { return UnrutArea(command); };
    h.drag = [](int remember) { return DragInit(remember); };
    h.cornerMove = [](int mayMove) { return MoveCornerStart(mayMove); };
    h.steerPoint = [] { return BandInit(); };
    h.steer = [](int tool) { return SteerInit(tool); };
    // The painter is looked up at each call, not at installation, so a pixel hook set later is
    // still the one used.
    h.routeMap = [](int command) { PaintRouteMap(command, routeMapPainter()); };
}

} // namespace pcb
