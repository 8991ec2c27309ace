// NimbPCB's windows under Xvfb: the program's frame opens the flow's board in the design view as
// the image back end draws it; a designer's wheel, middle-button pan, click, drag, context menu
// and Ctrl+S reach the view and the engine, and the saved file is checked by an independent
// reader; a designer routes a connection by hand; a second NimbPCB process on the same board
// leaves the first one's file alone.
#include "pcb/dialogs/controls.h"
#include "pcb/dialogs/track_width.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "pcb/shell/wx/main_frame_window.h"
#include "pcb/shell/wx/runtime_dialog_window.h"
#include "pcb/shell/wx/scalable_view_window.h"
#include "pcb/shell/wx/wx_app.h"
#include "pcb/shell/wx/wx_shell_host.h"

#include "graphics/cursor_images.h"

#include "pcb/shell/command_map.h"
#include "pcb/shell/hooks.h"
#include "pcb/shell/splash.h"
#include "pcb/shell/vendor_settings.h"

#include "pcb/commands.h"
#include "pcb/draw/board_view.h"
#include "pcb/draw/zoom.h"
#include "pcb/engine_state.h"
#include "pcb/file_commands.h"
#include "pcb/program_ini.h"

#include "pcb/preferences.h"
#include "pcb/route/edit/corner_move.h"
#include "pcb/route/edit/route_selection.h"
#include "pcb/route/edit/segment_drag.h"
#include "pcb/route/edit/steer_point.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_mode.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include "pcb/shell/view_window.h"
#include "platform/held_file_lock.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/control_points.h>
#include <tsn_test/support.h>

#include <array>
#include <cstdlib>
#include <optional>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "program_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pcb::wxui {
namespace {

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

TEST(NimbPCBWindow, TheDesignViewShowsTheBoardAsTheImageBackEndDrawsIt) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardCopy(f.dir, "flow board.qel");
    ASSERT_TRUE(f.start({board}));
    EXPECT_EQ(f.frame().document().pathName(), board);
    EXPECT_EQ(f.frame().tabView().activeViewIndex(), 0);
    EXPECT_EQ(f.window().tabs()->GetPageCount(), 2u)
        << "Design and Density Map; Footprint comes with its editor";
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
    // The wheel zooms about the pointer: the board point under it stays.
    const wxPoint pointer(320, 260);
    const auto before = boardAt(view, pointer);
    const ViewRequest start = viewRequest();
    // One notch through the X server, as a mouse turns it: the view zooms by one step, once.
    win::wheelAt(window, pointer, 1);
    ASSERT_TRUE(win::settleUntil([&] { return viewRequest().width != start.width; }));
    settleWindows();
    EXPECT_NEAR(double(viewRequest().width) / start.width, 1 / 1.2, 0.01) << "one step of 1.2 per notch";
    const auto after = boardAt(view, pointer);
    const double unitsPerPixel = double(view.engineView().canvas.unitsPerPixelX);
    EXPECT_NEAR(after.first, before.first, 2 * unitsPerPixel);
    EXPECT_NEAR(after.second, before.second, 2 * unitsPerPixel);
    f.artefact(window, "nimbpcb_walk_zoomed.png");

    // The middle button pans on its timer while it is held, toward the pointer's side.
    const ViewRequest beforePan = viewRequest();
    win::pressAt(window, {400, 300}, wxMOUSE_BTN_MIDDLE);
    win::moveOn(window, {480, 300});
    EXPECT_TRUE(win::settleUntil(
        [&] { return view.view().panActive() && viewRequest().centreX > beforePan.centreX; }));
    f.artefact(window, "nimbpcb_walk_panning.png");
    win::release(wxMOUSE_BTN_MIDDLE);
    settleWindows();
    EXPECT_FALSE(view.view().panActive());
    EXPECT_GT(viewRequest().centreX, beforePan.centreX) << "the board moved under the pan";

    // Home (Zoom All) brings the whole board back; a click on a part picks it: the engine
    // announces it.
    win::pressKey(WXK_HOME);
    settleWindows();
    EXPECT_NEAR(view.view().zoomFactor(), 1 / 1.2, 0.05) << "the key ran Zoom All";
    uint8_t comp[boarddb::CompRec::size] = {};
    CompGet(1, comp);
    const EngineCanvas& canvas = view.engineView().canvas;
    const wxPoint part(pixelX(canvas, boarddb::getField(comp, boarddb::CompRec::x)),
                       pixelY(canvas, boarddb::getField(comp, boarddb::CompRec::y)));
    g_walkCommands.clear();
    engine().toolCallback = &recordWalkCommand;
    win::clickAt(window, part);
    settleWindows();
    EXPECT_TRUE(walkSaw(cmd::ButtonDown));
    EXPECT_EQ(f.design().view().engineWindow().probeKind, boarddb::DbKind::Comp) << "the part was picked";

