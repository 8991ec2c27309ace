// The pin entry page: pins typed one at a time (or several with counting names and numbers on
// the advanced form) onto the four sides of the body, and arranged there.
#include "capture/bus_names.h"
#include "capture/error_reporter.h"
#include "capture/name_checks.h"
#include "capture/name_stepping.h"
#include "capture/string_table.h"
#include "capture/wizards/sym_wiz_pages.h"

#include <algorithm>
#include <cstring>

namespace capture {

namespace {

// Lists and radio buttons by side: 401/201 left, 402/202 top, 403/203 right, 404/204 bottom.
int listOfSide(int side) {
    // Any other side, pinside::none included, falls to the left list.
    switch (side) {
    case pinside::top:
        return 402;
    case pinside::right:
        return 403;
    case pinside::bottom:
        return 404;
    default:
        return 401;
    }
}
// Takes the id of a list or of a radio button; an unknown id counts as left.
int sideOfList(int id) {
    switch (id) {
    case 402:
    case 202:
        return pinside::top;
    case 403:
    case 203:
        return pinside::right;
    case 404:
    case 204:
        return pinside::bottom;
    default:
        return pinside::left;
    }
}
// The order of "<<" and ">>".
constexpr int sideOrder[4] = {pinside::left, pinside::top, pinside::right, pinside::bottom};

// A larger entry is not cut silently: addPins puts this limit into the field and refuses, so the
// user can confirm it.
constexpr int maxPinsAtOnce = 100;

} // namespace

mgrWizAddPins::mgrWizAddPins(symWizState* state, int advanced) : state_(state), advanced_(advanced ? 1 : 0) {
    helpTopic = 53765;
    spaceText_ = resText(28445);
}

const dialogTemplate& mgrWizAddPins::getTemplate() const {
    // One builder serves both forms, and each is built once and then shared by all pages.
    auto build = [](bool advanced) {
        dialogTemplate d;
        d.name = advanced ? "DLGWIZADVADDPINS" : "DLGWIZBASADDPINS";
        d.title = "Add Pins";
        d.width = 380;
        d.height = 250;
        auto add = [&d](int id, controlKind k, const char* text, int x, int y, int w, int h) {
            d.controls.push_back(templateControl(id, k, text, x, y, w, h));
        };
        add(610, controlKind::label, "N&ame:", 10, 10, 40, 10);
        add(301, controlKind::edit, "", 50, 8, 90, 12);
        add(611, controlKind::label, "&Pin No:", 150, 10, 40, 10);
        add(302, controlKind::edit, "", 190, 8, 50, 12);
        add(103, controlKind::defaultButton, "&Add", 250, 7, 50, 14);
        // Fields 303 and 205 to 208 exist on the advanced form only, so code that reads them has
        // to test advanced_ first.
        if (advanced) {
            add(612, controlKind::label, "No. Pins to A&dd:", 10, 28, 60, 10);
            add(303, controlKind::edit, "", 72, 26, 30, 12);
            add(620, controlKind::groupLabel, "Pin Name", 110, 24, 60, 10);
            add(205, controlKind::radio, "Increment", 110, 34, 60, 10);
            add(206, controlKind::radio, "Decrement", 170, 34, 60, 10);
            add(621, controlKind::groupLabel, "Pin No.", 240, 24, 60, 10);
            add(207, controlKind::radio, "Increment", 240, 34, 60, 10);
            add(208, controlKind::radio, "Decrement", 300, 34, 60, 10);
        } else {
            // Only the basic form can lead on to the advanced one.
            add(111, controlKind::button, "Add &Multiple>>", 306, 7, 64, 14);
            add(613, controlKind::label,
                "Enter the pin name and number(s)  to be added to the symbol on each of the specified sides.",
                10, 28, 360, 16);
        }
        const char* sides[4] = {"&Left", "&Top", "&Right", "B&ottom"};
        // Radio buttons 201 to 204 and lists 401 to 404 must run in the same order of sides, since
        // setCurrentSide derives one id from the other.
        for (int i = 0; i < 4; ++i) {
            add(201 + i, controlKind::radio, sides[i], 10 + 90 * i, 50, 80, 10);
            d.controls.push_back(
                templateControl(401 + i, controlKind::listBox, "", 10 + 90 * i, 62, 85, 110));
            // Name and number in columns; the full name stays out of sight.
            d.controls.back().withTabStops({48, 200}).multiple = true;
        }
        add(104, controlKind::button, "&Change Pins...", 10, 180, 64, 14);
        add(105, controlKind::button, "De&lete Pins", 80, 180, 60, 14);
        add(106, controlKind::button, "&Insert Space", 146, 180, 60, 14);
        add(614, controlKind::label, "Move Pin", 214, 182, 36, 10);
        add(107, controlKind::button, "<<", 252, 180, 26, 14);
        add(108, controlKind::button, ">>", 280, 180, 26, 14);
        add(109, controlKind::button, "/\\", 308, 180, 26, 14);
        add(110, controlKind::button, "v", 336, 180, 26, 14);
        addWizardButtons(d, 228);
        return d;
    };
    static const dialogTemplate basic = build(false), advancedForm = build(true);
    return advanced_ ? advancedForm : basic;
}

const std::vector<pindef*>& mgrWizAddPins::rows(int side) const {
    // A side outside 0 to 4 is pulled to the nearest end instead of being rejected.
    return rows_[std::clamp(side, 0, 4)];
}

// The checked radio button is the only record of the current side; without one the result is
// pinside::none.
int mgrWizAddPins::currentSide() const {
    for (int radio : {201, 203, 202, 204})
        if (isButtonChecked(radio))
            return sideOfList(radio);
    return pinside::none;
}

// A row has three columns parted by tabs: shortened name, number and full name. The last starts at
// tab stop 200 in a list 85 wide, beyond the visible part. A pin without a number gives an empty
// row, but still a row, so list positions keep matching rows_.
std::string mgrWizAddPins::rowText(const pindef& pin) const {
    if (state_->isSpacePin(&pin))
        return spaceText_ + "\t \t" + pin.getName();
    const char* number = pin.getPinNumber();
    if (!number)
        return "";
    return shortened(pin.getName(), 10, 9) + "\t" + number + "\t" + pin.getName();
}

std::vector<int> mgrWizAddPins::selectedRows(int side) const {
    return listSelectedItems(listOfSide(side));
}

// The list box is only a picture of rows_ and is refilled from it after each change. Selected
// indexes that no longer fit are skipped, so callers may pass those from before the change.
void mgrWizAddPins::rebuildList(int side, const std::vector<int>& selected) {
    const int id = listOfSide(side);
    listReset(id);
    for (const pindef* p : rows_[side])
        listAdd(id, rowText(*p));
    for (int i : selected)
        if (i >= 0 && i < listCount(id))
            listSetSelected(id, i, true);
}

// Places the pins of one side again in row order. Hidden pins all go to position 1 and use up no
// number: visible A, hidden B, visible C get 1, 1 and 2.
void mgrWizAddPins::renumber(int side) {
    int position = 1;
    for (pindef* p : rows_[side]) {
        if (isHiddenPin(*state_->symbol, *p))
            placePinOnSide(*state_, *p, side, 1);
        else
            placePinOnSide(*state_, *p, side, position++);
    }
}

void mgrWizAddPins::relayout() {
    layoutWizardSymbol(*state_);
}

int mgrWizAddPins::onInitDialog() {
    mgrWiz::onInitDialog();
    checkButton(201, 1);
    std::string name, number;
    // The proposal needs both parts: if either the name or the number is missing, both fall back
    // to the defaults.
    if (state_->symbol->highestPinNumber(name, &number) != 0 || name.empty() || number.empty()) {
        name = "pin1";
        number = "1";
    }
    limitText(301, 99);
    limitText(302, 99);
    setItemText(301, name);
    setItemText(302, number);
    if (advanced_) {
        checkButton(205, 1);
        checkButton(207, 1);
        setItemText(303, "1");
    }
    symdef& sym = *state_->symbol;
    // Sorted first so that each side's rows come out in the symbol's own order.
    sym.sortPins(0);
    // Emptied first, because the page can be initialised more than once. The rows hold plain
    // pointers to pins the symbol owns, so a pin's row must go when the pin is removed.
    for (auto& r : rows_)
        r.clear();
    for (const auto& p : sym.pins)
        rows_[symdef::pinSideIndex(p.get())].push_back(p.get());
    for (int side : sideOrder)
        rebuildList(side, {});
    focusItem(301, true);
    relayout();
    return 0;
}

// A check that fails before the loop refuses the whole entry and leaves the symbol unchanged. An
// error inside the loop only ends it: pins added up to then stay, and the focus goes to the field
// that caused the stop.
void mgrWizAddPins::addPins() {
    symdef& sym = *state_->symbol;
    // The same 99 characters as the limit set on the fields, which leaves room for a step to
    // lengthen the text in the 128-byte buffers below.
    std::string name = getItemText(301).substr(0, 99);
    std::string number = getItemText(302).substr(0, 99);
    int focus = 301;
    auto refuse = [&](int code, int field, const std::string& extra = {}) {
        errorReporter::showError(code, 0, extra.c_str());
        focusItem(field, true);
    };
    if (name.empty())
        return refuse(symwizmsg::pinNameRequired, 301);
    if (const int err = checkSignalName(name.c_str()))
        return refuse(err, 301);
    if (name.find(',') != std::string::npos)
        return refuse(symwizmsg::commaInPinName, 301);
    if (number.empty())
        return refuse(symwizmsg::pinNumberRequired, 302);
    int count = 1;
    if (advanced_) {
        int n = 0;
        // Text that is no number, and any number below 2, adds a single pin.
        if (getItemInt(303, n) && n >= 2) {
            if (n > maxPinsAtOnce) {
                setItemText(303, std::to_string(maxPinsAtOnce));
                return refuse(symwizmsg::tooManyPins, 303);
            }
            count = n;
        }
    }
    const bool manySignals = busMemberCount(name.c_str()) >= 2;
    // One bus pin at a time: its name cannot count on.
    if (manySignals && count > 1)
        return refuse(symwizmsg::multipleSignals, 301, name);
    const int side = currentSide();
    sym.sortPins(0);
    std::vector<int> added;
    for (int i = 0; i < count; ++i) {
        // Tested anew for each pin, since stepping may arrive at a name or number already taken. A
        // request for three pins can therefore end after one.
        if (sym.hasPinNamed(name.c_str())) {
            errorReporter::showError(symwizmsg::duplicatePinName, 0, name.c_str());
            focus = 301;
            break;
        }
        if (sym.hasPinNumber(number.c_str())) {
            errorReporter::showError(symwizmsg::duplicatePinNumber, 0, number.c_str());
            focus = 302;
            break;
        }
        auto made = std::make_unique<pindef>(name.c_str(), 'n', number.c_str());
        pindef* pin = sym.appendPinDef(std::move(made));
        pin->setErcType(newPinErcType(name.c_str(), side));
        pin->setFloat('n');
        if (pin->getErcType() == 'p')
            setPinHiddenNet(sym, *pin, pin->getName());
        // Counts the visible pins before the new one joins the rows. With two visible pins and one
        // hidden on the side, a new visible pin gets position 3 and a new hidden one position 1,
        // as renumber would give them.
        int visible = 0;
        for (const pindef* p : rows_[side])
            visible += isHiddenPin(sym, *p) ? 0 : 1;
        placePinOnSide(*state_, *pin, side, isHiddenPin(sym, *pin) ? 1 : visible + 1);
        rows_[side].push_back(pin);
        added.push_back(static_cast<int>(rows_[side].size()) - 1);

        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%s", name.c_str());
        // Stepping runs after the last pin too, which leaves the fields ready for the next entry.
        // If the name cannot be stepped the loop ends with its pin already added and the number
        // not stepped.
        if (!manySignals) {
            const bool down = advanced_ && isButtonChecked(206);
            if ((down ? decrementName : incrementName)(buffer, sizeof buffer) != 0) {
                errorReporter::showError(symwizmsg::cannotStepName, 0, name.c_str());
                focus = 301;
                break;
            }
        } else if (char* bracket = std::strrchr(buffer, '[')) {
            *bracket = '\0';
        }
        // The next entry is the stepped name or, for a bus, the part before its last bracket:
        // D[0-7] leaves D.
        name = buffer;
        setItemText(301, name);
        std::snprintf(buffer, sizeof buffer, "%s", number.c_str());
        // The number has its own direction, so names can count up while numbers count down.
        const bool down = advanced_ && isButtonChecked(208);
        if ((down ? decrementLabel : incrementLabel)(buffer, sizeof buffer) != 0) {
            errorReporter::showError(symwizmsg::cannotStepNumber, 0, number.c_str());
            focus = 302;
            break;
        }
        number = buffer;
        setItemText(302, number);
    }
    rebuildList(side, added);
    focusItem(focus, true);
    relayout();
}

void mgrWizAddPins::deleteSelected() {
    const int side = currentSide();
    std::vector<int> selected = selectedRows(side);
    symdef& sym = *state_->symbol;
    state_->changed();
    // Goes from the last selected row to the first, because an erase shifts the rows behind it.
    // With rows 1 and 3 selected, erasing 1 first would turn 3 into 2.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        pindef* pin = rows_[side][static_cast<size_t>(*it)];
        rows_[side].erase(rows_[side].begin() + *it);
        // The pin's attribute is looked up by the pin's name, so it has to go before the pin
        // itself does.
        sym.setPinAttribute(pin->getName(), nullptr, true);
        sym.removePin(pin);
    }
    renumber(side);
    rebuildList(side, {});
    relayout();
}

