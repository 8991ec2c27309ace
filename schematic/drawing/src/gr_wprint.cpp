/*
 * Runs a print job that writes pages to a PDF or SVG document, or draws them on a context bound by
 * the caller. beginDraw opens the job and sets up the page, beginPage and endPage frame each page,
 * and endDraw closes the job. An unbound printer owns its document and reports progress, whereas a
 * bound one leaves pages and output to whoever bound it. Refusal and cancellation are remembered
 * during the job, and endDraw reads them to decide whether to finish the file.
 */
#include "capture/gr_wprint.h"

#include <capture/cfg_keys.h>

#include <platform/message_box.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace capture {

namespace {

// Counts the inner beginDraw calls of unbound printers. It is shared by all printers, and endDraw
// closes a job only when it is zero.
int32_t printNesting = 0;

void showPrintMessage(const char* text) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = "Print";
    request.icon = platform::MbIcon::Error;
    platform::messageBox(request);
}

// Truncates: 210 mm is 826.77 hundredths and gives 826.
int32_t hundredthsOfInch(double mm) {
    return static_cast<int32_t>(mm / 25.4 * 100.0);
}

} // namespace

namespace {
printProgress* theInstalledProgress = nullptr;
}

printProgress* installedPrintProgress() {
    return theInstalledProgress;
}

// The pointer is not owned and must outlive the printers built while it is installed. Each printer
// picks its progress in the constructor, so a later change does not reach existing ones.
void installPrintProgress(printProgress* host) {
    theInstalledProgress = host;
}

grWPrint::grWPrint(const printerSetup& setup, printProgress* progress)
    : setup_(setup), progress_(progress                   ? progress
                               : installedPrintProgress() ? installedPrintProgress()
                                                          : &quietProgress_) {}

// A cancellation sticks: once seen, it is returned for every later prompt until beginDraw starts a
// new job.
bool grWPrint::setPrompt(const std::string& prompt) {
    if (progress_->setPrompt(prompt))
        cancelled_ = true;
    return cancelled_;
}

grWPrint::~grWPrint() = default;

int32_t grWPrint::nesting() {
    return printNesting;
}

void grWPrint::getDeviceSizeMm(int32_t& width, int32_t& height) {
    width = static_cast<int32_t>(setup_.pageWidthMm);
    height = static_cast<int32_t>(setup_.pageHeightMm);
}

zpoint grWPrint::getClientSize() {
    return {setup_.printableWidth, setup_.printableHeight};
}

// Metric values are millimetres, others hundredths of an inch. At 300 dpi, 10 mm is 118.11 pixels;
// a printing offset of 50 leaves 68. Positions before the printable area become 0.
void grWPrint::setPrintOrigin(double x, double y, bool metric) {
    const double mmX = metric ? x : x * 0.254;
    const double mmY = metric ? y : y * 0.254;
    // Printer pixels are 1/dpi inch on paper, wherever the printable area lies.
    const double perMm = setup_.dpi > 0 ? setup_.dpi / 25.4 : 0;
    scrollOffset_ = {std::max(static_cast<int32_t>(perMm * mmX - setup_.printingOffset.x), 0),
                     std::max(static_cast<int32_t>(perMm * mmY - setup_.printingOffset.y), 0)};
}

// With two colours or fewer and no dithering, everything but white prints black, so light lines
// stay visible on paper.
colorref grWPrint::printedColor(colorref color) const {
    if ((color & 0xffffff) == 0xffffff || setup_.colors > 2 || cfg::DITHERMONOCOLORS.value)
        return color;
    return 0;
}

// Returns the colour as stored, which may already have been turned black. Passing it back restores
// it unchanged.
colorref grWPrint::setColor(colorref color) {
    const colorref previous = lineColor_;
    lineColor_ = printedColor(color);
    penChanged_ = true;
    return previous;
}

colorref grWPrint::setFillColor(colorref color) {
    const colorref previous = fillColor_;
    fillColor_ = printedColor(color);
    brushChanged_ = true;
    return previous;
}

