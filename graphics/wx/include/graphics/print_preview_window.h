#pragma once
// The print preview window both programs show: pages drawn by our own back end as images of the
// paper, paged through, zoomed and printed from the toolkit's preview frame. Only shells, panes
// and dialogs link it.

#include "graphics/device_context.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class wxWindow;

namespace capture {

struct previewSource {
    std::string title;
    // The paper in hundredths of an inch, as the page images stand.
    int32_t paperWidth = 850, paperHeight = 1100;
    int32_t count = 0;
    // Page n (from 1) drawn on an image of the whole paper; null when it cannot be drawn.
    std::function<std::unique_ptr<deviceContext>(int32_t page)> render;
    // What the preview's Print button does once the preview has closed; without it the button
    // prints the pages through the toolkit's printer.
    std::function<void()> print;
};

// Results of showPrintPreview.
inline constexpr int previewShown = 0, previewNone = 1, previewPrintAsked = 2;

// Shows the pages over `parent` until the designer closes the preview: previewShown, previewNone
// when there is nothing to show, previewPrintAsked when its Print button closed it (after
// `print` ran). The pages are drawn only while this call waits.
int showPrintPreview(wxWindow* parent, const previewSource& pages);

} // namespace capture