    // A drag: the engine follows the pointer and takes the box at the release. The component
    // tool let go of the watcher when it dropped the part: it watches again.
    g_walkCommands.clear();
    engine().toolCallback = &recordWalkCommand;
    const int low = view.clientHeight() - 40;
    win::dragFromTo(window, {100, low}, {200, low - 100});
    settleWindows();
    EXPECT_TRUE(walkSaw(cmd::DragStep) || walkSaw(cmd::BoxPick)) << "the drag reached the engine";

    // The context menu shows at a right click (Escape closes it); the item chosen runs as the
    // frame's command, here End Command: the engine's cancel.
    // Once the menu has its items, the menu as the screen shows it, then Escape, again on each
    // tick until the menu has gone: a loaded machine may show it after the first Escape.
    wxTimer escape;
    bool photographed = false;
    escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (view.view().contextMenu().empty())
            return;
        if (!photographed) {
            const wxPoint at = window.ClientToScreen(wxPoint(300, 200));
            win::saveShot(win::grabScreen(wxRect(at.x - 10, at.y - 10, 320, 420)),
                          "nimbpcb_context_menu.png");
            photographed = true;
        }
        win::pressKey(WXK_ESCAPE);
    });
    escape.Start(300);
    win::clickAt(window, {300, 200}, wxMOUSE_BTN_RIGHT);
    escape.Stop();
    settleWindows();
    ASSERT_FALSE(view.view().contextMenu().empty()) << "the menu had its items";
    EXPECT_EQ(view.view().contextMenu().front().text, "End Command");
    g_walkCommands.clear();
    engine().toolCallback = &recordWalkCommand;
    f.host->answerMenu = [](const ContextMenu& menu) { return menu.front().id; };
    win::clickAt(window, {300, 200}, wxMOUSE_BTN_RIGHT);
    settleWindows();
    f.host->answerMenu = nullptr;
    EXPECT_TRUE(walkSaw(cmd::Cancel)) << "End Command reached the engine";
    engine().toolCallback = nullptr;

    // Ctrl+S saves; the saved file's header holds the view the window shows.
    window.SetFocus();
    settleWindows(5);
    const auto stamp = fs::last_write_time(board);
    win::pressKey('s', wxMOD_CONTROL);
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
    // The first program ends with the test, whatever the test's end.
    struct StopWhenDone {
        int pid;
        ~StopWhenDone() { platform::stopProcess(pid, 60000); }
    } firstProgram{first.pid};
    // The first NimbPCB says that it has opened the board, and holds it, by naming it in its
    // frame's title, however long a loaded machine takes to start it; the wait ends early only
    // when the program ends. (Its lock is not tried meanwhile: a try holds the lock for a moment,
    // and a program that finds it held then opens the board read-only.)
    std::optional<int> ended;
    const auto opened = [&] {
        for (const std::string& title : win::programWindowTitles(first.pid))
            if (title.ends_with(" -- " + board))
                return true;
        return false;
    };
    win::settleUntil([&] { return opened() || (ended = platform::pollProcess(first.pid)).has_value(); },
                     std::chrono::minutes(5));
    if (ended)
        firstProgram.pid = -1;
    if (!opened() || !platform::isFileLocked(board)) {
        win::saveShot(win::grabScreen(wxRect(0, 0, 1280, 1024)), "nimbpcb_first_not_holding.png");
        FAIL() << "the first NimbPCB does not hold the board; "
               << (ended ? "it ended with " + std::to_string(*ended) : std::string("it still runs"));
    }
    const std::string bytes = tsn::test::readFile(board);

    f.answer = platform::MbResult::Yes; // open it read-only
    ASSERT_TRUE(f.start({board}));
    ASSERT_FALSE(f.boxes.empty());
    EXPECT_NE(f.boxes.front().find("in use by another application"), std::string::npos) << f.boxes.front();
    EXPECT_TRUE(f.frame().document().readOnly());
    EXPECT_NE(f.window().GetTitle().utf8_string().find("read-only"), std::string::npos);
    // Ctrl+S as the frame's key handler gets it. (Without a window manager the first NimbPCB's
    // window, mapped whenever its process gets there, may hold the keyboard: a simulated key
    // would go to it.)
    f.design().window()->SetFocus();
    settleWindows(5);
    f.boxes.clear();
    wxKeyEvent ctrlS(wxEVT_CHAR_HOOK);
    ctrlS.m_keyCode = 'S';
    ctrlS.m_controlDown = true;
    ctrlS.SetEventObject(&f.window());
    f.window().GetEventHandler()->ProcessEvent(ctrlS);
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
    platform::stopProcess(first.pid, 60000);
    firstProgram.pid = -1;
    EXPECT_EQ(tsn::test::readFile(board), bytes) << "the first NimbPCB's board was not written";
}

