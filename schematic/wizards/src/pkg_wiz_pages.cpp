// The package wizard's state, its set-up, multi-gate, footprint, pin-swap and finished pages,
// and the wizard itself.
#include "capture/wizards/pkg_wiz_pages.h"

#include "capture/dialogs/message_boxes.h"
#include "capture/dialogs/select_list.h"
#include "capture/error_reporter.h"
#include "capture/footprint_lib.h"
#include "capture/index_entry.h"
#include "capture/pkgdef.h"
#include "capture/string_table.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

namespace capture {

namespace {

constexpr int warningCaption = 30801;
constexpr int browseFootprintsPrompt = 24140;
constexpr int browseFootprintsCaption = 24141;

// checkFootprint puts a footprint name in place of the %s. The texts for fewer gates and fewer
// pins are asked as questions in the multi-gate page, where declining keeps the user on it.
constexpr resString kPackageWizardTexts[] = {
    {pkgwizmsg::gatesOutOfRange, "Multi-gate packages must have at least 2 gates."},
    {pkgwizmsg::pinsOutOfRange, "The number of pins per gate must be greater than 0."},
    {pkgwizmsg::fewerPins, "Reducing the number of pins may discard some pin assignments."},
    {pkgwizmsg::fewerGates, "Reducing the number of gates may discard some pin assignments."},
    {pkgwizmsg::fewerPinsThanAsked,
     "The actual number of non-shared pins is less than the number requested in the setup dialog."},
    {pkgwizmsg::morePinsThanAsked,
     "The actual number of non-shared pins is greater than the number requested in the setup dialog."},
    {pkgwizmsg::akoPackage, "The packaging can not be used to edit AKO packages."},
    {pkgwizmsg::noSharedPins, "No shared pins were specified."},
    {pkgwizmsg::blankInFootprint, "Spaces are not allowed in package types."},
    {pkgwizmsg::incompleteAssignment, "Incomplete pin assignment."},
    {pkgwizmsg::unknownFootprint,
     "Footprint, %s, does not exist in the set of configured libraries.\nContinue anyway?"},
    {pkgwizmsg::footprintRequired, "Footprint is required."},
    {pkgwizmsg::tooManyGates, "The gate names of the package would be too long for this number of gates: "},
    {warningCaption, "Warning"},
    {browseFootprintsPrompt, "Select a footprint from the list and then press <OK>."},
    {browseFootprintsCaption, "Browse Footprints"},
};

// Pages share one width and differ in height, from which each template also works out the position
// of its wizard buttons.
dialogTemplate pkgPage(const char* name, const char* title, int height) {
    dialogTemplate t;
    t.name = name;
    t.title = title;
    t.width = 300;
    t.height = height;
    return t;
}

controlDef ctl(int id, controlKind kind, const char* text, int x, int y, int w, int h) {
    return templateControl(id, kind, text, x, y, w, h);
}

// Counts on the second button having the id right after the first, and sets both so that exactly
// one is on.
void radioPair(dialog& d, int first, bool firstOn) {
    d.checkButton(first, firstOn);
    d.checkButton(first + 1, !firstOn);
}

} // namespace

// The general wizard texts are registered along with the package ones, because firstPage also
// shows a message from that set.
void registerPackageWizardStrings() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerWizardStrings();
        addResStrings(kPackageWizardTexts);
    });
}

// ---- state ----

pkgWizState::pkgWizState(pkgdef* package, pkglib* library, const char* gateType)
    : params(package, nullptr, library, gateType) {
    registerPackageWizardStrings();
}

// Gives 0 when there is no package, which nextPage of the footprint page treats like a single
// gate.
int pkgWizState::gateCount() const {
    return params.package ? params.package->gatePinCount(gateType()) : 0;
}

std::vector<std::string> pkgWizState::gatePins() const {
    std::vector<std::string> out;
    if (params.package)
        params.package->typeGatePins(out, gateType(), nullptr);
    return out;
}

std::vector<std::string> pkgWizState::gateNumbers() const {
    std::vector<std::string> out;
    params.pinAssignments(out);
    return out;
}

std::vector<std::string> pkgWizState::sharedPins() const {
    std::vector<std::string> out;
    if (params.package)
        params.package->sharedNames(out, nullptr);
    return out;
}

