#pragma once
// The library manager bar as a window: "Libraries" with its toolbar and list (several lines
// selectable), "Footprints" with its toolbar and an edit field over an always-open list of the
// selected libraries' footprints. Thin over `CLibManagerBar`; children placed as the bar lays
// them out (`libManagerLayout`).

#include "pcb/panes/lib_manager_bar.h"

#include <wx/panel.h>

#include <memory>

class wxListBox;
class wxStaticText;
class wxTextCtrl;

namespace platform::ui {
class DialogToolBar;
}

namespace pcb::panes::wxui {

inline constexpr int idFootprintEdit = 1002;

class LibManagerBarWindow : public wxPanel {
public:
    LibManagerBarWindow(wxWindow* parent, CMainFrame& frame, fp::LibraryPane& pane, fp::LibraryPaneHost& host);
    ~LibManagerBarWindow() override;

    CLibManagerBar& bar() { return bar_; }
    platform::ui::DialogToolBar* libraryToolbar() const { return libraryToolbar_; }
    platform::ui::DialogToolBar* footprintToolbar() const { return footprintToolbar_; }
    wxListBox* libraryList() const { return libraries_; }
    wxListBox* footprintList() const { return footprints_; }
    wxTextCtrl* footprintEdit() const { return edit_; }
    // The list and the combo from the bar's state.
    void fromLogic();
    void adjustLayout();
    // The height the bar needs to show both toolbars, the library list and a few footprints.
    int neededHeight() const;

private:
    CLibManagerBar bar_;
    wxStaticText *librariesLabel_ = nullptr, *footprintsLabel_ = nullptr;
    platform::ui::DialogToolBar *libraryToolbar_ = nullptr, *footprintToolbar_ = nullptr;
    wxListBox* libraries_ = nullptr;
    wxTextCtrl* edit_ = nullptr;
    wxListBox* footprints_ = nullptr;
    bool syncing_ = false;
};

} // namespace pcb::panes::wxui
