/*
 * Draws a miniature of the board with a frame around the part now in view, and turns mouse drags
 * into zoom requests. The constructor's handlers feed the mouse to view_, which holds the geometry
 * and drag state, while the callbacks in source_ supply the visible window and the picture and
 * receive the zoom. The picture is cached twice: board_ keeps the rendered pixels until
 * invalidateBoard() marks them stale, and fitted_ keeps them scaled to the client area.
 */
#include "pcb/settings/wx/world_view_window.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/image.h>

namespace pcb::settings::wxui {

namespace {

// Opposite handles are four modes apart and share a cursor: 2 and 6 both give NESW. Even modes are
// corners, odd ones edges.
wxStockCursor cursorOf(int mode) {
    switch (mode) {
    case 0:
    case 4: return wxCURSOR_SIZENWSE;
    case 2:
    case 6: return wxCURSOR_SIZENESW;
    case 1:
    case 5: return wxCURSOR_SIZENS;
    case 3:
    case 7: return wxCURSOR_SIZEWE;
    case DragMove: return wxCURSOR_SIZING;
    default: return wxCURSOR_CROSS;
    }
}

} // namespace

WorldViewWindow::WorldViewWindow(wxWindow* parent, Source source)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, {200, 120}, wxBORDER_SIMPLE), source_(std::move(source)) {
    // wxAutoBufferedPaintDC requires this style; paint() clears the whole background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Refresh();
        e.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        view_.setClient(GetClientSize().x, GetClientSize().y);
        view_.buttonDown(e.GetX(), e.GetY(), source_.visible ? source_.visible() : VisibleWindow{});
        // Capture keeps motion and release coming when the pointer leaves the window during a
        // drag.
        if (view_.dragging() && !HasCapture())
            CaptureMouse();
        e.Skip();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (e.LeftIsDown() && view_.dragging()) {
            view_.mouseMove(e.GetX(), e.GetY());
            Refresh();
        }
        const int mode = view_.dragging() ? view_.dragMode()
                                          : view_.hitTest(e.GetX(), e.GetY(),
                                                          source_.visible ? source_.visible() : VisibleWindow{});
        SetCursor(wxCursor(cursorOf(mode)));
        e.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        if (const auto zoom = view_.buttonUp(); zoom && source_.zoomTo)
            source_.zoomTo(*zoom);
        if (HasCapture())
            ReleaseMouse();
        Refresh();
        e.Skip();
    });
    // Losing the capture ends the drag and drops its zoom; wxWidgets requires a capturing window
    // to handle this event.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { view_.buttonUp(); });
}

void WorldViewWindow::invalidateBoard(const WorldArea& world) {
    view_.setWorld(world);
    // Rendering waits for the next paint, so several calls before it cost one render.
    stale_ = true;
    Refresh();
}

void WorldViewWindow::paint() {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    view_.setClient(size.x, size.y);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (stale_) {
        const wxBitmap drawn = view_.bitmapWidth() > 0 && source_.render
                                   ? source_.render(view_.world(), view_.bitmapWidth(), view_.bitmapHeight())
                                   : wxBitmap();
        // A failed render leaves board_ empty, and it isn't tried again until the next
        // invalidateBoard().
        board_.clear();
        boardW_ = boardH_ = 0;
        if (drawn.IsOk()) {
            const wxImage image = drawn.ConvertToImage();
            boardW_ = image.GetWidth();
            boardH_ = image.GetHeight();
            board_.assign(image.GetData(), image.GetData() + size_t(boardW_) * size_t(boardH_) * 3);
        }
        // The check below compares sizes only, so a new picture of the same size needs this reset.
        fitted_ = wxBitmap();
        stale_ = false;
    }
    const auto fit = view_.fit();
    if (board_.empty() || !fit || fit->width < 1 || fit->height < 1)
        return;
    // Fitted again only when the client area's size changes: a paint for the frame alone draws
    // the fitted picture as it is.
    if (!fitted_.IsOk() || fitted_.GetWidth() != fit->width || fitted_.GetHeight() != fit->height) {
        std::vector<uint8_t> pixels = fitMiniature(board_, boardW_, boardH_, fit->width, fit->height);
        wxImage image(fit->width, fit->height, false);
        std::copy(pixels.begin(), pixels.end(), image.GetData());
        fitted_ = wxBitmap(image);
    }
    dc.DrawBitmap(fitted_, fit->offsetX, fit->offsetY);
    // During a drag the frame follows the pointer, as zoomTo is called only on release.
    const auto frame = view_.dragging() ? std::optional<PixelRect>(view_.dragRect())
                                        : view_.frame(source_.visible ? source_.visible() : VisibleWindow{});
    if (!frame)
        return;
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
    const PixelRect& r = *frame;
    // Each bar straddles its edge: a top of 150 fills rows 148 to 151, white outside and red at
    // 149 and 150.
    dc.DrawRectangle(r.left, r.top - 2, r.right - r.left, 4);
    dc.DrawRectangle(r.left, r.bottom - 2, r.right - r.left, 4);
    dc.DrawRectangle(r.left - 2, r.top, 4, r.bottom - r.top);
    dc.DrawRectangle(r.right - 2, r.top, 4, r.bottom - r.top);
    for (const wxPoint p : {wxPoint(r.left, r.top), wxPoint(r.right, r.top), wxPoint(r.right, r.bottom),
                            wxPoint(r.left, r.bottom)})
        dc.DrawRectangle(p.x - 3, p.y - 3, 6, 6);
}

} // namespace pcb::settings::wxui
