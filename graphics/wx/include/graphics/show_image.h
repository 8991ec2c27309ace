#pragma once
// An image of ours shown on a wxWidgets window: the one place where the device layer meets the
// window toolkit. Only shells, panes and dialogs link it.

#include "graphics/device_context.h"

class wxDC;
class wxImage;

namespace capture {

// Shows an image of ours on a window's device context at (0, 0), pixel for pixel.
void showImage(wxDC& dc, const deviceContext& image);
// The image as the toolkit's, pixel for pixel (for bitmaps, the clipboard, printouts).
wxImage toolkitImage(const deviceContext& image);

} // namespace capture