void grWPrint::applyPageSetup() {
    visibleOrigin_ = {};
    const zpoint page{hundredthsOfInch(setup_.pageWidthMm), hundredthsOfInch(setup_.pageHeightMm)};
    visibleExtent_ = page;
    resolution_ = page;
    // The page in hundredths of an inch maps onto the whole page in pixels, so one unit is 1/100
    // inch on paper; the margins only shift the drawing (the device origin is the printable
    // area's corner). Mapping the page onto the printable area alone shrank it by a different
    // amount across and down.
    deviceWidth_ = static_cast<int32_t>(page.x / 100.0 * setup_.dpi / printScale_);
    deviceHeight_ = static_cast<int32_t>(page.y / 100.0 * setup_.dpi / printScale_);
    applyMapping();
    forgetObjects();
    realizeFont(100);
    realizePen();
    realizeBrush();
    if (dc_) {
        dc_->setRop2(rasterOpOf(dmCopy));
        dc_->setBackground(false, setup_.colors < 3 ? colorref{0xffffff} : backgroundColor());
    }
    drawMode_ = dmCopy;
}

// Asks the progress display and latches the answer, so a cancellation holds even if the display
// stops reporting it.
bool grWPrint::userCancelled() {
    if (progress_->cancelled())
        cancelled_ = true;
    return cancelled_;
}

int32_t grWPrint::beginDraw(int32_t, zbox*, paintRecord*) {
    const bool bound = isBound() != 0;
    // An unbound job that is already open is only counted; its document and page setup stay as
    // they are.
    if (dc_ && !bound) {
        ++printNesting;
        return 1;
    }
    lastError_.clear();
    pagesStarted_ = 0;
    refused_ = false;
    cancelled_ = false;
    if (!bound) {
        // A document needs a file name and a printable area that is not empty; otherwise the job
        // ends as having no printer, before progress is started.
        if (!setup_.file.empty() && setup_.printableWidth > 0 && setup_.printableHeight > 0)
            own_ = deviceContext::createDocument(
                setup_.format == printFormat::svg ? deviceContext::surfaceKind::svg
                                                  : deviceContext::surfaceKind::pdf,
                setup_.file, setup_.pageWidthMm, setup_.pageHeightMm, setup_.dpi);
        if (!own_) {
            showPrintMessage("Can't find printer.");
            lastError_ = "no printer";
            return 0;
        }
        own_->setColorCount(setup_.colors);
        own_->setTechnology(deviceTechnology::rasterPrinter);
        own_->offsetOrigin(setup_.printingOffset.x, setup_.printingOffset.y);
        setDC(own_.get());
    }
    if (!dc_)
        return 0;
    if (bound) {
        // The previous quiet state is kept so that endDraw can restore it.
        savedQuiet_ = progress_->setQuiet(true);
    } else {
        progress_->start("Initializing printer");
        own_->setTitle("Brevane");
        if (!own_->ok()) {
            showPrintMessage("Can't start printing.");
            lastError_ = "the print file cannot be created";
            progress_->finish();
            // dc_ lets go of the document before own_ destroys it; endDraw keeps the same order.
            setDC(nullptr);
            own_.reset();
            return 0;
        }
    }
    applyPageSetup();
    return 1;
}

int32_t grWPrint::beginPage() {
    if (!dc_)
        return 0;
    // An SVG file holds one page: a second page would replace the first, so the job is refused
    // rather than written with the last page alone.
    if (!isBound() && setup_.format == printFormat::svg && pagesStarted_++ > 0) {
        // The message appears once per job, however many further pages are tried.
        if (!refused_)
            showPrintMessage("An SVG file holds one page: print the pages one at a time, or to PDF.");
        refused_ = true;
        lastError_ = "an SVG file holds one page";
        return 0;
    }
    const bool started = isBound() ? true : dc_->startPage();
    forgetObjects();
    realizeFont(100);
    realizePen();
    realizeBrush();
    applyMapping();
    return started ? 1 : 0;
}

// reapply restores the full-page origin and extent, undoing any area set while the page was drawn.
// A bound printer keeps its mapping.
int32_t grWPrint::endPage(bool reapply) {
    if (!dc_)
        return 0;
    const bool bound = isBound() != 0;
    if (!bound && !userCancelled())
        dc_->endPage();
    forgetObjects();
    realizeFont(100);
    realizePen();
    dc_->setBackground(false, dc_->caps().colors < 3 ? colorref{0xffffff} : backgroundColor());
    applyMapping();
    if (reapply && !bound)
        applyPageSetup();
    return 1;
}

