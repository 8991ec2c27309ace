/*
 * Keeps the document windows either as notebook pages in one or more tab stacks, or as floating
 * windows with captions on an overlay panel that covers the notebook. floating_ tells which form
 * holds, and holders_ and active_ matter only while it is set. cascade() moves the pages into
 * holders, dock() moves them back, and tiling docks and gathers everything into one stack before
 * splitting it. Callers pass the document window itself, and holder() finds the floating window
 * around it. Activating a floating window sets the state at once but restacks it only after the
 * current event.
 */
#include "capture/shell/document_area.h"

#include <wx/aui/dockart.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <utility>

namespace capture {

// A document window floating in the area: its caption over it, which moves it when dragged.
// Its frame line is drawn on its own margin around the two, not as a toolkit border: the toolkit
// draws the borders of sibling windows after all of them, across the window in front.
class floatingWindow : public wxPanel {
public:
    floatingWindow(wxWindow* parent, documentArea& area, wxWindow* document, const wxString& title)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), area_(area),
          document_(document), title_(title) {
        // The whole panel is filled with the line colour; the caption and the document cover all
        // but the sizer's one-pixel margins, and what is left shows as the frame.
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
            dc.Clear();
        });
        caption_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(-1, documentArea::captionHeight()));
        caption_->SetMinSize(wxSize(-1, documentArea::captionHeight()));
        caption_->Bind(wxEVT_PAINT, &floatingWindow::onPaintCaption, this);
        caption_->Bind(wxEVT_LEFT_DOWN, &floatingWindow::onCaptionDown, this);
        caption_->Bind(wxEVT_MOTION, &floatingWindow::onCaptionMotion, this);
        // A release can arrive without a capture, and releasing a mouse that is not captured is an
        // error in the toolkit.
        caption_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
            if (caption_->HasCapture())
                caption_->ReleaseMouse();
        });
        // The toolkit requires a window that captures the mouse to handle its loss. There is
        // nothing to undo: onCaptionMotion() tests HasCapture() and so stops moving the window.
        caption_->Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
        // From here the holder is the document's parent and would delete it along with itself, so
        // forget() and dock() reparent the document before they destroy the holder.
        document_->Reparent(this);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(caption_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 1);
        column->Add(document_, 1, wxEXPAND | wxALL, 1);
        SetSizer(column);
        document_->Show();
    }
    wxWindow* document() const { return document_; }
    wxWindow* caption() const { return caption_; }
    const wxString& title() const { return title_; }
    void setTitle(const wxString& title) {
        title_ = title;
        caption_->Refresh();
    }
    void setActive(bool active) {
        if (active_ == active)
            return;
        active_ = active;
        caption_->Refresh();
    }

private:
    void onPaintCaption(wxPaintEvent&) {
        wxPaintDC dc(caption_);
        const wxColour back =
            wxSystemSettings::GetColour(active_ ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_INACTIVECAPTION);
        const wxColour text =
            wxSystemSettings::GetColour(active_ ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_INACTIVECAPTIONTEXT);
        dc.SetBackground(wxBrush(back));
        dc.Clear();
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        dc.SetTextForeground(text);
        const wxSize size = caption_->GetClientSize();
        // With a character height of 16 the caption is 24 high, and the text starts at (24 - 16) /
        // 2 = 4.
        dc.DrawText(title_, 6, (size.y - dc.GetCharHeight()) / 2);
    }
    void onCaptionDown(wxMouseEvent& event) {
        area_.activate(document_);
        grabbed_ = caption_->ClientToScreen(event.GetPosition());
        from_ = GetPosition();
        caption_->CaptureMouse();
    }
    void onCaptionMotion(wxMouseEvent& event) {
        if (!caption_->HasCapture() || !event.LeftIsDown())
            return;
        const wxPoint now = caption_->ClientToScreen(event.GetPosition());
        // For a window 300 wide in a room 800 wide, x runs from 40 - 300 = -260 to 800 - 40 = 760,
        // which leaves 40 pixels in view at either side.
        const wxSize room = GetParent()->GetClientSize(), size = GetSize();
        // The caption stays where it can be taken again.
        const int x = std::clamp(from_.x + now.x - grabbed_.x, 40 - size.x, std::max(0, room.x - 40));
        // The caption cannot go above the top edge, where it would be out of reach. The inner max
        // keeps the upper bound at 0 or more in a very low room, since std::clamp needs its bounds
        // in order.
        const int y = std::clamp(from_.y + now.y - grabbed_.y, 0, std::max(0, room.y - documentArea::captionHeight()));
        Move(x, y);
    }

    documentArea& area_;
    wxWindow* document_;
    wxPanel* caption_ = nullptr;
    wxString title_;
    bool active_ = false;
    // Where the drag began: the pointer in screen coordinates, the window in its parent's. The
    // pointer is not kept relative to the caption, because the caption moves along with the drag.
    wxPoint grabbed_, from_;
};

