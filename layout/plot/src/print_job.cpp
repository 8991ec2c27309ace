/*
 * Prints a document page by page into a PDF device context. PrintDialogRun stores the chosen
 * printer in the single shared job, PrintJobRun adds the call-backs and PrintJobPrint drives the
 * host's active view: beginPrinting gets the page count, then preparePage and printPage run for
 * each page. The dialog has to succeed before a run. Its choice then serves further runs until
 * PrintJobEnd drops it.
 */
#include "pcb/plot/print_job.h"

#include "pcb/plot/plot_log.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pcb {

namespace {

PrintHost*& installedHost() {
    static PrintHost* h = nullptr;
    return h;
}

// Detaches the job's device context: a document that was not finished is discarded.
void detach(PrintJob& job) {
    job.dc.reset();
}

} // namespace

MultiLayerPrint& multiLayerPrint() {
    static MultiLayerPrint m;
    return m;
}

// Without a page set-up call-back the count is 0, which PrintJobPrint reports as nothing to print.
void PrintView::beginPrinting(PrintJob& job, capture::deviceContext& dc, PrintInfo&) {
    job.pageCount = job.pageSetup ? job.pageSetup(dc) : 0;
}

void PrintView::preparePage(PrintJob& job, capture::deviceContext&, PrintInfo& info) {
    // The count is raised to at least 0 before the cast, since a negative one would become a huge
    // unsigned limit. With three pages, page 4 ends the run even if the chosen range goes further.
    info.continuePrinting = info.currentPage >= 1 && info.currentPage <= uint32_t(std::max(job.pageCount, 0));
}

void PrintView::printPage(PrintJob& job, capture::deviceContext& dc, PrintInfo& info) {
    if (job.pagePrinter)
        job.pagePrinter(&dc, int32_t(info.currentPage));
}

void PrintView::endPrinting(PrintJob&, capture::deviceContext*, PrintInfo&) {}

// A cancelled dialog leaves info untouched. Printing to a file without naming one falls back to
// the host's portFile.
bool PrintHost::printDialog(const OutputDevice& d, PrintInfo& info) {
    if (cancel)
        return false;
    const std::filesystem::path file =
        d.toFile && !d.outputFile.empty() ? std::filesystem::path(d.outputFile) : portFile;
    info.printer = capture::printerSetup::forPage(pageWidthMm, pageHeightMm, marginMm, dpi, file);
    info.preview = d.preview != 0;
    return true;
}

PrintHost& printHost() {
    static PrintHost headless;
    return installedHost() ? *installedHost() : headless;
}

void setPrintHost(PrintHost* installed) {
    installedHost() = installed;
}

PrintJob& PrintJobGet() {
    static PrintJob job;
    return job;
}

