#pragma once
// Drawing the pad-array wizard's pictures into a window: the preview of a pad list (pads,
// outlines, the pin-1 notch, the two markers) and the style sample (its sketch and pad count).

#include "pcb/footprints/array_preview.h"
#include "pcb/footprints/pad_array_sheet.h"
#include "pcb/footprints/style_sample.h"

#include <wx/dc.h>
#include <wx/gdicmn.h>

namespace pcb::fp::wxui {

// The preview on a black background in `area`, its pads in their own colours and the names,
// drill holes and markers (unless left out) in the design's preview colours.
void drawArrayPreview(wxDC& dc, const wxRect& area, const ArrayPreview& preview, const PreviewColours& colours,
                      bool markers = true);

// The style sample on a black background in `area`.
void drawStyleSample(wxDC& dc, const wxRect& area, const StyleSample& sample);

} // namespace pcb::fp::wxui