documentArea::documentArea(wxWindow* parent)
    : wxAuiNotebook(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                    wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                        wxAUI_NB_WINDOWLIST_BUTTON | wxAUI_NB_CLOSE_ON_ACTIVE_TAB) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skipped so that the notebook still lays itself out. The overlay is in no sizer and has
        // to be resized by hand.
        event.Skip();
        if (floating_ && overlay_)
            overlay_->SetSize(GetClientSize());
    });
}

// Character height plus 8, but at least 18: a height of 16 gives 24, a height of 8 gives 18.
int documentArea::captionHeight() {
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    return std::max(dc.GetCharHeight(), 10) + 8;
}

// Each tab stack is a pane of the notebook's internal manager; the pane named "dummy" is the
// notebook's own placeholder and is not counted.
int documentArea::stackCount() {
    if (floating_)
        return 0;
    int stacks = 0;
    const wxAuiPaneInfoArray& panes = m_mgr.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (panes[i].name != "dummy")
            ++stacks;
    return stacks;
}

// Null for a window that does not float. The pointer is only compared, so one to a window already
// gone does no harm here.
floatingWindow* documentArea::holder(wxWindow* window) {
    for (floatingWindow* h : holders_)
        if (h->document() == window)
            return h;
    return nullptr;
}

wxWindow* documentArea::holderOf(wxWindow* window) {
    return holder(window);
}

// Takes the window out of the area without deleting it, in either form.
void documentArea::forget(wxWindow* window) {
    if (IsBeingDeleted())
        return;
    if (floatingWindow* h = holder(window)) {
        // The window leaves its holder (it is deleted on its own) and the holder goes.
        window->Hide();
        window->Reparent(this);
        holders_.erase(std::find(holders_.begin(), holders_.end(), h));
        h->Destroy();
        // The next active window is the last in holders_ order, not necessarily the one next in
        // the stacking. With none left the listener is still told, so that it can see there is no
        // current window.
        if (active_ == window) {
            active_ = nullptr;
            if (!holders_.empty())
                activate(holders_.back()->document());
            else if (onActivated)
                onActivated();
        }
        return;
    }
    const int index = GetPageIndex(window);
    if (index != wxNOT_FOUND)
        RemovePage(static_cast<size_t>(index));
}

void documentArea::add(wxWindow* window, const wxString& title) {
    if (!floating_) {
        AddPage(window, title, true);
        return;
    }
    auto* h = new floatingWindow(overlay_, *this, window, title);
    holders_.push_back(h);
    const wxSize room = overlay_->GetClientSize();
    // The rectangles are worked out for all windows including the new one, and only the last is
    // used: a fourth window takes the fourth place while the other three stay where the user left
    // them.
    const std::vector<tileRect> rects =
        cascadeRects(static_cast<int>(holders_.size()), room.x, room.y, captionHeight());
    const tileRect& r = rects.back();
    h->SetSize(r.x, r.y, r.width, r.height);
    h->Layout();
    activate(window);
}

