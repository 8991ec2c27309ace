/*
 * Draws the whole page or part symbol in miniature, with a frame over the area the editing window
 * shows. A press on the frame starts a drag that changes only the frame; the release then pans or
 * zooms the editing window, and a release after a press outside the frame centres it there.
 * Painting builds the drawing environment that later turns mouse pixels into page coordinates, so
 * mouse actions have no effect until something has been painted. The part editor takes precedence
 * over the active schematic window.
 */
#include "capture/draw_env.h"
#include "capture/gr_window.h"
#include "capture/page.h"
#include "capture/panes/world_view.h"
#include "capture/panes/wx/navigation_window.h"
#include "capture/part_editor/sym_draw.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/sched_view.h"
#include "capture/symdef.h"
#include "capture/wx_draw_window.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>

#include <algorithm>

namespace capture {

namespace {

// Opposite corners and opposite edges share a cursor, as they resize along the same line.
wxStockCursor cursorOfHandle(int handle) {
    switch (handle) {
    case worldhandle::topLeft:
    case worldhandle::bottomRight:
        return wxCURSOR_SIZENWSE;
    case worldhandle::topRight:
    case worldhandle::bottomLeft:
        return wxCURSOR_SIZENESW;
    case worldhandle::top:
    case worldhandle::bottom:
        return wxCURSOR_SIZENS;
    case worldhandle::left:
    case worldhandle::right:
        return wxCURSOR_SIZEWE;
    case worldhandle::inside:
        return wxCURSOR_SIZING;
    default:
        return wxCURSOR_CROSS;
    }
}

wxImage toImage(deviceContext& dc, int w, int h) {
    wxImage image(w, h);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const colorref c = dc.pixel(x, y);
            // Three bytes a pixel, row by row: at width 150, pixel (2, 1) starts at byte 3 * (150
            // + 2) = 456.
            unsigned char* p = rgb + 3 * (static_cast<size_t>(y) * w + x);
            // Red is in the lowest byte of the colour, so 0x0000ff gives 255, 0, 0.
            p[0] = static_cast<unsigned char>(c & 0xff);
            p[1] = static_cast<unsigned char>((c >> 8) & 0xff);
            p[2] = static_cast<unsigned char>((c >> 16) & 0xff);
        }
    return image;
}

} // namespace

CWorldView::CWorldView(wxWindow* parent, CMainFrame& frame)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(150, 120), wxFULL_REPAINT_ON_RESIZE), frame_(&frame) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CWorldView::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CWorldView::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CWorldView::onLeftUp, this);
    Bind(wxEVT_MOTION, &CWorldView::onMotion, this);
    // A lost capture ends the press without moving the editing window, since no release will
    // follow here.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        dragging_ = false;
        handle_ = worldhandle::outside;
        pressedEditor_ = nullptr;
    });
}

CWorldView::~CWorldView() = default;

CSymFrame* CWorldView::shownPartEditor() const {
    // During a press the editor it began on stays the shown one, even if another view would be
    // served by now.
    if (pressedEditor_)
        return pressedEditor_;
    CSymFrame* editor = servedPartEditor(*frame_);
    return editor && editor->editor().state.symbol ? editor : nullptr;
}

// A refresh asked for while onPaint runs is dropped; otherwise the drawing it does could request
// the next paint, without end.
void CWorldView::invalidateUnlessPainting() {
    if (!painting_)
        Refresh(false);
}

bool CWorldView::toPage(const zpoint& pixel, zpoint& out) {
    if (!env_)
        return false;
    // Copied first, then converted in place, so callers may pass one point as both arguments.
    out = pixel;
    currentDrawenv scope(env_.get());
    env_->deviceToLogical(out);
    return true;
}

void CWorldView::onPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    painting_ = true;
    const wxSize size = GetClientSize();
    const int w = std::max(size.x, 4), h = std::max(size.y, 4);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    CSymFrame* editor = shownPartEditor();
    CChildFrame* child = editor ? nullptr : frame_->activeChild();
    page* pg = child ? child->view().currentPage() : nullptr;
    if (!pg && !editor) {
        // With nothing shown, the environment goes too: toPage then fails and a release drives no
        // window.
        env_.reset();
        painting_ = false;
        return;
    }
    // The whole page or symbol, fitted into the view, through an environment of the view's own.
    env_ = std::make_unique<grImage>(w, h);
    grWindow& shown = editor ? editor->drawWindow().env() : child->drawWindow().env();
    if (editor) {
        // The symbol from the editor's top left, with room to spare at the right and below.
        const symState& state = editor->editor().state;
        // An origin of (10, 10) with a 100 by 60 symbol gives a box reaching (120, 90).
        const zbox symbolBox{0, 0, state.origin.x + state.symbol->width + 10,
                             state.origin.y + state.symbol->height + 20};
        currentDrawenv scope(env_.get());
        env_->render([&] {
            env_->zoomToRect(symbolBox);
            env_->fillBackground(nullptr);
            drawSymbolAt(state, state.origin);
        });
    } else {
        int pw = 0, ph = 0;
        pg->getSize(&pw, &ph, nullptr, nullptr);
        // The page size goes through the editing window's own unit conversion, so the box and that
        // window's visible area are in the same coordinates.
        const zbox pageBox{0, 0, shown.unitsToDevice(pw), shown.unitsToDevice(ph)};
        currentDrawenv scope(env_.get());
        env_->render([&] {
            env_->zoomToRect(pageBox);
            env_->fillBackground(nullptr);
            pg->draw(nullptr);
        });
    }
    dc.DrawBitmap(wxBitmap(toImage(env_->image(), w, h)), 0, 0);
    // The frame: what the editing window shows, or the frame being dragged.
    if (!dragging_) {
        zpoint origin{}, extent{};
        {
            // Two environments take turns: the editing window's gives the visible area in logical
            // coordinates, then this view's turns the corners into its pixels.
            currentDrawenv scope(&shown);
            shown.getVisibleArea(&origin, &extent);
        }
        zpoint a = origin, b{origin.x + extent.x, origin.y + extent.y};
        {
            currentDrawenv scope(env_.get());
            env_->logicalToDevice(a);
            env_->logicalToDevice(b);
        }
        // Left alone during a drag, so it still holds the frame as last taken from the editing
        // window.
        framePixels_ = orderedBox({a.x, a.y, b.x, b.y});
    }
    const zbox drawn = dragging_ ? orderedBox(dragged_) : framePixels_;
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
    for (const zbox& r : worldFrameRects(drawn))
        dc.DrawRectangle(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
    painting_ = false;
}

