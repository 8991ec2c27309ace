#include "capture/editor/context_menu.h"

#include "capture/commands.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/sch_state.h"

namespace capture {

namespace {

// The entries by the commands they run.
const contextEntry propertiesEntry{cmd::properties, "Properties"};
const contextEntry rotateEntry{cmd::rotate, "Rotate"};
const contextEntry flipEntry{cmd::flip, "Flip"};
const contextEntry cutEntry{cmd::cut, "Cut"};
const contextEntry copyEntry{cmd::copy, "Copy"};
const contextEntry pasteEntry{cmd::paste, "Paste"};
const contextEntry deleteEntry{cmd::del, "Delete"};
const contextEntry alignHEntry{cmd::alignHorizontal, "Align Horizontal"};
const contextEntry alignVEntry{cmd::alignVertical, "Align Vertical"};
const contextEntry cancelEntry{cmd::cancel, "Cancel"};

std::vector<contextEntry> graphicMenu() {
    return {propertiesEntry, rotateEntry, flipEntry,   cutEntry,    copyEntry,
            pasteEntry,      deleteEntry, alignHEntry, alignVEntry, cancelEntry};
}

} // namespace

int contextMenuFor(const schState& state) {
    if (state.mode == actmode::placeItems)
        return ctxmenu::placingPart;
    if ((state.mode >= actmode::wireStart && state.mode <= actmode::placeItems) ||
        (state.mode >= actmode::boxStart && state.mode <= actmode::arcMidPoint))
        return ctxmenu::drawing;
    if (!state.onSelectionPage())
        return ctxmenu::nothing;
    return state.selection.contextMenuId();
}

std::vector<contextEntry> contextMenuEntries(int menu) {
    switch (menu) {
    case ctxmenu::graphic:
        return graphicMenu();
    case ctxmenu::nothing:
        return {{cmd::selectAll, "Select All"},
                {cmd::nextPage, "Next Sheet"},
                {cmd::previousPage, "Previous Sheet"},
                pasteEntry,
                {cmd::find, "Find..."},
                cancelEntry};
    case ctxmenu::part: {
        std::vector<contextEntry> m = graphicMenu();
        m.insert(m.end() - 1, {{cmd::editPart, "Edit Part"}, {cmd::replacePart, "Replace Part..."}});
        return m;
    }
    case ctxmenu::attributed:
        return {propertiesEntry,
                {cmd::label, "&Label..."},
                {cmd::autoNaming, "Label Template..."},
                rotateEntry,
                flipEntry,
                cutEntry,
                copyEntry,
                pasteEntry,
                deleteEntry,
                {cmd::orthogonal, "Orthogonal"},
                {cmd::anyAngle, "Any Angle"},
                cancelEntry};
    case ctxmenu::mixed:
        return {cutEntry, copyEntry, pasteEntry, deleteEntry, alignHEntry, alignVEntry, cancelEntry};
    case ctxmenu::block: {
        std::vector<contextEntry> m = graphicMenu();
        m.insert(m.end() - 1, {{cmd::push, "Push"},
                               {cmd::setSchematic, "Set Schematic..."},
                               {cmd::checkSchematic, "Check Schematic..."},
                               {cmd::blockToPart, "Block to Part..."}});
        return m;
    }
    case ctxmenu::attributes:
        return {propertiesEntry, {cmd::openAttachedFile, "Open"}, pasteEntry, alignHEntry, alignVEntry,
                cancelEntry};
    case ctxmenu::placingPart:
        return {rotateEntry, flipEntry, {cmd::editPart, "Edit Part"}, cancelEntry};
    case ctxmenu::drawing:
        return {cancelEntry};
    default:
        return {};
    }
}

} // namespace capture
