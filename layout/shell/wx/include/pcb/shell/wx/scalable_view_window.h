#pragma once
// The window of a scalable view: the engine window of layout/draw/wx, whose input, paints and
// overlays are routed through the view's logic (its bracket, panning, zooming, context menu),
// with the view's 50 ms pan timer and its cursor.

#include "pcb/shell/scalable_view.h"
#include "pcb/shell/view_window.h"

#include <pcb/draw/wx_engine_window.h>

#include <wx/timer.h>

#include <memory>

class wxDC;

namespace pcb::wxui {

class ScalableViewWindow : public ViewWindow {
public:
    // Makes the engine window as a child of `parent` and attaches the view to it.
    ScalableViewWindow(wxWindow* parent, CPCBEditorScalableView& view, CPCBEditorDoc* document,
                       CMainFrame* frame);
    ~ScalableViewWindow() override;
    ScalableViewWindow(const ScalableViewWindow&) = delete;
    ScalableViewWindow& operator=(const ScalableViewWindow&) = delete;

    wxEngineWindow* window() const { return window_; }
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
    CPCBEditorScalableView& view_;
    wxEngineWindow* window_;
    std::unique_ptr<wxTimer> panTimer_;
    ViewCursor cursor_;
    bool pointerHidden_ = false;
};

} // namespace pcb::wxui
