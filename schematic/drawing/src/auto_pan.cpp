/*
 * Scrolls a window while the pointer rests in a band along its edge. onMouseMove works out the
 * zone under the pointer, shows that zone's cursor and starts a timer; onTimer checks that the
 * pointer is still in the same zone, scrolls one step and starts the timer again. Window, zone,
 * timer id and saved cursor are shared between the two, and stop() clears them together and puts
 * the earlier cursor back.
 */
#include "capture/auto_pan.h"

#include <capture/cursor_mgr.h>

#include <algorithm>

namespace capture {

namespace {

// The directional cursor of each zone (cursor manager indexes 5-12).
constexpr int32_t zoneCursor[9] = {-1, 5, 6, 8, 11, 9, 10, 12, 7};
// The scroll-bar codes of a step toward each zone: 2 a page left or up, 3 a page right or down.
constexpr int32_t zoneScroll[9][2] = {{-1, -1}, {-1, 2}, {3, 2},  {3, -1}, {3, 3},
                                      {-1, 3},  {2, 3},  {2, -1}, {2, 2}};

bool isPanCursor(int32_t index) {
    return index >= 5 && index <= 12;
}

} // namespace

autoPan::autoPan(uint32_t edgeSize, int32_t delay, int32_t timerEvent, bool outsideMode, zpoint screenSize,
                 cursorMgr* cursors)
    : outsideMode_(outsideMode), timerEvent_(timerEvent), screen_(screenSize), cursors_(cursors) {
    setEdgeSize(edgeSize);
    setDelay(delay);
}

// Sizes above 5 count as 5. The band is the longer screen side times size / 200, so 1920 by 1080
// with size 5 gives 48 pixels; screen_ has to be set before.
void autoPan::setEdgeSize(uint32_t size) {
    edgeSize_ = static_cast<int32_t>(std::min<uint32_t>(size, 5));
    edgeWidth_ = std::max(screen_.x, screen_.y) * edgeSize_ / 200;
}

void autoPan::setDelay(int32_t milliseconds) {
    delay_ = std::clamp(milliseconds, 0, 5000);
}

int32_t autoPan::startTimer(int32_t milliseconds) {
    if (!window_)
        return 0;
    timerId_ = window_->setTimer(timerEvent_, milliseconds);
    return timerId_ ? 0 : msgNoMoreTimers;
}

void autoPan::killTimer() {
    if (timerId_ && window_)
        window_->killTimer(timerId_);
    timerId_ = 0;
}

// The timer goes first because killTimer needs window_, and zone_ is 0 before updateCursor so that
// the saved cursor comes back.
void autoPan::stop() {
    killTimer();
    window_ = nullptr;
    dragging_ = false;
    zone_ = 0;
    updateCursor();
}

// Zones run clockwise from 1 at the top to 8 at the top left; 0 is none. In an 800 by 600 window
// with a 48 pixel band, (10, 590) is zone 6. Positions outside the window count just during a
// drag.
int32_t autoPan::zoneAt(int32_t x, int32_t y, bool& past) {
    past = false;
    if (!window_)
        return 0;
    const zpoint size = window_->clientSize();
    const bool inside = x >= 0 && x < size.x && y >= 0 && y < size.y;
    if (!dragging_ && !inside)
        return 0;
    const int32_t e = edgeWidth_;
    const bool left = x < e, right = x >= size.x - e;
    const bool top = y < e, bottom = y >= size.y - e;
    int32_t zone = 0;
    if (left)
        zone = top ? 8 : bottom ? 6 : 7;
    else if (right)
        zone = top ? 2 : bottom ? 4 : 3;
    else if (top)
        zone = 1;
    else if (bottom)
        zone = 5;
    if (zone != 0 && dragging_)
        past = outsideMode_ ? !inside : (x <= 0 || x > size.x || y <= 0 || y > size.y);
    return zone;
}

int32_t autoPan::updateCursor() {
    if (!cursors_)
        return 0;
    if (zone_ >= 1 && zone_ <= 8)
        return cursors_->setCursor(zoneCursor[zone_]);
    int32_t result = 0;
    // A cursor set by other code in the meantime is left as it is.
    if (savedCursor_ >= 0 && isPanCursor(cursors_->currentIndex()))
        result = cursors_->setCursor(savedCursor_);
    savedCursor_ = -1;
    return result;
}

int32_t autoPan::onMouseMove(windowHost* window, int32_t x, int32_t y, bool dragging) {
    if (!enabled_) {
        zone_ = 0;
        return 0;
    }
    if (inTick_)
        return zone_;
    if (window != window_) {
        killTimer();
        window_ = window;
    }
    if (!window_ || !window_->hasFocus()) {
        stop();
        return zone_;
    }
    dragging_ = dragging;
    const int32_t before = zone_;
    bool past = false;
    zone_ = zoneAt(x, y, past);
    if (past) {
        if (outsideMode_) {
            stop();
        } else {
            // killTimer sets timerId_ to 0, so onTimer(0) passes its id check and steps at once.
            killTimer();
            onTimer(0);
        }
        return zone_;
    }
    if (zone_ != before) {
        // Saved on entry from zone 0; between two zones the current cursor is already a pan
        // cursor.
        if (before == 0 && cursors_)
            savedCursor_ = cursors_->currentIndex();
        updateCursor();
        if (zone_ != 0)
            startTimer(delay_);
        else
            killTimer();
    }
    return zone_;
}

int32_t autoPan::onTimer(int32_t timerId) {
    if (timerId != timerId_)
        return -1;
    if (!window_)
        return 0;
    inTick_ = true;
    const zpoint cursor = window_->cursorPosition();
    bool past = false;
    if (window_->hasFocus() && zoneAt(cursor.x, cursor.y, past) == zone_) {
        if (past)
            leftWindow_ = true;
        if (zone_ >= 1 && zone_ <= 8)
            window_->scrollByCodes(zoneScroll[zone_][0], zoneScroll[zone_][1]);
        if (past) {
            leftWindow_ = false;
            stop();
        } else {
            // The first step waits delay_, later ones half of it: 400, then 200 milliseconds.
            startTimer(delay_ / 2);
        }
    } else {
        stop();
    }
    inTick_ = false;
    return 0;
}

} // namespace capture
