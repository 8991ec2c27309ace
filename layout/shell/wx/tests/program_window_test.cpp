// NimbPCB's windows under Xvfb: the program's frame opens the flow's board in the design view as
// the image back end draws it; a designer's wheel, middle-button pan, click, drag, context menu
// and Ctrl+S reach the view and the engine, and the saved file is checked by an independent
// reader; a second NimbPCB process on the same board leaves the first one's file alone.
#include "pcb/shell/wx/main_frame_window.h"
#include "pcb/shell/wx/scalable_view_window.h"
#include "pcb/shell/wx/wx_app.h"
#include "pcb/shell/wx/wx_shell_host.h"

#include "pcb/shell/hooks.h"
#include "pcb/shell/splash.h"
#include "pcb/shell/vendor_settings.h"

#include "pcb/commands.h"
#include "pcb/draw/board_view.h"
#include "pcb/draw/zoom.h"
#include "pcb/engine_state.h"
#include "pcb/file_commands.h"
#include "pcb/program_ini.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/record_kinds.h"

#include "pcb/shell/view_window.h"
#include "platform/held_file_lock.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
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

// The board point under a client pixel of the design view, through the view's own transform.
std::pair<int32_t, int32_t> boardAt(ScalableViewWindow& w, wxPoint p) {
    const EngineCanvas& c = w.engineView().canvas;
    return {boardX(c, p.x), boardY(c, p.y)};
}

std::vector<int> g_walkCommands;
int recordWalkCommand(int command) {
    g_walkCommands.push_back(command);
    return 0;
}

bool walkSaw(int command) {
    return std::find(g_walkCommands.begin(), g_walkCommands.end(), command) != g_walkCommands.end();
}

// The design header's stored view (centre x, y, height, width at byte 196) and the component
// count as Python's struct reads them from the saved file, after the independent reader of the
// record format has checked its framing.
std::string savedViewOf(const std::string& file) {
    const auto framing = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", file});
    EXPECT_EQ(framing.exitCode, 0) << framing.output;
    const char* script =
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "a=0\n"
        "while a+4<=len(d):\n"
        "  k,n=struct.unpack_from('<hH',d,a)\n"
        "  if k==2:\n"
        "    print(*struct.unpack_from('<4i',d,a+4+196), struct.unpack_from('<h',d,a+4+136)[0])\n"
        "    break\n"
        "  a+=4+n\n";
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script, file});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

