#include "capture/sheet_dialogs/wx/msg_html_window.h"

#include "capture/dialogs/hosted_window.h"
#include "capture/sheet_dialogs/msg_html_view.h"

#include <wx/html/htmlwin.h>

namespace capture::wxui {

namespace {

// The forward annotation messages as a formatted page: coloured texts, breaks and ruled lines.
// Each change shows the whole page again and keeps its end, the newest message, in sight.
class MsgHtmlWindow : public wxHtmlWindow, public HostedWindow {
public:
    MsgHtmlWindow(wxWindow* parent, CMsgHtmlView& view)
        : wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN | wxHSCROLL | wxVSCROLL),
          view_(view) {
        SetName("Messages");
        fromModel();
    }

    void fromModel() override {
        SetPage(wxString::FromUTF8(view_.html()));
        int w = 0, h = 0;
        GetVirtualSize(&w, &h);
        Scroll(0, h);
    }

private:
    CMsgHtmlView& view_;
};

} // namespace

void installMessagesWindow() {
    registerHostedWindow(CMsgHtmlView::kind,
                         [](wxWindow* parent, controlModel& model, std::function<void(int)>) -> wxWindow* {
                             auto* view = dynamic_cast<CMsgHtmlView*>(&model);
                             return view ? new MsgHtmlWindow(parent, *view) : nullptr;
                         });
}

} // namespace capture::wxui
