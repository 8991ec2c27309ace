// The simulator's options (DLGOPT): seventeen switches and thirty-two valued options.
#include "capture/sim_dialogs/options_dialog.h"

#include "capture/error_reporter.h"

#include <cstdio>
#include <cstring>

namespace capture {

namespace {

// The name comes first, padded to 15 characters and followed by a tab, because optionIndexByName
// later finds the option from this text. A value too long for the buffer is cut in the row only,
// not in the setup.
std::string valuedRow(const optionsSetup& o, int i) {
    char row[256];
    std::snprintf(row, sizeof row, "%-15s\t%s", optionsSetup::valuedNames[size_t(i)],
                  o.value[size_t(i)].c_str());
    return row;
}

std::string flagRow(const optionsSetup& o, int j) {
    char row[64];
    std::snprintf(row, sizeof row, "%-15s\t%c", optionsSetup::flagNames[size_t(j)],
                  o.flag[size_t(j)] ? 'Y' : 'N');
    return row;
}

} // namespace

// Takes the text up to the first blank or tab, so the row "ABC            \t5" is looked up as
// "ABC". The match is exact, including letter case, and -1 means no such option.
int optionIndexByName(const std::string& text, bool flagOption) {
    const std::string word = text.substr(0, text.find_first_of(" \t"));
    if (flagOption) {
        for (int j = 0; j < optionsSetup::kFlags; ++j)
            if (word == optionsSetup::flagNames[size_t(j)])
                return j;
        return -1;
    }
    for (int i = 0; i < optionsSetup::kValued; ++i)
        if (word == optionsSetup::valuedNames[size_t(i)])
            return i;
    return -1;
}

const dialogTemplate& mgrOpt::getTemplate() const {
    static const dialogTemplate t = [] {
        using K = controlKind;
        dialogTemplate d{"DLGOPT", "Options", 330, 190, {}};
        d.controls.push_back(templateControl(-1, K::label, "Option\tY/N", 7, 6, 120, 8).withTabStops({70}));
        d.controls.push_back(templateControl(401, K::listBox, "", 7, 16, 120, 150).withTabStops({70}));
        d.controls.push_back(
            templateControl(-1, K::label, "Option\tValue", 134, 6, 130, 8).withTabStops({70}));
        d.controls.push_back(templateControl(402, K::listBox, "", 134, 16, 130, 130).withTabStops({70}));
        d.controls.push_back(templateControl(-1, K::label, "New Value:", 134, 152, 50, 8));
        d.controls.push_back(templateControl(301, K::edit, "", 186, 150, 78, 12));
        d.controls.push_back(templateControl(101, K::button, "&Accept", 186, 168, 50, 14));
        d.controls.push_back(templateControl(502, K::button, "&Reset All", 272, 60, 50, 14));
        d.controls.push_back(templateControl(dlgid::ok, K::defaultButton, "&OK", 272, 16, 50, 14));
        d.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 272, 34, 50, 14));
        return d;
    }();
    return t;
}

// Rows are added in index order and the first of each list is selected, which is why row_ and
// option_ can both be set to 0. They have to be reset along with the lists, or accept() would
// write to the option chosen earlier.
void mgrOpt::fillLists() {
    listReset(401);
    listReset(402);
    for (int j = 0; j < optionsSetup::kFlags; ++j)
        listAdd(401, flagRow(o_, j));
    for (int i = 0; i < optionsSetup::kValued; ++i)
        listAdd(402, valuedRow(o_, i));
    listSelect(401, 0);
    listSelect(402, 0);
    row_ = 0;
    option_ = 0;
}

int mgrOpt::onInitDialog() {
    fillLists();
    limitText(301, 99);
    focusItem(402, false);
    return 0;
}

// Stores the typed value for the option chosen last and marks it as set, even when the text equals
// the old value. With no option chosen it does nothing.
void mgrOpt::accept() {
    if (option_ < 0)
        return;
    o_.value[size_t(option_)] = getItemText(301);
    o_.set[size_t(option_)] = true;
    // The row is changed by rebuilding the list: the other rows are copied as they are and the
    // edited one is made anew. They must be collected before the reset empties the box, which also
    // loses the selection, so it is restored afterwards.
    std::vector<std::string> rows;
    for (int i = 0; i < listCount(402); ++i)
        rows.push_back(i == row_ ? valuedRow(o_, option_) : listText(402, i));
    listReset(402);
    for (const std::string& r : rows)
        listAdd(402, r);
    listSelect(402, row_);
    focusItem(402, false);
}

int mgrOpt::onCommand(int id, int code) {
    switch (id) {
    case 402:
        if (code == notifycode::selectionChange || code == notifycode::doubleClick) {
            row_ = listSelection(402);
            // The option is found from the name in the row, not from the row number, so this does
            // not depend on the order of the list.
            option_ = row_ < 0 ? -1 : optionIndexByName(listText(402, row_), false);
            setItemText(301, option_ < 0 ? std::string() : o_.value[size_t(option_)]);
            if (code == notifycode::doubleClick)
                focusItem(301, true);
        }
        return 0;
    case 401:
        // A double click switches the flag between Y and N; a single click only selects. The row
        // is then replaced in the same way as in accept().
        if (code == notifycode::doubleClick) {
            const int row = listSelection(401);
            const int j = row < 0 ? -1 : optionIndexByName(listText(401, row), true);
            if (j >= 0) {
                o_.flag[size_t(j)] = o_.flag[size_t(j)] ? 0 : 1;
                std::vector<std::string> rows;
                for (int i = 0; i < listCount(401); ++i)
                    rows.push_back(i == row ? flagRow(o_, j) : listText(401, i));
                listReset(401);
                for (const std::string& r : rows)
                    listAdd(401, r);
                listSelect(401, row);
            }
        }
        return 0;
    case 101:
        accept();
        return 0;
    case 502:
        o_.reset();
        fillLists();
        // The edit is emptied because its text belonged to a value that has just been reset;
        // onButton would otherwise treat it as an unsaved change.
        setItemText(301, "");
        return 0;
    default:
        return dialog::onCommand(id, code);
    }
}

int mgrOpt::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    // Text that was typed but not accepted would be lost on OK, so the user is asked first. An
    // empty edit, or one equal to the stored value, does not count as a change. Only the answer
    // 701 stores it, and the dialog closes either way.
    const std::string typed = getItemText(301);
    if (!typed.empty() && option_ >= 0 && typed != o_.value[size_t(option_)]) {
        if (askYesNoCancelText("Save changes before quitting?", 0) == 701)
            accept();
    }
    return 1;
}

} // namespace capture
