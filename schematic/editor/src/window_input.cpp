/*
 * Turns raw mouse and key input into editor events. Button presses are mostly just noted, and the
 * release decides what is sent: click, control click or double click. Events pass through send,
 * which stores the key flags, converts the point to drawing coordinates and calls the handler, all
 * under the window's drawing environment.
 */
#include "capture/editor/window_input.h"

#include "capture/draw_env.h"
#include "capture/editor/sch_act.h"
#include "capture/shell/sched_view.h"
#include "capture/wheel_zoom.h"

#include <cstdlib>

namespace capture {

windowInput::windowInput(actionMgr& handler) : handler_(&handler) {}

zpoint windowInput::toDrawing(int x, int y, bool clamp) const {
    // Coordinates arrive as 16-bit values; a captured pointer left of or above the window
    // counts as 0.
    zpoint p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    if (clamp) {
        // An x of 65533 has become -3 by now and ends as 0.
        p.x = p.x < 0 ? 0 : p.x;
        p.y = p.y < 0 ? 0 : p.y;
    }
    // Without a state or a drawing environment the point is returned in window coordinates.
    if (schState* s = handler_->getState())
        if (drawenv* env = s->env()) {
            currentDrawenv scope(env);
            env->deviceToLogical(p);
        }
    return p;
}

void windowInput::send(int event, int x, int y, int keys, bool clamp) {
    schState* s = handler_->getState();
    if (!s)
        return;
    s->keyFlags = keys;
    drawenv* env = s->env();
    currentDrawenv scope(env);
    handler_->doAction(event, toDrawing(x, y, clamp));
}

void windowInput::onLButtonDown(int x, int y, int keys) {
    lastDown_ = {x, y};
    leftDouble_ = false;
    if (schState* s = handler_->getState()) {
        s->pressPoint = toDrawing(x, y, true);
        s->keyFlags = keys;
    }
    ++leftPresses_;
}

void windowInput::onLButtonUp(int x, int y, int keys) {
    // A release whose press was not seen here, such as one begun in another window, sends nothing.
    if (leftPresses_ == 0) {
        leftDouble_ = false;
        return;
    }
    if (leftDouble_) {
        leftPresses_ = 0;
        leftDouble_ = false;
        send(actevent::doubleClick, x, y, keys, false);
        return;
    }
    leftPresses_ = 0;
    send((keys & keyflag::control) ? actevent::controlClick : actevent::click, x, y, keys, true);
}

// Arrives in place of the second press, so it sets the count itself; without it the release would
// be ignored.
void windowInput::onLButtonDblClk(int, int, int) {
    leftDouble_ = true;
    leftPresses_ = 1;
}

void windowInput::onRButtonDown(int x, int y, int keys) {
    if (schState* s = handler_->getState())
        s->keyFlags = keys;
    if (keys & keyflag::shift) {
        lastDown_ = {x, y};
        if (schState* s = handler_->getState())
            s->pressPoint = toDrawing(x, y, true);
        send(actevent::shiftRightPress, x, y, keys, true);
    }
    ++rightPresses_;
    rightDouble_ = false;
}

void windowInput::onRButtonUp(int x, int y, int keys) {
    // The release that ends a double click is swallowed, so it does not select a second time.
    if (rightDouble_) {
        rightDouble_ = false;
        return;
    }
    rightPresses_ = 0;
    if (keys & keyflag::shift)
        send(actevent::shiftRightRelease, x, y, keys, true);
    // The context click: in idle mode the right release selects like a click.
    if (schState* s = handler_->getState(); s && s->mode == actmode::idle)
        send(actevent::click, x, y, 0, true);
}

void windowInput::onRButtonDblClk() {
    rightDouble_ = true;
}

void windowInput::onMouseMove(int x, int y, int keys) {
    mouse_ = {x, y};
    // A move between the double click and its release turns that release into a plain click.
    leftDouble_ = false;
    const bool shiftRight = rightPresses_ != 0 && (keys & keyflag::shift);
    int event = actevent::move;
    if (leftPresses_ != 0 || shiftRight) {
        // Small jitter is not a drag: pressed at (100, 100), a move to (101, 99) sends nothing,
        // one to (102, 100) does. The distance is measured from the press, not from the last move.
        if (std::abs(x - lastDown_.x) < 2 && std::abs(y - lastDown_.y) < 2)
            return;
        event = shiftRight ? actevent::shiftRightDrag : actevent::drag;
    }
    send(event, x, y, keys, true);
}

void windowInput::onKeyDown(int virtualKey) {
    if (virtualKey == vkey::escape) {
        // Escape acts as a right release at the last known pointer position, with no keys held.
        onRButtonUp(mouse_.x, mouse_.y, 0);
        return;
    }
    schState* s = handler_->getState();
    currentDrawenv scope(s ? s->env() : nullptr);
    handler_->onKeyDown(virtualKey);
}

void windowInput::onMouseWheel(int delta) {
    schState* s = handler_->getState();
    drawenv* env = s ? s->env() : nullptr;
    if (!env)
        return;
    wheelZoom(*env, mouse_, delta);
    env->invalidate(nullptr, true);
}

} // namespace capture
