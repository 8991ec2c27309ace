#pragma once
// The main window of NimbPCB: the ribbon (its File tab opens the backstage), the tab view with
// the design, footprint and density views between the twelve docking panes, and the status bar.
// It shows the main frame's models (ribbon.h, backstage.h, status_bar.h, pane_places.h) and hands
// every click, key and choice back to the frame as a command; one update handler asks the
// frame's command table for each element's state. Its place on the screen, the ribbon's state
// and the panes' layout are kept in the program's registry branch and checked when read back.

#include "pcb/shell/frame.h"

#include <wx/frame.h>

namespace pcb::panes::wxui {
class PaneWindows;
class DisplayBarWindow;
}

#include <array>
#include <map>
#include <memory>

class wxPopupWindow;
class wxNotebook;
class wxBookCtrlEvent;
class wxSimplebook;
class wxRibbonButtonBar;

namespace platform {
class Registry;
}
namespace platform::ui {
class DockingLayout;
class RibbonWindow;
} // namespace platform::ui

namespace pcb::wxui {

class BackstageWindow;
class ScalableViewWindow;
class StatusBarWindow;
class WxShellHost;

class MainFrameWindow : public wxFrame, private RibbonObserver, private PaneObserver {
public:
    // `profile` (may be null) keeps the window's place, the ribbon and the panes.
    MainFrameWindow(CMainFrame& frame, WxShellHost& host, platform::Registry* profile);
    ~MainFrameWindow() override;

    CMainFrame& model() { return frame_; }
    ScalableViewWindow& viewWindow(int tab) { return *views_[size_t(tab)]; }
    wxNotebook* tabs() const { return tabs_; }
    platform::ui::RibbonWindow& ribbon() { return *ribbon_; }
    platform::ui::DockingLayout& docking() { return *docking_; }
    panes::wxui::PaneWindows& paneWindows() { return *paneWindows_; }
    panes::wxui::DisplayBarWindow* displayBar() const { return displayBar_; }
    BackstageWindow& backstage() { return *backstage_; }
    StatusBarWindow& statusBar() { return *status_; }
    bool backstageShown() const;
    // Runs a command as its ribbon button or key does (only while it is enabled); true when it ran.
    bool runMenuCommand(int command);
    // Shows or closes the backstage view.
    void showBackstage(bool shown);
    // The ribbon's category shown as the model's category number.
    int shownCategory() const;
    // The File button's tooltip with its picture while the pointer rests on the File tab, else
    // null.
    wxWindow* fileTooltip() const;

private:
    void buildRibbon();
    // Shows the File button's picture tooltip under the File tab, or hides it.
    void showFileTooltip(bool shown);
    void buildPanes(wxWindow* work);
    void onKey(wxKeyEvent& event);
    // The view's window under the mouse pointer, if one shows there.
    wxWindow* viewUnderPointer() const;
    void onMenu(wxCommandEvent& event);
    void onUpdate(wxUpdateUIEvent& event);
    void onPageChanged(wxBookCtrlEvent& event);
    void onClose(wxCloseEvent& event);
    void onDropdown(int command, wxWindow* window, wxPoint at);
    void customiseQuickAccess();
    void applyLook(int look);
    void syncTabs();
    void restorePlace();
    // Clicks anywhere in the frame and wheel turns over the view (an application-wide filter).
    int filterEvent(wxEvent& event);
    class EventFilter;
    // RibbonObserver
    void categoryShown(int category, bool shown) override;
    void categoryActivated(int category) override;
    void minimisedChanged(bool minimised) override;
    void quickAccessChanged() override;
    void queueChanged() override {}
    // PaneObserver
    void paneShown(int index, bool shown, bool activate) override;

    CMainFrame& frame_;
    WxShellHost& host_;
    platform::Registry* profile_;
    platform::ui::RibbonWindow* ribbon_ = nullptr;
    wxPopupWindow* fileTooltip_ = nullptr;
    wxSimplebook* book_ = nullptr;
    wxWindow* work_ = nullptr;
    BackstageWindow* backstage_ = nullptr;
    StatusBarWindow* status_ = nullptr;
    wxNotebook* tabs_ = nullptr;
    std::array<wxWindow*, CPCBEditorView::Tabs> tabPages_{};
    std::array<std::unique_ptr<ScalableViewWindow>, CPCBEditorView::Tabs> views_;
    std::unique_ptr<platform::ui::DockingLayout> docking_;
    std::unique_ptr<EventFilter> filter_;
    // The filled panes (components, errors, text), in their docking places.
    std::unique_ptr<panes::wxui::PaneWindows> paneWindows_;
    panes::wxui::DisplayBarWindow* displayBar_ = nullptr; // a child of its docking place
    bool syncingTabs_ = false;
    // The texts the ribbon's buttons show where the update rules give one (set only on change).
    std::map<std::pair<wxRibbonButtonBar*, int>, std::string> buttonTexts_;
    wxRect normalRect_;
};

} // namespace pcb::wxui
