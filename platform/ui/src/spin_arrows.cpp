/*
 * Draws an up arrow above a down arrow and reports steps through onStep, -1 for up and 1 for down.
 * Presses, wheel and arrow keys all end in step(), which drops them while the control is disabled.
 * held_ remembers the pressed half for paint() alone. stepKeysOf() makes another window's keys and
 * wheel drive the same steps.
 */
#include "platform/ui/spin_arrows.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

namespace platform::ui {

// wxWANTS_CHARS asks for the keys that dialog navigation would otherwise take. The paint
// background style goes with the buffered drawing in paint(), which fills the whole area itself.
SpinArrows::SpinArrows(wxWindow* parent, int id, const wxPoint& at, const wxSize& size)
    : wxControl(parent, id, at, size, wxBORDER_NONE | wxWANTS_CHARS) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        held_ = e.GetPosition().y < upArrow().GetBottom() + 1 ? -1 : 1;
        Refresh();
        step(held_);
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        // The second press of a quick pair is a step of its own.
        held_ = e.GetPosition().y < upArrow().GetBottom() + 1 ? -1 : 1;
        Refresh();
        step(held_);
    });
    // Leaving the window releases the arrow too, since the button may then come up elsewhere. A
    // release makes no step; the press has already made it.
    const auto release = [this](wxMouseEvent& e) {
        held_ = 0;
        Refresh();
        e.Skip();
    };
    Bind(wxEVT_LEFT_UP, release);
    Bind(wxEVT_LEAVE_WINDOW, release);
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        if (e.GetWheelRotation() != 0)
            step(e.GetWheelRotation() > 0 ? -1 : 1);
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (!stepKey(e))
            e.Skip();
    });
}

void SpinArrows::stepKeysOf(wxWindow* field) {
    if (!field)
        return;
    // The handlers hold this object and are not unbound here, so it must live for as long as the
    // field sends events.
    field->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (!stepKey(e))
            e.Skip();
    });
    // The event is not skipped, so turning the wheel steps the value and the field does not handle
    // it as well.
    field->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        if (e.GetWheelRotation() != 0)
            step(e.GetWheelRotation() > 0 ? -1 : 1);
    });
}

// True means the key is used up, even when step() dropped it because the control is disabled. With
// a modifier held the key is left to the window that has the focus.
bool SpinArrows::stepKey(const wxKeyEvent& e) {
    if (e.HasAnyModifiers())
        return false;
    switch (e.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        step(-1);
        return true;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        step(1);
        return true;
    default:
        return false;
    }
}

void SpinArrows::step(int delta) {
    if (IsEnabled() && onStep)
        onStep(delta);
}

wxRect SpinArrows::upArrow() const {
    const wxSize s = GetClientSize();
    return {0, 0, s.x, s.y / 2};
}

// Takes the odd row: a height of 25 gives 12 rows above and 13 here, and the press handlers split
// at the same row.
wxRect SpinArrows::downArrow() const {
    const wxSize s = GetClientSize();
    return {0, s.y / 2, s.x, s.y - s.y / 2};
}

wxSize SpinArrows::DoGetBestSize() const {
    return FromDIP(wxSize(16, 24));
}

void SpinArrows::paint() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const wxColour ink = wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
    for (const int arrow : {-1, 1}) {
        const wxRect r = arrow < 0 ? upArrow() : downArrow();
        if (r.width < 1 || r.height < 1)
            continue;
        wxRendererNative::Get().DrawPushButton(this, dc, r, held_ == arrow ? int(wxCONTROL_PRESSED) : 0);
        // A triangle that fits the half however small it is: its apex points the arrow's way.
        const int half = std::max(1, std::min(r.width / 3, r.height / 2));
        // In an upper half of 16 by 12, half is 5 and the centre (8, 6), so the apex is (8, 4) and
        // the base runs from (3, 9) to (13, 9).
        const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        const int apex = arrow < 0 ? cy - half / 2 : cy + half / 2;
        const int base = arrow < 0 ? apex + half : apex - half;
        const wxPoint points[] = {{cx - half, base}, {cx + half, base}, {cx, apex}};
        dc.SetPen(wxPen(ink));
        dc.SetBrush(wxBrush(ink));
        dc.DrawPolygon(3, points);
    }
}

} // namespace platform::ui
