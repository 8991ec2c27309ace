#pragma once
// A CLabel as a static text window: the mouse on it becomes the label's messages to its owner.

#include "gridcontrols/label.h"

#include <functional>
#include <wx/stattext.h>

namespace gridcontrols::wxui {

class LabelWindow : public wxStaticText {
public:
    // `notify` hears (message, index, point in the parent's client coordinates).
    using Notify = std::function<void(LabelMessage, int32_t, wxPoint)>;
    LabelWindow(wxWindow* parent, CLabel& logic, const wxString& text, const wxRect& rect, long align,
                Notify notify);
    // Selected labels show black on white, the others white on black.
    void showSelection();
    CLabel& logic() { return *logic_; }
    // The label this window stands for from now on: an owner that keeps its labels in a growing
    // list hands each window its label again after the list has moved.
    void rebind(CLabel& logic) { logic_ = &logic; }

private:
    void send(LabelMessage message, const wxMouseEvent& e);
    CLabel* logic_;
    Notify notify_;
};

} // namespace gridcontrols::wxui
