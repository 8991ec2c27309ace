/*
 * Turns a page in millimetres into printer pixels; the overload with a single margin passes it on
 * for all four sides.
 */
#include "graphics/printer_setup.h"

namespace capture {

printerSetup printerSetup::forPage(double widthMm, double heightMm, double marginMm, int32_t dpi,
                                   const std::filesystem::path& file, printFormat format) {
    return forPage(widthMm, heightMm, {marginMm, marginMm, marginMm, marginMm}, dpi, file, format);
}

printerSetup printerSetup::forPage(double widthMm, double heightMm, const std::array<double, 4>& marginsMm,
                                   int32_t dpi, const std::filesystem::path& file, printFormat format) {
    printerSetup s;
    s.pageWidthMm = widthMm;
    s.pageHeightMm = heightMm;
    s.dpi = dpi;
    // 25.4 mm make an inch, so 254 dpi gives 10 pixels per mm.
    const double pixelsPerMm = dpi / 25.4;
    const auto [left, top, right, bottom] = marginsMm;
    s.printingOffset = {static_cast<int32_t>(left * pixelsPerMm), static_cast<int32_t>(top * pixelsPerMm)};
    // Margins come off before scaling, and the cast cuts towards zero: 210 mm less 10 and 10 at
    // 254 dpi gives 1900.
    s.printableWidth = static_cast<int32_t>((widthMm - left - right) * pixelsPerMm);
    s.printableHeight = static_cast<int32_t>((heightMm - top - bottom) * pixelsPerMm);
    s.file = file;
    s.format = format;
    return s;
}

} // namespace capture
