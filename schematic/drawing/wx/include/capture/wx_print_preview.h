#pragma once
// The print preview window: the pages drawn on the paper, one at a time, in the framework's
// preview frame over the parent, until the designer closes it. Print on it runs the pages'
// own print when they have one.

#include "capture/print_preview_pages.h"

class wxWindow;

namespace capture {

// 0 when the preview was shown, nonzero when there was nothing to show or no preview.
int showPrintPreviewWindow(wxWindow* parent, const printPreviewPages& pages);

} // namespace capture
