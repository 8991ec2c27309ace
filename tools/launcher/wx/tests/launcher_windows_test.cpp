// NimbDesign's windows under Xvfb: the ribbon's buttons start the editors with the design as
// their one argument, the start page lists the recent designs, and the import dialog converts a
// folder typed into it.
#include "launcher/wx/launcher_windows.h"
#include "tsn_test/window.h"

#include "launcher/launcher_commands.h"

#include "interchange/converter.h"
#include "platform/registry.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/splash_window.h"
#include "platform/ui/toolkit.h"

#include "boarddb/database.h"

#include "tsn_test/support.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace {

namespace fs = std::filesystem;
using namespace launcher;

// The window's client area as it drew itself (a grab of the screen can lag behind the window).
void windowShot(wxWindow& window, const fs::path& file) {
    // Only the file's name is passed on; a directory in the argument has no effect here.
    win::saveShot(win::grabWindow(window), file.filename().string());
}

struct LauncherWindow : ::testing::Test {
    static void SetUpTestSuite() {
        // A static local, so the database is initialised once per process even if the suite is set
        // up again, as when tests are repeated.
        static const bool bound =
            DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "launcher_wx_tests") == 1;
        ASSERT_TRUE(bound);
    }
    // One toolkit for the whole program: started twice, its screen grabs go stale.
    static platform::ui::ToolkitSession& toolkit() {
        static platform::ui::ToolkitSession s;
        return s;
    }
    // Each test gets a new fixture, so the recorders below start empty while the toolkit is shared
    // by them all.
    platform::ui::ToolkitSession& session = toolkit();
    tsn::test::TempDir dir{"tsn-launcher-wx-"};
    interchange::Converter converter;
    std::vector<std::vector<std::string>> started;
    std::vector<std::string> warned;
    // Builds a host that records instead of acting: a start or an open is noted and reported as a
    // success. The callbacks hold this, so a frame must be gone before its fixture is; the tests
    // therefore destroy their frames and settle before they end.
    LaunchHost host() {
        return {[this](const std::vector<std::string>& argv) {
                    started.push_back(argv);
                    return true;
                },
                [this](const std::string& t) { warned.push_back(t); },
                [this](const std::string& t) { informed.push_back(t); },
                [this](const std::string& t) {
                    opened.push_back(t);
                    return true;
                }};
    }
    std::vector<std::string> informed, opened;
};

TEST_F(LauncherWindow, ImportDialogConvertsTheTypedFolder) {
    ASSERT_TRUE(session.ok());
    const fs::path lib = dir / "lib";
    fs::create_directories(lib);
    // This file is complete, with each parenthesis closed. The next one breaks off inside its SYM
    // with three lists still open, so the folder holds one good and one broken library.
    tsn::test::writeFile(lib / "res.min", "(MIN (VERSION 7001) (L 2) (V 1) (BEGIN\n"
                                          " (THRU \"P1\" (L 1 (ROUND 100)) (L 2 (ROUND 100)))\n"
                                          " (SYM \"R1\" (P \"1\" 0 0 1) (P \"2\" 400 0 1))\n (END)))\n");
    tsn::test::writeFile(lib / "cut.min", "(MIN (VERSION 7001) (L 2) (BEGIN\n (SYM \"X\"");
    // The ribbon's command runs the dialog.
    auto* frame = new wxui::LauncherFrame(host(), [this]() -> interchange::Converter& { return converter; });
    bool ran = false;
    // Stands in for the modal loop, which would block the test. The type is checked inside the
    // callback because the dialog is destroyed when runCommand returns.
    frame->runDialog = [&](wxDialog& d) { ran = dynamic_cast<wxui::ImportLibrariesDialog*>(&d) != nullptr; };
    frame->runCommand(wxui::CmdImport);
    EXPECT_TRUE(ran);
    frame->Destroy();
    win::settle();

    // Made directly and shown without a modal loop, so that the test can work its controls.
    auto* dialog = new wxui::ImportLibrariesDialog(nullptr, converter);
    dialog->Move(0, 0);
    dialog->Show();
    win::settle();
    EXPECT_FALSE(dialog->FindWindow(1058)->IsEnabled()) << "Start waits for a path";
    // SetValue sends the text event at once, unlike ChangeValue, so Start is already enabled on
    // the next line without settling.
    dynamic_cast<wxTextCtrl*>(dialog->FindWindow(1057))->SetValue(wxString::FromUTF8(lib.string()));
    EXPECT_TRUE(dialog->FindWindow(1058)->IsEnabled());
    // The event is built by hand and sent to the button; it rises to the dialog, whose handler is
    // bound to id 1058, so the event must carry that number.
    wxCommandEvent click(wxEVT_BUTTON, 1058);
    click.SetEventObject(dialog->FindWindow(1058));
    dialog->FindWindow(1058)->ProcessWindowEvent(click);
    win::settle();
    EXPECT_TRUE(dialog->FindWindow(1562)->IsEnabled());
    EXPECT_TRUE(dialog->FindWindow(1561)->IsEnabled());
    // The library is written beside its source under the upper-case stem: res.min gives RES.LLB.
    // Being the sole entry, it also shows that the broken file did not stop the good one.
    EXPECT_EQ(dialog->logic().createdLibraries(), std::vector<std::string>{(lib / "RES.LLB").string()});
    EXPECT_TRUE(fs::exists(lib / "RES.LLB"));
    EXPECT_FALSE(fs::exists(lib / "CUT.LLB"));
    for (int i = 0; i < 5; ++i)
        win::settle(); // the screen follows the window a little later
    windowShot(*dialog, tsn::test::artefactDir() / "nimbdesign_import_libraries.png");
    dialog->Destroy();
    win::settle();
}

