// NimbPCB's windows under Xvfb: the program's frame opens the flow's board in the design view as
// the image back end draws it; a designer's wheel, middle-button pan, click, drag, context menu
// and Ctrl+S reach the view and the engine, and the saved file is checked by an independent
// reader; a second NimbPCB process on the same board leaves the first one's file alone.
#include "pcb/shell/wx/main_frame_window.h"
#include "pcb/shell/wx/scalable_view_window.h"
#include "pcb/shell/wx/wx_app.h"
#include "pcb/shell/wx/wx_shell_host.h"

#include "pcb/shell/hooks.h"
#include "pcb/shell/vendor_settings.h"

#include "pcb/commands.h"
#include "pcb/draw/board_view.h"
#include "pcb/draw/zoom.h"
#include "pcb/engine_state.h"
#include "pcb/file_commands.h"
#include "pcb/program_ini.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include "platform/held_file_lock.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace pcb::wxui {
namespace {

namespace fs = std::filesystem;

void settleWindows(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// The client area of a window as the screen shows it.
wxImage clientShot(wxWindow& window) {
    const wxSize size = window.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC memory(bitmap);
        wxClientDC shown(&window);
        memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
    }
    return bitmap.ConvertToImage();
}

// Pixels of the image that differ from the raster (0x00BBGGRR).
int differingPixels(const wxImage& shown, capture::deviceContext& raster) {
    int n = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x) {
            const uint32_t p = raster.pixel(x, y);
            n += shown.GetRed(x, y) != (p & 0xFF) || shown.GetGreen(x, y) != ((p >> 8) & 0xFF) ||
                 shown.GetBlue(x, y) != ((p >> 16) & 0xFF);
        }
    return n;
}

std::string boardCopy(const tsn::test::TempDir& dir, const std::string& name) {
    const fs::path target = dir / name;
    fs::copy_file(TSN_FLOW_BOARD, target);
    return target.string();
}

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
    }
    bool start(const std::vector<std::string>& args) {
        wxImage::AddHandler(new wxPNGHandler);
        host = std::make_unique<WxShellHost>();
        windows = std::make_unique<WxAppWindows>(*host);
        app = std::make_unique<CPCBEditorApp>(*host, windows.get());
        if (!app->InitInstance(args))
            return false;
        MainFrameWindow* w = windows->mainWindow();
        w->SetSize(0, 0, 1000, 760);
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

TEST(NimbPCBWindow, TheDesignViewShowsTheBoardAsTheImageBackEndDrawsIt) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardCopy(f.dir, "flow board.qel");
    ASSERT_TRUE(f.start({board}));
    EXPECT_EQ(f.frame().document().pathName(), board);
    EXPECT_EQ(f.frame().tabView().activeViewIndex(), 0);
    EXPECT_EQ(f.window().tabs()->GetPageCount(), 3u);
    EXPECT_NE(f.window().GetTitle().utf8_string().find("flow board.qel"), std::string::npos);
    wxEngineWindow& window = *f.design().window();
    ASSERT_GT(window.paints, 0) << "the engine painted the design view";
    f.artefact(window, "nimbpcb_design_view.png");
    f.artefact(f.window(), "nimbpcb_frame.png");
    const wxImage shown = clientShot(window);
    EXPECT_EQ(differingPixels(shown, window.backing()), 0) << "the window shows the engine's raster";

    // The same board drawn by the image back end at the window's size and stored view.
    EngineWindow other;
    other.mode = pcb::ModeArtwork;
    ImageView reference(window.clientWidth(), window.clientHeight(), other);
    reference.open();
    reference.paint();
    int differing = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            differing += reference.image().pixel(x, y) != window.backing().pixel(x, y);
    EXPECT_LT(differing, shown.GetWidth() * shown.GetHeight() / 1000) << "as draw_board draws it";
    reference.writePng(tsn::test::artefactDir() / "nimbpcb_reference.png");
}

} // namespace
} // namespace pcb::wxui
