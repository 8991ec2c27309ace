// The pin and gate tools: picking a pin, the swap of two equivalent pins of a component.
#include "pcb/placement/interactive/pin_tool.h"

#include "pcb/placement/interactive/place_commit.h"
#include "pcb/placement/interactive/place_mode.h"
#include "place_internal.h"

#include "pcb/commands.h"
#include "pcb/draw/view_paint.h"
#include "pcb/edit/edit_context.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/placement/net_pairs.h"
#include "pcb/placement/pin_swap.h"
#include "pcb/placement/placer_text.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/components.h"
#include "boarddb/names.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <cmath>
#include <string>

namespace pcb::place {

using namespace boarddb;

namespace {

PickedPin picked;

// The working set's entry flag of a picked pin.
constexpr uint16_t kPickedPinEntry = 0x4;

struct PinInfo {
    int32_t gate = 0;
    int16_t group = 0;
    bool packaged = false;
};

PinInfo packagePin(int32_t comp, int32_t pin) {
    const CompBuf c = altComp(comp);
    const int16_t package = getField(c.data(), CompRec::package);
    if (package <= 0 || package > designHeader().packageCount || pin < 1 || pin > PackPads(package))
        return {};
    uint8_t e[PackPin::size];
    PackGetPad(package, pin, e);
    return {getField(e, PackPin::gateName), getField(e, PackPin::pinGroup), true};
}

// The component whose extents hold the pointer with the pad nearest to it (ties: the higher
// pad number, as the pads are searched from the last).
PickedPin pinUnderPointer() {
    const edit::Point p = edit::pointerRaw();
    PickedPin best;
    double bestDistance = INFINITY;
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        const CompBuf c = altComp(id);
        if (getField(c.data(), CompRec::cluster) != 0 || getField(c.data(), CompRec::footprint) == 0)
            continue;
        const DbBox b = getBox(c.data(), CompRec::extents);
        if (p.x < b.left || p.x > b.right || p.y < b.bottom || p.y > b.top)
            continue;
        const auto pads = padCentres(c.data());
        for (size_t i = pads.size(); i-- > 0;) {
            const double d = std::hypot(double(p.x) - pads[i][0], double(p.y) - pads[i][1]);
            if (d < bestDistance)
                bestDistance = d, best = {id, int32_t(i + 1)};
        }
    }
    return best;
}

void pinPrompt() {
    if (!picked.comp) {
        USetPrompt("");
        return;
    }
    const CompBuf c = altComp(picked.comp);
    USetPrompt("Pin \"" + compName(c.data()) + "." + std::to_string(picked.pin) + "\"");
}

void endPinEdit() {
    while (AltGetDepth() > 0)
        AltPop(0);
    placeState().count = 0;
    picked = {};
    engine().toolCallback = nullptr;
    USetPrompt("");
}

int pickPin() {
    if (UpInit() != 1)
        return 0;
    const PickedPin p = pinUnderPointer();
    if (!p.comp) {
        UBeep();
        return 0;
    }
    AltPush();
    const int32_t at = AltPut(DbKind::Comp, p.comp, 0, altComp(p.comp).data());
    edit::setEntryFlags(at, kPickedPinEntry, 0);
    picked = p;
    placeState().count = 1;
    SendProbe(10, p.comp, int(p.pin));
    pinPrompt();
    engine().toolCallback = UpPinSelectTool;
    return 1;
}

std::string askText(int id) {
    return placement::placerText(id);
}

} // namespace

PickedPin pickedPin() {
    return picked;
}

std::vector<int32_t> swapCandidates() {
    std::vector<int32_t> out;
    if (!picked.comp)
        return out;
    const PinInfo mine = packagePin(picked.comp, picked.pin);
    if (!mine.packaged || mine.group == 0)
        return out;
    const int16_t package = getField(altComp(picked.comp).data(), CompRec::package);
    for (int32_t p = PackPads(package); p >= 1; --p) {
        const PinInfo other = packagePin(picked.comp, p);
        if (p != picked.pin && other.gate == mine.gate && other.group == mine.group)
            out.push_back(p);
    }
    return out;
}

