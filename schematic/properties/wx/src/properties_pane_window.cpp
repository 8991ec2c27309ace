#include "capture/properties/wx/properties_pane_window.h"
#include "capture/properties/wx/part_properties_window.h"
#include "capture/properties/wx/property_grid_rows.h"

#include "capture/attribute.h"
#include "capture/editor/sch_state.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/page.h"
#include "capture/properties/property_edits.h"
#include "capture/schitem.h"
#include "capture/shell/main_frame.h"
#include "capture/string_table.h"

#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace capture {

namespace {

wxString toWx(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}
std::string fromWx(const wxString& s) {
    return std::string(s.utf8_str());
}

schState* stateOf(CChildFrame* child) {
    editorBinding* editor = child ? editorOf(*child) : nullptr;
    return editor ? editor->act().getState() : nullptr;
}

} // namespace

CPropertiesPane::CPropertiesPane(wxWindow* parent, CMainFrame& frame)
    : wxPanel(parent, wxID_ANY), frame_(&frame) {
    registerPropertyMessages();
    build();
    model_.changed = [this](bool rebuilt) { scheduleRefill(rebuilt); };
    Bind(wxEVT_IDLE, &CPropertiesPane::onIdle, this);
    fromLogic(true);
}

CPropertiesPane::~CPropertiesPane() {
    model_.changed = nullptr;
    setPropertiesPaneShower(nullptr);
}

void CPropertiesPane::build() {
    tabs_ = new wxNotebook(this, 1064);
    // The Selected tab scrolls when the pane is shorter than its widgets need: squeezed, the
    // sizer would draw the panel's boxes over the grid and over each other.
    auto* selectedScroll = new wxScrolledWindow(tabs_, 834, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    selectedScroll->SetScrollRate(0, 12);
    selectedPage_ = selectedScroll;
    allPage_ = new wxPanel(tabs_, 835);
    tabs_->AddPage(selectedPage_, "Selected");
    tabs_->AddPage(allPage_, "All Selected");
    allShown_ = true;

    // ---- Selected ----
    wxWindow* s = selectedPage_;
    add_ = new wxButton(s, 1132, "Add Property");
    delete_ = new wxButton(s, 1133, "Delete Property");
    // The grids are made with a width of their own: the toolkit gives a window its first size
    // before the pane is laid out, and a grid narrower than its scroll bar makes it warn.
    selectedGrid_ = new wxPropertyGrid(s, 1166, wxDefaultPosition, wxSize(s->FromDIP(120), 220),
                                       wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
    selectedGrid_->SetMinSize(wxSize(FromDIP(120), 160));
    previous_ = new wxButton(s, 1572, "Previous");
    next_ = new wxButton(s, 1573, "Next");
    auto* listBox = new wxStaticBoxSizer(wxVERTICAL, s, "Properties List");
    changeableOnly_ = new wxCheckBox(listBox->GetStaticBox(), 1144, "Show only changeable properties");
    systemDefined_ = new wxCheckBox(listBox->GetStaticBox(), 1145, "Show system-defined properties");
    systemDefined_->SetValue(true);
    listBox->Add(changeableOnly_, 0, wxALL, 2);
    listBox->Add(systemDefined_, 0, wxALL, 2);

    // The model tells the pane of every change it makes; the box needs nothing after it.
    showOnPart_ = std::make_unique<showOnPartBox>(s, model_);
    wxStaticBoxSizer* showBox = showOnPart_->sizer();

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(add_, 1, wxRIGHT, 4);
    top->Add(delete_, 1);
    auto* steps = new wxBoxSizer(wxHORIZONTAL);
    steps->AddStretchSpacer();
    steps->Add(previous_, 0, wxRIGHT, 4);
    steps->Add(next_);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND | wxALL, 4);
    column->Add(selectedGrid_, 1, wxEXPAND | wxLEFT | wxRIGHT, 4);
    column->Add(steps, 0, wxEXPAND | wxALL, 4);
    column->Add(listBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    column->Add(showBox, 0, wxEXPAND | wxALL, 4);
    s->SetSizer(column);
    // The page asks the notebook for little room: what does not fit scrolls down (it never
    // scrolls sideways; in a narrow pane the rows shrink).
    selectedScroll->SetMinSize(wxSize(-1, 160));

    // ---- All Selected ----
    allGrid_ = new wxPropertyGrid(allPage_, 1369, wxDefaultPosition, allPage_->FromDIP(wxSize(120, 120)),
                                  wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
    allGrid_->SetMinSize(wxSize(FromDIP(120), -1));
    auto* allColumn = new wxBoxSizer(wxVERTICAL);
    allColumn->Add(allGrid_, 1, wxEXPAND | wxALL, 4);
    allPage_->SetSizer(allColumn);

    // Where the selected items disagree, the value reads "<multiple values>" in grey.
    for (wxPropertyGrid* grid : {selectedGrid_, allGrid_})
        preparePropertyGrid(*grid);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(tabs_, 1, wxEXPAND);
    SetSizer(outer);

    // ---- events ----
    add_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.addProperty(); });
    delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.deleteProperty(); });
    previous_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.previous(); });
    next_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.next(); });
    const auto filters = [this](wxCommandEvent&) {
        model_.setFilters(changeableOnly_->GetValue(), systemDefined_->GetValue());
    };
    changeableOnly_->Bind(wxEVT_CHECKBOX, filters);
    systemDefined_->Bind(wxEVT_CHECKBOX, filters);
    selectedGrid_->Bind(wxEVT_PG_CHANGED, [this](wxPropertyGridEvent& e) { onGridChanged(e, false); });
    allGrid_->Bind(wxEVT_PG_CHANGED, [this](wxPropertyGridEvent& e) { onGridChanged(e, true); });
    selectedGrid_->Bind(wxEVT_PG_SELECTED, [this](wxPropertyGridEvent& e) {
        if (syncing_)
            return;
        wxPGProperty* p = e.GetProperty();
        model_.chooseProperty(p ? fromWx(p->GetName()) : std::string());
    });
}

