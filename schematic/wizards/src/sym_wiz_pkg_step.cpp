// The symbol wizard's package step: the package wizard embedded on the symbol's package.
#include "capture/wizards/pkg_wiz_pages.h"
#include "capture/wizards/sym_wiz_pages.h"

namespace capture {

mgrWizPkgWiz::mgrWizPkgWiz(symWizState* state) : state_(state) {
    helpTopic = 0;
    // The pins as they are, to put back on Back; the space pins hold places only and leave.
    symdef& sym = *state_->symbol;
    pindefArray kept;
    for (const auto& p : sym.pins) {
        savedPins_.push_back(p->clone());
        if (!state_->isSpacePin(p.get()))
            kept.push_back(p->clone());
    }
    sym.setPins(std::move(kept), nullptr);
}

mgrWizPkgWiz::~mgrWizPkgWiz() = default;

const dialogTemplate& mgrWizPkgWiz::getTemplate() const {
    static const dialogTemplate t{"DLGWIZPKGSTEP", "Package", 10, 10, {}};
    return t;
}

std::unique_ptr<wizMgr> mgrWizPkgWiz::createSubWizard() {
    prepareWizardPackage(*state_);
    if (!state_->package)
        return nullptr;
    package_ = std::make_unique<pkgWizState>(state_->package.get(), nullptr, nullptr);
    package_->mayAddPins = false; // the symbol's pins decide
    // Finish stays with the symbol wizard: its library page has not been seen yet.
    return std::make_unique<pkgCreateWiz>(package_.get(), 1, 1, 0);
}

int mgrWizPkgWiz::onSubWizardResult(int outcome) {
    if (outcome == wizout::back) {
        if (!savedPins_.empty() || !state_->symbol->pins.empty()) {
            state_->symbol->setPins(std::move(savedPins_), nullptr);
            savedPins_.clear();
        }
        state_->packageAccepted = false;
        state_->changed();
    } else if (outcome == wizout::next || outcome == wizout::finish) {
        state_->packageAccepted = true;
    }
    return 1;
}

std::unique_ptr<mgrWizIf> mgrWizPkgWiz::nextPage() {
    return std::make_unique<mgrWizSetupLibrary>(state_);
}

} // namespace capture