// NimbPCB with its window and the switches p, i and k: placement mode starts the batch
// autoplacement, which saves under the second name and closes the program with no box to answer.
TEST(NimbPCBWindow, SwitchesPIAndKPlaceTheBoardSaveItAndCloseTheProgram) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardCopy(f.dir, "board.qel");
    const std::string placed = (f.dir / "placed.qel").string();
    platform::ProcessOptions options;
    options.wait = false;
    const platform::ProcessResult run =
        platform::runProcess({NIMBPCB_PROGRAM, "-p", "-i", "-k", board, placed}, options);
    ASSERT_TRUE(run.started) << run.error;
    std::optional<int> ended;
    win::settleUntil([&] { return (ended = platform::pollProcess(run.pid)).has_value(); },
                     std::chrono::minutes(5));
    if (!ended) {
        win::saveShot(win::grabScreen(wxRect(0, 0, 1280, 1024)), "nimbpcb_batch_placement_open.png");
        platform::stopProcess(run.pid, 60000);
        FAIL() << "NimbPCB did not close after the batch";
    }
    EXPECT_EQ(*ended, 0);
    const auto check = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "layout/placement/tests/placed_board_check.py").string(), placed});
    EXPECT_EQ(check.output.substr(0, check.output.find(" connections")), "components 8 outside 0")
        << check.output;
}

TEST(NimbPCBWindow, SelectGateTakesTheWindowToPlacementModeWhereItsPicksWork) {
    // A board opens in artwork mode, where the gate tool's picks do nothing.
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "gates.qel")}));
    const EngineWindow& w = f.design().view().engineWindow();
    ASSERT_NE(w.mode, ModePlace);
    ASSERT_NE(w.mode, ModePlaceReconnect);
    ASSERT_TRUE(f.window().runMenuCommand(32798)) << "Select Gate";
    settleWindows();
    const EngineWindow& now = f.design().view().engineWindow();
    EXPECT_TRUE(now.mode == ModePlace || now.mode == ModePlaceReconnect) << now.mode;
    EXPECT_EQ(now.tool, tool::ComponentFootprint);
}

// Each tool shows its own cursor over the board: picking a tool from the menu and moving the
// pointer over the view gives the view the picture of the tool's icon; a tool without one of its
// own shows the plain tool's.
TEST(NimbPCBWindow, EachToolShowsItsOwnCursorOverTheBoard) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "cursors.qel")}));
    ScalableViewWindow& view = f.design();
    wxEngineWindow& window = *view.window();
    CMainFrame* frame = view.view().frame();
    ASSERT_NE(frame, nullptr);
    auto* host = dynamic_cast<WxShellHost*>(&frame->host());
    ASSERT_NE(host, nullptr);
    struct Case {
        const char* tool;
        int command;
        unsigned cursorId;
        int icon;
    };
    const Case cases[] = {
        {"Add/Edit Text", 32803, 499, 906},
        {"Measure", 32922, 830, 902},
        {"Add/Edit Board Outline", 33019, 836, 1183},
        {"Move Drill Chart", 32809, 854, 896},
        {"Select Gate", 32798, 503, 894},
    };
    std::set<std::string> pictures;
    wxImage strip(32 * int(std::size(cases)), 32);
    strip.SetRGB(wxRect(0, 0, strip.GetWidth(), 32), 128, 128, 128);
    int x = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        ASSERT_TRUE(f.window().runMenuCommand(c.command));
        settleWindows();
        const wxCursor* expected = host->cursor(frame->m_cursors.getCursor(c.cursorId));
        ASSERT_NE(expected, nullptr);
        ASSERT_TRUE(expected->IsOk());
        x += 7;
        win::moveOn(window, {x, 250});
        EXPECT_TRUE(win::settleUntil([&] { return window.GetCursor().IsSameAs(*expected); }))
            << "the view shows the tool's cursor";
        const wxImage picture = capture::toolCursorImage(c.icon, 10, 10);
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), 10);
        EXPECT_EQ(picture.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), 10);
        pictures.insert(std::string(reinterpret_cast<const char*>(picture.GetData()),
                                    size_t(picture.GetWidth()) * picture.GetHeight() * 3));
        strip.Paste(picture, 32 * int(pictures.size() - 1), 0, wxIMAGE_ALPHA_BLEND_COMPOSE);
    }
    strip.Rescale(strip.GetWidth() * 4, 128)
        .SaveFile((tsn::test::artefactDir() / "nimbpcb_tool_cursors.png").string(), wxBITMAP_TYPE_PNG);
    EXPECT_FALSE(capture::toolCursorImage(904, 10, 10).IsOk()) << "icon 904 has no picture";
    EXPECT_EQ(pictures.size(), std::size(cases)) << "every tool here has a picture of its own";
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

