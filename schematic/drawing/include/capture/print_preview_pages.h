#pragma once
// The pages of a print as a preview shows them: the paper in hundredths of an inch, the number
// of pages, how page n (from 1) is drawn on a printer environment whose page is the whole paper,
// and what the preview's Print does (none: the preview only shows).

#include "graphics/device_context.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace capture {

class grWPrint;

struct printPreviewPages {
    std::string title;
    int32_t paperWidth = 850, paperHeight = 1100;
    bool landscape = false;
    int32_t count = 0;
    std::function<void(grWPrint& printer, int32_t page)> draw;
    std::function<void()> print;

    // The paper as it lies (orientation applied), in hundredths of an inch, at least 1 by 1.
    int32_t shownWidth() const;
    int32_t shownHeight() const;
};

// Page n (from 1) drawn on an image of the paper at 100 dots per inch (one drawing unit a
// pixel at 100 percent); none when the printer environment could not start.
std::unique_ptr<deviceContext> drawPreviewPage(const printPreviewPages& pages, int32_t page);

} // namespace capture
