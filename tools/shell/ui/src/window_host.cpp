#include "toolshell_ui/window_host.h"

#include "toolshell/status_lines.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include <atomic>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/utils.h>

namespace toolshell::ui {

namespace {

// The tool window: white, with the status lines drawn from the tenth character on, one text
// line per status line (line n on text row n + 1).
class ToolFrame final : public wxFrame {
public:
    explicit ToolFrame(const wxString& title)
        : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(640, 480)) {
        SetBackgroundColour(*wxWHITE);
        Bind(wxEVT_PAINT, &ToolFrame::onPaint, this);
        Bind(wxEVT_CHAR_HOOK, &ToolFrame::onKey, this);
    }

    std::atomic<bool> escape{false};
    std::atomic<bool> flash{false};

private:
    void onPaint(wxPaintEvent&) {
        wxPaintDC dc(this);
        const int x = 10 * dc.GetCharWidth();
        const int height = dc.GetCharHeight();
        for (int n = 1; n < StatusLineCount; ++n) {
            const std::string text = statusLineText(n);
            if (!text.empty())
                dc.DrawText(wxString::From8BitData(text.c_str()), x, (n + 1) * height);
        }
    }

    void onKey(wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            escape = true;
        else if (event.GetKeyCode() == WXK_F9)
            flash = true;
        else
            event.Skip();
    }
};

wxString wildcardOf(const std::vector<FileFilter>& filters) {
    wxString wildcard;
    for (const FileFilter& f : filters) {
        if (!wildcard.empty())
            wildcard += '|';
        wildcard += wxString::FromUTF8(f.description + " (" + f.pattern + ")|" + f.pattern);
    }
    return wildcard;
}

class WindowHost final : public ToolHost {
public:
    explicit WindowHost(bool showWindow) : showWindow_(showWindow) {}
    ~WindowHost() override { closeFrame(); }

    bool ok() const { return session_.ok(); }
    bool canAskUser() const override { return true; }

    void jobStarting(std::string_view caption) override {
        frame_ = new ToolFrame(wxString::FromUTF8(std::string(caption)));
        if (showWindow_) {
            frame_->Show();
            wxBeginBusyCursor();
            busy_ = true;
        }
        pump();
    }

    void statusLineChanged(int, std::string_view) override {
        if (!frame_ || !showWindow_)
            return;
        frame_->Refresh();
        pump();
    }

    bool escapePressed() override {
        pump();
        return frame_ && frame_->escape.exchange(false);
    }

    bool flashRequested() override { return frame_ && frame_->flash.exchange(false); }

    void flashCaption() override {
        if (frame_)
            frame_->RequestUserAttention(wxUSER_ATTENTION_INFO);
    }

    std::optional<std::string> runFileDialog(const FileDialogRequest& request) override {
        const wxFileName start(wxString::FromUTF8(request.initialPath));
        long style = request.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
        wxFileDialog dialog(frame_, wxString::FromUTF8(request.title), start.GetPath(), start.GetFullName(),
                            wildcardOf(request.filters), style);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        wxFileName chosen(dialog.GetPath());
        if (!chosen.HasExt() && !request.defaultExtension.empty())
            chosen.SetExt(wxString::FromUTF8(request.defaultExtension));
        return std::string(chosen.GetFullPath().utf8_str());
    }

    void jobEnded(bool completionBox, std::string_view caption) override {
        if (busy_) {
            wxEndBusyCursor();
            busy_ = false;
        }
        if (completionBox) {
            platform::MessageBoxRequest box;
            box.text = "Processing completed";
            box.caption = std::string(caption);
            box.icon = platform::MbIcon::Information;
            platform::messageBox(box);
        }
        closeFrame();
    }

private:
    // Lets the window draw itself and read its keys while the job runs before any event loop.
    void pump() {
        if (wxTheApp)
            wxTheApp->Yield(true);
    }

    void closeFrame() {
        if (!frame_)
            return;
        frame_->Destroy();
        frame_ = nullptr;
        pump();
    }

    platform::ui::ToolkitSession session_;
    bool showWindow_;
    ToolFrame* frame_ = nullptr; // owned by the toolkit; destroyed through Destroy()
    bool busy_ = false;
};

} // namespace

std::unique_ptr<ToolHost> makeWindowHost(bool showWindow) {
    if (!platform::ui::displayAvailable())
        return nullptr;
    auto host = std::make_unique<WindowHost>(showWindow);
    if (!host->ok())
        return nullptr;
    return host;
}

} // namespace toolshell::ui
