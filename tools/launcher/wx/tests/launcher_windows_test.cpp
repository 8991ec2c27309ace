// NimbDesign's windows under Xvfb: the ribbon's buttons start the editors with the design as
// their one argument, the start page lists the recent designs, and the import dialog converts a
// folder typed into it.
#include "launcher/wx/launcher_windows.h"

#include "interchange/converter.h"
#include "platform/registry.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/toolkit.h"

#include "boarddb/database.h"

#include "tsn_test/support.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace launcher;

void letLauncherSettle() {
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

void windowShot(wxWindow& window, const fs::path& file) {
    const wxSize size = window.GetSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC memory(bitmap);
        wxScreenDC screen;
        const wxPoint at = window.GetScreenPosition();
        memory.Blit(0, 0, size.x, size.y, &screen, at.x, at.y);
    }
    wxInitAllImageHandlers();
    bitmap.ConvertToImage().SaveFile(file.string(), wxBITMAP_TYPE_PNG);
}

struct LauncherWindow : ::testing::Test {
    static void SetUpTestSuite() {
        static const bool bound = DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "launcher_wx_tests") == 1;
        ASSERT_TRUE(bound);
    }
    // One toolkit for the whole program: started twice, its screen grabs go stale.
    static platform::ui::ToolkitSession& toolkit() {
        static platform::ui::ToolkitSession s;
        return s;
    }
    platform::ui::ToolkitSession& session = toolkit();
    tsn::test::TempDir dir{"tsn-launcher-wx-"};
    interchange::Converter converter;
    std::vector<std::vector<std::string>> started;
    std::vector<std::string> warned;
    LaunchHost host() {
        return {[this](const std::vector<std::string>& argv) {
                    started.push_back(argv);
                    return true;
                },
                [this](const std::string& t) { warned.push_back(t); }};
    }
};

TEST_F(LauncherWindow, ImportDialogConvertsTheTypedFolder) {
    ASSERT_TRUE(session.ok());
    const fs::path lib = dir / "lib";
    fs::create_directories(lib);
    tsn::test::writeFile(lib / "res.min", "(MIN (VERSION 7001) (L 2) (V 1) (BEGIN\n"
                                          " (THRU \"P1\" (L 1 (ROUND 100)) (L 2 (ROUND 100)))\n"
                                          " (SYM \"R1\" (P \"1\" 0 0 1) (P \"2\" 400 0 1))\n (END)))\n");
    tsn::test::writeFile(lib / "cut.min", "(MIN (VERSION 7001) (L 2) (BEGIN\n (SYM \"X\"");
    // The ribbon's command runs the dialog.
    auto* frame = new wxui::LauncherFrame(host(), [this]() -> interchange::Converter& { return converter; });
    bool ran = false;
    frame->runDialog = [&](wxDialog& d) { ran = dynamic_cast<wxui::ImportLibrariesDialog*>(&d) != nullptr; };
    frame->runCommand(wxui::CmdImport);
    EXPECT_TRUE(ran);
    frame->Destroy();
    letLauncherSettle();

    auto* dialog = new wxui::ImportLibrariesDialog(nullptr, converter);
    dialog->Move(0, 0);
    dialog->Show();
    letLauncherSettle();
    EXPECT_FALSE(dialog->FindWindow(1058)->IsEnabled()) << "Start waits for a path";
    dynamic_cast<wxTextCtrl*>(dialog->FindWindow(1057))->SetValue(wxString::FromUTF8(lib.string()));
    EXPECT_TRUE(dialog->FindWindow(1058)->IsEnabled());
    wxCommandEvent click(wxEVT_BUTTON, 1058);
    click.SetEventObject(dialog->FindWindow(1058));
    dialog->FindWindow(1058)->ProcessWindowEvent(click);
    letLauncherSettle();
    EXPECT_TRUE(dialog->FindWindow(1562)->IsEnabled());
    EXPECT_TRUE(dialog->FindWindow(1561)->IsEnabled());
    EXPECT_EQ(dialog->logic().createdLibraries(), std::vector<std::string>{(lib / "RES.LLB").string()});
    EXPECT_TRUE(fs::exists(lib / "RES.LLB"));
    EXPECT_FALSE(fs::exists(lib / "CUT.LLB"));
    for (int i = 0; i < 5; ++i)
        letLauncherSettle(); // the screen follows the window a little later
    windowShot(*dialog, tsn::test::artefactDir() / "nimbdesign_import_libraries.png");
    dialog->Destroy();
    letLauncherSettle();
}

TEST_F(LauncherWindow, RibbonStartsTheEditorsAndThePageListsRecentDesigns) {
    ASSERT_TRUE(session.ok());
    auto pcb = platform::Registry::open("Software\\Tessarine\\1.1\\NimbPCB");
    ASSERT_TRUE(pcb);
    pcb->registry.writeString("Recent File List", "File1", (dir / "top.qel").string());
    auto* frame = new wxui::LauncherFrame(host(), [this]() -> interchange::Converter& { return converter; });
    frame->SetSize(900, 600);
    frame->Show();
    letLauncherSettle();
    ASSERT_EQ(frame->recent().size(), 1u);
    EXPECT_NE(frame->ribbon()->buttonBarOf(0, wxui::CmdLayout), nullptr);
    frame->chooseDesign = [this] { return (dir / "amp.SCH").string(); };
    frame->runCommand(wxui::CmdBrowse);
    frame->runCommand(wxui::CmdLayout);
    if (findSuiteProgram("NimbCapture").empty() || findSuiteProgram("NimbPCB").empty()) {
        EXPECT_EQ(warned.size(), 2u);
    } else {
        ASSERT_EQ(started.size(), 2u);
        EXPECT_EQ(fs::path(started[0][0]).filename(), "NimbCapture");
        EXPECT_EQ(started[0][1], (dir / "amp.SCH").string());
        EXPECT_EQ(fs::path(started[1][0]).filename(), "NimbPCB");
        EXPECT_EQ(started[1].size(), 1u);
    }
    windowShot(*frame, tsn::test::artefactDir() / "nimbdesign_main.png");
    frame->Destroy();
    letLauncherSettle();
}

} // namespace
