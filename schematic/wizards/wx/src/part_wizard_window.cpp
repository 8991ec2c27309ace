#include "capture/wizards/wx/part_wizard_window.h"

#include "capture/dialogs/edit_grid_window.h"
#include "capture/error_reporter.h"
#include "capture/wizards/sym_wiz_pins.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace capture {

namespace {

// Tabs in the order of the window, with the side each shows.
constexpr int kTabSides[4] = {pinside::left, pinside::right, pinside::top, pinside::bottom};
constexpr const char* kTabTitles[4] = {"Left Side", "Right Side", "Top Side", "Bottom Side"};

enum : int { addId = 1399, deleteId = 1406, pasteId = 1408, skipId = 1481 };

wxTextCtrl* labelled(wxWindow* parent, wxSizer* row, const char* label, const char* value, int width) {
    row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    auto* field = new wxTextCtrl(parent, wxID_ANY, value, wxDefaultPosition, wxSize(width, -1));
    row->Add(field, 0, wxRIGHT, 8);
    return field;
}

} // namespace

PartWizardWindow::PartWizardWindow(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Part Wizard", wxDefaultPosition, wxSize(820, 560),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* names = new wxBoxSizer(wxHORIZONTAL);
    name_ = labelled(this, names, "Part Name:", "", 160);
    description_ = labelled(this, names, "Description:", "", 320);
    top->Add(names, 0, wxALL, 6);

    auto* sequence = new wxBoxSizer(wxHORIZONTAL);
    startPin_ = labelled(this, sequence, "Start Pin as:", "1", 60);
    startName_ = labelled(this, sequence, "Start Name as:", "1", 100);
    count_ = labelled(this, sequence, "Pins:", "1", 40);
    sequence->Add(new wxButton(this, addId, "Add Pins"), 0, wxRIGHT, 4);
    sequence->Add(new wxButton(this, skipId, "Skip"), 0, wxRIGHT, 4);
    sequence->Add(new wxButton(this, deleteId, "Delete"), 0, wxRIGHT, 4);
    sequence->Add(new wxButton(this, pasteId, "Paste Table"), 0, wxRIGHT, 4);
    top->Add(sequence, 0, wxALL, 6);

    tabs_ = new wxNotebook(this, wxID_ANY);
    for (size_t i = 0; i < 4; ++i) {
        tables_[i] = std::make_unique<partPinTable>(pins, kTabSides[i]);
        multilineEditGrid rules;
        rules.multipleRows = true;
        rules.numericColumns = {0};
        auto* page = new wxPanel(tabs_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        grids_[i] = new wxui::EditGridWindow(page, *tables_[i], rules);
        const int widths[] = {60, 130, 130, 120, 60, 120};
        for (int c = 0; c < 6; ++c)
            grids_[i]->SetColSize(c, widths[c]);
        sizer->Add(grids_[i], 1, wxEXPAND);
        page->SetSizer(sizer);
        tabs_->AddPage(page, kTabTitles[i]);
        grids_[i]->Bind(wxEVT_GRID_RANGE_SELECTED, [this](wxGridRangeSelectEvent& e) {
            takeSelection();
            e.Skip();
        });
        grids_[i]->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
            CallAfter([this] { takeSelection(); });
            e.Skip();
        });
    }
    top->Add(tabs_, 1, wxEXPAND | wxALL, 6);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    library_ = labelled(this, bottom, "Library:", "", 380);
    bottom->AddStretchSpacer();
    bottom->Add(new wxButton(this, wxID_OK, "Create Part"), 0, wxRIGHT, 4);
    bottom->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    top->Add(bottom, 0, wxEXPAND | wxALL, 6);
    SetSizer(top);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { addPins(); }, addId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { addGap(); }, skipId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { deleteSelected(); }, deleteId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        std::string text;
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = data.GetText().utf8_string();
            wxTheClipboard->Close();
        }
        pasteTable(text);
    }, pasteId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (createPart() == 0)
            EndModal(wxID_OK);
    }, wxID_OK);
}

PartWizardWindow::~PartWizardWindow() = default;

int PartWizardWindow::activeSide() const {
    const int page = tabs_->GetSelection();
    return page >= 0 && page < 4 ? kTabSides[page] : pinside::left;
}

void PartWizardWindow::takeSelection() {
    for (size_t i = 0; i < 4; ++i) {
        std::vector<int> rows;
        for (int shown : grids_[i]->GetSelectedRows())
            rows.push_back(grids_[i]->modelRow(shown));
        tables_[i]->selectedRows = rows;
    }
}

void PartWizardWindow::reload() {
    for (wxui::EditGridWindow* g : grids_)
        g->reload();
    startPin_->ChangeValue(wxString::FromUTF8(pins.startNumber));
    startName_->ChangeValue(wxString::FromUTF8(pins.startName));
}

void PartWizardWindow::addPins() {
    pins.startNumber = startPin_->GetValue().utf8_string();
    pins.startName = startName_->GetValue().utf8_string();
    long count = 0;
    if (!count_->GetValue().ToLong(&count) || count <= 0 || count > 10000) {
        errorReporter::showError(partwizmsg::badNumber);
        return;
    }
    pins.addPins(activeSide(), static_cast<int>(count));
    reload();
}

void PartWizardWindow::addGap() {
    pins.addGap(activeSide());
    reload();
}

void PartWizardWindow::deleteSelected() {
    takeSelection();
    const size_t tab = static_cast<size_t>(std::max(tabs_->GetSelection(), 0));
    pins.deleteRows(activeSide(), tables_[tab]->selectedRows);
    grids_[tab]->ClearSelection();
    reload();
}

int PartWizardWindow::pasteTable(const std::string& text) {
    const int added = pins.pasteTable(activeSide(), text);
    reload();
    return added;
}

int PartWizardWindow::createPart() {
    return pins.createPart(name_->GetValue().utf8_string(), description_->GetValue().utf8_string(),
                           library_->GetValue().utf8_string());
}

void installPartWizardWindow() {
    setPartWizardRunner([] {
        PartWizardWindow window(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        return window.ShowModal() == wxID_OK ? 0 : -1;
    });
}

void removePartWizardWindow() {
    setPartWizardRunner(nullptr);
}

} // namespace capture