// A box asked at start-up (here: the board named on the command line is not there) comes in
// front: the splash, which stays over every window, steps aside before the box shows.
TEST(NimbPCBWindow, ABoxAskedAtStartUpIsNotHiddenBehindTheSplash) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    std::vector<bool> splashShown;
    platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        wxFrame* splash = f.windows ? f.windows->splashWindow() : nullptr;
        splashShown.push_back(splash && splash->IsShown());
        f.boxes.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    ASSERT_TRUE(f.start({(f.dir / "not there.qel").string()}));
    ASSERT_FALSE(f.boxes.empty()) << "the missing board is told";
    EXPECT_EQ(splashShown, std::vector<bool>(f.boxes.size(), false)) << f.boxes.front();
}

} // namespace
} // namespace pcb::wxui

namespace pcb::wxui {
namespace {

std::vector<int> cornerLayers(int32_t conn) {
    std::vector<uint8_t> r(boarddb::ConnRec::bufferSize);
    ConnGet(conn, r.data());
    std::vector<int> layers;
    for (int i = 0; i < boarddb::getField(r.data(), boarddb::ConnRec::cornerCount); ++i)
        layers.push_back(
            boarddb::getField(element(r.data(), boarddb::ConnRec::corners, i), boarddb::ConnCorner::layer));
    return layers;
}

// A designer routes a connection of the flow board by hand in route mode: a click on its pad, a
// 45-degree step, a layer change from the context menu (a via), a step along the other layer, a
// click on the far pad; Ctrl+Z takes the whole route back; routed again with a wider track and
// saved with Ctrl+S, the file is read by an independent reader: the route joins its two pads and
// keeps its spacing from the other nets' tracks (networkx, shapely).
TEST(NimbPCBWindow, ADesignerRoutesAConnectionByHandUndoesItRoutesItWiderAndSaves) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const std::string board = boardWithinCopy(f.dir, "route walk.qel");
    ASSERT_TRUE(f.start({board}));
    ScalableViewWindow& view = f.design();
    wxEngineWindow& window = *view.window();
    window.SetFocus();
    settleWindows();
    const EngineCanvas& canvas = view.engineView().canvas;
    const auto at = [&](int32_t x, int32_t y) { return wxPoint(pixelX(canvas, x), pixelY(canvas, y)); };
    const auto click = [&](int32_t x, int32_t y) { win::clickAt(window, at(x, y)); };

    // Route mode with the track tool, as their commands choose them.
    view.view().engineCommand(cmd::RouteArtwork);
    settleWindows();
    ASSERT_EQ(view.view().engineWindow().mode, ModeRoute)
        << view.view().engineWindow().routeChosen << " "
        << f.window().GetStatusBar()->GetStatusText(0).utf8_string();
    view.view().engineCommand(tool::Track);
    settleWindows();
    win::pressKey(WXK_HOME);
    settleWindows();

    // Connection 2 joins pads at (129000, 186000) and (153000, 186000); another net's pad lies
    // between them on the straight line, so the route goes round it.
    const int32_t conn = 2, ax = 129000, ay = 186000, bx = 153000, by = 186000;
    const int32_t m1x = 135000, m1y = 192000, m2x = 147000, m2y = 192000;
    const auto route = [&](bool wider) {
        click(ax, ay);
        if (wider)
            view.view().engineCommand(34444);
        click(m1x, m1y);
        // The layer change from the context menu's layer sub-menu: its first layer other than the
        // first layer, named as the layer is.
        f.host->answerMenu = [](const ContextMenu& menu) {
            for (const MenuItem& item : menu) {
                EXPECT_FALSE(item.id > ui::FirstLayerKey && item.id < ui::FirstLayerKey + 30)
                    << "a layer outside the sub-menu: " << item.text;
                for (const MenuItem& layer : item.popup)
                    if (layer.id > ui::FirstLayerKey + 1 && layer.id < ui::FirstLayerKey + 30) {
                        EXPECT_EQ(layer.text.rfind("Layer ", 0), std::string::npos) << layer.text;
                        return layer.id;
                    }
            }
            return 0;
        };
        win::clickAt(window, at(m2x, m2y), wxMOUSE_BTN_RIGHT);
        settleWindows();
        f.host->answerMenu = nullptr;
        click(m2x, m2y);
        click(bx, by);
    };
    route(false);
    std::vector<int> layers = cornerLayers(conn);
    f.artefact(window, "nimbpcb_route_walk.png");
    ASSERT_GE(layers.size(), 4u) << f.window().GetStatusBar()->GetStatusText(0).utf8_string();
    for (size_t i = 0; i + 1 < layers.size(); ++i)
        EXPECT_NE(layers[i], 0) << "segment " << i << " is routed";
    EXPECT_NE(layers.front(), layers[layers.size() - 2]) << "the route changed layer";

