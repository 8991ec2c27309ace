#include "capture/editor/find_replace.h"

#include "capture/error_reporter.h"
#include "capture/string_table.h"

namespace capture {

namespace {

const resString findStrings[] = {
    {kNoSearchCriteria, "Please specify search criteria or press Cancel"},
    {kUndoWillBeLost, "This operation cannot be undone and undo information will be lost.\r\nContinue?"},
};


std::vector<controlDef> findControls() {
    std::vector<controlDef> c{{0, controlKind::label, "Property", 7, 7, 110, 10},
                              {0, controlKind::label, "Value", 124, 7, 110, 10}};
    for (int row = 0; row < findid::rows; ++row) {
        const int y = 20 + 16 * row;
        c.push_back({findid::property1 + 2 * row, controlKind::comboBox, "", 7, y, 110, 12});
        c.push_back({findid::value1 + 2 * row, controlKind::edit, "", 124, y, 110, 12});
    }
    const std::vector<controlDef> rest{
        {0, controlKind::group, "Scope", 7, 72, 110, 36},
        {findid::currentSheet, controlKind::radio, "Current Sheet Only", 13, 82, 100, 10},
        {findid::allSheets, controlKind::radio, "All Sheets", 13, 94, 100, 10},
        {0, controlKind::label, "Select", 124, 76, 110, 10},
        {findid::selectMode, controlKind::dropList, "", 124, 88, 110, 12},
        {findid::addToSelection, controlKind::check, "Add to current selection", 7, 114, 150, 10},
        {dlgid::ok, controlKind::defaultButton, "OK", 128, 132, 50, 14},
        {dlgid::cancel, controlKind::button, "Cancel", 184, 132, 50, 14}};
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
}

const dialogTemplate findTemplate{"FINDPART", "Find", 241, 153, findControls()};

// The property names offered in Find's rows.
const char* const offeredProperties[] = {"REFDES", "PART", "VALUE", "PKGTYPE", "LABEL", "PKGREF"};

std::string trimmed(const std::string& text) {
    const size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

void checkOne(dlgMgr& d, std::initializer_list<int> group, int on) {
    for (const int id : group)
        d.checkButton(id, id == on ? 1 : 0);
}

// Ends the dialog with the button's result.
int finish(dialog& d, int result) {
    d.result = result;
    d.endDialog();
    return 1;
}

} // namespace

void registerFindStrings() {
    static const bool done = (addResStrings(findStrings), true);
    (void)done;
}

const dialogTemplate& mgrFindObjects::getTemplate() const {
    return findTemplate;
}

int mgrFindObjects::onInitDialog() {
    registerFindStrings();
    for (int row = 0; row < findid::rows; ++row) {
        const int property = findid::property1 + 2 * row;
        for (const char* name : offeredProperties)
            listAdd(property, name);
        if (static_cast<size_t>(row) < spec_.criteria.size()) {
            setItemText(property, spec_.criteria[static_cast<size_t>(row)].first);
            setItemText(findid::value1 + 2 * row, spec_.criteria[static_cast<size_t>(row)].second);
        }
    }
    checkOne(*this, {findid::currentSheet, findid::allSheets},
             spec_.allPages ? findid::allSheets : findid::currentSheet);
    for (const char* mode : {"All Instances", "Next Instance"})
        listInsertEntry(findid::selectMode, -1, listEntry{0, mode, 2, 0});
    listSelect(findid::selectMode, spec_.allInstances ? 0 : 1);
    checkButton(findid::addToSelection, spec_.replaceSelection ? 0 : 1);
    return 0;
}

int mgrFindObjects::onCommand(int id, int) {
    switch (id) {
    case findid::currentSheet:
    case findid::allSheets:
        checkOne(*this, {findid::currentSheet, findid::allSheets}, id);
        return 1;
    case dlgid::ok: {
        searchSpec next;
        for (int row = 0; row < findid::rows; ++row) {
            const std::string property = trimmed(getItemText(findid::property1 + 2 * row));
            const std::string value = trimmed(getItemText(findid::value1 + 2 * row));
            if (!property.empty() && !value.empty())
                next.criteria.emplace_back(property, value);
        }
        if (next.criteria.empty()) {
            errorReporter::showError(kNoSearchCriteria, 0, nullptr);
            return 1;
        }
        next.allPages = isButtonChecked(findid::allSheets) ? 1 : 0;
        next.allInstances = listSelection(findid::selectMode) == 1 ? 0 : 1;
        next.replaceSelection = isButtonChecked(findid::addToSelection) ? 0 : 1;
        spec_ = std::move(next);
        return finish(*this, dlgid::ok);
    }
    case dlgid::cancel:
        return finish(*this, dlgid::cancel);
    default:
        return 0;
    }
}

} // namespace capture
