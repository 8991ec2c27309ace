#include "platform/ui/splash_window.h"

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

namespace platform::ui {

namespace {

// The words of a text broken into lines no wider than `width` (a word wider stays whole).
std::vector<wxString> wrapped(wxDC& dc, const wxString& text, int width) {
    std::vector<wxString> lines;
    wxString line;
    wxStringTokenizer words(text, " ");
    while (words.HasMoreTokens()) {
        const wxString word = words.GetNextToken();
        const wxString longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && dc.GetTextExtent(longer).x > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace

SplashWindow::SplashWindow(const std::filesystem::path& picture, const std::string& title,
                           const std::function<std::vector<SplashLine>(int width)>& lines) {
    wxImage image;
    {
        wxLogNull quiet;
        if (!wxFileExists(wxString::FromUTF8(picture.string())) ||
            !image.LoadFile(wxString::FromUTF8(picture.string()), wxBITMAP_TYPE_ANY) || !image.IsOk())
            return;
    }
    const wxBitmap bitmap(image);
    const std::vector<SplashLine> texts = lines(image.GetWidth());
    frame_ = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title), wxPoint(0, 0),
                         wxSize(image.GetWidth(), image.GetHeight()),
                         wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE);
    // The size is set before the window is shown: without a window manager nobody else sets it.
    frame_->SetMinClientSize(wxSize(image.GetWidth(), image.GetHeight()));
    frame_->SetClientSize(image.GetWidth(), image.GetHeight());
    frame_->Bind(wxEVT_PAINT, [frame = frame_, bitmap, texts](wxPaintEvent&) {
        wxPaintDC dc(frame);
        dc.DrawBitmap(bitmap, 0, 0, true);
        dc.SetBackgroundMode(wxTRANSPARENT);
        dc.SetTextForeground(*wxWHITE);
        for (const SplashLine& l : texts) {
            wxFont font(wxFontInfo(wxSize(0, l.height)).FaceName(wxString::FromUTF8(l.face)));
            dc.SetFont(font);
            const int width = std::max(l.right - l.left, 1);
            const wxString text = wxString::FromUTF8(l.text);
            int y = l.y;
            for (const wxString& line : l.wrap ? wrapped(dc, text, width) : std::vector<wxString>{text}) {
                const wxSize extent = dc.GetTextExtent(line);
                dc.DrawText(line, l.left + (width - extent.x) / 2, y);
                y += extent.y;
            }
        }
    });
    frame_->Centre(wxBOTH);
    frame_->Show();
    // Shown without a window manager the toolkit may give the window its natural size (none):
    // the picture's size is set again once it is up.
    frame_->SetClientSize(image.GetWidth(), image.GetHeight());
    frame_->Update();
    // Boxes that are shown (not only logged) get the splash out of their way first.
    answering_ = setMessageBoxSink({});
    if (answering_)
        setMessageBoxSink([this](const MessageBoxRequest& request) {
            if (frame_->IsShown())
                frame_->Hide();
            return answering_(request);
        });
}

SplashWindow::~SplashWindow() {
    if (answering_)
        setMessageBoxSink(std::move(answering_));
    if (frame_) {
        frame_->Hide();
        frame_->Destroy();
    }
}

} // namespace platform::ui