// Puts a space before the first selected row, or at the end when nothing is selected. The spacer
// is a pin owned by the symbol like the others, so it moves and is deleted by the same code. No
// spacer means no change.
void mgrWizAddPins::insertSpace() {
    const int side = currentSide();
    std::unique_ptr<wizSpacePin> spacer = state_->makeSpacer();
    if (!spacer)
        return;
    pindef* pin = state_->symbol->appendPinDef(std::move(spacer));
    const std::vector<int> selected = selectedRows(side);
    const size_t at = selected.empty() ? rows_[side].size() : static_cast<size_t>(selected.front());
    rows_[side].insert(rows_[side].begin() + static_cast<long>(at), pin);
    renumber(side);
    rebuildList(side, {static_cast<int>(at)});
    relayout();
}

void mgrWizAddPins::changeSelected() {
    const int side = currentSide();
    const std::vector<int> selected = selectedRows(side);
    std::vector<pindef*> pins;
    // Spaces have nothing to edit and are left out; if only spaces are selected the dialog does
    // not open.
    for (int i : selected)
        if (!state_->isSpacePin(rows_[side][static_cast<size_t>(i)]))
            pins.push_back(rows_[side][static_cast<size_t>(i)]);
    if (pins.empty())
        return;
    mgrWizChgPins dlg(pins, state_->symbol.get());
    dlg.runOver(this);
    // Runs whatever way the dialog ended, as it works directly on the symbol's pins and their row
    // texts may have changed.
    renumber(side);
    rebuildList(side, selected);
    relayout();
}

