#include "pcb/ordering/ordering_wizard.h"

#include <algorithm>

namespace pcb::ordering {
namespace {

CPCBOrderingWizardDlg* openWizard = nullptr;

} // namespace

CPCBOrderingWizardDlg::CPCBOrderingWizardDlg(OrderingEnvironment env)
    : env_(std::move(env)), technology_(env_.technologyNames, env_.presets) {
    openWizard = this;
}

CPCBOrderingWizardDlg::~CPCBOrderingWizardDlg() {
    if (openWizard == this)
        openWizard = nullptr;
}

CPCBOrderingWizardDlg* CPCBOrderingWizardDlg::current() {
    return openWizard;
}

const char* CPCBOrderingWizardDlg::pageTitle(WizardPage page) {
    switch (page) {
    case WizardPage::Agreement:
        return "Welcome to PCB Ordering";
    case WizardPage::Drc:
        return "Step 1: Scan for DRC";
    case WizardPage::Technology:
        return "Step 2:Analyze Design for Applicable\n PCB Technology";
    case WizardPage::Ipc2581:
        return "Step 3: Extract IPC-2581 File";
    }
    return "";
}

const char* CPCBOrderingWizardDlg::termsText() {
    return "This wizard and it's sub-components are provided to assist the user in purchasing PCBs. Vantrelle makes "
           "no claim to accuracy or compliance of the design to the manufacturers capabilities. The user assumes all "
           "liabilities for the accuracy of the design content and ordering information.";
}

void CPCBOrderingWizardDlg::OnInitDialog() {
    if (env_.haveDesign)
        technologyReady_ = technology_.OnInitDialog(env_.figures);
    if (pageCount() == 0)
        for (Page& p : pageHooks_)
            addPage(&p, pageTitle(p.which));
    setActivePage(0);
}

void CPCBOrderingWizardDlg::enter(WizardPage page) {
    next_ = true;
    switch (page) {
    case WizardPage::Agreement:
        next_ = accepted_;
        break;
    case WizardPage::Drc:
        next_ = designClean_;
        if (firstDrcEntry_) {
            firstDrcEntry_ = false;
            rescan(); // the first entry scans once by itself
        }
        break;
    case WizardPage::Technology:
        technologyChanged();
        break;
    case WizardPage::Ipc2581:
        // Every entry extracts again: the data in memory belongs to the last entry.
        memory_.Reset();
        if (env_.extract)
            env_.extract(memory_, this);
        ++extractions_;
        status_ = "Done";
        break;
    }
}

bool CPCBOrderingWizardDlg::mayLeave(WizardPage page) {
    if (page != WizardPage::Technology)
        return true;
    bool close = false;
    const bool go = technology_.CanGoNext(env_.askYesNo, close);
    next_ = technology_.nextEnabled();
    if (close)
        OnCancel();
    return go && !close;
}

bool CPCBOrderingWizardDlg::next() {
    if (result_ != WizardResult::Running || !next_ || page() == WizardPage::Ipc2581)
        return false;
    const int before = CBaseWizardDlg::current();
    onNext();
    return CBaseWizardDlg::current() != before;
}

bool CPCBOrderingWizardDlg::back() {
    if (result_ != WizardResult::Running || page() == WizardPage::Agreement)
        return false;
    onBack();
    return true;
}

void CPCBOrderingWizardDlg::setAccepted(bool accepted) {
    accepted_ = accepted;
    if (page() == WizardPage::Agreement)
        next_ = accepted_;
}

void CPCBOrderingWizardDlg::rescan() {
    if (!env_.haveDesign || !env_.runDesignCheck)
        return;
    ++scans_;
    drcProgress_ = 0;
    designClean_ = false;
    drcAborted_ = false;
    const bool complete = env_.runDesignCheck([this](int pass, int total, int current) {
        const double at = (total > 0 ? double(current) / total / 13.0 : 0.0) + pass / 13.0;
        drcProgress_ = std::clamp(int(at * 100), 0, 100);
        if (onDrcProgress)
            onDrcProgress(drcProgress_);
        if (abortRequested && abortRequested())
            drcAborted_ = true;
        return !drcAborted_;
    });
    if (complete)
        drcProgress_ = 100;
    const int open = env_.openErrorMarkers ? env_.openErrorMarkers() : 0;
    designClean_ = complete && open == 0;
    // Markers made by an aborted scan are counted, but the design is clean only after a whole
    // one: an aborted scan without markers does not say that there are no errors.
    drcText_ = open != 0 ? "Errors Detected!" : complete ? "No DRC Errors Detected!" : "DRC aborted, rescan required!";
    drcButtons_ = open != 0;
    rulesChanged_ = 0;
    if (page() == WizardPage::Drc)
        next_ = designClean_;
}

void CPCBOrderingWizardDlg::openErrorsPane() {
    errorsPane_ = 0;
    OnCancel();
}

void CPCBOrderingWizardDlg::changeDrcSettings() {
    rulesChanged_ = env_.runDesignRules && env_.runDesignRules() ? 1 : 0;
    if (rulesChanged_) {
        drcText_ = "DRC checks modified, rescan required!";
        designClean_ = false;
    }
    if (!designClean_ && page() == WizardPage::Drc)
        next_ = false;
}

void CPCBOrderingWizardDlg::technologyChanged() {
    if (page() == WizardPage::Technology)
        next_ = technologyReady_ && env_.haveDesign && technology_.nextEnabled();
}

void CPCBOrderingWizardDlg::OnOK() {
    if (result_ != WizardResult::Running)
        return;
    if (memory_.GetSize() > 0 && env_.haveDesign) {
        const bool standard = technology_.orderStandard(), full = technology_.orderFullFeature();
        OrderParameters p = collectOrderParameters(env_.figures, technology_.result(), standard, full,
                                                   standard ? (!env_.standardBoardType.empty() ? env_.standardBoardType
                                                                                               : env_.fullFeatureBoardType)
                                                            : env_.fullFeatureBoardType);
        if (!p.Technology.empty()) {
            struct Silent : IProgressBar {
                void SetRange(int64_t, int64_t) override {}
                void SetPos(int64_t) override {}
                void SetText(const std::string&) override {}
            } silent;
            IProgressBar& progress = env_.uploadProgress ? *env_.uploadProgress : silent;
            COrderExecutor executor(memory_, p, env_.server, env_.host, progress);
            executor.Execute(env_.keepFolder);
            lastOrder_ = std::make_unique<OrderParameters>(p);
        }
    }
    memory_.Reset();
    result_ = WizardResult::Ok;
}

void CPCBOrderingWizardDlg::OnCancel() {
    memory_.Reset();
    result_ = WizardResult::Cancel;
}

int CPCBOrderingWizardDlg::percentOf(int position) const {
    if (high_ == low_)
        return 0;
    return int(double(position - low_) / double(high_ - low_) * 100.0 + 0.5);
}

void CPCBOrderingWizardDlg::SetRange(int low, int high) {
    low_ = low, high_ = high, percentage_ = 0;
}

int CPCBOrderingWizardDlg::SetPosition(int position) {
    position_ = position;
    percentage_ = percentOf(position);
    return position_;
}

int CPCBOrderingWizardDlg::Step(int delta) {
    position_ += delta;
    percentage_ = std::max(percentage_, percentOf(position_)); // the bar never moves backwards
    return position_;
}

} // namespace pcb::ordering
