/*
 * Maps board units to window pixels for the current view and moves that mapping for zooms, pans
 * and the routing map. A zoom is kept as a request, a centre and a size, in the design header.
 * ZoomTo stores it, then UpdateViewTransform reads it back, derives scale and origin, and writes
 * the visible rectangle to both header and canvas. ZoomInit, ZoomToSync and UWindowDC lead into
 * these two. A view has to be set through setCurrentView first: without one a request is stored
 * but nothing is drawn. While the printing flag of the shared DrawState is set, zooms change
 * nothing.
 */
#include "pcb/draw/zoom.h"

#include "draw_internal.h"

#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/highlight.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"

#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <algorithm>
#include <cmath>

namespace pcb {

namespace {

// One pointer shared by the whole program, returned by reference so that setCurrentView can assign
// it. The view is borrowed: nothing here deletes it, so its owner has to clear the slot before the
// view goes away.
EngineView*& currentViewSlot() {
    static EngineView* view = nullptr;
    return view;
}

// The default grid step of the design (the placement grid), at least 1.
int32_t defaultGridStep(const DbRec& h) {
    return std::max(h.placeGrid[0], 1);
}

// The engine's view of layer visibility (command 30496): the current view's table, read the
// way the painters read it.
bool currentLayerVisible(int layer) {
    return LevIsVisible(layer, 1) != 0;
}

void setCurrentLayerVisible(int layer, bool visible) {
    // Without a current view, or for a layer outside 0 to LayerSlots - 1, the call does nothing.
    if (EngineCanvas* c = currentCanvas(); c && layer >= 0 && layer < LayerSlots)
        c->layerVisible[size_t(layer)] = visible ? 1 : 0;
}

// The header keeps height before width, the order of ViewRequest and the reverse of ZoomTo's
// parameters.
void storeRequest(DbRec& h, const ViewRequest& r) {
    h.batchWindow[0] = r.centreX;
    h.batchWindow[1] = r.centreY;
    h.batchWindow[2] = r.height;
    h.batchWindow[3] = r.width;
}

} // namespace

DrawState& drawState() {
    static DrawState s;
    return s;
}

// A header without a positive scale falls back to 60000 units an inch. The result is cut toward
// zero and clamped to 32 bits.
int32_t inchesToBase(double inches) {
    const DbRec h = designHeader();
    const double per = h.inchesPerBase > 0 ? h.inchesPerBase : 1.0 / 60000;
    return clamp32(int64_t(inches / per));
}

// ---- views and devices ----

EngineView* currentView() {
    return currentViewSlot();
}

// Passing null takes the three drawing hooks away again, so the engine no longer calls into a view
// that is gone. The engine's current window is left as it was when the view is null or has no
// window.
void setCurrentView(EngineView* view) {
    currentViewSlot() = view;
    if (view && view->window)
        engine().currentWindow = view->window;
    // The engine's highlight is drawn on the current view while there is one.
    setHighlightPainter(view ? &HighlightDraw : nullptr);
    setLayerViewHook(view ? LayerViewHook{&currentLayerVisible, &setCurrentLayerVisible} : LayerViewHook{});
    setWorkingSetPainter(view ? WorkingSetPainter{&DrawAlt, &DrawAltLevel} : WorkingSetPainter{});
}

EngineCanvas* currentCanvas() {
    return currentViewSlot() ? &currentViewSlot()->canvas : nullptr;
}

int32_t boardX(const EngineCanvas& c, int32_t px) {
    return clamp32(int64_t(px) * c.unitsPerPixelX + c.originX);
}

// Pixel rows count down from the top while board y grows upward, hence the subtraction. With 10
// units a pixel, a height of 400 and an origin of -2000, row 187 is (400 - 187) * 10 - 2000 = 130.
int32_t boardY(const EngineCanvas& c, int32_t py) {
    return clamp32((int64_t(c.clientHeight) - py) * c.unitsPerPixelY + c.originY);
}

ImageDevice::ImageDevice(int32_t width, int32_t height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      image_(capture::deviceContext::createImage(width_, height_, 96, 0)) {}

void ImageDevice::scroll(int32_t dx, int32_t dy) {
    ++scrolls;
    // The image stays the same object: views hold it as their raster.
    auto copy = capture::deviceContext::createImage(width_, height_, 96, 0);
    // Source and target areas overlap, so the pixels go through a second image instead of being
    // copied onto themselves.
    image_->copyTo(*copy, {0, 0, width_, height_}, {0, 0});
    copy->copyTo(*image_, {0, 0, width_, height_}, {dx, dy});
}

bool ImageDevice::writePng(const std::filesystem::path& file, std::string* error) const {
    return image_->writePng(file, error);
}

// ---- the transform ----

ViewRequest viewRequest() {
    const DbRec h = designHeader();
    return {h.batchWindow[0], h.batchWindow[1], h.batchWindow[2], h.batchWindow[3]};
}

// Adds a fifth to the board's extent, so that a board from -2000 to 2000 gets a width of 4000 / 5
// * 6 = 4800 around centre 0. Inverted extents, or ones under 5 units, give no positive size and
// take the fallback.
ViewRequest wholeBoardWindow(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY, int64_t fallbackWidth) {
    int64_t width = (int64_t(maxX) - minX) / 5 * 6;
    int64_t height = (int64_t(maxY) - minY) / 5 * 6;
    if (width <= 0)
        width = fallbackWidth;
    // This has to follow the width's own fallback: a board without height becomes a square of the
    // width settled above.
    if (height <= 0)
        height = width;
    ViewRequest r;
    r.width = clamp32(std::max<int64_t>(width, 1));
    r.height = clamp32(std::max<int64_t>(height, 1));
    r.centreX = clamp32((int64_t(minX) + maxX) / 2);
    r.centreY = clamp32((int64_t(minY) + maxY) / 2);
    return r;
}

int UpdateViewTransform(int withScrollBars) {
    DrawState& s = drawState();
    EngineCanvas* c = currentCanvas();
    if (s.printing || !c)
        return 1;
    // The header is a local copy, so the visible rectangle set further down reaches the design
    // through DbPut.
    DbRec h = designHeader();
    // A request of no size (a damaged or empty design) is shown as one unit rather than ending.
    const int64_t reqW = std::max(h.batchWindow[3], 1), reqH = std::max(h.batchWindow[2], 1);
    const int32_t W = c->hwnd ? std::max(c->hwnd->clientWidth(), 1) : 1;
    const int32_t H = c->hwnd ? std::max(c->hwnd->clientHeight(), 1) : 1;
    c->clientWidth = W;
    // The canvas keeps its height in 16 bits, so taller windows are capped. The origin and visible
    // top below use the capped value.
    c->clientHeight = int16_t(std::min(H, 32767));
    // The coarser of the two scales wins, so both directions fit up to the rounding of the
    // division. A request 8000 wide and 4000 high in 400 by 400 pixels gives 20 and 10, so 20
    // units a pixel are used on both axes.
    int64_t upp = reqH / H >= reqW / W ? reqH / H : reqW / W;
    upp = std::clamp<int64_t>(upp, 1, INT32_MAX);
    const int32_t oldX = c->originX, oldY = c->originY;
    c->unitsPerPixelX = c->unitsPerPixelY = int32_t(upp);
    c->originX = clamp32(int64_t(std::trunc(h.batchWindow[0] - double(upp) * W * 0.5)));
    c->originY = clamp32(int64_t(std::trunc(h.batchWindow[1] - double(upp) * c->clientHeight * 0.5)));
    // A request of unchanged size on unchanged board minimums is a pan. Its origin is pulled back
    // to a whole number of pixels from the old one, so the raster can be scrolled without a shift.
    // At 10 units a pixel, an origin going from 100 to 137 becomes 137 - 37 % 10 = 130, three
    // pixels on.
    if (c->transformSet && h.batchWindow[3] == s.previousWidth && h.batchWindow[2] == s.previousHeight &&
        h.minX == s.previousMinX && h.minY == s.previousMinY) {
        c->originX = clamp32(int64_t(c->originX) - (int64_t(c->originX) - oldX) % upp);
        c->originY = clamp32(int64_t(c->originY) - (int64_t(c->originY) - oldY) % upp);
    }
    c->transformSet = 1;
    s.previousMinX = h.minX;
    s.previousMinY = h.minY;
    h.visMinX = c->originX;
    h.visMinY = c->originY;
    h.visMaxX = clamp32(upp * W + c->originX);
    h.visMaxY = clamp32(upp * c->clientHeight + c->originY);
    DbPut(&h);
    c->viewLeft = h.visMinX;
    c->viewRight = h.visMaxX;
    c->viewBottom = h.visMinY;
    c->viewTop = h.visMaxY;
    if (withScrollBars && c->hwnd) {
        const auto position = [](int64_t centre, int64_t lo, int64_t hi) -> int32_t {
            // A centre at the highest x is the bar's end, not its start.
            if (hi == 0 || centre == lo || hi == lo)
                return 0;
            return int32_t(std::clamp<int64_t>((centre - lo) * 100 / (hi - lo), 0, 100));
        };
        const auto page = [](int64_t span, int64_t hi) -> int32_t {
            if (hi == 0)
                return 0;
            const int64_t p = span * 100 / hi;
            return p > 0 ? int32_t(std::min<int64_t>(p, 100)) : 0;
        };
        // The vertical position is turned round because board y grows upward. A centre of 1000 on
        // a board from -2000 to 2000 is 75 percent up, which gives 25.
        c->hwnd->setScrollBars(
            position(h.batchWindow[0], h.minX, h.maxX), page(int64_t(h.visMaxX) - h.visMinX, h.maxX),
            100 - position(h.batchWindow[1], h.minY, h.maxY), page(int64_t(h.visMaxY) - h.visMinY, h.maxY));
    }
    return 1;
}

// Shows a window of the given size around a centre in board units. A size below 1, or INT32_MAX as
// a coordinate, asks for the whole board, and a positive size is raised to at least one gridDiv.
void ZoomTo(int32_t x, int32_t y, int32_t width, int32_t height) {
    DrawState& s = drawState();
    if (s.printing)
        return;
    DbRec h = designHeader();
    if (width >= 1 && width < h.gridDiv)
        width = h.gridDiv;
    if (height >= 1 && height < h.gridDiv)
        height = h.gridDiv;
    EngineCanvas* c = currentCanvas();
    if (c && !c->hdc && c->hwnd)
        c->hdc = c->hwnd->acquire();
    if (width < 1 || height < 1 || x == INT32_MAX || y == INT32_MAX) {
        const ViewRequest whole =
            wholeBoardWindow(h.minX, h.minY, h.maxX, h.maxY, 5000 * int64_t(defaultGridStep(h)));
        x = whole.centreX, y = whole.centreY, width = whole.width, height = whole.height;
    }
    // The old request is saved before it is overwritten, because both UpdateViewTransform and the
    // repaint choice below compare the new size with it.
    s.previousCentreX = h.batchWindow[0];
    s.previousCentreY = h.batchWindow[1];
    s.previousWidth = h.batchWindow[3];
    s.previousHeight = h.batchWindow[2];
    storeRequest(h, {x, y, height, width});
    // The visible rectangle shrinks to the centre point until UpdateViewTransform fills it in;
    // without a canvas it stays that point.
    h.visMinX = h.visMaxX = x;
    h.visMinY = h.visMaxY = y;
    DbPut(&h);
    if (!c)
        return;
    const int32_t oldX = c->originX, oldY = c->originY;
    UpdateViewTransform(1);
    EngineView* v = currentView();
    const EngineWindow* w = v ? v->window : nullptr;
    // The map is centred on the canvas's view edges, so it can move only after the transform has
    // set them.
    if (w && w->mode == ModeRoute)
        RouteMapRecentre(0, 0);
    // The frame's zoom read-out follows every zoom, in every mode.
    host().zoomChanged();
    if (w && (w->flags & winflag::NoRepaint))
        return;
    if (!c->hwnd)
        return;
    const bool sizeChanged = width != s.previousWidth || height != s.previousHeight;
    // Scrolling serves a plain pan alone. An unmoved origin also repaints everything, so zooming
    // to the same place acts as a redraw.
    if (sizeChanged || (w && w->mode == ModeRoute) || (oldX == c->originX && oldY == c->originY)) {
        c->hwnd->invalidate();
        return;
    }
    // The picture moves against the origin: at 10 units a pixel, an origin x going from -2000 to
    // -1970 scrolls by -3 pixels. The y difference is reversed because rows count downward.
    c->hwnd->scroll((oldX - c->originX) / c->unitsPerPixelX, (c->originY - oldY) / c->unitsPerPixelY);
    if (w && (w->flags & winflag::CentreMark))
        PaintDatum(ModeNormal, x, y, 1);
}

// The cursor keeps its board position over the zoom, and the mouse pointer is moved to the pixel
// where that position now lies.
int ZoomToSync(int32_t x, int32_t y, int32_t width, int32_t height) {
    ZoomTo(x, y, width, height);
    EngineView* v = currentView();
    if (v && v->canvas.hwnd)
        v->canvas.hwnd->movePointer(pixelX(v->canvas, v->pointer.cursorX),
                                    pixelY(v->canvas, v->pointer.cursorY));
    return 1;
}

void ZoomInit() {
    DrawState& s = drawState();
    if (s.printing)
        return;
    DbRec h = designHeader();
    // Minimums above maximums mark an extent that holds nothing. Each inverted axis is reset to 0
    // by itself, so a valid one keeps its values.
    if (h.minX > h.maxX || h.minY > h.maxY) {
        if (h.gridDiv <= 0)
            h.gridDiv = 1;
        if (h.maxX < h.minX)
            h.minX = h.maxX = 0;
        if (h.maxY < h.minY)
            h.minY = h.maxY = 0;
        DbPut(&h);
    }
    s.previousWidth = s.previousHeight = s.previousCentreX = s.previousCentreY = 0;
    EngineCanvas* c = currentCanvas();
    // Clearing this keeps the first transform from being aligned to an origin left from before.
    if (c)
        c->transformSet = 0;
    if (c && c->hwnd) {
        c->hwnd->setScrollBars(0, 10, 0, 10);
        c->hdc = c->hwnd->acquire();
    }
    ZoomTo(h.batchWindow[0], h.batchWindow[1], h.batchWindow[3], h.batchWindow[2]);
}

void UWindowDC(int acquire) {
    DrawState& s = drawState();
    EngineCanvas* c = currentCanvas();
    if (s.printing || !c || !c->hwnd)
        return;
    if (!acquire) {
        c->hwnd->release();
        c->hdc = nullptr;
        return;
    }
    if (!c->hdc)
        c->hdc = c->hwnd->acquire();
    // A stored request is applied again to the window's present size. An empty one goes through
    // ZoomTo, where the zero size selects the whole board.
    const DbRec h = designHeader();
    if (h.batchWindow[3] <= 0 || h.batchWindow[2] <= 0)
        ZoomTo(0, 0, 0, 0);
    else
        UpdateViewTransform(1);
}

RouteMap routeMap() {
    const DrawState& s = drawState();
    return {s.mapLeft, s.mapBottom, s.mapRight, s.mapTop, s.boxLeft, s.boxBottom, s.boxRight, s.boxTop};
}

// Centres the routing map on the visible area; if either count is not positive, both come from the
// current strategy. Needs a transform that has already set the view edges.
int RouteMapRecentre(int32_t columns, int32_t rows) {
    EngineCanvas* c = currentCanvas();
    if (!c)
        return 0;
    DrawState& s = drawState();
    const int64_t g = std::max(designHeader().gridDiv, 1);
    if (columns <= 0 || rows <= 0) {
        // The map size of the current strategy, in routing-grid cells.
        uint8_t sf[boarddb::SfRec::size];
        SfGet(sf);
        columns = std::max<int32_t>(boarddb::getField(sf, boarddb::SfRec::boxWidth), 1);
        rows = std::max<int32_t>(boarddb::getField(sf, boarddb::SfRec::boxHeight), 1);
    }
    // Both helpers round toward minus infinity, also for negative values, so the map does not jump
    // when the view crosses zero. Rounding to an even cell keeps the map's lower left corner on
    // every second grid line.
    const auto evenDown = [](int64_t v) { return v - (v & 1); };
    const auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // With a view from 0 to 4000, a grid of 10 and 102 columns, the middle cell is 200, less 51 is
    // 149, made even 148. The map then runs from 1480 to 2500 and the box, six cells in on each
    // side, from 1540 to 2440.
    const int64_t left = evenDown(floorDiv(int64_t(c->viewLeft) + c->viewRight, 2 * g) - columns / 2) * g;
    const int64_t bottom = evenDown(floorDiv(int64_t(c->viewBottom) + c->viewTop, 2 * g) - rows / 2) * g;
    s.mapLeft = clamp32(left);
    s.mapRight = clamp32(left + int64_t(columns) * g);
    s.mapBottom = clamp32(bottom);
    s.mapTop = clamp32(bottom + int64_t(rows) * g);
    s.boxLeft = clamp32(int64_t(s.mapLeft) + 6 * g);
    s.boxRight = clamp32(int64_t(s.mapRight) - 6 * g);
    s.boxBottom = clamp32(int64_t(s.mapBottom) + 6 * g);
    s.boxTop = clamp32(int64_t(s.mapTop) - 6 * g);
    return 1;
}

} // namespace pcb
