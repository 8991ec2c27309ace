/*
 * Runs three dialogs that carry part or package definitions between a library and separate files.
 * Export lists the library's names, loads the chosen definition and has it store itself to a path,
 * staying open for the next one. Import and the DXF export write nothing themselves: they leave
 * their answers in members that the caller reads after the dialog ends with OK. In all three,
 * onInitDialog fills the controls, onCommand sorts the notifications and onButton acts on them,
 * returning 1 to accept and 0 to stay open. Row vectors kept beside the list boxes must stay in
 * the same order as the rows shown.
 */
#include "capture/part_dialogs/exchange_dialogs.h"

#include "capture/dialogs/file_choosers.h"
#include "capture/error_reporter.h"
#include "capture/index_entry.h"
#include "capture/index_list.h"
#include "capture/libdef.h"
#include "capture/panes/part_choosers.h"
#include "capture/part_dialogs/part_dialog_messages.h"
#include "part_dialog_text.h"
#include "capture/pkgdef.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/wildcard.h"

#include <algorithm>
#include <strings.h>
#include <system_error>

namespace capture {

namespace fs = std::filesystem;

namespace {

using partdlg::limited;
using partdlg::rowName;
using partdlg::sameText;
using partdlg::typed;

// Compared with the full target path after the folder has been joined on: 260 characters pass, 261
// are refused.
constexpr size_t longestPath = 260;

} // namespace

// Both kinds of slash become underscores so that a part name cannot turn into a folder path:
// "A/B\C" with ".sym" gives "A_B_C.sym". Other characters stay as they are, and write() checks the
// final path later.
std::string proposedExportFile(const std::string& name, const std::string& extension) {
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '_');
    std::replace(file.begin(), file.end(), '\\', '_');
    return file + extension;
}

// ---- Export ----

mgrExpt::mgrExpt(genericLib* library, const char* caption, bool packages)
    : library_(library), caption_(caption ? caption : ""), packages_(packages) {
    registerPartDialogStrings();
    std::error_code ec;
    // A default that the caller may replace before running the dialog, as exportPackages does. The
    // error code keeps a failing lookup from throwing; the folder is then empty.
    folder = fs::current_path(ec);
}

// Differs from the base in the packages flag and the default caption. The flag makes the base
// propose ".pkg" files, show the package label and load through loadPackage.
mgrExptPkg::mgrExptPkg(genericLib* library, const char* caption)
    : mgrExpt(library, caption ? caption : resText(partdlgmsg::exportPackageTitle), true) {}

// The template is built once and shared by every instance, so text that differs between parts and
// packages is set in onInitDialog and not here.
const dialogTemplate& mgrExpt::getTemplate() const {
    static const dialogTemplate t = [] {
        using K = controlKind;
        dialogTemplate d;
        d.name = "DLGEXPT";
        d.title = "Export Parts";
        d.width = 240;
        d.height = 180;
        d.controls = {
            templateControl(exptid::nameLabel, K::label, "&Part Name:", 7, 7, 110, 8),
            templateControl(exptid::name, K::edit, "", 7, 17, 110, 12),
            templateControl(exptid::list, K::listBox, "", 7, 33, 110, 130),
            templateControl(-1, K::label, "&File Name:", 124, 7, 110, 8),
            templateControl(exptid::file, K::edit, "", 124, 17, 110, 12),
            templateControl(exptid::folder, K::label, "", 124, 33, 110, 24),
            templateControl(exptid::status, K::label, "", 124, 60, 110, 8),
            templateControl(dlgid::ok, K::defaultButton, "OK", 124, 149, 50, 14),
            templateControl(dlgid::cancel, K::button, "Close", 184, 149, 50, 14),
        };
        return d;
    }();
    return t;
}

int mgrExpt::onInitDialog() {
    setItemText(exptid::folder, limited(folder.string(), packages_ ? 299 : 259));
    if (packages_)
        setItemText(exptid::nameLabel, resText(partdlgmsg::pkgNameLabel));
    if (!caption_.empty())
        setTitle(caption_.c_str());
    // Without a library the dialog still opens, with an empty list; write() then ends at the "part
    // not found" error.
    rows_ = library_ ? library_->buildNameTable(true, true) : std::vector<nameRow>{};
    // Row i of the list box is listed_[i]. onButton relies on this when it turns a selection into
    // a name, so the two must be filled together and in the same order.
    listed_ = listedNames(rows_, true);
    listReset(exptid::list);
    for (const std::string& text : listed_)
        listAdd(exptid::list, text);
    setItemText(exptid::name, "");
    focusItem(exptid::name, false);
    return 1;
}

