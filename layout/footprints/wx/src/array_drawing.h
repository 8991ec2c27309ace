#pragma once
// Drawing a pad list into a rectangle of a window: the wizard's preview and its style sample.

#include "pcb/footprints/pad_array.h"

#include <wx/dc.h>
#include <wx/gdicmn.h>

namespace pcb::fp::wxui {

struct DrawOptions {
    bool names = true, drills = true;
    wxColour background{0, 0, 0};
};
void drawPadArray(wxDC& dc, const wxRect& area, const PadArrayLayout& layout, const DrawOptions& options);

// A small array of the style as the style sample shows it.
PadArrayLayout sampleLayout(ArrayStyle style);

} // namespace pcb::fp::wxui
