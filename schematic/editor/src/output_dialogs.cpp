/*
 * Runs the Print and Export dialogs: fills a list of pages, keeps the controls consistent as the
 * user clicks, and leaves the choices in public fields for the caller. Both are laid out by
 * templates built once at start-up. In both, the selected area and the list of pages exclude each
 * other. Print reads its controls and checks the zoom when OK is pressed, whereas Export updates
 * its page flags after every click and uses them to enable its OK button.
 */
#include "capture/editor/output_dialogs.h"

#include "capture/error_reporter.h"
#include "capture/string_table.h"

#include "dialog_controls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace capture {

namespace {

const resString outputStrings[] = {
    {kZoomOutOfRange, "Zoom must be between 10% and 400%"},
};

// Registers the strings from its constructor, so that a static object of this type does it exactly
// once.
struct outputStringsRegistered {
    outputStringsRegistered() { addResStrings(outputStrings); }
};

// Built by a lambda that runs at once, so the template can be const although it is filled step by
// step. Controls with id -1 are captions and frames that the dialog code does not address.
const dialogTemplate printTemplate = [] {
    using K = controlKind;
    using namespace outputid;
    dialogTemplate t;
    t.name = "521";
    t.title = "Print";
    t.width = 260;
    t.height = 190;
    t.controls = {
        dialogControl(-1, K::group, "Print range", 7, 7, 190, 112),
        // In columns, as Select Page shows its rows: the list drawn in columns picks a page with
        // a first Ctrl+click, which the toolkit's plain list lost before it had held the focus.
        dialogControl(sheetList, K::listBox, "", 14, 20, 176, 64, true).withTabStops({20}),
        dialogControl(selectAllSheets, K::button, "Select all", 14, 90, 60, 14),
        dialogControl(selectedArea, K::check, "Selected Area", 84, 92, 80, 10),
        dialogControl(-1, K::group, "Scale", 7, 124, 190, 58),
        dialogControl(autoFit, K::radio, "Auto-fit: one schematic sheet per printer page", 14, 138, 176, 10),
        dialogControl(userScale, K::radio, "User-definable:", 14, 156, 70, 10),
        dialogControl(scaleText, K::edit, "", 86, 154, 40, 12),
        dialogControl(-1, K::label, "%", 130, 156, 10, 8),
        dialogControl(dlgid::ok, K::defaultButton, "OK", 203, 10, 50, 14),
        dialogControl(dlgid::cancel, K::button, "Cancel", 203, 28, 50, 14),
        dialogControl(preview, K::button, "Preview", 203, 46, 50, 14),
    };
    return t;
}();

const dialogTemplate exportTemplate = [] {
    using K = controlKind;
    using namespace outputid;
    dialogTemplate t;
    t.name = "DLGSCHEXPORT";
    t.title = "Brevane Export";
    t.width = 240;
    t.height = 130;
    t.controls = {
        dialogControl(-1, K::label, "&Pages:", 7, 7, 60, 8),
        dialogControl(pageList, K::listBox, "", 7, 18, 170, 80, true).withTabStops({20}),
        dialogControl(areaOnly, K::check, "Selected Area Only", 7, 104, 100, 10),
        dialogControl(selectAllPages, K::button, "Select &All", 183, 60, 50, 14),
        dialogControl(dlgid::ok, K::defaultButton, "OK", 183, 18, 50, 14),
        dialogControl(dlgid::cancel, K::button, "Cancel", 183, 36, 50, 14),
    };
    return t;
}();

} // namespace

// ---- Print ----

printDialog::printDialog(std::vector<std::string> titles, bool hasArea, int mode, std::string scaleText,
                         int preselect)
    : scaleMode(mode), scale(std::move(scaleText)), titles_(std::move(titles)), hasArea_(hasArea),
      preselect_(preselect) {
    // Runs when the first print dialog is constructed, so the zoom message is registered before
    // onButton() can need it.
    static outputStringsRegistered once;
}

const dialogTemplate& printDialog::getTemplate() const {
    return printTemplate;
}

// An existing area starts out checked, with the page list disabled. Otherwise a negative preselect
// selects all sheets and any other value is a zero-based row: 2 selects the row numbered 3, and a
// value past the end selects nothing. Scale mode 1 means auto-fit, and any other mode the user's
// scale.
int printDialog::onInitDialog() {
    using namespace outputid;
    listReset(sheetList);
    for (size_t i = 0; i < titles_.size(); ++i)
        listAdd(sheetList, pageRowText(static_cast<int>(i) + 1, titles_[i]));
    checkButton(selectedArea, hasArea_ ? 1 : 0);
    enableItem(sheetList, !hasArea_);
    if (!hasArea_) {
        if (preselect_ < 0)
            selectAll();
        else if (preselect_ < listCount(sheetList))
            listSetSelected(sheetList, preselect_, true);
    }
    const bool user = scaleMode != 1;
    checkButton(autoFit, user ? 0 : 1);
    checkButton(userScale, user ? 1 : 0);
    setItemText(scaleText, scale);
    enableItem(scaleText, user);
    limitText(scaleText, 100);
    chosenSheets.clear();
    return 1;
}