// Moves the selected rows up for a negative delta and down otherwise, by one place whatever its
// size. The pins are remembered by pointer, since each move can shift the index of the next one.
void mgrWizAddPins::moveVertically(int delta) {
    const int side = currentSide();
    std::vector<pindef*>& r = rows_[side];
    const std::vector<int> selected = selectedRows(side);
    if (selected.empty() || r.empty())
        return;
    const int n = static_cast<int>(r.size());
    std::vector<pindef*> chosen;
    for (int i : selected)
        chosen.push_back(r[static_cast<size_t>(i)]);
    // Each selected row moves one place; past an end it wraps to the other end.
    auto indexOf = [&r](pindef* p) { return static_cast<int>(std::find(r.begin(), r.end(), p) - r.begin()); };
    if (delta < 0) {
        // Upwards the first row goes first. With B and C selected in A B C D, B passes A and then
        // C passes A, giving B C A D. With A and B selected, two wraps give C D A B, so the block
        // stays together.
        for (pindef* p : chosen) {
            const int i = indexOf(p);
            if (i == 0)
                std::rotate(r.begin(), r.begin() + 1, r.end());
            else
                std::swap(r[static_cast<size_t>(i)], r[static_cast<size_t>(i - 1)]);
        }
    } else {
        // Downwards the last row has to go first: with B and C selected in A B C D this gives A D
        // B C. In the other order B and C would trade places and then trade back.
        for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
            const int i = indexOf(*it);
            if (i == n - 1)
                std::rotate(r.rbegin(), r.rbegin() + 1, r.rend());
            else
                std::swap(r[static_cast<size_t>(i)], r[static_cast<size_t>(i + 1)]);
        }
    }
    std::vector<int> now;
    for (pindef* p : chosen)
        now.push_back(indexOf(p));
    std::sort(now.begin(), now.end());
    renumber(side);
    rebuildList(side, now);
    relayout();
}

