#pragma once
// Printing what the view shows onto one printer page. The host runs the print dialog and, for
// the page, draws the window through the printer (the drawing is the view painter's); the
// engine works out the transform and lends the design's visible rectangle to the page.

#include <cstdint>
#include <string>

namespace pcb {

// What the print dialog answers: the printer's page in pixels and its pixels per inch, and
// whether it gave a device to print on.
struct ScreenPrintJob {
    bool toFile = false;
    std::string fileName;
    bool hasDevice = false;
    int32_t pixelsX = 0, pixelsY = 0; // page size
    int32_t dpiX = 0, dpiY = 0;
};

// The printer's transform: base units per printer pixel on each axis (at least 1) and the
// page's height in pixels as the client height.
struct PrinterTransform {
    double scale = 0; // page inches per inch of the design
    int32_t unitsPerPixelX = 1, unitsPerPixelY = 1;
    int32_t clientHeight = 0;
};

// One page: the document's name and file, the transform, the design rectangle the page shows
// (left, bottom, right, top) and the view's rectangle the output is clipped to.
struct PrintPage {
    std::string document;
    std::string fileName;
    PrinterTransform transform;
    int32_t left = 0, bottom = 0, right = 0, top = 0;
    int32_t clipLeft = 0, clipBottom = 0, clipRight = 0, clipTop = 0;
};

// The larger side of the view's rectangle fills the page's width.
PrinterTransform PrinterMetrics(const ScreenPrintJob& job);
// Prints the view on one page; 1 when the page was printed, 0 when the dialog was cancelled
// or printing failed (after a message). The view and the design's rectangle stay as they were.
int ScreenPrint(bool toFile, const std::string& fileName);

} // namespace pcb
