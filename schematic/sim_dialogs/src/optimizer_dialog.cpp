// Optimizer Parameters (DLGEDOP).
#include "capture/sim_dialogs/optimizer_dialog.h"

#include "capture/error_reporter.h"
#include "capture/item_dialogs.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/sim_dialogs/analysis_dialogs.h"
#include "capture/string_table.h"

#include <strings.h>

namespace capture {

namespace {

using K = controlKind;

// The edits 301 to 306 follow one another in the order that valueOf expects, and the loops over
// them depend on that.
constexpr int nameEdit = 301, paramList = 401, addButton = 501, saveButton = 502, deleteButton = 503;
constexpr int maxAdded = 8;
constexpr size_t rowLimit = 1024;

const resString kOptimizerStrings[] = {
    {optmsg::specifyName, "Please specify a name"},
    {optmsg::saveChanges, "Save changes to current optimizer parameter?"},
    {optmsg::saveCaption, "Save"},
};

bool equalNoCase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The fields are joined with tabs, for example "P1\t10\t12", and showRow cuts the name back out at
// the first tab. A row of 1024 characters or more becomes an empty string but is still added, so
// row numbers keep matching the parameters.
std::string rowOf(const optParam& p) {
    std::string row = p.name + "\t" + p.initial + "\t" + p.current;
    return row.size() < rowLimit ? row : std::string();
}

// Maps an edit id to the field it shows, for reading as well as writing. The name is the default
// case, which covers 301.
std::string* valueOf(optParam& p, int edit) {
    switch (edit) {
    case 302:
        return &p.initial;
    case 303:
        return &p.current;
    case 304:
        return &p.low;
    case 305:
        return &p.high;
    case 306:
        return &p.tolerance;
    default:
        return &p.name;
    }
}

// Without a part this returns cancel and leaves changed untouched. Otherwise changed is true only
// if the dialog ended with OK and a parameter was really added, altered or deleted.
int runOptimizerParams(part* p, schematic* root, pageStore* pg, bool& changed) {
    if (!p)
        return kDialogCancel;
    mgrEdOP dlg(*p, root, pg);
    const int answer = dlg.run();
    changed = answer == dlgid::ok && dlg.changed();
    return answer == dlgid::ok ? kDialogOk : kDialogCancel;
}

} // namespace

mgrEdOP::mgrEdOP(part& p, schematic* root, pageStore* pg, std::string caption)
    : part_(p), root_(root), page_(pg), caption_(std::move(caption)) {
    addResStrings(kOptimizerStrings);
}

const dialogTemplate& mgrEdOP::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d{"DLGEDOP", "Optimizer Parameters", 320, 200, {}};
        const char* labels[] = {"Name",        "Initial Value", "Current Value",
                                "Lower Limit", "Upper Limit",   "Tolerance"};
        for (int i = 0; i < 6; ++i) {
            d.controls.push_back(templateControl(-1, K::label, labels[i], 8, 10 + i * 18, 56, 8));
            d.controls.push_back(templateControl(301 + i, K::edit, "", 66, 8 + i * 18, 80, 12));
        }
        d.controls.push_back(templateControl(-1, K::label, "Name", 156, 6, 50, 8));
        d.controls.push_back(templateControl(-1, K::label, "Initial Value", 200, 6, 55, 8));
        d.controls.push_back(templateControl(-1, K::label, "Current Value", 255, 6, 60, 8));
        d.controls.push_back(
            templateControl(paramList, K::listBox, "", 154, 16, 160, 100).withTabStops({44, 99}));
        d.controls.push_back(templateControl(addButton, K::defaultButton, "&Add Param", 8, 124, 66, 14));
        d.controls.push_back(templateControl(saveButton, K::button, "&Save Param", 80, 124, 66, 14));
        d.controls.push_back(templateControl(deleteButton, K::button, "&Delete", 154, 124, 66, 14));
        d.controls.push_back(templateControl(dlgid::ok, K::button, "&OK", 190, 178, 56, 14));
        d.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 254, 178, 56, 14));
        return d;
    }();
    return t;
}

