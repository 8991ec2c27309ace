/*
 * Shows the state of a CPCBOrderingWizardDlg and passes the user's actions to it, keeping no
 * wizard state of its own. The constructor builds four pages in a book without tabs, binds the
 * controls and does a first refresh. From then on the bound controls go through runControl, which
 * calls the logic, then fromLogic to rewrite the widgets from the answers, then finishIfDone to
 * close a modal dialog once the logic has a result. A flag keeps the refresh from being taken for
 * user input, and an event filter swallows the Escape that stopped a design check.
 */
#include "pcb/ordering/wx/ordering_wizard_window.h"
#include "pcb/ordering/wx/std_tech_spec_dialog.h"
#include "pcb/settings/wx/board_preview_window.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/eventfilter.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace pcb::ordering::wxui {
namespace {

// These numbers are also what callers pass to runControl and what fromLogic looks buttons up by,
// so a control must keep its number in all three places. IdPreview has no case in runControl; its
// button carries its own handler.
enum Ids : int {
    IdPrev = 2666,
    IdNext = 2667,
    IdAccept = 2676,
    IdRescan = 2682,
    IdOpenErrors = 2678,
    IdDrcSettings = 2680,
    IdDrcResult = 2683,
    IdDrcGauge = 2686,
    IdAgainst = 2687,
    IdTechRescan = 2688,
    IdRows = 2689,
    IdQuantity = 2690,
    IdLead = 2691,
    IdResults = 2692,
    IdStandard = 2693,
    IdFull = 2694,
    IdStdSpecs = 2698,
    IdQuantityVerdict = 2699,
    IdLeadVerdict = 2700,
    IdExtractGauge = 2653,
    IdPreview = 2671,
    IdStatus = 2672,
};

// The logic's strings are taken as UTF-8; bytes that are not valid UTF-8 give an empty wxString.
wxString u8(const std::string& s) {
    return wxString::FromUTF8(s);
}

// Wrap breaks the label present at the time of the call, which is why fromLogic wraps results_
// again after giving it new text.
wxStaticText* text(wxWindow* parent, int id, const std::string& s, int wrap = 560) {
    auto* t = new wxStaticText(parent, id, u8(s));
    t->Wrap(wrap);
    return t;
}

// The type is tested before the cast: these four types are sent as wxKeyEvent, and the filter sees
// events of other classes too.
bool escapeKey(const wxEvent& event) {
    const wxEventType type = event.GetEventType();
    return (type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN || type == wxEVT_CHAR ||
            type == wxEVT_KEY_UP) &&
           static_cast<const wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE;
}

} // namespace

// The Escape key that stopped a check, from its press (queued while the check ran) to its
// release: a key held a little longer repeats, and no press of it may cancel the wizard too.
// The key comes up in whichever window has the focus, so the whole program's events are watched.
class OrderingWizardWindow::HeldEscape final : public wxEventFilter {
public:
    // Registration lasts as long as the object. wxWidgets keeps the pointer in its filter list, so
    // copying is ruled out below.
    HeldEscape() { wxEvtHandler::AddFilter(this); }
    ~HeldEscape() override { wxEvtHandler::RemoveFilter(this); }
    HeldEscape(const HeldEscape&) = delete;
    HeldEscape& operator=(const HeldEscape&) = delete;

    void hold() { held_ = true; }

    // Event_Skip lets an event go its normal way, Event_Processed ends it here. After hold(), a
    // press, its repeats and the release are all swallowed; the release also clears the flag, so
    // the next press of Escape works as usual.
    int FilterEvent(wxEvent& event) override {
        if (!held_ || !escapeKey(event))
            return Event_Skip;
        if (event.GetEventType() == wxEVT_KEY_UP)
            held_ = false;
        return Event_Processed;
    }

private:
    bool held_ = false;
};

