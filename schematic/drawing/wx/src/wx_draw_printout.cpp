/*
 * Lends the framework's page device to the printer environment for the length of one page.
 * OnPrintPage reaches the cairo context under the wxDC, describes the page's size and resolution
 * to the environment, then runs the page callback between beginPage and endPage. A missing device,
 * callback or page size ends the page with false before the environment is touched.
 */
#include "capture/wx_draw_printout.h"

#include <cairo.h>
#include <wx/dc.h>
#include <wx/graphics.h>

namespace capture {

wxDrawPrintout::wxDrawPrintout(grWPrint& printer, const schematicPrintRequest& request, int32_t pages,
                               pageDrawer drawPage)
    : wxPrintout("Brevane"), printer_(printer), request_(request), pages_(pages),
      drawPage_(std::move(drawPage)) {}

bool wxDrawPrintout::HasPage(int page) {
    // Pages count from 1, so a count of 0 has no page at all.
    return page >= 1 && page <= pages_;
}

void wxDrawPrintout::GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) {
    *minPage = *fromPage = 1;
    *maxPage = *toPage = pages_;
}

bool wxDrawPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc || !drawPage_)
        return false;
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetDefaultRenderer();
    std::unique_ptr<wxGraphicsContext> gc(renderer ? renderer->CreateContextFromUnknownDC(*dc) : nullptr);
    // The cairo context belongs to gc, which therefore has to outlive the surface that borrows it.
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (!cr)
        return false;
    int width = 0, height = 0, ppiX = 0, ppiY = 0;
    GetPageSizePixels(&width, &height);
    GetPPIPrinter(&ppiX, &ppiY);
    if (width <= 0 || height <= 0 || ppiX <= 0 || ppiY <= 0)
        return false;
    deviceCaps caps;
    caps.pixelWidth = width;
    caps.pixelHeight = height;
    caps.dpiX = ppiX;
    caps.dpiY = ppiY;
    // 850 pixels at 100 per inch are 215.9 mm: the caps keep the whole 215, the setup below keeps
    // the fraction.
    caps.mmWidth = static_cast<int32_t>(width * 25.4 / ppiX);
    caps.mmHeight = static_cast<int32_t>(height * 25.4 / ppiY);
    caps.technology = deviceTechnology::rasterPrinter;
    auto surface = deviceContext::borrow(cr, caps);

    // The framework's page is the printable area: no margin of ours on it.
    printerSetup setup = printer_.setup();
    setup.pageWidthMm = width * 25.4 / ppiX;
    setup.pageHeightMm = height * 25.4 / ppiY;
    setup.dpi = ppiX;
    setup.printableWidth = width;
    setup.printableHeight = height;
    setup.printingOffset = {};
    printer_.setSetup(setup);
    // Held before the callback runs, because the callback can read the request from the printer.
    printer_.holdSchematicRequest(request_);
    printer_.bindPrintDC(surface.get());
    currentDrawenv scope(&printer_);
    if (printer_.beginDraw(drawNow, nullptr, nullptr) != 1)
        return false;
    printer_.beginPage();
    drawPage_(printer_, page);
    printer_.endPage();
    printer_.endDraw(false, false);
    printer_.dropRequests();
    return true;
}

} // namespace capture
