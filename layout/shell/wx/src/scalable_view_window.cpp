/*
 * Shows a board view in a wx panel between two scroll bars and carries events both ways. Input,
 * painting, capture loss and timer ticks reach the view through lambdas set in the constructor,
 * while the view is given this object through attach. The bars work in both directions: the
 * designer's scrolls go to the view and are followed by an immediate repaint, and the engine's
 * positions move the thumbs under a flag that stops them from coming back as scrolls. The
 * destructor cuts these links again.
 */
#include "pcb/shell/wx/scalable_view_window.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"
#include "pcb/shell/wx/wx_shell_host.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace pcb::wxui {

namespace {

wxPoint toWx(Pixel p) {
    return {p.x, p.y};
}

} // namespace

ScalableViewWindow::ScalableViewWindow(wxWindow* parent, CPCBEditorScalableView& view,
                                       CPCBEditorDoc* document, CMainFrame* frame)
    : view_(view), container_(new wxPanel(parent)),
      window_(new wxEngineWindow(container_, view.engineWindow())),
      horizontal_(new wxScrollBar(container_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL)),
      vertical_(new wxScrollBar(container_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL)) {
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableRow(0);
    grid->Add(window_, 1, wxEXPAND);
    grid->Add(vertical_, 0, wxEXPAND);
    grid->Add(horizontal_, 0, wxEXPAND);
    // Fills the fourth cell, the corner where the two bars would meet.
    grid->AddSpacer(0);
    container_->SetSizer(grid);
    for (wxScrollBar* bar : {horizontal_, vertical_})
        bar->SetScrollbar(0, 100, 200, 100);
    for (const bool h : {true, false}) {
        wxScrollBar* bar = h ? horizontal_ : vertical_;
        // h is captured by value because the handler outlives the loop that declares it.
        const auto handler = [this, h](wxScrollEvent& e) { onScroll(e, h); };
        bar->Bind(wxEVT_SCROLL_LINEUP, handler);
        bar->Bind(wxEVT_SCROLL_LINEDOWN, handler);
        bar->Bind(wxEVT_SCROLL_PAGEUP, handler);
        bar->Bind(wxEVT_SCROLL_PAGEDOWN, handler);
        bar->Bind(wxEVT_SCROLL_THUMBTRACK, handler);
        bar->Bind(wxEVT_SCROLL_THUMBRELEASE, handler);
    }
    view_.attach(this, document, frame);
    // The timer sends its events to the engine window, and binding by its id keeps other timers
    // there from panning the view.
    panTimer_ = std::make_unique<wxTimer>(window_);
    window_->Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { view_.onPanTimer(); }, panTimer_->GetId());
    wxEngineWindow::Routing routing;
    // Input can change which cursor applies, so the view is asked again after every event.
    routing.input = [this](const InputEvent& e) {
        view_.onInput(e);
        setCursor(view_.cursorToShow());
    };
    routing.paint = [this] { view_.paint(); };
    routing.overlay = [this](wxDC& dc) { drawOverlay(dc); };
    // Once capture is lost the real button release may never arrive, so a made-up one ends the
    // drag in the view.
    routing.captureLost = [this] {
        InputEvent up;
        up.kind = InputKind::MiddleUp;
        view_.onInput(up);
    };
    // The engine gives position and page in hundredths of the board; the thumb runs over 0..100.
    routing.scrollBars = [this](int32_t hPos, int32_t hPage, int32_t vPos, int32_t vPage) {
        // wx lets a thumb travel to range minus thumb size, so a range of 100 + page keeps
        // positions at 0..100 for any page. With page 25 the range is 125 and the last position
        // 100; a page of 0 is raised to 1.
        const auto set = [](wxScrollBar* bar, int32_t pos, int32_t page) {
            page = std::clamp(page, 1, 100);
            bar->SetScrollbar(std::clamp(pos, 0, 100), page, 100 + page, page);
        };
        // Moving a thumb from here is no scroll of the designer's.
        settingBars_ = true;
        set(horizontal_, hPos, hPage);
        set(vertical_, vPos, vPage);
        settingBars_ = false;
    };
    window_->setRouting(std::move(routing));
}

void ScalableViewWindow::onScroll(wxScrollEvent& event, bool horizontal) {
    if (settingBars_)
        return;
    const wxEventType t = event.GetEventType();
    // wx event types are run-time values, not constants, so a switch cannot select on them. Both
    // thumb events end in the last case.
    const ScrollCode code = t == wxEVT_SCROLL_LINEUP     ? ScrollCode::LineBack
                            : t == wxEVT_SCROLL_LINEDOWN ? ScrollCode::LineForward
                            : t == wxEVT_SCROLL_PAGEUP   ? ScrollCode::PageBack
                            : t == wxEVT_SCROLL_PAGEDOWN ? ScrollCode::PageForward
                                                         : ScrollCode::Thumb;
    // The position is raised to 0 before the cast, as -1 would turn into 4294967295.
    view_.onScroll(horizontal, code, uint32_t(std::max(event.GetPosition(), 0)));
    update();
}

