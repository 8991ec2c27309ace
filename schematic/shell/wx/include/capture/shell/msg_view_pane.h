#pragma once
#include <functional>
// The Messages pane of the main frame over wxWidgets: a toolbar (to the last and the first
// message, delete all, save to a journal file, find the object, the search box and Find) above
// a notebook with one list per message log, newest row last. It shows a msgViewModel, which
// the logs reach as the current message pane while the pane lives.

#include "capture/shell/msg_view.h"

#include <wx/icon.h>
#include <wx/panel.h>

#include <vector>

class wxDataViewEvent;
class wxDataViewListCtrl;
class wxBookCtrlEvent;
class wxNotebook;
class wxTextCtrl;
class wxToolBar;

namespace capture {

class CMsgViewPane : public wxPanel, private shell::msgViewModel::observer {
public:
    explicit CMsgViewPane(wxWindow* parent);
    ~CMsgViewPane() override;

    shell::msgViewModel& model() { return model_; }
    wxNotebook& tabs() { return *notebook_; }
    // The list of a tab (null outside the tabs).
    wxDataViewListCtrl* listOf(int tab);
    wxTextCtrl& searchBox() { return *search_; }
    // Runs a toolbar command as its button does.
    void runCommand(int id);
    // Called when an error (or a fatal message) arrives in a tab (the frame shows the pane then).
    std::function<void()> onMessages;

private:
    void tabsChanged() override;
    void rowsChanged(int tab) override;
    void activeTabChanged(int tab) override;
    void currentRowChanged(int tab) override;
    void fillList(int tab);
    void onPageChanged(wxBookCtrlEvent& event);
    void onRowActivated(wxDataViewEvent& event);

    shell::msgViewModel model_;
    wxToolBar* toolbar_ = nullptr;
    wxTextCtrl* search_ = nullptr;
    wxNotebook* notebook_ = nullptr;
    std::vector<wxDataViewListCtrl*> lists_;
    std::vector<wxIcon> icons_; // by severity level, made once
    bool syncing_ = false;
};

} // namespace capture
