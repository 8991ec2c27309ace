#pragma once
// The drawing environments of windows: grWindow draws a window on screen, both when the window
// asks to be repainted and at any other moment (dragging, rubber bands, highlighting), with
// nested begin/end pairs, zoom with centring, scrolling (also left of and above drawing
// coordinate 0 as far as the scroll limits allow), keeping a dragged point in view, the
// background with its grid dots, clipboard copy and selection handles. grODWin draws into a
// device context its owner attaches (previews of dialogs); grImage is one on an image of its
// own, which is how pages are drawn without a window.
//
// A window reaches the window system only through its host (windowHost): the wxWidgets host
// of the editors, or memoryWindowHost in batch runs and tests. A host keeps a backing image of
// the window: drawing goes into it, and the window shows it. So raster operations (the
// inverting drag images) act on pixels of ours and drawing an image twice in XOR mode takes it
// away again.

#include "capture/gr_msw_base.h"

#include <memory>
#include <vector>

namespace capture {

// What a paint hands the environment: the surface and the area to repaint in pixels.
struct paintRecord {
    deviceContext* dc = nullptr;
    zbox area{};
};

class windowHost {
public:
    virtual ~windowHost() = default;
    // The client area in pixels.
    virtual zpoint clientSize() = 0;
    // The screen the window is on: its size, resolution and millimetres.
    virtual deviceCaps screenCaps() = 0;
    // A device context that draws on the window now; what is drawn shows once it is released.
    virtual deviceContext* acquireDC() = 0;
    virtual void releaseDC(deviceContext* dc) = 0;
    // A device context that measures texts between drawings (the hit tests of the pointer), on
    // which nothing is drawn; null when there is none.
    virtual deviceContext* measuringDC() { return nullptr; }
    // The device context of a paint and the area to repaint; null when there is none.
    virtual deviceContext* beginPaint(zbox& area) = 0;
    // Asks for a repaint of an area in pixels (null: the whole window).
    virtual void invalidate(const zbox* area, bool erase) = 0;
    // Runs a pending repaint now.
    virtual void update() = 0;
    virtual bool hasFocus() = 0;
    // The mouse position in client pixels, and moving it there.
    virtual zpoint cursorPosition() = 0;
    virtual void setCursorPosition(const zpoint& client) = 0;
    // Width of a horizontal scroll-bar thumb and height of a vertical one, in pixels.
    virtual zpoint thumbSize() { return {16, 16}; }
    // The navigation pane and the status bar show the new view.
    virtual void refreshNavigation() {}
    // Puts an image on the clipboard; false when the clipboard could not be had.
    virtual bool putImageOnClipboard(const deviceContext& image) = 0;
    // Scrolls by one step or page, by scroll-bar codes (-1: not on that axis).
    virtual void scrollByCodes(int32_t horizontal, int32_t vertical) { (void)horizontal, (void)vertical; }
    // A timer of the window under an event number that ticks every so many milliseconds
    // (replacing one of the same event); its id, 0 when the system has none left.
    virtual int32_t setTimer(int32_t event, int32_t milliseconds) {
        (void)event, (void)milliseconds;
        return 0;
    }
    virtual void killTimer(int32_t id) { (void)id; }
};

class grWindow : public grMSWBase {
public:
    explicit grWindow(windowHost* host);
    ~grWindow() override;

    windowHost* host() const { return host_; }
    const zpoint& overscroll() const { return overscroll_; }
    const zpoint& scrollLimit() const { return scrollLimit_; }
    int32_t nesting() const { return nesting_; }
    int32_t immediateCount() const { return immediate_; }
    const paintRecord& paint() const { return paint_; }

    void getVisibleArea(zpoint* origin, zpoint* extent) override;
    void getDeviceSizeMm(int32_t& width, int32_t& height) override;
    int32_t setUnits(int32_t code, int32_t size) override;
    int32_t beginDraw(int32_t kind, zbox* paintRect, paintRecord* record) override;
    int32_t endDraw(bool release, bool invalidateAll) override;
    void setZoom(int32_t step, const zpoint* centre) override;
    int32_t scrollToPoint(const zpoint& point) override;
    void scrollBy(int32_t dx, int32_t dy) override;
    int32_t fillBackground(const zbox* rect) override;
    void setScrollOrigin(int32_t x, int32_t y) override;
    int32_t drawGrid(const zbox* rect) override;
    // Between drawings a text is measured on the host's measuring device context, so that
    // texts keep their size for the hit tests of the pointer.
    textMetrics measureText(std::string_view text, int32_t size, int32_t angle, const fontSpec* font = nullptr,
                            bool narrowOff = false) override;
    int32_t copyToClipboard(const zbox& rect) override;
    void invalidate(const zbox* box, bool erase) override;
    void updateWindow() override;
    int32_t fillBackgroundOn(deviceContext* dc, const zbox& rect) override;
    int32_t drawHandle(const zpoint& point, int32_t width, int32_t height) override;
    zpoint getClientSize() override;

protected:
    deviceCaps currentCaps() const override;
    // Puts the device context with the drawing state of a fresh drawing on it.
    void prepareDC();
    void applyDeviceScrollOrigin();