ScalableViewWindow::~ScalableViewWindow() {
    panTimer_->Stop();
    // The routing lambdas hold this object, and the window is not deleted here, so they must go
    // before the object does.
    window_->setRouting({});
    view_.attach(nullptr, view_.document(), view_.frame());
}

void ScalableViewWindow::update() {
    window_->Refresh(false);
    window_->Update();
}

// Asking for a run while the timer is running changes nothing; a restart would put off the next 50
// ms tick.
void ScalableViewWindow::setPanTimer(bool run) {
    if (run && !panTimer_->IsRunning())
        panTimer_->Start(50);
    else if (!run)
        panTimer_->Stop();
}

void ScalableViewWindow::showPointer(bool shown) {
    // Set before setCursor is called, which returns early while the pointer is hidden.
    pointerHidden_ = !shown;
    if (!shown)
        window_->SetCursor(wxCursor(wxCURSOR_BLANK));
    else
        setCursor(cursor_);
}

// The result is relative to the engine window, so it is negative or beyond the window's size when
// the mouse is outside it.
std::optional<Pixel> ScalableViewWindow::pointer() const {
    const wxPoint p = window_->ScreenToClient(wxGetMousePosition());
    return Pixel{p.x, p.y};
}

void ScalableViewWindow::setCursor(const ViewCursor& cursor) {
    // Kept even while hidden, so that showPointer(true) brings back the latest cursor and not the
    // one from before hiding.
    cursor_ = cursor;
    if (pointerHidden_)
        return;
    switch (cursor.kind) {
    case ViewCursor::Kind::Wait:
        window_->SetCursor(wxCursor(wxCURSOR_WAIT));
        return;
    case ViewCursor::Kind::Cross:
        window_->SetCursor(wxCursor(wxCURSOR_CROSS));
        return;
    case ViewCursor::Kind::Help:
        window_->SetCursor(wxCursor(wxCURSOR_QUESTION_ARROW));
        return;
    case ViewCursor::Kind::Forbidden:
        window_->SetCursor(wxCursor(wxCURSOR_NO_ENTRY));
        return;
    // Without a frame, a wx host or a cursor for the handle, this ends in the arrow.
    case ViewCursor::Kind::Tool:
        if (CMainFrame* f = view_.frame())
            if (auto* host = dynamic_cast<WxShellHost*>(&f->host()))
                if (const wxCursor* c = host->cursor(cursor.handle)) {
                    window_->SetCursor(*c);
                    return;
                }
        [[fallthrough]];
    case ViewCursor::Kind::Arrow:
        window_->SetCursor(wxCursor(wxCURSOR_ARROW));
        return;
    }
}

void ScalableViewWindow::drawOverlay(wxDC& dc) {
    if (const auto feedback = view_.zoomDragFeedback()) {
        // The wide black lines go first and the narrow white ones over them, leaving a black edge
        // of about one pixel on both sides.
        for (const auto& [colour, width] : {std::pair{*wxBLACK, 4}, std::pair{*wxWHITE, 2}}) {
            dc.SetPen(wxPen(colour, width));
            for (const auto& line : feedback->lines)
                dc.DrawLine(toWx(line.a), toWx(line.b));
        }
        if (!feedback->label.empty()) {
            dc.SetFont(wxFontInfo(wxSize(0, 18)).Bold().FaceName("Arial"));
            dc.SetBackgroundMode(wxSOLID);
            dc.SetTextBackground(*wxBLACK);
            dc.SetTextForeground(*wxWHITE);
            const wxString label = wxString::FromUTF8(feedback->label);
            const wxSize extent = dc.GetTextExtent(label);
            // The text sits above its anchor: with the anchor at (100, 80) and a text 18 high, it
            // is drawn from (102, 60).
            dc.DrawText(label, feedback->labelAnchor.x + 2, feedback->labelAnchor.y - 2 - extent.y);
            dc.SetBackgroundMode(wxTRANSPARENT);
        }
    }
    if (const auto marker = view_.panMarker()) {
        dc.SetPen(wxPen(*wxWHITE, 1));
        dc.SetBrush(*wxBLACK_BRUSH);
        for (const auto& head : marker->arrowheads) {
            std::vector<wxPoint> points;
            for (const Pixel& p : head)
                points.push_back(toWx(p));
            dc.DrawPolygon(int(points.size()), points.data());
        }
        for (const Pixel& c : marker->circles)
            dc.DrawCircle(toWx(c), 3);
    }
}

} // namespace pcb::wxui
