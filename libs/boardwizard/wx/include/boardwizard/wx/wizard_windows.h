#pragma once
// The new-board wizard on wxWidgets: the dialog with its three pages, the data sheet and
// message boxes, and the host that shows them. The windows hand every change to the pages'
// logic at once and show the logic afterwards (fromLogic); the rules are the logic's.

#include "boardwizard/wizard.h"
#include "boardwizard/wizard_host.h"

#include <functional>
#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxGrid;
class wxPanel;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace controls::wxui {
class FloatEditWindow;
}

namespace boardwizard::wxui {

// Control ids of the wizard dialog.
enum WizardId : int {
    IdPrev = 1048,
    IdNext = 1049,
    IdAccept = 1001,
    IdFormWizard = 1053,
    IdFormDxf = 1054,
    IdFormManual = 1055,
    IdDxfPath = 1002,
    IdBrowse = 1044,
    IdUnits = 1007,
    IdOrigin = 1008,
    IdPrecision = 1009,
    IdSizeX = 1011,
    IdSizeY = 1012,
    IdHoleGrid = 1016,
    IdLimits = 1059,
    IdStandard = 1066,
    IdStandardCombo = 1045,
    IdFullFeature = 1068,
    IdLayers = 1144, // the "Layers..." button of the technology page
    IdSpacing = 1047,
    IdWidth = 1148, // the width combo of the technology page
    IdStandardSpecs = 1010,
    IdFullFeatureSpecs = 1111,
    IdDetails = 1075,
};

class WizardWindow : public wxDialog {
public:
    WizardWindow(wxWindow* parent, CBoardWizardDlg& logic);
    void fromLogic();
    // Runs a change of the logic the way its control does, then shows the logic.
    void run(const std::function<void()>& change);
    wxGrid* holeGrid() { return holes_; }

private:
    wxPanel* buildWelcome(wxWindow* parent);
    wxPanel* buildFormFactor(wxWindow* parent);
    wxPanel* buildTechnology(wxWindow* parent);
    CBoardWizardDlg& logic_;
    wxStaticText* title_ = nullptr;
    wxPanel* pages_[3] = {};
    wxCheckBox* accept_ = nullptr;
    wxRadioButton *formWizard_ = nullptr, *formDxf_ = nullptr, *formManual_ = nullptr;
    wxTextCtrl *dxfPath_ = nullptr, *technologyText_ = nullptr;
    wxStaticText *area_ = nullptr, *limitNote_ = nullptr;
    wxChoice *units_ = nullptr, *precision_ = nullptr, *origin_ = nullptr;
    controls::wxui::FloatEditWindow *sizeX_ = nullptr, *sizeY_ = nullptr;
    wxGrid* holes_ = nullptr;
    wxWindow* formPreview_ = nullptr;
    wxRadioButton *standard_ = nullptr, *fullFeature_ = nullptr;
    wxChoice *standardCombo_ = nullptr, *spacing_ = nullptr, *width_ = nullptr;
    wxGrid* comparison_ = nullptr;
    wxTextCtrl *manufacturer_ = nullptr, *layerCount_ = nullptr;
    wxWindow* boardPreview_ = nullptr;
    bool syncing_ = false;
};

class WxWizardHost : public WizardHost {
public:
    explicit WxWizardHost(wxWindow* parent = nullptr) : parent_(parent) {}
    // Tests: runs while each dialog is shown (after it opened).
    std::function<void(wxDialog&)> whileShown;

    bool runWizard(CBoardWizardDlg& wizard) override;
    std::string chooseOpenFile(const std::string& filter, const std::string& initial) override;
    std::string chooseSaveFile(const std::string& filter, const std::string& initial) override;
    void themedMessage(const std::string& title, const std::string& message) override;
    void runTechnologySheet(CTechSpecsDlg& dialog) override;
    void redraw() override;

private:
    int showModal(wxDialog& dialog);
    wxWindow* parent_;
    WizardWindow* window_ = nullptr;
};

// Installs the window host when the calling program runs the toolkit with a display.
void UseWizardWindowsWhenAvailable();

} // namespace boardwizard::wxui
