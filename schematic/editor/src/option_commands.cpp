// Edit > Attributes and the Options commands: the dialogs of schematic/option_dialogs run on
// the selection and the editor's settings.
#include "capture/editor/sch_commands.h"

#include "capture/editor/sch_state.h"
#include "capture/option_dialogs/option_commands.h"
#include "capture/page.h"
#include "capture/schematic.h"

namespace capture {

int schCommands::editAttributes(schState& state) {
    page* pg = state.currentPage();
    schSelection& sel = state.selection;
    if (!pg || sel.items.empty() || !state.onSelectionPage())
        return 0;
    schitem* item = sel.items.front();
    if (!item->attrs)
        return 0;
    // The dialog edits the item's version; a Cancel rolls the version back, leaving the page's
    // modified mark and its history as they were.
    pageStateRecord before;
    pg->saveState(before);
    pageTransaction tx(pg);
    tx.checkpoint();
    schitem* now = item->currentVersion(pg);
    if (!now || now->editProperties(state.currentSchematic(), pg, 0, 0) == 0) {
        tx.finish();
        pg->restoreState(before);
        return 0;
    }
    pg->markModified(1);
    tx.setCommit();
    tx.finish();
    sel.replaceItem(item, now);
    pg->purgeDeletedTwins();
    return 1;
}

namespace {

// Lengths are shown and read in the unit of the page the window shows: quarter millimetres on
// a metric page, hundredths of an inch otherwise.
char pageUnit(schState& state) {
    const page* pg = state.currentPage();
    return pg && pg->unit == 'm' ? 'm' : 'i';
}

} // namespace

int schCommands::editOptions(schState& state, int id) {
    switch (id) {
    case editcmd::displayOptions:
        return editDisplayOptions(pageUnit(state)) ? 1 : 0;
    case editcmd::autoRepeat:
        return editAutoRepeat(pageUnit(state)) ? 1 : 0;
    case editcmd::autoNaming:
        return editAutoNaming(state.autoLabel) ? 1 : 0;
    case editcmd::restrictedOperations:
        return editRestrictedOperations(state.currentSchematic()) ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace capture
