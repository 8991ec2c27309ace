/*
 * Passes strings to the `EnhListBox` logic, then rebuilds the visible list from it, so an index
 * means the same item in both. Mouse moves are turned into item numbers for the `hover_` callback.
 */
#include "gridcontrols/wx/enh_list_box_window.h"

#include <wx/dcclient.h>

namespace gridcontrols::wxui {

EnhListBoxWindow::EnhListBoxWindow(wxWindow* parent, wxWindowID id, const wxSize& size,
                                   std::function<void(int)> hover)
    : wxListBox(parent, id, wxDefaultPosition, size, 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL),
      hover_(std::move(hover)) {
    // Each measurement uses the font the list has at that moment; widths already taken are not
    // updated by a later font change.
    logic_ = std::make_unique<EnhListBox>(
        [this](const std::string& text) {
            wxClientDC dc(this);
            dc.SetFont(GetFont());
            return dc.GetTextExtent(wxString::FromUTF8(text)).x;
        },
        false);
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        const int item = itemAtY(e.GetY());
        // Reports only a change of item. The -2 set on leaving matches neither an item nor -1, so
        // the first move after re-entry is reported.
        if (item != lastHover_ && hover_)
            hover_(item);
        lastHover_ = item;
        e.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        lastHover_ = -2;
        e.Skip();
    });
}

int EnhListBoxWindow::itemAtY(int y) const {
    const int hit = HitTest(wxPoint(4, y));
    return hit == wxNOT_FOUND ? -1 : hit;
}

void EnhListBoxWindow::fromLogic() {
    Set(wxArrayString());
    for (const std::string& item : logic_->items())
        Append(wxString::FromUTF8(item));
}

int EnhListBoxWindow::addString(const std::string& text) {
    const int at = logic_->add(text);
    fromLogic();
    return at;
}

int EnhListBoxWindow::deleteString(int index) {
    const int left = logic_->remove(index);
    // A refused index gives -1 and leaves the window as it was.
    if (left >= 0)
        fromLogic();
    return left;
}

} // namespace gridcontrols::wxui
