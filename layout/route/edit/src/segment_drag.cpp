// The segment drag tool: the held segment follows the pointer, each shown shape checked against
// the spacing rules, a click installs it.
#include "pcb/route/edit/segment_drag.h"

#include "edit_internal.h"
#include "route_tool_internal.h"

#include "pcb/commands.h"
#include "pcb/drc/working_set.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/route/interactive/manual_install.h"
#include "pcb/route/interactive/route_pick.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <cstring>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

struct Drag {
    bool active = false;
    int32_t id = 0;
    int seg = 0;
    bool pinA = false, pinB = false;
    ConnBuffer atStart, shown;
    bool moved = false;
    bool restore = false;
    int32_t pointer[2] = {};
} drag;

// Whether another connection of the net has a corner at the point (shared copper, a via or a
// pin it meets there): the joint must not move away from it.
bool sharedPoint(int net, int32_t self, int32_t x, int32_t y) {
    ConnBuffer c;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        if (id == self)
            continue;
        AltGet(DbKind::Conn, id, c.data());
        for (int i = 0; i < ncorners(c.data()); ++i)
            if (X(c.data(), i) == x && Y(c.data(), i) == y)
                return true;
    }
    return false;
}

// Whether the shape keeps the rules: the router's spacing test, or without its map the rule
// checks of the working set.
bool shapeAllowed(const uint8_t* shape) {
    AltPush();
    putConn(drag.id, shape);
    const bool ok = redit::levelKeepsRules() == 1;
    AltPop(0);
    return ok;
}

void endDrag() {
    drag.active = false;
    if (engine().toolCallback == DragTool)
        engine().toolCallback = nullptr;
    MzGoal& g = mzGoal();
    g.connId = 0;
    g.objIndex = 0;
    if (drag.restore) {
        if (EngineWindow* w = engine().currentWindow)
            w->snapX = drag.pointer[0], w->snapY = drag.pointer[1];
        drag.restore = false;
    }
    USetPrompt("");
    UStatusLineUpdate();
}

} // namespace

bool dragActive() {
    return drag.active;
}

int DragInit(int remember) {
    MzGoal& g = mzGoal();
    if (g.connId <= 0 || g.connId > designHeader().connCount) {
        popAll(0);
        engine().toolCallback = nullptr;
        UBeep();
        return 0;
    }
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    const int s = g.crn1Index;
    const char* why = nullptr;
    ConnBuffer probe;
    if (dragShape(c.data(), s, X(c.data(), s), Y(c.data(), s), true, true, probe.data(), &why) != 1) {
        UStatusBeepTimed(2, why ? why : "This segment cannot be dragged.");
        g.connId = 0;
        g.objIndex = 0;
        return 0;
    }
    drag = Drag{};
    drag.active = true;
    drag.id = g.connId;
    drag.seg = s;
    connCopy(drag.atStart.data(), c.data());
    connCopy(drag.shown.data(), c.data());
    const int net = netOf(c.data());
    drag.pinA = sharedPoint(net, g.connId, X(c.data(), s), Y(c.data(), s));
    drag.pinB = sharedPoint(net, g.connId, X(c.data(), s + 1), Y(c.data(), s + 1));
    if (EngineWindow* w = engine().currentWindow; remember == 1 && w) {
        drag.restore = true;
        drag.pointer[0] = w->snapX, drag.pointer[1] = w->snapY;
    }
    g.shoveLevel = 300;
    engine().toolCallback = DragTool;
    paintConnSegs(c.data(), 0, 0, ncorners(c.data()) - 1, 1);
    ShowNetInfoPrompt();
    return 1;
}

int DragStep() {
    if (!drag.active)
        return 0;
    int32_t x = 0, y = 0;
    snappedPointer(x, y);
    ConnBuffer shape;
    const char* why = nullptr;
    if (dragShape(drag.atStart.data(), drag.seg, x, y, drag.pinA, drag.pinB, shape.data(), &why) != 1) {
        UStatusShow(why ? why : "The segment cannot be dragged there.");
        return 0;
    }
    if (!shapeAllowed(shape.data())) {
        UStatusShow("The segment cannot go there: it would break the design rules.");
        return 0;
    }
    paintConnSegs(drag.shown.data(), 1, 0, ncorners(drag.shown.data()) - 1, 0);
    connCopy(drag.shown.data(), shape.data());
    drag.moved = !redit::sameShape(drag.shown.data(), drag.atStart.data());
    paintConnSegs(drag.shown.data(), 0, 0, ncorners(drag.shown.data()) - 1, 1);
    ShowNetInfoPrompt();
    UStatusLineUpdate();
    return 1;
}

int DragFinish() {
    if (!drag.active)
        return 0;
    if (!drag.moved) {
        endDrag();
        return 1;
    }
    AltPush();
    putConn(drag.id, drag.shown.data());
    const bool ok = redit::levelKeepsRules() == 1;
    if (!ok) {
        AltPop(0);
        UBeep();
        UStatusShow("The segment cannot go there: it would break the design rules.");
        return 0;
    }
    mapLevelAndInstall();
    SendProbe(12, drag.id, drag.seg);
    endDrag();
    return 1;
}

void DragCancel() {
    if (!drag.active)
        return;
    popAll(0);
    paintConnSegs(drag.shown.data(), 1, 0, ncorners(drag.shown.data()) - 1, 0);
    paintConnWhole(drag.atStart.data());
    endDrag();
}

int DragTool(int command) {
    switch (command) {
    case cmd::PointerMoved:
        DragStep();
        UStatusLineUpdate();
        return 1;
    case cmd::Pick:
        // A click without a move before it moves first.
        DragStep();
        DragFinish();
        return 1;
    case cmd::BoxPick:
    case cmd::PickAdd:
    case 30268:
        DragFinish();
        return 1;
    case cmd::Cancel:
    case cmd::EraseTemp:
    case 30230:
    case 31208:
    case 31210:
    case 30252:
    case 30296:
    case 34476:
    case 34504:
    case 34506:
        DragCancel();
        return command == cmd::Cancel || command == cmd::EraseTemp || command == 30230 || command == 31210 ||
                       command == 31208
                   ? 1
                   : 0;
    case cmd::ContextMenu:
        for (const int c : {30268, 30230, 0, 30234})
            host().contextMenuAdd(c);
        return 1;
    case 30234:
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb
