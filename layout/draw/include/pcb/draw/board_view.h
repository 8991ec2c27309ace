#pragma once
// A view of the open design drawn into an image of its own: the board-to-PNG tool, the tests
// and the benchmarks draw through it exactly as a window does (the same view record, tables,
// passes and raster), without a display.

#include "pcb/draw/canvas.h"

#include <filesystem>
#include <memory>
#include <string>

namespace pcb {

class ImageView {
public:
    // The view becomes the engine's current view (and `window` its current window); the one
    // current before comes back when the view ends.
    ImageView(int32_t width, int32_t height, EngineWindow& window);
    ~ImageView();
    ImageView(const ImageView&) = delete;
    ImageView& operator=(const ImageView&) = delete;

    // Prepares the view for the open design (tables, layers, the stored or whole-board window).
    void open();
    // The full paint of an exposed view, with the temporary graphics around it.
    void paint();
    EngineView& view() { return view_; }
    ImageDevice& device() { return *device_; }
    capture::deviceContext& image() { return device_->image(); }
    bool writePng(const std::filesystem::path& file, std::string* error = nullptr) const {
        return device_->writePng(file, error);
    }

private:
    std::unique_ptr<ImageDevice> device_;
    EngineView view_;
    EngineView* previous_;
    EngineWindow* previousWindow_;
};

} // namespace pcb