// Page order or holders_ order; raising a floating window changes neither.
std::vector<wxWindow*> documentArea::windows() {
    std::vector<wxWindow*> out;
    if (floating_) {
        for (floatingWindow* h : holders_)
            out.push_back(h->document());
        return out;
    }
    for (size_t i = 0; i < GetPageCount(); ++i)
        out.push_back(GetPage(i));
    return out;
}

wxWindow* documentArea::current() {
    if (floating_)
        return holder(active_) ? active_ : nullptr;
    // While a window's tab is taken out, the selection may still name it.
    const int selected = GetSelection();
    if (selected < 0 || static_cast<size_t>(selected) >= GetPageCount())
        return nullptr;
    return GetPage(static_cast<size_t>(selected));
}

void documentArea::activate(wxWindow* window) {
    if (!floating_) {
        if (const int index = GetPageIndex(window); index != wxNOT_FOUND && GetSelection() != index)
            SetSelection(static_cast<size_t>(index));
        return;
    }
    if (!holder(window))
        return;
    // Brought to the front once the event that asked for it is over: the window is taken out of
    // its place among its siblings then.
    CallAfter([this, window] { bringToFront(window); });
    // A window already active is still raised by the call queued above, but the listener is not
    // told at this point.
    if (active_ == window)
        return;
    active_ = window;
    showActive();
    if (onActivated)
        onActivated();
}

void documentArea::putInFront(floatingWindow& h) {
    // The toolkit draws sibling windows in the order they were added but takes input by their
    // stacking order: a window raised alone is drawn behind a later sibling while it takes the
    // clicks meant for that one. The window is added again as the last one, then raised.
    if (overlay_->GetChildren().GetLast() && overlay_->GetChildren().GetLast()->GetData() != &h) {
        const wxRect place = h.GetRect();
        // Reparenting to the same parent does nothing, so the window goes by way of the area to
        // become the overlay's last child.
        h.Reparent(this);
        h.Reparent(overlay_);
        h.SetSize(place);
    }
    h.Raise();
    h.Refresh();
}

bool documentArea::inFront(wxWindow* window) {
    const floatingWindow* h = holder(window);
    return h && overlay_ && overlay_->GetChildren().GetLast() &&
           overlay_->GetChildren().GetLast()->GetData() == h;
}

// Runs later than the request, so the window may have been forgotten or docked meanwhile; it is
// looked up again first.
void documentArea::bringToFront(wxWindow* window) {
    floatingWindow* h = holder(window);
    if (!h || !overlay_)
        return;
    putInFront(*h);
    // Told again after the restack, which can disturb the focus that the listener sets. If A and
    // then B were activated in one event, A's turn raises it silently, as B is active by then.
    if (active_ == window && onActivated)
        onActivated();
}

void documentArea::showActive() {
    for (floatingWindow* h : holders_)
        h->setActive(h->document() == active_);
}

void documentArea::setTitle(wxWindow* window, const wxString& title) {
    if (floatingWindow* h = holder(window)) {
        h->setTitle(title);
        return;
    }
    if (const int index = GetPageIndex(window); index != wxNOT_FOUND)
        SetPageText(static_cast<size_t>(index), title);
}

// The notebook asks for this size inside Split(), so arrange() sets nextSplit_ before each call.
wxSize documentArea::CalculateNewSplitSize() {
    return nextSplit_;
}

// Lists the pages in order, then removes them. The windows stay alive but belong to no page until
// the caller places them.
std::vector<std::pair<wxWindow*, wxString>> documentArea::takePages() {
    std::vector<std::pair<wxWindow*, wxString>> pages;
    for (size_t i = 0; i < GetPageCount(); ++i)
        pages.emplace_back(GetPage(i), GetPageText(i));
    while (GetPageCount() > 0)
        RemovePage(GetPageCount() - 1);
    return pages;
}

