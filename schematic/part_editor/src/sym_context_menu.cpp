/*
 * Builds the right-click menus of the part editor as plain data: entries of command id, text and
 * sub-entries, returned by value. symContextMenu picks the list by the kind of selection it is
 * given, and the pins menu nests the popup that pinTypeMenu fills from the shared command table.
 * Nothing is run or shown here, so an entry has effect only through its command id.
 */
#include "capture/part_editor/sym_context_menu.h"

#include "capture/part_editor/sym_editor.h"
#include "capture/part_editor/sym_selection.h"

namespace capture {

namespace {

// The popup itself carries id 0; only its rows carry command ids. Rows are chosen by id range and
// keep the table's order, so a pin shape whose id lies outside pinShapeFirst to pinShapeLast would
// not appear.
symMenuEntry pinTypeMenu() {
    symMenuEntry popup{0, "Pin Type", {}};
    for (const symCommandRow& row : symCommandTable())
        if (row.id >= symcmd::pinShapeFirst && row.id <= symcmd::pinShapeLast)
            popup.items.push_back({row.id, row.text, {}});
    return popup;
}

} // namespace

std::vector<symMenuEntry> symContextMenu(int menu) {
    // The edits most menus share, in their order.
    const symMenuEntry rotate{symcmd::rotate, "Rotate", {}}, flip{symcmd::flip, "Flip", {}},
        cut{symcmd::cut, "Cut", {}}, copy{symcmd::copy, "Copy", {}}, paste{symcmd::paste, "Paste", {}},
        remove{symcmd::remove, "Delete", {}}, alignH{symcmd::alignHorizontal, "Align Horizontal", {}},
        alignV{symcmd::alignVertical, "Align Vertical", {}}, back{symcmd::sendToBack, "Send to Back", {}},
        front{symcmd::bringToFront, "Bring to Front", {}}, cancel{symcmd::cancel, "Cancel", {}};
    // Properties opens what a double click opens: Graphics Properties for shapes, Change for
    // the rest.
    const symMenuEntry change{symcmd::change, "Properties", {}};
    switch (menu) {
    case symmenu::nothing:
        return {{symcmd::attributes, "Part Properties", {}}, {symcmd::selectAll, "Select All", {}}, paste,
                {symcmd::partWizard, "Part Wizard...", {}}, {symcmd::pinList, "Pin List...", {}}, cancel};
    case symmenu::pins:
        return {change, pinTypeMenu(), rotate, flip, cut, copy, paste, remove, alignH, alignV, cancel};
    case symmenu::shapes:
        return {{symcmd::graphicsProperties, "Properties", {}},
                {symcmd::format, "Graphics Formatting", {}},
                rotate, flip, cut, copy, paste, remove, alignH, alignV, back, front, cancel};
    case symmenu::texts:
        return {change, {symcmd::format, "Text Formatting", {}}, rotate, flip, cut, copy, paste, remove,
                alignH, alignV, back, front, cancel};
    case symmenu::attributes:
        return {change, cut, copy, paste, remove, alignH, alignV, cancel};
    case symmenu::pictures:
        return {cut, copy, paste, remove, alignH, alignV, back, front, cancel};
    // One list serves both cases: with pin texts selected there is no cut, copy, paste or delete,
    // just turning, mirroring and aligning.
    case symmenu::pinTexts:
    case symmenu::mixedWithPinTexts:
        return {rotate, flip, alignH, alignV, cancel};
    case symmenu::mixed:
        return {rotate, flip, cut, copy, paste, remove, alignH, alignV, cancel};
    // An unknown menu number gives an empty list, without even Cancel.
    default:
        return {};
    }
}

} // namespace capture
