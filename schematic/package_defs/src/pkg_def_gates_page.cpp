// The gates page: parts of the symbol library made into gates of the package, after a check
// that they fit its footprint; gates deleted and gate types moved up and down.

#include "capture/attribute.h"
#include "capture/lib_messages.h"
#include "capture/package_defs/pkg_def_dialog.h"
#include "capture/package_defs/pkg_def_messages.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zpath.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <strings.h>

namespace capture {

// Makes library symbols into gates of the current package, deletes gates and moves gate types
// along the grid. The library is read into parts_, and the filtered list shows rows that carry
// indexes into it; grid rows match package->gates by position. Selecting a grid row picks a part
// for it, which in turn sets the preview and whether assigning is possible. Edits change the model
// first, then rebuild the grid, restore a selection and notify the owner.
CPackageDefinitionDlgGatesPage::CPackageDefinitionDlgGatesPage() : CPackageDefinitionDlgBasePage(614) {}

// Defined here, where symlib is a complete type, as the unique_ptr in library_ needs in order to
// delete it.
CPackageDefinitionDlgGatesPage::~CPackageDefinitionDlgGatesPage() = default;

void CPackageDefinitionDlgGatesPage::setSymbolLibrary(const std::string& path) {
    // Both hold symbol pointers obtained from the old library, so they are emptied before it is
    // replaced. partList indexes parts_, so refillParts() has to run afterwards, as initialise()
    // does.
    parts_.clear();
    preview_ = nullptr;
    library_ = std::make_unique<symlib>();
    zpath p;
    p.constructFromString(path);
    // A library that cannot be read has said why in the Messages pane; the list stays empty.
    if (path.empty() || library_->load(p) != 0)
        return;
    std::vector<std::string> seen;
    for (const nameRow& row : library_->buildNameTable(false, false)) {
        // A name listed more than once gives one part, at the place where it first appears.
        if (std::find(seen.begin(), seen.end(), row.name) != seen.end())
            continue;
        seen.push_back(row.name);
        symdef* def = nullptr;
        if (library_->findSymbol(row.name.c_str(), &def) != 0)
            def = nullptr;
        parts_.push_back({row.name, def});
    }
}

void CPackageDefinitionDlgGatesPage::initialise() {
    initialised_ = true;
    preview_ = nullptr;
    // These values last only while there is no package; with one, setPackage() works out the range
    // again through refreshGrid().
    assignMultipleLow = 1;
    assignMultipleHigh = 26;
    assignMultiple = 1;
    refillParts();
    partSelected = -1;
    setPackage(package);
    gridSelectionChanged();
    partSelectionChanged();
}

// Every editing method tests this first, which is what lets them use package without a null check
// of their own.
bool CPackageDefinitionDlgGatesPage::usable() const {
    return package && !package->readOnly && !package->footprints.empty();
}

void CPackageDefinitionDlgGatesPage::setPackage(CPkgDefPackage* shown) {
    package = shown;
    if (!initialised_)
        return;
    // Done before the usable() test, so the gates of a read-only package are still listed.
    refreshGrid();
    enablePage(usable());
}

void CPackageDefinitionDlgGatesPage::enablePage(bool on) {
    enabled = on;
    controlsEnabled = on && usable();
    if (!on) {
        assignEnabled = rowButtonsEnabled = false;
        return;
    }
    if (package)
        gridSelectionChanged();
    // Comes after gridSelectionChanged(), which clears partSelected when no grid row is selected.
    // The first part whose name begins with the package's name is then offered: package LM324
    // would pick LM324A. Case counts here.
    if (partSelected < 0 && package && !package->name.empty())
        for (size_t i = 0; i < partList.size(); ++i)
            if (partList[i].text.compare(0, package->name.size(), package->name) == 0) {
                partSelected = static_cast<int>(i);
                break;
            }
    partSelectionChanged();
}

void CPackageDefinitionDlgGatesPage::refillParts() {
    partList.clear();
    for (size_t i = 0; i < parts_.size(); ++i)
        if (filter_.matches(parts_[i].name))
            partList.push_back({parts_[i].name, static_cast<int>(i)});
}

void CPackageDefinitionDlgGatesPage::applyFilter(const std::string& pattern) {
    filter_.setPattern(pattern, true);
    refillParts();
    // Row numbers from before the refill no longer point at the same parts.
    partSelected = -1;
    partSelectionChanged();
}

void CPackageDefinitionDlgGatesPage::partSelectionChanged() {
    preview_ = nullptr;
    if (partSelected >= 0 && partSelected < static_cast<int>(partList.size()))
        preview_ = parts_[static_cast<size_t>(partList[static_cast<size_t>(partSelected)].data)].definition;
    else
        partSelected = -1;
    assignEnabled = controlsEnabled && partSelected >= 0;
}

void CPackageDefinitionDlgGatesPage::gridSelectionChanged() {
    const int count = static_cast<int>(gridSelected.size());
    if (count > 0 && package) {
        // The set is ordered, so with several rows selected the topmost one decides which part is
        // shown.
        const int row = *gridSelected.begin();
        std::string seek;
        if (row < static_cast<int>(package->gates.size()) && package->gates[static_cast<size_t>(row)]->type) {
            seek = package->gates[static_cast<size_t>(row)]->type->name;
            const bool known = std::any_of(parts_.begin(), parts_.end(), [&](const part& p) { return p.name == seek; });
            if (!known)
                seek.clear();
        }
        partSelected = -1;
        // Compares only as many characters as seek has, ignoring case, and the first hit wins:
        // 74ls00 would also stop at 74LS00A.
        for (size_t i = 0; i < partList.size(); ++i)
            if (strncasecmp(partList[i].text.c_str(), seek.c_str(), seek.size()) == 0) {
                partSelected = static_cast<int>(i);
                break;
            }
    } else {
        partSelected = -1;
    }
    partSelectionChanged();
    rowButtonsEnabled = usable() && count > 0;
}

void CPackageDefinitionDlgGatesPage::refreshGrid() {
    grid.clear();
    gridSelected.clear();
    if (!package)
        return;
    for (const auto& g : package->gates)
        grid.emplace_back(g->name, g->type ? g->type->name : std::string());
    assignMultipleLow = 1;
    // The range is what is left up to gateLimit: with four gates present, at most gateLimit - 4
    // more.
    assignMultipleHigh = CPkgDefPackage::gateLimit - static_cast<int>(package->gates.size());
    // The edit keeps its value inside the range: with every gate used it holds 0.
    assignMultiple = assignMultipleHigh >= 1 ? 1 : 0;
}

// A row outside the grid just clears the selection; callers pass -1 when the grid is empty.
void CPackageDefinitionDlgGatesPage::selectGridRow(int row) {
    gridSelected.clear();
    if (row >= 0 && row < static_cast<int>(grid.size()))
        gridSelected.insert(row);
}

std::string CPackageDefinitionDlgGatesPage::componentOf(const symdef& p) const {
    const attribute* a = p.attributeOfKind(2);
    // A missing attribute gives an empty string, so two symbols that both lack it count as equal
    // in partFits().
    return a ? a->value() : std::string();
}

bool CPackageDefinitionDlgGatesPage::partFits(const symdef& p) {
    std::vector<std::string> names, numbers;
    CPackageDefinitionDlg::symbolPinLists(&p, names, numbers);
    const CPkgDefFootprint* fp = package->firstFootprint();
    const size_t pads = fp ? fp->padNames.size() : 0;
    bool emptySeen = false;
    bool notPad = false;
    // Stopping at the first empty number is enough, because the empty-number message below comes
    // before the one about pads.
    for (const std::string& n : numbers) {
        if (n.empty()) {
            emptySeen = true;
            break;
        }
        if (!notPad && (!fp || fp->findPad(n) == 0))
            notPad = true;
    }
    // The order of the checks decides which single message appears: five pin numbers on four pads
    // are reported as too many even if one of them is empty.
    if (numbers.size() > pads) {
        pkgmsg::show(pkgmsg::partPinsExceed);
        return false;
    }
    if (numbers.empty() || emptySeen) {
        pkgmsg::show(pkgmsg::partPinsEmpty);
        return false;
    }
    if (notPad) {
        pkgmsg::show(pkgmsg::partPinsNotPads);
        return false;
    }
    // The first gate type has no other to agree with, so the component check is skipped.
    if (package->gateTypes.empty())
        return true;
    const std::string component = componentOf(p);
    // Agreement with one existing type is enough; types not found in the library are passed over.
    for (const auto& type : package->gateTypes) {
        symdef* def = nullptr;
        if (library_ && library_->findSymbol(type->name.c_str(), &def) == 0 && def && componentOf(*def) == component)
            return true;
    }
    // Unlike the pin checks, a different component is only a question: Ok lets the assignment go
    // on.
    return pkgmsg::show(pkgmsg::componentMismatch, platform::MbButtons::OkCancel, {package->name}) ==
           platform::MbResult::Ok;
}

void CPackageDefinitionDlgGatesPage::assign() {
    if (!usable() || partSelected < 0)
        return;
    const part& chosen = parts_[static_cast<size_t>(partList[static_cast<size_t>(partSelected)].data)];
    // A part whose definition could not be read has no pins to check: nothing is assigned.
    if (!chosen.definition || !partFits(*chosen.definition))
        return;
    // Fractions are cut off, so 2.7 makes two gates and 0.9 none. Written as a negated comparison,
    // the test turns away NaN as well.
    if (!(std::floor(assignMultiple) > 0))
        return;
    const int wanted = static_cast<int>(std::floor(assignMultiple));
    const size_t before = package->gates.size();
    // When addGate() refuses, the loop ends and the gates already added stay.
    for (int i = 0; i < wanted; ++i)
        if (!package->addGate(chosen.name))
            break;
    std::vector<std::string> names, numbers;
    CPackageDefinitionDlg::symbolPinLists(chosen.definition, names, numbers);
    package->setGateTypeSymbolPins(chosen.name, names, numbers);
    refreshGrid();
    // before is the index of the first new gate: with three gates present it is gates[3] whose
    // name is passed on.
    if (package->gates.size() > before)
        package->autoAssignGate(package->gates[before]->name);
    selectGridRow(static_cast<int>(grid.size()) - 1);
    if (owner_) {
        owner_->markModified(3);
        owner_->refreshPins();
    }
}

void CPackageDefinitionDlgGatesPage::deleteGates() {
    if (!usable() || gridSelected.empty())
        return;
    const std::vector<int> rows(gridSelected.begin(), gridSelected.end());
    // Pointers are gathered before anything is removed, because each removal shifts the later
    // indexes: deleting rows 1 and 2 by number would hit the old gates 1 and 3.
    std::vector<CPkgDefGate*> doomed;
    for (int r : rows)
        if (r < static_cast<int>(package->gates.size()))
            doomed.push_back(package->gates[static_cast<size_t>(r)].get());
    for (CPkgDefGate* g : doomed)
        package->removeGate(g);
    package->rebuildPinNames();
    // The grid has not been rebuilt yet, so this is the count before the deletion.
    const int total = static_cast<int>(grid.size());
    int select = -1;
    // Selects the gate that followed the last deleted one, or else the one before the first. Of
    // five rows, deleting 1 and 2 gives 2 - 2 + 1 = 1, formerly row 3; deleting 3 and 4 gives 2.
    if (rows.back() < total - 1)
        select = rows.back() - static_cast<int>(rows.size()) + 1;
    else
        select = rows.front() - 1;
    refreshGrid();
    if (select < 0 && !grid.empty())
        select = 0;
    selectGridRow(select);
    if (owner_) {
        owner_->markModified(3);
        owner_->refreshPins();
    }
}

void CPackageDefinitionDlgGatesPage::moveUp() {
    // If the top row is among those selected, the whole move is refused, so the selected rows keep
    // their distances.
    if (!usable() || gridSelected.empty() || *gridSelected.begin() <= 0)
        return;
    std::set<int> moved;
    // Goes from the top down so that a block moves as one: for rows 2 and 3, the exchange of 2
    // with 1 frees the place that 3 then takes.
    for (int r : gridSelected) {
        if (r >= static_cast<int>(package->gates.size()))
            continue;
        package->exchangeGateTypes(package->gates[static_cast<size_t>(r)].get(),
                                   package->gates[static_cast<size_t>(r - 1)].get());
        moved.insert(r - 1);
    }
    refreshGrid();
    // Set after refreshGrid(), which clears the selection, so the rows stay selected at their new
    // places and can be moved again.
    gridSelected = moved;
    if (owner_) {
        owner_->markModified(3);
        owner_->refreshPins();
    }
}

void CPackageDefinitionDlgGatesPage::moveDown() {
    if (!usable() || gridSelected.empty() || *gridSelected.rbegin() >= static_cast<int>(grid.size()) - 1)
        return;
    std::set<int> moved;
    // Goes from the bottom up, the mirror of moveUp(): for rows 0 and 1, row 1 changes with 2
    // before row 0 changes with 1.
    for (auto it = gridSelected.rbegin(); it != gridSelected.rend(); ++it) {
        const int r = *it;
        package->exchangeGateTypes(package->gates[static_cast<size_t>(r)].get(),
                                   package->gates[static_cast<size_t>(r + 1)].get());
        moved.insert(r + 1);
    }
    refreshGrid();
    gridSelected = moved;
    if (owner_) {
        owner_->markModified(3);
        owner_->refreshPins();
    }
}

} // namespace capture