TEST_F(LauncherWindow, RibbonStartsTheEditorsAndThePageListsRecentDesigns) {
    ASSERT_TRUE(session.ok());
    auto pcb = platform::Registry::open("Software\\Tessarine\\1.1\\NimbPCB");
    ASSERT_TRUE(pcb);
    // Written before the frame is made, because the constructor's refresh reads the list. The test
    // never creates top.qel, so an entry is listed without its file existing.
    pcb->registry.writeString("Recent File List", "File1", (dir / "top.qel").string());
    auto* frame = new wxui::LauncherFrame(host(), [this]() -> interchange::Converter& { return converter; });
    frame->SetSize(0, 0, 900, 600);
    frame->Show();
    frame->Raise();
    win::settle();
    ASSERT_EQ(frame->recent().size(), 1u);
    EXPECT_NE(frame->ribbon()->buttonBarOf(0, wxui::CmdLayout), nullptr);
    // The upper-case extension checks that the choice of editor ignores case: amp.SCH has to go to
    // NimbCapture.
    frame->chooseDesign = [this] { return (dir / "amp.SCH").string(); };
    frame->runCommand(wxui::CmdBrowse);
    frame->runCommand(wxui::CmdLayout);
    // The editors may be absent where the tests run; then both commands are expected to end in a
    // warning instead of a start.
    if (findSuiteProgram("NimbCapture").empty() || findSuiteProgram("NimbPCB").empty()) {
        EXPECT_EQ(warned.size(), 2u);
    } else {
        // Asserted rather than expected, as the lines below index into both entries.
        ASSERT_EQ(started.size(), 2u);
        EXPECT_EQ(fs::path(started[0][0]).filename(), "NimbCapture");
        EXPECT_EQ(started[0][1], (dir / "amp.SCH").string());
        EXPECT_EQ(fs::path(started[1][0]).filename(), "NimbPCB");
        // Started without a design, the editor gets its own path as the single argument.
        EXPECT_EQ(started[1].size(), 1u);
    }
    frame->Refresh();
    frame->Update();
    for (int i = 0; i < 5; ++i)
        win::settle(); // the screen follows the window a little later
    win::saveShot(win::clientShot(*frame), "nimbdesign_main.png");
    frame->Destroy();
    win::settle();
}