void CPropertiesPane::onGridChanged(wxPropertyGridEvent& event, bool all) {
    if (syncing_)
        return;
    wxPGProperty* p = event.GetProperty();
    if (!p)
        return;
    const std::string name = fromWx(p->GetName());
    const std::string value = fromWx(p->GetValueAsString());
    if (all)
        model_.editAll(name, value);
    else
        model_.editSelected(name, value);
}

void CPropertiesPane::scheduleRefill(bool rebuild) {
    rebuildPending_ = rebuildPending_ || rebuild;
    if (refillPending_)
        return;
    refillPending_ = true;
    // The grids are refilled once the event that changed them is over (a grid may not lose
    // its properties inside its own change event).
    CallAfter([this] {
        refillPending_ = false;
        const bool rebuildNow = rebuildPending_;
        rebuildPending_ = false;
        fromLogic(rebuildNow);
    });
}

void CPropertiesPane::fromLogic(bool rebuild) {
    syncing_ = true;
    fillPropertyGrid(*selectedGrid_, model_.selectedRows(), rebuild);
    fillPropertyGrid(*allGrid_, model_.allRows(), rebuild);
    if (!model_.currentProperty().empty())
        if (wxPGProperty* p = selectedGrid_->GetPropertyByName(toWx(model_.currentProperty())))
            if (selectedGrid_->GetSelection() != p)
                selectedGrid_->SelectProperty(p, false);
    // The All Selected tab is there only while more than one item is selected.
    const bool wantAll = model_.allSelectedShown();
    if (wantAll != allShown_) {
        if (wantAll) {
            tabs_->AddPage(allPage_, "All Selected");
        } else {
            if (tabs_->GetSelection() == 1)
                tabs_->SetSelection(0);
            tabs_->RemovePage(1);
        }
        allShown_ = wantAll;
    }
    updateEnabling();
    syncing_ = false;
}

void CPropertiesPane::updateEnabling() {
    add_->Enable(model_.canAdd());
    delete_->Enable(model_.canDelete());
    previous_->Enable(model_.canStep());
    next_->Enable(model_.canStep());
    showOnPart_->fill();
}

std::string CPropertiesPane::selectionSignature(std::string* pageState) const {
    CChildFrame* child = frame_->activeChild();
    schState* state = stateOf(child);
    if (!state)
        return "none";
    // Items by their ids: an edit makes new versions of the items it changes, and the
    // selection stays the same one.
    std::string s = std::to_string(reinterpret_cast<uintptr_t>(state)) + ":" +
                    std::to_string(reinterpret_cast<uintptr_t>(state->currentPage()));
    for (schitem* item : state->selection.items)
        s += ";" + std::to_string(item->id);
    for (const auto& entry : state->selection.entries)
        s += "," + std::to_string(entry->itemId) + ":" +
             (entry->attr && entry->attr->name() ? entry->attr->name() : "");
    if (pageState)
        if (page* pg = state->currentPage())
            *pageState = std::to_string(pg->undoLevel) + ":" + std::to_string(pg->stateFlags) + ":" +
                         std::to_string(pg->highestLevel);
    return s;
}

void CPropertiesPane::followActive() {
    seen_ = selectionSignature(&pageSeen_);
    schState* state = stateOf(frame_->activeChild());
    if (state != model_.followed())
        model_.follow(state);
    else
        model_.refresh(true);
}

void CPropertiesPane::showFor(CChildFrame& child) {
    (void)child;
    followActive();
    // The frame brings its tab up (the pane may have been closed).
    frame_->showPropertiesPane();
    tabs_->SetSelection(0);
}

void CPropertiesPane::onIdle(wxIdleEvent& event) {
    event.Skip();
    if (syncing_ || refillPending_)
        return;
    std::string pageState;
    if (selectionSignature(&pageState) != seen_) {
        followActive();
    } else if (pageState != pageSeen_) {
        // The same selection on a changed page: the values are shown again in place.
        pageSeen_ = pageState;
        model_.refresh(false);
    }
}

void installPropertiesPane(CMainFrame& frame) {
    auto* pane = new CPropertiesPane(&frame, frame);
    frame.dockPane(pane, "properties", "Properties", wxRIGHT, 280);
    // Docked beside other panes, the pane keeps room for its tabs and a few grid rows; the
    // rest of the Selected tab scrolls.
    if (wxAuiManager* docking = wxAuiManager::GetManager(pane)) {
        docking->GetPane(pane).MinSize(160, 240);
        docking->Update();
    }
    setPropertiesPaneShower([pane](CChildFrame& child) { pane->showFor(child); });
    installPartEditorPropertiesPane();
}

} // namespace capture