int mgrEdOP::onInitDialog() {
    if (!caption_.empty())
        setTitle(caption_.c_str());
    // The order matters: the old list is cleared before the part fills it, and the list box is
    // filled before showRow, which reads its row text.
    list_.deleteAll();
    (void)part_.collectOptimizerParams(list_);
    fillRows();
    showRow(0);
    focusItem(paramList, false);
    return 0;
}

// Rows are added in the order of list_.params, so a row number is also an index into that vector.
void mgrEdOP::fillRows() {
    listReset(paramList);
    for (const optParam& p : list_.params)
        listAdd(paramList, rowOf(p));
}

// Returns the first match regardless of letter case, or null. The pointer leads into the vector,
// so adding or erasing a parameter can make it invalid.
optParam* mgrEdOP::findByName(const std::string& name) {
    for (optParam& p : list_.params)
        if (equalNoCase(p.name, name))
            return &p;
    return nullptr;
}

// Makes one row current and brings the selection, edits and buttons into line with it. An index
// past the end is pulled back to the last row: after deleting row 2 of three, index 2 becomes 1.
// An empty list gives -1, empty edits and a disabled Delete.
void mgrEdOP::showRow(int index) {
    const int rows = int(list_.params.size());
    index = std::min(index, rows - 1);
    // Dropped first because the old pointer may no longer be valid after the vector has grown or
    // shrunk.
    current_ = nullptr;
    if (index >= 0) {
        std::string row = listText(paramList, index);
        row = row.substr(0, row.find('\t'));
        current_ = findByName(row);
        if (!current_) // a row too long to show still stands for its parameter
            current_ = &list_.params[size_t(index)];
        listSelect(paramList, index);
    }
    index_ = current_ ? index : -1;
    for (int id = 301; id <= 306; ++id)
        setItemText(id, current_ ? *valueOf(*current_, id) : std::string());
    enableItem(deleteButton, current_ != nullptr);
    enableItem(addButton, rows < maxAdded);
}

// Compares the edits with the current parameter without regard to letter case, so changing "1k" to
// "1K" is not a difference. Having no current parameter counts as one.
bool mgrEdOP::fieldsDiffer() const {
    if (!current_)
        return true;
    const std::string name = getItemText(nameEdit);
    if (name.empty())
        return !current_->name.empty();
    if (!equalNoCase(name, current_->name))
        return true;
    for (int id = 302; id <= 306; ++id)
        if (!equalNoCase(getItemText(id), *valueOf(*current_, id)))
            return true;
    return false;
}

// False means the user chose Cancel, and the caller must then stay where it is. Answering No
// returns true without storing the edits.
bool mgrEdOP::settleEdits() {
    if (!fieldsDiffer())
        return true;
    const char* caption = resText(optmsg::saveCaption);
    const int answer = askYesNoCancelText(resText(optmsg::saveChanges), caption ? optmsg::saveCaption : 0);
    if (answer == 2)
        return false;
    if (answer == 701) {
        if (list_.params.size() > size_t(maxAdded))
            saveParam();
        else
            addParam();
    }
    return true;
}

// The name ends at its first space, so "Gain 2" becomes "Gain", and a name that starts with a
// space is refused as empty. Blank values are stored as "0", and longer ones are cut to 1023
// characters.
bool mgrEdOP::readFields(fields& out) {
    std::string name = getItemText(nameEdit);
    name = name.substr(0, name.find(' '));
    if (name.empty()) {
        errorReporter::showError(optmsg::specifyName);
        return false;
    }
    out.name = name;
    std::string* values[] = {&out.initial, &out.current, &out.low, &out.high, &out.tolerance};
    for (int i = 0; i < 5; ++i) {
        std::string v = getItemText(302 + i).substr(0, 1023);
        *values[i] = v.empty() ? "0" : v;
    }
    return true;
}

