#include "graphics/print_preview_window.h"
#include "graphics/show_image.h"

#include <wx/dc.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/print.h>

#include <algorithm>

namespace capture {

namespace {

// A page of the preview: the image of the paper, scaled to the framework's whole page.
class previewPrintout : public wxPrintout {
public:
    explicit previewPrintout(const previewSource& pages)
        : wxPrintout(wxString::FromUTF8(pages.title)), pages_(pages) {}
    bool HasPage(int page) override { return page >= 1 && page <= pages_.count; }
    void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override {
        *minPage = *fromPage = 1;
        *maxPage = *toPage = pages_.count;
    }
    bool OnPrintPage(int page) override {
        wxDC* dc = GetDC();
        if (!dc || !pages_.render)
            return false;
        const std::unique_ptr<deviceContext> image = pages_.render(page);
        if (!image)
            return false;
        const wxImage picture = toolkitImage(*image);
        FitThisSizeToPaper(picture.GetSize());
        dc->DrawBitmap(wxBitmap(picture), 0, 0);
        return true;
    }

private:
    const previewSource& pages_;
};

// The preview whose Print button closes the window and leaves the printing to the caller.
class callerPrintPreview : public wxPrintPreview {
public:
    callerPrintPreview(wxPrintout* shown, wxPrintout* printed, wxPrintDialogData* data, bool byCaller)
        : wxPrintPreview(shown, printed, data), byCaller_(byCaller) {}
    bool Print(bool interactive) override {
        if (!byCaller_)
            return wxPrintPreview::Print(interactive);
        printAsked = true;
        if (wxFrame* frame = GetFrame())
            frame->Close();
        return true;
    }
    bool printAsked = false;

private:
    bool byCaller_;
};

} // namespace

int showPrintPreview(wxWindow* parent, const previewSource& pages) {
    if (pages.count <= 0 || !pages.render)
        return previewNone;
    wxPrintData paper;
    paper.SetPaperId(wxPAPER_NONE);
    paper.SetPaperSize(wxSize(pages.paperWidth * 254 / 1000, pages.paperHeight * 254 / 1000));
    paper.SetOrientation(pages.paperWidth > pages.paperHeight ? wxLANDSCAPE : wxPORTRAIT);
    wxPrintDialogData data(paper);
    data.SetMinPage(1);
    data.SetMaxPage(pages.count);
    const bool byCaller = bool(pages.print);
    // A printout for printing is what shows the preview's Print button.
    auto* preview =
        new callerPrintPreview(new previewPrintout(pages), new previewPrintout(pages), &data, byCaller);
    if (!preview->IsOk()) {
        delete preview;
        return previewNone;
    }
    auto* window = new wxPreviewFrame(preview, parent, wxString::FromUTF8(pages.title), wxDefaultPosition,
                                      wxSize(800, 700));
    window->InitializeWithModality(wxPreviewFrame_AppModal);
    // The frame lets go of the preview (and its printouts) as it closes: the answer is taken
    // before.
    bool printAsked = false;
    wxGUIEventLoop loop;
    window->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        printAsked = preview->printAsked;
        event.Skip();
        loop.ScheduleExit();
    });
    window->Show();
    loop.Run();
    if (!printAsked)
        return previewShown;
    pages.print();
    return previewPrintAsked;
}

} // namespace capture
