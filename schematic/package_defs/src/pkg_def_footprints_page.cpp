// The footprints page: footprints of the layout program's libraries assigned to the package,
// all with the same pads.

#include "capture/cfg_keys.h"
#include "capture/package_defs/pkg_def_dialog.h"
#include "capture/package_defs/pkg_def_messages.h"

#include <algorithm>

namespace capture {

// Lets the user put layout footprints on a package's first footprint assignment, or take them off
// it. Loading the index fills a sorted list of all footprints and the choice of libraries; the
// chosen library and the filter then decide which rows are available. Each available row carries
// its place in the list currentList() returns, so the rows must be refilled whenever that list
// changes. Assigning and unassigning change the model first, then refresh the owner and both
// lists. The history of name patterns is one static list shared by all instances of the page.
std::vector<std::string>& CPackageDefinitionDlgFootprintsPage::history() {
    static std::vector<std::string> shared;
    return shared;
}

void CPackageDefinitionDlgFootprintsPage::initialise(const std::filesystem::path& layoutIni) {
    // Must be set before setPackage() is called below, which otherwise returns before filling the
    // lists.
    initialised_ = true;
    libraryList.clear();
    all_.clear();
    libraryFootprints_.clear();
    if (index_.load(layoutIni)) {
        index_.collectAll(all_, footprintFilter());
        // extractPads() searches all_ by halving, so the order by name is a requirement and not
        // only for display.
        std::sort(all_.begin(), all_.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        libraryList.push_back(pkgmsg::text(pkgmsg::allLibraries));
        footprintIndex::libraryMap libraries;
        index_.getLibraries(libraries);
        for (const auto& [name, path] : libraries)
            libraryList.push_back(name);
        // The remembered library, found by its beginning after the first entry.
        librarySelection = 0;
        const std::string remembered = cfg::WORKING_FOOTPRINT_LIB.c_str();
        if (!remembered.empty())
            for (size_t i = 1; i < libraryList.size(); ++i)
                if (libraryList[i].compare(0, remembered.size(), remembered) == 0) {
                    librarySelection = static_cast<int>(i);
                    break;
                }
        libraryChanged(librarySelection);
    }
    pinCount.reset();
    filterMode = filterBy::name;
    setPackage(package);
    filterControlRule();
    availableSelectionChanged();
    assignedSelectionChanged();
}

// An empty selectedLibrary_ stands for the first entry, all libraries.
const std::vector<footprintEntry>& CPackageDefinitionDlgFootprintsPage::currentList() const {
    return selectedLibrary_.empty() ? all_ : libraryFootprints_;
}

void CPackageDefinitionDlgFootprintsPage::setPackage(CPkgDefPackage* shown) {
    package = shown;
    // The page edits the first assignment only; null means the package has none yet, and assign()
    // makes one when needed.
    assignment = shown ? shown->firstFootprint() : nullptr;
    if (!initialised_)
        return;
    refillAssigned();
    if (package)
        refillAvailable();
    enablePage(package && !package->readOnly);
}

void CPackageDefinitionDlgFootprintsPage::enablePage(bool on) {
    enabled = on;
    controlsEnabled = on && editable(package);
    if (on) {
        filterControlRule();
        availableSelectionChanged();
        assignedSelectionChanged();
    } else {
        // The selection handlers run only when the page is on, so both buttons are switched off
        // directly here.
        assignEnabled = unassignEnabled = false;
    }
}

// A mode that is neither name nor count leaves both filter fields enabled.
void CPackageDefinitionDlgFootprintsPage::filterControlRule() {
    nameFilterEnabled = filterMode != filterBy::count;
    countFilterEnabled = filterMode != filterBy::name;
}

bool CPackageDefinitionDlgFootprintsPage::extractPads(const std::string& footprintName,
                                                       std::vector<std::string>& padNames) {
    padNames.clear();
    // Looks through all libraries whatever library is selected. lower_bound gives the first name
    // not less than the one sought, so equality is still tested; when there is no match padNames
    // stays empty.
    auto it = std::lower_bound(all_.begin(), all_.end(), footprintName,
                               [](const footprintEntry& f, const std::string& n) { return f.name < n; });
    if (it == all_.end() || it->name != footprintName)
        return false;
    padNames = it->pinNames;
    return true;
}

void CPackageDefinitionDlgFootprintsPage::libraryChanged(int index) {
    librarySelection = index;
    libraryFootprints_.clear();
    // Entry 0 and any index outside the list mean all libraries: with four entries, -1, 0 and 4
    // all end here.
    if (index <= 0 || index >= static_cast<int>(libraryList.size())) {
        selectedLibrary_.clear();
    } else {
        selectedLibrary_ = libraryList[static_cast<size_t>(index)];
        // Collected with a default filter; the user's own filter is applied in refillAvailable(),
        // so changing it needs no new collecting from the index.
        index_.collectFromLibrary(libraryFootprints_, selectedLibrary_, footprintFilter());
        std::sort(libraryFootprints_.begin(), libraryFootprints_.end(),
                  [](const auto& a, const auto& b) { return a.name < b.name; });
    }
    refillAvailable();
}

void CPackageDefinitionDlgFootprintsPage::applyFilter() {
    filter_.reset();
    const bool byName = filterMode != filterBy::count;
    const bool byCount = filterMode != filterBy::name;
    const std::string pattern = byName ? namePattern : std::string();
    // The count is -1 when the mode leaves it out, none was entered or it is below 1. An entered 8
    // goes to the filter as both 8 and 8.
    const int32_t count = byCount && pinCount && *pinCount >= 1 ? static_cast<int32_t>(*pinCount) : -1;
    auto& h = history();
    // Empty patterns and those already in the history are not added, and a repeated one keeps its
    // old place. Past historyLimit the oldest goes first.
    if (!pattern.empty() && std::find(h.begin(), h.end(), pattern) == h.end()) {
        h.push_back(pattern);
        if (h.size() > historyLimit)
            h.erase(h.begin());
    }
    filter_.set(pattern, false, count, count);
    refillAvailable();
}

void CPackageDefinitionDlgFootprintsPage::refillAvailable() {
    available.clear();
    availableSelected.clear();
    const auto& current = currentList();
    // The row stores the index in the unfiltered list. If entry 0 is already assigned and entry 1
    // passes the filter, row 0 holds 1.
    for (size_t i = 0; i < current.size(); ++i) {
        if (package && package->isFootprintAssigned(current[i].name))
            continue;
        if (filter_.accepts(current[i]))
            available.push_back({current[i].name, static_cast<int>(i)});
    }
    availableSelectionChanged();
}

void CPackageDefinitionDlgFootprintsPage::refillAssigned() {
    assigned.clear();
    // The selection holds row numbers, which mean nothing once the rows are rebuilt.
    assignedSelected.clear();
    if (assignment && package)
        assigned.assign(assignment->footprintNames.begin(), assignment->footprintNames.end());
    assignedSelectionChanged();
}

namespace {

// The footprint index's comparison (0 same, 2 count, 3 names, 4 order) as the page's message.
int padsMessage(const footprintEntry& f, const footprintEntry& other) {
    switch (f.comparePins(other)) {
    case 0:
        return 0;
    case 2:
        return pkgmsg::countDiffers;
    case 3:
        return pkgmsg::namesDiffer;
    default:
        return pkgmsg::orderDiffers;
    }
}

} // namespace

int CPackageDefinitionDlgFootprintsPage::compareWithAssignment(const footprintEntry& f) const {
    // Without pins there is nothing to match, so any footprint is accepted.
    if (!assignment || assignment->pins.empty())
        return 0;
    // The pin numbers, in pin order, are dressed as a footprint entry so that the same comparison
    // serves here and between two chosen footprints.
    footprintEntry current;
    for (const auto& p : assignment->pins)
        current.pinNames.push_back(p->number);
    return padsMessage(f, current);
}

void CPackageDefinitionDlgFootprintsPage::assign() {
    // Stored before the checks, so the library is remembered even if nothing gets assigned. For
    // all libraries the name is empty, and initialise() then stays on entry 0.
    cfg::WORKING_FOOTPRINT_LIB.set(selectedLibrary_.c_str());
    if (availableSelected.empty() || !package || package->readOnly)
        return;
    std::vector<const footprintEntry*> chosen;
    const auto& current = currentList();
    for (int row : availableSelected)
        if (row >= 0 && row < static_cast<int>(available.size()))
            chosen.push_back(&current[static_cast<size_t>(available[static_cast<size_t>(row)].data)]);
    if (chosen.empty())
        return;
    // The first choice is compared with the assignment and the others with the first. The first
    // difference stops the loop, and the model is still untouched when the message is shown.
    int result = compareWithAssignment(*chosen.front());
    for (size_t i = 1; i < chosen.size() && result == 0; ++i)
        result = padsMessage(*chosen[i], *chosen.front());
    if (result) {
        pkgmsg::show(result);
        return;
    }
    if (!assignment) {
        package->footprints.push_back(std::make_unique<CPkgDefFootprint>(package));
        assignment = package->footprints.back().get();
    }
    for (const footprintEntry* f : chosen)
        assignment->addFootprintName(f->name);
    const footprintEntry& first = *chosen.front();
    const int pads = static_cast<int>(first.pinNames.size());
    // Pads already present need only the pin count set. Otherwise they are loaded through this
    // page's extractPads(), and the package's first gate, if there is one, is assigned
    // automatically.
    if (!assignment->padNames.empty()) {
        package->setPinCount(pads);
    } else if (pads > 0) {
        package->setPinCount(pads);
        assignment->loadPads(this);
        assignment->syncPads();
        if (!package->gates.empty())
            assignment->autoAssignGate(*package->gates.front());
    }
    if (owner_) {
        owner_->refreshGatesAndPins();
        owner_->markModified(3);
    }
    refillAssigned();
    refillAvailable();
    if (owner_)
        owner_->enablePages();
}

void CPackageDefinitionDlgFootprintsPage::unassign() {
    if (!assignment || !package || package->readOnly || assignedSelected.empty())
        return;
    std::vector<std::string> names;
    for (int row : assignedSelected)
        if (row >= 0 && row < static_cast<int>(assigned.size()))
            names.push_back(assigned[static_cast<size_t>(row)]);
    // Asks only when the last names would go and gates or assigned pins with them. Removing two of
    // three names goes ahead without a question.
    const bool all = names.size() == assignment->footprintNames.size();
    if (all && (!package->gates.empty() || !assignment->sharedPins.empty() || !assignment->gatePins.empty()) &&
        pkgmsg::show(pkgmsg::purgeAssignments, platform::MbButtons::OkCancel) != platform::MbResult::Ok)
        return;
    for (const std::string& n : names)
        assignment->removeFootprintName(n);
    if (assignment->footprintNames.empty()) {
        package->removeFootprint(assignment);
        // The gates page refuses to work on a package without footprints, so no gates are left
        // behind in one.
        if (package->footprints.empty())
            package->removeAllGates();
    }
    if (owner_) {
        owner_->refreshGatesAndPins();
        owner_->markModified(3);
    }
    refillAssigned();
    refillAvailable();
    if (owner_)
        owner_->enablePages();
}

} // namespace capture
