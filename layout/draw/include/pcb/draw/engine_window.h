#pragma once
// The engine window's input: mouse presses, moves and keys of a view become engine command
// numbers (the dispatcher's gestures); the pointer is snapped to the grid, drags show a
// rubber-band box, arrow keys step the pointer, the edge of the view pans. The window system
// delivers its events as InputEvent values (the wx window back end translates its own), so
// all of this runs and is tested without a display.

#include <cstdint>

namespace pcb {

// Wheel, MiddleUp and RightUp are the view's (zoom, panning, the end of a button gesture); the
// engine's window procedure leaves them alone.
enum class InputKind {
    KeyDown,
    KeyUp,
    LeftDown,
    LeftUp,
    LeftDouble,
    RightDown,
    MiddleDown,
    Move,
    Wheel,
    MiddleUp,
    RightUp
};

// Key codes of the keys the engine acts on.
namespace key {
inline constexpr int Enter = 13, Space = 32, Left = 37, Up = 38, Right = 39, Down = 40, Delete = 46, C = 67;
} // namespace key

struct InputEvent {
    InputKind kind = InputKind::Move;
    int32_t x = 0, y = 0; // client pixel of the pointer
    int key = 0;          // key code of key events
    bool shift = false, ctrl = false, alt = false;
    bool repeat = false; // a key-down repeated by holding the key
    int wheel = 0;       // wheel rotation in notches, positive away from the user
    uint32_t time = 0;   // milliseconds
};

// Engine-wide input state.
struct InputState {
    int32_t buttonDrag = 0;
    int32_t spaceDrag = 0;
    uint32_t pressTime = 0;
    int16_t arrowStep = 1;
    int32_t modifierClick = 0;
    int32_t buttonSwap = 0;
    int32_t panArmed = 0;
    uint32_t lastPanTime = 0;
    int32_t crossHairState = 2; // 0 shown, 1 shown and moved, 2 hidden
    int32_t crossHairX = 0, crossHairY = 0;
    int32_t crossHairHold = 0;
};
InputState& inputState();

// Runs one engine command on the current engine window; 1 when handled.
int WinGraph(int command);
// The window procedure of the engine views; 1 when the event was used.
int WinGraphWndProc(const InputEvent& event);
void doMouseMove(int32_t x, int32_t y);
void UpdateCursor();
void EndButtonDrag(int complete);
int doKeyDown(int key, bool shift, bool ctrl, bool alt);
// The paint hook of the views: erase temporary graphics, the full paint, redraw them.
int WinGraphPaint();
void PaintFullScreenCursor(int action, int32_t x, int32_t y);
int PaintDragBox();

// The snapped coordinate of r on a grid of step s from origin o (half a step goes to the line
// nearer the origin).
int32_t snapToGrid(int32_t r, int32_t o, int32_t s);

} // namespace pcb
