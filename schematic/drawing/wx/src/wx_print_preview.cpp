#include "capture/wx_print_preview.h"

#include "graphics/print_preview_window.h"

namespace capture {

// The schematic's pages in the preview window both programs share: each page is drawn by the
// schematic's printer environment on an image of the paper.
int showPrintPreviewWindow(wxWindow* parent, const printPreviewPages& pages) {
    if (pages.count <= 0 || !pages.draw)
        return 1;
    previewSource shown;
    shown.title = pages.title;
    shown.count = pages.count;
    shown.paperWidth = pages.shownWidth();
    shown.paperHeight = pages.shownHeight();
    shown.render = [&pages](int32_t page) { return drawPreviewPage(pages, page); };
    shown.print = pages.print;
    return showPrintPreview(parent, shown) == previewNone ? 1 : 0;
}

} // namespace capture
