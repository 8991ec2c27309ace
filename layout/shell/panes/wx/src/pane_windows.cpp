// The filled panes in the main window.
#include "pcb/panes/wx/pane_windows.h"

#include "pcb/panes/components_pane.h"
#include "pcb/panes/wx/spreadsheet_window.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/pane_places.h"

#include <wx/panel.h>
#include <wx/sizer.h>

namespace pcb::panes::wxui {

namespace {

SpreadsheetWindow* placeSheet(wxPanel* panel, SpreadsheetPane& pane) {
    if (!panel)
        return nullptr;
    auto* window = new SpreadsheetWindow(panel, pane);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(window, 1, wxEXPAND);
    panel->SetSizer(sizer);
    panel->Layout();
    return window;
}

} // namespace

PaneWindows::PaneWindows(CMainFrame& frame, const std::function<wxPanel*(int)>& place)
    : frame_(frame), components_(std::make_unique<CComponentsPane>()) {
    componentsWindow_ = placeSheet(place(paneid::Parts), *components_);
    frame_.setPane(Pane::Components, [this](int message, int wParam, long) {
        if (message == WM_COMMAND_MESSAGE)
            components_->onCommand(wParam);
    });
    components_->fill();
}

PaneWindows::~PaneWindows() {
    frame_.setPane(Pane::Components, nullptr);
}

} // namespace pcb::panes::wxui
