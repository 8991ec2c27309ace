#pragma once
// The backstage view that a ribbon's File tab opens in place of the program's work area: a
// column of entries on the left (commands, which close the view and run, and pages, which show
// one of the program's panels on the right) with a back button at its top. Escape or the back
// button closes it. The program fills the pages and answers the callbacks; no rule lives here.

#include <wx/panel.h>

#include <functional>
#include <string>
#include <vector>

class wxSimplebook;

namespace platform::ui {

struct BackstageEntrySpec {
    int command = 0;   // a command's id, or 0 for a page
    int page = -1;     // the page's index among the program's pages, for a page entry
    std::string label; // UTF-8, without key tip
};

class BackstageView : public wxPanel {
public:
    BackstageView(wxWindow* parent, const std::vector<BackstageEntrySpec>& entries);

    // The panel a page entry shows, to be filled by the program (its parent is the view's book).
    wxWindow* pageParent() const;
    // Adds the program's page; pages count from 0 in the order they are added.
    void addPage(wxWindow* page);
    void showPage(int page);
    int shownPage() const;
    // The entry's button, for tests that click it; null for none.
    wxWindow* entryButton(size_t index) const;
    wxWindow* backButton() const { return back_; }

    std::function<void(int command)> onCommand;
    std::function<void()> onClose;
    std::function<void(int page)> onPageShown;

private:
    wxSimplebook* book_ = nullptr;
    wxWindow* back_ = nullptr;
    std::vector<wxWindow*> buttons_;
};

// A caption of a backstage page: the page's title in a larger face.
wxWindow* backstageTitle(wxWindow* parent, const std::string& text);

} // namespace platform::ui