void CWorldView::setCursorFor(int handle) {
    SetCursor(wxCursor(cursorOfHandle(handle)));
}

void CWorldView::onLeftDown(wxMouseEvent& event) {
    pressedEditor_ = shownPartEditor();
    press_ = {event.GetX(), event.GetY()};
    handle_ = worldHitTest(framePixels_, press_);
    frameAtPress_ = framePixels_;
    dragged_ = framePixels_;
    dragging_ = handle_ != worldhandle::outside;
    // Captured even for a press outside the frame, so that the release arrives here wherever the
    // pointer has gone.
    if (!HasCapture())
        CaptureMouse();
    event.Skip();
}

void CWorldView::onMotion(wxMouseEvent& event) {
    const zpoint p{event.GetX(), event.GetY()};
    if (dragging_ && event.LeftIsDown()) {
        // Worked out from the frame and point at the press, not from the last motion, so rounding
        // or skipped events cannot add up.
        dragged_ = worldDragFrame(handle_, frameAtPress_, press_, p);
        Refresh(false);
    }
    setCursorFor(dragging_ ? handle_ : worldHitTest(framePixels_, p));
    event.Skip();
}

// Moving the frame pans to its centre, resizing it zooms to its area, and a plain click pans to
// the point of release.
void CWorldView::driveSchematic(CChildFrame& child, wxMouseEvent& event) {
    schView& view = child.view();
    if (dragging_ && handle_ == worldhandle::inside) {
        const zbox f = orderedBox(dragged_);
        // A frame from (40, 30) to (80, 60) has its centre at (60, 45).
        zpoint centre{(f.x1 + f.x2) >> 1, (f.y1 + f.y2) >> 1};
        if (toPage(centre, centre))
            view.panTo(centre);
    } else if (dragging_) {
        const zbox f = orderedBox(dragged_);
        zpoint a{f.x1, f.y1}, b{f.x2, f.y2};
        // A frame dragged flat has no area to zoom to and is ignored.
        if (toPage(a, a) && toPage(b, b) && b.x > a.x && b.y > a.y)
            view.zoomArea(orderedBox({a.x, a.y, b.x, b.y}));
    } else {
        zpoint at{event.GetX(), event.GetY()};
        if (toPage(at, at))
            view.panTo(at);
    }
}

// The same three cases as for a schematic, but applied straight to the editor's drawing
// environment, which therefore has to be the current one around each call.
void CWorldView::drivePartEditor(CSymFrame& editor, wxMouseEvent& event) {
    wxDrawWindow& canvas = editor.drawWindow();
    grWindow& env = canvas.env();
    const auto centreOn = [&](zpoint centre) {
        currentDrawenv scope(&env);
        env.setZoom(0, &centre);
    };
    if (dragging_ && handle_ == worldhandle::inside) {
        const zbox f = orderedBox(dragged_);
        zpoint centre{(f.x1 + f.x2) >> 1, (f.y1 + f.y2) >> 1};
        if (toPage(centre, centre))
            centreOn(centre);
    } else if (dragging_) {
        const zbox f = orderedBox(dragged_);
        zpoint a{f.x1, f.y1}, b{f.x2, f.y2};
        if (toPage(a, a) && toPage(b, b) && b.x > a.x && b.y > a.y) {
            currentDrawenv scope(&env);
            env.zoomToRect(orderedBox({a.x, a.y, b.x, b.y}));
        }
    } else {
        zpoint at{event.GetX(), event.GetY()};
        if (toPage(at, at))
            centreOn(at);
    }
    // Changing the environment directly does not go through a view, so the canvas is told to
    // redraw here.
    canvas.invalidate(nullptr, true);
    canvas.Refresh(false);
}

void CWorldView::onLeftUp(wxMouseEvent& event) {
    // The editor noted at the press is driven, not the one served at the release; the schematic
    // window is looked up only now.
    CSymFrame* editor = pressedEditor_;
    CChildFrame* child = editor ? nullptr : frame_->activeChild();
    if (env_ && editor)
        drivePartEditor(*editor, event);
    else if (env_ && child)
        driveSchematic(*child, event);
    // Cleared after the window has been driven, which needs the drag state, and before the
    // repaint, which then takes the frame from the editing window's new area.
    dragging_ = false;
    handle_ = worldhandle::outside;
    pressedEditor_ = nullptr;
    if (HasCapture())
        ReleaseMouse();
    Refresh(false);
    event.Skip();
}

} // namespace capture
