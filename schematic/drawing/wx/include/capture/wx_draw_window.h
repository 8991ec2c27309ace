#pragma once
// A drawing window of the editors on wxWidgets: it owns a window environment (grWindow) and is
// its host. Drawing goes into a backing image of the window's size; a paint shows the image,
// after asking the owner to redraw the parts that were invalidated. So immediate drawing (drag
// images in the inverting modes) acts on pixels of ours, and drawing such an image twice takes
// it away again, which wxWidgets' own XOR on GTK does not do.

#include <capture/gr_window.h>

#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <map>
#include <memory>

class wxDC;

namespace capture {

class wxDrawWindow : public wxWindow, public windowHost {
public:
    // `style` adds to the window's own (wxHSCROLL | wxVSCROLL: scroll bars).
    explicit wxDrawWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = 0);
    ~wxDrawWindow() override;

    grWindow& env() { return *env_; }
    // What the owner draws when the window needs it: between beginDraw(drawForPaint) and
    // endDraw on env(), the area it is given.
    void setPaintHandler(std::function<void(grWindow& env)> paint) { paint_ = std::move(paint); }
    // Ticks of the timers the environment's users set (the auto-pan controller).
    void setTimerHandler(std::function<void(int32_t id)> tick) { tick_ = std::move(tick); }
    // Who scrolls for the scroll-bar codes of scrollByCodes (the auto-pan controller's steps);
    // without one the window scrolls by a grid step or a page itself.
    void setScrollHandler(std::function<void(int32_t horizontal, int32_t vertical)> scroll) {
        scroll_ = std::move(scroll);
    }
    // The scroll bars (of a window made with them) at positions 0..100.
    void showScrollPositions(zpoint positions);
    // The backing image as the window shows it.
    deviceContext& backing() { return *backing_; }

    // ---- windowHost ----
    zpoint clientSize() override;
    deviceCaps screenCaps() override;
    deviceContext* acquireDC() override;
    void releaseDC(deviceContext* dc) override;
    deviceContext* measuringDC() override { return backing_.get(); }
    deviceContext* beginPaint(zbox& area) override;
    void invalidate(const zbox* area, bool erase) override;
    void update() override;
    bool hasFocus() override;
    zpoint cursorPosition() override;
    void setCursorPosition(const zpoint& client) override;
    zpoint thumbSize() override;
    bool putImageOnClipboard(const deviceContext& image) override;
    void scrollByCodes(int32_t horizontal, int32_t vertical) override;
    int32_t setTimer(int32_t event, int32_t milliseconds) override;
    void killTimer(int32_t id) override;

private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void onTimer(wxTimerEvent& event);
    void makeBacking();
    // The owner's paint of the area waiting for it, into the backing image.
    void paintBacking();

    std::unique_ptr<deviceContext> backing_;
    std::unique_ptr<grWindow> env_;
    std::function<void(grWindow&)> paint_;
    std::function<void(int32_t)> tick_;
    std::function<void(int32_t, int32_t)> scroll_;
    zbox redraw_{};
    bool redrawPending_ = true;
    zbox paintArea_{};
    std::map<int32_t, std::unique_ptr<wxTimer>> timers_;
};

} // namespace capture
