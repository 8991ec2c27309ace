#include "capture/wizards/wizard.h"

#include <algorithm>

namespace capture {

wizardPoint& wizardPosition() {
    static wizardPoint p;
    return p;
}

void addWizardButtons(dialogTemplate& t, int y) {
    const int w = 50, h = 14;
    // Next is the default unless the page has a default of its own (the pin page's Add): Return
    // there adds a pin rather than leaving the page.
    const bool ownDefault = std::any_of(t.controls.begin(), t.controls.end(), [](const controlDef& c) {
        return c.kind == controlKind::defaultButton;
    });
    t.controls.push_back(
        templateControl(wizid::back, controlKind::button, "< &Back", t.width - 5 * (w + 4), y, w, h));
    t.controls.push_back(templateControl(wizid::next,
                                         ownDefault ? controlKind::button : controlKind::defaultButton,
                                         "&Next >", t.width - 4 * (w + 4), y, w, h));
    t.controls.push_back(
        templateControl(wizid::cancel, controlKind::button, "Cancel", t.width - 3 * (w + 4), y, w, h));
    t.controls.push_back(
        templateControl(wizid::finish, controlKind::button, "&Finish", t.width - 2 * (w + 4), y, w, h));
    t.controls.push_back(
        templateControl(wizid::help, controlKind::button, "&Help", t.width - (w + 4), y, w, h));
}

mgrWiz::mgrWiz(int first, int second) : mgrWizIf(first) {
    param2 = second;
    hasNext = 1;
    hasBack = 1;
}

int mgrWiz::run() {
    result = wizout::cancel;
    dialog::run();
    return result;
}

void mgrWiz::placeAtWizardPosition() {
    // The first page of the session is centred over the main window; every later one opens
    // where the page before it (of any wizard) was closed.
    const wizardPoint& p = wizardPosition();
    if (p.isSet())
        moveTo(&p.x, &p.y);
    else
        centerOver();
}

int mgrWiz::onInitDialog() {
    placeAtWizardPosition();
    if (!hasNext)
        enableItem(wizid::next, false);
    if (!hasBack)
        enableItem(wizid::back, false);
    return 0;
}

void mgrWiz::endWizardPage(int outcome) {
    result = outcome;
    wizardPoint& p = wizardPosition();
    getPosition(&p.x, &p.y);
    endDialog();
}

int mgrWiz::onCommand(int id, int) {
    int outcome = 0;
    switch (id) {
    case wizid::next:
        // A disabled button cannot be pressed, whoever sends its command.
        if (hasNext && isItemEnabled(wizid::next) && checkNext() == 0)
            outcome = wizout::next;
        break;
    case wizid::back:
        if (hasBack && isItemEnabled(wizid::back) && checkBack() == 0)
            outcome = wizout::back;
        break;
    case wizid::cancel:
        if (checkCancel() == 0)
            outcome = wizout::cancel;
        break;
    case wizid::finish:
        if (isItemEnabled(wizid::finish) && checkNext() == 0 && checkFinish() == 0)
            outcome = wizout::finish;
        break;
    default:
        return onButton(id);
    }
    if (!outcome)
        return 0; // refused: the page stays
    endWizardPage(outcome);
    return 1;
}

mgrEmbeddedWiz::mgrEmbeddedWiz(int first) : mgrWiz(first, 0) {}
mgrEmbeddedWiz::~mgrEmbeddedWiz() = default;

int mgrEmbeddedWiz::run() {
    if (!sub_)
        sub_ = createSubWizard();
    if (!sub_)
        return wizout::cancel;
    int outcome = 0;
    do {
        outcome = sub_->run();
        result = outcome;
    } while (onSubWizardResult(outcome) == 0);
    return outcome;
}

wizMgr::wizMgr(int back, int next, int flag) : exitOnBack(back), exitOnNext(next), third(flag) {}
wizMgr::~wizMgr() {
    closePages();
}

void wizMgr::closePages() {
    while (!stack_.empty())
        stack_.pop_back();
}

void wizMgr::push(std::unique_ptr<mgrWizIf> page) {
    // A stack at its limit loses its bottom page (a Back that far leaves the wizard).
    if (stack_.size() >= maxPages)
        stack_.erase(stack_.begin());
    stack_.push_back(std::move(page));
}

int wizMgr::run() {
    if (stack_.empty()) {
        std::unique_ptr<mgrWizIf> first = firstPage();
        if (!first)
            return wizout::cancel;
        push(std::move(first));
    }
    for (;;) {
        mgrWizIf* page = stack_.back().get();
        page->setBackEnabled(stack_.size() > 1 || exitOnBack ? 1 : 0);
        page->setNextEnabled(exitOnNext || !page->isLastPage() ? 1 : 0);
        const int outcome = page->run();
        switch (outcome) {
        case wizout::back:
            stack_.pop_back();
            // Back past the first page leaves the wizard as Back, never as a Finish: besides
            // exitOnBack this happens only once the stack has dropped its bottom page.
            if (stack_.empty())
                return wizout::back;
            break;
        case wizout::next: {
            std::unique_ptr<mgrWizIf> following = page->nextPage();
            if (following) {
                if (following->replacesCurrent())
                    stack_.pop_back();
                push(std::move(following));
            } else if (exitOnNext) {
                return wizout::next;
            }
            break;
        }
        case wizout::cancel:
            onCancel();
            return wizout::cancel;
        case wizout::finish:
            onFinish();
            return wizout::finish;
        default:
            return wizout::finish;
        }
    }
}

} // namespace capture
