#pragma once
// The part editor's action handler: the gestures of a part editor window (event codes with a
// point in the window's drawing units) turned into edits of the symbol, by a table of
// (mode, event) -> action and next mode. The drawing commands only set the mode the gesture
// starts in (symCommands); the table leads back to mode 1 (select).
//
// Every edit of the symbol is remembered first, so undo steps through gestures one by one.

#include "capture/part_editor/sym_state.h"
#include "graphics/geometry.h"

#include <cstdint>
#include <functional>

namespace capture {

class symCommands;

// Event codes of the window.
namespace symevent {
inline constexpr int release = 0;     // left button released without Ctrl
inline constexpr int deselect = 1;    // deselect the item at the point
inline constexpr int cancel = 2;      // Esc, or another window became current
inline constexpr int doubleClick = 3; // left button released after a double click
inline constexpr int ctrlRelease = 4; // left button released with Ctrl held
inline constexpr int drag = 8;        // moved with the left button held, past the 2-pixel rule
inline constexpr int shiftRightDrag = 10;
inline constexpr int shiftRightRelease = 11;
inline constexpr int hover = 12; // moved with no button held
} // namespace symevent

// Function keys of onChar.
namespace symkey {
inline constexpr int f2 = 0x71;
inline constexpr int f4 = 0x73;
inline constexpr int f5 = 0x74;
inline constexpr int f6 = 0x75;
inline constexpr int f8 = 0x77;
} // namespace symkey

class symAct {
public:
    symAct(symState& state, symCommands& commands);

    // The left button went down at the point (a drag starts from it).
    void buttonDown(const zpoint& windowPoint, bool shift);
    // Runs the table row of (mode, event); 0 normally, 1 when the row kept the mode.
    int doAction(int event, const zpoint& windowPoint);
    // F2, F4, F5, F6, F8: with Shift up the setting goes on, with Shift down off.
    int onChar(int key, bool shift);

    // Snaps a symbol point to the grid (when the stay-on-grid setting is on) and keeps it
    // inside the drawing (not left of or above the origin).
    zpoint snap(const zpoint& symbolPoint) const;
    // The cursor the hover asked for (0 normal, 13 move, 17-21 handles).
    int cursor() const { return cursor_; }
    // What a double click on the selection runs (the editor's Properties); none: nothing.
    std::function<int()> propertiesCommand;

private:
    using action = int (symAct::*)(const zpoint&);
    struct row {
        symMode mode;
        int event;
        action run;
        symMode next;
    };
    static const row table[];

    int nothing(const zpoint&) { return 0; }
    int selectAt(const zpoint& p);
    int deselectAt(const zpoint& p);
    int toggleAt(const zpoint& p);
    int properties(const zpoint& p);
    int beginDrag(const zpoint& p);
    int hover(const zpoint& p);
    int startPolyline(const zpoint& p);
    int addVertex(const zpoint& p);
    int rubberVertex(const zpoint& p);
    int finishPolyline(const zpoint& p);
    int placePin(const zpoint& p);
    int followPin(const zpoint& p);
    int dropPin(const zpoint& p);
    int startArc(const zpoint& p);
    int secondArcPoint(const zpoint& p);
    int rubberArc(const zpoint& p);
    int finishArc(const zpoint& p);
    int startRect(const zpoint& p);
    int rubberRect(const zpoint& p);
    int finishRect(const zpoint& p);
    int startCircle(const zpoint& p);
    int rubberCircle(const zpoint& p);
    int finishCircle(const zpoint& p);
    int cancelGesture(const zpoint& p);
    int setBox(const zpoint& p);
    int rubberBox(const zpoint& p);
    int setOrigin(const zpoint& p);
    int placeText(const zpoint& p);
    int followText(const zpoint& p);
    int dropText(const zpoint& p);
    int stretchRect(const zpoint& p);
    int selectInRect(const zpoint& p);
    int removeRect(const zpoint& p);
    int followDrag(const zpoint& p);
    int dropSelection(const zpoint& p);
    int undoDrag(const zpoint& p);
    int reshapeFollow(const zpoint& p);
    int reshapeCommit(const zpoint& p);
    int zoomIn(const zpoint& p);
    int startZoomRect(const zpoint& p);
    int zoomToRect(const zpoint& p);
    int zoomOut(const zpoint& p);
    int panTo(const zpoint& p);

    // The graphic, text or pin under the symbol point, by the action table's ranking.
    struct hit {
        gprim* graphic = nullptr;
        attribute* text = nullptr;
        pindef* pin = nullptr;
        pindef* owner = nullptr;
    };
    hit hitAt(const zpoint& symbolPoint) const;
    bool isSelected(const hit& h) const;
    void addHit(const hit& h);
    bool removeHit(const hit& h);
    // Adds the finished gesture object to the symbol, selected.
    void finishGraphic();

    symState& s_;
    symCommands& commands_;
    int cursor_ = 0;
    bool shiftAtPress_ = false;
};

} // namespace capture
