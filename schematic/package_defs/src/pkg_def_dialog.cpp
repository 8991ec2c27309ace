// The package definition dialog: the list of package definitions, New, Copy, rename, Delete,
// the derivative's base, Apply and Close with the library written.

#include "capture/package_defs/pkg_def_dialog.h"

#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/generic_lib.h"
#include "capture/index_entry.h"
#include "capture/lib_messages.h"
#include "capture/package_defs/pkg_def_messages.h"
#include "capture/pindef.h"
#include "capture/pkgdef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zpath.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace capture {

namespace {

constexpr int componentKind = 2;

// Either mark alone is enough for close() to write the library, provided that no damage was
// recorded.
void markLibraryChanged(genericLib& library) {
    library.state = libState::changed;
    library.modified = true;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 127 can give.
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

CPackageDefinitionDlg::CPackageDefinitionDlg(int initialPage, pkgDefDialogHost* host)
    : activePage(initialPage), host_(host) {
    pkgmsg::registerPackageDefinitionStrings();
    footprintsPage.setOwner(this);
    gatesPage.setOwner(this);
    pinsPage.setOwner(this);
}

// The body runs before any member is destroyed, so edited and base are emptied while ownNew_ still
// holds the definitions they may refer to.
CPackageDefinitionDlg::~CPackageDefinitionDlg() {
    edited.clear();
    base.clear();
}

// The two lists run in parallel: entry i of names and entry i of numbers belong to the same pin. A
// null pin or a missing text becomes an empty string instead of being skipped, which keeps the
// positions aligned.
void CPackageDefinitionDlg::symbolPinLists(const symdef* symbol, std::vector<std::string>& names,
                                           std::vector<std::string>& numbers) {
    names.clear();
    numbers.clear();
    // A derived symbol draws its base's pins.
    const symdef* owner = symbol;
    // The walk stops at the first symbol that has pins of its own or has no base. A chain without
    // pins ends at its last symbol and gives two empty lists.
    while (owner && owner->pins.empty() && owner->baseDefinition())
        owner = static_cast<const symdef*>(owner->baseDefinition());
    if (!owner)
        return;
    for (const auto& pin : owner->pins) {
        names.emplace_back(pin && pin->getName() ? pin->getName() : "");
        const char* number = pin ? pin->getPinNumber() : nullptr;
        numbers.emplace_back(number ? number : "");
    }
}

// Only missing gates make a named package incomplete. Missing footprints alone do not:
// askSaveChanges() saves such a package without asking, and savePackage() asks about it unless
// told to be quiet.
bool CPackageDefinitionDlg::incomplete() const {
    return !edited.name.empty() && !currentName_.empty() && edited.gates.empty();
}

// Takes over the context, rules out an unreadable library, then finds the package of the part the
// dialog was opened for. The name map is filled last, and its definitions stay unloaded until
// definitionOf() is asked for them.
bool CPackageDefinitionDlg::load(const pkgDefContext& context) {
    context_ = context;
    // A package library whose file is there but could not be read is shown as damaged and
    // never written over.
    if (context_.packages && context_.packages->state == libState::fresh) {
        const std::string path = context_.packages->getPath().fullPath();
        std::error_code ec;
        if (!path.empty() && std::filesystem::exists(context_.packages->getPath().nativePath(), ec)) {
            damaged_ = true;
            pkgmsg::showText(messageText(libmsg::symbolReadin, {}) + " " + path);
            // With the pointer emptied, initDialog() returns false and no later step can reach the
            // library to change or write it.
            context_.packages = nullptr;
        }
    }
    if (context_.librariesChanged && context_.saveLibraries)
        context_.saveLibraries();
    if (context_.part && context_.packages) {
        // The value of the component attribute decides which package belongs to the part. The
        // part's own name is used only when that attribute is absent or empty.
        const attribute* component = context_.part->attributeOfKind(componentKind);
        std::string name = component && !component->value().empty() ? component->value()
                                                                     : std::string(context_.part->name());
        pkgdef* def = nullptr;
        const int err = context_.packages->getPackage(name.c_str(), &def);
        if (err == 0 && def) {
            currentName_ = def->name();
            // edited.name is not set here. fillList() therefore finds that it differs from
            // currentName_ and has showPackage() do the full load.
            edited.definition = def;
            if (const char* akoName = def->getName())
                edited.akoBase = akoName;
        } else if (err != libmsg::partNotFound) {
            reportDamage(err);
        }
    }
    fillNameMap();
    if (context_.symbols)
        gatesPage.setSymbolLibrary(context_.symbols->getPath().fullPath());
    return true;
}

// Lists names and bases only, with a null definition for each, so that opening the dialog does not
// read every package. Without a library the map is left empty.
void CPackageDefinitionDlg::fillNameMap() {
    names_.clear();
    if (!context_.packages)
        return;
    for (const nameRow& row : context_.packages->buildNameTable(true, true))
        names_[row.name] = entry{row.baseName.value_or(""), nullptr};
}

// A definition the library file could not give: its reports are shown, and the library is
// not written at Close, so that the damaged file stays as it was for repair.
void CPackageDefinitionDlg::reportDamage(int code) {
    damaged_ = true;
    std::string text = messageText(code, {});
    for (const logRecord& r : takeLibraryReports())
        text += "\n" + r.text;
    pkgmsg::showText(text);
}

// Reads a definition on first use and remembers it in the name map. A failed read leaves the
// pointer null, so the next request tries the library again. Null is also returned for a name the
// map does not hold, so callers must allow for it.
pkgdef* CPackageDefinitionDlg::definitionOf(const std::string& name) {
    auto it = names_.find(name);
    if (it == names_.end())
        return nullptr;
    if (!it->second.definition && context_.packages) {
        pkgdef* def = nullptr;
        const int err = context_.packages->getPackage(name.c_str(), &def);
        if (err == 0)
            it->second.definition = def;
        else if (err != libmsg::partNotFound)
            reportDamage(err);
    }
    return it->second.definition;
}

// The pages are initialised before fillList(), because filling the list can already hand them a
// package to show. False means that there is no library to work on.
bool CPackageDefinitionDlg::initDialog() {
    if (!context_.packages)
        return false;
    title = pkgmsg::text(pkgmsg::packageDefinitionTitle);
    const std::string file = context_.packages->getFileName();
    if (!file.empty())
        title += " (" + file + ")";
    pendingAnswer_ = -1;
    footprintsPage.initialise(context_.layoutIni);
    gatesPage.initialise();
    pinsPage.initialise();
    showDerivatives = cfg::SHOW_DERIVATIVES.value != 0;
    fillList();
    applyEnabled = false;
    listReady_ = true;
    refreshControls();
    return true;
}

// Rebuilds the rows from names_ under the text filter and the derivative switch, then restores the
// selection by name, since row numbers change with each rebuild. While listReady_ is false,
// selectItem() refuses calls that the rebuilding may set off.
void CPackageDefinitionDlg::fillList() {
    listReady_ = false;
    list.clear();
    listSelection = -1;
    int current = -1;
    for (const auto& [name, e] : names_) {
        if (!filter_.matches(name))
            continue;
        if (!showDerivatives && !e.baseName.empty())
            continue;
        // This is a row of the filtered list, not a position in names_. If the filter drops A and
        // leaves B and C, the current package C is row 1.
        if (name == currentName_)
            current = static_cast<int>(list.size());
        list.push_back({name, e.baseName.empty() ? 0 : 1});
    }
    listReady_ = true;
    if (current < 0) {
        currentName_.clear();
        edited.clear();
        base.clear();
        refreshControls();
        return;
    }
    pkgdef* def = definitionOf(currentName_);
    // A package that is already shown is not loaded again, so its unsaved edits survive a change
    // of the filter or of the derivative switch.
    if (edited.name != currentName_)
        showPackage(def, currentName_, names_[currentName_].baseName);
    listSelection = current;
    refreshControls();
}

// The pages let go of the packages before they are loaded again or emptied: their rows point
// into them.
void CPackageDefinitionDlg::detachPages() {
    footprintsPage.setPackage(nullptr);
    gatesPage.setPackage(nullptr);
    pinsPage.setPackage(nullptr);
}

// Loads edited and, for a derivative, the base whose content the pages display. The names are
// taken by value because chooseDerivative() passes edited.name itself, which loading edited may
// overwrite.
void CPackageDefinitionDlg::showPackage(pkgdef* definition, std::string name, std::string baseName) {
    detachPages();
    edited.load(definition, name, baseName, &footprintsPage);
    loadSymbolPins(edited);
    if (baseName.empty()) {
        base.clear();
    } else {
        auto it = names_.find(baseName);
        if (it == names_.end()) {
            base.clear();
        } else {
            // The base is read from the library when it was never shown in this run.
            base.load(definitionOf(baseName), baseName, "", &footprintsPage);
            loadSymbolPins(base);
        }
    }
    // A derivative shows its base's content for viewing only. Changes to the base are made by
    // selecting the base itself.
    base.readOnly = true;
}

// Hands each gate type the pins of the symbol with the same name. A type whose symbol cannot be
// found is passed over and keeps the pins it has.
void CPackageDefinitionDlg::loadSymbolPins(CPkgDefPackage& package) {
    if (!context_.symbols)
        return;
    for (const auto& type : package.gateTypes) {
        symdef* symbol = nullptr;
        if (context_.symbols->findSymbol(type->name.c_str(), &symbol) != 0 || !symbol)
            continue;
        std::vector<std::string> names, numbers;
        symbolPinLists(symbol, names, numbers);
        package.setGateTypeSymbolPins(type->name, names, numbers);
    }
}

// Derives the controls from the current state, so it is called after each step that changes the
// selection, the name or the base.
void CPackageDefinitionDlg::refreshControls() {
    packageText = currentName_;
    derivativeChoices = {pkgmsg::text(pkgmsg::none)};
    derivativeChoice = 0;
    for (const auto& [name, e] : names_) {
        // The package itself and all derivatives are left out, so a derivative can be based only
        // on a package that has no base of its own. Entry 0 is the "none" choice, which is why
        // chooseDerivative() treats 0 apart.
        if (name == currentName_ || !e.baseName.empty())
            continue;
        derivativeChoices.push_back(name);
        if (name == edited.akoBase)
            derivativeChoice = static_cast<int>(derivativeChoices.size() - 1);
    }
    CPkgDefPackage* shown = nullptr;
    if (edited.name.empty()) {
        derivativeEnabled = false;
    } else {
        derivativeEnabled = true;
        // For a derivative the pages get the base, while the name, the edit state and Apply still
        // follow edited.
        shown = edited.akoBase.empty() ? &edited : &base;
    }
    footprintsPage.setPackage(shown);
    gatesPage.setPackage(shown);
    pinsPage.setPackage(shown);
    applyEnabled = edited.editState != CPkgDefPackage::unchanged;
    enablePages();
    copyEnabled = deleteEnabled = listSelection >= 0;
    if (host_)
        host_->refresh();
}

// The pins page needs at least one footprint, since pins are kept per footprint. The other two
// pages need only a named package.
void CPackageDefinitionDlg::enablePages() {
    const bool named = !edited.name.empty();
    footprintsPage.enablePage(named);
    gatesPage.enablePage(named);
    pinsPage.enablePage(named && !edited.footprints.empty());
}

void CPackageDefinitionDlg::markModified(int kind) {
    (void)kind;
    changed();
    applyEnabled = true;
}

// A package in the created state stays created. Deleting or discarding relies on that state to
// know that the package was never stored in the library.
void CPackageDefinitionDlg::changed() {
    if (edited.editState == CPkgDefPackage::unchanged)
        edited.editState = CPkgDefPackage::changed;
}

// The footprints page is left alone, so its rows are not rebuilt. The choice between edited and
// base is the same as in refreshControls().
void CPackageDefinitionDlg::refreshGatesAndPins() {
    CPkgDefPackage* shown = edited.name.empty() ? nullptr : edited.akoBase.empty() ? &edited : &base;
    gatesPage.setPackage(shown);
    pinsPage.setPackage(shown);
}

void CPackageDefinitionDlg::refreshPins() {
    CPkgDefPackage* shown = edited.name.empty() ? nullptr : edited.akoBase.empty() ? &edited : &base;
    pinsPage.setPackage(shown);
}

// Choosing the base that is already set, or "none" for a package without one, returns early and
// does not mark the package as changed.
void CPackageDefinitionDlg::chooseDerivative(int choice) {
    if (choice < 0 || choice >= static_cast<int>(derivativeChoices.size()))
        return;
    const std::string text = derivativeChoices[static_cast<size_t>(choice)];
    const int state = edited.editState;
    if (choice > 0 && text != edited.akoBase) {
        showPackage(edited.definition, edited.name, text);
    } else if (choice == 0 && !edited.akoBase.empty()) {
        showPackage(edited.definition, edited.name, "");
    } else {
        return;
    }
    // The reload reset the state; a new package stays new.
    edited.editState = state == CPkgDefPackage::created ? state : CPkgDefPackage::changed;
    applyEnabled = true;
    refreshControls();
}

void CPackageDefinitionDlg::setShowDerivatives(bool on) {
    // The setting is written only when it really differs from the stored value. The list is
    // refilled in either case.
    if (on != (cfg::SHOW_DERIVATIVES.value != 0))
        cfg::SHOW_DERIVATIVES.setValue(on ? 1 : 0);
    showDerivatives = on;
    fillList();
}

void CPackageDefinitionDlg::applyFilter(const std::string& pattern) {
    filterText = pattern;
    filter_.setPattern(pattern, true);
    fillList();
}

// A negative item means that the selection is cleared. Moving from one row to another runs both
// halves below: the old package is settled and emptied first, then the new one is loaded.
bool CPackageDefinitionDlg::selectItem(int item) {
    if (!listReady_)
        return false;
    if (item >= static_cast<int>(list.size()))
        return false;
    const std::string newText = item >= 0 ? list[static_cast<size_t>(item)].text : std::string();
    if (item == listSelection)
        return true;
    // Leaving the current package while it is incomplete asks once per click.
    const bool leaving = listSelection >= 0 || (item >= 0 && newText != currentName_);
    if (leaving && incomplete()) {
        // The values are -1 for not asked yet, 0 for leave and 1 for stay. The answer is kept
        // because one click can bring several selection calls, and the later ones must follow it
        // without a second question.
        if (pendingAnswer_ == -1)
            pendingAnswer_ = reportIncomplete(true) ? 0 : 1;
        if (pendingAnswer_ == 1)
            return false;
    }
    if (listSelection >= 0) {
        askSaveChanges(true);
        listSelection = -1;
        currentName_.clear();
        showPackage(nullptr, "", "");
    }
    if (item >= 0) {
        askSaveChanges(true);
        listSelection = item;
        currentName_ = newText;
        auto it = names_.find(currentName_);
        if (it != names_.end()) {
            pkgdef* def = definitionOf(currentName_);
            if (edited.name != currentName_)
                showPackage(def, currentName_, it->second.baseName);
        }
    }
    refreshControls();
    return true;
}

// Returns false when the label must keep its old text: an empty or unchanged name, one already in
// the map, or one the library would refuse.
bool CPackageDefinitionDlg::endLabelEdit(int item, const std::string& text) {
    if (item < 0 || item >= static_cast<int>(list.size()))
        return false;
    const std::string oldName = list[static_cast<size_t>(item)].text;
    if (text.empty() || text == oldName)
        return false;
    if (names_.count(text)) {
        pkgmsg::show(pkgmsg::nameExists, platform::MbButtons::Ok, {text});
        return false;
    }
    // A name the library file could not hold (a blank, a comma) is refused before it is used.
    if (const int code = checkLibraryName(text.c_str())) {
        pkgmsg::showText(messageText(code, {}));
        return false;
    }
    // The map is keyed by name, so a rename moves the entry to a new key, with its base and loaded
    // definition intact. The definition object is not renamed here, and the library is not touched
    // until the package is saved.
    entry moved = names_[oldName];
    names_.erase(oldName);
    names_[text] = moved;
    list[static_cast<size_t>(item)].text = text;
    currentName_ = text;
    edited.name = text;
    listSelection = item;
    refreshControls();
    markModified(3);
    if (host_)
        host_->refresh();
    return true;
}

// Appends the first free number when the name is taken: with AMP and AMP1 present, a copy of AMP
// is proposed as AMP2. The check covers the whole map, so names hidden by the filter count too.
std::string CPackageDefinitionDlg::uniqueName(const std::string& wanted) const {
    // A symbol not yet named (or holding only the placeholder name) proposes "package".
    std::string stem = wanted;
    if (indexlib::isPlaceholderName(stem) && context_.part)
        stem = context_.part->name();
    if (indexlib::isPlaceholderName(stem))
        stem = "package";
    if (!names_.count(stem))
        return stem;
    for (int n = 1;; ++n) {
        const std::string candidate = stem + std::to_string(n);
        if (!names_.count(candidate))
            return candidate;
    }
}

void CPackageDefinitionDlg::newPackage() {
    if (incomplete() && !reportIncomplete(true))
        return;
    if (!askSaveChanges(true))
        return;
    // The name is chosen after the former package has been saved or discarded. A discarded new
    // package leaves the map first, so its name is free again.
    const std::string name = uniqueName("");
    // ownNew_ owns the definition while it exists only in the dialog. The map and edited hold
    // plain pointers to it, so it may be released only after both have let go, as discardNew()
    // does.
    ownNew_.push_back(std::make_unique<pkgdef>(name.c_str(), nullptr, nullptr));
    pkgdef* def = ownNew_.back().get();
    showPackage(def, name, "");
    names_[name] = entry{"", def};
    list.push_back({name, 0});
    edited.editState = CPkgDefPackage::created;
    refreshControls();
    if (host_)
        host_->beginLabelEdit(static_cast<int>(list.size() - 1));
}

void CPackageDefinitionDlg::copyPackage() {
    if (!edited.definition)
        return;
    if (incomplete() && !reportIncomplete(true))
        return;
    if (!askSaveChanges(true))
        return;
    pkgdef* source = edited.definition;
    const std::string oldName = edited.name;
    const std::string name = uniqueName(currentName_);
    ownNew_.push_back(std::make_unique<pkgdef>(name.c_str(), nullptr, nullptr));
    pkgdef* def = ownNew_.back().get();
    def->copyFrom(*source, context_.packages);
    // A copy is never a derivative: the copy of a derivative takes its base's content.
    if (def->ako()) {
        // The base is fetched before the link is cleared, because ako() could not give it
        // afterwards.
        pkgdef* of = def->ako();
        def->clearAko(true);
        def->copyFrom(*of, context_.packages);
        def->clearAko(true);
    }
    showPackage(def, name, "");
    // A gate type named after its package follows the copy's new name: copying AMP to AMP1 turns
    // the gate type AMP into AMP1. Types with other names keep them.
    for (const auto& t : edited.gateTypes)
        if (t->name == oldName)
            t->setName(name);
    names_[name] = entry{"", def};
    list.push_back({name, 0});
    edited.editState = CPkgDefPackage::created;
    refreshControls();
    if (host_)
        host_->beginLabelEdit(static_cast<int>(list.size() - 1));
}

// Removes a never stored package from the pages, the map and the list before its definition is
// destroyed. The entry is found by pointer and not by name, and the steps that use its name come
// before the map entry is erased.
void CPackageDefinitionDlg::discardNew() {
    detachPages();
    pkgdef* def = edited.definition;
    edited.definition = nullptr;
    for (auto it = names_.begin(); it != names_.end(); ++it)
        if (it->second.definition == def && def) {
            const int item = [&] {
                for (size_t i = 0; i < list.size(); ++i)
                    if (list[i].text == it->first)
                        return static_cast<int>(i);
                return -1;
            }();
            if (item >= 0) {
                list.erase(list.begin() + item);
                // Rows below the removed one move up. With row 4 selected and row 2 removed, the
                // selection becomes 3.
                if (listSelection == item)
                    listSelection = -1;
                else if (listSelection > item)
                    --listSelection;
            }
            if (currentName_ == it->first)
                currentName_.clear();
            names_.erase(it);
            break;
        }
    ownNew_.erase(std::remove_if(ownNew_.begin(), ownNew_.end(), [&](const auto& o) { return o.get() == def; }),
                  ownNew_.end());
    edited.clear();
    base.clear();
}

// There are three cases: a new package is only discarded, a loaded one is deleted from the
// library, and one whose definition could not be read is deleted by its listed name.
void CPackageDefinitionDlg::deletePackage() {
    detachPages();
    if (edited.definition) {
        if (edited.editState == CPkgDefPackage::created) {
            discardNew();
        } else if (context_.packages) {
            // The definition's own name is used, not currentName_. After a rename that is not yet
            // applied, the library still holds the entry under the old name.
            context_.packages->deleteEntry(edited.definition->name());
            markLibraryChanged(*context_.packages);
        }
    } else if (!currentName_.empty() && context_.packages) {
        context_.packages->deleteEntry(currentName_.c_str());
        markLibraryChanged(*context_.packages);
    }
    edited.editState = CPkgDefPackage::unchanged;
    // After discardNew() the current name may already be empty. Erasing it and searching the list
    // then find nothing, so this common ending serves all three cases.
    names_.erase(currentName_);
    edited.clear();
    base.clear();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].text == currentName_) {
            list.erase(list.begin() + static_cast<long>(i));
            break;
        }
    currentName_.clear();
    listSelection = -1;
    refreshControls();
}