std::vector<std::string> pkgWizState::sharedNumbers() const {
    std::vector<std::string> out;
    if (params.package)
        params.package->sharedFirstValues(out, nullptr);
    return out;
}

// A missing type name becomes an empty string. The footprint page shows this text and later
// compares the field with it to see whether anything was changed.
std::string pkgWizState::footprintName() {
    const char* name = params.firstTypeName();
    return name ? name : "";
}

// The package may report no groups at all; callers get an empty list then and need no separate
// test.
std::vector<std::string> pkgWizState::swapGroups() const {
    std::optional<std::vector<std::string>> groups;
    if (params.package)
        params.package->copySwapGroupsOfType(gateType(), groups);
    return groups ? *groups : std::vector<std::string>{};
}

void pkgWizState::loadIndex() {
    if (indexLoaded_)
        return;
    // Set before loading, so a failed load is not tried again with each query. A later change to
    // the index is likewise not picked up by this state object.
    indexLoaded_ = true;
    // The names are collected only if the index itself loaded, and indexOk_ needs both steps to
    // succeed.
    indexOk_ = index_.load(footprintIni) && index_.collectAll(layoutFootprints_, footprintFilter());
    if (params.footprints)
        params.footprints->ensureLoaded();
}

// Either source is enough: the layout's index or at least one configured footprint library.
bool pkgWizState::haveFootprintLibraries() {
    loadIndex();
    return indexOk_ || (params.footprints && params.footprints->count() > 0);
}

bool pkgWizState::footprintExists(const std::string& name) {
    loadIndex();
    // The configured libraries are asked first; the layout's list is searched only when they do
    // not have the name.
    if (params.footprints && params.footprints->findIndexEntry(name.c_str()))
        return true;
    // The layout's list is sorted by name (byte order) and holds each name once.
    const auto it = std::lower_bound(layoutFootprints_.begin(), layoutFootprints_.end(), name,
                                     [](const footprintEntry& e, const std::string& n) { return e.name < n; });
    // lower_bound gives the first name not less than the one sought, so equality still has to be
    // tested. Looking for "SO8" in "DIP14", "SOIC8" stops at "SOIC8", which is not a match.
    return it != layoutFootprints_.end() && it->name == name;
}

std::vector<std::string> pkgWizState::footprintNames() {
    loadIndex();
    // The set merges both sources, so a footprint known to both is listed once and the result
    // comes out sorted.
    std::set<std::string> names;
    if (params.footprints)
        for (const footprintRow& row : params.footprints->buildFootprintTable(true))
            names.insert(row.name);
    for (const footprintEntry& e : layoutFootprints_)
        names.insert(e.name);
    return {names.begin(), names.end()};
}

// ---- page base ----

mgrWizPkgPage::mgrWizPkgPage(pkgWizState* state, int finishDisabled, int inSubWizard, int help)
    : state_(state), finishDisabled_(finishDisabled), inSubWizard_(inSubWizard) {
    registerPackageWizardStrings();
    helpTopic = help;
}

// Shows the message and then moves the focus to the field at fault; 0 leaves the focus alone. It
// does not stop the page by itself, so callers return 1 afterwards.
void mgrWizPkgPage::refuse(int messageId, int focus, const char* extra) {
    errorReporter::showError(messageId, 0, extra);
    if (focus)
        focusItem(focus, true);
}

// Chooses what follows the pin pages: the swap page if swaps were asked for, otherwise the
// finished page. Inside another wizard there is no finished page, and null marks the end of this
// part.
std::unique_ptr<mgrWizIf> mgrWizPkgPage::afterPins() {
    if (state_->params.swaps)
        return std::make_unique<mgrWizPkgSwaps>(state_, finishDisabled_, inSubWizard_);
    if (inSubWizard_)
        return nullptr;
    return std::make_unique<mgrWizPkgFinish>(state_);
}

// ---- set-up pages ----

mgrWizPkgSetup::mgrWizPkgSetup(pkgWizState* state, int finishDisabled, int inSubWizard)
    : mgrWizPkgPage(state, finishDisabled, inSubWizard, 58632) {}

