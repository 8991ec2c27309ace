#include "capture/properties/wx/part_properties_window.h"

#include "capture/part_editor/wx/sym_frame.h"
#include "capture/properties/wx/property_grid_rows.h"

#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace capture {

CPartPropertiesPane::CPartPropertiesPane(CSymFrame& frame) : wxPanel(&frame, wxID_ANY), frame_(frame) {
    auto* title = new wxStaticText(this, wxID_ANY, "Properties");
    title->SetFont(title->GetFont().Bold());
    heading_ = new wxStaticText(this, wxID_ANY, wxEmptyString);
    grid_ = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(240, 200)),
                               wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
    preparePropertyGrid(*grid_);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(title, 0, wxLEFT | wxTOP | wxRIGHT, 6);
    column->Add(heading_, 0, wxALL, 6);
    column->Add(grid_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    showOnPart_ = std::make_unique<showOnPartBox>(this, model_, [this] { afterEdit(); });
    column->Add(showOnPart_->sizer(), 0, wxEXPAND | wxALL, 4);
    SetSizer(column);
    SetMinSize(FromDIP(wxSize(250, -1)));
    grid_->Bind(wxEVT_PG_CHANGED, &CPartPropertiesPane::onChanged, this);
    grid_->Bind(wxEVT_PG_SELECTED, [this](wxPropertyGridEvent& e) {
        if (syncing_)
            return;
        wxPGProperty* p = e.GetProperty();
        model_.chooseProperty(p ? p->GetName().utf8_string() : std::string());
        showOnPart_->fill();
    });
    // The selection, the symbol and its values change through the drawing, the menus and the
    // dialogs: the rows are compared with them when the program is idle.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        e.Skip();
        if (!refillPending_)
            sync();
    });
    model_.follow(&frame_.editor().state);
    refill(true);
}

void CPartPropertiesPane::refill(bool rebuild) {
    syncing_ = true;
    fillPropertyGrid(*grid_, model_.rows(), rebuild);
    heading_->SetLabel(wxString::FromUTF8(model_.heading()));
    // The current row stays current over a refill, as the panel shows it.
    if (!model_.currentProperty().empty())
        if (wxPGProperty* p = grid_->GetPropertyByName(wxString::FromUTF8(model_.currentProperty())))
            if (grid_->GetSelection() != p)
                grid_->SelectProperty(p, false);
    showOnPart_->fill();
    syncing_ = false;
}

void CPartPropertiesPane::sync() {
    const std::vector<propertyRow> before = model_.rows();
    if (!model_.refresh())
        return;
    bool sameNames = before.size() == model_.rows().size();
    for (size_t i = 0; sameNames && i < before.size(); ++i)
        sameNames = before[i].record.name == model_.rows()[i].record.name &&
                    before[i].options == model_.rows()[i].options;
    refill(!sameNames);
}

void CPartPropertiesPane::onChanged(wxPropertyGridEvent& event) {
    wxPGProperty* p = event.GetProperty();
    if (!p)
        return;
    if (syncing_)
        return;
    model_.edit(p->GetName().utf8_string(), p->GetValueAsString().utf8_string());
    afterEdit();
}

void CPartPropertiesPane::afterEdit() {
    symEditor& editor = frame_.editor();
    editor.commands.updateTitle(editor.state);
    editor.commands.host().redraw();
    // The widgets take the model's state once the event that changed it is over (a grid may
    // not lose its properties inside its own change event; a refused value shows the
    // symbol's again).
    if (refillPending_)
        return;
    refillPending_ = true;
    CallAfter([this] {
        refillPending_ = false;
        model_.refresh();
        refill(false);
    });
}

void installPartEditorPropertiesPane() {
    CSymFrame::sidePaneFactory() = [](CSymFrame& frame) -> wxWindow* {
        return new CPartPropertiesPane(frame);
    };
}

} // namespace capture
