/*
 * Keeps a raster of the client area that the engine draws into, and copies it to the screen at
 * every paint. Input handlers translate wxWidgets events into one event record and pass it to a
 * single delivery step, which hands it to the shell's routing or, without one, to the engine with
 * this view made current. A pending flag separates two kinds of refresh: with it set, the next
 * paint draws the content again; without it, the paint only shows the raster as it stands.
 * Construction, a resize and an invalidation set that flag.
 */
#include "pcb/draw/wx_engine_window.h"

#include <graphics/show_image.h>

#include <wx/dcclient.h>

#include <algorithm>

namespace pcb {

namespace {

// Our key code of a wx key, 0 for keys the engine does not act on by code.
int keyCodeOf(int wxKey) {
    // Letters become upper case, so 'r' (114) gives 'R' (82). Other codes below 256 pass
    // unchanged, while a special key not listed here, such as WXK_F1, gives 0.
    switch (wxKey) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return key::Enter;
    case WXK_SPACE:
        return key::Space;
    case WXK_LEFT:
        return key::Left;
    case WXK_RIGHT:
        return key::Right;
    case WXK_UP:
        return key::Up;
    case WXK_DOWN:
        return key::Down;
    case WXK_DELETE:
        return key::Delete;
    default:
        return wxKey >= 'a' && wxKey <= 'z' ? wxKey - 'a' + 'A' : (wxKey < 256 ? wxKey : 0);
    }
}

} // namespace

wxEngineWindow::wxEngineWindow(wxWindow* parent, EngineWindow& window, wxWindowID id, const wxPoint& pos,
                               const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS) {
    // The toolkit then leaves the background alone before a paint, which avoids flicker; the
    // raster covers the client area instead.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    view_.window = &window;
    view_.canvas.hwnd = this;
    // The paint handler dereferences the raster unchecked, so one must exist before the first
    // event.
    makeBacking();
    Bind(wxEVT_PAINT, &wxEngineWindow::onPaint, this);
    Bind(wxEVT_SIZE, &wxEngineWindow::onSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &wxEngineWindow::onEraseBackground, this);
    for (const auto type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN,
          wxEVT_MOTION, wxEVT_MOUSEWHEEL, wxEVT_MIDDLE_UP, wxEVT_RIGHT_UP})
        Bind(type, &wxEngineWindow::onMouse, this);
    Bind(wxEVT_KEY_DOWN, &wxEngineWindow::onKey, this);
    Bind(wxEVT_KEY_UP, &wxEngineWindow::onKey, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &wxEngineWindow::onCaptureLost, this);
}

wxEngineWindow::~wxEngineWindow() {
    // wxWidgets does not allow a window to be destroyed while it holds the mouse.
    if (HasCapture())
        ReleaseMouse();
    // The current view is shared engine state and would otherwise point into the destroyed window.
    if (currentView() == &view_)
        setCurrentView(nullptr);
}

void wxEngineWindow::makeCurrent() {
    setCurrentView(&view_);
}

void wxEngineWindow::makeBacking() {
    const wxSize size = GetClientSize();
    // A window collapsed to 0 x 0 still gets a 1 x 1 raster; the client size reported to the
    // engine has the same lower limit.
    backing_ = capture::deviceContext::createImage(std::max(size.x, 1), std::max(size.y, 1), 96, 0);
    // The view's raster changed: the engine takes the new one at its next drawing.
    view_.canvas.hdc = nullptr;
    repaintPending_ = true;
}

int32_t wxEngineWindow::clientWidth() const {
    return std::max(GetClientSize().x, 1);
}

int32_t wxEngineWindow::clientHeight() const {
    return std::max(GetClientSize().y, 1);
}

void wxEngineWindow::invalidate() {
    // Refresh only requests a paint, so several invalidations before it cost one engine drawing.
    repaintPending_ = true;
    Refresh(false);
}

void wxEngineWindow::scroll(int32_t, int32_t) {
    // What was shown moves; the whole view is drawn again at the next paint.
    invalidate();
}

void wxEngineWindow::movePointer(int32_t x, int32_t y) {
    WarpPointer(x, y);
}

void wxEngineWindow::capturePointer(bool on) {
    // The toolkit asserts on a second capture by the same window and on a release without one, so
    // repeated calls are filtered here.
    if (on && !HasCapture())
        CaptureMouse();
    else if (!on && HasCapture())
        ReleaseMouse();
}

