// The cross-section view: the logic paints, the labels are windows over the picture.
#include "stackup/wx/stackup_windows.h"

#include "controls/wx/cairo_image.h"
#include "gridcontrols/wx/label_window.h"
#include "stackup/cross_section.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/stattext.h>

namespace stackup::wxui {

// Pixels per vertical scroll unit. GetViewStart counts in units, so a view start of 3 means a
// scrollY of 15 pixels.
constexpr int ScrollRate = 5;

// The numbers are passed unchanged to the logic's contextCommand, so they must stay equal to the
// commands it accepts.
const std::vector<std::pair<int, const char*>>& StackUpViewWindow::menuItems() {
    static const std::vector<std::pair<int, const char*>> items{{3, "Insert Layer"}, {4, "Insert Plane"},
                                                                {5, "Delete"},       {6, "Move Up"},
                                                                {7, "Move Down"},    {8, "Properties"}};
    return items;
}

StackUpViewWindow::StackUpViewWindow(StackupEditorWindow* editor, CLayerStackEditor& logic,
                                     const wxRect& rect)
    : wxScrolledWindow(editor, IdView, rect.GetPosition(), rect.GetSize(), wxBORDER_SUNKEN | wxVSCROLL),
      editor_(editor), logic_(logic) {
    // Tells wxWidgets not to erase the background, so onPaint has to cover the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetScrollRate(0, ScrollRate);
    SetMinSize(rect.GetSize());
    // The fixed size style keeps the tip at 80 by 15 when its text changes.
    tip_ = new wxStaticText(this, IdDragTip, "", wxDefaultPosition, wxSize(80, 15), wxST_NO_AUTORESIZE);
    tip_->SetBackgroundColour(wxColour(255, 255, 225));
    tip_->Hide();
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { onPaint(); });
    // Skip lets wxScrolledWindow do the scrolling. fromLogic is deferred until that is done, since
    // it reads the new view start; run directly, it would place the labels for the old position.
    // The scroll, wheel and size handlers below follow the same pattern.
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, [this](wxScrollWinEvent& e) {
        e.Skip();
        CallAfter([this] { fromLogic(); });
    });
    Bind(wxEVT_SCROLLWIN_LINEDOWN, [this](wxScrollWinEvent& e) {
        e.Skip();
        CallAfter([this] { fromLogic(); });
    });
    Bind(wxEVT_SCROLLWIN_LINEUP, [this](wxScrollWinEvent& e) {
        e.Skip();
        CallAfter([this] { fromLogic(); });
    });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        e.Skip();
        CallAfter([this] { fromLogic(); });
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        CallAfter([this] { fromLogic(); });
    });
    const auto disarm = [this](wxMouseEvent& e) {
        logic_.view().dragArmed = false;
        logic_.view().tipShown = false;
        tip_->Hide();
        e.Skip();
    };
    Bind(wxEVT_LEFT_DOWN, disarm);
    Bind(wxEVT_LEFT_UP, disarm);
    // Moving onto a child label also counts as leaving this window, so a drag is dropped only when
    // the pointer is really outside the view's screen rectangle.
    Bind(wxEVT_LEAVE_WINDOW, [this, disarm](wxMouseEvent& e) {
        if (!GetScreenRect().Contains(wxGetMousePosition()))
            disarm(e);
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        StackUpViewState& v = logic_.view();
        if (v.dragArmed && e.LeftIsDown()) {
            v.tipShown = true;
            tip_->SetLabel(wxString::FromUTF8(v.dragText));
            // The tip trails the pointer by 5 pixels: at (100, 40) it is placed at (105, 45). It
            // is raised because the labels are sibling windows that could cover it.
            tip_->SetSize(e.GetX() + 5, e.GetY() + 5, 80, 15);
            tip_->Show();
            tip_->Raise();
        }
        e.Skip();
    });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { openMenu(e.GetPosition()); });
}

