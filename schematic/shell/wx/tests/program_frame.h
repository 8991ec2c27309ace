#pragma once
// The program's frame as NimbCapture opens it, in the test's own process: its windows installed
// as the program installs them, then the frame (1280 x 1024) on the designs given.
#include "capture/capture_controls/wx/control_windows.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/option_dialogs/install_option_dialogs.h"
#include "capture/shell/main_frame.h"
#include "capture/sim_dialogs/optimizer_dialog.h"

#include "capture/wx_draw_window.h"

#include "program_windows.h"

#include <tsn_test/window.h>

#include <string>
#include <vector>

namespace capture::test {

// The frame shown with the application as its host, its first design's window laid out; null
// when the start-up failed.
inline CMainFrame* startProgramFrame(CVschedApp& app, const std::vector<std::string>& designs) {
    installWxDialogs();
    wxui::installControlWindows();
    installOptionDialogs();
    installSimDialogs();
    installProgramWindows();
    auto* frame = new CMainFrame(app);
    frame->setInputHandlerFactory(makeEditor);
    installProgramFrame(*frame);
    app.setHost(frame);
    frame->SetSize(0, 0, 1280, 1024);
    frame->Show();
    if (!app.InitInstance(designs))
        return nullptr;
    namespace win = tsn::test::window;
    if (!win::settleUntil([&] { return frame->activeChild() != nullptr; }) ||
        !win::waitUntilLaidOut(frame->activeChild()->drawWindow()))
        return nullptr;
    return frame;
}

// The program's Exit, then the application's end.
inline void exitProgramFrame(CVschedApp& app, CMainFrame* frame) {
    if (frame) {
        frame->ProcessCommand(toolkitId(cmd::appExit));
        tsn::test::window::settle(20);
    }
    app.setHost(nullptr);
    app.ExitInstance();
}

} // namespace capture::test
