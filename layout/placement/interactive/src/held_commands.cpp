// Component-tool commands on the held parts: alternate footprint, the placer on the held parts,
// their properties and a copy that follows the pointer.
#include "pcb/placement/interactive/held_commands.h"

#include "pcb/placement/interactive/comp_drag.h"
#include "pcb/placement/interactive/comp_tool.h"
#include "pcb/placement/interactive/place_commit.h"
#include "pcb/placement/interactive/place_mode.h"
#include "pcb/placement/interactive/placement_dialogs.h"
#include "pcb/placement/interactive/placement_hooks.h"
#include "pcb/placement/interactive/selection_ops.h"
#include "pcb/placement/anneal.h"
#include "pcb/placement/placer_text.h"
#include "place_internal.h"

#include "pcb/board_edit/footprint_change.h"
#include "pcb/commands.h"
#include "pcb/draw/view_paint.h"
#include "pcb/edit/edit_context.h"
#include "pcb/messages.h"
#include "pcb/placement/net_pairs.h"
#include "pcb/placement/packing.h"
#include "pcb/placement/placement_tree.h"
#include "pcb/program_ini.h"

#include "boarddb/components.h"
#include "boarddb/mirror.h"
#include "boarddb/names.h"
#include "boarddb/ps_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strategies.h"

#include <cstdio>