    windowHost* host_;
    int32_t nesting_ = 0;
    int32_t immediate_ = 0;
    paintRecord paint_;
    int32_t dcKind_ = drawNow;
    bool dcAcquired_ = false;
    struct savedDC {
        deviceContext* dc;
        int32_t kind;
        bool acquired;
    };
    std::vector<savedDC> saved_;
    zpoint overscroll_{};
    zpoint scrollLimit_{};
};

// A window environment on a device context its owner supplies.
class grODWin : public grWindow {
public:
    explicit grODWin(windowHost* host = nullptr) : grWindow(host) {}

    int32_t beginDraw(int32_t kind, zbox* paintRect, paintRecord* record) override;
    int32_t endDraw(bool release, bool invalidateAll) override;
    void setZoom(int32_t step, const zpoint* centre) override;
    void getDeviceSizeMm(int32_t& width, int32_t& height) override;
    zpoint getClientSize() override;

protected:
    deviceCaps currentCaps() const override;

private:
    deviceContext* attached_ = nullptr;
    friend class grImage;
};

// An owner-drawn environment on an image of its own, of width × height pixels, filled with
// the background colour. At zoom 100 one drawing unit is one pixel; setVisibleArea and the
// zoom change that as on a window.
class grImage : public grODWin {
public:
    grImage(int32_t width, int32_t height, int32_t dpi = 96);
    deviceContext& image() { return *image_; }
    // Draws the visible area of the environment into the image: begin, the caller's drawing,
    // end. Answers the image.
    template <class Fn> deviceContext& render(Fn&& draw) {
        beginDraw(drawNow, nullptr, nullptr);
        draw();
        endDraw(false, false);
        return *image_;
    }

private:
    std::unique_ptr<deviceContext> image_;
};

// A window host without a window: a backing image of a given client size, a fixed screen,
// and a record of the requests the environment made. Batch runs and tests use it.
class memoryWindowHost : public windowHost {
public:
    memoryWindowHost(int32_t width, int32_t height, deviceCaps screen = defaultScreen());
    static deviceCaps defaultScreen();

    zpoint clientSize() override { return client_; }
    deviceCaps screenCaps() override { return screen_; }
    deviceContext* acquireDC() override;
    void releaseDC(deviceContext* dc) override;
    deviceContext* measuringDC() override { return backing_.get(); }
    deviceContext* beginPaint(zbox& area) override;
    void invalidate(const zbox* area, bool erase) override;
    void update() override { ++updates; }
    bool hasFocus() override { return focused; }
    zpoint cursorPosition() override { return cursor; }
    void setCursorPosition(const zpoint& client) override { cursor = client; }
    zpoint thumbSize() override { return thumb; }
    void refreshNavigation() override { ++navigationRefreshes; }
    bool putImageOnClipboard(const deviceContext& image) override;
    void scrollByCodes(int32_t horizontal, int32_t vertical) override;
    int32_t setTimer(int32_t event, int32_t milliseconds) override;
    void killTimer(int32_t id) override;

    deviceContext& backing() { return *backing_; }
    void resize(int32_t width, int32_t height);

    bool focused = true;
    zpoint cursor{};
    zpoint thumb{16, 16};
    int32_t acquired = 0;
    int32_t released = 0;
    int32_t updates = 0;
    int32_t navigationRefreshes = 0;
    // Every invalidation as it came: the area (empty for the whole window) and the erase flag.
    std::vector<std::pair<zbox, bool>> invalidations;
    std::vector<std::pair<int32_t, int32_t>> scrolls;
    std::unique_ptr<deviceContext> clipboard;
    bool clipboardFails = false;
    // The running timer's event and interval (0 when none runs); timersFail refuses timers.
    int32_t timerEvent = 0;
    int32_t timerInterval = 0;
    bool timersFail = false;

private:
    zpoint client_;
    deviceCaps screen_;
    std::unique_ptr<deviceContext> backing_;
    zbox pending_{};
};

} // namespace capture
