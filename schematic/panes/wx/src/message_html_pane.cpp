/*
 * Builds the active message grid's HTML on each idle event and hands it to the HTML window only
 * when it differs from shown_. A clicked link is turned back into a row of that grid; followLink()
 * picks the row and then selects the item at the message's place, provided the active window now
 * shows the place's page.
 */
#include "capture/panes/wx/message_html_pane.h"

#include "capture/page.h"
#include "capture/panes/message_html.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/msg_view_pane.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/window_input.h"

#include <wx/sizer.h>

namespace capture {

CMsgHtmlPane::CMsgHtmlPane(wxWindow* parent, CMainFrame& frame) : wxPanel(parent, wxID_ANY), frame_(frame) {
    html_ = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(html_, 1, wxEXPAND);
    SetSizer(sizer);
    html_->Bind(wxEVT_HTML_LINK_CLICKED,
                [this](wxHtmlLinkEvent& event) { followLink(event.GetLinkInfo().GetHref().utf8_string()); });
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        follow();
    });
    follow();
}

void CMsgHtmlPane::follow() {
    shell::msgGrid* grid = frame_.messagesPane().model().activeGrid();
    const std::string page =
        grid ? messagesHtml(*grid) : std::string("<html><body bgcolor=\"#ffffff\"></body></html>");
    // Without this test each idle event would load the page again and throw the reader back to the
    // top.
    if (page == shown_)
        return;
    shown_ = page;
    html_->SetPage(wxString::FromUTF8(page));
    // The newest message stands first: show the top.
    html_->Scroll(0, 0);
}

void CMsgHtmlPane::followLink(const std::string& href) {
    shell::msgViewModel& model = frame_.messagesPane().model();
    const shell::msgGrid* grid = model.activeGrid();
    // Checked against the grid as it is now, which may have fewer rows than when the link was
    // made.
    const int row = messageLinkRow(href);
    if (!grid || row < 0 || row >= static_cast<int>(grid->rows.size()))
        return;
    // Copied before pick(), as the command run there may change the rows.
    const std::string command = grid->rows[static_cast<size_t>(row)].location;
    model.setCurrentRow(row);
    model.pick(row);
    // The message's command showed its page; the item at the place becomes the selection.
    const auto place = messagePlaceOf(command);
    CChildFrame* child = frame_.activeChild();
    if (!place || !child || !child->inputHandler())
        return;
    capture::page* shown = child->view().currentPage();
    if (!shown || child->view().currentPageNumber() != place->page)
        return;
    if (schitem* item = shown->findItemAt(zpoint{place->x, place->y}))
        child->inputHandler()->selectItems({item}, true, nullptr);
}

} // namespace capture