void documentArea::gather() {
    if (stackCount() <= 1)
        return;
    // Every window leaves its stack and comes back, in order, into one stack: the notebook
    // drops the stacks that are left empty.
    wxWindow* active = GetCurrentPage();
    // The whole list is taken before the first page is added back, so the loop does not meet its
    // own additions.
    for (const auto& [window, text] : takePages())
        AddPage(window, text, false);
    if (active)
        SetSelection(static_cast<size_t>(GetPageIndex(active)));
}

void documentArea::cascade() {
    if (!floating_) {
        gather();
        // Read before the pages are taken and floating_ is set, as current() depends on both.
        wxWindow* active = current();
        const std::vector<std::pair<wxWindow*, wxString>> pages = takePages();
        // Made once and reused: dock() only hides it.
        if (!overlay_)
            overlay_ = new wxPanel(this, wxID_ANY);
        overlay_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
        overlay_->SetSize(GetClientSize());
        overlay_->Show();
        overlay_->Raise();
        floating_ = true;
        for (const auto& [window, text] : pages)
            holders_.push_back(new floatingWindow(overlay_, *this, window, text));
        active_ = active;
    }
    // Down the diagonal in the windows' order, the active window last and in front.
    const wxSize room = overlay_->GetClientSize();
    const std::vector<tileRect> rects =
        cascadeRects(static_cast<int>(holders_.size()), room.x, room.y, captionHeight());
    size_t slot = 0;
    std::vector<floatingWindow*> order;
    for (floatingWindow* h : holders_)
        if (h->document() != active_)
            order.push_back(h);
    // With A, B and C floating and A active, the places go to B, C, A. holders_ itself keeps the
    // order A, B, C.
    if (floatingWindow* h = holder(active_))
        order.push_back(h);
    for (floatingWindow* h : order) {
        const tileRect& r = rects[slot++];
        h->SetSize(r.x, r.y, r.width, r.height);
        h->Layout();
        putInFront(*h);
    }
    // Without an active window the order above is that of holders_, so its last one already stands
    // in front.
    if (!holder(active_) && !holders_.empty())
        active_ = holders_.back()->document();
    showActive();
}

void documentArea::dock() {
    if (!floating_)
        return;
    wxWindow* active = active_;
    for (floatingWindow* h : holders_) {
        wxWindow* window = h->document();
        const wxString title = h->title();
        // Has to come before Destroy(), which would take the document along with its holder.
        window->Reparent(this);
        AddPage(window, title, false);
        h->Destroy();
    }
    holders_.clear();
    floating_ = false;
    active_ = nullptr;
    overlay_->Hide();
    if (active && GetPageIndex(active) != wxNOT_FOUND)
        SetSelection(static_cast<size_t>(GetPageIndex(active)));
}

void documentArea::arrange(windowArrangement arrangement) {
    if (arrangement == windowArrangement::cascade) {
        cascade();
        return;
    }
    dock();
    // Kept by pointer, because gathering and splitting can change both the selection and the page
    // indices.
    wxWindow* active = GetCurrentPage();
    gather();
    const bool across = arrangement == windowArrangement::tileVertically;
    const wxSize area = GetClientSize();
    const int count = static_cast<int>(GetPageCount());
    // Between two tiles stands the splitter.
    const int gap = m_mgr.GetArtProvider()->GetMetric(wxAUI_DOCKART_SASH_SIZE);
    for (const tileSplit& split : tileSplits(arrangement, count, across ? area.x : area.y, gap)) {
        // In an area of 1200 by 800, an extent of 400 gives 400 by 800 for a split to the right
        // and 1200 by 400 for one to the bottom.
        nextSplit_ = across ? wxSize(split.extent, area.y) : wxSize(area.x, split.extent);
        Split(static_cast<size_t>(split.window), across ? wxRIGHT : wxBOTTOM);
    }
    if (active && GetPageIndex(active) != wxNOT_FOUND)
        SetSelection(static_cast<size_t>(GetPageIndex(active)));
}

} // namespace capture
