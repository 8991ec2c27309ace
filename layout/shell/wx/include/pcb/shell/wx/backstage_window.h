#pragma once
// The backstage view as a window: the column of commands and pages on the left (on the
// backstage's blue), the page shown on the right: the recent designs, the New, Import and Export
// galleries of large icons in captioned groups, and the Help page with the program's version.
// Clicks go to the frame (CMainFrame::backstageCommand and its kin), which closes the view.

#include "pcb/shell/backstage.h"

#include <wx/panel.h>

#include <map>
#include <vector>

class wxDataViewListCtrl;
class wxSimplebook;

namespace pcb {
class CMainFrame;
}

namespace pcb::wxui {

class BackstageWindow : public wxPanel {
public:
    BackstageWindow(wxWindow* parent, CMainFrame& frame);
    // Shows the model's page and fills the recent designs again.
    void refresh();
    // The column's entry of an item (by its index in the items), a gallery's item button, the
    // Help page's buttons (2708, 2711, 2710) and the recent designs' list.
    wxWindow* itemWindow(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    wxWindow* galleryItem(BackstagePage page, int item) const;
    wxWindow* helpButton(int button) const;
    wxDataViewListCtrl* recentList() const { return recent_; }
    wxWindow* pageWindow(BackstagePage page) const;
    wxWindow* backButton() const { return back_; }
    BackstagePage shownPage() const;

private:
    wxWindow* galleryPage(wxWindow* parent, BackstagePage page);
    wxWindow* helpPage(wxWindow* parent);
    wxWindow* recentPage(wxWindow* parent);
    CMainFrame& frame_;
    wxWindow* back_ = nullptr;
    std::vector<wxWindow*> items_;
    wxSimplebook* pages_ = nullptr;
    std::vector<BackstagePage> pageOrder_;
    std::map<std::pair<int, int>, wxWindow*> gallery_;
    std::map<int, wxWindow*> help_;
    wxDataViewListCtrl* recent_ = nullptr;
};

} // namespace pcb::wxui
