/*
 * Asks for a new part name and a target library among the open symbol libraries, and leaves the
 * answer in partName, libraryFile and libraryPath. onInitDialog records file names and paths in
 * the order of the combo box entries, and onCommand uses the selected index to read them back. The
 * copying itself is left to the caller.
 */
#include "capture/sheet_dialogs/copy_part.h"

#include "capture/dialogs/message_boxes.h"
#include "capture/generic_lib.h"
#include "capture/index_list.h"
#include "capture/liblist.h"
#include "capture/panes/parts_pane.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

namespace capture {

namespace {

const dialogTemplate copyPartTemplate{"747",
                                      "Copy Part",
                                      200,
                                      66,
                                      {{0, controlKind::label, "New Part Name:", 7, 9, 60, 10},
                                       {copypartid::name, controlKind::edit, "", 70, 7, 123, 12},
                                       {0, controlKind::label, "Copy to Library:", 7, 27, 60, 10},
                                       {copypartid::library, controlKind::comboBox, "", 70, 25, 123, 12},
                                       {dlgid::ok, controlKind::defaultButton, "OK", 87, 45, 50, 14},
                                       {dlgid::cancel, controlKind::button, "Cancel", 143, 45, 50, 14}}};

constexpr const char* kOverride =
    "A part with the same name exists in the selected library. Do you wish to override the part?";

} // namespace

CCopyPartDlg::CCopyPartDlg(std::string sourceLibrary, std::string suggestedName)
    : source_(std::move(sourceLibrary)), suggested_(std::move(suggestedName)) {}

const dialogTemplate& CCopyPartDlg::getTemplate() const { return copyPartTemplate; }

int CCopyPartDlg::onInitDialog() {
    files_.clear();
    paths_.clear();
    listReset(copypartid::library);
    int select = -1;
    for (const libraryRef& lib : symbolLibraryManager().snapshot()) {
        if (!lib)
            continue;
        // files_, paths_ and the combo box must grow together: null libraries are skipped for all
        // three, so one index serves them all.
        files_.push_back(lib->getFileName());
        paths_.push_back(lib->getPath().fullPath());
        listAdd(copypartid::library, libraryStem(files_.back()));
        // Preselects the source library; if several have that file name, the last one wins.
        if (files_.back() == source_)
            select = static_cast<int>(files_.size()) - 1;
    }
    if (select >= 0) {
        listSelect(copypartid::library, select);
        // The box shows the entry chosen (a window's combo box shows its text).
        setItemText(copypartid::library, libraryStem(files_[static_cast<size_t>(select)]));
    }
    setItemText(copypartid::name, suggested_);
    return 0;
}

int CCopyPartDlg::onCommand(int id, int code) {
    if (id != dlgid::ok)
        return dialog::onCommand(id, code);
    partName = getItemText(copypartid::name);
    // Cleared first, so that OK without a library chosen leaves both empty; askCopy treats that,
    // like an empty part name, as no copy.
    libraryFile.clear();
    libraryPath.clear();
    const int entry = listSelection(copypartid::library);
    if (entry >= 0 && static_cast<size_t>(entry) < files_.size()) {
        libraryFile = files_[static_cast<size_t>(entry)];
        libraryPath = paths_[static_cast<size_t>(entry)];
        // The index is searched with the upper-case name, while partName keeps the case typed.
        std::string upper = partName;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // Looks the library up again by path, ignoring case, since the dialog keeps just strings.
        // If it is no longer open, no question is asked.
        for (const libraryRef& lib : symbolLibraryManager().snapshot())
            if (lib && strcasecmp(lib->getPath().fullPath().c_str(), libraryPath.c_str()) == 0) {
                // Declining the override returns without ending the dialog, so another name or
                // library can be entered.
                if (!upper.empty() && lib->index().find(upper.c_str()) &&
                    askOkCancel("Copy Part", kOverride) != dlgid::ok)
                    return 0;
                break;
            }
    }
    result = dlgid::ok;
    endDialog();
    return 1;
}

} // namespace capture
