#pragma once
// The main window of NimbPCB until the ribbon, backstage and panes arrive: the menu bar of the
// program's menus (their state from the command routing, one update handler), the keys bound to
// commands, the tab view with the design, footprint and density views, and a status line. It
// shows the main frame's model; closing it asks the document first, and its place on the screen
// is kept in the program's registry branch.

#include "pcb/shell/frame.h"

#include <wx/frame.h>

#include <array>
#include <memory>

class wxNotebook;
class wxBookCtrlEvent;

namespace platform {
class Registry;
}

namespace pcb::wxui {

class ScalableViewWindow;
class WxShellHost;

class MainFrameWindow : public wxFrame {
public:
    // `profile` (may be null) keeps the window's place.
    MainFrameWindow(CMainFrame& frame, WxShellHost& host, platform::Registry* profile);
    ~MainFrameWindow() override;

    CMainFrame& model() { return frame_; }
    ScalableViewWindow& viewWindow(int tab) { return *views_[size_t(tab)]; }
    wxNotebook* tabs() const { return tabs_; }
    // Runs a command as its menu item does (only while it is enabled); true when it ran.
    bool runMenuCommand(int command);

private:
    void onKey(wxKeyEvent& event);
    void onMenu(wxCommandEvent& event);
    void onUpdate(wxUpdateUIEvent& event);
    void onPageChanged(wxBookCtrlEvent& event);
    void onClose(wxCloseEvent& event);
    CMainFrame& frame_;
    WxShellHost& host_;
    platform::Registry* profile_;
    wxNotebook* tabs_ = nullptr;
    std::array<std::unique_ptr<ScalableViewWindow>, CPCBEditorView::Tabs> views_;
    bool syncingTabs_ = false;
};

} // namespace pcb::wxui
