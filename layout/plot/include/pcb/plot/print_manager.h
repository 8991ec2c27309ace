#pragma once
// The print manager device: a plot of the design printed through the print job, tiled over
// several pages (neighbours overlapping by half an inch) when it does not fit one, or shown in
// the print preview. Its slots draw segments, arcs and flashes with pens and brushes on the
// printer's device context; polygons and texts go as segments (texts are strokes).

#include "pcb/plot/output_device.h"

#include "graphics/device_context.h"

#include <cstdint>

namespace pcb {

int printManagerStart(OutputDevice& d);
// Installs the call-backs for the print preview over a copy of the device.
int printManagerPreview(OutputDevice& d);
void printManagerEnd();
// The page set-up call-back: the page count, 0 when nothing is to be printed.
int32_t pageSetup(capture::deviceContext& dc);
// The page printer call-back (Algorithms of the print manager); page -1 draws the current page.
int printPage(capture::deviceContext* dc, int32_t page);

// Where the current page lies on the plot, in mils (for tests and the preview).
struct PrintPageState {
    double pageWidth = 0, pageHeight = 0; // mils
    double plotWidth = 0, plotHeight = 0; // mils
    double xoff = 0, yoff = 0;
    int32_t pages = 0;
};
const PrintPageState& printPageState();

} // namespace pcb
