#pragma once
// The pages of the print preview: the page set-up and page printer call-backs the print manager
// installed (printManagerPreview) run on images of the print host's paper at a screen
// resolution, the same drawing the printer gets.

#include "graphics/device_context.h"
#include "graphics/printer_setup.h"

#include <cstdint>
#include <memory>

namespace pcb {

class PrintPreview {
public:
    // Counts the pages of the installed call-backs on the host's paper at `dpi`.
    explicit PrintPreview(int32_t dpi = 100, bool watermark = false);
    int32_t pageCount() const { return count_; }
    // The paper in hundredths of an inch.
    int32_t paperWidth() const;
    int32_t paperHeight() const;
    // Page n (from 1) on an image of the whole paper (white, the page drawn on its printable
    // part, the watermark over it when asked); null when there is no such page.
    std::unique_ptr<capture::deviceContext> render(int32_t page) const;

private:
    capture::printerSetup setup_;
    int32_t count_ = 0;
    bool watermark_ = false;
};

} // namespace pcb
