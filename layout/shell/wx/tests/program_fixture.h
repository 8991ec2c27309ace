#pragma once
// NimbPCB as a designer starts it, for the window tests: the application over the toolkit's
// windows with message boxes recorded and answered, a copy of the flow's board, settling the
// event loop, and the client area of a window as the screen shows it.
#include "pcb/draw/canvas.h"
#include "pcb/program_ini.h"
#include "pcb/shell/ribbon.h"
#include "pcb/shell/wx/main_frame_window.h"
#include "pcb/shell/wx/scalable_view_window.h"
#include "pcb/shell/wx/wx_app.h"
#include "pcb/shell/wx/wx_shell_host.h"

#include "platform/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pcb::wxui {

namespace fs = std::filesystem;

inline void settleWindows(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// The client area of a window as the screen shows it.
inline wxImage clientShot(wxWindow& window) {
    const wxSize size = window.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC memory(bitmap);
        wxClientDC shown(&window);
        memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
    }
    return bitmap.ConvertToImage();
}

inline std::string boardCopy(const tsn::test::TempDir& dir, const std::string& name) {
    const fs::path target = dir / name;
    fs::copy_file(TSN_FLOW_BOARD, target);
    return target.string();
}

// A window test program keeps the designer's settings (the registry: window place, ribbon, pane
// layout) in a configuration folder of its own, fresh at its start: neither the user's settings
// nor those another test program left change what a walk sees.
inline const bool ownConfigurationFolder = [] {
    static const tsn::test::TempDir config("pcb-window-config-");
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    return true;
}();

// The program as a designer starts it: the application over the toolkit's windows, with boxes
// recorded and answered by `answer`.
struct ProgramFixture {
    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir{"pcb-window-"};
    std::vector<std::string> boxes;
    platform::MbResult answer = platform::MbResult::No;
    platform::MessageBoxSink before;
    std::unique_ptr<WxShellHost> host;
    std::unique_ptr<WxAppWindows> windows;
    std::unique_ptr<CPCBEditorApp> app;

    ProgramFixture() {
        // The program keeps its settings in its INI: each walk gets a copy of the shipped one, so
        // what a walk sets never reaches the shipped settings or the next walk.
        if (const auto ini = programIniPath()) {
            fs::copy_file(*ini, dir / "NimbPCB.ini");
            setProgramIniPath(dir / "NimbPCB.ini");
        }
        before = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return r.buttons == platform::MbButtons::Ok ? platform::MbResult::Ok : answer;
        });
    }
    ~ProgramFixture() {
        if (windows && windows->mainWindow())
            windows->mainWindow()->Destroy();
        settleWindows(5);
        app.reset();
        windows.reset();
        host.reset();
        platform::setMessageBoxSink(before);
        setProgramIniPath({});
    }
    // Starts the program; the frame gets 1000 x 760 at the screen's corner unless `keepPlace`
    // (the place the registry keeps, as a designer sees it).
    bool start(const std::vector<std::string>& args, bool keepPlace = false) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        host = std::make_unique<WxShellHost>();
        windows = std::make_unique<WxAppWindows>(*host);
        app = std::make_unique<CPCBEditorApp>(*host, windows.get());
        if (!app->InitInstance(args))
            return false;
        MainFrameWindow* w = windows->mainWindow();
        if (!keepPlace)
            w->SetSize(0, 0, 1000, 760);
        driveIdleSteps(*w, *app);
        settleWindows(40);
        return true;
    }
    MainFrameWindow& window() { return *windows->mainWindow(); }
    ScalableViewWindow& design() { return window().viewWindow(0); }
    CMainFrame& frame() { return *app->mainFrame(); }
    void artefact(wxWindow& w, const std::string& name) {
        clientShot(w).SaveFile(wxString::FromUTF8((tsn::test::artefactDir() / name).string()),
                               wxBITMAP_TYPE_PNG);
    }
};

// Clicks a ribbon category's tab; a button of a category by its command, as the pointer does
// (the category's tab first, unless it is the one shown).
inline void clickRibbonTab(MainFrameWindow& w, int category) {
    wxUIActionSimulator sim;
    const wxRect tab = w.ribbon().tabRect(category);
    sim.MouseMove(
        w.ribbon().bar()->ClientToScreen(tab.GetPosition() + wxPoint(tab.width / 2, tab.height / 2)));
    settleWindows(5);
    sim.MouseClick();
    settleWindows();
}
inline void clickRibbonButton(MainFrameWindow& w, int category, int command) {
    wxUIActionSimulator sim;
    if (w.shownCategory() != category)
        clickRibbonTab(w, category);
    ASSERT_EQ(w.shownCategory(), category);
    wxRibbonButtonBar* bar = w.ribbon().buttonBarOf(category, command);
    ASSERT_NE(bar, nullptr) << command;
    const wxRect item = bar->GetItemRect(platform::ui::toolkitId(command));
    ASSERT_FALSE(item.IsEmpty()) << command;
    sim.MouseMove(bar->ClientToScreen(item.GetPosition() + wxPoint(item.width / 2, item.height / 2)));
    settleWindows(5);
    sim.MouseClick();
    settleWindows();
}

// A designer's hand at the design view: keys with the view focused, clicks at board points.
inline void pressKey(ProgramFixture& f, int code, int modifiers = wxMOD_NONE) {
    f.design().window()->SetFocus();
    settleWindows(3);
    wxUIActionSimulator().Char(code, modifiers);
    settleWindows(10);
}
inline void clickBoard(ProgramFixture& f, int32_t x, int32_t y, int button = wxMOUSE_BTN_LEFT) {
    const EngineCanvas& c = f.design().engineView().canvas;
    wxUIActionSimulator sim;
    sim.MouseMove(f.design().window()->ClientToScreen(wxPoint(pixelX(c, x), pixelY(c, y))));
    settleWindows(5);
    sim.MouseClick(button);
    settleWindows(10);
}

// The first category whose panels show `command`.
inline int categoryOf(MainFrameWindow& w, int command) {
    for (int c = 0; c < ribboncat::Count; ++c)
        if (w.ribbon().buttonBarOf(c, command))
            return c;
    return -1;
}

} // namespace pcb::wxui