// OK is handled here and not passed to the base class, which is what keeps the dialog open after
// an export. Close and everything else go to the base.
int mgrExpt::onCommand(int id, int code) {
    if (id == exptid::list) {
        if (code == notifycode::selectionChange || code == notifycode::doubleClick)
            onButton(exptid::list);
        return 0;
    }
    if (id == dlgid::ok) {
        onButton(dlgid::ok);
        return 0;
    }
    return dialog::onCommand(id, code);
}

int mgrExpt::onButton(int id) {
    if (id == exptid::list) {
        const int row = listSelection(exptid::list);
        if (row >= 0 && static_cast<size_t>(row) < listed_.size()) {
            // The name box gets the row up to its first blank. The file name is proposed from
            // rowName of that text, so selecting another row overwrites a file name typed earlier.
            const std::string name = cutAtFirstBlank(listed_[static_cast<size_t>(row)]);
            setItemText(exptid::name, name);
            setItemText(exptid::file, proposedExportFile(rowName(name), packages_ ? ".pkg" : ".sym"));
        }
        return 0;
    }
    if (id == dlgid::ok || id == 501)
        write();
    return 0;
}

// Writes one definition; the dialog stays open whatever happened.
int mgrExpt::write() {
    // The typed name is cut in the same way as the rows it is compared with below, so text after a
    // blank does not spoil the match.
    const std::string typedName = cutAtFirstBlank(limited(getItemText(exptid::name), packages_ ? 1023 : 99));
    const std::string fileName = limited(getItemText(exptid::file), 1023);
    if (typedName.empty() || fileName.empty()) {
        errorReporter::showError(partdlgmsg::noSymbolName);
        return partdlgmsg::noSymbolName;
    }
    std::string name;
    // The first matching row wins, since a filled name stops further matches. The name used from
    // here on comes from the row, not from the typed text, so the index is searched with the
    // library's own form of it.
    for (const std::string& row : listed_)
        if (name.empty() && sameText(cutAtFirstBlank(row), typedName))
            name = rowName(row);
    indexlib* entry = name.empty() || !library_ ? nullptr : library_->index().find(name.c_str());
    if (!entry) {
        errorReporter::showError(partdlgmsg::partNotFound);
        return partdlgmsg::partNotFound;
    }
    fs::path target(fileName);
    // A bare "gate.sym" lands in the dialog's folder, while an absolute path is used as typed. The
    // length and validity checks come after this step because they must see the joined path.
    if (target.is_relative())
        target = folder / target;
    if (target.string().size() > longestPath) {
        errorReporter::showError(partdlgmsg::pathTooLong, 0, fileName.c_str());
        return partdlgmsg::pathTooLong;
    }
    // The empty file name test catches a path that ends in a separator, such as "sub/", which
    // names a folder and no file.
    if (isInvalidPathName(target.string()) || target.filename().empty()) {
        errorReporter::showError(partdlgmsg::anError, 0, (" " + fileName).c_str());
        return partdlgmsg::anError;
    }
    // Packages and parts load through different calls but are stored through the common base. The
    // pointer, not the returned code, decides whether loading worked, so a definition that arrives
    // with a non-zero code is still written.
    libdef* definition = nullptr;
    int err = 0;
    if (packages_) {
        pkgdef* loaded = nullptr;
        err = entry->loadPackage(library_, &loaded);
        definition = loaded;
    } else {
        symdef* loaded = nullptr;
        err = entry->loadDefinition(library_, &loaded);
        definition = loaded;
    }
    if (!definition) {
        errorReporter::showError(partdlgmsg::invalidFormat, 0,
                                 packages_ ? "" : resText(partdlgmsg::symbolReadFailed));
        return partdlgmsg::invalidFormat;
    }
    setItemText(exptid::status, "saving...");
    const std::string path = target.string();
    // On failure both boxes keep their text so that the user can correct it and press OK again. On
    // success they are emptied for the next export.
    if ((err = definition->store(path.c_str(), nullptr, nullptr)) != 0) {
        setItemText(exptid::status, "...error");
        errorReporter::showError(err, 0, (" " + path).c_str());
        return err;
    }
    setItemText(exptid::status, "...done");
    setItemText(exptid::name, "");
    setItemText(exptid::file, "");
    return 0;
}

