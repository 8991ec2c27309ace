// A text (a report, a file) printed page by page in a fixed-width font on the chosen paper.
#include "capture/app_options/printer_settings.h"

#include "graphics/device_context.h"

#include <algorithm>
#include <sstream>

namespace capture {

namespace {

// Sets the message when the caller passed a place for it and returns 0, so a failure can be
// reported and returned in one statement.
int failWith(std::string* error, const std::string& why) {
    if (error)
        *error = why;
    return 0;
}

} // namespace

// Wraps the text in a stream and hands over to the stream version, so both share one layout.
int printText(const std::string& text, const char* header, const std::string& documentName, int left, int right,
              const printSettings& settings, const std::string& pdf, std::string* error) {
    std::istringstream in(text);
    return printText(in, header, documentName, left, right, settings, pdf, error);
}

// Lays the stream out line by line, writes the PDF and then, when a queue is set, sends that file
// to it. Returns 1 on success and 0 on failure with the reason in error. left and right are
// indents in characters, added inside the paper margin.
int printText(std::istream& in, const char* header, const std::string& documentName, int left, int right,
              const printSettings& settings, const std::string& pdf, std::string* error) {
    const auto fail = [error](const std::string& why) { return failWith(error, why); };
    constexpr int32_t dpi = 300;
    const double mmPerPixel = 25.4 / dpi;
    std::unique_ptr<deviceContext> dc = deviceContext::createDocument(
        deviceContext::surfaceKind::pdf, pdf, settings.sheetWidthMm(), settings.sheetHeightMm(), dpi);
    if (!dc)
        return fail("Can't find printer.");
    deviceFont font;
    font.face = "DejaVu Sans Mono";
    font.height = 42; // 10 points at 300 pixels an inch
    dc->selectFont(font);
    const deviceTextMetrics metrics = dc->textMetrics();
    const int32_t lineHeight = std::max<int32_t>(1, metrics.height);
    const int32_t charWidth = std::max<int32_t>(1, metrics.avgCharWidth);
    // Lengths are turned into pixels and cut to whole ones: a 10 mm margin is 118 pixels and an A4
    // width of 210 mm is 2480, which leaves 2480 - 236 = 2244 between the margins.
    const auto margin = static_cast<int32_t>(settings.marginMm / mmPerPixel);
    const auto width = static_cast<int32_t>(settings.sheetWidthMm() / mmPerPixel) - 2 * margin;
    const auto height = static_cast<int32_t>(settings.sheetHeightMm() / mmPerPixel) - 2 * margin;
    left = std::max(0, left);
    right = std::max(0, right);
    const int perLine = width / charWidth - left - right;
    // Continuation lines hold perLine - 4 characters, so at least 8 keeps that positive and lets
    // the wrapping loop advance.
    if (perLine < 8 || height < 8 * lineHeight)
        return fail("The paper is too small for a text print.");
    (void)documentName; // the PDF's title is its file name here

    bool pageOpen = false;
    int32_t y = 0;
    // Sets y for the first text line as well: two line heights below the margin, or four when a
    // header takes the place at two.
    const auto startPage = [&] {
        pageOpen = dc->startPage();
        y = margin + 2 * lineHeight;
        if (header && *header) {
            dc->textOut(margin + left * charWidth, y, header, taLeft, taTop);
            y = margin + 4 * lineHeight;
        }
        return pageOpen;
    };
    std::string line;
    while (std::getline(in, line)) {
        // Text with CR LF line ends leaves a CR behind; a line holding only that becomes a blank
        // line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The page is opened only when a line is there to go on it.
        if (!pageOpen && !startPage())
            return fail("The print could not start a page.");
        if (line.empty()) {
            y += lineHeight;
        } else {
            size_t at = 0;
            int indent = left;
            int room = perLine;
            while (at < line.size()) {
                dc->textOut(margin + indent * charWidth, y, std::string_view(line).substr(at, room), taLeft, taTop);
                at += static_cast<size_t>(room);
                y += lineHeight;
                // The rest of a long line is indented by four characters and loses four of room,
                // so the right edge stays put: with perLine 80, a 200-character line prints as 80,
                // 76 and 44.
                indent = left + 4;
                room = perLine - 4;
                if (at < line.size() && y > margin + height - 3 * lineHeight) {
                    (void)dc->endPage();
                    if (!startPage())
                        return fail("The print could not start a page.");
                }
            }
        }
        if (y > margin + height - 3 * lineHeight) {
            if (!dc->endPage())
                return fail("The print could not end a page.");
            pageOpen = false;
        }
    }
    if (!pageOpen && !startPage()) // an empty file prints one page with its header
        return fail("The print could not start a page.");
    if (!dc->endPage())
        return fail("The print could not end a page.");
    std::string why;
    // The PDF has to be finished before the queue gets it; if the queue refuses, the call fails
    // although the file is already written.
    if (!dc->finish(&why))
        return fail("The print could not be written: " + why);
    if (!settings.queue.empty())
        if (std::string sent = sendToPrintQueue(settings.queue, pdf); !sent.empty())
            return fail(sent);
    return 1;
}

} // namespace capture
