/*
 * Works out how many pages a print job has and draws single pages as images, with the job's own
 * call-backs doing the drawing. The constructor derives a page setup from the print host and runs
 * the job's page set-up on a scratch image to get the page count; render then draws a numbered
 * page on a paper-sized image. Both swap the shared job's print information for the preview's
 * while a call-back runs.
 */
#include "pcb/plot/print_preview.h"

#include "pcb/plot/print_job.h"

#include <utility>

namespace pcb {

namespace {

// The job's print information is the preview's printer while a call-back runs.
class PreviewPrinter {
public:
    explicit PreviewPrinter(const capture::printerSetup& setup) {
        auto info = std::make_unique<PrintInfo>();
        info->printer = setup;
        info->preview = true;
        // The job's earlier information is held here and put back by the destructor, so early
        // returns restore it too.
        kept_ = std::exchange(PrintJobGet().info, std::move(info));
    }
    ~PreviewPrinter() { PrintJobGet().info = std::move(kept_); }
    PreviewPrinter(const PreviewPrinter&) = delete;
    PreviewPrinter& operator=(const PreviewPrinter&) = delete;

private:
    std::unique_ptr<PrintInfo> kept_;
};

} // namespace

PrintPreview::PrintPreview(int32_t dpi, bool watermark) : watermark_(watermark) {
    const PrintHost& host = printHost();
    setup_ = capture::printerSetup::forPage(host.pageWidthMm, host.pageHeightMm, host.marginMm,
                                            dpi > 0 ? dpi : 100, {});
    const PrintJob& job = PrintJobGet();
    if (!job.pageSetup || setup_.printableWidth <= 0 || setup_.printableHeight <= 0)
        return;
    PreviewPrinter printer(setup_);
    auto area =
        capture::deviceContext::createImage(setup_.printableWidth, setup_.printableHeight, setup_.dpi);
    // A negative result counts as no pages, and render then refuses every number.
    count_ = std::max(job.pageSetup(*area), 0);
}

int32_t PrintPreview::paperWidth() const {
    // 0.254 mm is a hundredth of an inch: 210 mm gives 826.8, rounded to 827.
    return int32_t(setup_.pageWidthMm / 0.254 + 0.5);
}

int32_t PrintPreview::paperHeight() const {
    return int32_t(setup_.pageHeightMm / 0.254 + 0.5);
}

std::unique_ptr<capture::deviceContext> PrintPreview::render(int32_t page) const {
    const PrintJob& job = PrintJobGet();
    if (page < 1 || page > count_ || !job.pagePrinter)
        return nullptr;
    const int32_t w = int32_t(setup_.pageWidthMm / 25.4 * setup_.dpi + 0.5);
    const int32_t h = int32_t(setup_.pageHeightMm / 25.4 * setup_.dpi + 0.5);
    auto paper = capture::deviceContext::createImage(w, h, setup_.dpi);
    PreviewPrinter printer(setup_);
    // The call-back draws from the corner of the printable area, so the origin moves in from the
    // paper's edge.
    paper->offsetOrigin(setup_.printingOffset.x, setup_.printingOffset.y);
    const capture::zbox printable{0, 0, setup_.printableWidth, setup_.printableHeight};
    paper->setClip(printable);
    if (!job.pagePrinter(paper.get(), page))
        return nullptr;
    if (watermark_)
        PrintWatermark(*paper, printable);
    return paper;
}

} // namespace pcb
