#pragma once
// The ordering wizard's window: the four pages over the wizard's logic (ordering_wizard.h).
// Prev, Next, Cancel and Finish move the logic; every widget is refreshed from it afterwards.

#include "pcb/ordering/ordering_wizard.h"

#include <wx/dialog.h>

#include <memory>

class wxSimplebook;
class wxGauge;
class wxStaticText;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;
class wxRadioButton;
class wxDataViewListCtrl;
class wxSizerItem;

namespace pcb::ordering::wxui {

class OrderingWizardWindow : public wxDialog {
public:
    OrderingWizardWindow(wxWindow* parent, CPCBOrderingWizardDlg& wizard);
    ~OrderingWizardWindow() override;

    // Runs a button or control as a click does (the control numbers of the wizard's pages).
    void runControl(int id);
    void fromLogic();
    CPCBOrderingWizardDlg& wizard() { return wizard_; }

private:
    class HeldEscape;
    void finishIfDone();

    CPCBOrderingWizardDlg& wizard_;
    wxStaticText* title_ = nullptr;
    wxSizerItem* captionLeft_ = nullptr; // the spacers that put the caption at its themed place
    wxSizerItem* captionTop_ = nullptr;
    wxSimplebook* book_ = nullptr;
    wxCheckBox* accept_ = nullptr;
    wxStaticText* drcText_ = nullptr;
    wxGauge* drcGauge_ = nullptr;
    wxChoice* against_ = nullptr;
    wxDataViewListCtrl* rows_ = nullptr;
    wxTextCtrl* quantity_ = nullptr;
    wxChoice* lead_ = nullptr;
    wxStaticText* results_ = nullptr;
    wxRadioButton* standard_ = nullptr;
    wxRadioButton* full_ = nullptr;
    wxStaticText* quantityVerdict_ = nullptr;
    wxStaticText* leadVerdict_ = nullptr;
    wxGauge* extractGauge_ = nullptr;
    wxStaticText* status_ = nullptr;
    bool syncing_ = false;
    std::unique_ptr<HeldEscape> heldEscape_; // the Escape that stopped a check, until it comes up
};

} // namespace pcb::ordering::wxui
