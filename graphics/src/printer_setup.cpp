#include "graphics/printer_setup.h"

namespace capture {

printerSetup printerSetup::forPage(double widthMm, double heightMm, double marginMm, int32_t dpi,
                                   const std::filesystem::path& file, printFormat format) {
    printerSetup s;
    s.pageWidthMm = widthMm;
    s.pageHeightMm = heightMm;
    s.dpi = dpi;
    const double pixelsPerMm = dpi / 25.4;
    s.printingOffset = {static_cast<int32_t>(marginMm * pixelsPerMm),
                        static_cast<int32_t>(marginMm * pixelsPerMm)};
    s.printableWidth = static_cast<int32_t>((widthMm - 2 * marginMm) * pixelsPerMm);
    s.printableHeight = static_cast<int32_t>((heightMm - 2 * marginMm) * pixelsPerMm);
    s.file = file;
    s.format = format;
    return s;
}

} // namespace capture
