/*
 * Runs two library dialogs: one picks a part to copy and its new name, the other deletes entries,
 * with a variant for packages. Both list the library's name table and look up the typed name in
 * that list when OK is pressed. The copy dialog changes no library itself; it checks both names
 * and leaves the answer in its fields for the caller. The remove dialog deletes at once, refills
 * its list and stays open for the next name. An entry that others derive from needs a second
 * press, and then a virtual step either makes the derived symbols independent or refuses.
 */
#include "capture/part_dialogs/copy_remove_dialogs.h"

#include "capture/error_reporter.h"
#include "capture/index_entry.h"
#include "capture/index_list.h"
#include "capture/name_checks.h"
#include "capture/panes/part_choosers.h"
#include "capture/part_dialogs/part_dialog_messages.h"
#include "part_dialog_text.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include <algorithm>
#include <memory>
#include <strings.h>

namespace capture {

namespace {

using partdlg::limited;
using partdlg::rowName;
using partdlg::sameText;
using partdlg::typed;

// The label's "%s" is replaced as plain text, not through a format call, so a percent sign in a
// file name does no harm. A library without a file name gives "Library: <new>".
std::string libraryLabelOf(const genericLib& library) {
    std::string text = resText(partdlgmsg::libraryLabel);
    const std::string file = library.getFileName();
    const std::string shown = file.empty() ? resText(partdlgmsg::newLibrary) : file;
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, shown);
    return text;
}

// Longest part of the typed new name used to search the list, in characters.
constexpr size_t prefixLimit = 39;

} // namespace

// ---- Copy ----

mgrCpSym::mgrCpSym(genericLib* target, genericLib* source, const char* caption, int newLabelId, int existingLabelId,
                   int listLabelId)
    : target_(target), source_(source), caption_(caption ? caption : ""),
      labels_{newLabelId, existingLabelId, listLabelId} {
    registerPartDialogStrings();
}

const dialogTemplate& mgrCpSym::getTemplate() const {
    // Built on the first call and then shared by every instance, so nothing that belongs to one
    // dialog may go in here. The caption and the replaced labels are set in onInitDialog instead.
    static const dialogTemplate t = [] {
        using K = controlKind;
        dialogTemplate d;
        d.name = "DLGCPSYM";
        d.title = "Copy Part";
        d.width = 220;
        d.height = 176;
        d.controls = {
            templateControl(cpsymid::newLabel, K::label, "&New Part Name:", 7, 7, 100, 8),
            templateControl(cpsymid::newName, K::edit, "", 7, 17, 110, 12).reportingChanges(),
            templateControl(cpsymid::existingLabel, K::label, "&Existing Part Name:", 7, 33, 100, 8),
            templateControl(cpsymid::existingName, K::edit, "", 7, 43, 110, 12),
            templateControl(cpsymid::listLabel, K::label, "&Part:", 7, 59, 100, 8),
            templateControl(cpsymid::list, K::listBox, "", 7, 69, 110, 100),
            templateControl(cpsymid::libraryGroup, K::group, "Library", 124, 59, 89, 40),
            templateControl(cpsymid::selectLibrary, K::button, "&Select Lib", 134, 75, 60, 14),
            templateControl(dlgid::ok, K::defaultButton, "OK", 163, 7, 50, 14),
            templateControl(dlgid::cancel, K::button, "Cancel", 163, 25, 50, 14),
        };
        return d;
    }();
    return t;
}