// Returns 1 for an inner call and 0 when the job itself closes. It needs a beginDraw that
// succeeded, since it ends the progress display without checking that one was started.
int32_t grWPrint::endDraw(bool, bool) {
    if (printNesting > 0) {
        --printNesting;
        return 1;
    }
    const bool bound = isBound() != 0;
    if (!bound && own_) {
        if (refused_) {
            // lastError_ says why; the unfinished document is discarded with own_.
        } else if (userCancelled()) {
            lastError_ = "cancelled";
        } else {
            std::string error;
            if (!own_->finish(&error)) {
                // The document's own error text is kept here, while the message box shows one
                // fixed text for any failure.
                lastError_ = error.empty() ? "the print file could not be written" : error;
                showPrintMessage("Out of disk space for printing.");
            }
        }
    }
    setDC(nullptr);
    if (bound) {
        progress_->setQuiet(savedQuiet_);
    } else {
        own_.reset();
        progress_->finish();
    }
    return 0;
}

void grWPrint::setZoom(int32_t step, const zpoint*) {
    if (zoom_ == 10 && step < 0)
        return;
    const auto cut = [](int64_t v) {
        return static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(v & 0xffff)));
    };
    visibleExtent_ = {cut(int64_t{resolution_.x} * 100 / zoom_), cut(int64_t{resolution_.y} * 100 / zoom_)};
    const int32_t g = std::max(static_cast<int32_t>(cfg::GRIDSIZE.value), 1);
    // Rounds to the nearest grid multiple with halves going up: with a grid of 10, 15 gives 20 but
    // -15 gives -10.
    const auto snap = [g](int32_t v) {
        return static_cast<int32_t>(std::floor(static_cast<double>(v) / g + 0.5)) * g;
    };
    visibleOrigin_ = {snap(visibleOrigin_.x), snap(visibleOrigin_.y)};
    applyMapping();
}

// Stays in force over page starts, as beginPage does not set up the page again; endPage with
// reapply resets it.
int32_t grWPrint::setVisibleArea(const zpoint& origin, const zpoint& extent) {
    visibleOrigin_ = origin;
    visibleExtent_ = extent;
    applyMapping();
    return 1;
}

int32_t grWPrint::setClipRect(const zbox& rect) {
    if (!dc_)
        return 0;
    zbox r = rect;
    r.normalize();
    zbox device = toDevice(r);
    // Ordered a second time because the mapping can swap edges.
    device.normalize();
    dc_->setClip(device);
    return 1;
}

// Paints nothing, leaving the paper as the background.
int32_t grWPrint::fillBackground(const zbox*) {
    return 0;
}

int32_t grWPrint::showsDetail(int32_t) {
    return 1;
}

int32_t grWPrint::drawGapLine(const zpoint& from, const zpoint& to) {
    return drawLine(from, to);
}

int32_t grWPrint::eraseGapLine(const zpoint& from, const zpoint& to) {
    return eraseLine(from, to);
}

int32_t grWPrint::drawText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust, char vJust,
                           int32_t angle, bool mirror, const colorref* background) {
    if (dc_)
        dc_->setBackground(false, dc_->caps().colors < 3 ? colorref{0xffffff} : backgroundColor());
    return grMSWBase::drawText(text, x, y, size, hJust, vJust, angle, mirror, background);
}

int32_t grWPrint::drawTextClipped(std::string_view text, int32_t x, int32_t y, char hJust, char vJust,
                                  const fontSpec* font, const zbox* clip) {
    if (dc_)
        dc_->setBackground(false, dc_->caps().colors < 3 ? colorref{0xffffff} : backgroundColor());
    return grMSWBase::drawTextClipped(text, x, y, hJust, vJust, font, clip);
}

// Character placement is off when the setting is off or PostScript is passed through.
int32_t grWPrint::useCharPlacement() {
    if (!cfg::PRINTGETCHARPLACEMENT.value)
        return 0;
    return setup_.postscriptPassthrough ? 0 : 1;
}

} // namespace capture
