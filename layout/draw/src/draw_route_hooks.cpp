#include "pcb/draw/draw_route_hooks.h"

#include "pcb/draw/engine_window.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/route/route_hooks.h"

namespace pcb {

void installDrawRouteHooks(bool on) {
    RouteModeHooks& k = routeModeHooks();
    if (!on) {
        k.paintConn = nullptr;
        k.paintWorkingSet = nullptr;
        k.toggleRubberBand = nullptr;
        return;
    }
    k.paintConn = [](const uint8_t* conn) { PaintConn(conn); };
    k.paintWorkingSet = PaintAlt;
    k.toggleRubberBand = [] { PaintDragBox(); };
}

} // namespace pcb