TEST_F(LauncherWindow, LookOptionsAboutAndTheMakersPages) {
    ASSERT_TRUE(session.ok());
    auto mine = platform::Registry::open("Software\\Tessarine\\1.1\\NimbDesign");
    ASSERT_TRUE(mine);
    // Has to be stored before the frame is built, since the constructor loads the look.
    mine->registry.writeInt("Settings", "ApplicationLook", 0);
    auto* frame = new wxui::LauncherFrame(host(), [this]() -> interchange::Converter& { return converter; });
    frame->SetSize(0, 0, 1000, 600);
    frame->Show();
    frame->Raise();
    win::settle();
    EXPECT_EQ(frame->look(), wxui::CmdLookBlack) << "a stored 0 is black";
    EXPECT_EQ(frame->ribbon()->look(), 2);
    // The Style button's menu (Blue, Silver, Black), clicked and chosen from as a designer would:
    // its items take ids the toolkit accepts.
    wxWindow* style = frame->ribbon()->styleButton();
    ASSERT_NE(style, nullptr);
    // Set up before the click, because the popup menu blocks until it closes. The first Down lands
    // on Blue and the second on Silver, which Return then chooses.
    win::MenuAnswer silver([] {
        win::pressKey(WXK_DOWN);
        win::pressKey(WXK_DOWN);
        win::pressKey(WXK_RETURN);
    });
    win::clickAtScreen(style->GetScreenRect().GetTopLeft() + wxPoint(5, 5));
    ASSERT_TRUE(silver.waitUntilAnswered());
    win::settle();
    EXPECT_EQ(frame->look(), wxui::CmdLookSilver);
    EXPECT_EQ(frame->ribbon()->look(), 1);
    EXPECT_EQ(LoadApplicationLook(), LookSilver) << "kept for the next start";

    std::vector<std::string> dialogs;
    std::vector<std::string> popular, all;
    // Copies what it needs while the dialog is alive; the Options and About dialogs end with their
    // case in runCommand.
    frame->runDialog = [&](wxDialog& d) {
        dialogs.push_back(d.GetTitle().ToStdString());
        if (auto* options = dynamic_cast<wxui::OptionsDialog*>(&d)) {
            popular = options->commandsOf(0);
            all = options->commandsOf(2);
        }
    };
    frame->runCommand(wxui::CmdOptions);
    frame->runCommand(wxui::CmdAbout);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"Options", "About NimbDesign"}));
    // None of these six names is a ribbon button's label, so the popular list cannot have come
    // from the ribbon.
    EXPECT_EQ(popular,
              (std::vector<std::string>{"New", "Open", "Save", "Print Preview", "Quick Print", "Undo"}));
    EXPECT_NE(std::find(all.begin(), all.end(), "Import Libraries"), all.end());

    frame->runCommand(wxui::CmdDefectReport);
    ASSERT_EQ(informed.size(), 1u);
    EXPECT_EQ(informed[0].rfind("TIPS when submitting defects:", 0), 0u);
    frame->runCommand(wxui::CmdForums);
    // The host's open records both addresses in order of the commands, and no browser is started.
    EXPECT_EQ(opened, (std::vector<std::string>{makerAddress(MakerPage::DefectReport),
                                                makerAddress(MakerPage::Forums)}));
    warned.clear();
    // The warning can be tested only where the guide is not installed; elsewhere the command would
    // open it.
    if (!fs::exists(userGuidePath())) {
        frame->runCommand(wxui::CmdHelp);
        ASSERT_EQ(warned.size(), 1u);
        EXPECT_NE(warned[0].find("user's guide is not installed"), std::string::npos);
    }
    frame->Refresh();
    frame->Update();
    for (int i = 0; i < 5; ++i)
        win::settle(); // the screen follows the window a little later
    win::saveShot(win::clientShot(*frame), "nimbdesign_ribbon_tessarine.png");
    {
        // The inner block destroys this stack dialog before its parent: a frame deletes its
        // remaining children, which would be wrong for an object on the stack. The sheet opens on
        // the popular commands, so the two passed here are not in the picture.
        wxui::OptionsDialog options(frame, {{32850, "Browse"}, {32866, "Import Libraries"}});
        options.Move(0, 0);
        options.Show();
        win::settle(120);
        win::saveShot(win::clientShot(options), "nimbdesign_options.png");
    }
    frame->Destroy();
    win::settle();
}

// The start-up splash shows the shipped picture, with the version line drawn over it in white.
TEST_F(LauncherWindow, TheSplashShowsTheShippedPictureWithItsLines) {
    ASSERT_TRUE(session.ok());
    // Checked apart from the window below, so that a missing picture can be told from one that
    // does not read.
    ASSERT_TRUE(fs::is_regular_file(splashPicture())) << splashPicture();
    const auto splash = wxui::showSplash();
    ASSERT_NE(splash->window(), nullptr) << "the picture reads";
    win::settle(20);
    EXPECT_TRUE(splash->window()->IsShown());
    EXPECT_EQ(splash->window()->GetClientSize(), wxSize(520, 460));
    const wxImage shot = win::clientShot(*splash->window());
    win::saveShot(shot, "nimbdesign_splash.png");
    // Counts pixels with all three channels above 240, which lets slightly softened white through;
    // a channel of exactly 240 does not count.
    int white = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            white += shot.GetRed(x, y) > 240 && shot.GetGreen(x, y) > 240 && shot.GetBlue(x, y) > 240;
    EXPECT_GT(white, 20) << "the lines are drawn in white";
}

} // namespace
