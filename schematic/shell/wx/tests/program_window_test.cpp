// The program itself under Xvfb: NimbCapture is started on the three-page example, its main
// frame comes up showing the first page as the image back end draws it with the window's Fit
// (where the window lies comes from the same frame built in the test), and File > Exit,
// clicked and typed through simulated input, ends it with status 0.
#include "capture/cfg_keys.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/ribbon.h"
#include "capture/wx_draw_window.h"
#include "platform/ui/backstage.h"
#include "platform/ui/ribbon.h"
#include <wx/ribbon/bar.h>

#include "page_reference.h"

#include "platform/process.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace capture {
namespace {

// A copy of the three-page example: an open design holds a lock beside its file, and other
// tests may have the same example open at the same time.
std::filesystem::path copyOfPreampForProgramWindow(const std::filesystem::path& dir) {
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir / f);
    return dir / "preamp.sch";
}

namespace win = tsn::test::window;

bool inkAt(const wxImage& image, int x, int y) {
    return (255 - image.GetRed(x, y)) + (255 - image.GetGreen(x, y)) + (255 - image.GetBlue(x, y)) > 200;
}

// Pixels whose ink differs between the screen and the reference, the screen taken at an offset
// (at most one pixel, the least found counts).
int32_t differingAt(const wxImage& shown, const wxImage& reference, int w, int h, int dx, int dy) {
    int32_t n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x + dx, sy = y + dy;
            const bool shownInk = sx >= 0 && sy >= 0 && sx < w && sy < h && inkAt(shown, sx, sy);
            n += shownInk != inkAt(reference, x, y);
        }
    return n;
}

int32_t differingFromReference(const wxImage& shown, const wxImage& reference, int w, int h) {
    int32_t best = differingAt(shown, reference, w, h, 0, 0);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            best = std::min(best, differingAt(shown, reference, w, h, dx, dy));
    return best;
}

// The share of an image's pixels that are black.
double blackShare(const wxImage& image) {
    int64_t black = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            black += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 24;
    return double(black) / (double(image.GetWidth()) * image.GetHeight());
}