// Builds both forms of the set-up page. With a name field the questions move down by 20 to make
// room, so the first goes from y 56 to y 76, and the page grows by the same 20.
static dialogTemplate setupTemplate(const char* name, bool withName) {
    dialogTemplate d = pkgPage(name, "Set Up Packaging", withName ? 190 : 170);
    const int y = withName ? 20 : 0;
    d.controls = {
        ctl(600, controlKind::label,
            "This Wizard will help you define the packaging information for a component and the corresponding "
            "physical pin number assignments (pinouts).  \n    Note: Multiple gate type packages are not "
            "supported.",
            10, 8, 280, 40),
        ctl(610, controlKind::label, "Are there multiple gates in this package?", 10, 56 + y, 200, 10),
        ctl(201, controlKind::radio, "Yes", 210, 56 + y, 35, 10).startingGroup(),
        ctl(202, controlKind::radio, "No", 250, 56 + y, 35, 10),
        ctl(611, controlKind::label, "Are there swappable pins?", 10, 76 + y, 200, 10),
        ctl(203, controlKind::radio, "Yes", 210, 76 + y, 35, 10).startingGroup(),
        ctl(204, controlKind::radio, "No", 250, 76 + y, 35, 10),
    };
    if (withName) {
        d.controls.push_back(ctl(612, controlKind::label, "Package &Name:", 10, 54, 70, 10));
        d.controls.push_back(ctl(301, controlKind::edit, "", 80, 52, 150, 12));
    }
    // The buttons are placed relative to the bottom edge, so the height must be final by now.
    addWizardButtons(d, d.height - 22);
    return d;
}

// The template is built on the first call and then shared, so the returned reference stays valid.
const dialogTemplate& mgrWizPkgSetup::getTemplate() const {
    static const dialogTemplate t = setupTemplate("DLGWIZPACKSETUP", false);
    return t;
}

const dialogTemplate& mgrWizPkgSetupFull::getTemplate() const {
    static const dialogTemplate t = setupTemplate("DLGWIZPACKSETUPFULL", true);
    return t;
}

int mgrWizPkgSetup::onInitDialog() {
    mgrWiz::onInitDialog();
    radioPair(*this, 201, state_->params.multiGate != 0);
    radioPair(*this, 203, state_->params.swaps != 0);
    // Further pages always follow this one, so finishing is not offered here.
    enableItem(wizid::finish, false);
    return 0;
}

int mgrWizPkgSetupFull::onInitDialog() {
    setItemText(301, state_->params.packageName());
    // The same limit is applied again in checkNext, which cuts a longer name to 1023 characters.
    limitText(301, 1023);
    return mgrWizPkgSetup::onInitDialog();
}

// Each pair is switched on its own, so answering the gate question does not disturb the answer
// about swaps.
int mgrWizPkgSetup::onButton(int id) {
    if (id == 201 || id == 202)
        radioPair(*this, 201, id == 201);
    if (id == 203 || id == 204)
        radioPair(*this, 203, id == 203);
    return 1;
}

// Stores both answers before nextPage runs, which reads multiGate to choose the page. Like the
// other checkNext methods it returns 0 to go on; those that refuse return 1.
int mgrWizPkgSetup::checkNext() {
    state_->params.setMultiGate(isButtonChecked(201));
    state_->params.setSwaps(isButtonChecked(203));
    return 0;
}

int mgrWizPkgSetupFull::checkNext() {
    std::string name = getItemText(301);
    if (name.size() > 1023)
        name.resize(1023);
    // The package's own name (it is not in the library yet) is kept as it is.
    if (name != state_->params.packageName() || state_->params.packageName().empty()) {
        // An empty package name comes here even when unchanged, so setPackageName gets to judge
        // it. A refused name keeps the user on the page with the field focused.
        if (const int code = state_->params.setPackageName(name.c_str())) {
            refuse(code, 301);
            return 1;
        }
        // Recorded only when a name was newly accepted; leaving the existing name alone does not
        // touch chosenName.
        state_->chosenName = name;
    }
    return mgrWizPkgSetup::checkNext();
}

// The gate questions are asked only for a multi-gate package; otherwise the footprint page is
// next.
std::unique_ptr<mgrWizIf> mgrWizPkgSetup::nextPage() {
    if (state_->params.multiGate)
        return std::make_unique<mgrWizPkgMultiGate>(state_, finishDisabled_, inSubWizard_);
    return std::make_unique<mgrWizSelPkgType>(state_, finishDisabled_, inSubWizard_);
}

// ---- multi-gate page ----

