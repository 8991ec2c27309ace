// Package classes and the two dialogs that edit them.

#include "capture/package_defs/pkg_classes.h"

#include "capture/package_defs/pkg_def_messages.h"

#include <algorithm>
#include <strings.h>

namespace capture {

// Edits package classes and their types on working copies, so a cancelled dialog leaves the setup
// untouched. runDialog turns the class list and the type/class pairs into entries that each hold
// their own types, and rebuilds the lists from them once the dialog is accepted. The types dialog
// edits one entry's list at a time and opens the classes dialog for the classes themselves, taking
// over its rows only on acceptance. Both dialogs treat the row past the last item as an empty one
// for adding. The rebuild must happen while the types dialog still exists, because it owns the
// entries made for new classes.
bool packageClassSetup::runDialog(const std::function<bool(mgrPackageClasses&)>& run) {
    std::vector<std::unique_ptr<packageClassEntry>> owned;
    classEntryArray entries;
    for (const std::string& c : classes) {
        owned.push_back(std::make_unique<packageClassEntry>());
        owned.back()->name = c;
        // A pair reaches the dialog only through a class whose name matches it, ignoring case.
        for (const auto& [t, cls] : types)
            if (pkgmsg::sameNoCase(cls, c))
                owned.back()->types.push_back(t);
        entries.push_back(owned.back().get());
    }
    mgrPackageClasses dialog(entries);
    if (!run(dialog))
        return false;
    // The class list is rewritten only after an accepted class edit, while the types are rebuilt
    // on every OK. They come out grouped in class order and carry their entry's current name, so a
    // renamed class keeps its types.
    if (dialog.classesChanged) {
        classes.clear();
        for (const packageClassEntry* e : entries)
            classes.push_back(e->name);
        classesChanged = true;
    }
    typesChanged = true;
    types.clear();
    for (const packageClassEntry* e : entries)
        for (const std::string& t : e->types)
            types.emplace_back(t, e->name);
    return true;
}

// ---- Configure Package Classes ----

mgrPackClasses::mgrPackClasses(std::vector<packageClassEntry*> classEntries,
                               std::vector<std::string> classNames)
    : entries(std::move(classEntries)), names(std::move(classNames)) {
    select(static_cast<int>(names.size()));
}

void mgrPackClasses::select(int row) {
    // A row equal to the number of names is the empty last row, so the clamp admits it.
    current = std::clamp(row, 0, static_cast<int>(names.size()));
    const bool existing = current < static_cast<int>(names.size());
    field = existing ? names[static_cast<size_t>(current)] : std::string();
    rowButtonsEnabled = existing;
}

void mgrPackClasses::add() {
    if (field.empty())
        return;
    for (const std::string& n : names)
        if (pkgmsg::sameNoCase(n, field)) {
            pkgmsg::show(1011);
            return;
        }
    names.insert(names.begin() + current, field);
    // names and entries are parallel and must change together; null marks a class that has no
    // entry yet.
    entries.insert(entries.begin() + current, nullptr);
    // The new class goes in front of the selected row, which stays selected one place lower: with
    // two classes and the empty row 2 current, the class lands at 2 and the empty row becomes 3.
    select(current + 1);
}

void mgrPackClasses::change() {
    if (field.empty() || current >= static_cast<int>(names.size()) ||
        field == names[static_cast<size_t>(current)])
        return;
    // The row itself is left out of the duplicate test, so a change of case alone is accepted.
    for (size_t i = 0; i < names.size(); ++i)
        if (static_cast<int>(i) != current && pkgmsg::sameNoCase(names[i], field)) {
            pkgmsg::show(1011);
            return;
        }
    names[static_cast<size_t>(current)] = field;
}

bool mgrPackClasses::remove() {
    if (current >= static_cast<int>(names.size()))
        return false;
    const packageClassEntry* e = entries[static_cast<size_t>(current)];
    // A class added in this session has a null entry and therefore no types to ask about.
    if (e && !e->types.empty()) {
        platform::MessageBoxRequest ask;
        ask.text = "Package types defined for this class will be deleted.";
        ask.caption = "Configure Package Classes";
        ask.buttons = platform::MbButtons::OkCancel;
        if (platform::messageBox(ask) != platform::MbResult::Ok)
            return false;
    }
    names.erase(names.begin() + current);
    entries.erase(entries.begin() + current);
    // The same index now means the following class, or the empty row when the last one went.
    select(current);
    return true;
}

// ---- Configure Package Types ----

mgrPackageClasses::mgrPackageClasses(classEntryArray& classEntries) : classes(classEntries) {
    enabled = !classes.empty();
    if (!enabled) {
        platform::MessageBoxRequest info;
        info.text = "Enter a package class before proceeding by pressing the Edit Classes button";
        info.caption = "NimbCapture";
        info.icon = platform::MbIcon::Information;
        platform::messageBox(info);
    }
}

std::vector<std::string> mgrPackageClasses::typeRows() const {
    std::vector<std::string> out;
    if (currentClass < static_cast<int>(classes.size()))
        out = classes[static_cast<size_t>(currentClass)]->types;
    out.emplace_back();
    return out;
}

void mgrPackageClasses::selectClass(int index) {
    if (index >= 0 && index < static_cast<int>(classes.size()))
        currentClass = index;
    // -1 means no row is selected, which differs from the empty last row, whose index equals the
    // number of types.
    currentType = -1;
    field.clear();
}

void mgrPackageClasses::selectType(int row) {
    const int count = static_cast<int>(typeRows().size()) - 1;
    currentType = std::clamp(row, 0, count);
    field = currentType < count
                ? classes[static_cast<size_t>(currentClass)]->types[static_cast<size_t>(currentType)]
                : std::string();
}

void mgrPackageClasses::add() {
    if (!enabled || field.empty())
        return;
    auto& list = classes[static_cast<size_t>(currentClass)]->types;
    for (const std::string& t : list)
        if (pkgmsg::sameNoCase(t, field)) {
            pkgmsg::show(1013);
            return;
        }
    // Without a selected type the new one is appended; otherwise it goes before the selection.
    // Adding SO8 at row 1 of DIP14, DIP16 gives DIP14, SO8, DIP16.
    const int at = currentType < 0 || currentType >= static_cast<int>(list.size())
                       ? static_cast<int>(list.size())
                       : currentType;
    list.insert(list.begin() + at, field);
    currentType = at;
    field.clear();
}

void mgrPackageClasses::change() {
    if (!enabled || currentType < 0)
        return;
    auto& list = classes[static_cast<size_t>(currentClass)]->types;
    if (currentType >= static_cast<int>(list.size()) || field.empty() ||
        field == list[static_cast<size_t>(currentType)])
        return;
    for (size_t i = 0; i < list.size(); ++i)
        if (static_cast<int>(i) != currentType && pkgmsg::sameNoCase(list[i], field)) {
            pkgmsg::show(1013);
            return;
        }
    list[static_cast<size_t>(currentType)] = field;
}

void mgrPackageClasses::remove() {
    if (!enabled || currentType < 0)
        return;
    auto& list = classes[static_cast<size_t>(currentClass)]->types;
    if (currentType >= static_cast<int>(list.size()))
        return;
    list.erase(list.begin() + currentType);
    field.clear();
}

void mgrPackageClasses::editClasses(const std::function<bool(mgrPackClasses&)>& run) {
    std::vector<std::string> names;
    for (const packageClassEntry* e : classes)
        names.push_back(e->name);
    // The dialog works on copies of both arrays, so cancelling drops its additions, renames and
    // deletions together.
    mgrPackClasses dialog(classes, names);
    if (!run(dialog))
        return;
    classEntryArray next;
    for (size_t i = 0; i < dialog.names.size(); ++i) {
        packageClassEntry* e = dialog.entries[i];
        if (!e) {
            made.push_back(std::make_unique<packageClassEntry>());
            e = made.back().get();
        }
        // Names reach the entries only here. A deleted class is simply not in the new array, and
        // its types go with it.
        e->name = dialog.names[i];
        next.push_back(e);
    }
    classes = next;
    classesChanged = true;
    if (currentClass >= static_cast<int>(classes.size()))
        currentClass = std::max(0, static_cast<int>(classes.size()) - 1);
    currentType = -1;
    // Adding the first class unlocks the type controls, and deleting the last one locks them; the
    // type edits index the class array only while this is set.
    enabled = !classes.empty();
}

bool mgrPackageClasses::ok() {
    if (!enabled || field.empty())
        return true;
    const auto& list = classes[static_cast<size_t>(currentClass)]->types;
    const bool onRow = currentType >= 0 && currentType < static_cast<int>(list.size());
    if (onRow && pkgmsg::sameNoCase(field, list[static_cast<size_t>(currentType)]))
        return true;
    platform::MessageBoxRequest ask;
    ask.text = onRow ? "Save changes to current package type?" : "Add new package type?";
    ask.caption = "Save";
    ask.buttons = platform::MbButtons::YesNoCancel;
    switch (platform::messageBox(ask)) {
    case platform::MbResult::Cancel:
        return false;
    case platform::MbResult::Yes:
        // Yes stores the text but keeps the dialog open, also when a duplicate was refused. After
        // a successful add the field is empty, and after a change it equals its row, so the next
        // OK closes without asking.
        onRow ? change() : add();
        return false;
    default:
        // No closes the dialog and drops the typed text.
        return true;
    }
}

} // namespace capture