void mgrWizAddPins::moveToSide(int delta) {
    const int side = currentSide();
    const std::vector<int> selected = selectedRows(side);
    if (selected.empty())
        return;
    const int at = static_cast<int>(std::find(std::begin(sideOrder), std::end(sideOrder), side) - sideOrder);
    // The added 4 keeps the remainder from going negative: one step back from left is (0 - 1 + 4)
    // % 4 = 3, the bottom, and one step on from the bottom is 8 % 4 = 0, left again.
    const int target = sideOrder[(at + delta + 4) % 4];
    std::vector<pindef*> moving;
    for (int i : selected)
        moving.push_back(rows_[side][static_cast<size_t>(i)]);
    // The pins are safely noted in moving by now, and erasing from the back keeps the remaining
    // indexes valid.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        rows_[side].erase(rows_[side].begin() + *it);
    // The moved pins arrive ahead of the target's own and keep their order among themselves.
    rows_[target].insert(rows_[target].begin(), moving.begin(), moving.end());
    // The side's reference pin is the first in the symbol's order on that side: the moved pins
    // turn to the new side before the sides are placed again.
    for (pindef* p : moving)
        placePinOnSide(*state_, *p, target, 1);
    state_->symbol->sortPins(0);
    renumber(side);
    renumber(target);
    rebuildList(side, {});
    std::vector<int> now;
    for (size_t i = 0; i < moving.size(); ++i)
        now.push_back(static_cast<int>(i));
    rebuildList(target, now);
    // Comes last because it also does the layout, and it leaves the target's fresh selection
    // alone, clearing only the other sides.
    setCurrentSide(target);
}

