#pragma once
// NimbPCB with windows: the toolkit's application object over the application logic, the splash
// and the main window (WxAppWindows), and the idle time that drives the engine's batch steps.

#include "pcb/shell/app.h"

#include <memory>
#include <string>
#include <vector>

class wxFrame;
class wxWindow;

namespace platform::ui {
class SplashWindow;
}

namespace pcb::fp::wxui {
class FootprintEditor;
}

namespace pcb::panes::wxui {
class LibManagerBarWindow;
}

namespace pcb::wxui {

class MainFrameWindow;
class WxShellHost;
class WxEditDialogHost;

class WxAppWindows : public AppWindows {
public:
    explicit WxAppWindows(WxShellHost& host);
    ~WxAppWindows() override;
    void showSplash(const std::string& picture) override;
    void hideSplash() override;
    void showMainWindow(CMainFrame& frame, platform::Registry* profile) override;
    MainFrameWindow* mainWindow() const { return main_; }
    fp::wxui::FootprintEditor* footprintEditor() const { return footprints_.get(); }
    panes::wxui::LibManagerBarWindow* libraryBar() const { return libraryBar_; }
    bool splashShown() const { return splash_ != nullptr; }
    // The splash's window; null while none is shown (or its picture could not be read).
    wxFrame* splashWindow() const;

private:
    WxShellHost& host_;
    std::unique_ptr<platform::ui::SplashWindow> splash_;
    MainFrameWindow* main_ = nullptr;
    std::unique_ptr<WxEditDialogHost> editDialogs_;         // the editing tools' dialogs over the main window
    std::unique_ptr<fp::wxui::FootprintEditor> footprints_; // the footprint view's library pane
    panes::wxui::LibManagerBarWindow* libraryBar_ = nullptr; // the library manager bar beside it
};

// Drives the engine's batch runs from the window's idle time: each idle event posts one step
// while a run waits for one (CPCBEditorApp::OnIdle) and asks for more idle time until it ends,
// so the window answers between steps. Bound to the window: it ends with it.
void driveIdleSteps(wxWindow& window, CPCBEditorApp& app);

// What the program hands the placement tools as it starts: the components pane's alternate
// footprints and a part's Properties dialog over the host's dialogs.
void installPlacementHooks(WxShellHost& host);

// Runs the program with windows; `args` are the arguments as the process got them.
int runWindowed(int argc, char** argv, const std::vector<std::string>& args);

} // namespace pcb::wxui
