// The pins page: each pin of the footprint assignment named and put into a gate; shared pins;
// swap groups of equivalent pins of one gate type.

#include "capture/dialogs/edit_grid.h"
#include "capture/lib_messages.h"
#include "capture/package_defs/pkg_def_dialog.h"
#include "capture/package_defs/pkg_def_messages.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

namespace capture {

namespace {

// A pin name the package text can hold: no blank (the rows are blank-separated) and no comma
// (the swap groups are comma lists).
bool pinNameWritable(const std::string& name) {
    // isspace is undefined for negative values, which a plain char can have, hence the cast. An
    // empty name passes, since it stands for an unused pin.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == ',' || std::isspace(static_cast<unsigned char>(c)); });
}

// The texts of a pin's Pin Name and Gate cells.
std::string nameText(const CPkgDefPin& p) {
    // changeName turns this same message back into an empty name, so the two must use one id.
    return p.name.empty() ? pkgmsg::text(pkgmsg::unused) : p.name;
}

std::string gateText(const CPkgDefPin& p) {
    return p.gate ? p.gate->label : pkgmsg::text(pkgmsg::unused);
}

// A grid's pins in the order of one of its columns, the first column (Pin) by the numbers.
class pinColumnTexts : public editGridModel {
public:
    using cellOf = std::function<std::string(const CPkgDefPin&, int column)>;
    // The model keeps a reference to rows, so the list must outlive it and stay unchanged while it
    // is read.
    pinColumnTexts(const std::vector<CPkgDefPin*>& rows, int columns, cellOf cell)
        : rows_(rows), columns_(columns), cell_(std::move(cell)) {}
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int columnCount() const override { return columns_; }
    // The model serves only for sorting, so titles are blank and edits are ignored.
    std::string columnTitle(int) const override { return {}; }
    std::string cellText(int row, int column) const override {
        return cell_(*rows_.at(static_cast<size_t>(row)), column);
    }
    std::string setCellText(int, int, const std::string&) override { return {}; }

private:
    const std::vector<CPkgDefPin*>& rows_;
    int columns_;
    cellOf cell_;
};

// A column outside 0 to columns - 1 leaves the rows in the order they were collected.
void putInOrder(std::vector<CPkgDefPin*>& rows, const CPackageDefinitionDlgPinsPage::rowOrder& order,
                int columns, pinColumnTexts::cellOf cell) {
    if (order.column < 0 || order.column >= columns)
        return;
    multilineEditGrid rules;
    rules.numericColumns.insert(0);
    std::vector<CPkgDefPin*> sorted;
    // sortedRows yields row indexes into the list as it stands. The pins are gathered in a second
    // list, because overwriting rows on the way would make the remaining indexes point at the
    // wrong pins.
    for (int row :
         sortedRows(rules, pinColumnTexts(rows, columns, std::move(cell)), order.column, order.ascending))
        sorted.push_back(rows[static_cast<size_t>(row)]);
    rows = std::move(sorted);
}

} // namespace

// The flag must be set before setPackage is called, which until then only stores the pointer and
// would fill no grid.
void CPackageDefinitionDlgPinsPage::initialise() {
    initialised_ = true;
    shareEnabled = swapEnabled = unshareEnabled = removeSwapEnabled = false;
    setPackage(package);
}

// Null is allowed: it empties the grids and disables the page.
void CPackageDefinitionDlgPinsPage::setPackage(CPkgDefPackage* shown) {
    package = shown;
    if (!initialised_)
        return;
    // The refreshes come before enablePage, so that selectionChanged sets the buttons from the
    // cleared selections and not from those of the previous package.
    refreshPins();
    refreshSwaps();
    enablePage(package && !package->readOnly);
}

void CPackageDefinitionDlgPinsPage::enablePage(bool on) {
    enabled = on;
    controlsEnabled = on && editable(package);
    if (on)
        selectionChanged();
    else
        shareEnabled = swapEnabled = unshareEnabled = removeSwapEnabled = false;
}

// A swap needs at least two pins, the other actions one row. With a read-only package all four
// stay off whatever is selected.
void CPackageDefinitionDlgPinsPage::selectionChanged() {
    const bool mayEdit = controlsEnabled && package && !package->readOnly;
    shareEnabled = mayEdit && !pinsSelected.empty();
    swapEnabled = mayEdit && pinsSelected.size() >= 2;
    unshareEnabled = mayEdit && !sharedSelected.empty();
    removeSwapEnabled = mayEdit && !swapsSelected.empty();
}

// Fills the pin grid from the package's first footprint assignment and then the shared grid.
// Selections are row numbers, which mean nothing once the rows are rebuilt, so they are dropped
// too.
void CPackageDefinitionDlgPinsPage::refreshPins() {
    pinRows.clear();
    pinsSelected.clear();
    assignment = package ? package->firstFootprint() : nullptr;
    if (assignment)
        for (const auto& p : assignment->pins)
            if (!p->shared)
                pinRows.push_back(p.get());
    putInOrder(pinRows, pinOrder, 3, [](const CPkgDefPin& p, int column) {
        return column == 0 ? p.number : column == 1 ? nameText(p) : gateText(p);
    });
    // This has to follow the change of assignment above, since refreshShared takes its pins from
    // there.
    refreshShared();
}

// The order is stored rather than applied once, so that later refreshes after an edit sort the
// same way.
void CPackageDefinitionDlgPinsPage::sortPins(int column, bool ascending) {
    pinOrder = {column, ascending};
    refreshPins();
}

void CPackageDefinitionDlgPinsPage::sortShared(int column, bool ascending) {
    sharedOrder = {column, ascending};
    refreshShared();
}

void CPackageDefinitionDlgPinsPage::refreshShared() {
    sharedRows.clear();
    sharedSelected.clear();
    if (package && assignment)
        for (CPkgDefPin* p : assignment->sharedPins)
            if (p->shared)
                sharedRows.push_back(p);
    putInOrder(sharedRows, sharedOrder, 2,
               [](const CPkgDefPin& p, int column) { return column == 0 ? p.number : p.name; });
}

// Each row keeps its gate type and the joined names instead of a position in swapGroups;
// removeSwapGroups finds the group again by these two.
void CPackageDefinitionDlgPinsPage::refreshSwaps() {
    swapRows.clear();
    swapsSelected.clear();
    if (package)
        for (const auto& type : package->gateTypes)
            for (const pkgNameSet& group : type->swapGroups)
                swapRows.push_back({type.get(), joinNames(group)});
}

// at throws std::out_of_range for a row outside the grid, including a negative one, which becomes
// a huge index in the cast.
std::string CPackageDefinitionDlgPinsPage::nameCell(int row) const {
    return nameText(*pinRows.at(static_cast<size_t>(row)));
}

std::string CPackageDefinitionDlgPinsPage::gateCell(int row) const {
    return gateText(*pinRows.at(static_cast<size_t>(row)));
}

std::vector<std::string> CPackageDefinitionDlgPinsPage::nameChoices() const {
    std::vector<std::string> out{pkgmsg::text(pkgmsg::unused)};
    if (package)
        out.insert(out.end(), package->pinNames.begin(), package->pinNames.end());
    return out;
}

// The labels offered are the ones assignPinToGate looks up, so a choice passes through changeGate
// unaltered.
std::vector<std::string> CPackageDefinitionDlgPinsPage::gateChoices() const {
    std::vector<std::string> out{pkgmsg::text(pkgmsg::unused)};
    if (package)
        for (const auto& g : package->gates)
            out.push_back(g->label);
    return out;
}

void CPackageDefinitionDlgPinsPage::markModified() {
    if (package && owner_)
        owner_->markModified(3);
}

// An unchanged name returns true without marking the package modified. On false the pin is as it
// was before.
bool CPackageDefinitionDlgPinsPage::changeName(int row, const std::string& typed) {
    if (!package || package->readOnly || row < 0 || row >= static_cast<int>(pinRows.size()))
        return false;
    // The unused text means no name, so that word cannot be given to a pin as its name.
    const std::string text = typed == pkgmsg::text(pkgmsg::unused) ? std::string() : typed;
    CPkgDefPin* pin = pinRows[static_cast<size_t>(row)];
    if (text == pin->name)
        return true;
    if (!pinNameWritable(text)) {
        pkgmsg::showText(messageText(libmsg::nameNotAllowed, {}) + ": " + text);
        return false;
    }
    // Two pins of one name in one gate could not both be found by the symbol's pin: refused.
    CPkgDefFootprint* fp = pin->footprint;
    const std::string label = pin->gate ? pin->gate->label : std::string();
    // The check uses the pin's present gate and comes before the name is set, so a refusal leaves
    // nothing to undo.
    if (!fp || !fp->isPinNameFreeInGate(text, label, false, false))
        return false;
    pin->name = text;
    // A pin without a name does not stay in a gate: the empty label takes it out of its group as
    // well.
    if (text.empty())
        package->assignPinToGate(pin, std::string(), true);
    markModified();
    return true;
}

// Follows the same steps as changeName, with the unused text standing for no gate. The pin's name
// must be free in the new gate before the pin is moved there.
bool CPackageDefinitionDlgPinsPage::changeGate(int row, const std::string& typed) {
    if (!package || package->readOnly || row < 0 || row >= static_cast<int>(pinRows.size()))
        return false;
    const std::string label = typed == pkgmsg::text(pkgmsg::unused) ? std::string() : typed;
    CPkgDefPin* pin = pinRows[static_cast<size_t>(row)];
    if ((pin->gate ? pin->gate->label : std::string()) == label)
        return true;
    CPkgDefFootprint* fp = pin->footprint;
    if (!fp || !fp->isPinNameFreeInGate(pin->name, label, false, false))
        return false;
    if (!package->assignPinToGate(pin, label, true))
        return false;
    markModified();
    return true;
}

// One unnamed pin in the selection stops the whole step, while a repeated name holds back only the
// later pin. If VCC is already shared, selecting another VCC and a GND shares GND and reports the
// duplicate.
void CPackageDefinitionDlgPinsPage::setShared() {
    if (!assignment || !package || package->readOnly)
        return;
    // Seeding the map with the pins already shared makes emplace refuse a selected pin of the same
    // name.
    std::map<std::string, CPkgDefPin*> byName;
    for (CPkgDefPin* p : assignment->sharedPins)
        byName.emplace(p->name, p);
    bool unusedPin = false;
    bool duplicate = false;
    for (int row : pinsSelected) {
        CPkgDefPin* p = pinRows.at(static_cast<size_t>(row));
        if (p->name.empty())
            unusedPin = true;
        else if (!byName.emplace(p->name, p).second)
            duplicate = true;
    }
    if (unusedPin) {
        pkgmsg::show(pkgmsg::unusedNotShared);
    } else {
        // The loop walks the map and not sharedPins, so appending to that list does not disturb
        // it. A pin newly shared gives up its gate and keeps its name.
        for (auto& [name, p] : byName) {
            if (p->shared)
                continue;
            package->assignPinToGate(p, std::string(), false);
            p->shared = true;
            assignment->sharedPins.push_back(p);
        }
        if (duplicate)
            pkgmsg::show(pkgmsg::sharedUnique);
    }
    refreshPins();
    markModified();
    selectionChanged();
}

// The pins keep their names but do not get a former gate back. They return to the pin grid because
// refreshPins collects whatever is not shared.
void CPackageDefinitionDlgPinsPage::unshare() {
    if (!package || !assignment || package->readOnly)
        return;
    std::vector<CPkgDefPin*> chosen;
    for (int row : sharedSelected)
        chosen.push_back(sharedRows.at(static_cast<size_t>(row)));
    for (CPkgDefPin* p : chosen) {
        p->shared = false;
        auto& list = assignment->sharedPins;
        list.erase(std::remove(list.begin(), list.end(), p), list.end());
    }
    refreshPins();
    markModified();
    selectionChanged();
}

// The first selected pin sets the gate type the others must match, though they may sit in
// different gates of that type. The group is added after the loop, so a refused pin means no group
// at all.
void CPackageDefinitionDlgPinsPage::setSwappable() {
    if (!package || package->readOnly)
        return;
    pkgNameSet names;
    CPkgDefGateType* target = nullptr;
    bool first = true;
    bool problem = false;
    for (int row : pinsSelected) {
        const CPkgDefPin* p = pinRows.at(static_cast<size_t>(row));
        CPkgDefGateType* type = p->gate ? p->gate->type : nullptr;
        if (first) {
            target = type;
            first = false;
        }
        if (p->name.empty()) {
            pkgmsg::show(pkgmsg::unusedNotSwappable);
            problem = true;
            break;
        }
        if (!type || type != target) {
            pkgmsg::show(pkgmsg::swapSameGateType);
            problem = true;
            break;
        }
        // Groups hold names, not pins: pin 1 named A in one gate and pin 4 named A in another gate
        // of the type count as a duplicate. A name already in another group of the type is refused
        // too.
        if (names.count(p->name) || target->inSwapGroup(p->name)) {
            pkgmsg::show(pkgmsg::swapDuplicate, platform::MbButtons::Ok, {p->name});
            problem = true;
            break;
        }
        names.insert(p->name);
    }
    // A single pin passes the checks but makes no group, and an empty selection leaves target
    // null.
    if (!problem && target && names.size() > 1)
        target->swapGroups.push_back(names);
    refreshSwaps();
    markModified();
    selectionChanged();
}

void CPackageDefinitionDlgPinsPage::removeSwapGroups() {
    if (!package || package->readOnly)
        return;
    std::vector<swapRow> chosen;
    for (int row : swapsSelected)
        chosen.push_back(swapRows.at(static_cast<size_t>(row)));
    // Groups are matched by their names because each erase shifts the positions of those behind
    // it: with group 0 gone, the former group 1 is group 0.
    for (const swapRow& r : chosen) {
        auto& groups = r.type->swapGroups;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const pkgNameSet& g) { return sameNames(g, r.names); });
        if (it != groups.end())
            groups.erase(it);
    }
    refreshSwaps();
    markModified();
    selectionChanged();
}

} // namespace capture