mgrWizPkgMultiGate::mgrWizPkgMultiGate(pkgWizState* state, int finishDisabled, int inSubWizard)
    : mgrWizPkgPage(state, finishDisabled, inSubWizard, 58625) {}

const dialogTemplate& mgrWizPkgMultiGate::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d = pkgPage("DLGWIZPACKMULTIGATE", "Set Up Multi-Gate Package", 170);
        d.controls = {
            ctl(610, controlKind::label, "Number of &Gates:", 10, 12, 90, 10),
            ctl(301, controlKind::edit, "", 110, 10, 40, 12),
            ctl(611, controlKind::label, "Number &Pins per Gate:", 10, 32, 90, 10),
            ctl(302, controlKind::edit, "", 110, 30, 40, 12),
            ctl(612, controlKind::label, "Use letters or numbers for Gate Names:", 10, 56, 180, 10),
            ctl(201, controlKind::radio, "&Letters", 190, 56, 45, 10).startingGroup(),
            ctl(202, controlKind::radio, "Nu&mbers", 240, 56, 50, 10),
            ctl(613, controlKind::label, "Are there pins that are shared between gates (e.g. power and ground pins)?",
                10, 80, 180, 20),
            ctl(203, controlKind::radio, "&Yes", 190, 80, 45, 10).startingGroup(),
            ctl(204, controlKind::radio, "N&o", 240, 80, 50, 10),
        };
        addWizardButtons(d, d.height - 22);
        return d;
    }();
    return t;
}

int mgrWizPkgMultiGate::onInitDialog() {
    mgrWiz::onInitDialog();
    const pkgWizParams& p = state_->params;
    radioPair(*this, 203, p.shared);
    radioPair(*this, 201, p.numericGateNames == 0);
    // The fields never open with values that checkNext would reject as too small: at least 1 pin
    // and 2 gates are shown, even for a package that has fewer.
    setItemText(302, std::to_string(std::max(p.pinCount, 1)));
    setItemText(301, std::to_string(std::max(state_->gateCount(), 2)));
    // Where pins may not be added, the pin count is shown but cannot be changed.
    enableItem(302, state_->mayAddPins);
    enableItem(wizid::finish, false);
    return 0;
}

int mgrWizPkgMultiGate::onButton(int id) {
    if (id == 201 || id == 202)
        radioPair(*this, 201, id == 201);
    if (id == 203 || id == 204)
        radioPair(*this, 203, id == 203);
    return 1;
}

// Both numbers are checked before anything is stored. A failed conversion gives the same message
// as a value out of range, and valid values are 2 to 9999 gates and 1 to 9999 pins.
int mgrWizPkgMultiGate::checkNext() {
    int gates = 0, pins = 0;
    if (!getItemInt(301, gates) || gates < 2 || gates > 9999) {
        refuse(pkgwizmsg::gatesOutOfRange, 301);
        return 1;
    }
    if (!getItemInt(302, pins) || pins < 1 || pins > 9999) {
        refuse(pkgwizmsg::pinsOutOfRange, 302);
        return 1;
    }
    // Asked only when gates would be lost: going from 4 to 3 asks, going to 5 does not. Declining
    // here leaves the parameters as they were.
    if (gates < state_->gateCount() && warnOkCancelText(resText(pkgwizmsg::fewerGates), warningCaption) != answer::ok)
        return 1;
    pkgWizParams& p = state_->params;
    if (pins != p.pinCount) {
        // The comparison uses the pins the gate type really has, not the earlier requested count,
        // so no warning appears when no existing pin would be dropped.
        if (pins < static_cast<int>(state_->gatePins().size()) &&
            warnOkCancelText(resText(pkgwizmsg::fewerPins), warningCaption) != answer::ok)
            return 1;
        p.setPinCount(pins);
    }
    p.setShared(isButtonChecked(203));
    // Both old values are read before the first change, since they are needed to restore the gates
    // if the new count does not fit.
    const int oldNumbering = p.numericGateNames, oldGates = state_->gateCount();
    p.numericGateNames = isButtonChecked(201) ? 0 : 1;
    p.setGateCount(gates);
    // Whether the count was accepted is found by reading it back, as nothing is taken from the
    // setGateCount call itself.
    if (state_->gateCount() != gates) {
        // The package's gate list has a length limit: a count it cannot hold is refused rather
        // than kept short without a word.
        p.setGateCount(oldGates);
        p.numericGateNames = oldNumbering;
        p.setGateCount(oldGates);
        refuse(pkgwizmsg::tooManyGates, 301, std::to_string(gates).c_str());
        return 1;
    }
    return 0;
}