// True means that the caller may go on, not that something was saved. An unchanged package passes
// at once, and a complete one without footprints is saved without a question. Answering No, or
// being incomplete, drops the changes if discard is set and gives false otherwise.
bool CPackageDefinitionDlg::askSaveChanges(bool discard) {
    if (edited.editState != CPkgDefPackage::created && edited.editState != CPkgDefPackage::changed)
        return true;
    if (!incomplete()) {
        if (edited.footprints.empty()) {
            savePackage(true);
            return true;
        }
        if (pkgmsg::show(pkgmsg::saveChanges, platform::MbButtons::YesNo) == platform::MbResult::Yes) {
            savePackage(true);
            return true;
        }
    }
    if (!discard)
        return false;
    if (edited.editState == CPkgDefPackage::created)
        discardNew();
    else
        edited.editState = CPkgDefPackage::unchanged;
    return true;
}

// With quiet set, the question about missing footprints is left out, as askSaveChanges() needs.
// Saving here updates the library in memory; the file is written by close().
bool CPackageDefinitionDlg::savePackage(bool quiet) {
    if (edited.editState != CPkgDefPackage::created && edited.editState != CPkgDefPackage::changed)
        return true;
    if (edited.footprints.empty() && !quiet &&
        pkgmsg::show(pkgmsg::noFootprintSave, platform::MbButtons::OkCancel) != platform::MbResult::Ok)
        return false;
    // Saving may put another definition in place of the dialog's own. The former pointer is kept
    // to find and release that object, and only when the definition really changed, since the map
    // would otherwise point to a destroyed one.
    pkgdef* former = edited.definition;
    const bool wasNew = edited.editState == CPkgDefPackage::created;
    edited.save(context_.packages);
    if (wasNew && former != edited.definition)
        ownNew_.erase(std::remove_if(ownNew_.begin(), ownNew_.end(),
                                     [&](const auto& o) { return o.get() == former; }),
                      ownNew_.end());
    names_[edited.name] = entry{edited.akoBase, edited.definition};
    if (edited.definition) {
        edited.definition->markModified();
        if (const int err = edited.definition->store(nullptr, nullptr, nullptr))
            libraryReport(err, edited.name);
    }
    if (context_.packages)
        markLibraryChanged(*context_.packages);
    edited.editState = CPkgDefPackage::unchanged;
    applyEnabled = false;
    return true;
}