// ---- Import ----

mgrImpt::mgrImpt(genericLib* library, const std::string& extension, const fs::path& folder, const char* title,
                 int labelId)
    : library_(library), title_(title ? title : ""), labelId_(labelId), folder_(folder), pattern_("*" + extension) {
    registerPartDialogStrings();
}

// The control ids are borrowed from the export dialog but play other parts here: "name" holds the
// file name or wildcard, "file" holds the part name, and "status" shows the current folder.
const dialogTemplate& mgrImpt::getTemplate() const {
    static const dialogTemplate t = [] {
        using K = controlKind;
        dialogTemplate d;
        d.name = "DLGIMPT";
        d.title = "Import";
        d.width = 250;
        d.height = 170;
        d.controls = {
            templateControl(-1, K::label, "File &Name:", 7, 7, 110, 8),
            templateControl(exptid::name, K::edit, "", 7, 17, 110, 12).reportingChanges(),
            templateControl(exptid::list, K::listBox, "", 7, 33, 110, 110),
            templateControl(exptid::status, K::label, "Current Footprints", 124, 7, 119, 16),
            templateControl(exptid::folderList, K::listBox, "", 124, 33, 60, 110),
            templateControl(exptid::nameLabel, K::label, "Part Name:", 7, 149, 50, 8),
            templateControl(exptid::file, K::edit, "", 60, 147, 57, 12),
            templateControl(dlgid::ok, K::defaultButton, "OK", 193, 33, 50, 14),
            templateControl(dlgid::cancel, K::button, "Cancel", 193, 51, 50, 14),
        };
        return d;
    }();
    return t;
}

// Rereads folder_ and fills both lists: files that match pattern_, and all subfolders whatever the
// pattern. A folder that cannot be read raises no error; the lists then hold just ".." and no
// files. It leaves the name box alone, so callers set that themselves.
void mgrImpt::listFolder() {
    std::vector<std::string> files;
    folders_ = {".."};
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory(ec))
            folders_.push_back(name);
        else if (wildcardMatch(pattern_.c_str(), name.c_str()))
            files.push_back(name);
    }
    auto byName = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; };
    std::sort(files.begin(), files.end(), byName);
    // Sorting starts after the first element to keep ".." on row 0. Row i of the folder list must
    // be folders_[i], because onCommand looks the folder up by row.
    std::sort(folders_.begin() + 1, folders_.end(), byName);
    listReset(exptid::list);
    for (const std::string& f : files)
        listAdd(exptid::list, f);
    listReset(exptid::folderList);
    // The brackets are for display; folders_ keeps the bare name, which is what gets joined to the
    // path.
    for (const std::string& f : folders_)
        listAdd(exptid::folderList, "[" + f + "]");
    setItemText(exptid::status, folder_.string());
}

// A zero label id or an empty title leaves the template's own text, "Part Name:" or "Import", in
// place.
int mgrImpt::onInitDialog() {
    if (labelId_)
        setItemText(exptid::nameLabel, resText(labelId_));
    if (!title_.empty())
        setTitle(title_.c_str());
    listFolder();
    setItemText(exptid::name, pattern_);
    focusItem(exptid::name, true);
    return 1;
}

int mgrImpt::onCommand(int id, int code) {
    switch (id) {
    case exptid::name:
        // Typing in the name box moves the list selection to a matching file. The box sends these
        // notifications because its template entry asks for them with reportingChanges.
        selectListString(exptid::list, getItemText(exptid::name));
        return 0;
    case exptid::list:
        if (code == notifycode::doubleClick)
            return dialog::onCommand(dlgid::ok, 0);
        if (code == notifycode::selectionChange)
            onButton(exptid::list);
        return 0;
    case exptid::folderList: {
        const int row = listSelection(exptid::folderList);
        if (row < 0 || static_cast<size_t>(row) >= folders_.size())
            return 0;
        if (code == notifycode::selectionChange)
            setItemText(exptid::name, (folder_ / folders_[static_cast<size_t>(row)] / pattern_).string());
        else if (code == notifycode::doubleClick)
            onButton(exptid::folderList);
        return 0;
    }
    default: return dialog::onCommand(id, code);
    }
}

