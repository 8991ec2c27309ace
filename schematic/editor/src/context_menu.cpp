#include "capture/editor/context_menu.h"

#include "capture/editor/sch_commands.h"
#include "capture/editor/sch_state.h"

namespace capture {

namespace {

// The entries by the commands they run.
const contextEntry propertiesEntry{editcmd::properties, "Properties"};
const contextEntry rotateEntry{editcmd::rotate, "Rotate"};
const contextEntry flipEntry{editcmd::flip, "Flip"};
const contextEntry cutEntry{editcmd::cut, "Cut"};
const contextEntry copyEntry{editcmd::copy, "Copy"};
const contextEntry pasteEntry{editcmd::paste, "Paste"};
const contextEntry deleteEntry{editcmd::del, "Delete"};
const contextEntry alignHEntry{editcmd::alignHorizontal, "Align Horizontal"};
const contextEntry alignVEntry{editcmd::alignVertical, "Align Vertical"};
const contextEntry cancelEntry{editcmd::cancel, "Cancel"};

std::vector<contextEntry> graphicMenu() {
    return {propertiesEntry, rotateEntry, flipEntry,   cutEntry,    copyEntry,
            pasteEntry,      deleteEntry, alignHEntry, alignVEntry, cancelEntry};
}

} // namespace

int contextMenuFor(const schState& state) {
    if (state.mode == actmode::placeItems)
        return ctxmenu::placingPart;
    if ((state.mode >= actmode::wireStart && state.mode <= actmode::placeItems) ||
        (state.mode >= actmode::boxStart && state.mode <= actmode::arcStart + 2))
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
        return {{editcmd::selectAll, "Select All"},
                {4866, "Next Sheet"},
                {4865, "Previous Sheet"},
                pasteEntry,
                {57636, "Find..."},
                cancelEntry};
    case ctxmenu::part: {
        std::vector<contextEntry> m = graphicMenu();
        m.insert(m.end() - 1, {{editcmd::editPart, "Edit Part"}, {57641, "Replace Part..."}});
        return m;
    }
    case ctxmenu::attributed:
        return {propertiesEntry,
                {editcmd::label, "&Label..."},
                {5381, "Label Template..."},
                rotateEntry,
                flipEntry,
                cutEntry,
                copyEntry,
                pasteEntry,
                deleteEntry,
                {33153, "Orthogonal"},
                {33154, "Any Angle"},
                cancelEntry};
    case ctxmenu::mixed:
        return {cutEntry, copyEntry, pasteEntry, deleteEntry, alignHEntry, alignVEntry, cancelEntry};
    case ctxmenu::block: {
        std::vector<contextEntry> m = graphicMenu();
        m.insert(m.end() - 1, {{4872, "Push"},
                               {editcmd::setSchematic, "Set Schematic..."},
                               {32917, "Check Schematic..."},
                               {4369, "Block to Part..."}});
        return m;
    }
    case ctxmenu::attributes:
        return {propertiesEntry, {33194, "Open"}, pasteEntry, alignHEntry, alignVEntry, cancelEntry};
    case ctxmenu::placingPart:
        return {rotateEntry, flipEntry, {editcmd::editPart, "Edit Part"}, cancelEntry};
    case ctxmenu::drawing:
        return {cancelEntry};
    default:
        return {};
    }
}

} // namespace capture