// Names the missing parts in one message. True is possible only when Cancel was offered and the
// user chose OK; as a plain notice it returns false.
bool CPackageDefinitionDlg::reportIncomplete(bool withCancel) {
    std::string text = pkgmsg::text(pkgmsg::incomplete);
    if (edited.footprints.empty())
        text += pkgmsg::text(pkgmsg::missingFootprint);
    if (edited.gates.empty())
        text += pkgmsg::text(pkgmsg::missingGate);
    if (withCancel)
        text += pkgmsg::text(pkgmsg::incompleteCancel);
    text += pkgmsg::text(pkgmsg::incompleteNote);
    if (!withCancel) {
        pkgmsg::showText(text);
        return false;
    }
    return pkgmsg::showText(text, platform::MbButtons::OkCancel) == platform::MbResult::Ok;
}

bool CPackageDefinitionDlg::apply() {
    // The single & is deliberate: all three pages apply their input even when an earlier one
    // refuses. With && a refusal would skip the pages after it.
    const bool pages = footprintsPage.onApply() & gatesPage.onApply() & pinsPage.onApply();
    if (incomplete()) {
        reportIncomplete(false);
        return false;
    }
    bool saved = false;
    if (pages)
        saved = savePackage(false);
    refreshControls();
    return saved;
}

