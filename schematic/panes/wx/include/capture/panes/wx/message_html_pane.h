#pragma once
// CMsgHtmlPane: the messages of the Messages pane's active tab as an HTML page (newest first,
// errors red, warnings black). A message that names a place is a link: its click runs the
// message's command (the page shown at that place) and selects the item found there. The pane
// follows the Messages pane when the program is idle.

#include <wx/html/htmlwin.h>
#include <wx/panel.h>

#include <string>

namespace capture {

class CMainFrame;

class CMsgHtmlPane : public wxPanel {
public:
    CMsgHtmlPane(wxWindow* parent, CMainFrame& frame);

    wxHtmlWindow& page() { return *html_; }
    // The page's HTML as last shown.
    const std::string& shownHtml() const { return shown_; }
    // What a click on a link does.
    void followLink(const std::string& href);
    // Shows the active tab again when it changed.
    void follow();

private:
    CMainFrame& frame_;
    wxHtmlWindow* html_ = nullptr;
    std::string shown_;
};

} // namespace capture
