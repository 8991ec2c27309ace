// The package wizard's pin tables: single gate, multi gate and shared pins. Every edit goes
// into the package at once, and an edit the package refuses is taken back before the page
// waits again.
#include "capture/dialogs/message_boxes.h"
#include "capture/dialogs/select_list.h"
#include "capture/error_reporter.h"
#include "capture/gate_desc.h"
#include "capture/name_stepping.h"
#include "capture/pkgdef.h"
#include "capture/string_table.h"
#include "capture/wizards/pkg_wiz_pages.h"

#include <algorithm>
#include <mutex>
#include <strings.h>

namespace capture {

namespace {

// Caption of both OK/Cancel warnings in checkNext: the differing pin count and the empty shared
// table.
constexpr int pinWarningCaption = 30801;
constexpr int browsePinsPrompt = 24142;
constexpr int browsePinsCaption = 24143;
// The ids here are the ones browseShared hands to mgrSelectList, so the constructor registers
// these texts before the list can be opened.
constexpr resString kPinPageTexts[] = {
    {browsePinsPrompt, "Select shared pin names from the list and then press <OK>."},
    {browsePinsCaption, "Browse Pin Names"},
};

// Control ids shared by pinTemplate and the handlers below. A control exists only on the pages
// whose template adds it: sharedCheck and gateNames on the multi gate page, browseButton on the
// shared page.
constexpr int assignButton = 103;
constexpr int newButton = 104;
constexpr int deleteButton = 105;
constexpr int browseButton = 106;
constexpr int sharedCheck = 201;
constexpr int footprintBox = 301;
constexpr int nameBox = 302;
constexpr int numbersBox = 304;
constexpr int table = 401;
constexpr int gateNames = 1201;

// The comma-separated items of a numbers cell (none for an empty cell).
std::vector<std::string> commaItems(const std::string& text) {
    return text.empty() ? std::vector<std::string>{} : splitPackageList(text);
}

// The columns of a pin table: where each begins and ends (dialog units) and how many characters
// it shows before a longer text is cut with '*'.
struct pinColumn {
    int first, second, width;
};

// The number of columns has to match the cells redraw passes to addRow: three for multi gate,
// whose one-character first column holds the shared mark, and two for the other kinds.
std::vector<pinColumn> pinColumns(mgrWizPinAssignment::kind k) {
    using kind = mgrWizPinAssignment::kind;
    if (k == kind::multiGate)
        return {{2, 8, 1}, {9, 98, 20}, {99, 205, 30}};
    if (k == kind::singleGate)
        return {{2, 98, 20}, {99, 205, 12}};
    return {{2, 120, 27}, {121, 205, 12}};
}

// The tab stops the table's rows are drawn at: two per column.
std::vector<int> pinTabStops(mgrWizPinAssignment::kind k) {
    // Flattens the column pairs in order, so the shared kind gives 2, 120, 121, 205.
    std::vector<int> stops;
    for (const pinColumn& c : pinColumns(k)) {
        stops.push_back(c.first);
        stops.push_back(c.second);
    }
    return stops;
}

std::string incremented(const std::string& text) {
    // incrementName works in place on a character buffer, hence the copy. snprintf cuts the text
    // at 255 characters and always ends it with a null.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    incrementName(buffer, sizeof buffer);
    return buffer;
}

// Builds the dialog for one kind. The three kinds share the boxes, the list and the Assign, New
// and Delete buttons; titles, label texts and the controls at the bottom differ.
dialogTemplate pinTemplate(mgrWizPinAssignment::kind k) {
    using kind = mgrWizPinAssignment::kind;
    dialogTemplate d;
    d.width = 300;
    d.height = 230;
    if (k == kind::singleGate) {
        d.name = "DLGWIZPACKASSIGNPINS";
        d.title = "Assign Pins (Single Gate)";
    } else if (k == kind::multiGate) {
        d.name = "DLGWIZPACKASSIGNMGPINS";
        d.title = "Assign Pins (Multi Gate)";
    } else {
        d.name = "DLGWIZPACKASSIGNSHARED";
        d.title = "Assign Shared Pins";
    }
    auto add = [&d](int id, controlKind kd, const char* text, int x, int y, int w, int h) {
        d.controls.push_back(templateControl(id, kd, text, x, y, w, h));
    };
    add(610, controlKind::label, "Footprint:", 10, 10, 50, 10);
    add(footprintBox, controlKind::edit, "", 62, 8, 150, 12);
    add(611, controlKind::label, k == kind::shared ? "Shared Pin Name:" : "&Pin Name:", 10, 30, 60, 10);
    add(nameBox, controlKind::edit, "", 72, 28, 90, 12);
    add(612, controlKind::label, k == kind::multiGate ? "N&umbers:" : "N&umber:", 170, 30, 40, 10);
    add(numbersBox, controlKind::edit, "", 210, 28, 80, 12);
    // This is the numbers box, the control added just before; moving the line below another add
    // would set the flag on the wrong control.
    d.controls.back().notify = true;
    // Index 3 counts the adds above: label 610, footprint box, label 611, name box. A control
    // inserted before the name box shifts it.
    d.controls[3].notify = true; // the name box reports typing
    controlDef list = templateControl(table, controlKind::listBox, "", 10, 50, 210, 130);
    // Several rows can be selected at once: deletePins removes them together and checkNext marks
    // the rows that hold the same number.
    list.multiple = true;
    d.controls.push_back(list.withTabStops(pinTabStops(k)));
    add(assignButton, controlKind::defaultButton, "&Assign", 230, 50, 60, 14);
    add(newButton, controlKind::button, "Ne&w", 230, 68, 60, 14);
    add(deleteButton, controlKind::button, "&Delete", 230, 86, 60, 14);
    if (k == kind::multiGate) {
        add(sharedCheck, controlKind::check, "&Shared:", 230, 110, 60, 10);
        add(gateNames, controlKind::label, "A, B, C, D, E, F, G, H,", 10, 184, 210, 10);
    }
    // Labels 601 and 603 occupy the same place. onInitDialog shows one and hides the other,
    // depending on mayAddPins.
    if (k == kind::shared) {
        add(browseButton, controlKind::button, "B&rowse...", 230, 104, 60, 14);
        add(601, controlKind::label, "New pins can be created by entering the name and numbers and pressing <New>.",
            10, 184, 280, 10);
        add(603, controlKind::label, "Shared pins may be added by pressing <Browse>.", 10, 184, 280, 10);
    }
    addWizardButtons(d, d.height - 22);
    return d;
}

} // namespace

mgrWizPinAssignment::mgrWizPinAssignment(kind k, pkgWizState* state, int finishDisabled, int inSubWizard)
    : mgrWizPkgPage(state, finishDisabled, inSubWizard,
                    k == kind::singleGate ? 58628 : k == kind::multiGate ? 58629 : 58627),
      kind_(k), table_(table, *this, static_cast<int>(pinColumns(k).size()), -1) {
    // Gives table_ the same column list its column count was taken from in the initializer.
    const std::vector<pinColumn> columns = pinColumns(k);
    for (size_t c = 0; c < columns.size(); ++c)
        table_.defineColumn(static_cast<int>(c), columns[c].first, columns[c].second, columns[c].width);
    // The texts are registered once per process, however many pin pages are constructed.
    static std::once_flag once;
    std::call_once(once, [] { addResStrings(kPinPageTexts); });
}

const dialogTemplate& mgrWizPinAssignment::getTemplate() const {
    // Each template is built on the first call and kept, so the returned reference stays valid
    // after the call.
    static const dialogTemplate single = pinTemplate(kind::singleGate);
    static const dialogTemplate multi = pinTemplate(kind::multiGate);
    static const dialogTemplate shared = pinTemplate(kind::shared);
    return kind_ == kind::singleGate ? single : kind_ == kind::multiGate ? multi : shared;
}

// ---- the table ----

void mgrWizPinAssignment::fill() {
    // Rebuilds rows_ from the package: gate pins first, then shared pins, with the multi gate page
    // taking both. Later edits change rows_ alongside the package instead of calling this again,
    // so each edit has to keep the two in step.
    rows_.clear();
    if (kind_ != kind::shared) {
        const std::vector<std::string> pins = state_->gatePins(), numbers = state_->gateNumbers();
        // The numbers list may be shorter than the list of names; a pin beyond its end gets empty
        // numbers and so counts as unassigned.
        for (size_t i = 0; i < pins.size(); ++i)
            rows_.push_back({false, pins[i], i < numbers.size() ? numbers[i] : std::string()});
    }
    if (kind_ != kind::singleGate) {
        const std::vector<std::string> pins = state_->sharedPins(), numbers = state_->sharedNumbers();
        for (size_t i = 0; i < pins.size(); ++i)
            rows_.push_back({true, pins[i], i < numbers.size() ? numbers[i] : std::string()});
    }
    if (kind_ == kind::multiGate) {
        std::string names;
        state_->package().gateNamesText(state_->gateType(), names);
        setItemText(gateNames, names);
        // The Shared box can be ticked only when the package was set up to have shared pins.
        enableItem(sharedCheck, state_->params.shared);
    }
}

void mgrWizPinAssignment::redraw() {
    // The selection is saved as row indices and put back at the end. A caller that changes the
    // order or number of rows must therefore set its own selection, before or after this call.
    const std::vector<int> selected = listSelectedItems(table);
    listReset(table);
    table_.clearCells();
    // The table keeps package order: each row goes after the one added before it.
    for (const pkgPinRow& r : rows_) {
        const int at = kind_ == kind::multiGate ? table_.addRow({r.shared ? "*" : "", r.name, r.numbers})
                                                : table_.addRow({r.name, r.numbers});
        // Selecting the row just added makes it the one the next addRow goes after.
        table_.setSelection({at});
    }
    table_.setSelection(selected);
}

void mgrWizPinAssignment::selectOnly(int row) {
    table_.setSelection({row});
}

int mgrWizPinAssignment::selectedRow() const {
    return table_.singleSelection();
}

// On the single gate and shared pages any number will do. On the multi gate page a gate pin needs
// one number per gate: with four gates, "1,2,3" has three items and still counts as unassigned. A
// shared pin needs exactly one.
bool mgrWizPinAssignment::unassigned(const pkgPinRow& r) const {
    if (kind_ != kind::multiGate)
        return r.numbers.empty();
    const size_t needed = r.shared ? 1 : static_cast<size_t>(std::max(state_->gateCount(), 1));
    return commaItems(r.numbers).size() != needed;
}

// Searches from start to the end and then wraps to the top: with four rows and start 2 the order
// is 2, 3, 0, 1. A negative start begins at row 0, and an empty table gives -1 without reaching
// the modulo.
int mgrWizPinAssignment::findUnassigned(int start) const {
    const int n = static_cast<int>(rows_.size());
    for (int i = 0; i < n; ++i) {
        const int r = ((start < 0 ? 0 : start) + i) % n;
        if (unassigned(rows_[static_cast<size_t>(r)]))
            return r;
    }
    return -1;
}

// Copies a row into the boxes; an index outside rows_, such as -1, clears them and disables
// Assign. It doesn't change the table's selection, so callers pair it with selectOnly.
void mgrWizPinAssignment::showRow(int row) {
    const bool real = row >= 0 && row < static_cast<int>(rows_.size());
    if (kind_ == kind::multiGate)
        checkButton(sharedCheck, real && rows_[static_cast<size_t>(row)].shared);
    setItemText(nameBox, real ? rows_[static_cast<size_t>(row)].name : std::string());
    setItemText(numbersBox, real ? rows_[static_cast<size_t>(row)].numbers : std::string());
    enableItem(assignButton, real);
    // Delete stays usable on the shared page even when pins can't be added, because there
    // deletePins hands the pin back to the gate.
    if (kind_ == kind::shared)
        enableItem(deleteButton, !rows_.empty());
    else
        enableItem(deleteButton, state_->mayAddPins && !listSelectedItems(table).empty());
}

void mgrWizPinAssignment::onRowDoubleClick() {
    // A double click goes straight to editing the numbers, with Assign as the default button.
    focusItem(numbersBox, true);
    defaultButton = assignButton;
}

// Moves on to the next pin that lacks numbers, searching from the given row. When none is left, it
// makes Next or New the default and decides whether Finish is enabled.
void mgrWizPinAssignment::advance(int from) {
    const int u = findUnassigned(from);
    if (u < 0) {
        if (selectedRow() < 0 && !rows_.empty()) {
            // Clamps to the rows that remain: deleting the last of six rows calls this with 5, and
            // min(5, 4) selects row 4.
            const int r = std::min(std::max(from, 0), static_cast<int>(rows_.size()) - 1);
            selectOnly(r);
            showRow(r);
        }
        // New becomes the default only for an empty table that may receive pins; otherwise Next
        // does.
        defaultButton = !rows_.empty() || !state_->mayAddPins ? wizid::next : newButton;
        enableItem(wizid::finish, !finishDisabled_ && state_->params.isComplete());
        return;
    }
    selectOnly(u);
    showRow(u);
    defaultButton = assignButton;
    focusItem(numbersBox, true);
    // Finish stays disabled as long as a row is unassigned.
    enableItem(wizid::finish, false);
}

int mgrWizPinAssignment::onInitDialog() {
    mgrWiz::onInitDialog();
    fill();
    redraw();
    setItemText(footprintBox, state_->footprintName());
    enableItem(footprintBox, false);
    selectOnly(rows_.empty() ? -1 : 0);
    showRow(rows_.empty() ? -1 : 0);
    // Row 0 was shown first, but this moves the selection to the first unassigned row if there is
    // one.
    advance(0);
    if (!state_->mayAddPins) {
        enableItem(nameBox, false);
        showItem(newButton, false);
        // The shared page is left out because its Delete button is governed by whether there are
        // rows, just below.
        if (kind_ != kind::shared)
            showItem(deleteButton, false);
        showItem(601, false);
    }
    // Runs after the mayAddPins block and overrides what it set for label 601.
    if (kind_ == kind::shared) {
        const bool gateHasPins = !state_->gatePins().empty();
        enableItem(browseButton, gateHasPins);
        showItem(deleteButton, !rows_.empty());
        enableItem(deleteButton, !rows_.empty());
        showItem(601, state_->mayAddPins);
        showItem(603, !state_->mayAddPins);
        // Set after advance, which picks a default of its own. With no shared pins yet and gate
        // pins to choose from, browsing comes first.
        if (rows_.empty() && gateHasPins)
            defaultButton = browseButton;
    }
    return 0;
}

int mgrWizPinAssignment::onCommand(int id, int code) {
    if (id == table && code == notifycode::selectionChange) {
        showRow(selectedRow());
        return 1;
    }
    if (id == table && code == notifycode::doubleClick) {
        onRowDoubleClick();
        return 1;
    }
    if (id == nameBox && code == notifycode::change) {
        const int r = selectedRow();
        // Typing a name that differs from the selected row's, ignoring case, turns the default
        // from Next to New, so Enter adds the pin instead of leaving the page. Typing the old name
        // back does not turn it round again.
        if (defaultButton == wizid::next && r >= 0 &&
            strcasecmp(getItemText(nameBox).c_str(), rows_[static_cast<size_t>(r)].name.c_str()) != 0)
            defaultButton = newButton;
        return 1;
    }
    // Other notifications from the two boxes end here and don't reach the base class.
    if (id == nameBox || id == numbersBox)
        return 1;
    return mgrWiz::onCommand(id, code);
}

int mgrWizPinAssignment::onButton(int id) {
    // Taken before the edit, because a changed Shared box can move the row to another index.
    const int before = selectedRow();
    if (id == assignButton) {
        const int r = assignPin();
        if (r >= 0) {
            selectOnly(r);
            showRow(r);
            // The search for the next unassigned pin starts where the user was working, not where
            // the edited row ended up.
            advance(before < 0 ? r : before);
        }
    } else if (id == newButton && state_->mayAddPins) {
        const int r = newPin();
        if (r >= 0) {
            selectOnly(r);
            showRow(r);
            // Runs after showRow, which has just filled the boxes with the new pin, and replaces
            // those texts with the suggestion for the next one.
            prefillNext(r);
            defaultButton = newButton;
        }
    } else if (id == deleteButton) {
        const int first = deletePins();
        if (first >= 0) {
            // The boxes are emptied first; advance then selects a remaining row, since deletePins
            // left nothing selected.
            showRow(-1);
            advance(first);
        }
    } else if (id == browseButton && kind_ == kind::shared) {
        browseShared();
    }
    // Browsing or deleting can fill or empty the shared table, so the Delete button is shown or
    // hidden again after each button press.
    if (kind_ == kind::shared) {
        showItem(deleteButton, !rows_.empty());
        enableItem(deleteButton, !rows_.empty());
    }
    return 1;
}

// ---- edits ----

// Adds (adding) or gives numbers to a pin of the kind: the package's answer, shown.
int mgrWizPinAssignment::applyKind(bool shared, const char* name, const char* numbers, bool adding) {
    // Returns 0 on success; any other code has already been reported through refuse, so callers
    // only undo and return. When adding, numbers isn't read and may be null.
    pkgWizParams& p = state_->params;
    int code = 0;
    if (adding) {
        code = shared ? p.addSharedPin(name) : p.addPin(name);
        // The name is passed along only for the duplicate-name message.
        if (code)
            refuse(code, nameBox, code == wizmsg::duplicatePinName ? name : nullptr);
        return code;
    }
    code = shared ? p.setSharedNumber(name, numbers) : p.setPinAssignment(name, numbers);
    if (code)
        refuse(code, numbersBox);
    return code;
}

static void removePin(pkgWizState& s, bool shared, const std::string& name) {
    if (shared)
        s.package().removeSharedPin(name.c_str());
    else
        s.package().removePin(name.c_str(), s.gateType());
}

int mgrWizPinAssignment::addRow(const pkgPinRow& r) {
    // With gate pins at 0 and 1 and a shared pin at 2, a new gate pin goes in at 2 and the shared
    // one moves to 3. The returned index matches the table row once redraw has run.
    if (kind_ == kind::multiGate && !r.shared) {
        // Gate pins stand before the shared ones, as the package lists them.
        const auto at = std::find_if(rows_.begin(), rows_.end(), [](const pkgPinRow& x) { return x.shared; });
        return static_cast<int>(rows_.insert(at, r) - rows_.begin());
    }
    rows_.push_back(r);
    return static_cast<int>(rows_.size()) - 1;
}

int mgrWizPinAssignment::newPin() {
    std::string name = getItemText(nameBox), numbers = getItemText(numbersBox);
    // Name and numbers are each cut to 100 characters before they reach the package, and the row
    // stores the same cut text.
    name.resize(std::min<size_t>(name.size(), 100));
    numbers.resize(std::min<size_t>(numbers.size(), 100));
    const bool shared = kind_ == kind::shared || (kind_ == kind::multiGate && isButtonChecked(sharedCheck));
    // A pin enters in two steps, the name first and then its numbers.
    if (applyKind(shared, name.c_str(), nullptr, true))
        return -1;
    if (applyKind(shared, name.c_str(), numbers.c_str(), false)) {
        // The name was already accepted, so refused numbers mean taking the pin out again; rows_
        // hasn't been touched yet.
        removePin(*state_, shared, name);
        return -1;
    }
    const int r = addRow({shared, name, numbers});
    redraw();
    return r;
}

int mgrWizPinAssignment::assignPin() {
    const int r = selectedRow();
    if (r < 0)
        return -1;
    // A copy of the row, needed to put the package back if a later step is refused.
    const pkgPinRow old = rows_[static_cast<size_t>(r)];
    std::string name = getItemText(nameBox), numbers = getItemText(numbersBox);
    name.resize(std::min<size_t>(name.size(), 100));
    numbers.resize(std::min<size_t>(numbers.size(), 100));
    const bool shared = kind_ == kind::shared || (kind_ == kind::multiGate ? isButtonChecked(sharedCheck) != 0 : false);
    pkgWizParams& p = state_->params;
    // Only the multi gate page can change a pin's kind; on the other two pages every row has the
    // page's own fixed kind.
    const bool kindChanged = shared != old.shared;
    // The pin as it was, given back when the package refuses the edit.
    auto restore = [&] {
        // The new pin is in the package by the time this runs, so it comes out before the old one
        // goes back with its numbers.
        removePin(*state_, shared, name);
        if (old.shared)
            p.addSharedPin(old.name.c_str());
        else
            p.addPin(old.name.c_str());
        if (!old.numbers.empty()) {
            if (old.shared)
                p.setSharedNumber(old.name.c_str(), old.numbers.c_str());
            else
                p.setPinAssignment(old.name.c_str(), old.numbers.c_str());
        }
    };
    if (kindChanged) {
        // The old pin leaves before the new one is tried. If the add is refused there is no new
        // pin to remove, so this branch puts back just the old one rather than calling restore.
        removePin(*state_, old.shared, old.name);
        if (applyKind(shared, name.c_str(), nullptr, true)) {
            if (old.shared)
                p.addSharedPin(old.name.c_str());
            else
                p.addPin(old.name.c_str());
            if (!old.numbers.empty())
                old.shared ? p.setSharedNumber(old.name.c_str(), old.numbers.c_str())
                           : p.setPinAssignment(old.name.c_str(), old.numbers.c_str());
            return -1;
        }
    } else if (name != old.name) {
        // With the kind unchanged, the pin is renamed in place instead of being removed and added.
        const int code = shared ? p.renameSharedPin(old.name.c_str(), name.c_str())
                                : p.renamePin(old.name.c_str(), name.c_str());
        if (code) {
            refuse(code, nameBox, code == wizmsg::duplicatePinName ? name.c_str() : nullptr);
            return -1;
        }
    }
    // Numbers are set last, under the new name, so a refusal here has to undo whichever of the two
    // changes above was made.
    if (applyKind(shared, name.c_str(), numbers.c_str(), false)) {
        if (kindChanged) {
            restore();
        } else if (name != old.name) {
            // A rename keeps the pin's place among the gate's pins; its numbers were not touched.
            if (shared)
                p.renameSharedPin(name.c_str(), old.name.c_str());
            else
                p.renamePin(name.c_str(), old.name.c_str());
        }
        return -1;
    }
    if (kindChanged) {
        // The row changes groups. With gate pins at 0 and 1 and a shared pin at 2, making row 0
        // shared erases it and appends it, so it ends at index 2, which is returned.
        rows_.erase(rows_.begin() + r);
        const int at = addRow({shared, name, numbers});
        redraw();
        return at;
    }
    rows_[static_cast<size_t>(r)] = {shared, name, numbers};
    redraw();
    return r;
}

// Returns the first deleted index, from which onButton continues, or -1 when nothing was selected.
int mgrWizPinAssignment::deletePins() {
    const std::vector<int> selected = listSelectedItems(table);
    if (selected.empty())
        return -1;
    // rows_ stays unchanged during this loop, so the selected indices and the row reference remain
    // valid.
    for (int r : selected) {
        const pkgPinRow& row = rows_[static_cast<size_t>(r)];
        removePin(*state_, row.shared, row.name);
        // Where pins can't be added, a pin dropped from the shared list returns to the gate by
        // name, without its number, and can be browsed again.
        if (kind_ == kind::shared && !state_->mayAddPins) {
            state_->params.addPin(row.name.c_str());
            enableItem(browseButton, true);
        }
    }
    // Erases from the highest index down, so that the lower ones still point at the right rows.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        rows_.erase(rows_.begin() + *it);
    // Cleared before redraw, which would otherwise reselect the old indices on rows that have
    // moved up.
    selectOnly(-1);
    redraw();
    return selected.front();
}

void mgrWizPinAssignment::prefillNext(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    const pkgPinRow& r = rows_[static_cast<size_t>(row)];
    // Offers the stepped name of the pin just added, so a series can be entered by pressing New
    // repeatedly.
    setItemText(nameBox, incremented(r.name));
    if (kind_ == kind::multiGate) {
        // A multi gate cell can hold a list with one number per gate, so nothing is suggested for
        // it; only the Shared mark is carried over.
        setItemText(numbersBox, "");
        checkButton(sharedCheck, r.shared);
    } else {
        setItemText(numbersBox, r.numbers.empty() ? std::string() : incremented(r.numbers));
    }
    focusItem(nameBox, true);
}

void mgrWizPinAssignment::browseShared() {
    const std::vector<std::string> offered = state_->gatePins();
    mgrSelectList browser(browsePinsPrompt, browsePinsCaption);
    // Cancelling or choosing nothing leaves the package and the table as they were.
    if (browser.runList(this, offered) != dlgid::ok || browser.results().empty())
        return;
    // Every gate pin on offer was taken, so there is nothing left to browse.
    if (browser.results().size() == offered.size())
        enableItem(browseButton, false);
    for (const std::string& name : browser.results()) {
        // Each chosen pin moves from the gate to the shared pins and gets a row without numbers,
        // to be filled in afterwards.
        state_->package().removePin(name.c_str(), state_->gateType());
        if (state_->params.addSharedPin(name.c_str()) == 0)
            rows_.push_back({true, name, ""});
    }
    redraw();
    // Comes after redraw, which restores the earlier selection.
    selectOnly(static_cast<int>(rows_.size()) - 1);
    advance(selectedRow());
}

// ---- leaving the page ----

int mgrWizPinAssignment::checkNext() {
    // Checks in turn the pin count, missing numbers, duplicate numbers and an empty shared list.
    // The first problem that isn't accepted returns 1; 0 means all passed.
    pkgWizParams& p = state_->params;
    if (kind_ == kind::multiGate) {
        const int actual = static_cast<int>(state_->gatePins().size());
        // If three pins were asked for and the gate has five, the user is warned, and OK makes
        // five the new count. When pins can't be added, the count is adopted without asking.
        if (actual != p.pinCount) {
            if (state_->mayAddPins &&
                warnOkCancelText(resText(actual < p.pinCount ? pkgwizmsg::fewerPinsThanAsked : pkgwizmsg::morePinsThanAsked),
                                 pinWarningCaption) != answer::ok)
                return 1;
            p.setPinCount(actual);
        }
    }
    if (const int u = findUnassigned(0); u >= 0) {
        errorReporter::showError(pkgwizmsg::incompleteAssignment);
        selectOnly(u);
        showRow(u);
        focusItem(numbersBox, true);
        defaultButton = assignButton;
        return 1;
    }
    std::vector<std::string> duplicates;
    p.duplicateAssignments(duplicates);
    for (const std::string& number : duplicates) {
        // Collects the rows that hold the number, comparing list items without regard to case; the
        // break enters a row once even if it lists the number twice.
        std::vector<int> holders;
        for (size_t i = 0; i < rows_.size(); ++i)
            for (const std::string& item : commaItems(rows_[i].numbers))
                if (strcasecmp(item.c_str(), number.c_str()) == 0) {
                    holders.push_back(static_cast<int>(i));
                    break;
                }
        // The duplicates come from the whole package, while this page may show only part of its
        // pins. A number found in fewer than two rows here is passed over.
        if (holders.size() < 2)
            continue;
        errorReporter::showError(wizmsg::duplicateAssignment, 0, number.c_str());
        // Clears the selection, then marks all the holders together so the clash is visible in the
        // table.
        selectOnly(-1);
        for (int r : holders)
            listSetSelected(table, r, true);
        setItemText(nameBox, "");
        setItemText(numbersBox, "");
        return 1;
    }
    if (kind_ == kind::shared && state_->sharedPins().empty()) {
        if (warnOkCancelText(resText(pkgwizmsg::noSharedPins), pinWarningCaption) != answer::ok)
            return 1;
        // Going on without shared pins also turns off the package's shared setting.
        p.setShared(0);
    }
    return 0;
}

std::unique_ptr<mgrWizIf> mgrWizPinAssignment::nextPage() {
    // The shared page leads to the multi gate pin page; the other two kinds go on through
    // afterPins.
    if (kind_ == kind::shared)
        return std::make_unique<mgrWizPkgAddMGPins>(state_, finishDisabled_, inSubWizard_);
    return afterPins();
}

} // namespace capture
