#pragma once
// The set-up of a printer. The printer of this system is a file: a PDF document, or an SVG file
// for a one-page plot.

#include "graphics/geometry.h"

#include <array>
#include <cstdint>
#include <filesystem>

namespace capture {

enum class printFormat { pdf, svg };

// The printer set-up: the page, its printable part, the colours and where the job goes.
struct printerSetup {
    double pageWidthMm = 215.9;
    double pageHeightMm = 279.4;
    int32_t dpi = 600;
    // Printable size in pixels and its offset from the page's corner.
    int32_t printableWidth = 0;
    int32_t printableHeight = 0;
    zpoint printingOffset{};
    int32_t colors = 1 << 24;
    // The printer takes PostScript passed through to it.
    bool postscriptPassthrough = false;
    printFormat format = printFormat::pdf;
    std::filesystem::path file;

    // A set-up of a page with margins of the given width, printable everywhere in between.
    static printerSetup forPage(double widthMm, double heightMm, double marginMm, int32_t dpi,
                                const std::filesystem::path& file, printFormat format = printFormat::pdf);
    // The same with a margin of its own on each side: left, top, right, bottom.
    static printerSetup forPage(double widthMm, double heightMm, const std::array<double, 4>& marginsMm,
                                int32_t dpi, const std::filesystem::path& file,
                                printFormat format = printFormat::pdf);
};

} // namespace capture
