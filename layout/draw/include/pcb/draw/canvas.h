#pragma once
// The engine view's drawing record and the devices it draws on.
//
// Every engine view draws into one pixel raster of ours (capture::deviceContext, an image in
// memory whose raster operations work bit by bit, so that XOR feedback drawn twice is gone).
// A ViewDevice lends that raster and shows it: ImageDevice keeps it as an image (tests, the
// board-to-PNG tool, benchmarks); the window back end (layout/draw/wx) copies it onto the
// screen. EngineCanvas holds the board-to-pixel transform and the colour and visibility
// tables; EngineView joins a canvas, its device and the pointer state of one engine window.

#include "pcb/engine_state.h"

#include <graphics/device_context.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pcb {

// What a view asks of the surface it is shown on.
class ViewDevice {
public:
    virtual ~ViewDevice() = default;
    // The raster the view draws into, sized to the client area.
    virtual capture::deviceContext* acquire() = 0;
    // Drawing stopped for now: what was drawn may be shown.
    virtual void release() {}
    virtual int32_t clientWidth() const = 0;
    virtual int32_t clientHeight() const = 0;
    // The whole client area must be painted again (a paint will follow).
    virtual void invalidate() {}
    // Moves what is shown by (dx, dy) pixels; the uncovered strip is painted again.
    virtual void scroll(int32_t dx, int32_t dy) {
        (void)dx, (void)dy;
        invalidate();
    }
    // Puts the mouse pointer on a client pixel.
    virtual void movePointer(int32_t x, int32_t y) { (void)x, (void)y; }
    // Captures (or releases) the mouse for a drag.
    virtual void capturePointer(bool on) { (void)on; }
    // Scroll bar position, page and range maximum (0..100 scale).
    virtual void setScrollBars(int32_t hPos, int32_t hPage, int32_t vPos, int32_t vPage) {
        (void)hPos, (void)hPage, (void)vPos, (void)vPage;
    }
    // The view window flashes (command 30042).
    virtual void flash() {}
};

// The Cairo image back end: the raster is an image in memory that can be written as PNG.
class ImageDevice : public ViewDevice {
public:
    ImageDevice(int32_t width, int32_t height);
    capture::deviceContext* acquire() override { return image_.get(); }
    int32_t clientWidth() const override { return width_; }
    int32_t clientHeight() const override { return height_; }
    void invalidate() override { ++invalidations; }
    // Moves the image's pixels; the uncovered strip keeps what it held until the next paint.
    void scroll(int32_t dx, int32_t dy) override;
    void movePointer(int32_t x, int32_t y) override { pointerX = x, pointerY = y; }
    capture::deviceContext& image() { return *image_; }
    bool writePng(const std::filesystem::path& file, std::string* error = nullptr) const;
    int invalidations = 0, scrolls = 0;
    int32_t pointerX = -1, pointerY = -1;

private:
    int32_t width_, height_;
    std::unique_ptr<capture::deviceContext> image_;
};

// A colour table entry: shown or hidden, and a palette reference (0x01000000 + index).
struct ColourEntry {
    uint8_t visible = 0;
    int32_t colour = 0x01000000;
};
inline constexpr int LayerSlots = 31; // layer numbers 0..30
using LayerTable = std::array<ColourEntry, LayerSlots>;
inline constexpr int ObstacleTables = 23; // obstacle types 0..22
inline constexpr int TextTables = 9;      // text types 0..8

struct EngineCanvas {
    ViewDevice* hwnd = nullptr;             // the view's device
    capture::deviceContext* hdc = nullptr; // acquired on demand, null when released
    int32_t originX = 0, originY = 0;       // board point of the client's left and bottom edges
    int32_t unitsPerPixelX = 1, unitsPerPixelY = 1;
    int32_t clientWidth = 1;
    int16_t clientHeight = 1;
    int32_t viewLeft = 0, viewRight = 0, viewBottom = 0, viewTop = 0;
    // A transform was computed since the view was opened: pans keep to its pixel grid.
    int32_t transformSet = 0;

    std::array<int32_t, LayerSlots> layerVisible{};
    std::vector<uint8_t> padstackLayer; // per padstack: the layer drawn first, 0 none
    int32_t tablesLoaded = 0;
    int32_t drawingOn = 0;
    int32_t forceVisible = 0;
    int32_t pinNamesShown = 0;
    int16_t padstackCount = -1;
    uint8_t drillLayer = 0;
    int32_t thermalsShown = 0;
    ColourEntry background, drag, drcBoundary, datum, displayGrid;
    LayerTable traces{}, pads{}, vias{}, highlight{}, drcErrors{};
    std::array<LayerTable, ObstacleTables> obstacles{};
    std::array<LayerTable, TextTables> texts{};
    LayerTable freeVias{};
    int32_t redrawInterrupted = 0;
};

// The pointer, grid and drag state of an engine window beyond what the dispatcher keeps in
// EngineWindow.
struct WindowPointer {
    int32_t cursorX = 0, cursorY = 0;   // raw pointer position, base units
    int32_t snapRelX = 0, snapRelY = 0; // snapped position minus the grid origin
    int32_t dragDX = 0, dragDY = 0;     // snapped motion since the press
    int32_t pressX = 0, pressY = 0;     // snapped press point; after a box drag its lower corner
    int32_t boxX = 0, boxY = 0;         // moving corner of the rubber-band box
    int32_t pickX = 0, pickY = 0;       // the point handed to pick commands
    int32_t boxShown = 0;               // the rubber-band box is on the screen
    // A completed drag left a box (press to box corner) that the box tools take: set before the
    // box pick runs and kept, drawn or not, until the next press, a cancel or a tool erases it.
    int32_t boxExists = 0;
};

// Engine-window flag bits the drawing reads (EngineWindow::flags).
namespace winflag {
inline constexpr uint16_t NoConnections = 0x1;
inline constexpr uint16_t NoPads = 0x4;
inline constexpr uint16_t NoGridOrigin = 0x8;
inline constexpr uint16_t NoRepaint = 0x10;
inline constexpr uint16_t CentreMark = 0x20;
inline constexpr uint16_t PostAfterPaint = 0x40;
inline constexpr uint16_t GreyOut = 0x80;
inline constexpr uint16_t PointerFrozen = 0x100;
inline constexpr uint16_t DrawWorkingSetToo = 0x200;
inline constexpr uint16_t Origins = 0x400;
inline constexpr uint16_t DrawTaggedEntries = 0x800;
} // namespace winflag

// One engine view: its window record, canvas, pointer state and device (neither owned).
struct EngineView {
    EngineWindow* window = nullptr;
    EngineCanvas canvas;
    WindowPointer pointer;
};

// The view the engine draws on; null when none. Making a view current also makes its window
// the engine's current window.
EngineView* currentView();
void setCurrentView(EngineView* view);
EngineCanvas* currentCanvas();

// Board to pixel and back through the current transform (integer divisions truncate).
inline int32_t pixelX(const EngineCanvas& c, int32_t x) {
    return int32_t((int64_t(x) - c.originX) / c.unitsPerPixelX);
}
inline int32_t pixelY(const EngineCanvas& c, int32_t y) {
    return int32_t(c.clientHeight - (int64_t(y) - c.originY) / c.unitsPerPixelY);
}
int32_t boardX(const EngineCanvas& c, int32_t px);
int32_t boardY(const EngineCanvas& c, int32_t py);

// Acquires (1) or releases (0) the current view's raster (UWindowDC of the zoom code).
void UWindowDC(int acquire);

} // namespace pcb