// Brings the windows in line with the logic. The client size goes in first, because
// updateScrollSize runs on it; the resulting virtual size is set before the view start is read, as
// it can limit how far the view is scrolled.
void StackUpViewWindow::fromLogic() {
    StackUpViewState& v = logic_.view();
    const wxSize client = GetClientSize();
    v.viewWidth = client.x;
    v.viewHeight = client.y;
    logic_.updateScrollSize();
    SetVirtualSize(v.scrollWidth, v.scrollHeight);
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    v.scrollX = 0;
    v.scrollY = y * ScrollRate;
    const auto& logicLabels = logic_.compName();
    // Windows are matched to the logic's labels by index alone. Surplus ones are destroyed from
    // the end, missing ones are added in the loop, and the rest are reused.
    while (labels_.size() > logicLabels.size()) {
        labels_.back()->Destroy();
        labels_.pop_back();
    }
    for (size_t i = 0; i < logicLabels.size(); ++i) {
        StackLabel& l = const_cast<StackLabel&>(logicLabels[i]);
        // Label rectangles are in picture coordinates, so the scroll offset is subtracted: y 200
        // with scrollY 15 gives a window at 185.
        const wxRect rect(l.rect.x - v.scrollX, l.rect.y - v.scrollY, l.rect.width, l.rect.height);
        if (i == labels_.size())
            labels_.push_back(new gridcontrols::wxui::LabelWindow(
                this, l.label, wxString::FromUTF8(l.text), rect,
                l.rightAligned ? wxALIGN_RIGHT : wxALIGN_LEFT,
                [this](gridcontrols::LabelMessage m, int32_t index, wxPoint at) { onLabel(m, index, at); }));
        gridcontrols::wxui::LabelWindow* w = labels_[i];
        w->rebind(l.label); // an inserted layer may have moved the logic's labels
        w->SetLabel(wxString::FromUTF8(l.text));
        // Clears both alignment bits before setting one, since a reused window may have served a
        // label aligned the other way.
        w->SetWindowStyleFlag((w->GetWindowStyleFlag() & ~(wxALIGN_RIGHT | wxALIGN_LEFT)) |
                              (l.rightAligned ? wxALIGN_RIGHT : wxALIGN_LEFT));
        w->SetSize(rect);
        w->Show(l.visible);
        w->Enable(l.visible);
        w->showSelection();
    }
    Refresh();
}

void StackUpViewWindow::onPaint() {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    // Read again here, because a paint can arrive before the deferred fromLogic has stored the new
    // position.
    logic_.view().scrollY = y * ScrollRate;
    controls::wxui::paintWithCairo(dc, size.x, size.y,
                                   [&](cairo_t* cr) { paintCrossSection(logic_, cr, size.x, size.y); });
}

void StackUpViewWindow::onLabel(int message, int index, wxPoint at) {
    // A release ends on the label the pointer is over, whichever label was pressed.
    if (message == gridcontrols::LabelLeftUp) {
        // The index sent by the label is discarded and searched anew among the shown windows; if
        // two overlap under the pointer, the later one wins. Without a hit the drag is disarmed
        // and the logic gets no message.
        index = -1;
        const wxPoint pointer = ScreenToClient(wxGetMousePosition());
        for (size_t i = 0; i < labels_.size(); ++i)
            if (labels_[i]->IsShown() && labels_[i]->GetRect().Contains(pointer))
                index = int(i);
        tip_->Hide();
        if (index < 0) {
            logic_.view().dragArmed = false;
            logic_.view().tipShown = false;
            return;
        }
    }
    // Deferred so that the label's own event handler has returned before the logic acts, as
    // fromLogic may destroy label windows. On a right click the logic receives the label first and
    // the menu opens afterwards.
    CallAfter([this, message, index, at] {
        editor_->run([&] { logic_.labelMessage(message, index); });
        if (message == gridcontrols::LabelRightDown)
            openMenu(at);
    });
}

void StackUpViewWindow::openMenu(wxPoint at) {
    wxMenu menu;
    for (const auto& [id, text] : menuItems())
        menu.Append(id, text);
    // Blocks until the menu closes. Dismissing it returns wxID_NONE, and no command is run.
    const int chosen = GetPopupMenuSelectionFromUser(menu, at);
    if (chosen != wxID_NONE)
        editor_->run([&] { logic_.contextCommand(chosen); });
}

} // namespace stackup::wxui