void wxEngineWindow::setScrollBars(int32_t hPos, int32_t hPage, int32_t vPos, int32_t vPage) {
    if (routing_.scrollBars)
        routing_.scrollBars(hPos, hPage, vPos, vPage);
}

void wxEngineWindow::onSize(wxSizeEvent& event) {
    makeBacking();
    Refresh(false);
    event.Skip();
}

void wxEngineWindow::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (repaintPending_) {
        // Cleared before drawing, so an invalidation raised while drawing stays pending for the
        // next paint.
        repaintPending_ = false;
        if (routing_.paint) {
            routing_.paint();
            ++paints;
        } else {
            makeCurrent();
            if (WinGraphPaint())
                ++paints;
        }
    }
    capture::showImage(dc, *backing_);
    if (routing_.overlay)
        routing_.overlay(dc);
}

void wxEngineWindow::deliver(const InputEvent& event) {
    if (routing_.input) {
        routing_.input(event);
        Refresh(false);
        return;
    }
    makeCurrent();
    WinGraphWndProc(event);
    // What the engine drew for the event shows now.
    Refresh(false);
}

void wxEngineWindow::onMouse(wxMouseEvent& event) {
    InputEvent e;
    const auto type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        e.kind = InputKind::LeftDown;
        SetFocus();
    } else if (type == wxEVT_LEFT_UP) {
        e.kind = InputKind::LeftUp;
    } else if (type == wxEVT_LEFT_DCLICK) {
        e.kind = InputKind::LeftDouble;
    } else if (type == wxEVT_RIGHT_DOWN) {
        e.kind = InputKind::RightDown;
        SetFocus();
    } else if (type == wxEVT_MIDDLE_DOWN) {
        e.kind = InputKind::MiddleDown;
        SetFocus();
    } else if (type == wxEVT_MOUSEWHEEL) {
        // Sideways or zero turns are left to the parents.
        if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelRotation() == 0) {
            event.Skip();
            return;
        }
        e.kind = InputKind::Wheel;
        const int delta = std::max(event.GetWheelDelta(), 1);
        // Whole notches: 240 / 120 gives 2. A fine turn of 40 / 120 truncates to 0 and is raised
        // to one step in its direction.
        e.wheel = event.GetWheelRotation() / delta;
        if (e.wheel == 0)
            e.wheel = event.GetWheelRotation() > 0 ? 1 : -1;
    } else if (type == wxEVT_MIDDLE_UP) {
        e.kind = InputKind::MiddleUp;
    } else if (type == wxEVT_RIGHT_UP) {
        e.kind = InputKind::RightUp;
    } else {
        e.kind = InputKind::Move;
    }
    e.x = event.GetX();
    e.y = event.GetY();
    e.shift = event.ShiftDown();
    e.ctrl = event.ControlDown();
    e.alt = event.AltDown();
    e.time = uint32_t(event.GetTimestamp());
    deliver(e);
    // A wheel turn the view took is used up: passed on, the toolkit would hand it to the
    // parents, and the frame's wheel filter would bring it back to this view a second time.
    if (e.kind != InputKind::Wheel)
        event.Skip();
}

void wxEngineWindow::onKey(wxKeyEvent& event) {
    InputEvent e;
    e.key = keyCodeOf(event.GetKeyCode());
    e.shift = event.ShiftDown();
    e.ctrl = event.ControlDown();
    e.alt = event.AltDown();
    if (event.GetEventType() == wxEVT_KEY_DOWN) {
        e.kind = InputKind::KeyDown;
        // Inserting a key that is already held fails, which marks the press as an auto-repeat
        // until its key-up removes it.
        e.repeat = !keysDown_.insert(e.key).second;
    } else {
        e.kind = InputKind::KeyUp;
        keysDown_.erase(e.key);
    }
    deliver(e);
}

// The toolkit requires this handler of a window that captures the mouse; the capture is already
// gone here, so only the drag is ended.
void wxEngineWindow::onCaptureLost(wxMouseCaptureLostEvent&) {
    if (routing_.captureLost) {
        routing_.captureLost();
        return;
    }
    makeCurrent();
    EndButtonDrag(0);
}

} // namespace pcb