    // Ctrl+Z takes the whole route back.
    win::pressKey('z', wxMOD_CONTROL);
    settleWindows();
    EXPECT_EQ(cornerLayers(conn), (std::vector<int>{0, 0})) << "one undo level";
    // The track tool chosen again (a pick without a fresh tool choice tries the part first).
    view.view().engineCommand(tool::Track);
    settleWindows();

    // Ctrl+Z in the middle of a route takes back its last step alone; Esc ends the route and
    // Ctrl+Z then takes back what was left of it.
    click(ax, ay);
    click(m1x, m1y);
    const std::vector<int> oneStep = cornerLayers(conn);
    click(m2x, m2y);
    ASSERT_GT(cornerLayers(conn).size(), oneStep.size());
    win::pressKey('z', wxMOD_CONTROL);
    settleWindows();
    f.artefact(window, "nimbpcb_route_undo_step.png");
    EXPECT_EQ(cornerLayers(conn), oneStep) << "the last step alone was taken back";
    win::pressKey(WXK_ESCAPE);
    settleWindows();
    win::pressKey('z', wxMOD_CONTROL);
    settleWindows();
    EXPECT_EQ(cornerLayers(conn), (std::vector<int>{0, 0}));
    view.view().engineCommand(tool::Track);
    settleWindows();

