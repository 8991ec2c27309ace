/*
 * Moves a wizard through its list of pages, keeping one index from which the current page, caption
 * and buttons follow. Back and Next first ask the current page, then hand over to setActivePage,
 * which does the switching.
 */
#include "pcb/ordering/wizard_base.h"

namespace pcb::ordering {

void CBaseWizardDlg::addPage(CBaseWizardPage* page, std::string caption) {
    if (page) {
        page->initPage();
        page->shown = false;
    }
    // A null page still takes a slot, so later indices and captions stay aligned.
    pages_.push_back({page, std::move(caption)});
}

CBaseWizardPage* CBaseWizardDlg::currentPage() const {
    return current_ >= 0 && current_ < pageCount() ? pages_[size_t(current_)].page : nullptr;
}

int CBaseWizardDlg::setActivePage(int index) {
    if (index == current_)
        return 0;
    // The old page is hidden and told before current_ changes, because currentPage() depends on
    // it.
    if (CBaseWizardPage* old = currentPage()) {
        old->shown = false;
        old->pageDeactivated();
    }
    current_ = index;
    caption_ = current_ >= 0 && current_ < pageCount() ? pages_[size_t(current_)].caption : std::string();
    if (CBaseWizardPage* now = currentPage()) {
        now->shown = true;
        now->pageActivated();
        return 1;
    }
    return 0;
}

void CBaseWizardDlg::onBack() {
    if (CBaseWizardPage* p = currentPage(); p && !p->canGoBack())
        return;
    setActivePage(current_ - 1);
}

void CBaseWizardDlg::onNext() {
    if (CBaseWizardPage* p = currentPage(); p && !p->canGoNext())
        return;
    setActivePage(current_ + 1);
}

WizardButtons CBaseWizardDlg::buttons() const {
    WizardButtons b;
    b.backEnabled = current_ > 0;
    // Also true for an empty wizard, which therefore shows OK.
    const bool last = current_ + 1 >= pageCount();
    b.okShown = last;
    b.nextShown = !last;
    return b;
}

CaptionOrigin wizardCaptionOrigin(const std::string& caption) {
    return {120, caption.find('\n') != std::string::npos ? 20 : 40};
}

} // namespace pcb::ordering
