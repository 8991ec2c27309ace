// The filled panes in the main window.
#include "pcb/panes/wx/pane_windows.h"

#include "pcb/panes/components_pane.h"
#include "pcb/panes/errors_pane.h"
#include "pcb/panes/footprints_pane.h"
#include "pcb/panes/layers_pane.h"
#include "pcb/panes/nets_pane.h"
#include "pcb/panes/obstacles_pane.h"
#include "pcb/panes/packages_pane.h"
#include "pcb/panes/padstacks_pane.h"
#include "pcb/panes/pane_engine.h"
#include "pcb/panes/properties_bar.h"
#include "pcb/panes/text_pane.h"
#include "pcb/panes/wx/properties_bar_window.h"
#include "pcb/panes/wx/spreadsheet_window.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/pane_places.h"

#include "pcb/file_commands.h"

#include <wx/choicdlg.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace pcb::panes::wxui {

namespace {

// Builds the nine spreadsheet panes and the properties bar, puts their windows into the panels
// that the caller's place function answers, and connects them to the main frame. The constructor
// creates the pane logic first and fills the sheets last, with the windows and the frame's
// receivers set up in between. Messages run from the frame through a receiver into a pane, and the
// windows show what the panes hold. The destructor takes the receivers away and deletes the
// windows while the panes still exist.
SpreadsheetWindow* placeSheet(wxPanel* panel, SpreadsheetPane& pane) {
    // With no panel for its id a pane runs without a window: its window pointer is null, while its
    // receiver and its fill stay in place.
    if (!panel)
        return nullptr;
    auto* window = new SpreadsheetWindow(panel, pane);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(window, 1, wxEXPAND);
    panel->SetSizer(sizer);
    panel->Layout();
    return window;
}

// The pane's broadcasts reach its logic.
CMainFrame::PaneReceiver receiverOf(SpreadsheetPane& pane) {
    // The receiver holds the pane by reference, so the frame must let go of it before the pane is
    // destroyed. Messages other than WM_COMMAND_MESSAGE are dropped.
    return [&pane](int message, int wParam, long lParam) {
        if (message == WM_COMMAND_MESSAGE)
            pane.broadcast(wParam, lParam);
    };
}

} // namespace