void printDialog::selectAll() {
    // While the area is checked the list is disabled, so selecting its rows is refused.
    if (isButtonChecked(outputid::selectedArea))
        return;
    for (int i = 0; i < listCount(outputid::sheetList); ++i)
        listSetSelected(outputid::sheetList, i, true);
}

int printDialog::onCommand(int id, int code) {
    using namespace outputid;
    switch (id) {
    case selectAllSheets:
        selectAll();
        return 1;
    case selectedArea:
        enableItem(sheetList, !isButtonChecked(selectedArea));
        return 1;
    case autoFit:
    case userScale:
        // Both radio buttons are set explicitly, so exactly one is checked, and the scale text can
        // be edited only with the user's scale.
        checkButton(autoFit, id == autoFit ? 1 : 0);
        checkButton(userScale, id == userScale ? 1 : 0);
        enableItem(scaleText, id == userScale);
        return 1;
    case outputid::preview:
        // The OK step's checks apply: a refused scale keeps the dialog open.
        preview = true;
        return dialog::onCommand(dlgid::ok, code);
    case sheetList:
        return 0;
    default:
        return dialog::onCommand(id, code);
    }
}

// Copies the controls into the public fields and checks the zoom; returning 0 keeps the dialog
// open. The fields are written before the check, so they count only once the dialog has closed
// with OK.
int printDialog::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    using namespace outputid;
    // These are zero-based rows, although the list numbers its sheets from 1.
    chosenSheets = listSelectedItems(sheetList);
    scaleMode = isButtonChecked(autoFit) ? 1 : 2;
    areaOnly = isButtonChecked(selectedArea) != 0;
    scale = getItemText(scaleText).substr(0, 100);
    int value = 0;
    // The limits themselves are accepted: 10 and 400 pass, while 9, 401 and text that is not a
    // number are refused.
    if (!getItemInt(scaleText, value) || value < 10 || value > 400) {
        errorReporter::showError(kZoomOutOfRange);
        return 0; // the dialog stays open
    }
    return 1;
}

// ---- Export ----

mgrSchExport::mgrSchExport(std::vector<std::string> titles, bool hasArea)
    : chosen(titles.size(), 0), titles_(std::move(titles)), hasArea_(hasArea) {}

const dialogTemplate& mgrSchExport::getTemplate() const {
    return exportTemplate;
}

// With an area, its box starts checked and no page is selected. Without one the box is disabled
// and the first page is selected, so that OK can be pressed at once unless there are no pages.
int mgrSchExport::onInitDialog() {
    using namespace outputid;
    listReset(pageList);
    for (size_t i = 0; i < titles_.size(); ++i)
        listAdd(pageList, pageRowText(static_cast<int>(i) + 1, titles_[i]));
    if (hasArea_) {
        checkButton(areaOnly, 1);
    } else {
        enableItem(areaOnly, false);
        if (listCount(pageList) > 0)
            listSetSelected(pageList, 0, true);
    }
    // Must follow the initial selection, because it derives both the page flags and the state of
    // the OK button from it.
    syncChosen();
    focusItem(pageList, false);
    return 1;
}

// Rebuilds the flags from the list, one per page: with rows 0 and 2 of four selected, chosen
// becomes 1, 0, 1, 0. OK is enabled when at least one page is selected or the area box is checked,
// so an empty export cannot be confirmed.
void mgrSchExport::syncChosen() {
    using namespace outputid;
    std::fill(chosen.begin(), chosen.end(), 0);
    for (int row : listSelectedItems(pageList))
        if (row >= 0 && static_cast<size_t>(row) < chosen.size())
            chosen[static_cast<size_t>(row)] = 1;
    const bool any = std::find(chosen.begin(), chosen.end(), 1) != chosen.end();
    enableItem(dlgid::ok, any || isButtonChecked(areaOnly));
}

int mgrSchExport::onCommand(int id, int code) {
    using namespace outputid;
    switch (id) {
    case areaOnly:
        // Checking the area clears the selected rows, so that syncChosen() finds no pages left.
        if (isButtonChecked(areaOnly))
            for (int row : listSelectedItems(pageList))
                listSetSelected(pageList, row, false);
        enableItem(pageList, !isButtonChecked(areaOnly));
        syncChosen();
        return 1;
    case pageList:
        // The reverse direction: selecting a page takes the area check away. An empty selection
        // leaves the box as it is.
        if (!listSelectedItems(pageList).empty())
            checkButton(areaOnly, 0);
        syncChosen();
        return 1;
    case selectAllPages:
        // The area choice may have disabled the list, so it is enabled again before its rows are
        // selected.
        enableItem(pageList, true);
        for (int i = 0; i < listCount(pageList); ++i)
            listSetSelected(pageList, i, true);
        checkButton(areaOnly, 0);
        syncChosen();
        return 1;
    case dlgid::ok:
        // Checks the button's state again, so an OK command arriving while it is disabled does
        // nothing.
        if (!isItemEnabled(dlgid::ok))
            return 0;
        selectedArea = isButtonChecked(areaOnly) != 0;
        // An export of the area reports no pages, so a caller does not find both kinds of choice
        // set.
        if (selectedArea)
            std::fill(chosen.begin(), chosen.end(), 0);
        return dialog::onCommand(id, code);
    default:
        return dialog::onCommand(id, code);
    }
}

} // namespace capture
