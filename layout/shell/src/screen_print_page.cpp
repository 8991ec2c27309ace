// The screen print through the program's printer: the print manager's print dialog chooses the
// printer (a file printer, a PDF document), and the view painter draws the page.
#include "pcb/shell/hooks.h"

#include "pcb/draw/view_paint.h"
#include "pcb/plot/output_device.h"
#include "pcb/plot/print_job.h"
#include "pcb/screen_print.h"

#include "platform/log.h"

namespace pcb {

// Runs the print manager's dialog and splits its answer: the job gets the pixel size and dpi,
// while file, page size, dpi and offset stay in members for printPage, which therefore needs a
// successful call here first. A refused dialog returns false with job and members unchanged.
bool ShellEngineHost::printDialog(ScreenPrintJob& job) {
    OutputDevice device;
    device.toFile = job.toFile ? 1 : 0;
    device.outputFile = job.fileName;
    PrintInfo info;
    if (!printHost().printDialog(device, info))
        return false;
    const capture::printerSetup& p = info.printer;
    // A printer counts as usable when its width, height and dpi are above zero and it names an
    // output file.
    job.hasDevice = p.printableWidth > 0 && p.printableHeight > 0 && p.dpi > 0 && !p.file.empty();
    job.pixelsX = p.printableWidth;
    job.pixelsY = p.printableHeight;
    job.dpiX = job.dpiY = p.dpi;
    printFile_ = p.file;
    pageWidthMm_ = p.pageWidthMm;
    pageHeightMm_ = p.pageHeightMm;
    printDpi_ = p.dpi;
    printOffsetX_ = p.printingOffset.x;
    printOffsetY_ = p.printingOffset.y;
    return true;
}

bool ShellEngineHost::printPage(const ScreenPrintJob& job, const PrintPage& page) {
    // A file name on the page wins over the one chosen in the dialog.
    const std::filesystem::path file =
        page.fileName.empty() ? printFile_ : std::filesystem::path(page.fileName);
    auto dc = capture::deviceContext::createDocument(capture::deviceContext::surfaceKind::pdf, file,
                                                     pageWidthMm_, pageHeightMm_, printDpi_);
    if (!dc || !dc->ok())
        return false;
    dc->setTitle(page.document);
    dc->offsetOrigin(printOffsetX_, printOffsetY_);
    dc->startPage();
    const bool drawn = PrintViewPage(*dc, page, job.pixelsX, job.pixelsY);
    dc->endPage();
    std::string error;
    // A failed drawing skips finish, so error stays empty and no line is logged.
    if (!drawn || !dc->finish(&error)) {
        if (!error.empty())
            platform::logLine("The screen print was not written: " + error);
        return false;
    }
    return true;
}

} // namespace pcb
