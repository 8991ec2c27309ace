#include "capture/wx_print_preview.h"

#include "capture/gr_wprint.h"

#include <wx/evtloop.h>
#include <wx/print.h>

#include <algorithm>

namespace capture {

namespace {

// A page of the preview: drawn into an image of the paper at 100 dots per inch (one drawing
// unit a pixel at 100 percent), then put on the framework's page scaled to the whole paper.
class previewPrintout : public wxPrintout {
public:
    explicit previewPrintout(const printPreviewPages& pages)
        : wxPrintout(wxString::FromUTF8(pages.title)), pages_(pages) {}
    bool HasPage(int page) override { return page >= 1 && page <= pages_.count; }
    void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override {
        *minPage = *fromPage = 1;
        *maxPage = *toPage = pages_.count;
    }
    bool OnPrintPage(int page) override {
        wxDC* dc = GetDC();
        if (!dc)
            return false;
        const int32_t w = pages_.shownWidth(), h = pages_.shownHeight();
        const auto image = drawPreviewPage(pages_, page);
        if (!image)
            return false;
        wxImage picture(w, h, false);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const colorref c = image->pixel(x, y);
                picture.SetRGB(x, y, c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
            }
        FitThisSizeToPaper(wxSize(w, h));
        dc->DrawBitmap(wxBitmap(picture), 0, 0);
        return true;
    }

private:
    const printPreviewPages& pages_;
};

// A preview whose Print hands the job to the caller's own print path.
class printingPreview : public wxPrintPreview {
public:
    printingPreview(wxPrintout* shown, wxPrintout* printed, wxPrintDialogData* data,
                    std::function<void()> print)
        : wxPrintPreview(shown, printed, data), print_(std::move(print)) {}
    bool Print(bool) override {
        print_();
        return true;
    }

private:
    std::function<void()> print_;
};

} // namespace

int showPrintPreviewWindow(wxWindow* parent, const printPreviewPages& pages) {
    if (pages.count <= 0 || !pages.draw)
        return 1;
    // The preview's paper is the job's (hundredths of an inch to millimetres).
    wxPrintData paper;
    paper.SetPaperId(wxPAPER_NONE);
    paper.SetPaperSize(wxSize(pages.paperWidth * 254 / 1000, pages.paperHeight * 254 / 1000));
    paper.SetOrientation(pages.landscape ? wxLANDSCAPE : wxPORTRAIT);
    wxPrintDialogData data(paper);
    data.SetMinPage(1);
    data.SetMaxPage(pages.count);
    // With a print of its own, the preview's Print button runs it (a second printout only
    // makes the framework show the button).
    wxPrintPreview* preview =
        pages.print
            ? new printingPreview(new previewPrintout(pages), new previewPrintout(pages), &data, pages.print)
            : new wxPrintPreview(new previewPrintout(pages), nullptr, &data);
    if (!preview->IsOk()) {
        delete preview;
        return 1;
    }
    auto* window = new wxPreviewFrame(preview, parent, wxString::FromUTF8(pages.title), wxDefaultPosition,
                                      wxSize(800, 700));
    window->InitializeWithModality(wxPreviewFrame_AppModal);
    // The frame lets go of the preview (and its printout) as it closes: the pages are drawn
    // only while this call waits.
    wxGUIEventLoop loop;
    window->Bind(wxEVT_CLOSE_WINDOW, [&loop](wxCloseEvent& event) {
        event.Skip();
        loop.ScheduleExit();
    });
    window->Show();
    loop.Run();
    return 0;
}

} // namespace capture