int mgrCpSym::onInitDialog() {
    if (!caption_.empty())
        setTitle(caption_.c_str());
    // The order of these ids must match the order in which the constructor fills labels_. A label
    // id of 0 keeps the template's text.
    const int ids[3] = {cpsymid::newLabel, cpsymid::existingLabel, cpsymid::listLabel};
    for (int i = 0; i < 3; ++i)
        if (labels_[i])
            setItemText(ids[i], resText(labels_[i]));
    // Without a separate source the part is copied within the target library, so the target is
    // listed and its rows also serve for the check on existing names. With neither library the
    // list stays empty and OK can only answer that the part is not found.
    genericLib* shown = source_ ? source_ : target_;
    sourceRows_ = shown ? shown->buildNameTable(true, true) : std::vector<nameRow>{};
    targetRows_ = source_ ? (target_ ? target_->buildNameTable(false, true) : std::vector<nameRow>{}) : sourceRows_;
    // onButton uses an index into listed_ to read sourceRows_, so the two must keep the same
    // length and order. Sorting or filtering only one of them would check the duplicate mark of
    // the wrong row.
    listed_ = listedNames(sourceRows_, true);
    listReset(cpsymid::list);
    for (const std::string& text : listed_)
        listAdd(cpsymid::list, text);
    if (shown)
        setItemText(cpsymid::libraryGroup, libraryLabelOf(*shown));
    setItemText(cpsymid::newName, "");
    setItemText(cpsymid::existingName, "");
    focusItem(cpsymid::newName, false);
    return 1;
}

int mgrCpSym::onCommand(int id, int code) {
    switch (id) {
    case cpsymid::newName: {
        std::string text = getItemText(cpsymid::newName);
        // Typing moves the list selection to a matching row. A 45 character name is searched by
        // its first 39 characters, while the edit field keeps the whole text. An empty field
        // leaves the selection alone.
        if (text.size() > prefixLimit)
            text.resize(prefixLimit);
        if (!text.empty())
            selectListString(cpsymid::list, text);
        return 0;
    }
    case cpsymid::list:
        // A double click takes the same route as the OK button, which reaches the base class
        // through the default case.
        if (code == notifycode::doubleClick)
            return dialog::onCommand(dlgid::ok, 0);
        if (code == notifycode::selectionChange)
            onButton(cpsymid::list);
        return 0;
    case cpsymid::selectLibrary:
        // The dialog ends with the button's own id as its result, so the caller can tell a request
        // for another library from OK and Cancel. None of the checks made on OK run here.
        result = cpsymid::selectLibrary;
        endDialog();
        return 1;
    default: return dialog::onCommand(id, code);
    }
}

int mgrCpSym::onButton(int id) {
    if (id == cpsymid::list) {
        const int row = listSelection(cpsymid::list);
        if (row >= 0 && static_cast<size_t>(row) < listed_.size()) {
            selectedIndex = row;
            // Both fields get the row's text up to its first blank. The new name therefore starts
            // out equal to the existing one, ready to be edited.
            const std::string name = cutAtFirstBlank(listed_[static_cast<size_t>(row)]);
            setItemText(cpsymid::newName, name);
            setItemText(cpsymid::existingName, name);
        }
        return 0;
    }
    if (id != dlgid::ok)
        return 0;
    // The typed existing name decides which part is copied, not the highlighted row. The first row
    // that matches wins, and an empty field skips the loop and ends as not found.
    const std::string existing = cutAtFirstBlank(typed(*this, cpsymid::existingName));
    int found = -1;
    for (size_t i = 0; !existing.empty() && i < listed_.size() && found < 0; ++i)
        if (sameText(cutAtFirstBlank(listed_[i]), existing))
            found = static_cast<int>(i);
    if (found < 0) {
        errorReporter::showError(partdlgmsg::partNotFound);
        return 0;
    }
    // A source row marked as duplicate is refused every time, unlike a name clash in the target,
    // which is only warned about.
    if (sourceRows_[static_cast<size_t>(found)].duplicate) {
        errorReporter::showError(partdlgmsg::duplicateInLibrary);
        return 0;
    }
    const std::string name = typed(*this, cpsymid::newName);
    // checkSymbolName answers 0 for an acceptable name and otherwise the number of the message to
    // show.
    if (const int refused = checkSymbolName(name.c_str())) {
        errorReporter::showError(refused);
        focusItem(cpsymid::newName, true);
        return 0;
    }
    // The clash warning comes once per dialog object. The first OK with a taken name shows it and
    // keeps the dialog open, and the next OK skips this check, as the message text announces.
    if (!warned_)
        for (const nameRow& row : targetRows_)
            if (sameText(cutAtFirstBlank(row.name), name)) {
                warned_ = true;
                errorReporter::showError(partdlgmsg::existsInTarget, 0, resText(partdlgmsg::changeOrContinue));
                return 0;
            }
    // The answer is written only after every check has passed, so a refused OK leaves existingPart
    // and newName as they were.
    selectedIndex = found;
    existingPart = cutAtFirstBlank(listed_[static_cast<size_t>(found)]);
    newName = name;
    return 1;
}