PaneWindows::PaneWindows(CMainFrame& frame, const std::function<wxPanel*(int)>& place)
    : frame_(frame), components_(std::make_unique<CComponentsPane>()),
      errors_(std::make_unique<CErrorsPane>()), texts_(std::make_unique<CTextPane>()),
      footprints_(std::make_unique<CFootprintsPane>()), layers_(std::make_unique<CLayersPane>()),
      nets_(std::make_unique<CNetsPane>()), obstacles_(std::make_unique<CObstaclesPane>()),
      packages_(std::make_unique<CPackagesPane>()), padstacks_(std::make_unique<CPadstacksPane>()),
      properties_(std::make_unique<CPropertiesBar>()) {
    if (wxPanel* panel = place(paneid::Properties)) {
        propertiesWindow_ = new PropertiesBarWindow(panel, *properties_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(propertiesWindow_, 1, wxEXPAND);
        panel->SetSizer(sizer);
        panel->Layout();
    }
    setBeforeSaveHook(commitPendingEdits);
    // Registered even when no panel was given, since it talks to properties_ and not to the
    // window.
    frame_.setPane(Pane::PropertiesBar, [this](int message, int wParam, long) {
        if (message == WM_COMMAND_MESSAGE)
            properties_->onCommand(wParam);
    });
    componentsWindow_ = placeSheet(place(paneid::Parts), *components_);
    errorsWindow_ = placeSheet(place(paneid::Errors), *errors_);
    textsWindow_ = placeSheet(place(paneid::Text), *texts_);
    footprintsWindow_ = placeSheet(place(paneid::Footprints), *footprints_);
    layersWindow_ = placeSheet(place(paneid::Layers), *layers_);
    netsWindow_ = placeSheet(place(paneid::Nets), *nets_);
    obstaclesWindow_ = placeSheet(place(paneid::Shapes), *obstacles_);
    packagesWindow_ = placeSheet(place(paneid::Packages), *packages_);
    padstacksWindow_ = placeSheet(place(paneid::Padstacks), *padstacks_);
    if (layersWindow_)
        // The row of the view's current layer follows it, unless a cell is being edited.
        layersWindow_->Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
            layers_->followCurrentLayer(layersWindow_->grid()->IsCellEditControlShown());
            e.Skip();
        });
    // The choices keep the order of names, so the answer is an index into names: with three names
    // and selected 1 the dialog opens on the second, and OK on the third answers 2. Cancel answers
    // -1, and a negative selected sets no starting choice.
    components_->alternateDialog = [this](const std::vector<std::string>& names, int selected) {
        wxArrayString choices;
        for (const std::string& n : names)
            choices.Add(wxString::FromUTF8(n));
        wxSingleChoiceDialog dlg(componentsWindow_, "Choose a new footprint for the selected parts:",
                                 "Select Alternate Footprint", choices);
        if (selected >= 0)
            dlg.SetSelection(selected);
        return dlg.ShowModal() == wxID_OK ? dlg.GetSelection() : -1;
    };
    // receiverOf forwards commands alone, so this pane, which also refills on a second message,
    // has a receiver of its own.
    frame_.setPane(Pane::Components, [this](int message, int wParam, long lParam) {
        if (message == WM_COMMAND_MESSAGE)
            components_->broadcast(wParam, lParam);
        else if (message == 33768) // the padstacks pane changed a test point flag
            components_->refill();
    });
    frame_.setPane(Pane::Errors, receiverOf(*errors_));
    frame_.setPane(Pane::Text, receiverOf(*texts_));
    frame_.setPane(Pane::Footprints, receiverOf(*footprints_));
    frame_.setPane(Pane::Nets, receiverOf(*nets_));
    frame_.setPane(Pane::Obstacles, receiverOf(*obstacles_));
    frame_.setPane(Pane::Packages, receiverOf(*packages_));
    frame_.setPane(Pane::Padstacks, receiverOf(*padstacks_));
    frame_.setPane(Pane::Layers, [this](int message, int wParam, long lParam) {
        if (message == WM_COMMAND_MESSAGE)
            layers_->broadcast(wParam, lParam);
        else if (message == updateLayerListMessage())
            layers_->layerListChanged();
    });
    // The braced list needs one common type, hence the casts to the base class. Filling waits
    // until the windows and receivers are in place.
    for (SpreadsheetPane* p :
         {static_cast<SpreadsheetPane*>(components_.get()), static_cast<SpreadsheetPane*>(errors_.get()),
          static_cast<SpreadsheetPane*>(texts_.get()), static_cast<SpreadsheetPane*>(footprints_.get()),
          static_cast<SpreadsheetPane*>(layers_.get()), static_cast<SpreadsheetPane*>(nets_.get()),
          static_cast<SpreadsheetPane*>(obstacles_.get()), static_cast<SpreadsheetPane*>(packages_.get()),
          static_cast<SpreadsheetPane*>(padstacks_.get())})
        p->fill();
}

PaneWindows::~PaneWindows() {
    setBeforeSaveHook(nullptr);
    // The receivers capture this or a pane, so a pane registered in the constructor must be in
    // this list too, or the frame would keep a call into a destroyed object.
    for (const Pane p : {Pane::PropertiesBar, Pane::Components, Pane::Errors, Pane::Text, Pane::Footprints, Pane::Layers, Pane::Nets, Pane::Obstacles, Pane::Packages, Pane::Padstacks})
        frame_.setPane(p, nullptr);
    // The window's destructor writes to properties_, so it must run here: the members are
    // destroyed only after this body ends.
    delete propertiesWindow_;
    // The windows read their panes to the end: they go first.
    for (SpreadsheetWindow* w : {componentsWindow_, errorsWindow_, textsWindow_, footprintsWindow_, layersWindow_, netsWindow_, obstaclesWindow_, packagesWindow_, padstacksWindow_})
        delete w;
}

} // namespace pcb::panes::wxui