// The wizard is kept by reference and must outlive the window. Widgets and sizer items belong to
// their parents and sizers, so the raw pointers kept here are never deleted by hand.
OrderingWizardWindow::OrderingWizardWindow(wxWindow* parent, CPCBOrderingWizardDlg& wizard)
    : wxDialog(parent, wxID_ANY, "Tessarine PCB Ordering Wizard", wxDefaultPosition, wxSize(780, 660)),
      wizard_(wizard) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The themed header: the current page's caption in large bold italic blue, at the place
    // wizardCaptionOrigin gives (higher for a caption of two lines).
    auto* header = new wxBoxSizer(wxVERTICAL);
    // Both spacers start at zero and are kept so that fromLogic can resize them for each caption.
    captionTop_ = header->AddSpacer(0);
    auto* captionRow = new wxBoxSizer(wxHORIZONTAL);
    captionLeft_ = captionRow->AddSpacer(0);
    title_ = new wxStaticText(this, wxID_ANY, "");
    title_->SetFont(wxFont(wxFontInfo(wxSize(0, 20)).FaceName("Arial").Bold().Italic()));
    // The colour constant holds red in its lowest byte, then green, then blue: 0xFF0000 would come
    // out as pure blue.
    title_->SetForegroundColour(wxColour(WizardCaptionColour & 0xFF, (WizardCaptionColour >> 8) & 0xFF,
                                         (WizardCaptionColour >> 16) & 0xFF));
    captionRow->Add(title_);
    header->Add(captionRow);
    top->Add(header, 0, wxBOTTOM, 10);
    // Pages must be added in the order of WizardPage's values, because fromLogic uses the value
    // directly as the page index.
    book_ = new wxSimplebook(this);

    auto* agreement = new wxPanel(book_);
    agreement->SetBackgroundColour(*wxWHITE);
    auto* a = new wxBoxSizer(wxVERTICAL);
    a->Add(
        text(
            agreement, wxID_ANY,
            "The Tessarine PCB Order Wizard will guide you through the process of preparing the design for "
            "submittal to fabrication and getting a quote on fabrication cost. The Wizard will help you to:"),
        0, wxALL, 8);
    a->Add(text(agreement, wxID_ANY,
                "- Scan the design for DRC errors\n\n- Analyze the design for compliance with the desired "
                "PCB technology"),
           0, wxALL, 8);
    a->Add(text(agreement, wxID_ANY,
                "- Extract and Preview an encrypted IPC-2581 manufacturing file and upload it to the secure "
                "Tessarine "
                "website\n\n- Open a secure web based order form to finalize the PCB order and initiate "
                "credit card "
                "payment"),
           0, wxALL, 8);
    a->Add(text(agreement, 2675, CPCBOrderingWizardDlg::termsText()), 0, wxALL, 8);
    accept_ = new wxCheckBox(agreement, IdAccept, "I have read and accepted the terms above");
    a->Add(accept_, 0, wxALL, 8);
    agreement->SetSizer(a);
    book_->AddPage(agreement, "");

    auto* drc = new wxPanel(book_);
    drc->SetBackgroundColour(*wxWHITE);
    auto* d = new wxBoxSizer(wxVERTICAL);
    d->Add(text(drc, wxID_ANY, "Press ESC to abort design rule checking operation"), 0, wxALL, 8);
    // A range of 100 lets the logic's percentages be set without scaling.
    drcGauge_ = new wxGauge(drc, IdDrcGauge, 100);
    d->Add(drcGauge_, 0, wxEXPAND | wxALL, 8);
    auto* drcButtons = new wxBoxSizer(wxHORIZONTAL);
    drcButtons->Add(new wxButton(drc, IdRescan, "Rescan"), 0, wxRIGHT, 6);
    drcButtons->Add(new wxButton(drc, IdOpenErrors, "Open Errors Pane"), 0, wxRIGHT, 6);
    drcButtons->Add(new wxButton(drc, IdDrcSettings, "Change DRC Settings"), 0);
    d->Add(drcButtons, 0, wxALL, 8);
    d->Add(new wxStaticText(drc, wxID_ANY, "Result"), 0, wxLEFT | wxTOP, 8);
    drcText_ = text(drc, IdDrcResult, "");
    drcText_->SetFont(drcText_->GetFont().Bold());
    d->Add(drcText_, 0, wxALL, 8);
    d->Add(
        text(drc, wxID_ANY,
             "Notes: Pricing and ordering cannot proceed until all design rule errors are "
             "resolved.\n\nDesign rule "
             "errors are resolved by correcting the error or by setting the DRC error as known good in the "
             "Errors "
             "pane.\n\nUse the DRC settings to configure the type of checks performed during a design rule "
             "checking operation."),
        0, wxALL, 8);
    drc->SetSizer(d);
    book_->AddPage(drc, "");

    auto* tech = new wxPanel(book_);
    tech->SetBackgroundColour(*wxWHITE);
    auto* t = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(tech, wxID_ANY, "Analyze Against:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    against_ = new wxChoice(tech, IdAgainst);
    row->Add(against_, 1, wxRIGHT, 6);
    row->Add(new wxButton(tech, IdTechRescan, "Rescan"), 0);
    t->Add(row, 0, wxEXPAND | wxALL, 6);
    rows_ = new wxDataViewListCtrl(tech, IdRows, wxDefaultPosition, wxSize(-1, 230));
    rows_->AppendTextColumn("PCB Parameters", wxDATAVIEW_CELL_INERT, 250);
    rows_->AppendTextColumn("Value In Design", wxDATAVIEW_CELL_INERT, 125);
    rows_->AppendTextColumn("Status", wxDATAVIEW_CELL_INERT, 75);
    rows_->AppendTextColumn("Description", wxDATAVIEW_CELL_INERT, 260);
    t->Add(rows_, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* inputs = new wxFlexGridSizer(3, 4, 6);
    inputs->Add(new wxStaticText(tech, wxID_ANY, "Quantity:"), 0, wxALIGN_CENTER_VERTICAL);
    // fromLogic never writes this field, so the refresh after each keystroke leaves the user's
    // text and caret alone.
    quantity_ = new wxTextCtrl(tech, IdQuantity, "1");
    inputs->Add(quantity_);
    quantityVerdict_ = new wxStaticText(tech, IdQuantityVerdict, "");
    inputs->Add(quantityVerdict_, 0, wxALIGN_CENTER_VERTICAL);
    inputs->Add(new wxStaticText(tech, wxID_ANY, "Lead Time:"), 0, wxALIGN_CENTER_VERTICAL);
    lead_ = new wxChoice(tech, IdLead);
    // Entries keep the order of leadTimes(), since runControl and fromLogic use a position in this
    // list as an index into it.
    for (const auto& [label, days] : CPCBOrderingWizard_TechnologyPage::leadTimes())
        lead_->Append(u8(label));
    inputs->Add(lead_);
    leadVerdict_ = new wxStaticText(tech, IdLeadVerdict, "");
    inputs->Add(leadVerdict_, 0, wxALIGN_CENTER_VERTICAL);
    t->Add(inputs, 0, wxALL, 6);
    t->Add(new wxStaticText(tech, wxID_ANY, "Design Qualification"), 0, wxLEFT, 6);
    // wxRB_GROUP starts the group that the next radio button joins. Neither has a handler:
    // fromLogic sets them to show which kind of order the analysis allows.
    standard_ = new wxRadioButton(tech, IdStandard, "Order PCBs with Standard Technology", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    full_ = new wxRadioButton(tech, IdFull, "Order PCBs with Full Feature Technology");
    t->Add(standard_, 0, wxLEFT | wxTOP, 6);
    t->Add(full_, 0, wxLEFT | wxTOP, 6);
    auto* specs = new wxButton(tech, IdStdSpecs, "Show Standard Technology Specifications", wxDefaultPosition,
                               wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
    specs->SetForegroundColour(wxColour(0, 102, 204));
    t->Add(specs, 0, wxLEFT | wxTOP, 6);
    results_ = text(tech, IdResults, "", 700);
    t->Add(new wxStaticText(tech, wxID_ANY, "Results:"), 0, wxLEFT | wxTOP, 6);
    t->Add(results_, 0, wxALL, 6);
    tech->SetSizer(t);
    book_->AddPage(tech, "");

    auto* extract = new wxPanel(book_);
    extract->SetBackgroundColour(*wxWHITE);
    auto* e = new wxBoxSizer(wxVERTICAL);
    e->Add(text(extract, wxID_ANY, "Extracting file for upload to Tessarine..."), 0, wxALL, 8);
    extractGauge_ = new wxGauge(extract, IdExtractGauge, 100);
    e->Add(extractGauge_, 0, wxEXPAND | wxALL, 8);
    status_ = text(extract, IdStatus, "Working...");
    e->Add(status_, 0, wxALL, 8);
    auto* preview = new wxButton(extract, IdPreview, "Preview");
    // Handled on the button itself, outside runControl, so closing the preview neither refreshes
    // the widgets nor changes the wizard. ShowModal returns before the dialog on the stack is
    // destroyed.
    preview->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        pcb::settings::wxui::BoardPreviewDialog layers(this);
        layers.ShowModal();
    });
    e->Add(preview, 0, wxALL, 8);
    e->Add(text(extract, wxID_ANY,
                "When you 'click' Finish, your PCB Design will be uploaded to Tessarine. Tessarine will then "
                "open in "
                "your browser to complete the ordering process."),
           0, wxALL, 8);
    extract->SetSizer(e);
    book_->AddPage(extract, "");

    top->Add(book_, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, IdPrev, "Prev"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IdNext, "Next"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_OK, "Finish"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);

    // Command events travel up from the page panels, so the dialog can catch them all by number.
    // The casts give the list a single element type. The handler does not skip the event, so
    // wxDialog's own closing on OK and Cancel does not run and finishIfDone decides instead.
    for (int id : {int(IdPrev), int(IdNext), int(IdRescan), int(IdOpenErrors), int(IdDrcSettings), int(IdTechRescan),
                   int(IdStdSpecs), int(wxID_OK), int(wxID_CANCEL)})
        Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { runControl(id); }, id);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { runControl(IdAccept); }, IdAccept);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { runControl(IdAgainst); }, IdAgainst);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { runControl(IdLead); }, IdLead);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { runControl(IdQuantity); }, IdQuantity);
    // Escape stops a running check between its steps ("Press ESC to abort ..."); the key's
    // events, queued while the check ran, are then passed over until it comes up (HeldEscape).
    wizard_.abortRequested = [] { return wxGetKeyState(WXK_ESCAPE); };
    wizard_.onDrcProgress = [this](int percent) {
        drcGauge_->SetValue(percent);
        // Paints at once; the event loop is not turning during a check, so the bar would otherwise
        // stand still until the end.
        drcGauge_->Update();
    };
    fromLogic();
}

