// "Review Pins": every pin with its attributes; several changed at once; no way on while two
// pins share a name or a number. Then the package step.
#include "capture/error_reporter.h"
#include "capture/wizards/sym_wiz_pages.h"

#include <strings.h>

namespace capture {

namespace {

constexpr int reviewList = 401;

const char* sideText(int side) {
    switch (side) {
    case pinside::left:
        return "Left";
    case pinside::bottom:
        return "Bottom";
    case pinside::right:
        return "Right";
    case pinside::top:
        return "Top";
    default:
        return "";
    }
}

// A null string matches nothing, not even another null, so pins without a number are not taken as
// sharing one. Two empty strings do match.
bool sameText(const char* a, const char* b) {
    return a && b && strcasecmp(a, b) == 0;
}

} // namespace

mgrWizReviewPins::mgrWizReviewPins(symWizState* state) : state_(state) {
    helpTopic = 53766;
}

const dialogTemplate& mgrWizReviewPins::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d;
        d.name = "DLGWIZREVPINS";
        d.title = "Review Pins";
        d.width = 330;
        d.height = 220;
        auto add = [&d](int id, controlKind k, const char* text, int x, int y, int w, int h) {
            d.controls.push_back(templateControl(id, k, text, x, y, w, h));
        };
        add(600, controlKind::label,
            "Select one or more pins from the pin list and press <Change Pins> to modify the displayed pin "
            "attributes.",
            10, 6, 310, 18);
        add(620, controlKind::groupLabel, "&Pin List", 10, 26, 310, 10);
        // The columns of the heading and the list line up.
        const std::vector<int> columns = {30, 84, 108, 146, 182, 212, 400};
        add(601, controlKind::label, "Side\tName\tNo.\tType\tERC\tVisible\tFloat", 12, 38, 308, 10);
        // back() is the control added just before, so this call has to follow its add directly.
        d.controls.back().withTabStops(columns);
        d.controls.push_back(templateControl(reviewList, controlKind::listBox, "", 10, 50, 310, 110));
        d.controls.back().withTabStops(columns).multiple = true;
        add(103, controlKind::button, "&Change Pins...", 10, 166, 64, 14);
        add(104, controlKind::button, "&Select All", 80, 166, 60, 14);
        add(105, controlKind::button, "&Unselect All", 146, 166, 60, 14);
        addWizardButtons(d, 198);
        return d;
    }();
    return t;
}

// Rebuilds the list and rowPins_ in step: row n of the list is rowPins_[n]. Space pins are left
// out of both, so a row number can differ from the pin's index in the symbol. rowPins_ holds plain
// pointers into the symbol's pins and has to be refilled when those are replaced.
void mgrWizReviewPins::fill(const std::vector<int>& selected) {
    const symdef& sym = *state_->symbol;
    rowPins_.clear();
    listReset(reviewList);
    for (int i = 0; i < sym.getPinCount(); ++i) {
        pindef* p = sym.pinDefAt(i);
        if (state_->isSpacePin(p))
            continue;
        const char* number = p->getPinNumber();
        // The eighth field is the pin's index in the symbol. Its tab stop is 400 while the list is
        // 310 wide, so it falls beyond the visible columns.
        char row[512];
        std::snprintf(row, sizeof row, "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%d", sideText(symdef::pinSideIndex(p)),
                      shortened(p->getName(), 11, 10).c_str(), shortened(number ? number : "", 5, 4).c_str(),
                      letterText(pinShapeTexts(), p->getShape()).c_str(),
                      letterText(pinErcTexts(), p->getErcType()).c_str(), isHiddenPin(sym, *p) ? "N" : "Y",
                      letterText(pinFloatTexts(), p->getFloatMode()).c_str(), i);
        listAdd(reviewList, row);
        rowPins_.push_back(p);
    }
    // Rows are selected again by position, and a position past the end of the new list is dropped.
    for (int i : selected)
        if (i < listCount(reviewList))
            listSetSelected(reviewList, i, true);
}

int mgrWizReviewPins::onInitDialog() {
    mgrWiz::onInitDialog();
    fill({});
    return 0;
}

// The selected rows are turned into pins before the dialog runs, because fill resets both the list
// and rowPins_ afterwards. With nothing selected no dialog opens.
void mgrWizReviewPins::changeSelected() {
    const std::vector<int> selected = listSelectedItems(reviewList);
    std::vector<pindef*> pins;
    for (int i : selected)
        pins.push_back(rowPins_[static_cast<size_t>(i)]);
    if (pins.empty())
        return;
    mgrWizChgPins dlg(pins, state_->symbol.get());
    dlg.runOver(this);
    fill(selected);
    layoutWizardSymbol(*state_);
}

// Stops at the first pin that clashes, testing its name before its number. It returns 1 even when
// the dialog has just cured the clash, so Next has to be pressed again, which repeats the check
// over all pins and finds any further clash.
int mgrWizReviewPins::checkDuplicates() {
    const symdef& sym = *state_->symbol;
    const pindef* culprit = nullptr;
    for (const auto& p : sym.pins) {
        if (state_->isSpacePin(p.get()))
            continue;
        if (sym.hasOtherPinNamed(p.get())) {
            errorReporter::showError(symwizmsg::fixDuplicateName, 0, p->getName());
            culprit = p.get();
        } else if (sym.hasOtherPinNumber(p.get())) {
            errorReporter::showError(symwizmsg::fixDuplicateNumber, 0, p->getPinNumber());
            culprit = p.get();
        }
        if (culprit)
            break;
    }
    if (!culprit)
        return 0;
    // Every pin sharing its name or number is selected and opened for change.
    std::vector<int> rows;
    // Both name and number are compared, whichever was reported: for a culprit A with number 5,
    // all rows named A and all rows numbered 5 are picked, the culprit's own included.
    for (size_t i = 0; i < rowPins_.size(); ++i)
        if (sameText(rowPins_[i]->getName(), culprit->getName()) ||
            sameText(rowPins_[i]->getPinNumber(), culprit->getPinNumber()))
            rows.push_back(static_cast<int>(i));
    // The old selection goes first, because changeSelected works on whatever the list has
    // selected.
    for (int i = 0; i < listCount(reviewList); ++i)
        listSetSelected(reviewList, i, false);
    for (int i : rows)
        listSetSelected(reviewList, i, true);
    changeSelected();
    return 1;
}

int mgrWizReviewPins::onButton(int id) {
    switch (id) {
    case 103:
        changeSelected();
        break;
    case 104:
    case 105:
        // Both buttons share the loop: the comparison is true for Select All and false for
        // Unselect All.
        for (int i = 0; i < listCount(reviewList); ++i)
            listSetSelected(reviewList, i, id == 104);
        break;
    default:
        break;
    }
    state_->changed();
    return 0;
}

int mgrWizReviewPins::onCommand(int id, int code) {
    if (id == reviewList) {
        if (code == notifycode::doubleClick)
            changeSelected();
        // Id 0 matches no button, so this call does nothing but report the state as changed.
        onButton(0);
        return 1;
    }
    return mgrWiz::onCommand(id, code);
}

int mgrWizReviewPins::checkNext() {
    if (checkDuplicates())
        return 1;
    state_->changed();
    return 0;
}

// The package page's constructor gives the symbol cloned pins, so rowPins_ no longer points at the
// symbol's own pins until onInitDialog fills it again.
std::unique_ptr<mgrWizIf> mgrWizReviewPins::nextPage() {
    return std::make_unique<mgrWizPkgWiz>(state_);
}

} // namespace capture