std::unique_ptr<mgrWizIf> mgrWizPkgMultiGate::nextPage() {
    return std::make_unique<mgrWizSelPkgType>(state_, finishDisabled_, inSubWizard_);
}

// ---- footprint page ----

mgrWizSelPkgType::mgrWizSelPkgType(pkgWizState* state, int finishDisabled, int inSubWizard)
    : mgrWizPkgPage(state, finishDisabled, inSubWizard, 58626) {}

const dialogTemplate& mgrWizSelPkgType::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d = pkgPage("DLGWIZPACKSELFOOT", "Specify Footprint", 130);
        d.controls = {
            ctl(600, controlKind::label,
                "Specify the Footprint  in which this device is available.  Multiple footprints can be entered, "
                "separated by commas, provided each has the same pin assignments.  ",
                10, 8, 280, 30),
            ctl(610, controlKind::label, "Foot&print:", 10, 50, 50, 10),
            ctl(301, controlKind::edit, "", 60, 48, 170, 12),
            ctl(103, controlKind::button, "B&rowse...", 236, 47, 54, 14),
        };
        addWizardButtons(d, d.height - 22);
        return d;
    }();
    return t;
}

int mgrWizSelPkgType::onInitDialog() {
    mgrWiz::onInitDialog();
    setItemText(301, state_->footprintName());
    selection = {0, 0};
    // Finishing early needs both the wizard's permission and a package that is already complete.
    enableItem(wizid::finish, !finishDisabled_ && state_->params.isComplete());
    // Browsing is offered only if there is at least one source of names. This query also triggers
    // the one-time loading of the index.
    enableItem(103, state_->haveFootprintLibraries());
    return 0;
}

namespace {
footprintBrowserRunner& installedFootprintBrowser() {
    static footprintBrowserRunner runner;
    return runner;
}
} // namespace

// Replaces the browser used by the Browse button; an empty runner brings back the plain selection
// list.
void setFootprintBrowser(footprintBrowserRunner runner) { installedFootprintBrowser() = std::move(runner); }

int mgrWizSelPkgType::onButton(int id) {
    if (id != 103)
        return 1;
    std::string choice;
    pfpliblist* libraries = state_->params.footprints.get();
    // The installed browser works on the configured libraries alone, so it needs at least one of
    // them. When only the layout's index is there, the plain list is used, which shows the names
    // of both sources.
    if (installedFootprintBrowser() && state_->haveFootprintLibraries() && libraries && libraries->count() > 0) {
        choice = installedFootprintBrowser()(*this, *libraries);
    } else {
        mgrSelectList browser(browseFootprintsPrompt, browseFootprintsCaption);
        if (browser.runList(this, state_->footprintNames()) == dlgid::ok && !browser.results().empty())
            choice = browser.results().front();
    }
    // Nothing chosen leaves the field and its selection unchanged.
    if (choice.empty())
        return 1;
    const auto [from, to] = editSelection(301);
    setItemText(301, insertFootprintChoice(getItemText(301), from, to, choice));
    selection = {0, 0};
    return 1;
}

// Replaces the selected part of the text, or appends after a comma when nothing is selected,
// wherever the caret stands. With "DIP14" and the choice "SO14" the result is "DIP14,SO14"; with
// all five characters selected it is "SO14". An empty text takes the choice without a comma.
std::string insertFootprintChoice(const std::string& text, size_t from, size_t to,
                                  const std::string& choice) {
    // `from` is limited first because clamp needs its lower bound not to exceed the upper one.
    // After both lines the range lies inside the text and is never reversed.
    from = std::min(from, text.size());
    to = std::clamp(to, from, text.size());
    if (from == to)
        return text.empty() ? choice : text + "," + choice;
    std::string out = text;
    out.replace(from, to - from, choice);
    return out;
}

