/*
 * Shows a dialog with two lists for picking one symbol out of several libraries. Selecting a
 * library refills the name list through showNames, which keeps the library's index in current_; OK
 * combines that index with the selected name row to fill picked and pickedLibrary. Without a
 * selected name nothing is recorded, so a caller has to test picked even after OK.
 */
#include "capture/wizards/sym_lib_picker.h"

#include <filesystem>
#include <strings.h>

namespace capture {

namespace {
constexpr int libraryList = 401;
constexpr int nameList = 402;
} // namespace

symLibraryPicker::symLibraryPicker(std::vector<library> libraries, std::string name)
    : libraries_(std::move(libraries)), start_(std::move(name)) {}

const dialogTemplate& symLibraryPicker::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d;
        d.name = "DLG_SYMBOL_LIBRARIES";
        d.title = "Symbol Libraries";
        d.width = 300;
        d.height = 180;
        d.controls = {templateControl(601, controlKind::label, "&Libraries:", 8, 6, 130, 10),
                      templateControl(libraryList, controlKind::listBox, "", 8, 18, 136, 134),
                      templateControl(602, controlKind::label, "&Symbols:", 152, 6, 130, 10),
                      templateControl(nameList, controlKind::listBox, "", 152, 18, 140, 134),
                      templateControl(dlgid::ok, controlKind::defaultButton, "OK", 180, 158, 52, 14),
                      templateControl(dlgid::cancel, controlKind::button, "Cancel", 240, 158, 52, 14)};
        return d;
    }();
    return t;
}

int symLibraryPicker::onInitDialog() {
    listReset(libraryList);
    int at = -1;
    for (size_t i = 0; i < libraries_.size(); ++i) {
        // Rows go in by the order of libraries_, because showNames uses the row number as an index
        // into that vector.
        listAdd(libraryList, std::filesystem::path(libraries_[i].path).filename().string());
        for (const std::string& n : libraries_[i].names)
            if (at < 0 && !start_.empty() && strcasecmp(n.c_str(), start_.c_str()) == 0)
                at = static_cast<int>(i);
    }
    // Opens on the first library holding the start name, compared without regard to case, else on
    // the first library. With no libraries the index is -1, which leaves the name list empty.
    showNames(at >= 0 ? at : libraries_.empty() ? -1 : 0);
    if (!start_.empty())
        selectListString(nameList, start_);
    return 0;
}

void symLibraryPicker::showNames(int index) {
    current_ = index;
    listSelect(libraryList, index);
    listReset(nameList);
    if (index < 0)
        return;
    for (const std::string& n : libraries_[static_cast<size_t>(index)].names)
        listAdd(nameList, n);
}

int symLibraryPicker::onCommand(int id, int code) {
    if (id == libraryList && code == notifycode::selectionChange) {
        showNames(listSelection(libraryList));
        return 1;
    }
    // A double-click takes the same path as the OK button.
    if (id == nameList && code == notifycode::doubleClick)
        return dlgMgr::onCommand(dlgid::ok, 0);
    return dlgMgr::onCommand(id, code);
}

int symLibraryPicker::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    const int row = listSelection(nameList);
    // Both indexes can be -1, when there is no library or no name is selected; picked then keeps
    // its former value.
    if (current_ >= 0 && row >= 0) {
        picked = listText(nameList, row);
        pickedLibrary = libraries_[static_cast<size_t>(current_)].path;
    }
    return 1;
}

} // namespace capture
