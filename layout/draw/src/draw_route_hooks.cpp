#include "pcb/draw/draw_route_hooks.h"

#include "pcb/draw/engine_window.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/route/route_hooks.h"

#include "pcb/host.h"

#include "boarddb/edit_store.h"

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
    // An undo in route mode has installed its level before the repaint: with no working set left
    // to draw, the whole view is drawn again.
    k.paintWorkingSet = [] {
        if (AltGetDepth() > 0)
            PaintAlt();
        else
            host().invalidateView();
    };
    k.toggleRubberBand = [] { PaintDragBox(); };
}

} // namespace pcb
