#pragma once
// NimbPCB as a designer starts it, for the window tests: the application over the toolkit's
// windows with message boxes recorded and answered, a copy of the flow's board, settling the
// event loop, and the client area of a window as the screen shows it.
#include "pcb/program_ini.h"
#include "pcb/shell/wx/main_frame_window.h"
#include "pcb/shell/wx/scalable_view_window.h"
#include "pcb/shell/wx/wx_app.h"
#include "pcb/shell/wx/wx_shell_host.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pcb::wxui {

namespace fs = std::filesystem;
namespace win = tsn::test::window;

// The window-test library's settling (under the walks' name) and client-area picture.
inline void settleWindows(int rounds = 20) {
    tsn::test::window::settle(rounds);
}
using tsn::test::window::clientShot;

#ifdef TSN_FLOW_BOARD
inline std::string boardCopy(const tsn::test::TempDir& dir, const std::string& name) {
    const fs::path target = dir / name;
    fs::copy_file(TSN_FLOW_BOARD, target);
    return target.string();
}
#endif
#ifdef TSN_FLOW_BOARD_WITHIN
// The flow's board with its outline round the parts EcoEditor put beside it, for the walks that
// route them by hand (nothing is routed outside a board outline).
inline std::string boardWithinCopy(const tsn::test::TempDir& dir, const std::string& name) {
    const fs::path target = dir / name;
    fs::copy_file(TSN_FLOW_BOARD_WITHIN, target);
    return target.string();
}
#endif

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
enum class ProgramIni { OwnCopy, Installed };
struct ProgramFixture {
    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir{"pcb-window-"};
    std::vector<std::string> boxes;
    platform::MbResult answer = platform::MbResult::No;
    bool ownIni = true;
    platform::MessageBoxSink before;
    std::unique_ptr<WxShellHost> host;
    std::unique_ptr<WxAppWindows> windows;
    std::unique_ptr<CPCBEditorApp> app;

    // The program keeps its settings in its INI: each walk gets a copy of the shipped one, so
    // what a walk sets never reaches the shipped settings or the next walk; a walk over an
    // installation of its own (ProgramIni::Installed) keeps what the designer set there.
    explicit ProgramFixture(ProgramIni settings = ProgramIni::OwnCopy)
        : ownIni(settings == ProgramIni::OwnCopy) {
        if (const auto ini = ownIni ? programIniPath() : std::nullopt) {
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
        if (ownIni)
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
        // However long a loaded machine takes: input sent before the X server shows the frame goes
        // nowhere.
        win::settleUntil([&] { return win::viewable(*w); });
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

} // namespace pcb::wxui