void PrintWatermark(capture::deviceContext& dc, const capture::zbox& rect) {
    cairo_t* cr = dc.cairo();
    if (!cr)
        return;
    const double X = rect.x1, Y = rect.y1, W = rect.x2 - rect.x1, H = rect.y2 - rect.y1;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    const std::string face = capture::resolveFontFace("Arial");
    cairo_select_font_face(cr, face.c_str(), CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
    // The size is 50 points converted to pixels: at 144 dpi, 50 * 144 / 72 = 100.
    cairo_set_font_size(cr, 50.0 * dc.caps().dpiY / 72.0);
    cairo_set_source_rgba(cr, 128 / 255.0, 128 / 255.0, 128 / 255.0, 128 / 255.0);
    cairo_text_extents_t te{};
    cairo_text_extents(cr, WatermarkText, &te);
    cairo_font_extents_t fe{};
    cairo_font_extents(cr, &fe);
    const double dx = std::floor(1.2 * te.x_advance), dy = std::floor(3 * fe.height);
    // The grid is tilted by 20 degrees, so it has to start left of the box and run on below it to
    // cover the corners. The tangent is about 0.364, so a height of 1000 starts the columns 364 to
    // the left.
    const double t = std::tan(20 * std::numbers::pi / 180);
    // A step of 0 would keep the loops below from ever ending.
    if (dx > 0 && dy > 0) {
        cairo_rotate(cr, -20 * std::numbers::pi / 180);
        for (double x = X - H * t; x < X + W; x += dx)
            for (double y = Y; y < Y + H + W / t; y += dy) {
                cairo_move_to(cr, x, y + fe.ascent);
                cairo_show_text(cr, WatermarkText);
            }
    }
    cairo_restore(cr);
}

int PrintJobPrint(PrintJob& job, const PrintDocument& doc, int watermark) {
    job.lastError.clear();
    if (!job.info) {
        job.lastError = "no printer was chosen";
        return 0;
    }
    PrintInfo& info = *job.info;
    PrintView& view = printHost().activeView();
    const std::string name = doc.name.substr(0, 31);
    // This is a copy, so the document's own file name does not replace the printer's file for
    // later runs of the job.
    capture::printerSetup printer = info.printer;
    if (!doc.outputFile.empty())
        printer.file = doc.outputFile;
    // The job owns the context and dc below only refers to it, so dc must not be used after
    // detach.
    job.dc = capture::deviceContext::createDocument(capture::deviceContext::surfaceKind::pdf, printer.file,
                                                    printer.pageWidthMm, printer.pageHeightMm, printer.dpi);
    capture::deviceContext& dc = *job.dc;
    // Pixel (0, 0) is the corner of the printable area; nothing is drawn outside it.
    dc.offsetOrigin(printer.printingOffset.x, printer.printingOffset.y);
    dc.setClip(capture::zbox{0, 0, printer.printableWidth, printer.printableHeight});
    // The page set-up runs before the context is checked, so an empty plot is reported as nothing
    // to print even when the file could not be opened.
    view.beginPrinting(job, dc, info);
    if (job.pageCount <= 0) {
        view.endPrinting(job, &dc, info);
        detach(job);
        job.lastError = "nothing to print";
        return 0;
    }
    if (!dc.ok()) {
        view.endPrinting(job, &dc, info);
        detach(job);
        job.lastError = "Failed to start the print job.";
        plotError(job.lastError + " (" + printer.file.string() + ")");
        return 0;
    }
    dc.setTitle(name);
    // A from or to page of 0 means not set and takes the end of the allowed range. The clamps
    // below need minPage to be no greater than maxPage.
    uint32_t last = info.toPage ? info.toPage : info.maxPage;
    uint32_t first = info.fromPage ? info.fromPage : info.minPage;
    last = std::clamp(last, info.minPage, info.maxPage);
    first = std::clamp(first, info.minPage, info.maxPage);
    const int32_t step = last < first ? -1 : 1;
    // In a rising range the bound is one past the last page: 2 to 4 gives 5, and pages 2, 3 and 4
    // are printed. For a last page of 0xffff the bound stays at 0xffff.
    const uint32_t bound = last == 0xffff ? 0xffff : uint32_t(int64_t(last) + step);
    info.currentPage = first;
    bool aborted = false;
    int32_t printed = 0;
    while (info.currentPage < bound) {
        view.preparePage(job, dc, info);
        // This test comes before startPage so that no blank page is begun past the end.
        if (!info.continuePrinting)
            break;
        info.drawRect = {0, 0, printer.printableWidth, printer.printableHeight};
        if (!dc.startPage()) {
            aborted = true;
            break;
        }
        view.printPage(job, dc, info);
        // The watermark is drawn after the page's content and therefore lies on top of it.
        if (watermark)
            PrintWatermark(dc, info.drawRect);
        if (!dc.endPage()) {
            aborted = true;
            break;
        }
        ++printed;
        info.currentPage = uint32_t(int64_t(info.currentPage) + step);
    }
    std::string error;
    // The document is finished only if no page failed and at least one was printed. Otherwise
    // finish is never called and detach throws the document away.
    const bool written = !aborted && printed > 0 && dc.finish(&error);
    if (!written) {
        job.lastError = aborted ? "a page could not be printed" : printed == 0 ? "no page in the range" : error;
        // An empty page range is only noted in lastError; the other failures are also reported to
        // the user.
        if (printed > 0 || aborted)
            plotError("The print to " + printer.file.string() + " failed (" + job.lastError +
                      "); an earlier file of that name is left as it was.");
    }
    detach(job);
    return written ? 1 : 0;
}

// After a run the context is already detached, so the view receives a null one here. Dropping info
// means the next run needs a new printer choice, and the multi-layer state is reset even if no
// printer was chosen.
void PrintJobClose(PrintJob& job) {
    if (job.info) {
        printHost().activeView().endPrinting(job, job.dc.get(), *job.info);
        job.info.reset();
    }
    multiLayerPrint() = {};
}

int PrintDialogRun(const OutputDevice& d) {
    PrintJob& job = PrintJobGet();
    // The dialog fills a separate object, so cancelling leaves the job's earlier choice in place.
    auto info = std::make_unique<PrintInfo>();
    if (!printHost().printDialog(d, *info))
        return 0;
    job.info = std::move(info);
    return 1;
}

int PrintJobRun(const PrintDocument& doc, PageSetupCallback setup, PagePrintCallback print, int watermark) {
    PrintJob& job = PrintJobGet();
    job.pageSetup = std::move(setup);
    job.pagePrinter = std::move(print);
    return PrintJobPrint(job, doc, watermark);
}

void PrintCallbacksSet(PageSetupCallback setup, PagePrintCallback print) {
    PrintJob& job = PrintJobGet();
    job.pageSetup = std::move(setup);
    job.pagePrinter = std::move(print);
}

void PrintJobEnd() {
    PrintJobClose(PrintJobGet());
}

} // namespace pcb