// Interprets the name box in a fixed order: an existing folder is entered, a wildcard becomes the
// new pattern, and anything else is taken as a file. Only the last case, reached through OK and
// with a part name given, returns 1.
int mgrImpt::onButton(int id) {
    if (id == exptid::list) {
        const int row = listSelection(exptid::list);
        if (row >= 0) {
            const std::string file = listText(exptid::list, row);
            setItemText(exptid::name, file);
            // The part name is proposed from the file name without its extension, so "gate.pkg"
            // offers "gate". The user may change it before pressing OK.
            setItemText(exptid::file, fs::path(file).stem().string());
        }
        return 0;
    }
    if (id != dlgid::ok && id != exptid::folderList && id != 501)
        return 0;
    const std::string typed = limited(getItemText(exptid::name), 1023);
    if (typed.empty()) {
        errorReporter::showError(filemsg::invalidPath);
        focusItem(exptid::name, true);
        return 0;
    }
    fs::path path(typed);
    if (path.is_relative())
        path = folder_ / path;
    std::error_code ec;
    const bool wildcard = typed.find_first_of("*?") != std::string::npos;
    if (fs::is_directory(path, ec)) {
        folder_ = fs::weakly_canonical(path, ec);
        listFolder();
        return 0;
    }
    // The listing follows the folder part of what was typed. With folder_ at "/lib/a",
    // "../parts/x.pkg" moves it to "/lib/parts". This must come after the relative path has been
    // joined to the old folder.
    folder_ = fs::weakly_canonical(path.parent_path(), ec);
    if (wildcard) {
        pattern_ = path.filename().string();
        listFolder();
        setItemText(exptid::name, pattern_);
        return 0;
    }
    // A typed file also sets the pattern for the list, so "x.sym" shows the other "*.sym" files. A
    // name without an extension keeps the present pattern.
    if (path.has_extension())
        pattern_ = "*" + path.extension().string();
    listFolder();
    // A double click in the folder list ends here, after the lists have been refreshed; the checks
    // below belong to OK.
    if (id != dlgid::ok)
        return 0;
    const std::string name = limited(getItemText(exptid::file), 1023);
    if (name.empty()) {
        errorReporter::showError(partdlgmsg::nameMissing);
        focusItem(exptid::file, true);
        return 0;
    }
    // Built from folder_, which has been normalized by now, and the bare file name. Whether the
    // file exists is not tested here; readPackageFile reports one it cannot open.
    chosenPath = folder_ / path.filename();
    partName = name;
    return 1;
}

// ---- Export Part to DXF ----

mgrSymExport::mgrSymExport(genericLib* library, const std::string& currentPart, dxfExportOptions* options)
    : library_(library), current_(currentPart), options_(options) {
    registerPartDialogStrings();
}

const dialogTemplate& mgrSymExport::getTemplate() const {
    static const dialogTemplate t = [] {
        using K = controlKind;
        dialogTemplate d;
        d.name = "DLGSYMEXPORT";
        d.title = "Export Part to DXF";
        d.width = 230;
        d.height = 170;
        d.controls = {
            templateControl(-1, K::label, "&Parts:", 7, 7, 110, 8),
            templateControl(symexpid::list, K::listBox, "", 7, 17, 110, 130),
            templateControl(symexpid::selectAll, K::button, "Select &All", 7, 150, 60, 14),
            templateControl(symexpid::currentOnly, K::check, "Current Part Only", 124, 17, 99, 10),
            templateControl(-1, K::group, "Content Options", 124, 33, 99, 70),
            templateControl(symexpid::image, K::check, "Part &Image", 132, 45, 85, 10),
            templateControl(symexpid::data, K::check, "Part &Data", 132, 58, 85, 10),
            templateControl(symexpid::properties, K::check, "Properties", 132, 71, 85, 10),
            templateControl(symexpid::pins, K::check, "Pi&n Table", 132, 84, 85, 10),
            templateControl(dlgid::ok, K::defaultButton, "OK", 124, 132, 48, 14),
            templateControl(dlgid::cancel, K::button, "Cancel", 175, 132, 48, 14),
        };
        // Index 1 is the parts list box. Inserting a control ahead of it in the table above means
        // changing this index too.
        d.controls[1].multiple = true;
        return d;
    }();
    return t;
}

