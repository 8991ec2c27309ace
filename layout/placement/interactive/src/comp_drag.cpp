// The component drag call-back and its display.
#include "pcb/placement/interactive/comp_drag.h"

#include "pcb/placement/interactive/comp_swap.h"
#include "pcb/placement/interactive/comp_tool.h"
#include "pcb/placement/interactive/held_commands.h"
#include "pcb/placement/interactive/place_commit.h"
#include "pcb/placement/interactive/place_mode.h"
#include "pcb/placement/interactive/selection_ops.h"
#include "pcb/placement/placer_text.h"
#include "drag_map.h"
#include "place_internal.h"

#include "pcb/board_edit/component_edit.h"
#include "pcb/commands.h"
#include "pcb/draw/view_paint.h"
#include "pcb/drc/online_check.h"
#include "pcb/edit/edit_context.h"
#include "pcb/messages.h"
#include "pcb/placement/clearing.h"
#include "pcb/placement/net_pairs.h"
#include "pcb/placement/placement_tree.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <climits>

namespace pcb::place {

using namespace boarddb;

namespace {

DragState drag;

bool moved() {
    const EngineWindow* w = win();
    return w && w->operationActive != 0;
}

bool toolDrawsSet(int t) {
    return t == tool::Component || t == tool::Component2 || t == tool::Block || t == tool::Dimension;
}

// Whether every held component, moved by (dx, dy), stays in the workspace.
bool stepStaysInWorkspace(int32_t dx, int32_t dy) {
    for (const CompEntry& e : workingComps()) {
        const CompBuf c = altComp(e.id);
        const DbBox b = getBox(c.data(), CompRec::extents);
        const int64_t l = int64_t(b.left) + dx, r = int64_t(b.right) + dx;
        const int64_t bo = int64_t(b.bottom) + dy, t = int64_t(b.top) + dy;
        if (!inWorkspace(l, bo, r, t))
            return false;
    }
    return true;
}

// The pointer left the workspace with the selection: the drop waits until it is back.
bool offWorkspace = false;

void onlineCheck(int type) {
    if (preferences().ACTIVATE_ON_LINE_DRC)
        OnlineDrcCheck(type, moved() ? 1 : 0);
}

void freeTreeIfDirty() {
    if (drag.treeDirty) {
        placement::PlTreeClose();
        drag.treeDirty = false;
    }
}

int cancel() {
    UpFinish(4);
    USetPrompt("");
    PlaceState& st = placeState();
    const bool wasMoved = moved();
    letGo();
    if (st.open)
        placement::PairInit();
    drcMarkerRefresh(wasMoved ? 1 : 0);
    offWorkspace = false;
    USetCursor(2);
    if (EngineWindow* w = win())
        w->operationActive = 1;
    engine().toolCallback = nullptr;
    engine().idleStep = nullptr;
    return 1;
}

int drop() {
    EngineWindow* w = win();
    if (w && w->operationActive == 1)
        w->operationActive = drag.savedMoved;
    if (offWorkspace) {
        // The selection stays held where it last was inside the workspace.
        if (w)
            w->operationActive = 1;
        UStatusBeepTimed(2, placement::placerText(52900));
        return 1;
    }
    UpFinish(4);
    // The drop is one level of the edit store, which its own undo step takes back (no undo file:
    // it cannot be written while the working set's level is open, and undo would then do nothing).
    const int r = placeCommit(preferences().INSTANTANEOUS_RECONN_MODE || drag.reconnectAfterDrop);
    if (r == 1) {
        freeTreeIfDirty();
    } else {
        UpFinish(3);
    }
    drag.dropDone = true;
    URepaint(0);
    return 1;
}

// Deletes the held parts (the components' own delete: their pins leave their nets, the designer
// confirms). Refused or cancelled, the parts stay held as they were.
int deleteHeld() {
    UpFinish(4);
    UStatusShow(placement::placerText(30071));
    // The delete works in a level of its own, so that a refusal drops only what it did.
    AltPush();
    if (compDeleteSelected(1) != 1) {
        UpFinish(3);
        return 1;
    }
    freeTreeIfDirty();
    placement::PlTreeClose();
    placeCommit(false);
    URepaint(0);
    return 1;
}

int clearSpace() {
    UpFinish(4);
    USetCursor(1);
    AltPush();
    AskInterruptReset();
    if (placement::PlClearAlt() == 1) {
        placeCommit();
        freeTreeIfDirty();
        UpFinish(3);
    } else {
        UStatusBeepTimed(2, placement::placerText(52108));
        if (placement::PlTreeIsOpen())
            placement::PlTreeMapAlt(0);
        AltPop(0);
        UpFinish(3);
    }
    drag.dropDone = true;
    return 1;
}

} // namespace

void letGo() {
    if (AltGetDepth() > 0) {
        // The held parts leave the map where they were dragged and come back where the design
        // has them once the edit is discarded.
        dragMapTakeOut();
        PaintOriginal();
        if (placement::PlTreeIsOpen())
            placement::PlTreeMapAlt(1);
        while (AltGetDepth() > 0)
            AltPop(0);
        dragMapPutIn();
    } else {
        dragMapForget();
    }
    dropPendingFootprint();
    placeState().count = 0;
}

DragState& dragState() {
    return drag;
}

int32_t snapToGrid(int32_t p, int32_t g) {
    if (g <= 0 || p % g == 0)
        return p;
    const int64_t v = (int64_t(p) + g / 2 - 1) / g * g;
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int UpFinish(int mode) {
    PlaceState& st = placeState();
    const EngineWindow* w = win();
    if (w && w->mode == ModePlaceReconnect && st.pairsDrawn) {
        drawPairs(st.pairs);
        st.pairsDrawn = false;
        st.pairs.pairs.clear();
    }
    if (st.fanShown)
        fanDisplay();
    return drawRemainder(mode);
}

int drawRemainder(int mode) {
    PlaceState& st = placeState();
    EngineWindow* w = win();
    if (!w)
        return 0;
    const edit::Point p = edit::pointerRaw();
    const int32_t sx = snapToGrid(p.x, w->gridX), sy = snapToGrid(p.y, w->gridY);
    int32_t dx = sx - st.dragX, dy = sy - st.dragY;
    if (st.setDrawn && toolDrawsSet(w->tool)) {
        DrawAlt(w->operationActive ? 0 : 2);
        st.setDrawn = false;
    }
    onlineCheck(moved() ? 1 : 0);
    if (mode == 4) {
        // Whatever is done to the held parts until the next draw, the map loses them here.
        dragMapTakeOut();
        return 1;
    }
    if (w->operationActive && (dx != 0 || dy != 0)) {
        if (stepStaysInWorkspace(dx, dy)) {
            if (offWorkspace)
                promptUpdate();
            offWorkspace = false;
        } else {
            // Said on the prompt line while the pointer is out, with one beep as it leaves;
            // nothing holds the drag up (the pointer keeps moving).
            if (!offWorkspace) {
                USetPrompt(placement::placerText(52900));
                UBeep();
            }
            offWorkspace = true;
            dx = dy = 0;
        }
    }
    st.dragX += dx;
    st.dragY += dy;
    const bool inPlace = w->mode == ModePlaceReconnect;
    if (w->operationActive) {
        if (dx != 0 || dy != 0)
            dragMapTakeOut();
        AltPush();
        const std::vector<CompEntry> comps = workingComps();
        for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
            CompBuf c = altComp(it->id);
            shiftComp(c, dx, dy);
            putComp(it->id, c);
        }
        AltPop(1);
        DrawAlt(0);
        st.setDrawn = true;
    } else {
        DrawAlt(5);
        st.setDrawn = true;
    }
    // The routing map shows the held parts where they are now.
    dragMapPutIn();
    if (inPlace && placement::PairSelectionOrNone()) {
        st.pairs.pairs.clear();
        placement::PairDrag(st.dragX - st.originX, st.dragY - st.originY, w->operationActive ? dx : 0,
                            w->operationActive ? dy : 0, st.pairsWhileDragging, st.pairs);
    }
    onlineCheck(moved() ? 3 : 2);
    if (inPlace) {
        drawPairs(st.pairs);
        st.pairsDrawn = true;
    }
    return 1;
}

int compDragCallback(int command) {
    EngineWindow* w = win();
    if (!w)
        return 0;
    PlaceState& st = placeState();
    switch (command) {
    case cmd::PointerMoved: {
        USetCursor(3);
        const edit::Point p = edit::pointerRaw();
        if (w->operationActive && (p.x != drag.lastX || p.y != drag.lastY)) {
            UpFinish(3);
            drag.lastX = p.x, drag.lastY = p.y;
        }
        drag.dropDone = false;
        drag.savedMoved = w->operationActive;
        UStatusLineUpdate();
        return 1;
    }
    case cmd::DragStep:
        drag.dropDone = false;
        return 1;
    case cmd::BoxPick:
        drag.savedMoved = w->operationActive;
        drag.dropDone = false;
        return 1;
    case cmd::Pick:
        return drop();
    case cmd::PickAdd:
        UpFinish(4);
        pickAtPointer();
        promptUpdate();
        UpFinish(3);
        UStatusLineUpdate();
        return 1;
    case cmd::Cancel:
        return cancel();
    case cmd::RedrawTemp:
        UpFinish(3);
        drag.dropDone = false;
        drag.savedMoved = w->operationActive;
        return 1;
    case cmd::EraseTemp:
        UpFinish(4);
        drag.dropDone = false;
        drag.savedMoved = w->operationActive;
        return 1;
    case cmd::FollowPointer: {
        engine().toolCallback = compDragCallback;
        const edit::Point p = edit::pointerRaw();
        drag.lastX = p.x, drag.lastY = p.y;
        if (w->mode != ModePlaceReconnect) {
            st.originX = st.dragX = snapToGrid(p.x, w->gridX);
            st.originY = st.dragY = snapToGrid(p.y, w->gridY);
        }
        promptUpdate();
        drag.reconnectAfterDrop = false;
        offWorkspace = false;
        return 1;
    }
    case cmd::OppositeSide:
        if (holdsFreeViasOrTestPoints())
            return 1;
        UpFinish(4);
        UpMirror();
        UpFinish(3);
        return 1;
    case cmd::MakeCluster:
    case cmd::Swap:
    case cmd::BreakCluster:
        // Cluster and swap work on parts of the design: a new part is dropped first.
        if (holdsFreeViasOrTestPoints())
            return 1;
        if (holdsNewComponent()) {
            UStatusBeepTimed(2, placement::placerText(52106));
            return 1;
        }
        return command == cmd::Swap ? swapComp() : 0;
    case cmd::AlternateFootprint:
        if (holdsFreeViasOrTestPoints())
            return 1;
        UpFinish(4);
        alternateFootprint();
        UpFinish(3);
        drag.treeDirty = true;
        return 1;
    case cmd::Finish:
    case cmd::Properties:
        return heldProperties(command);
    case cmd::Add:
        // Taken here, before the program's own add of a part sees it.
        copyHeldPart();
        return 1;
    case cmd::Fix:
        if (holdsFreeViasOrTestPoints())
            return 1;
        [[fallthrough]];
    case cmd::Lock:
        UpFinish(4);
        fixOrLock(command);
        placeCommit();
        freeTreeIfDirty();
        return 1;
    case cmd::ClearSpace:
        return clearSpace();
    case cmd::Delete:
        return deleteHeld();
    case cmd::Rotate:
    case cmd::RotateAboutCorner:
        if (command == cmd::Rotate && holdsFreeViasOrTestPoints())
            return 1;
        UpFinish(4);
        UpRotate(command == cmd::Rotate ? 1 : 0);
        UpFinish(3);
        return 1;
    case cmd::MinimiseConnections:
        if (w->mode == ModePlaceReconnect)
            return compDragCallback(cmd::FirstLayerKey);
        // Outside placement mode: the nets are reconnected now (the component tool's own 30368)
        // and again after the drop, inside its undo step, from where the parts then stand.
        drag.reconnectAfterDrop = true;
        return 0;
    case cmd::FirstLayerKey:
        st.pairsWhileDragging = !st.pairsWhileDragging;
        UpFinish(3);
        return 1;
    default:
        break;
    }
    if (command > cmd::FirstLayerKey) {
        const int layer = command - cmd::FirstLayerKey;
        if (layer <= designHeader().layerCount)
            return sideByLayer(layer);
    }
    return 0;
}

} // namespace pcb::place