OrderingWizardWindow::~OrderingWizardWindow() = default;

// Reads a control's present value, hands it to the logic and refreshes everything. Calls made
// while fromLogic is setting widgets return at once, or a change event raised there would start
// another refresh. An unknown number changes nothing but still refreshes.
void OrderingWizardWindow::runControl(int id) {
    if (syncing_)
        return;
    CPCBOrderingWizard_TechnologyPage& tech = wizard_.technology();
    // Remembered so that an abort in this call can be told from an older one: drcAborted() alone
    // could still be true from an earlier check, and a later click would then swallow an Escape
    // that had nothing to do with it.
    const int scansBefore = wizard_.scans();
    switch (id) {
    case IdPrev:
        wizard_.back();
        break;
    case IdNext:
        wizard_.next();
        break;
    case wxID_OK:
        wizard_.OnOK();
        break;
    case wxID_CANCEL:
        wizard_.OnCancel();
        break;
    case IdAccept:
        wizard_.setAccepted(accept_->GetValue());
        break;
    case IdRescan:
        wizard_.rescan();
        break;
    case IdOpenErrors:
        wizard_.openErrorsPane();
        break;
    case IdDrcSettings:
        wizard_.changeDrcSettings();
        break;
    case IdAgainst:
        // The selection is -1 when nothing is chosen. Otherwise it is a position in the offered
        // list, not the technology's own index.
        if (against_->GetSelection() >= 0)
            tech.selectOffered(size_t(against_->GetSelection()));
        wizard_.technologyChanged();
        break;
    case IdLead:
        if (const int i = lead_->GetSelection(); i >= 0)
            tech.setLeadTime(CPCBOrderingWizard_TechnologyPage::leadTimes()[size_t(i)].second);
        wizard_.technologyChanged();
        break;
    case IdQuantity:
        // The text goes over as typed, even when empty; the logic's judgement comes back through
        // quantityVerdict().
        tech.setQuantityText(quantity_->GetValue().ToStdString(wxConvUTF8));
        wizard_.technologyChanged();
        break;
    case IdTechRescan:
        tech.Analyze();
        wizard_.technologyChanged();
        break;
    case IdStdSpecs: {
        StdTechSpecDialog specs(this, !tech.selectedName().empty(), tech.standardSpecRows());
        specs.ShowModal();
        break;
    }
    default:
        break;
    }
    // wxDialog turns Escape into a click on Cancel, so the queued press would close the wizard
    // right after stopping the check. The filter is created at the first abort and reused for
    // later ones; it must be armed before control returns to the event loop.
    if (wizard_.scans() != scansBefore && wizard_.drcAborted()) {
        if (!heldEscape_)
            heldEscape_ = std::make_unique<HeldEscape>();
        heldEscape_->hold();
    }
    fromLogic();
    finishIfDone();
}