bool CPackageDefinitionDlg::close() {
    // Here && stops at the first page that refuses, and the dialog stays open before any question
    // is asked or anything is saved.
    if (!(footprintsPage.onClose() && gatesPage.onClose() && pinsPage.onClose()))
        return false;
    if (incomplete() && !reportIncomplete(true))
        return false;
    if (!askSaveChanges(true))
        return false;
    // A library with recorded damage is not written even when it was changed, so the file stays as
    // it was.
    if (context_.packages && !damaged_ &&
        (context_.packages->modified || context_.packages->state == libState::changed))
        writeLibrary();
    return true;
}

bool CPackageDefinitionDlg::writeLibrary() {
    pkglib& library = *context_.packages;
    zpath path = library.getPath();
    if (path.fullPath().empty()) {
        // A library without a path is placed beside the symbol library under the same stem:
        // parts/analog.slb gives parts/analog.plb. Without a symbol library path there is no place
        // for it and nothing is written.
        std::filesystem::path beside =
            context_.symbols ? context_.symbols->getPath().nativePath() : std::filesystem::path();
        if (beside.empty())
            return false;
        beside.replace_extension(".plb");
        path.constructFromString(beside.string());
        if (const int err = library.checkWritable(path)) {
            if (err != libmsg::cannotWrite)
                pkgmsg::showText(messageText(err, {}) + " " + beside.string());
            return false;
        }
    }
    const int err = library.saveAs(&path);
    if (err) {
        std::string detail = path.fullPath();
        // Each report replaces the one before, so the message ends with the last report, or with
        // the path when there was none.
        for (const logRecord& r : takeLibraryReports())
            detail = r.text;
        pkgmsg::showText(messageText(err, {}) + " " + detail);
        return false;
    }
    if (host_)
        host_->setPrompt("Package library written: " + path.fullPath());
    if (context_.libraryWritten)
        context_.libraryWritten(path.fullPath());
    if (context_.offerRegistration)
        context_.offerRegistration();
    // This comes after saveAs() because registration requires a non-empty library file on disk.
    registerLibrary();
    return true;
}

