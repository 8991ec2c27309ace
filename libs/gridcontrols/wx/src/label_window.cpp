/*
 * Turns mouse presses on a static text into label messages: `send` updates the logic, recolours
 * the window, then tells the owner.
 */
#include "gridcontrols/wx/label_window.h"

namespace gridcontrols::wxui {

// The label is not owned and has to outlive the window or be replaced through `rebind`. The
// handlers reach it through `logic_`, so they follow a rebind.
LabelWindow::LabelWindow(wxWindow* parent, CLabel& logic, const wxString& text, const wxRect& rect,
                         long align, Notify notify)
    : wxStaticText(parent, wxID_ANY, text, rect.GetPosition(), rect.GetSize(), align | wxST_NO_AUTORESIZE),
      logic_(&logic), notify_(std::move(notify)) {
    showSelection();
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { send(LabelLeftDown, e); });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { send(LabelDoubleClick, e); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { send(LabelLeftUp, e); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { send(LabelRightDown, e); });
}

void LabelWindow::showSelection() {
    const bool on = logic_->selected() != 0;
    SetForegroundColour(on ? *wxBLACK : *wxWHITE);
    SetBackgroundColour(on ? *wxWHITE : *wxBLACK);
    Refresh();
}

void LabelWindow::send(LabelMessage message, const wxMouseEvent& e) {
    // Runs first, so the colours and the owner's callback see the state after the press.
    logic_->pressed(message);
    showSelection();
    if (notify_)
        notify_(message, logic_->Index(), GetParent()->ScreenToClient(ClientToScreen(e.GetPosition())));
}

} // namespace gridcontrols::wxui