// Checks the side's radio button and clears the selection in the other three lists, so that the
// selection belongs to the side the buttons will act on.
void mgrWizAddPins::setCurrentSide(int side) {
    for (int s : sideOrder) {
        // List 402 gives radio button 200 + 402 - 400 = 202.
        checkButton(200 + listOfSide(s) - 400, s == side);
        if (s != side)
            for (int i : selectedRows(s))
                listSetSelected(listOfSide(s), i, false);
    }
    relayout();
}

int mgrWizAddPins::onButton(int id) {
    switch (id) {
    case 103:
        addPins();
        break;
    case 104:
        changeSelected();
        break;
    case 105:
        deleteSelected();
        break;
    case 106:
        insertSpace();
        break;
    case 107:
        moveToSide(-1);
        break;
    case 108:
        moveToSide(1);
        break;
    case 109:
        moveVertically(-1);
        break;
    case 110:
        moveVertically(1);
        break;
    case 201:
    case 202:
    case 203:
    case 204:
        setCurrentSide(sideOfList(id));
        break;
    case 111:
        // Set before the page ends, because nextPage reads it to choose between the advanced form
        // and the review.
        addMultiple_ = 1;
        endWizardPage(wizout::next);
        break;
    default:
        break;
    }
    return 0;
}

int mgrWizAddPins::onCommand(int id, int code) {
    if (id >= 401 && id <= 404) {
        if (code == notifycode::selectionChange || code == notifycode::doubleClick) {
            // The selection is noted before the side changes and set again afterwards. The side
            // has to change first, since changeSelected takes its rows from the current side.
            const std::vector<int> keep = listSelectedItems(id);
            setCurrentSide(sideOfList(id));
            for (int i : keep)
                listSetSelected(id, i, true);
            relayout();
            if (code == notifycode::doubleClick)
                changeSelected();
        }
        return 1;
    }
    return mgrWiz::onCommand(id, code);
}

int mgrWizAddPins::checkNext() {
    state_->changed();
    return 0;
}

std::unique_ptr<mgrWizIf> mgrWizAddPins::nextPage() {
    if (addMultiple_) {
        // Cleared on use, so that a later Next from this same page goes to the review.
        addMultiple_ = 0;
        return std::make_unique<mgrWizAddPins>(state_, 1);
    }
    return std::make_unique<mgrWizReviewPins>(state_);
}

} // namespace capture