// Finds the symbol library's entry among the configured part libraries and rewrites it to name
// both extensions. Only the first matching entry is changed.
void CPackageDefinitionDlg::registerLibrary() {
    const std::filesystem::path packagePath =
        context_.packages ? context_.packages->getPath().nativePath() : std::filesystem::path();
    std::error_code ec;
    if (packagePath.empty() || !std::filesystem::is_regular_file(packagePath, ec) ||
        std::filesystem::file_size(packagePath, ec) == 0 || !context_.symbols)
        return;
    std::string name = lower(context_.symbols->getPath().nativePath().filename().string());
    // The name is cut at its first dot and is in lower case, so ANALOG.SLB is looked for as
    // analog.
    name = name.substr(0, name.find('.'));
    if (name.empty())
        return;
    cfgRegistry& cfg = cfgRegistry::global();
    for (int n = 1;; ++n) {
        char value[260] = "";
        const std::string key = "LIB" + std::to_string(n);
        // The keys are numbered from LIB1 without gaps. The first missing or empty one ends the
        // search, which also ends the loop when nothing matches.
        if (!cfg.readKey("PART LIBS", key.c_str(), value, sizeof value, 0) || !*value)
            return;
        std::string library = value;
        // A quoted entry may hold blanks in its path, so it ends at the closing quote, or at the
        // end of the text if there is none. An unquoted one ends at the first blank, which drops
        // the extension list behind it.
        if (!library.empty() && library[0] == '"') {
            const size_t close = library.find('"', 1);
            library = library.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        } else {
            library = library.substr(0, library.find(' '));
        }
        const std::string text = lower(library);
        bool matches = text == name;
        for (const char* sep : {"\\", "/"}) {
            const size_t at = text.find(sep + name, 1);
            if (at != std::string::npos && at >= 1)
                matches = true;
        }
        if (matches) {
            // The entry keeps its folder: a bare name would be looked for on the library path
            // only, and a library kept elsewhere would be lost from the configuration.
            const std::string entryText = "\"" + library + "\" [.slb,.plb]";
            cfg.writeKey("PART LIBS", key.c_str(), entryText.c_str(), entryText.size() + 1, 0);
            return;
        }
    }
}

} // namespace capture