TEST(NimbPCBWindow, ADesignersWalkZoomsPansPicksDragsUsesTheMenuAndSavesWithCtrlS) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON("struct");
    const std::string board = boardCopy(f.dir, "walk.qel");
    ASSERT_TRUE(f.start({board}));
    ScalableViewWindow& view = f.design();
    wxEngineWindow& window = *view.window();
    window.SetFocus();
    settleWindows();
    wxUIActionSimulator sim;
    const auto screen = [&](wxPoint p) { return window.ClientToScreen(p); };

    // The wheel zooms about the pointer: the board point under it stays.
    const wxPoint pointer(320, 260);
    const auto before = boardAt(view, pointer);
    const ViewRequest start = viewRequest();
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetPosition(pointer);
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    wheel.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(wheel);
    settleWindows();
    EXPECT_NEAR(double(viewRequest().width) / start.width, 1 / 1.2, 0.01);
    const auto after = boardAt(view, pointer);
    const double unitsPerPixel = double(view.engineView().canvas.unitsPerPixelX);
    EXPECT_NEAR(after.first, before.first, 2 * unitsPerPixel);
    EXPECT_NEAR(after.second, before.second, 2 * unitsPerPixel);
    f.artefact(window, "nimbpcb_walk_zoomed.png");

    // The middle button pans on its timer while it is held, toward the pointer's side.
    const ViewRequest beforePan = viewRequest();
    sim.MouseMove(screen({400, 300}));
    settleWindows(5);
    sim.MouseDown(wxMOUSE_BTN_MIDDLE);
    settleWindows(5);
    sim.MouseMove(screen({480, 300}));
    for (int i = 0; i < 20; ++i)
        settleWindows(2);
    EXPECT_TRUE(view.view().panActive());
    f.artefact(window, "nimbpcb_walk_panning.png");
    sim.MouseUp(wxMOUSE_BTN_MIDDLE);
    settleWindows();
    EXPECT_FALSE(view.view().panActive());
    EXPECT_GT(viewRequest().centreX, beforePan.centreX) << "the board moved under the pan";

    // Home (Zoom All) brings the whole board back; a click on a part picks it: the engine
    // announces it.
    sim.Char(WXK_HOME);
    settleWindows();
    EXPECT_NEAR(view.view().zoomFactor(), 1 / 1.2, 0.05) << "the key ran Zoom All";
    uint8_t comp[boarddb::CompRec::size] = {};
    CompGet(1, comp);
    const EngineCanvas& canvas = view.engineView().canvas;
    const wxPoint part(pixelX(canvas, boarddb::getField(comp, boarddb::CompRec::x)),
                       pixelY(canvas, boarddb::getField(comp, boarddb::CompRec::y)));
    g_walkCommands.clear();
    engine().toolCallback = &recordWalkCommand;
    sim.MouseMove(screen(part));
    settleWindows(5);
    sim.MouseClick(wxMOUSE_BTN_LEFT);
    settleWindows();
    EXPECT_TRUE(walkSaw(cmd::ButtonDown));
    EXPECT_EQ(f.design().view().engineWindow().probeKind, boarddb::DbKind::Comp) << "the part was picked";

    // A drag: the engine follows the pointer and takes the box at the release.
    g_walkCommands.clear();
    sim.MouseMove(screen({100, 500}));
    settleWindows(5);
    sim.MouseDown(wxMOUSE_BTN_LEFT);
    settleWindows(5);
    for (int x = 110; x <= 200; x += 15) {
        sim.MouseMove(screen({x, 500 - (x - 100)}));
        settleWindows(2);
    }
    sim.MouseUp(wxMOUSE_BTN_LEFT);
    settleWindows();
    EXPECT_TRUE(walkSaw(cmd::DragStep) || walkSaw(cmd::BoxPick)) << "the drag reached the engine";

    // The context menu shows at a right click (Escape closes it); the item chosen runs as the
    // frame's command, here End Command: the engine's cancel.
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The menu as the screen shows it, then Escape.
        wxScreenDC shownScreen;
        const wxPoint at = screen(wxPoint(300, 200));
        wxBitmap bitmap(320, 420, 24);
        {
            wxMemoryDC memory(bitmap);
            memory.Blit(0, 0, 320, 420, &shownScreen, at.x - 10, at.y - 10);
        }
        bitmap.ConvertToImage().SaveFile(
            wxString::FromUTF8((tsn::test::artefactDir() / "nimbpcb_context_menu.png").string()),
            wxBITMAP_TYPE_PNG);
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    escape.StartOnce(500);
    sim.MouseMove(screen({300, 200}));
    settleWindows(5);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    settleWindows();
    EXPECT_FALSE(view.view().contextMenu().empty()) << "the menu had its items";
    EXPECT_EQ(view.view().contextMenu().front().text, "End Command");
    g_walkCommands.clear();
    f.host->answerMenu = [](const ContextMenu& menu) { return menu.front().id; };
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    settleWindows();
    f.host->answerMenu = nullptr;
    EXPECT_TRUE(walkSaw(cmd::Cancel)) << "End Command reached the engine";
    engine().toolCallback = nullptr;

    // Ctrl+S saves; the saved file's header holds the view the window shows.
    window.SetFocus();
    settleWindows(5);
    const auto stamp = fs::last_write_time(board);
    sim.Char('s', wxMOD_CONTROL);
    settleWindows();
    EXPECT_NE(fs::last_write_time(board), stamp) << "Ctrl+S saved the board";
    const ViewRequest shown = viewRequest();
    const std::string saved = savedViewOf(board);
    EXPECT_EQ(saved, std::to_string(shown.centreX) + " " + std::to_string(shown.centreY) + " " +
                         std::to_string(shown.height) + " " + std::to_string(shown.width) + " 8\n");
    EXPECT_TRUE(f.boxes.empty()) << f.boxes.front();
    f.artefact(f.window(), "nimbpcb_walk_saved.png");
}

