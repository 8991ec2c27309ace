#pragma once
// Drawing a pad list into a rectangle of a window: the wizard's preview and its style sample.

#include "pcb/footprints/pad_array.h"
#include "pcb/footprints/pad_array_sheet.h"

#include <wx/dc.h>
#include <wx/gdicmn.h>

namespace pcb::fp::wxui {

struct DrawOptions {
    bool names = true, drills = true;
    wxColour background{0, 0, 0};
    // The design's preview colours (names, drill holes); pads carry their own.
    PreviewColours colours{};
    bool markPin1 = true; // pin 1 drawn in yellow
};
void drawPadArray(wxDC& dc, const wxRect& area, const PadArrayLayout& layout, const DrawOptions& options);

// A small array of the style as the style sample shows it.
PadArrayLayout sampleLayout(ArrayStyle style);

} // namespace pcb::fp::wxui
