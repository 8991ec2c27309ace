/*
 * Lends the engine an in-memory image as its current view, which the opening and painting code
 * then finds through global state.
 */
#include "pcb/draw/board_view.h"

#include "pcb/draw/engine_window.h"
#include "pcb/draw/view_paint.h"

namespace pcb {

ImageView::ImageView(int32_t width, int32_t height, EngineWindow& window)
    : device_(std::make_unique<ImageDevice>(width, height)), previous_(currentView()),
      previousWindow_(engine().currentWindow) {
    view_.window = &window;
    view_.canvas.hwnd = device_.get();
    setCurrentView(&view_);
}

ImageView::~ImageView() {
    setCurrentView(previous_);
    // Must follow setCurrentView, which also changes the current window.
    engine().currentWindow = previousWindow_;
}

void ImageView::open() {
    setCurrentView(&view_);
    view_.window->drawingEnabled = 1;
    ViewOpen();
}

void ImageView::paint() {
    // Another view may have become current since open().
    setCurrentView(&view_);
    WinGraphPaint();
}

} // namespace pcb
