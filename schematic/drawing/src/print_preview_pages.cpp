/*
 * Draws one page of a print preview into an image by running the ordinary print path on a printer
 * bound to that image. One pixel is 1/100 inch, and the printable area is the whole page, without
 * margins.
 */
#include "capture/print_preview_pages.h"

#include "capture/draw_env.h"
#include "capture/gr_wprint.h"

#include <algorithm>

namespace capture {

// At least 1, so an unset paper size still gives an image.
int32_t printPreviewPages::shownWidth() const {
    return std::max(landscape ? paperHeight : paperWidth, 1);
}

int32_t printPreviewPages::shownHeight() const {
    return std::max(landscape ? paperWidth : paperHeight, 1);
}

std::unique_ptr<deviceContext> drawPreviewPage(const printPreviewPages& pages, int32_t page) {
    const int32_t w = pages.shownWidth(), h = pages.shownHeight();
    auto image = deviceContext::createImage(w, h, 100);
    printerSetup setup;
    setup.pageWidthMm = w * 0.254;
    setup.pageHeightMm = h * 0.254;
    setup.dpi = 100;
    setup.printableWidth = w;
    setup.printableHeight = h;
    grWPrint printer(setup);
    printer.holdSchematicRequest({});
    // Binding makes beginDraw skip creating a file and keeps progress quiet. The image still owns
    // the context, so it must outlive the drawing.
    printer.bindPrintDC(image.get());
    {
        currentDrawenv scope(&printer);
        if (printer.beginDraw(drawNow, nullptr, nullptr) != 1)
            return nullptr;
        printer.beginPage();
        if (pages.draw)
            pages.draw(printer, page);
        printer.endPage();
        printer.endDraw(false, false);
    }
    printer.dropRequests();
    return image;
}

} // namespace capture
