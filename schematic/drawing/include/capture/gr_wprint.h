#pragma once
// The drawing environment of a printer page. The print commands create one, give it the page
// offset, make it current and draw the pages through it; the framework's print and preview
// path keeps one, binds it to the device context it supplies (bindPrintDC with a held print
// request) and lets the print commands draw into that. It runs the print job (document, pages,
// cancel), sizes the drawing from the printer's page so that one drawing unit is 1/100 inch on
// paper at zoom 100, maps colours for monochrome printers and clips to a rectangle.
//
// The printer of this system writes the job as a PDF file (or an SVG file for a one-page
// plot: a second page refuses the job), through the atomic writer: a job that fails or is cancelled leaves an existing file
// as it was.

#include "capture/gr_msw_base.h"

#include <graphics/printer_setup.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace capture {

// The progress box of a print job; its cancel button ends the job.
class printProgress {
public:
    virtual ~printProgress() = default;
    virtual void start(const std::string& prompt) { (void)prompt; }
    virtual void finish() {}
    // Answers the previous quiet state.
    virtual bool setQuiet(bool quiet) { return std::exchange(quiet_, quiet); }
    virtual bool cancelled() { return false; }
    // The prompt of the running job; answers whether the user cancelled.
    virtual bool setPrompt(const std::string& prompt) {
        (void)prompt;
        return cancelled();
    }

private:
    bool quiet_ = false;
};

// The program's progress box as the box of every job that names none (installed by the
// program; null: jobs show no box and are never cancelled).
printProgress* installedPrintProgress();
void installPrintProgress(printProgress* host);

// Messages of the print job.
inline constexpr int32_t msgCantFindPrinter = 2202;
inline constexpr int32_t msgCantStartPrinting = 413;
inline constexpr int32_t msgOutOfDiskPrinting = 2204;

class grWPrint : public grMSWBase {
public:
    explicit grWPrint(const printerSetup& setup, printProgress* progress = nullptr);
    ~grWPrint() override;

    const printerSetup& setup() const { return setup_; }
    // A printer chosen anew (the framework's print dialog); takes effect at the next page set-up.
    void setSetup(const printerSetup& setup) { setup_ = setup; }
    // Why the last job failed; empty after a job that was written.
    const std::string& lastError() const { return lastError_; }
    // The prompt of the job's progress box ("Printing page 2"); true once the user cancelled
    // the job there, which then writes nothing.
    bool setPrompt(const std::string& prompt);
    bool cancelled() const { return cancelled_; }
    // The number of beginDraw calls on a printer that already had its device context.
    static int32_t nesting();

    void getDeviceSizeMm(int32_t& width, int32_t& height) override;
    void setPrintOrigin(double x, double y, bool metric) override;
    int32_t beginDraw(int32_t kind, zbox* paintRect, paintRecord* record) override;
    int32_t endDraw(bool release, bool invalidateAll) override;
    int32_t beginPage() override;
    int32_t endPage(bool reapply = false) override;
    void setZoom(int32_t step, const zpoint* centre) override;
    colorref setColor(colorref color) override;
    colorref setFillColor(colorref color) override;
    int32_t setVisibleArea(const zpoint& origin, const zpoint& extent) override;
    int32_t setClipRect(const zbox& rect) override;
    int32_t fillBackground(const zbox* rect) override;
    int32_t showsDetail(int32_t textHeight) override;
    int32_t drawGapLine(const zpoint& from, const zpoint& to) override;
    int32_t eraseGapLine(const zpoint& from, const zpoint& to) override;
    int32_t drawText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust, char vJust,
                     int32_t angle, bool mirror, const colorref* background = nullptr) override;
    int32_t drawTextClipped(std::string_view text, int32_t x, int32_t y, char hJust, char vJust,
                            const fontSpec* font, const zbox* clip) override;
    int32_t useCharPlacement() override;
    zpoint getClientSize() override;
    bool isMonochrome() const override { return setup_.colors < 3; }

    // Sizes the drawing from the page: visible area and resolution are the page in hundredths
    // of an inch, the device size is the printable size in pixels.
    void applyPageSetup();

private:
    // The colour a monochrome printer without dithering prints.
    colorref printedColor(colorref color) const;
    bool userCancelled();

    printerSetup setup_;
    printProgress* progress_;
    printProgress quietProgress_;
    std::unique_ptr<deviceContext> own_;
    bool savedQuiet_ = false;
    std::string lastError_;
    int32_t pagesStarted_ = 0;
    bool refused_ = false;
    bool cancelled_ = false;
};

} // namespace capture