TEST(NimbPCBWindow, ASecondNimbPCBOnTheSameBoardIsToldAndNeverWritesOverTheFirst) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardCopy(f.dir, "shared board.qel");
    platform::ProcessOptions options;
    options.wait = false;
    const platform::ProcessResult first = platform::runProcess({NIMBPCB_PROGRAM, board}, options);
    ASSERT_TRUE(first.started) << first.error;
    for (int i = 0; i < 300 && !platform::isFileLocked(board); ++i)
        wxMilliSleep(50);
    ASSERT_TRUE(platform::isFileLocked(board)) << "the first NimbPCB holds the board";
    const std::string bytes = tsn::test::readFile(board);

    f.answer = platform::MbResult::Yes; // open it read-only
    ASSERT_TRUE(f.start({board}));
    ASSERT_FALSE(f.boxes.empty());
    EXPECT_NE(f.boxes.front().find("in use by another application"), std::string::npos) << f.boxes.front();
    EXPECT_TRUE(f.frame().document().readOnly());
    EXPECT_NE(f.window().GetTitle().utf8_string().find("read-only"), std::string::npos);
    f.design().window()->SetFocus();
    settleWindows(5);
    f.boxes.clear();
    wxUIActionSimulator().Char('s', wxMOD_CONTROL);
    settleWindows();
    ASSERT_FALSE(f.boxes.empty()) << "the save is refused with a message";
    EXPECT_NE(f.boxes.back().find("in use by another application"), std::string::npos);
    // The read-only design shows as any other, once this window is on top of the first one's.
    f.window().Raise();
    settleWindows();
    f.artefact(f.window(), "nimbpcb_second_read_only.png");
    EXPECT_GT(f.design().window()->paints, 0);
    int drawn = 0;
    for (int y = 0; y < f.design().clientHeight(); y += 4)
        for (int x = 0; x < f.design().clientWidth(); x += 4)
            drawn += f.design().window()->backing().pixel(x, y) != 0;
    EXPECT_GT(drawn, 20) << "the board is drawn";
    ::kill(first.pid, SIGTERM);
    platform::waitForProcess(first.pid);
    EXPECT_EQ(tsn::test::readFile(board), bytes) << "the first NimbPCB's board was not written";
}

TEST(NimbPCBWindow, TheSplashShowsItsPictureWithTheVersionLine) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    WxShellHost host;
    WxAppWindows windows(host);
    windows.showSplash(CSplash::picturePath().string());
    ASSERT_TRUE(windows.splashShown());
    settleWindows(20);
    wxFrame* splash = windows.splashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->GetClientSize(), wxSize(520, 460));
    EXPECT_EQ(splash->GetTitle(), "Glenmarra-PCB");
    const wxImage shot = clientShot(*splash);
    shot.SaveFile(wxString::FromUTF8((tsn::test::artefactDir() / "nimbpcb_splash.png").string()),
                  wxBITMAP_TYPE_PNG);
    int white = 0;
    for (int y = 316; y < 340 && y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            white += shot.GetRed(x, y) > 240 && shot.GetGreen(x, y) > 240 && shot.GetBlue(x, y) > 240;
    EXPECT_GT(white, 20) << "the version line is drawn in white";
    windows.hideSplash();
    settleWindows(5);
}

} // namespace
} // namespace pcb::wxui
