#pragma once
// The PCB ordering wizard without its window: the four pages (terms, design rule check,
// technology, extraction), when Next, Prev and Finish are allowed, and Finish's order. What the
// wizard needs of the program (the check, the error markers, the design rules dialog, the
// extraction, questions, the browser) comes through OrderingEnvironment, so the same logic runs
// in the window and in tests.

#include "pcb/ipc_export/ipc_export.h"
#include "pcb/ordering/order_executor.h"
#include "pcb/ordering/technology_page.h"
#include "pcb/ordering/wizard_base.h"

#include <functional>
#include <array>
#include <memory>
#include <string>

namespace pcb::ordering {

struct OrderingEnvironment {
    DesignFigures figures;
    bool haveDesign = true;
    // The board check; `progress(pass, total, current)` answers false to abort. True when it ran
    // to its end.
    std::function<bool(const std::function<bool(int, int, int)>& progress)> runDesignCheck;
    // Error markers not marked known good.
    std::function<int()> openErrorMarkers;
    // The design rules dialog: true when closed with OK.
    std::function<bool()> runDesignRules;
    // The extraction into memory, with the page as its progress indicator.
    std::function<void(IPC2581ExportClient::CIPC2581OutputMemory&, IPC2581ExportClient::CIPC2581ExportProgressIndicator*)>
        extract;
    std::function<bool(const std::string&)> askYesNo;
    OrderHost host;
    std::vector<std::string> technologyNames; // standard 2, 4, 6 layers, full feature
    PresetLookup presets;
    OrderServerSettings server;
    std::string standardBoardType, fullFeatureBoardType;
    std::string keepFolder; // where the data stays when the upload fails
    IProgressBar* uploadProgress = nullptr;
};

enum class WizardPage { Agreement = 0, Drc = 1, Technology = 2, Ipc2581 = 3 };
enum class WizardResult { Running, Ok, Cancel };

// The wizard on the wizard bases: its four pages in order, each entered through its hook and
// left forward when its page agrees.
class CPCBOrderingWizardDlg : public CBaseWizardDlg, public IPC2581ExportClient::CIPC2581ExportProgressIndicator {
public:
    explicit CPCBOrderingWizardDlg(OrderingEnvironment env);
    ~CPCBOrderingWizardDlg() override;
    CPCBOrderingWizardDlg(const CPCBOrderingWizardDlg&) = delete;
    CPCBOrderingWizardDlg& operator=(const CPCBOrderingWizardDlg&) = delete;

    // The wizard that is open now (the design view's "Run DRC" reports to it), or null.
    static CPCBOrderingWizardDlg* current();

    void OnInitDialog();
    static const char* pageTitle(WizardPage page);
    WizardPage page() const {
        const int at = CBaseWizardDlg::current();
        return at < 0 ? WizardPage::Agreement : WizardPage(at);
    }
    bool nextEnabled() const { return next_; }
    bool prevEnabled() const { return page() != WizardPage::Agreement; }
    bool finishShown() const { return page() == WizardPage::Ipc2581; }
    WizardResult result() const { return result_; }
    int errorsPaneMarker() const { return errorsPane_; }

    bool next();
    bool back();
    void OnOK();     // Finish
    void OnCancel(); // Cancel, Escape

    // Agreement page.
    static const char* termsText();
    void setAccepted(bool accepted);
    bool accepted() const { return accepted_; }

    // DRC page.
    // Asked between the check's steps: true stops the check (the window answers it with Escape).
    std::function<bool()> abortRequested;
    // Told the check's progress (0 to 100) between its steps, so that the page can show it.
    std::function<void(int percent)> onDrcProgress;
    void rescan();
    bool drcAborted() const { return drcAborted_; }
    void openErrorsPane();
    void changeDrcSettings();
    void setRulesChanged(int changed) { rulesChanged_ = changed; }
    const std::string& drcResultText() const { return drcText_; }
    int drcProgress() const { return drcProgress_; }
    bool designClean() const { return designClean_; }
    bool drcButtonsEnabled() const { return drcButtons_; }
    int scans() const { return scans_; }

    // Technology page.
    CPCBOrderingWizard_TechnologyPage& technology() { return technology_; }
    void technologyChanged(); // after an input of the page changed

    // Extraction page.
    const IPC2581ExportClient::CIPC2581OutputMemory& memory() const { return memory_; }
    const std::string& statusText() const { return status_; }
    int extractions() const { return extractions_; }
    int progressPercent() const { return percentage_; }

    // Progress of the extraction.
    void SetRange(int low, int high) override;
    int SetPosition(int position) override;
    int Step(int delta) override;

    const OrderParameters* lastOrder() const { return lastOrder_.get(); }

private:
    // One of the four pages: entering it runs the page's work; Next asks it.
    struct Page : CBaseWizardPage {
        Page(CPCBOrderingWizardDlg& w, WizardPage p) : wizard(w), which(p) {}
        void pageActivated() override { wizard.enter(which); }
        int canGoNext() override { return wizard.mayLeave(which) ? 1 : 0; }
        CPCBOrderingWizardDlg& wizard;
        WizardPage which;
    };
    void enter(WizardPage page);
    bool mayLeave(WizardPage page);
    int percentOf(int position) const;

    OrderingEnvironment env_;
    CPCBOrderingWizard_TechnologyPage technology_;
    IPC2581ExportClient::CIPC2581OutputMemory memory_;
    std::unique_ptr<OrderParameters> lastOrder_;
    std::array<Page, 4> pageHooks_{Page{*this, WizardPage::Agreement}, Page{*this, WizardPage::Drc},
                                   Page{*this, WizardPage::Technology}, Page{*this, WizardPage::Ipc2581}};
    WizardResult result_ = WizardResult::Running;
    std::string drcText_, status_;
    int errorsPane_ = -1, rulesChanged_ = 0, drcProgress_ = 0, scans_ = 0, extractions_ = 0;
    int low_ = 0, high_ = 100, position_ = 0, percentage_ = 0;
    bool next_ = false, accepted_ = false, firstDrcEntry_ = true, designClean_ = false, drcButtons_ = false;
    bool technologyReady_ = false, drcAborted_ = false;
};

} // namespace pcb::ordering
