/*
 * Connects route mode to the drawing code by filling the shared hook table with small forwarding
 * functions, or by clearing it again. The hooks capture nothing and look up the current view,
 * header or working set when called, so they stay valid when the view changes. Those that report
 * pointer state return false and leave their outputs untouched when there is no view or window.
 */
#include "pcb/draw/draw_route_hooks.h"

#include "pcb/draw/canvas.h"
#include "pcb/draw/engine_window.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/route/route_hooks.h"

#include "pcb/host.h"

#include "boarddb/comp_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <vector>

namespace pcb {

// Both branches must name the same hooks: one set below but not cleared here would stay installed
// after switching off.
void installDrawRouteHooks(bool on) {
    RouteModeHooks& k = routeModeHooks();
    if (!on) {
        k.paintConn = nullptr;
        k.paintWorkingSet = nullptr;
        k.toggleRubberBand = nullptr;
        k.paintConnSegs = nullptr;
        k.paintRubberBand = nullptr;
        k.paintPad = nullptr;
        k.rawPointer = nullptr;
        k.dragBox = nullptr;
        k.paintPoint = nullptr;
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
    // PaintDragBox draws by XOR, so one call shows the box and the next removes it.
    k.toggleRubberBand = [] { PaintDragBox(); };
    k.paintConnSegs = [](const uint8_t* conn, int erase, int first, int last, int highlight) {
        PaintConnSegs(conn, erase, first, last, highlight);
    };
    k.paintRubberBand = [](int action, const uint8_t* conn) { PaintConnRubber(action, conn); };
    k.paintPad = [](int comp, int pin, int mode) {
        DbRec h;
        DbGet(&h);
        // Components are numbered from 1; other numbers are dropped before a record is fetched.
        if (comp < 1 || comp > h.compCount)
            return;
        std::vector<uint8_t> c(size_t{boarddb::CompRec::size});
        AltGet(boarddb::DbKind::Comp, comp, c.data());
        PaintPad(pin, mode, c.data(), comp);
    };
    k.rawPointer = [](int32_t* x, int32_t* y) {
        const EngineView* v = currentView();
        if (!v || !v->window)
            return false;
        *x = v->pointer.cursorX;
        *y = v->pointer.cursorY;
        return true;
    };
    k.paintPoint = [](int32_t x, int32_t y, int colour) { PaintPoint(x, y, colour); };
    k.dragBox = [](int32_t box[4], bool* shown) {
        const EngineView* v = currentView();
        if (!v || !v->window)
            return false;
        const WindowPointer& p = v->pointer;
        // The drag may run in any direction, so the corners are sorted: pressed at (50, 10) with
        // the box point at (20, 40) gives 20, 10, 50, 40.
        box[0] = std::min(p.pressX, p.boxX), box[1] = std::min(p.pressY, p.boxY);
        box[2] = std::max(p.pressX, p.boxX), box[3] = std::max(p.pressY, p.boxY);
        *shown = p.boxShown;
        return true;
    };
}

} // namespace pcb