    route(true);
    layers = cornerLayers(conn);
    ASSERT_GE(layers.size(), 4u);
    const auto stamp = fs::last_write_time(board);
    window.SetFocus();
    settleWindows(5);
    win::pressKey('s', wxMOD_CONTROL);
    settleWindows();
    EXPECT_NE(fs::last_write_time(board), stamp) << "Ctrl+S saved the board";
    f.artefact(window, "nimbpcb_route_walk_saved.png");
    const auto framing = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", board});
    EXPECT_EQ(framing.exitCode, 0) << framing.output;
    const int32_t spacing = mazeLayers().size() > 1 ? mazeLayers()[1].spacing[0][0] : 0;
    const auto check = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "layout/route/interactive/tests/saved_route_check.py").string(), board,
         std::to_string(ax), std::to_string(ay), std::to_string(bx), std::to_string(by),
         std::to_string(spacing)});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_EQ(check.output.rfind("ok\n", 0), 0u) << check.output;

    // Alt + click on the first (45-degree) step re-routes from there: the copper up to the
    // pointer stays, the route goes on to the far pad again, and Ctrl+Z brings the old one back.
    view.view().engineCommand(tool::Track);
    settleWindows();
    const std::vector<int> before = cornerLayers(conn);
    win::moveTo(window, at((ax + m1x) / 2, (ay + m1y) / 2));
    win::holdKey(WXK_ALT);
    win::clickAt(window, at((ax + m1x) / 2, (ay + m1y) / 2));
    win::releaseKey(WXK_ALT);
    click(m2x, m2y);
    click(bx, by);
    f.artefact(window, "nimbpcb_reroute_walk.png");
    layers = cornerLayers(conn);
    ASSERT_GE(layers.size(), 4u) << f.window().GetStatusBar()->GetStatusText(0).utf8_string();
    for (size_t i = 0; i + 1 < layers.size(); ++i)
        EXPECT_NE(layers[i], 0) << "segment " << i << " of the re-route is routed";
    win::pressKey('z', wxMOD_CONTROL);
    settleWindows();
    EXPECT_EQ(cornerLayers(conn), before) << "one undo level for the re-route";

    // A route from (228000, 150000) clicked nearer to the net's pad at (255000, 168000) than to
    // its own far end takes that pad as its end; J (complete) on the way finds nothing nearer and
    // changes nothing; the click on the pad finishes the route, the net's ratsnest is rebuilt,
    // and Ctrl+Z takes route and ratsnest back as one level.
    const int32_t px = 228000, py = 150000, qx = 255000, qy = 168000;
    const auto netConnections = [] {
        std::vector<std::vector<uint8_t>> out;
        for (int32_t id = ConnNetFirst(1); id > 0; id = ConnNetNext(id)) {
            std::vector<uint8_t> r(boarddb::ConnRec::bufferSize);
            ConnGet(id, r.data());
            r.resize(boarddb::ConnRec::sizeFor(boarddb::getField(r.data(), boarddb::ConnRec::cornerCount)));
            out.push_back(r);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto routedFromTo = [&] {
        for (const auto& r : netConnections()) {
            const int n = boarddb::getField(r.data(), boarddb::ConnRec::cornerCount);
            const auto corner = [&](int i, auto field) {
                return boarddb::getField(element(r.data(), boarddb::ConnRec::corners, i), field);
            };
            bool routed = n >= 2;
            for (int i = 0; i + 1 < n; ++i)
                routed = routed && corner(i, boarddb::ConnCorner::layer) != 0;
            const std::set<std::pair<int32_t, int32_t>> ends = {
                {corner(0, boarddb::ConnCorner::x), corner(0, boarddb::ConnCorner::y)},
                {corner(n - 1, boarddb::ConnCorner::x), corner(n - 1, boarddb::ConnCorner::y)}};
            if (routed && ends == std::set<std::pair<int32_t, int32_t>>{{px, py}, {qx, qy}})
                return true;
        }
        return false;
    };
    const auto netBefore = netConnections();
    view.view().engineCommand(tool::Track);
    settleWindows();
    click(px, py);
    // W while routing: the width dialog, a new width typed and taken with Enter (beyond the net's
    // width rule: the designer confirms it); the route's steps from here on have it.
    bool widthShown = false;
    auto* layoutDialogs = dynamic_cast<pcb::dialogs::wxui::WxLayoutDialogHost*>(&f.host->layoutDialogs());
    ASSERT_NE(layoutDialogs, nullptr);
    layoutDialogs->whileShown = [&](pcb::dialogs::wxui::LayoutDialogWindow& d) {
        settleWindows();
        auto* field = dynamic_cast<wxTextCtrl*>(d.widget(pcb::dialogs::TwWidth));
        wxWindow* ok = d.widget(pcb::dialogs::IdOk);
        if (field && ok) {
            widthShown = true;
            f.artefact(d, "nimbpcb_route_width_dialog.png");
            field->SetFocus();
            settleWindows(3);
            field->SelectAll();
            win::typeText("12");
            settleWindows(5);
            wxCommandEvent press(wxEVT_BUTTON, ok->GetId());
            press.SetEventObject(ok);
            ok->ProcessWindowEvent(press);
            settleWindows();
        }
        if (d.IsModal())
            d.EndModal(wxID_CANCEL); // refused: the walk must not hang
    };
    window.SetFocus();
    settleWindows(3);
    f.answer = platform::MbResult::Yes;
    win::pressKey('w');
    settleWindows(10);
    f.answer = platform::MbResult::No;
    layoutDialogs->whileShown = nullptr;
    EXPECT_TRUE(widthShown) << "W opens the width dialog while routing";
    click(246000, 162000);
    win::pressKey('j');
    settleWindows(10);
    click(qx, qy);
    f.artefact(window, "nimbpcb_join_walk.png");
    EXPECT_TRUE(routedFromTo()) << f.window().GetStatusBar()->GetStatusText(0).utf8_string();
    bool wide = false;
    std::string widths;
    for (const auto& r : netConnections())
        for (int i = 0; i + 1 < boarddb::getField(r.data(), boarddb::ConnRec::cornerCount); ++i) {
            const int32_t w = boarddb::getField(element(r.data(), boarddb::ConnRec::corners, i),
                                                boarddb::ConnCorner::width);
            widths += " " + std::to_string(w);
            wide = wide || w == UiUnitsToBase("12", 0);
        }
    EXPECT_TRUE(wide) << "the route has the width typed into the dialog:" << widths << " want "
                      << UiUnitsToBase("12", 0);
    EXPECT_EQ(netConnections().size(), netBefore.size()) << "the rebuilt ratsnest joins the old end once";
    win::pressKey('z', wxMOD_CONTROL);
    settleWindows();
    EXPECT_EQ(netConnections(), netBefore) << "one undo level for the route and the rebuilt ratsnest";
}

// The corners of a connection as (x, y, layer of the segment that starts there).
std::vector<std::array<int32_t, 3>> cornersOfConn(int32_t conn) {
    std::vector<uint8_t> r(boarddb::ConnRec::bufferSize);
    ConnGet(conn, r.data());
    std::vector<std::array<int32_t, 3>> out;
    for (int i = 0; i < boarddb::getField(r.data(), boarddb::ConnRec::cornerCount); ++i) {
        const uint8_t* k = element(r.data(), boarddb::ConnRec::corners, i);
        out.push_back({boarddb::getField(k, boarddb::ConnCorner::x),
                       boarddb::getField(k, boarddb::ConnCorner::y),
                       boarddb::getField(k, boarddb::ConnCorner::layer)});
    }
    return out;
}

// A designer edits a route by hand: Ctrl + click selects it (drawn highlighted), a click on its
// middle segment drags that segment up one step with its 45-degree neighbour following, and a
// box dragged over the segment with Delete unroutes the copper in the box alone; Ctrl+Z brings
// each back.
TEST(NimbPCBWindow, ADesignerSelectsARouteDragsASegmentAndUnroutesTheCopperInABox) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardWithinCopy(f.dir, "route edit walk.qel");
    ASSERT_TRUE(f.start({board}));
    ScalableViewWindow& view = f.design();
    wxEngineWindow& window = *view.window();
    window.SetFocus();
    settleWindows();
    const EngineCanvas& canvas = view.engineView().canvas;
    const auto at = [&](int32_t x, int32_t y) { return wxPoint(pixelX(canvas, x), pixelY(canvas, y)); };
    const auto click = [&](int32_t x, int32_t y) { win::clickAt(window, at(x, y)); };
    view.view().engineCommand(cmd::RouteArtwork);
    settleWindows();
    ASSERT_EQ(view.view().engineWindow().mode, ModeRoute);
    view.view().engineCommand(tool::Track);
    settleWindows();
    win::pressKey(WXK_HOME);
    settleWindows();
    Preferences& p = preferences();
    p.DEGREE45ROUTING = 1, p.DEGREE90ROUTING = 0, p.ANYANGLEROUTING = 0, p.CURVEROUTING = 0;
    p.AUTORIP = 0;
    // The selection filter keeps picks on the track tool (no cycling to the part under the pointer).
    p.SELECTION_FILTER = 1;

    // The route of connection 2 round the pad between its ends, on one layer.
    const int32_t conn = 2, ax = 129000, ay = 186000, bx = 153000, by = 186000;
    const int32_t m1x = 135000, m1y = 192000, m2x = 147000, m2y = 192000;
    click(ax, ay);
    click(m1x, m1y);
    click(m2x, m2y);
    click(bx, by);
    const auto routed = cornersOfConn(conn);
    ASSERT_GE(routed.size(), 4u) << f.window().GetStatusBar()->GetStatusText(0).utf8_string();
    for (size_t i = 0; i + 1 < routed.size(); ++i)
        ASSERT_NE(routed[i][2], 0) << "segment " << i << " is routed";

    // Ctrl + click selects the route; Esc ends the selection.
    view.view().engineCommand(tool::Track);
    settleWindows();
    // On the segment near its first bend, away from the other net's pad below its middle.
    const int32_t onSegment = m1x + 2000;
    win::moveTo(window, at(onSegment, m1y));
    win::holdKey(WXK_CONTROL);
    win::clickAt(window, at(onSegment, m1y));
    win::releaseKey(WXK_CONTROL);
    EXPECT_TRUE(selectionActive()) << f.window().GetStatusBar()->GetStatusText(0).utf8_string() << " tool "
                                   << view.view().engineWindow().tool << " layer "
                                   << int(view.view().engineWindow().layer) << " held " << mzGoal().connId
                                   << " snap " << view.view().engineWindow().snapX << ","
                                   << view.view().engineWindow().snapY;
    f.artefact(window, "nimbpcb_selected_route.png");
    win::pressKey(WXK_ESCAPE);
    settleWindows();
    EXPECT_FALSE(selectionActive());

    // A click on the middle segment drags it: one step up, the 45-degree neighbours follow.
    view.view().engineCommand(tool::Track);
    settleWindows();
    const int32_t step = 3000;
    preferences().AUTORIP = 0; // a click on copper may move it (the preferences were read again)
    click(onSegment, m1y);
    EXPECT_TRUE(dragActive()) << f.window().GetStatusBar()->GetStatusText(0).utf8_string();
    win::moveTo(window, at(onSegment, m1y + step));
    settleWindows(10);
    f.artefact(window, "nimbpcb_segment_drag.png");
    win::clickAt(window, at(onSegment, m1y + step));
    EXPECT_FALSE(dragActive());
    const auto dragged = cornersOfConn(conn);
    bool up = false;
    for (const auto& c : dragged)
        up = up || c[1] == m1y + step;
    EXPECT_TRUE(up) << "the segment runs one step higher";
    EXPECT_EQ(dragged.front()[0], ax);
    EXPECT_EQ(dragged.back()[0], bx);
    win::pressKey('z', wxMOD_CONTROL);
    settleWindows();
    EXPECT_EQ(cornersOfConn(conn), routed) << "one undo level for the drag";

    // A box over the middle segment and Delete: that copper becomes a ratsnest line.
    view.view().engineCommand(tool::Track);
    settleWindows();
    // Points inside grid cells: a pixel's rounding never moves them onto another grid line.
    win::pressAt(window, at(139400, m1y - 2 * step));
    win::moveOn(window, at(141000, m1y + step));
    win::moveOn(window, at(142600, m1y + 2 * step));
    win::release();
    f.artefact(window, "nimbpcb_unroute_box.png");
    win::pressKey(WXK_DELETE);
    settleWindows(10);
    f.artefact(window, "nimbpcb_unroute_box_done.png");
    const auto unrouted = cornersOfConn(conn);
    int ratsnest = 0;
    for (size_t i = 0; i + 1 < unrouted.size(); ++i)
        if (unrouted[i][2] == 0) {
            ++ratsnest;
            // The box's edges, on the grid the pointer snaps to.
            EXPECT_GE(unrouted[i][0], 139000);
            EXPECT_LE(unrouted[i][0], 140000);
            EXPECT_GE(unrouted[i + 1][0], 142000);
            EXPECT_LE(unrouted[i + 1][0], 143000);
        }
    EXPECT_EQ(ratsnest, 1) << f.window().GetStatusBar()->GetStatusText(0).utf8_string();
    EXPECT_NE(unrouted.front()[2], 0) << "the copper outside the box stays";
    win::pressKey('z', wxMOD_CONTROL);
    settleWindows();
    EXPECT_EQ(cornersOfConn(conn), routed) << "one undo level for the unroute";

    // In curve mode a click on a bend and a second click make it an arc tangent to both of its
    // segments; Ctrl+Z brings the bend back.
    int bend = -1;
    for (size_t i = 1; i + 1 < routed.size() && bend < 0; ++i) {
        const int64_t ax1 = routed[i][0] - routed[i - 1][0], ay1 = routed[i][1] - routed[i - 1][1];
        const int64_t ax2 = routed[i + 1][0] - routed[i][0], ay2 = routed[i + 1][1] - routed[i][1];
        const auto lattice = [](int64_t dx, int64_t dy) {
            return dx == 0 || dy == 0 || std::llabs(dx) == std::llabs(dy);
        };
        if (routed[i - 1][2] && routed[i][2] && lattice(ax1, ay1) && lattice(ax2, ay2) &&
            ax1 * ay2 != ay1 * ax2)
            bend = int(i);
    }
    ASSERT_GE(bend, 0);
    view.view().engineCommand(tool::Track);
    settleWindows();
    p.DEGREE45ROUTING = 0, p.CURVEROUTING = 1;
    p.AUTORIP = 0;
    click(routed[size_t(bend)][0], routed[size_t(bend)][1]);
    EXPECT_TRUE(moveActive()) << f.window().GetStatusBar()->GetStatusText(0).utf8_string();
    win::moveTo(window, at(routed[size_t(bend)][0], routed[size_t(bend)][1] + 1000));
    settleWindows(10);
    f.artefact(window, "nimbpcb_corner_arc.png");
    win::clickAt(window, at(routed[size_t(bend)][0], routed[size_t(bend)][1] + 1000));
    EXPECT_FALSE(moveActive());
    std::vector<uint8_t> r(boarddb::ConnRec::bufferSize);
    ConnGet(conn, r.data());
    EXPECT_TRUE(boarddb::getField(r.data(), boarddb::ConnRec::flags) & boarddb::ConnFlagArcs)
        << "the bend is an arc";
    EXPECT_EQ(cornersOfConn(conn).size(), routed.size() + 2);
    f.artefact(window, "nimbpcb_corner_arc_done.png");
    win::pressKey('z', wxMOD_CONTROL);
    settleWindows();
    // The pick may have stored the route turned round (the same copper).
    auto turned = routed;
    std::reverse(turned.begin(), turned.end());
    for (size_t i = 0; i + 1 < turned.size(); ++i)
        turned[i][2] = turned[i + 1][2];
    turned.back()[2] = 0;
    const auto undone = cornersOfConn(conn);
    EXPECT_TRUE(undone == routed || undone == turned) << "one undo level for the arc";

    // The steer-through point: the segment becomes two ratsnest lines through the clicked point.
    p.CURVEROUTING = 0, p.DEGREE45ROUTING = 1;
    view.view().engineCommand(tool::Track);
    settleWindows();
    win::moveTo(window, at(onSegment, m1y));
    view.view().engineCommand(30264);
    settleWindows(5);
    EXPECT_TRUE(bandActive()) << f.window().GetStatusBar()->GetStatusText(0).utf8_string();
    win::moveTo(window, at(onSegment, m1y + 2 * step));
    settleWindows(10);
    f.artefact(window, "nimbpcb_steer_point.png");
    win::clickAt(window, at(onSegment, m1y + 2 * step));
    EXPECT_FALSE(bandActive());
    const auto steered = cornersOfConn(conn);
    EXPECT_EQ(steered.size(), routed.size() + 1);
    bool through = false;
    for (const auto& c : steered)
        through = through || (c[1] == m1y + 2 * step && c[2] == 0);
    EXPECT_TRUE(through) << "a ratsnest corner at the clicked point";
    win::pressKey('z', wxMOD_CONTROL);
    settleWindows();
    const auto back = cornersOfConn(conn);
    EXPECT_TRUE(back == routed || back == turned) << "one undo level for the steer-through point";
}

} // namespace
} // namespace pcb::wxui