// Starts with all content options ticked and the first part selected, so OK is available at once
// when the library has parts. With no current part, "Current Part Only" is disabled and cannot be
// ticked.
int mgrSymExport::onInitDialog() {
    for (int id : {symexpid::image, symexpid::data, symexpid::properties, symexpid::pins})
        checkButton(id, 1);
    checkButton(symexpid::currentOnly, 0);
    listed_ = listedNames(library_ ? library_->buildNameTable(false, true) : std::vector<nameRow>{}, false);
    listReset(symexpid::list);
    for (const std::string& text : listed_)
        listAdd(symexpid::list, text);
    // One flag per listed row, in the same order. copySelection uses the same index for both
    // vectors, so they must keep equal length.
    flags_.assign(listed_.size(), false);
    if (!listed_.empty()) {
        listSetSelected(symexpid::list, 0, true);
        flags_[0] = true;
    }
    enableItem(symexpid::currentOnly, !current_.empty());
    okRule();
    return 1;
}

// Must be called after every change to the flags or to the check box. OK needs at least one
// flagged part or a ticked "Current Part Only".
void mgrSymExport::okRule() {
    const bool any = std::find(flags_.begin(), flags_.end(), true) != flags_.end();
    enableItem(dlgid::ok, any || isButtonChecked(symexpid::currentOnly));
}

int mgrSymExport::onCommand(int id, int code) {
    if (id == symexpid::currentOnly || id == symexpid::selectAll ||
        (id == symexpid::list && code == notifycode::selectionChange)) {
        onButton(id);
        return 0;
    }
    return dialog::onCommand(id, code);
}

int mgrSymExport::onButton(int id) {
    switch (id) {
    case symexpid::currentOnly:
        // Ticking the box drops the whole selection and locks the list. Unticking unlocks it but
        // does not restore the earlier rows, so OK stays disabled until a part is selected again.
        if (isButtonChecked(symexpid::currentOnly)) {
            std::fill(flags_.begin(), flags_.end(), false);
            for (int row : listSelectedItems(symexpid::list))
                listSetSelected(symexpid::list, row, false);
            enableItem(symexpid::list, false);
        } else {
            enableItem(symexpid::list, true);
        }
        okRule();
        return 0;
    case symexpid::list: {
        // The list's selection is the set of flags; a change unticks "Current Part Only".
        std::fill(flags_.begin(), flags_.end(), false);
        for (int row : listSelectedItems(symexpid::list))
            if (static_cast<size_t>(row) < flags_.size())
                flags_[static_cast<size_t>(row)] = true;
        if (std::find(flags_.begin(), flags_.end(), true) != flags_.end())
            checkButton(symexpid::currentOnly, 0);
        okRule();
        return 0;
    }
    // Also unlocks the list, which "Current Part Only" may have disabled. With an empty list no
    // flag gets set, and okRule leaves OK disabled.
    case symexpid::selectAll:
        for (size_t i = 0; i < flags_.size(); ++i) {
            listSetSelected(symexpid::list, static_cast<int>(i), true);
            flags_[i] = true;
        }
        checkButton(symexpid::currentOnly, 0);
        enableItem(symexpid::list, true);
        okRule();
        return 0;
    // The caller's options are written here and nowhere else in the dialog, so leaving through
    // Cancel keeps them unchanged. A null options pointer is accepted and the ticks are then
    // dropped.
    case dlgid::ok:
        currentOnly = isButtonChecked(symexpid::currentOnly) != 0;
        if (options_) {
            options_->partImage = isButtonChecked(symexpid::image) ? 1 : 0;
            options_->partData = isButtonChecked(symexpid::data) ? 1 : 0;
            options_->properties = isButtonChecked(symexpid::properties) ? 1 : 0;
            options_->pinTable = isButtonChecked(symexpid::pins) ? 1 : 0;
        }
        return 1;
    default: return 0;
    }
}

// Returns the names in list order: flags {true, false, true} give rows 0 and 2. When "Current Part
// Only" was ticked the flags have been cleared and the result is empty, so callers need to look at
// currentOnly as well.
std::vector<std::string> mgrSymExport::copySelection() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < flags_.size(); ++i)
        if (flags_[i])
            names.push_back(rowName(listed_[i]));
    return names;
}

} // namespace capture
