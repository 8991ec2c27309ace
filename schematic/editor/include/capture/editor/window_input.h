#pragma once
// The mouse, wheel and key input of a schematic drawing window, decoded into the action
// handler's events: window pixels become drawing units (negative window coordinates count as
// 0), a press and release is a click (Control makes it event 4), a move of 2 pixels or more
// from the press point with the left button down is a drag (event 8), a double-click's second
// release is event 3, Shift with the right button gives 9, 10 and 11, and any other move 12.
// The wheel zooms about the pointer without moving the drawing point under it.

#include "graphics/geometry.h"

namespace capture {

class actionMgr;
class schState;

class windowInput {
public:
    explicit windowInput(actionMgr& handler);

    void onLButtonDown(int x, int y, int keys);
    void onLButtonUp(int x, int y, int keys);
    void onLButtonDblClk(int x, int y, int keys);
    void onRButtonDown(int x, int y, int keys);
    // With the context click: a right release in idle mode selects like a left click.
    void onRButtonUp(int x, int y, int keys);
    void onRButtonDblClk();
    void onMouseMove(int x, int y, int keys);
    void onKeyDown(int virtualKey);
    void onMouseWheel(int delta);

    bool leftPending() const { return leftPresses_ != 0; }

private:
    zpoint toDrawing(int x, int y, bool clamp) const;
    void send(int event, int x, int y, int keys, bool clamp);

    actionMgr* handler_;
    int leftPresses_ = 0;
    int rightPresses_ = 0;
    bool leftDouble_ = false;
    bool rightDouble_ = false;
    zpoint lastDown_{};
    zpoint mouse_{};
};

} // namespace capture
