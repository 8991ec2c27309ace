#pragma once
// An engine view in a wxWidgets window: the window back end of the board drawing. The engine
// draws into a backing raster of the window's size (the same pixel raster the image back end
// uses, so XOR feedback drawn twice is gone); a paint runs the engine's paint hook when the
// view was invalidated and then shows the raster. Mouse presses, moves and keys become the
// engine window's input events.

#include <pcb/draw/canvas.h>
#include <pcb/draw/engine_window.h>

#include <wx/window.h>

#include <functional>
#include <memory>
#include <set>

class wxDC;

namespace pcb {

class wxEngineWindow : public wxWindow, public ViewDevice {
public:
    // `window` is the engine window record the view belongs to (not owned).
    wxEngineWindow(wxWindow* parent, EngineWindow& window, wxWindowID id = wxID_ANY,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~wxEngineWindow() override;

    EngineView& view() { return view_; }
    // Makes this view the engine's current one (the window procedure does it for each event).
    void makeCurrent();
    // The backing raster as the window shows it.
    capture::deviceContext& backing() { return *backing_; }

    // ---- ViewDevice ----
    capture::deviceContext* acquire() override { return backing_.get(); }
    void release() override { Refresh(false); }
    int32_t clientWidth() const override;
    int32_t clientHeight() const override;
    void invalidate() override;
    void scroll(int32_t dx, int32_t dy) override;
    void movePointer(int32_t x, int32_t y) override;
    void capturePointer(bool on) override;
    void setScrollBars(int32_t hPos, int32_t hPage, int32_t vPos, int32_t vPage) override;

    // A shell that runs the view's input and paint through logic of its own (its engine-command
    // bracket, panning, zooming) installs these. Without them an event goes to the engine's
    // window procedure, and a paint of an invalidated view runs the engine's paint hook.
    struct Routing {
        std::function<void(const InputEvent&)> input;
        std::function<void()> paint;        // draws the view into the backing raster
        std::function<void(wxDC&)> overlay; // drawn over the shown raster at every paint
        std::function<void()> captureLost;  // the mouse was taken away during a drag
        // The engine's scroll bar positions and pages (0..100), for scroll bars the shell shows.
        std::function<void(int32_t hPos, int32_t hPage, int32_t vPos, int32_t vPage)> scrollBars;
    };
    void setRouting(Routing routing) { routing_ = std::move(routing); }

    // Paints done by the engine (for tests).
    int paints = 0;

private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void onMouse(wxMouseEvent& event);
    void onKey(wxKeyEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void makeBacking();
    void deliver(const InputEvent& event);

    EngineView view_;
    std::unique_ptr<capture::deviceContext> backing_;
    bool repaintPending_ = true;
    std::set<int> keysDown_;
    Routing routing_;
};

} // namespace pcb