int doSwap(int32_t targetPin, int32_t targetComp) {
    if (!picked.comp || targetComp < 1 || targetPin < 1)
        return 0;
    if (targetComp != picked.comp || targetPin == picked.pin) {
        // A pin swap moves connections between pins of one part; another part's pins are the
        // gate swap's.
        UStatusBeepTimed(2, placement::placerText(52901));
        return 0;
    }
    const PinInfo a = packagePin(picked.comp, picked.pin), b = packagePin(targetComp, targetPin);
    if (a.packaged && b.packaged) {
        const bool equivalent = a.gate == b.gate && a.group == b.group && a.group != 0;
        if (!equivalent && UAskYesNo(askText(57379)) != 1) {
            UStatusBeepTimed(2, placement::placerText(52901));
            return 0;
        }
    } else if (UAskOkCancel(askText(57378)) != 1) {
        return 0;
    }
    const CompBuf c = altComp(picked.comp);
    // The nets get their shortest ratsnest at the commit, inside the same undo step.
    placement::swapPinsInEdit(picked.comp, c.data(), picked.pin, targetPin);
    return 1;
}

int UpSwap(int command) {
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(0);
        return 1;
    case cmd::RedrawTemp:
        engine().toolCallback = UpSwap;
        UStatusBeepTimed(2, askText(57307));
        return 1;
    case cmd::Pick:
    case cmd::PickAdd: {
        const PickedPin target = pinUnderPointer();
        if (!target.comp) {
            UBeep();
            return 1;
        }
        if (doSwap(target.pin, target.comp) == 1) {
            placeCommit(true);
        } else {
            PaintOriginal();
            endPinEdit();
        }
        picked = {};
        host().invalidateView();
        return 1;
    }
    case cmd::Cancel:
        endPinEdit();
        if (placeState().open) {
            selectionRebuild();
            placement::PairInit();
        }
        return 1;
    case cmd::EraseTemp:
        return 1;
    case 30156:
    case 30640:
        UStatusBeepTimed(2, askText(57307));
        return 1;
    default:
        return 0;
    }
}

int UpPinSelectTool(int command) {
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(3);
        UStatusLineUpdate();
        return 1;
    case cmd::Pick:
    case cmd::PickAdd:
        endPinEdit();
        return 0;
    case cmd::Cancel:
        endPinEdit();
        return 1;
    case cmd::FollowPointer:
        engine().toolCallback = UpPinSelectTool;
        return 1;
    case 30156:
        return UpSwap(cmd::RedrawTemp);
    case cmd::ContextMenu:
        host().contextMenuAdd(30156);
        return 1;
    case 30640:
        UStatusBeepTimed(2, askText(52606));
        return 1;
    default:
        return 0;
    }
}

int PinSelectTool(int command) {
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(2);
        UStatusLineUpdate();
        return 1;
    case cmd::Pick:
    case cmd::PickAdd:
        uigraph_sendCommand(cmd::Cancel);
        return pickPin();
    case cmd::MenuInit:
    case cmd::GridChanged:
        if (command == cmd::MenuInit && UpInit() != 1)
            return 0;
        if (EngineWindow* w = win()) {
            const DbRec h = designHeader();
            w->gridX = h.placeGrid[0];
            w->gridY = h.placeGrid[1];
        }
        return 1;
    case cmd::ContextMenu:
        host().contextMenuAdd(30368);
        host().contextMenuAdd(30254);
        return 1;
    case 30156:
        if (placeState().count >= 1 && picked.comp)
            return UpSwap(cmd::RedrawTemp);
        UBeep();
        return 1;
    case 30640:
        if (AltGetDepth() > 0) {
            UStatusBeepTimed(2, askText(52606));
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace pcb::place
