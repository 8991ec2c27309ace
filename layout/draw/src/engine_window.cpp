/*
 * Turns keyboard and mouse events into a snapped board position, drags and commands for the
 * current view. WinGraphWndProc receives the events; doMouseMove converts pixels to board units,
 * UpdateCursor snaps them to the grid, and WinGraph carries out a command or passes it to
 * uigraph_sendCommand. Mouse and space-bar drags share startDrag and EndButtonDrag. The drag box
 * and the full-screen cross hair are drawn by XOR, so their state flags must agree with what is on
 * the screen.
 */
#include "pcb/draw/engine_window.h"

#include "draw_internal.h"

#include "pcb/commands.h"
#include "pcb/route_grid.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/view_paint.h"
#include "pcb/draw/zoom.h"
#include "pcb/host.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/edit_store.h"

#include <platform/log.h>

#include <cstdlib>

namespace pcb {

namespace {

constexpr int32_t PanMargin = 7;
constexpr uint32_t PanInterval = 700;

EngineView* activeView() {
    return currentView();
}

// Moves the snapped position along with the pick, so the two agree for the commands that follow.
// The view must have a window.
void setPick(EngineView& v, int32_t x, int32_t y) {
    v.pointer.pickX = x;
    v.pointer.pickY = y;
    v.window->snapX = x;
    v.window->snapY = y;
}

// The grid step of the window, the design's default where it has none.
int32_t gridStep(int32_t step, int32_t fallback) {
    // The result is at least 1, even when neither the window nor the design has a usable step.
    return step > 0 ? step : std::max(fallback, 1);
}

// Also true for points outside the window. With a width of 100 the margins are columns 0 to 7 and
// 92 to 99.
bool inPanMargin(const EngineCanvas& c, int32_t px, int32_t py) {
    return px <= PanMargin || py <= PanMargin || px >= c.clientWidth - 1 - PanMargin ||
           py >= c.clientHeight - 1 - PanMargin;
}

void crossHairRefresh() {
    if (!preferences().FULLSCREENCURSOR)
        return;
    InputState& s = inputState();
    // State 2 means no cross hair is up. Erasing first keeps the drawing below from cancelling
    // lines that are still there.
    if (s.crossHairState != 2)
        PaintFullScreenCursor(2, s.crossHairX, s.crossHairY);
    s.crossHairHold = 3;
    PaintFullScreenCursor(0, s.crossHairX, s.crossHairY);
}

void hideCrossHair() {
    InputState& s = inputState();
    if (preferences().FULLSCREENCURSOR && s.crossHairState != 2) {
        PaintFullScreenCursor(2, s.crossHairX, s.crossHairY);
        s.crossHairHold = 3;
    }
}

// Scrolls the view by a page: the window's centre moves by its own width or height.
void pageScroll(int dx, int dy) {
    // The sum is formed in 64 bits and clamped, so paging near the coordinate limit cannot wrap.
    // With centre 1000 and width 400, one page right gives 1400.
    const ViewRequest r = viewRequest();
    ZoomTo(clamp32(int64_t(r.centreX) + int64_t(dx) * r.width), clamp32(int64_t(r.centreY) + int64_t(dy) * r.height),
           r.width, r.height);
}

// The press point is the snapped position, so the pointer has to be brought up to date before this
// is called. The pointer capture taken here is released by EndButtonDrag.
void startDrag(EngineView& v, uint32_t time) {
    InputState& s = inputState();
    s.pressTime = time;
    v.pointer.boxExists = 0;
    v.pointer.pressX = v.window->snapX;
    v.pointer.pressY = v.window->snapY;
    if (v.canvas.hwnd)
        v.canvas.hwnd->capturePointer(true);
}

} // namespace

InputState& inputState() {
    static InputState s;
    return s;
}

int32_t snapToGrid(int32_t r, int32_t o, int32_t s) {
    // The nearest grid line; exactly half a step goes to the line nearer the origin. (Adding
    // half a step less one before a truncating division would put odd steps, and a step of one
    // unit, a line off.)
    const int64_t d = int64_t(r) - o, step = std::max(s, 1);
    // Division truncates toward the origin, and a remainder of more than half a step moves one
    // line further out. With step 10 and origin 0, 15 gives 10, 16 gives 20 and -16 gives -20.
    int64_t q = d / step;
    const int64_t rem = d - q * step;
    if (2 * std::abs(rem) > step)
        q += d < 0 ? -1 : 1;
    return clamp32(o + step * q);
}

// Returns 1 when the command was handled and 0 when nobody took it; doKeyDown relies on this for
// Delete.
int WinGraph(int command) {
    EngineView* v = activeView();
    switch (command) {
    case cmd::FlashView:
        if (v && v->canvas.hwnd)
            for (int i = 0; i < 2; ++i)
                v->canvas.hwnd->flash();
        host().flashMainWindow(2);
        return 1;
    case cmd::IdleStep:
        // A step posted before batch work ended arrives when there is none left: nothing to run.
        if (engine().idleStep)
            engine().idleStep();
        return 1;
    case cmd::CrossHairRefresh:
    case cmd::CrossHairRefresh2:
    case cmd::CrossHairRefresh3:
    case cmd::RedrawEngineView:
    case cmd::CrossHairRefresh4:
    case cmd::CrossHairRefresh5:
    case ui::Recentre:
        crossHairRefresh();
        return 1;
    case cmd::PageUp:
        pageScroll(0, 1);
        return 1;
    case cmd::PageDown:
        pageScroll(0, -1);
        return 1;
    case cmd::PageRight:
        pageScroll(1, 0);
        return 1;
    case cmd::PageLeft:
        pageScroll(-1, 0);
        return 1;
    case cmd::ReenterMode: {
        EngineWindow* w = v ? v->window : engine().currentWindow;
        if (!w || (w->mode != ModeRoute && w->mode != ModeArtwork && w->mode != ModePlaceReconnect))
            return 0;
        w->previousMode = w->mode;
        // With one of these track tools active, the mode is recorded as the previous one but not
        // entered again.
        const bool routeTool = w->mode == ModeRoute && (w->tool == tool::Track || w->tool == tool::Route1 ||
                                                        w->tool == tool::Route2 || w->tool == tool::Route3 ||
                                                        w->tool == tool::Route4);
        if (!routeTool)
            uigraph_reenterMode();
        crossHairRefresh();
        return 1;
    }
    case cmd::ClearScreen:
        ViewCommand(cmd::ClearScreen);
        uigraph_sendCommand(cmd::EraseTemp);
        if (preferences().FULLSCREENCURSOR)
            PaintFullScreenCursor(0, inputState().crossHairX, inputState().crossHairY);
        return 1;
    case cmd::HighContrast:
        if (v && v->window && v->window->mode == ModeDensity)
            return 1;
        command = 30324;
        [[fallthrough]];
    case cmd::Redraw:
    case cmd::PaintGrid:
    case cmd::RedrawView:
        // The command is offered to uigraph_sendCommand first; the view is repainted here only if
        // it was not taken.
        if (!uigraph_sendCommand(command)) {
            // The cross hair comes off before the repaint and goes back on after it, since XOR
            // against changed pixels would leave stray lines.
            hideCrossHair();
            ViewCommand(command == cmd::RedrawView ? 30324 : command);
            if (preferences().FULLSCREENCURSOR)
                PaintFullScreenCursor(0, inputState().crossHairX, inputState().crossHairY);
            WinGraph(cmd::PointerMoved);
        }
        return 1;
    default: {
        if (uigraph_sendCommand(command))
            return 1;
        const int layers = designHeader().layerCount;
        // Layer keys start at layer 1: with 4 layers the commands FirstLayerKey + 1 to + 4 are
        // accepted.
        if (command >= cmd::FirstLayerKey + 1 && command <= cmd::FirstLayerKey + layers) {
            uigraph_sendCommand(cmd::EraseTemp);
            ViewCommand(command);
            WinGraph(cmd::PointerMoved);
            return 1;
        }
        return 0;
    }
    }
}

void doMouseMove(int32_t px, int32_t py) {
    EngineView* v = activeView();
    if (!v || !v->window)
        return;
    if (!designOpen()) {
        if (!dispatchState().cursorLocked)
            USetCursor(4);
        return;
    }
    EngineCanvas& c = v->canvas;
    if (!c.hdc)
        UWindowDC(1);
    // A report for the pixel the pointer is already on does nothing, which saves a round of
    // snapping and commands.
    if (pixelX(c, v->pointer.cursorX) == px && pixelY(c, v->pointer.cursorY) == py)
        return;
    if (px < 0 || py < 0 || px > 65520 || py > 65520)
        return;
    // A frozen pointer keeps its board position, but automatic panning and UpdateCursor below
    // still run.
    if (!(v->window->flags & winflag::PointerFrozen)) {
        v->pointer.cursorX = boardX(c, px);
        v->pointer.cursorY = boardY(c, py);
    }
    InputState& s = inputState();
    if (preferences().AUTOPAN == 1 && (engine().toolCallback || v->pointer.boxShown)) {
        if (inPanMargin(c, px, py)) {
            // The first move inside the margin only arms panning; a later one pans, so brushing
            // the edge once does not scroll.
            if (!s.panArmed) {
                s.panArmed = 1;
            } else {
                const uint32_t now = host().tickCount();
                // The unsigned difference stays right when the tick count wraps around.
                if (now - s.lastPanTime > PanInterval) {
                    const bool level = v->pointer.boxShown && !engine().toolCallback;
                    if (level)
                        AltPush();
                    host().postCommand(34508);
                    if (level)
                        AltPop(0);
                    s.lastPanTime = now;
                }
            }
        } else {
            s.panArmed = 0;
        }
    }
    UpdateCursor();
}

// Snaps the pointer, updates the values derived from it, and then tells the tools. The window's
// old snapped position is needed for the drag offset, so it is overwritten only after that.
void UpdateCursor() {
    EngineView* v = activeView();
    if (!v || !v->window)
        return;
    EngineWindow& w = *v->window;
    WindowPointer& p = v->pointer;
    const DbRec h = designHeader();
    const int32_t sx = gridStep(w.gridX, h.placeGrid[0]), sy = gridStep(w.gridY, h.placeGrid[1]);
    int32_t nx = p.cursorX, ny = p.cursorY;
    if (!(w.flags & winflag::PointerFrozen)) {
        nx = snapToGrid(p.cursorX, h.datumX, sx);
        ny = snapToGrid(p.cursorY, h.datumY, sy);
    }
    // Sums the snapped movement until EndButtonDrag clears it: going from 100 to 110 adds 10.
    p.dragDX = clamp32(int64_t(p.dragDX) + nx - w.snapX);
    p.dragDY = clamp32(int64_t(p.dragDY) + ny - w.snapY);
    w.snapX = nx;
    w.snapY = ny;
    p.snapRelX = clamp32(int64_t(nx) - h.datumX);
    p.snapRelY = clamp32(int64_t(ny) - h.datumY);
    InputState& s = inputState();
    const bool ms = preferences().MICROSOFT_STYLE != 0;
    if (s.buttonDrag || s.spaceDrag) {
        // The old box must be erased while boxX and boxY still hold its corner; drawn at the new
        // corner, it would leave the old outline behind.
        if (p.boxShown)
            PaintDragBox();
        p.boxX = nx;
        p.boxY = ny;
        // With a working set that is not drawn along with the design, no box is shown. In
        // Microsoft style the first such move picks at the pointer and sends the follow and drop
        // commands.
        if (AltGetDepth() > 0 && !(w.flags & winflag::DrawWorkingSetToo)) {
            if (ms && w.operationActive == 0) {
                setPick(*v, nx, ny);
                WinGraph(cmd::FollowPointer);
                WinGraph(cmd::DropToggle);
            }
        } else {
            PaintDragBox();
        }
        WinGraph(cmd::DragStep);
    }
    // PointerMoved is held back only during a drag without Microsoft style, where DragStep has
    // been sent instead.
    if (!((s.buttonDrag || s.spaceDrag) && !ms))
        WinGraph(cmd::PointerMoved);
}

void EndButtonDrag(int complete) {
    EngineView* v = activeView();
    if (!v || !v->window)
        return;
    EngineWindow& w = *v->window;
    WindowPointer& p = v->pointer;
    // Read before PaintDragBox flips boxShown, because the click test further down needs to know
    // whether a box was up.
    const bool hadBox = p.boxShown != 0;
    if (p.boxShown)
        PaintDragBox();
    p.dragDX = p.dragDY = 0;
    InputState& s = inputState();
    if (!s.buttonDrag && !s.spaceDrag)
        return;
    if (v->canvas.hwnd)
        v->canvas.hwnd->capturePointer(false);
    // Cleared before any command goes out, so a nested call from a command handler returns early
    // and does not end the drag twice.
    s.buttonDrag = s.spaceDrag = 0;
    if (!complete) {
        WinGraph(cmd::Cancel);
        w.operationActive = 1;
        return;
    }
    const DbRec h = designHeader();
    const int32_t sx = gridStep(w.gridX, h.placeGrid[0]), sy = gridStep(w.gridY, h.placeGrid[1]);
    // The pointer is less than one grid step from the press point on both axes.
    const bool near = std::abs(int64_t(w.snapX) - p.pressX) < sx && std::abs(int64_t(w.snapY) - p.pressY) < sy;
    // Without a box, and with no working set or hardly any movement, the drag was a plain click
    // and becomes a pick.
    if (!hadBox && (AltGetDepth() == 0 || near)) {
        setPick(*v, w.snapX, w.snapY);
        WinGraph(cmd::Pick);
        return;
    }
    const bool ms = preferences().MICROSOFT_STYLE != 0;
    if (engine().toolCallback && AltGetDepth() > 0 && !(w.flags & winflag::DrawWorkingSetToo)) {
        if (!(ms && w.operationActive == 0))
            WinGraph(cmd::DropToggle);
        return;
    }
    if (!(w.flags & winflag::DrawWorkingSetToo))
        w.operationActive = 0;
    // The pick takes the corner where the drag ended, so it must be stored before the corners are
    // sorted.
    p.pickX = p.boxX;
    p.pickY = p.boxY;
    const int32_t x1 = std::min(p.pressX, p.boxX), x2 = std::max(p.pressX, p.boxX);
    const int32_t y1 = std::min(p.pressY, p.boxY), y2 = std::max(p.pressY, p.boxY);
    p.pressX = x1, p.pressY = y1, p.boxX = x2, p.boxY = y2;
    p.boxExists = 1;
    // If nobody takes the box pick, the box erased above is drawn again and stays visible as a
    // finished box.
    if (!uigraph_sendCommand(cmd::BoxPick) && !p.boxShown)
        PaintDragBox();
}

int doKeyDown(int k, bool shift, bool ctrl, bool alt) {
    EngineView* v = activeView();
    if (!v || !v->window)
        return 0;
    EngineWindow& w = *v->window;
    InputState& s = inputState();
    if (k == key::Enter) {
        WinGraph(cmd::Finish);
        return 1;
    }
    if (k == key::Space) {
        if (shift || ctrl) {
            w.operationActive = 0;
            WinGraph(cmd::PickAdd);
            return 1;
        }
        if (alt)
            return 0;
        // Repeats from a held space bar are swallowed, so the drag begun by the first one goes on.
        if (s.spaceDrag)
            return 1;
        EndButtonDrag(0);
        s.spaceDrag = 1;
        startDrag(*v, host().tickCount());
        WinGraph(cmd::ButtonDown);
        return 1;
    }
    int dx = 0, dy = 0;
    switch (k) {
    case key::Left:
        // The step grows by one with each key press and returns to 1 when a key is released, so a
        // held arrow key speeds up: 1, 2, then 3 grid steps.
        dx = -s.arrowStep;
        break;
    case key::Right:
        dx = s.arrowStep;
        break;
    case key::Up:
        dy = s.arrowStep;
        break;
    case key::Down:
        dy = -s.arrowStep;
        break;
    case key::Delete:
        if (WinGraph(cmd::Delete))
            return 1;
        break;
    default:
        break;
    }
    if (w.operationActive == 0) {
        setPick(*v, w.snapX, w.snapY);
        WinGraph(cmd::FollowPointer);
        WinGraph(cmd::DropToggle);
    }
    const EngineCanvas& c = v->canvas;
    if (preferences().AUTOPAN && inPanMargin(c, pixelX(c, w.snapX), pixelY(c, w.snapY)))
        host().postCommand(34508);
    const DbRec h = designHeader();
    const int32_t sx = gridStep(w.gridX, h.placeGrid[0]), sy = gridStep(w.gridY, h.placeGrid[1]);
    // Moves from the snapped position, not the raw one: at 100 with grid 25 and arrowStep 3, right
    // gives 175.
    v->pointer.cursorX = clamp32(int64_t(w.snapX) + int64_t(dx) * sx);
    v->pointer.cursorY = clamp32(int64_t(w.snapY) + int64_t(dy) * sy);
    UMoveCursorTo(v->pointer.cursorX, v->pointer.cursorY);
    UpdateCursor();
    ++s.arrowStep;
    return 1;
}

int WinGraphWndProc(const InputEvent& e) {
    EngineView* v = activeView();
    if (!v || !v->window || drawState().printing)
        return 0;
    InputState& s = inputState();
    const bool ms = preferences().MICROSOFT_STYLE != 0;
    switch (e.kind) {
    case InputKind::KeyDown:
        // Auto-repeat of this key is swallowed, so holding it down acts once.
        if (e.key == key::C && e.repeat)
            return 1;
        return doKeyDown(e.key, e.shift, e.ctrl, e.alt);
    case InputKind::KeyUp:
        if (e.key == key::Space && s.spaceDrag)
            EndButtonDrag(1);
        else
            s.arrowStep = 1;
        return 1;
    case InputKind::LeftUp:
        // A drag ends where the button is let go: the toolkit may hand over a quick drag's last
        // motion only with the release itself.
        if (s.buttonDrag)
            doMouseMove(e.x, e.y);
        EndButtonDrag(1);
        return 1;
    case InputKind::LeftDown: {
        // The cross hair comes off before the click's commands can change the pixels under it.
        hideCrossHair();
        int command = cmd::ButtonDown;
        if (e.shift || e.ctrl) {
            // Set just for the duration of the command below, then cleared.
            s.modifierClick = 1;
            v->window->operationActive = 0;
            command = cmd::PickAdd;
        } else {
            // Order matters: an unfinished drag is cancelled, then the pointer moves to the click,
            // and only then does startDrag take the snapped position as the press point.
            EndButtonDrag(0);
            doMouseMove(e.x, e.y);
            s.buttonDrag = 1;
            startDrag(*v, e.time);
            if (e.alt)
                command = 30015;
        }
        WinGraph(command);
        s.modifierClick = 0;
        return 0;
    }
    case InputKind::LeftDouble:
        // Cancels a drag still open from an earlier press, so Finish does not run in the middle of
        // it.
        EndButtonDrag(0);
        if (e.shift || e.ctrl)
            host().beep();
        else
            WinGraph(cmd::Finish);
        return 1;
    case InputKind::RightDown:
    case InputKind::MiddleDown: {
        // The right button cancels and the middle button opens the context menu; the
        // Microsoft-style preference exchanges them.
        const bool right = e.kind == InputKind::RightDown;
        s.buttonSwap = 0;
        // True for the right button without Microsoft style and for the middle button with it.
        if (right != ms) {
            if (s.buttonDrag || s.spaceDrag)
                EndButtonDrag(0);
            else
                WinGraph(cmd::Cancel);
            if (v->pointer.boxShown)
                PaintDragBox();
            v->pointer.boxExists = 0;
        } else {
            WinGraph(cmd::ContextMenu);
        }
        return 1;
    }
    case InputKind::Move:
        doMouseMove(e.x, e.y);
        return 1;
    case InputKind::Wheel:
    case InputKind::MiddleUp:
    case InputKind::RightUp:
        return 0;
    }
    return 0;
}

// Returns 0 without painting while printing, or without a view or an open design. Temporary
// drawing is erased before the view is painted and redrawn on top afterwards.
int WinGraphPaint() {
    EngineView* v = activeView();
    if (drawState().printing || !v || !designOpen())
        return 0;
    v->window->drawingEnabled = 1;
    uigraph_sendCommand(cmd::EraseTemp);
    DbRec h = designHeader();
    constexpr int32_t Multiply = 0x4, Divide = 0x8;
    // A pending change of scale is applied to MINTRUEWIDTH before painting: factor 10 with
    // Multiply turns 5 into 50. A factor outside 1 to 10, or both bits together, changes nothing.
    // The bits are cleared and the header stored, so the next paint does not scale again.
    if (h.stateWord & (Multiply | Divide)) {
        Preferences& p = preferences();
        const int32_t factor = h.scaledValue988;
        const bool mul = h.stateWord & Multiply, div = h.stateWord & Divide;
        if (mul && !div && factor >= 1 && factor <= 10)
            p.MINTRUEWIDTH *= factor;
        else if (div && !mul && factor >= 1 && factor <= 10)
            p.MINTRUEWIDTH /= factor;
        h.scaledValue988 = 0;
        h.stateWord &= ~(Multiply | Divide);
        DbPut(&h);
    }
    ViewPaint();
    uigraph_sendCommand(cmd::RedrawTemp);
    InputState& s = inputState();
    if (preferences().FULLSCREENCURSOR && s.crossHairState != 2)
        PaintFullScreenCursor(0, s.crossHairX, s.crossHairY);
    return 1;
}

// Action 0 draws, 1 erases the old lines and draws new ones, and 2 erases. Drawing the same lines
// twice by XOR restores the pixels, so crossHairX and crossHairY must be where the lines were last
// drawn. The shared pen is left in XOR mode, and later drawing has to select its own.
void PaintFullScreenCursor(int action, int32_t x, int32_t y) {
    EngineCanvas* c = currentCanvas();
    InputState& s = inputState();
    if (!c)
        return;
    if (!c->hdc)
        UWindowDC(1);
    if (!c->hdc)
        return;
    const auto crossLines = [c](int32_t px, int32_t py) {
        SelectPen(ModeXor, baseColour(White), 1);
        c->hdc->moveTo(0, py);
        c->hdc->lineTo(c->clientWidth, py);
        c->hdc->moveTo(px, 0);
        c->hdc->lineTo(px, c->clientHeight);
    };
    if ((action == 1 || action == 2) && s.crossHairState != 2)
        crossLines(s.crossHairX, s.crossHairY);
    if (action == 0 || action == 1) {
        crossLines(x, y);
        s.crossHairState = action;
    } else {
        s.crossHairState = 2;
    }
    s.crossHairX = x;
    s.crossHairY = y;
}

// Each call flips the box between shown and hidden, so pressX, pressY, boxX and boxY must not
// change while it is shown without erasing it first. Returns 1 only when it drew.
int PaintDragBox() {
    EngineView* v = activeView();
    if (!v)
        return 0;
    EngineCanvas& c = v->canvas;
    WindowPointer& p = v->pointer;
    if (!c.hdc)
        UWindowDC(1);
    if (!c.hdc)
        return 0;
    const int32_t grid = designHeader().gridDiv;
    // A box smaller than gridDiv on both axes is not shown, so a click does not flash one. The
    // test is skipped once a box is up, since that one must be erased whatever its size.
    if (!p.boxShown && std::abs(int64_t(p.boxX) - p.pressX) < grid && std::abs(int64_t(p.boxY) - p.pressY) < grid)
        return 0;
    SelectPenBrush(PenSolid, 1, c.drag.colour, BrushNone, ModeXor);
    const int32_t x1 = pixelX(c, p.pressX), y1 = pixelY(c, p.pressY), x2 = pixelX(c, p.boxX), y2 = pixelY(c, p.boxY);
    c.hdc->rectangle({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1});
    p.boxShown = !p.boxShown;
    return 1;
}

} // namespace pcb