// EndModal is valid only for a dialog in ShowModal, so a window shown otherwise stays open and its
// result is read from the wizard. A finished result other than Ok closes as Cancel.
void OrderingWizardWindow::finishIfDone() {
    if (wizard_.result() == WizardResult::Running || !IsModal())
        return;
    EndModal(wizard_.result() == WizardResult::Ok ? wxID_OK : wxID_CANCEL);
}

// Copies state one way, from logic to widgets, with syncing_ set throughout so that runControl
// ignores events raised by the setters.
void OrderingWizardWindow::fromLogic() {
    syncing_ = true;
    const WizardPage page = wizard_.page();
    title_->SetLabel(u8(wizard_.getCaption()));
    const CaptionOrigin at = wizardCaptionOrigin(wizard_.getCaption());
    // The new sizes take effect at the Layout call below, which also makes room for changed labels
    // and for Next and Finish trading places.
    captionLeft_->AssignSpacer(at.x, 0);
    captionTop_->AssignSpacer(0, at.y);
    book_->SetSelection(size_t(page));
    FindWindow(IdPrev)->Enable(wizard_.prevEnabled());
    FindWindow(IdNext)->Show(!wizard_.finishShown());
    FindWindow(IdNext)->Enable(wizard_.nextEnabled());
    FindWindow(wxID_OK)->Show(wizard_.finishShown());
    accept_->SetValue(wizard_.accepted());
    drcGauge_->SetValue(wizard_.drcProgress());
    drcText_->SetLabel(u8(wizard_.drcResultText()));
    FindWindow(IdOpenErrors)->Enable(wizard_.drcButtonsEnabled());
    FindWindow(IdDrcSettings)->Enable(wizard_.drcButtonsEnabled());

    CPCBOrderingWizard_TechnologyPage& tech = wizard_.technology();
    // Refills only when the number of entries differs, as on the first call, which relies on a
    // list of equal length having the same entries. Clear drops the selection, so the loop after
    // it must follow.
    if (against_->GetCount() != tech.offered().size()) {
        against_->Clear();
        for (const OfferedTechnology& o : tech.offered())
            against_->Append(u8(o.text));
    }
    for (size_t i = 0; i < tech.offered().size(); ++i)
        if (tech.offered()[i].index == tech.selected())
            against_->SetSelection(int(i));
    const auto& leads = CPCBOrderingWizard_TechnologyPage::leadTimes();
    for (size_t i = 0; i < leads.size(); ++i)
        if (leads[i].second == tech.leadTime())
            lead_->SetSelection(int(i));
    rows_->DeleteAllItems();
    for (const AnalysisRow& r : tech.rows()) {
        // Each row needs one value per column, in the order the constructor appended the four
        // columns.
        wxVector<wxVariant> values;
        values.push_back(u8(r.label));
        values.push_back(u8(r.value));
        values.push_back(r.pass ? "Pass" : "Fail");
        values.push_back(u8(r.description));
        rows_->AppendItem(values);
    }
    standard_->SetValue(tech.orderStandard());
    // Only the choice that applies can be clicked; if the logic allows neither, both are off.
    standard_->Enable(tech.orderStandard());
    full_->SetValue(tech.orderFullFeature());
    full_->Enable(tech.orderFullFeature());
    FindWindow(IdStdSpecs)->Enable(tech.standardSpecsOffered());
    quantityVerdict_->SetLabel(u8(tech.quantityVerdict()));
    leadVerdict_->SetLabel(u8(tech.leadTimeVerdict()));
    results_->SetLabel(u8(tech.resultsText()));
    // The colour is set on each refresh, or red would remain after the results improve.
    results_->SetForegroundColour(tech.resultsInRed() ? *wxRED : GetForegroundColour());
    results_->Wrap(700);
    extractGauge_->SetValue(wizard_.progressPercent());
    status_->SetLabel(u8(wizard_.statusText().empty() ? "Working..." : wizard_.statusText()));
    Layout();
    syncing_ = false;
}

} // namespace pcb::ordering::wxui