// ---- Remove ----

mgrDel::mgrDel(genericLib* library, const std::string& editedName, const std::string& editedBase)
    : library_(library), editedName_(editedName), editedBase_(editedBase) {
    registerPartDialogStrings();
}

const dialogTemplate& mgrDel::getTemplate() const {
    static const dialogTemplate t = [] {
        using K = controlKind;
        // The Delete button carries the OK id, so Delete and the default button both arrive in
        // onButton as dlgid::ok.
        dialogTemplate d;
        d.name = "DLGDEL";
        d.title = "Remove";
        d.width = 180;
        d.height = 160;
        d.controls = {
            templateControl(delid::label, K::label, "&Part Name:", 7, 7, 110, 8),
            templateControl(delid::name, K::edit, "", 7, 17, 110, 12),
            templateControl(delid::list, K::listBox, "", 7, 33, 110, 120),
            templateControl(dlgid::ok, K::defaultButton, "&Delete", 124, 17, 50, 14),
            templateControl(dlgid::cancel, K::button, "&Close", 124, 35, 50, 14),
        };
        return d;
    }();
    return t;
}

// Runs at the start and again after each deletion, because the rows held here are copies and don't
// follow the library.
void mgrDel::fillRows() {
    rows_ = library_ ? library_->buildNameTable(true, true) : std::vector<nameRow>{};
    listed_ = listedNames(rows_, true);
    listReset(delid::list);
    for (const std::string& text : listed_)
        listAdd(delid::list, text);
}

int mgrDel::onInitDialog() {
    fillRows();
    setItemText(delid::name, "");
    focusItem(delid::name, false);
    return 1;
}

int mgrDel::onCommand(int id, int code) {
    switch (id) {
    case delid::list:
        if (code == notifycode::selectionChange)
            onButton(delid::list);
        else if (code == notifycode::doubleClick)
            onButton(dlgid::ok);
        return 0;
    case dlgid::ok:
        // onButton answers 1 only when the last entry has gone. After any other deletion or a
        // refusal it answers 0 and the dialog stays open.
        if (onButton(dlgid::ok)) {
            result = 1;
            endDialog();
            return 1;
        }
        return 0;
    default: return dialog::onCommand(id, code);
    }
}

