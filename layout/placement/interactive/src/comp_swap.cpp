// Component swap.
#include "pcb/placement/interactive/comp_swap.h"

#include "pcb/placement/interactive/comp_drag.h"
#include "pcb/placement/interactive/place_commit.h"
#include "pcb/placement/interactive/place_mode.h"
#include "pcb/placement/interactive/swap_choices.h"
#include "place_internal.h"

#include "pcb/commands.h"
#include "pcb/edit/edit_context.h"
#include "pcb/messages.h"
#include "pcb/placement/placer_text.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/footprints.h"
#include "boarddb/mirror.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <cmath>

namespace pcb::place {

using namespace boarddb;

namespace {

int32_t swapping = 0; // the held component that waits for its partner
constexpr uint16_t kNoCancelPick = 0x200; // the window's flag: no pick before a cancel

bool mirrored(const CompBuf& c) {
    return (getField(c.data(), CompRec::state) & CompStateMirrored) != 0;
}

// The partner under the pointer (swapPartnerAt); 0 when none (a beep) or when it may not
// move: a fixed one is said in a box, a locked one swaps only when the designer agrees (and
// stays locked).
int32_t pickPartner() {
    const edit::Point p = edit::pointerRaw();
    const int32_t best = swapPartnerAt(p.x, p.y);
    if (!best) {
        UBeep();
        return 0;
    }
    const CompBuf c = altComp(best);
    const uint16_t state = getField(c.data(), CompRec::state);
    if (state & CompStateFixed) {
        UMessageInfo(edit::fill(placement::placerText(52141), {compName(c.data())}));
        return 0;
    }
    if ((state & CompStateLocked) && UAskOkCancel(edit::fill(placement::placerText(52142), {compName(c.data())})) != 1)
        return 0;
    return best;
}

// The choices shown while the swap waited are drawn normally again.
void hideChoices() {
    if (swapping) {
        drawAllSwapChoices(swapping, 2);
        drawAllSwapChoices(swapping, 1);
    }
}

// While the swap waits for its partner, a cancel another command sends first is no pick: it
// would swap with whatever lies under the pointer.
void waitForPartner(bool on) {
    if (EngineWindow* w = win()) {
        w->operationActive = on ? 0 : 1;
        w->flags = on ? uint16_t(w->flags | kNoCancelPick) : uint16_t(w->flags & ~kNoCancelPick);
    }
}

void endSwap() {
    hideChoices();
    swapping = 0;
    waitForPartner(false);
    engine().toolCallback = nullptr;
}

} // namespace

void swapPlaces(int32_t a, int32_t b) {
    // The places on the board are exchanged: a held part that the pointer has carried on is
    // read as it stands.
    CompBuf ca{}, cb{};
    CompGet(a, ca.data());
    CompGet(b, cb.data());
    // Each place keeps its rotation: taken before the sides change (a move to the other side
    // mirrors the rotation too).
    const int16_t ra = getField(ca.data(), CompRec::rotation), rb = getField(cb.data(), CompRec::rotation);
    const int32_t dx = getField(cb.data(), CompRec::x) - getField(ca.data(), CompRec::x);
    const int32_t dy = getField(cb.data(), CompRec::y) - getField(ca.data(), CompRec::y);
    shiftComp(ca, dx, dy);
    shiftComp(cb, -dx, -dy);
    putComp(a, ca);
    putComp(b, cb);
    if (mirrored(ca) != mirrored(cb)) {
        MirrorComp(a, 1);
        MirrorComp(b, 1);
    }
    ca = altComp(a), cb = altComp(b);
    setField(ca.data(), CompRec::rotation, rb);
    setField(cb.data(), CompRec::rotation, ra);
    putComp(a, ca);
    putComp(b, cb);
}

int swapComp() {
    const std::vector<CompEntry> held = workingComps();
    if (held.empty()) {
        UBeep();
        return 1;
    }
    UpFinish(4);
    if (held.size() == 1) {
        swapping = held[0].id;
        drawAllSwapChoices(swapping, 5);
        engine().toolCallback = swapDrag;
        waitForPartner(true);
        USetCursor(0);
        return 1;
    }
    USetCursor(1);
    if (held.size() == 2)
        swapPlaces(held[1].id, held[0].id);
    AltPush();
    placeCommit(true);
    return 1;
}

int swapDrag(int command) {
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(0);
        UStatusLineUpdate();
        return 1;
    case cmd::Pick: {
        const int32_t partner = pickPartner();
        if (!partner || !swapping)
            return 1;
        hideChoices();
        if (partner != swapping) {
            const CompBuf a = altComp(swapping), b = altComp(partner);
            if (baseFootprint(a) != baseFootprint(b)) {
                UStatusBeepTimed(2, placement::placerText(52903));
                return 1;
            }
            if (AltFind(DbKind::Comp, partner) == 0)
                putComp(partner, b);
            swapPlaces(swapping, partner);
        }
        swapping = 0;
        waitForPartner(false);
        AltPush();
        placeCommit(true);
        USetCursor(2);
        return 1;
    }
    case cmd::Cancel:
        endSwap();
        uigraph_sendCommand(cmd::Cancel);
        return 1;
    // A repaint (the view drawn again after a command told the panes, a zoom, a window that
    // uncovered it) leaves the swap waiting: its choices go before the view is drawn and come
    // back after it.
    case cmd::EraseTemp:
        hideChoices();
        return 1;
    case cmd::RedrawTemp:
        if (swapping)
            drawAllSwapChoices(swapping, 5);
        return 1;
    case cmd::FollowPointer:
        engine().toolCallback = swapDrag;
        waitForPartner(true);
        return 1;
    case cmd::Swap:
    case cmd::FirstLayerKey:
        UStatusBeepTimed(2, placement::placerText(52103));
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb::place