// Checks the whole comma-separated list and renames the type only once every name has passed or
// been confirmed. Returns 0 to go on and 1 to stay on the page.
int mgrWizSelPkgType::checkFootprint() {
    const std::string text = getItemText(301);
    // An unchanged footprint is accepted as it is, so a user paging through is not asked again
    // about a name the libraries lack.
    if (!text.empty() && text == state_->footprintName())
        return 0;
    if (text.empty()) {
        refuse(pkgwizmsg::footprintRequired, 301);
        return 1;
    }
    if (const size_t blank = text.find_first_of(" \t"); blank != std::string::npos) {
        // Finds the end of the first run of blanks so that just this run is selected. In "DIP14,
        // SO14" the blank is at 6 and the next character at 7, so the selection is 6 to 7.
        const size_t end = text.find_first_not_of(" \t", blank);
        errorReporter::showError(pkgwizmsg::blankInFootprint);
        focusItem(301, false);
        selection = {blank, end == std::string::npos ? text.size() : end};
        setEditSelection(301, selection.first, selection.second);
        return 1;
    }
    size_t start = 0;
    // Walks the list name by name. For "DIP14,SO14" the comma at 5 ends the first name and the
    // second starts at 6. A comma at the end yields an empty last name, which is looked up like
    // the others.
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string name =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!state_->footprintExists(name)) {
            std::string question = resText(pkgwizmsg::unknownFootprint);
            if (const size_t at = question.find("%s"); at != std::string::npos)
                question.replace(at, 2, name);
            // Anything but yes selects the unknown name in the field and stops; yes accepts it and
            // goes on with the rest of the list, so each unknown name is asked about separately.
            if (askYesNoText(question, warningCaption) != answer::yes) {
                focusItem(301, false);
                selection = {start, start + name.size()};
                setEditSelection(301, selection.first, selection.second);
                return 1;
            }
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // The full text, commas included, is passed on as one type name.
    if (const int code = state_->params.renameType(text.c_str())) {
        refuse(code, 301);
        return 1;
    }
    return 0;
}

int mgrWizSelPkgType::checkNext() {
    return checkFootprint();
}

// With fewer than two gates the simple pin page follows. For several gates the shared pins come
// first if there are any, otherwise the multi-gate pin page is next.
std::unique_ptr<mgrWizIf> mgrWizSelPkgType::nextPage() {
    if (state_->gateCount() < 2)
        return std::make_unique<mgrWizPkgAddPins>(state_, finishDisabled_, inSubWizard_);
    if (state_->params.shared)
        return std::make_unique<mgrWizPkgSharedPins>(state_, finishDisabled_, inSubWizard_);
    return std::make_unique<mgrWizPkgAddMGPins>(state_, finishDisabled_, inSubWizard_);
}

// ---- pin-swap page ----

mgrWizPkgSwaps::mgrWizPkgSwaps(pkgWizState* state, int finishDisabled, int inSubWizard)
    : mgrWizPkgPage(state, finishDisabled, inSubWizard, 58630) {}

const dialogTemplate& mgrWizPkgSwaps::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d = pkgPage("DLGWIZPACKPINSWAPS", "Set Up Package Pin Swaps", 200);
        d.controls = {
            ctl(610, controlKind::label, "&Pin Names:", 10, 8, 120, 10),
            ctl(611, controlKind::label, "Pin &Swaps:", 160, 8, 130, 10),
            ctl(103, controlKind::button, "&Assign", 10, 156, 50, 14),
            ctl(104, controlKind::button, "&Delete", 160, 156, 50, 14),
        };
        controlDef names = ctl(401, controlKind::listBox, "", 10, 20, 130, 130);
        // Both lists allow several rows to be selected, because a swap group is made from two or
        // more pins and groups can be deleted together.
        names.multiple = true;
        controlDef swaps = ctl(402, controlKind::listBox, "", 160, 20, 130, 130);
        swaps.multiple = true;
        d.controls.push_back(names);
        d.controls.push_back(swaps);
        addWizardButtons(d, d.height - 22);
        return d;
    }();
    return t;
}

// Rebuilds both lists from the package. Pins that already belong to a group are left out on the
// left, so a pin cannot be put into a second group from this page.
void mgrWizPkgSwaps::fill() {
    listReset(401);
    listReset(402);
    for (const std::string& pin : state_->gatePins())
        if (!state_->package().pinInSwapGroup(pin.c_str(), state_->gateType()))
            listAdd(401, pin);
    for (const std::string& group : state_->swapGroups())
        listAdd(402, group);
}