TEST(NimbCaptureWindow, StartsShowsThePageAndExitsThroughTheBackstage) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    tsn::test::TempDir dir;
    const std::string file = copyOfPreampForProgramWindow(dir.path()).string();

    // Where the program's drawing window lies and what it shows, from the same frame built
    // here with the settings the program reads (grid off in the test's configuration).
    const std::filesystem::path config = tsn::test::binaryDir() / "program_window.config";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config);
    const std::filesystem::path ini = config / "capture.ini";
    tsn::test::writeFile(ini, "[Brevane]\nGRIDON=0\n");
    wxRect area, frameArea;
    wxImage reference;
    wxPoint fileTab, exitEntry; // where the File tab and the backstage's Exit are on the screen
    {
        CVschedApp app;
        auto* frame = new CMainFrame(app);
        installPanes(*frame); // as the program docks them
        app.setHost(frame);
        frame->placeInWorkArea(std::nullopt); // where the program opens its frame on a first run
        frame->Show();
        ASSERT_TRUE(app.InitInstance({"-i", ini.string(), file}));
        ASSERT_EQ(cfg::GRIDON.value, 0);
        win::settle(40);
        CChildFrame* child = frame->activeChild();
        ASSERT_NE(child, nullptr);
        wxDrawWindow& window = child->drawWindow();
        area = wxRect(window.GetScreenPosition(), window.GetClientSize());
        frameArea = frame->GetScreenRect();
        const std::unique_ptr<memoryWindowHost> drawn = drawLikeTheWindow(*child);
        reference = wxImage(area.width, area.height);
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                const colorref c = drawn->backing().pixel(x, y);
                reference.SetRGB(x, y, c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
            }
        const wxRect tab = frame->ribbon().tabRect(-1);
        fileTab =
            frame->ribbon().bar()->ClientToScreen(wxPoint(tab.x + tab.width / 2, tab.y + tab.height / 2));
        frame->showBackstage(true);
        win::settle(10);
        const std::vector<backstageEntry> entries = backstageEntries(true);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].id == cmd::appExit) {
                wxWindow* button = frame->backstage().entryButton(i);
                ASSERT_NE(button, nullptr);
                exitEntry = button->ClientToScreen(wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
            }
        frame->showBackstage(false);
        frame->ProcessCommand(toolkitId(cmd::appExit));
        win::settle(20);
        app.setHost(nullptr);
        app.ExitInstance();
    }
    reference.SaveFile((tsn::test::artefactDir() / "program_page1_reference.png").string(),
                       wxBITMAP_TYPE_PNG);

    // The program with a configuration folder of its own: the panes in their default places,
    // as in the frame built here, whatever layout another run left.
    const std::filesystem::path home = tsn::test::binaryDir() / "program_window.home";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const char* configWas = std::getenv("XDG_CONFIG_HOME");
    const std::string keptConfig = configWas ? configWas : "";
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    const platform::ProcessResult started = platform::runProcess(
        {NIMBCAPTURE_PROGRAM, "-i", ini.string(), file}, platform::ProcessOptions{{}, false});
    if (configWas)
        ::setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(started.started) << started.error;
    // However long a loaded machine takes to start the program and draw the page. The whole
    // frame is drawn once it shows, with no window manager to resize it: the ribbon, the panes
    // and the status bar, not a black window around the page; the program draws them in its own
    // time, the page perhaps first.
    int32_t differing = area.width * area.height;
    wxImage frameShown;
    double ribbonBlack = 1, frameBlack = 1;
    const win::ScreenWait page = win::waitForScreen(area, [&](const wxImage& shown) {
        differing = differingFromReference(shown, reference, area.width, area.height);
        return differing <= area.width * area.height / 1000;
    });
    win::settleUntil([&] {
        frameShown = win::grabScreen(frameArea);
        ribbonBlack = blackShare(frameShown.GetSubImage(wxRect(0, 0, frameArea.width, area.y - frameArea.y)));
        frameBlack = blackShare(frameShown);
        return ribbonBlack < 0.05 && frameBlack < 0.05;
    });
    win::saveShot(win::grabScreen(area), "program_page1.png");
    win::saveShot(frameShown, "program_main_frame.png");
    EXPECT_LT(ribbonBlack, 0.05) << "the ribbon is black";
    EXPECT_LT(frameBlack, 0.05) << "the frame is black";
    EXPECT_LE(differing, area.width * area.height / 1000)
        << "the program shows the first page as drawn (" << page.why << ")";

    // File > Exit: a click on the ribbon's File tab opens the backstage, a click on Exit ends.
    // The program shows the backstage in its own time: Exit is clicked once the screen there
    // has changed.
    const wxRect exitArea(exitEntry.x - 20, exitEntry.y - 6, 40, 12);
    const wxImage beforeBackstage = win::grabScreen(exitArea);
    const auto changedPixels = [&](const wxImage& now) {
        int n = 0;
        for (int y = 0; y < exitArea.height; ++y)
            for (int x = 0; x < exitArea.width; ++x)
                n += std::abs(now.GetRed(x, y) - beforeBackstage.GetRed(x, y)) +
                         std::abs(now.GetGreen(x, y) - beforeBackstage.GetGreen(x, y)) +
                         std::abs(now.GetBlue(x, y) - beforeBackstage.GetBlue(x, y)) >
                     30;
        return n;
    };
    win::clickAtScreen(fileTab);
    EXPECT_TRUE(win::settleUntil([&] {
        return changedPixels(win::grabScreen(exitArea)) > exitArea.width * exitArea.height / 4;
    })) << "the backstage shows";
    win::saveShot(win::grabScreen(frameArea), "program_backstage.png");
    win::clickAtScreen(exitEntry);
    int status = -1;
    const bool ended =
        win::settleUntil([&] { return ::waitpid(started.pid, &status, WNOHANG) == started.pid; });
    if (!ended) {
        ::kill(started.pid, SIGKILL);
        ::waitpid(started.pid, &status, 0);
        FAIL() << "the program did not end through File > Exit";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
} // namespace capture