int mgrDel::onButton(int id) {
    if (id == delid::list) {
        const int row = listSelection(delid::list);
        if (row >= 0 && static_cast<size_t>(row) < listed_.size()) {
            selectedIndex = row;
            setItemText(delid::name, cutAtFirstBlank(listed_[static_cast<size_t>(row)]));
        }
        return 0;
    }
    if (id != dlgid::ok || !library_)
        return 0;
    const std::string typedName = cutAtFirstBlank(typed(*this, delid::name));
    std::string name;
    // A row matches by its text up to the first blank or by the name that rowName takes from it.
    // The rowName form is kept, since the index lookup below needs it.
    for (size_t i = 0; !typedName.empty() && i < listed_.size() && name.empty(); ++i)
        if (sameText(cutAtFirstBlank(listed_[i]), typedName) || sameText(rowName(listed_[i]), typedName)) {
            selectedIndex = static_cast<int>(i);
            name = rowName(listed_[i]);
        }
    if (name.empty()) {
        errorReporter::showError(partdlgmsg::partNotFound);
        return 0;
    }
    indexlib* entry = library_->index().find(name.c_str());
    if (!entry) {
        errorReporter::showError(partdlgmsg::partNotFound, 0, name.c_str());
        return 0;
    }
    // The confirmation belongs to one entry. Pressing Delete on base A, then on base B, then on A
    // again warns each time, and only two presses in a row on the same entry go on.
    if (warnedFor_ != entry)
        warnedFor_ = nullptr;
    // A copy of the name, since it is still needed while the entry it came from is being deleted.
    const std::string entryName = entry->name();
    if (library_->hasAlias(entryName.c_str())) {
        if (!warnedFor_) {
            errorReporter::showError(partdlgmsg::akoBase);
            warnedFor_ = entry;
            return 0;
        }
        // The derived entries are dealt with before the base is deleted. A false answer stops here
        // with the library unchanged.
        if (!releaseDerived(entryName))
            return 0;
        if (!editedBase_.empty() && sameText(editedBase_, entryName))
            editedBaseRemoved = true;
    }
    warnedFor_ = nullptr;
    // Asked before deleteEntry, because the entry pointer must not be used afterwards.
    if (!editedName_.empty() && entry->answersTo(editedName_.c_str()))
        editedRemoved = true;
    library_->deleteEntry(entryName.c_str());
    library_->modified = true;
    fillRows();
    if (rows_.empty())
        return 1;
    // The selection stays at the same position, so the row after the deleted one is offered next.
    // Deleting row 4 of 5 (the last, counted from 0) leaves 4 rows and selects row 3.
    const int count = static_cast<int>(listed_.size());
    selectedIndex = std::min(selectedIndex, count);
    const int row = selectedIndex >= count ? count - 1 : selectedIndex;
    listSelect(delid::list, row);
    setItemText(delid::name, cutAtFirstBlank(listed_[static_cast<size_t>(row)]));
    return 0;
}

bool mgrDel::releaseDerived(const std::string& name) {
    releaseDerivedSymbols(*library_, name);
    return true;
}

void releaseDerivedSymbols(genericLib& library, const std::string& baseName) {
    // Only a symbol library has symdef definitions, which the cast inside the walk below relies
    // on. Any other library is left as it is.
    auto* symbols = dynamic_cast<symlib*>(&library);
    if (!symbols)
        return;
    // Only loaded definitions are walked: load every one that names the base first.
    for (const auto& e : library.index())
        if (e->baseName() && sameText(*e->baseName(), baseName)) {
            symdef* loaded = nullptr;
            e->loadDefinition(&library, &loaded);
        }
    // Each derived symbol is flattened into a temporary first, because dropBase and clearPins take
    // away what the flattening reads. The contents are then copied back, and the symbol is marked
    // modified and stored, so it no longer needs the base.
    library.forEachDerivedOf(baseName.c_str(), nullptr, [&](libdef& d) {
        auto& derived = static_cast<symdef&>(d);
        symdef flat(derived.name());
        flat.assignFlattened(derived);
        derived.dropBase(true);
        derived.clearPins();
        derived.assignFrom(flat, &library);
        derived.markModified();
        derived.store(nullptr, nullptr, nullptr);
    });
}

// ---- Remove Package Definition ----

mgrDelPkg::mgrDelPkg(genericLib* library, const std::string& editedName) : mgrDel(library, editedName) {}

int mgrDelPkg::onInitDialog() {
    setTitle(resText(partdlgmsg::removePackageTitle));
    setItemText(delid::label, resText(partdlgmsg::pkgNameLabel));
    return mgrDel::onInitDialog();
}

// A package base stays while packages derive from it: they hold no gates or pins of their own.
bool mgrDelPkg::releaseDerived(const std::string&) {
    // Seen on the second Delete, after the general warning about a base. The false answer keeps
    // the package, and further presses on it show this message again.
    errorReporter::showError(derivedPackagesMessage);
    return false;
}

} // namespace capture