void mgrWizPkgSwaps::enableButtons() {
    // A swap needs a partner, hence at least two pins; a single group is enough for deleting.
    enableItem(103, listSelectedItems(401).size() >= 2);
    enableItem(104, !listSelectedItems(402).empty());
}

int mgrWizPkgSwaps::onInitDialog() {
    mgrWiz::onInitDialog();
    fill();
    enableButtons();
    enableItem(wizid::finish, !finishDisabled_);
    return 0;
}

// Events from the two lists only refresh the buttons; everything else goes to the base class.
int mgrWizPkgSwaps::onCommand(int id, int code) {
    if (id == 401 || id == 402) {
        enableButtons();
        return 1;
    }
    return mgrWiz::onCommand(id, code);
}

// Changes the package directly, without waiting for Next or Finish. Assign with fewer than two
// pins and other buttons leave the lists untouched.
int mgrWizPkgSwaps::onButton(int id) {
    if (id == 103 && listSelectedItems(401).size() >= 2) {
        std::vector<std::string> pins;
        for (int row : listSelectedItems(401))
            pins.push_back(listText(401, row));
        state_->package().addSwapGroupFromList(pins, state_->gateType());
    } else if (id == 104) {
        // Rows are removed from the package only, while the list box stays as it is until fill
        // runs, so the remaining row numbers still point to the right texts.
        for (int row : listSelectedItems(402))
            state_->package().removeSwapGroup(listText(402, row).c_str(), state_->gateType());
    } else {
        return 1;
    }
    // Moves pins between the lists: newly grouped ones vanish from the left, those of a deleted
    // group come back.
    fill();
    enableButtons();
    return 1;
}

std::unique_ptr<mgrWizIf> mgrWizPkgSwaps::nextPage() {
    if (inSubWizard_)
        return nullptr;
    return std::make_unique<mgrWizPkgFinish>(state_);
}

// ---- finished page ----

mgrWizPkgFinish::mgrWizPkgFinish(pkgWizState* state) : mgrWizPkgPage(state, 0, 0, 58631) {}

const dialogTemplate& mgrWizPkgFinish::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d = pkgPage("DLGWIZPACKFINISHED", "Finished", 80);
        d.controls = {
            ctl(600, controlKind::label,
                "Press <Finish> and your package will be saved.\n\nAdd additional gate types or footprints to you "
                "package using the package edit dialog.",
                10, 8, 280, 40),
        };
        addWizardButtons(d, d.height - 22);
        return d;
    }();
    return t;
}

int mgrWizPkgFinish::onInitDialog() {
    mgrWiz::onInitDialog();
    // This page has no input to check, so finishing is always possible here.
    enableItem(wizid::finish, true);
    return 0;
}

// ---- the wizard ----

pkgCreateWiz::pkgCreateWiz(pkgWizState* s, int leaveOnBack, int leaveOnNext, int early)
    : wizMgr(leaveOnBack, leaveOnNext), state(s), earlyFinish(early) {}

// Returns null after showing a message if the package cannot be edited here; otherwise it picks
// the set-up page. The AKO test comes first, so such a package gets its own message and check is
// not run on it.
std::unique_ptr<mgrWizIf> pkgCreateWiz::firstPage() {
    registerPackageWizardStrings();
    if (state->params.isAko()) {
        errorReporter::showError(pkgwizmsg::akoPackage);
        return nullptr;
    }
    if (const int code = state->params.check()) {
        // The general message is shown first and the specific one after it, unless both are the
        // same.
        errorReporter::showError(wizmsg::inconsistent);
        if (code != wizmsg::inconsistent)
            errorReporter::showError(code);
        return nullptr;
    }
    // The pages take the opposite sense of earlyFinish: 1 here means that finishing early is not
    // allowed.
    const int finishDisabled = earlyFinish ? 0 : 1;
    // Leaving by either end counts as running inside another wizard, and the pages then return
    // null in place of the finished page.
    const int inSub = exitOnBack || exitOnNext ? 1 : 0;
    // When Back leads out to an outer wizard, the set-up page without a name field is used;
    // otherwise the name is asked for as well.
    if (exitOnBack)
        return std::make_unique<mgrWizPkgSetup>(state, finishDisabled, inSub);
    return std::make_unique<mgrWizPkgSetupFull>(state, finishDisabled, inSub);
}

} // namespace capture
