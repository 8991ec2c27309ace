#pragma once
// The middle mouse button of a drawing window: held, it pans the view towards the pointer at
// every tick of a 50 ms timer, by the distance between the press point and the pointer; held
// with Shift, it drags a zoom: upwards zooms in to a rectangle of the window's aspect around
// the press point, downwards zooms out (a drag of 30 pixels keeps the scale, 60 halves it).
// Positions are window pixels; the feedback geometry is what the window draws over its frozen
// picture while the button is held.

#include "graphics/geometry.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace capture {

class deviceContext;
class drawenv;

struct dragZoomFeedback {
    std::vector<std::pair<zpoint, zpoint>> segments;
    std::string ratio; // "6.00 : 1" or "1 : 2.00"
    zpoint anchor{};
    bool showRatio = false;
};

class middleButtonTool {
public:
    static constexpr int panTimerId = 111;
    static constexpr int panIntervalMs = 50;
    enum class mode { idle, panning, dragZoom };

    // A press: with Shift a drag-zoom, else a pan (true: start the pan timer, which a second
    // press while panning does not start again).
    bool press(const zpoint& at, bool shift);
    void move(const zpoint& at) { mouse_ = at; }
    // The release; a drag-zoom zooms the environment (between begin and end of drawing).
    // Answers the mode that ended.
    mode release(drawenv* env, const zpoint& client);
    // One tick of the pan timer: scrolls the environment by the pointer's distance from the
    // press point, in drawing units.
    void panTick(drawenv& env) const;

    mode state() const { return mode_; }
    const zpoint& pressPoint() const { return press_; }
    const zpoint& mousePoint() const { return mouse_; }
    // The feedback of the drag-zoom for a window of that client size (false: none to draw).
    bool feedback(const zpoint& client, dragZoomFeedback& out) const;

    // The geometry, for a press point and a pointer in a window of W x H pixels.
    static bool zoomInBox(const zpoint& client, const zpoint& press, const zpoint& mouse,
                          dragZoomFeedback& out);
    static bool zoomOutBox(const zpoint& client, const zpoint& press, const zpoint& mouse,
                           dragZoomFeedback& out);
    // The window rectangle an upward drag zooms to; none for a window without area.
    static std::optional<zbox> zoomInRect(const zpoint& client, const zpoint& press, const zpoint& mouse);

private:
    mode mode_ = mode::idle;
    bool timerRunning_ = false;
    zpoint press_{};
    zpoint mouse_{};
};

// What the window draws while the button is held, in window pixels on its picture: the pan
// indicator (four grey arrows and a dot around the press point, an arrowhead at the pointer
// pointing the way the view moves) and the drag-zoom's lines (white with a black border) with
// the ratio text (bold, white on black) above its anchor.
void drawPanIndicator(deviceContext& dc, const zpoint& press, const zpoint& mouse);
void drawDragZoomFeedback(deviceContext& dc, const dragZoomFeedback& feedback);

} // namespace capture
