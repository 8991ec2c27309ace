#include "pcb/shell/wx/scalable_view_window.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"
#include "pcb/shell/wx/wx_shell_host.h"

#include <wx/dc.h>
#include <wx/utils.h>

namespace pcb::wxui {

namespace {

wxPoint toWx(Pixel p) {
    return {p.x, p.y};
}

} // namespace

ScalableViewWindow::ScalableViewWindow(wxWindow* parent, CPCBEditorScalableView& view,
                                       CPCBEditorDoc* document, CMainFrame* frame)
    : view_(view), window_(new wxEngineWindow(parent, view.engineWindow())) {
    view_.attach(this, document, frame);
    panTimer_ = std::make_unique<wxTimer>(window_);
    window_->Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { view_.onPanTimer(); }, panTimer_->GetId());
    wxEngineWindow::Routing routing;
    routing.input = [this](const InputEvent& e) {
        view_.onInput(e);
        setCursor(view_.cursorToShow());
    };
    routing.paint = [this] { view_.paint(); };
    routing.overlay = [this](wxDC& dc) { drawOverlay(dc); };
    routing.captureLost = [this] {
        InputEvent up;
        up.kind = InputKind::MiddleUp;
        view_.onInput(up);
    };
    window_->setRouting(std::move(routing));
}

ScalableViewWindow::~ScalableViewWindow() {
    panTimer_->Stop();
    window_->setRouting({});
    view_.attach(nullptr, view_.document(), view_.frame());
}

void ScalableViewWindow::update() {
    window_->Refresh(false);
    window_->Update();
}

void ScalableViewWindow::setPanTimer(bool run) {
    if (run && !panTimer_->IsRunning())
        panTimer_->Start(50);
    else if (!run)
        panTimer_->Stop();
}

void ScalableViewWindow::showPointer(bool shown) {
    pointerHidden_ = !shown;
    if (!shown)
        window_->SetCursor(wxCursor(wxCURSOR_BLANK));
    else
        setCursor(cursor_);
}

std::optional<Pixel> ScalableViewWindow::pointer() const {
    const wxPoint p = window_->ScreenToClient(wxGetMousePosition());
    return Pixel{p.x, p.y};
}

void ScalableViewWindow::setCursor(const ViewCursor& cursor) {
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
