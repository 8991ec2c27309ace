#pragma once
// The new-board wizard: a dialog of three pages over the design data (a welcome page whose
// disclaimer must be accepted, the form factor, the technology) with Prev, Next and Finish.
// Every change goes into the design data at once.

#include "boardwizard/wizard_pages.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace boardwizard {

class CPCBDesignData;
class WizardHost;

struct WizardButtons {
    bool prevEnabled = false;
    bool nextShown = true;
    bool nextEnabled = true;
    bool finishShown = false;
};

class CBoardWizardDlg {
public:
    static constexpr const char* caption = "New PCB Wizard";
    CBoardWizardDlg(CPCBDesignData& data, WizardHost& host);

    void OnInitDialog();
    void AddPage(CBaseWizardPage& page, std::string title);
    // 1 when a page was shown.
    int ShowPage(int index);
    void OnPrev();
    void OnNext();
    // Finish: the board file is settled, and the wizard ends with OK (or stays open).
    void OnFinish();
    void OnCancel() { ended_ = false; }

    CPCBDesignData& data() { return data_; }
    WizardHost& host() { return host_; }
    WizardButtons& buttons() { return buttons_; }
    const std::string& title() const { return title_; }
    int current() const { return current_; }
    std::optional<bool> ended() const { return ended_; }
    CBaseWizardPage* page(int index) const;

    CWelcomeWzdPage welcome;
    CFormFactorWzdPage formFactor;
    CPCBTechnologyWzdPage technology;

private:
    CPCBDesignData& data_;
    WizardHost& host_;
    std::vector<std::pair<CBaseWizardPage*, std::string>> pages_;
    int current_ = -1;
    WizardButtons buttons_;
    std::string title_;
    std::optional<bool> ended_;
};

// Runs the wizard and, when the user finishes it, creates the board: 1 finished (outPath the
// board, or empty when creation failed with a warning), 0 cancelled (outPath untouched).
class BoardCreationServices;
int launchBoardWizard(int calledFromLayoutEditor, char* outPath, int outSize, const char* netlistPath,
                      WizardHost& host, BoardCreationServices& services);

} // namespace boardwizard
