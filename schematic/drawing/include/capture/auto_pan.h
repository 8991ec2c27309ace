#pragma once
// The auto-pan controller: while the user drags in a drawing window, holding the mouse near an
// edge scrolls the window that way at a steady pace, with a cursor pointing where it goes. One
// controller serves every window; the windows report their mouse moves and its timer.
//
// Zones, clockwise from the top: 1 top, 2 top right, 3 right, 4 bottom right, 5 bottom,
// 6 bottom left, 7 left, 8 top left; 0 none.

#include "capture/gr_window.h"

#include <cstdint>

namespace capture {

class cursorMgr;

// No timer could be had from the system.
inline constexpr int32_t msgNoMoreTimers = 419;

class autoPan {
public:
    // edgeSize: the edge zones in half-percent of the larger screen dimension (0-5, larger
    // values are 5); delay: milliseconds before the first scroll (0-5000), later scrolls every
    // half of it; outsideMode: scroll only once the mouse has left the window through a zone.
    autoPan(uint32_t edgeSize, int32_t delay, int32_t timerEvent, bool outsideMode, zpoint screenSize,
            cursorMgr* cursors = nullptr);

    void setEdgeSize(uint32_t size);
    void setDelay(int32_t milliseconds);
    void setEnabled(bool on) { enabled_ = on; }

    int32_t edgeSize() const { return edgeSize_; }
    int32_t edgeWidth() const { return edgeWidth_; }
    int32_t delay() const { return delay_; }
    int32_t zone() const { return zone_; }
    windowHost* window() const { return window_; }
    int32_t timerId() const { return timerId_; }
    int32_t savedCursor() const { return savedCursor_; }

    // 0, or msgNoMoreTimers when the system has no timer left; without a window nothing starts.
    int32_t startTimer(int32_t milliseconds);
    void killTimer();
    // Back to idle: no timer, no window, no drag, zone 0, the saved cursor back.
    void stop();

    // The zone of a client point of the watched window; past tells that the mouse has gone
    // over the edge while dragging.
    int32_t zoneAt(int32_t x, int32_t y, bool& past);
    // The cursor of the zone, or the saved one back in zone 0.
    int32_t updateCursor();
    // A mouse move in a window, with the button held or not; answers the zone.
    int32_t onMouseMove(windowHost* window, int32_t x, int32_t y, bool dragging);
    // A timer tick: -1 when it is not this controller's timer, else 0.
    int32_t onTimer(int32_t timerId);

private:
    int32_t edgeSize_ = 1;
    int32_t edgeWidth_ = 0;
    int32_t delay_ = 1000;
    bool enabled_ = true;
    int32_t zone_ = 0;
    windowHost* window_ = nullptr;
    bool dragging_ = false;
    bool leftWindow_ = false;
    bool inTick_ = false;
    bool outsideMode_ = false;
    int32_t timerId_ = 0;
    int32_t timerEvent_ = 2;
    int32_t savedCursor_ = -1;
    zpoint screen_{};
    cursorMgr* cursors_ = nullptr;
};

} // namespace capture
