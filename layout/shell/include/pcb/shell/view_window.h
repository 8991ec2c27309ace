#pragma once
// What a scalable view asks of the window it is shown in: its drawing record (whose device is
// the window's raster), the client size, repaints, the pan timer, the pointer and the cursor.
// The wx back end implements it over the engine window of layout/draw/wx; HeadlessViewWindow
// draws into an image of its own for tests, batch runs and benchmarks.

#include "pcb/draw/canvas.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace pcb {

struct Pixel {
    int32_t x = 0, y = 0;
    bool operator==(const Pixel&) const = default;
};

// The mouse cursor a view shows: a stock shape, or a cursor of the frame's cursor manager.
struct ViewCursor {
    enum class Kind { Arrow, Wait, Cross, Help, Forbidden, Tool } kind = Kind::Arrow;
    int handle = 0; // the cursor manager's cursor of a Tool cursor
    bool operator==(const ViewCursor&) const = default;
};

class ViewWindow {
public:
    virtual ~ViewWindow() = default;
    virtual EngineView& engineView() = 0;
    virtual int32_t clientWidth() const = 0;
    virtual int32_t clientHeight() const = 0;
    // The whole view is painted again at the next paint; update() runs a pending paint now.
    virtual void invalidate() = 0;
    virtual void update() = 0;
    // The pan timer: the view's onPanTimer() every 50 ms while it runs.
    virtual void setPanTimer(bool run) = 0;
    virtual void showPointer(bool shown) = 0;
    virtual void capturePointer(bool on) = 0;
    // The pointer in client pixels (outside the client area too); nothing when unknown.
    virtual std::optional<Pixel> pointer() const = 0;
    virtual void setCursor(const ViewCursor& cursor) = 0;
};

// A view window without a display: the view draws into an image of the given size.
class HeadlessViewWindow : public ViewWindow {
public:
    HeadlessViewWindow(int32_t width, int32_t height);
    EngineView& engineView() override { return view_; }
    int32_t clientWidth() const override { return device_->clientWidth(); }
    int32_t clientHeight() const override { return device_->clientHeight(); }
    void invalidate() override { ++invalidations; }
    void update() override { ++updates; }
    void setPanTimer(bool run) override { panTimer = run; }
    void showPointer(bool shown) override { pointerShown = shown; }
    void capturePointer(bool on) override { captured = on; }
    std::optional<Pixel> pointer() const override { return pointerAt; }
    void setCursor(const ViewCursor& c) override { cursor = c; }
    ImageDevice& device() { return *device_; }

    int invalidations = 0, updates = 0;
    bool panTimer = false, pointerShown = true, captured = false;
    std::optional<Pixel> pointerAt;
    ViewCursor cursor;

private:
    std::unique_ptr<ImageDevice> device_;
    EngineView view_;
};

} // namespace pcb