namespace {
// The array order is initial, current, low, high, tolerance. takeValues and the arrays built in
// addParam and saveParam must keep the same order.
bool sameValues(const optParam& p, const std::string* v) {
    return p.initial == v[0] && p.current == v[1] && p.low == v[2] && p.high == v[3] && p.tolerance == v[4];
}
void takeValues(optParam& p, const std::string& name, const std::string* v) {
    p.name = name;
    p.initial = v[0];
    p.current = v[1];
    p.low = v[2];
    p.high = v[3];
    p.tolerance = v[4];
}
} // namespace

// A name already in the list updates that parameter; a new name appends one. When the name exists
// and all values are equal, nothing happens and changed_ keeps its value.
void mgrEdOP::addParam() {
    fields f;
    if (!readFields(f))
        return;
    const std::string values[] = {f.initial, f.current, f.low, f.high, f.tolerance};
    if (optParam* same = findByName(f.name)) {
        if (sameValues(*same, values))
            return;
        takeValues(*same, f.name, values);
        // The position follows from the distance to the start of the vector, which works because
        // its elements lie in one block.
        const int row = int(same - list_.params.data());
        fillRows();
        showRow(row);
    } else {
        optParam fresh;
        fresh.enabled = true;
        takeValues(fresh, f.name, values);
        // Appending can move the whole vector, which leaves current_ pointing at old memory until
        // showRow sets it again below.
        list_.params.push_back(fresh);
        fillRows();
        showRow(int(list_.params.size()) - 1);
    }
    changed_ = true;
    enableItem(addButton, list_.params.size() < size_t(maxAdded));
}

void mgrEdOP::saveParam() {
    if (!current_) {
        addParam();
        return;
    }
    fields f;
    if (!readFields(f))
        return;
    const std::string values[] = {f.initial, f.current, f.low, f.high, f.tolerance};
    // Another parameter that already has the typed name receives the values, and the current one
    // stays as it was. With "A" current and "B" typed, B is overwritten if it exists; otherwise A
    // is renamed to B.
    optParam* target = findByName(f.name);
    if (!target) {
        target = current_;
        target->enabled = true;
    }
    takeValues(*target, f.name, values);
    const int row = int(target - list_.params.data());
    fillRows();
    changed_ = true;
    showRow(row);
}

void mgrEdOP::deleteParam() {
    if (!current_)
        return;
    // After the erase, index_ still holds the old position, so showRow selects the parameter that
    // moved up, or the new last one.
    list_.params.erase(list_.params.begin() + (current_ - list_.params.data()));
    fillRows();
    changed_ = true;
    showRow(std::max(index_, 0));
}

int mgrEdOP::onCommand(int id, int code) {
    if (id == paramList) {
        if (code == notifycode::selectionChange) {
            // The new selection is read before settleEdits, because storing the edits refills the
            // list box and moves its selection.
            const int selected = listSelection(paramList);
            // On Cancel the list has already moved to the clicked row, so the selection is put
            // back on the row whose values the edits still show.
            if (!settleEdits()) {
                if (index_ >= 0)
                    listSelect(paramList, index_);
                return 0;
            }
            showRow(selected);
        } else if (code == notifycode::doubleClick) {
            focusItem(302, true);
        }
        return 0;
    }
    return dialog::onCommand(id, code);
}

int mgrEdOP::onButton(int id) {
    switch (id) {
    case dlgid::busyNotice:
        errorReporter::showError(simmsg::nestedDialogOpen);
        return 0;
    case addButton:
        addParam();
        return 0;
    case saveButton:
        saveParam();
        return 0;
    case deleteButton:
        deleteParam();
        return 0;
    case dlgid::ok:
        // Pending edits are settled before the list is handed to the part, and Cancel at that
        // question keeps the dialog open. Until here the changes exist only in list_, so leaving
        // by another button does not apply them.
        if (!settleEdits())
            return 0;
        (void)part_.applyOptimizerParams(list_);
        if (root_)
            root_->markModified(0);
        (void)page_;
        return 1;
    default:
        return -1;
    }
}

// Puts the function above into the shared table of item dialogs; it has to run before a caller
// uses that entry.
void installSimDialogs() {
    installedItemDialogs().editOptimizerParams = runOptimizerParams;
}

} // namespace capture
