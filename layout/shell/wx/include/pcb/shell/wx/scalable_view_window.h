#pragma once
// The window of a scalable view: the engine window of layout/draw/wx, whose input, paints and
// overlays are routed through the view's logic (its bracket, panning, zooming, context menu),
// with the view's 50 ms pan timer, its cursor and its two scroll bars, which show where the
// visible window lies on the board and move it.

#include "pcb/shell/scalable_view.h"
#include "pcb/shell/view_window.h"

#include <pcb/draw/wx_engine_window.h>

#include <wx/scrolbar.h>
#include <wx/timer.h>

#include <memory>

class wxDC;

namespace pcb::wxui {

class ScalableViewWindow : public ViewWindow {
public:
    // Makes the engine window and its scroll bars in a panel of `parent` (`container`) and
    // attaches the view to it.
    ScalableViewWindow(wxWindow* parent, CPCBEditorScalableView& view, CPCBEditorDoc* document,
                       CMainFrame* frame);
    ~ScalableViewWindow() override;
    ScalableViewWindow(const ScalableViewWindow&) = delete;
    ScalableViewWindow& operator=(const ScalableViewWindow&) = delete;

    wxEngineWindow* window() const { return window_; }
    wxWindow* container() const { return container_; }
    wxScrollBar* scrollBar(bool horizontal) const { return horizontal ? horizontal_ : vertical_; }
    CPCBEditorScalableView& view() { return view_; }

    EngineView& engineView() override { return window_->view(); }
    int32_t clientWidth() const override { return window_->clientWidth(); }
    int32_t clientHeight() const override { return window_->clientHeight(); }
    void invalidate() override { window_->invalidate(); }
    void update() override;
    void setPanTimer(bool run) override;
    void showPointer(bool shown) override;
    void capturePointer(bool on) override { window_->capturePointer(on); }
    std::optional<Pixel> pointer() const override;
    void setCursor(const ViewCursor& cursor) override;

private:
    void drawOverlay(wxDC& dc);
    void onScroll(wxScrollEvent& event, bool horizontal);
    CPCBEditorScalableView& view_;
    wxWindow* container_;
    wxEngineWindow* window_;
    wxScrollBar* horizontal_;
    wxScrollBar* vertical_;
    std::unique_ptr<wxTimer> panTimer_;
    ViewCursor cursor_;
    bool pointerHidden_ = false;
    bool settingBars_ = false;
};

} // namespace pcb::wxui