namespace pcb::place {

using namespace boarddb;

// Carries out commands on the parts held in the open edit level, reaching the dialogs and
// footprint changes through one shared set of hooks that may be unset and is tested before use.
// Placing and packing end the drag, fold the levels into one, rebuild the selection from it, run
// the placer and commit. The alternate footprint is tried on a level of its own that is dropped if
// nothing changes. Copying first ends the present hold and then opens a new level with the copy,
// which follows the pointer.
PlacementHooks& placementHooks() {
    static PlacementHooks hooks;
    return hooks;
}

// An unset hook counts as false.
bool commandIsSecondEntry() {
    const PlacementHooks& hooks = placementHooks();
    return hooks.secondEntry && hooks.secondEntry();
}

namespace {

// Gives the message itself, so callers just return. It refuses when no level is open, when the
// level holds no parts, and when free vias or test points are held.
bool nothingSuitableHeld() {
    if (AltGetDepth() > 0 && !workingComps().empty() && !holdsFreeViasOrTestPoints())
        return false;
    UStatusBeepTimed(2, placement::placerText(52104));
    return true;
}

// The next designator of that form no part holds ("R7" gives "R8", or the next free one).
std::string nextFreeName(const std::string& name) {
    // The name is counted up before the first test, so a part without a name starts from "U1" and
    // is offered "U2" first.
    char text[256];
    std::snprintf(text, sizeof text, "%s", name.empty() ? "U1" : name.c_str());
    do
        NameIncr(text, int32_t(sizeof text) - 1);
    while (CompFind(text) > 0);
    return text;
}

} // namespace

EditForm alternateFootprintForm(const std::vector<std::string>& names, int shown) {
    return oneChoiceForm("Select Alternate Footprint", "Choose a new footprint for the selected parts:",
                         {altfpctl::Footprint, "Footprint", names, shown}, "Choose a footprint.");
}

int alternateFootprint() {
    const EngineWindow* w = win();
    if (w && (w->tool == tool::Component2 || w->tool == tool::ComponentFootprint)) {
        UBeep();
        return 0;
    }
    const PlacementHooks& hooks = placementHooks();
    // Both hooks are needed, one to list the footprints and one to apply the choice, so the dialog
    // is not shown with just one of them.
    if (!hooks.alternateFootprints || !hooks.changeFootprint) {
        UStatusShow("Alternate footprints cannot be chosen here.");
        UBeep();
        return 0;
    }
    int shown = -1;
    const std::vector<std::string> names = hooks.alternateFootprints(shown);
    if (names.empty()) {
        UMessageInfo("No footprint suits every selected part.");
        return 0;
    }
    // A level for the trial: if the dialog is left or the change fails, AltPop(0) drops it and the
    // held parts stay as they were.
    AltPush();
    EditForm form = alternateFootprintForm(names, shown);
    bool changed = false;
    if (editDialogHost().run(form)) {
        const EditField& f = form.at(altfpctl::Footprint);
        // The index is tested before the hook is called, since the form may come back without a
        // valid choice.
        changed = f.chosen >= 0 && size_t(f.chosen) < names.size() && hooks.changeFootprint(names[size_t(f.chosen)]);
    } else if (!form.error.empty()) {
        UMessageInfo(form.error);
    }
    if (!changed) {
        AltPop(0);
        return 0;
    }
    placement::PlTreeClose();
    afterSelectionChange();
    return 1;
}

int placeHeldParts() {
    if (nothingSuitableHeld())
        return 0;
    UpFinish(4);
    while (AltGetDepth() > 1)
        AltPop(1);
    // Must follow the folding of the levels, because the placer is given the selection built here.
    selectionRebuild();
    uint8_t ps[PsRec::size];
    PsGet(ps);
    const auto entry = [&](RecArray values) { return int(getField(ps, fieldAt<int16_t>(values, 0))); };
    placement::PlTreeClose();
    USetCursor(1);
    placement::PlaceComponents(placeState().selected.data(), entry(PsRec::attempts), entry(PsRec::iterations),
                               entry(PsRec::passFlags));
    const placement::PlacementReport& report = placement::lastPlacementReport();
    // Parts without a place do not stop the command: they are named to the user and the result is
    // committed with the others.
    if (!report.notPlaced.empty()) {
        UMessageInfo("No place on the board was found for " + placement::notPlacedText() +
                     "; they were set beside it.");
    }
    return placeCommit(false);
}

int packHeldParts() {
    if (nothingSuitableHeld())
        return 0;
    USetCursor(1);
    UpFinish(4);
    while (AltGetDepth() > 1)
        AltPop(1);
    selectionRebuild();
    placement::PlTreeClose();
    placement::PackComponents(placeState().selected.data());
    // placeCommit below is to find a level open, so one is pushed if none is left at this point.
    if (AltGetDepth() == 0)
        AltPush();
    const int r = placeCommit(false);
    USetCursor(2);
    return r;
}

int heldProperties(int command) {
    // The drag is ended before the test, so the test sees what is held afterwards. The return
    // value is 1 even with nothing held, as the command has been dealt with.
    UpFinish(4);
    if (AltGetDepth() == 0 || workingComps().empty()) {
        UStatusBeepTimed(2, placement::placerText(52104));
        return 1;
    }
    const PlacementHooks& hooks = placementHooks();
    if (hooks.componentProperties) {
        hooks.componentProperties(command);
    } else {
        UStatusShow("The component properties dialog cannot be opened here.");
        UBeep();
    }
    UpFinish(3);
    // The dialog may have changed the parts, so the tree is marked as out of date.
    dragState().treeDirty = true;
    return 1;
}

int copyHeldPart() {
    std::vector<CompEntry> held = AltGetDepth() > 0 ? workingComps() : std::vector<CompEntry>{};
    if (held.empty() || holdsFreeViasOrTestPoints()) {
        UStatusBeepTimed(2, placement::placerText(52104));
        return 0;
    }
    USetPrompt("");
    UStatusShow(placement::placerText(30070));
    // The number is kept because ending the hold below takes the list of held parts out of use.
    const int32_t source = held[0].id;
    UpFinish(4);
    if (held[0].view.flags & kAltViewNew)
        placeCommit(false); // the copy held before stays where it is now, one undo step
    else
        letGo(); // the parts copied stay where they were
    // Read after the commit or the release, so the copy starts from the part as it is now. The
    // name and number below depend on this order too: with 20 components and a held copy 21 just
    // committed, the next one is 22.
    const CompBuf from = altComp(source);
    const std::string name = nextFreeName(compName(from.data()));
    const int32_t id = compCount() + 1;
    const uint16_t state = getField(from.data(), CompRec::state);
    const bool bottom = state & CompStateMirrored;
    // Opened before the footprint is copied, so that a failure can be undone by dropping the
    // level.
    AltPush();
    // The copy starts from the base footprint: a bottom part's own copy is mirrored already.
    const int footprint = CompPrivateFootprint(id, name, baseFootprint(from));
    if (footprint <= 0) {
        AltPop(0);
        UMessageInfo("The part cannot be copied: its footprint cannot be copied.");
        return 0;
    }
    // Taken out of the design again when the copy is let go.
    notePendingFootprint(footprint);
    CompBuf c = from;
    // The copy gets its own identity: no uid yet, a free name, its own footprint and no cluster.
    // The cleared state bits let it be moved and start it on top, whatever the source was.
    setField(c.data(), CompRec::uid, int32_t(0));
    setField(c.data(), CompRec::name, int32_t(NameCreate(name.c_str())));
    setField(c.data(), CompRec::footprint, int16_t(footprint));
    setField(c.data(), CompRec::cluster, int16_t(0));
    setField(c.data(), CompRec::state,
             uint16_t(state & ~(CompStateLocked | CompStateFixed | CompStateMirrored | CompStateUnplaced)));
    // A bottom part's copy is made on top turned the other way, then moved to the bottom with
    // its footprint, which turns it back.
    const int16_t rotation = getField(from.data(), CompRec::rotation);
    // 21600 is a full turn, so 5400 becomes 16200. A rotation of 0 is left alone, as it would
    // otherwise become 21600 instead of 0.
    if (bottom && rotation != 0)
        setField(c.data(), CompRec::rotation, int16_t(21600 - rotation));
    const EngineWindow* w = win();
    const edit::Point p = edit::pointerRaw();
    setField(c.data(), CompRec::x, snapToGrid(p.x, w ? w->gridX : 0));
    setField(c.data(), CompRec::y, snapToGrid(p.y, w ? w->gridY : 0));
    CompIsOffBoard(c.data());
    edit::setEntryFlags(AltPut(DbKind::Comp, id, 0, c.data()), kAltViewNew, 0);
    if (bottom) {
        // Works by component number, so the copy must already be in the level. The local record is
        // out of date afterwards and is read again before it is checked and put back.
        MirrorComp(id, 1);
        c = altComp(id);
        CompIsOffBoard(c.data());
        putComp(id, c);
    }
    placeState().count = 1;
    PaintAltLast();
    UNotifyPanes(30050);
    return holdAndFollow();
}

} // namespace pcb::place
