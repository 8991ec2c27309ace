// The Options dialog as a window under Xvfb: each page looked at, a typed grid reaching the
// settings; and a designer's walk in the program's window, where the Wires page switches label
// connections on and the saved design, read by the outside reader, carries the switch.
#include "capture/app_options/editor_configuration.h"
#include "capture/app_options/library_settings.h"
#include "capture/app_options/options_dialog.h"
#include "capture/app_options/printer_settings.h"
#include "capture/capture_controls/wx/control_windows.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/main_frame.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/toolkit.h"

#include "schematic_file_check.h"
#include "window_walk.h"
#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <functional>

namespace capture {
namespace {

wxDialog* modalOptions() {
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(top);
            d && d->IsModal() && d->FindWindow(optid::apply) && d->FindWindow(optid::tabs))
            return d;
    return nullptr;
}

void clickOn(wxWindow* w) {
    win::clickAt(*w, wxPoint(6, w->GetSize().y / 2));
    settle(10);
}

TEST(OptionsWindow, EachPageShowsItsSettingsAndATypedGridIsStored) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    installWxDialogs();
    wxui::installControlWindows();
    std::vector<std::string> boxes;
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    const int gridWas = cfg::GRIDSIZE.value;
    cfg::GRIDSIZE.value = 10;
    // The library path is this test's folder, so the Libraries page lets OK pass.
    tsn::test::TempDir libraries;
    cfg::LIBPATH.set(platform::toStoredPath(libraries.path()).c_str());
    schematic design;
    optionsContext context;
    context.editor = optionsEditor::schematic;
    context.design = context.top = &design;
    context.currentPage = design.addPage();
    COptionsDlg dlg(optpage::grid, context);
    std::string shownGrid;
    const char* const shots[] = {
        "grid",    "wires",     "pan_and_zoom", "graphics_formatting", "text_formatting",
        "drawing", "libraries", "editor"};
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        if (!window)
            return;
        settle(10);
        if (auto* grid = dynamic_cast<wxTextCtrl*>(window->FindWindow(1156)))
            shownGrid = grid->GetValue().utf8_string();
        for (int page = 0; page < optpage::count; ++page) {
            dlg.activatePage(page);
            settle(10);
            window->Update();
            clientShot(*window, tsn::test::artefactDir() /
                                    ("nimbcapture_options_" + std::string(shots[page]) + ".png"));
        }
        dlg.activatePage(optpage::grid);
        settle(5);
        if (auto* grid = dynamic_cast<wxTextCtrl*>(window->FindWindow(1156)))
            grid->SetValue("0.25 in");
        settle(5);
        wxCommandEvent click(wxEVT_BUTTON, dlgid::ok);
        click.SetEventObject(window->FindWindow(dlgid::ok));
        window->FindWindow(dlgid::ok)->ProcessWindowEvent(click);
    });
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (wxDialog* window = modalOptions())
            window->EndModal(wxID_CANCEL);
    });
    guard.StartOnce(20000);
    const int answer = dlg.run();
    guard.Stop();
    const int stored = cfg::GRIDSIZE.value;
    cfg::GRIDSIZE.value = gridWas;
    removeWxDialogs();
    platform::setMessageBoxSink(sinkWas);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(shownGrid, "0.100 in");
    EXPECT_EQ(answer, dlgid::ok);
    EXPECT_EQ(stored, 25);
}

// The program's window on a copy of the example, message boxes recorded; the Options dialog run
// from the Display Options command with `drive` acting on its window, then OK clicked.
struct programWithOptions {
    platform::ui::ToolkitSession session;
    std::vector<std::string> boxes;
    platform::MessageBoxSink sinkWas;
    std::string backupWas = cfg::BACKUP.c_str();
    tsn::test::TempDir dir;
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = nullptr;

    programWithOptions() {
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
        if (!session.ok())
            return;
        child = openPreampWindow(app, dir.path(), frame);
        cfg::LIBPATH.set(platform::toStoredPath(dir.path()).c_str());
        installWxDialogs();
    }
    ~programWithOptions() {
        if (frame) {
            frame->ProcessCommand(platform::ui::toolkitId(framecmd::appExit));
            settle();
        }
        removeWxDialogs();
        platform::setMessageBoxSink(sinkWas);
        cfg::BACKUP.set(backupWas.c_str());
    }
    // True when the command opened the dialog.
    bool runOptions(const std::function<void(wxDialog&)>& drive) {
        bool driven = false;
        wxTimer driver;
        driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxDialog* dlg = modalOptions();
            if (!dlg)
                return;
            driver.Stop();
            driven = true;
            settle(10);
            drive(*dlg);
            wxWindow* ok = dlg->FindWindow(dlgid::ok);
            win::clickAt(*ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
            settle(10);
        });
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (wxDialog* dlg = modalOptions())
                dlg->EndModal(wxID_CANCEL);
        });
        driver.Start(200);
        guard.StartOnce(20000);
        frame->ProcessCommand(platform::ui::toolkitId(5377)); // Options > Display Options...
        settle(10);
        driver.Stop();
        guard.Stop();
        return driven;
    }
};

TEST(OptionsWindow, WireOptionsFromTheWindowReachTheSavedDesign) {
    programWithOptions program;
    ASSERT_TRUE(program.session.ok()) << "no display";
    ASSERT_NE(program.child, nullptr);
    wxImage::AddHandler(new wxPNGHandler);
    const std::filesystem::path file = program.dir.path() / "preamp.sch";
    bool checkedBefore = true;
    const bool driven = program.runOptions([&](wxDialog& dlg) {
        // The designer opens the Wires tab.
        if (wxWindow* tabs = dlg.FindWindow(optid::tabs); tabs && tabs->GetChildren().size() > 1) {
            wxWindow* wires = tabs->GetChildren()[1];
            win::clickAt(*wires, wxPoint(wires->GetSize().x / 2, wires->GetSize().y / 2));
            settle(10);
        }
        if (auto* via = dynamic_cast<wxCheckBox*>(dlg.FindWindow(1183))) {
            checkedBefore = via->GetValue();
            clickOn(via);
        }
        dlg.Update();
        clientShot(dlg, tsn::test::artefactDir() / "nimbcapture_options_wires_walk.png");
    });
    program.child->drawWindow().SetFocus();
    settle(5);
    win::pressKey('S', wxMOD_CONTROL);
    settle();
    const tsn::test::ToolResult checked = test::checkSchematicFile(file);
    const std::string saved = tsn::test::readFile(file);

    ASSERT_TRUE(driven) << "Display Options opened the Options dialog";
    EXPECT_FALSE(checkedBefore);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_NE(saved.find("connectViaLabel 1"), std::string::npos);
}

// Options with OK and nothing changed, on a design read from its file and then on one File > New
// made: neither has anything to save, so closing the untitled one asks nothing.
TEST(OptionsWindow, OkWithNothingChangedLeavesANewDesignWithNothingToSave) {
    programWithOptions program;
    ASSERT_TRUE(program.session.ok()) << "no display";
    ASSERT_NE(program.child, nullptr);
    // The example read from its file keeps no dimensions for its standard sheet.
    ASSERT_TRUE(program.runOptions([](wxDialog&) {})) << "Display Options opened the Options dialog";
    EXPECT_FALSE(program.child->document().isModified()) << "the example read from its file";
    program.frame->ProcessCommand(platform::ui::toolkitId(framecmd::fileNew));
    settle();
    CChildFrame* fresh = program.frame->activeChild();
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, program.child) << "File New opened no window";

    ASSERT_TRUE(program.runOptions([](wxDialog&) {})) << "Display Options opened the Options dialog";
    EXPECT_FALSE(fresh->document().isModified());
    page* shown = fresh->view().currentPage();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->stateFlags & pageflag::modified, 0) << "the page keeps the size it had";
    program.boxes.clear();
    program.frame->ProcessCommand(platform::ui::toolkitId(framecmd::fileClose));
    settle();
    EXPECT_TRUE(program.boxes.empty()) << program.boxes.front();
}

// Editor Configuration, Library Settings and Printer Select as windows: each shows its state and
// is looked at; Cancel closes each.
TEST(OptionsWindow, ConfigurationDialogsShowTheirState) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    installWxDialogs();
    std::vector<std::string> texts;
    const auto look = [&](dialog& dlg, const char* shot, int textId) {
        wxTheApp->CallAfter([&dlg, shot, textId, &texts] {
            wxDialog* window = wxDialogHost::windowOf(dlg);
            if (!window)
                return;
            settle(10);
            window->Update();
            clientShot(*window, tsn::test::artefactDir() / shot);
            if (auto* text = dynamic_cast<wxTextCtrl*>(window->FindWindow(textId)))
                texts.push_back(text->GetValue().utf8_string());
            window->EndModal(wxID_CANCEL);
        });
        dlg.run();
    };
    mgrConfg config(nullptr);
    look(config, "nimbcapture_editor_configuration.png", confg::autosave);
    mgrLbSet settings({"*\"Logic\" [.slb,.plb]", " \"Local\" [.slb]"});
    look(settings, "nimbcapture_library_settings.png", lbset::symbolExt);
    mgrPrinterSelect select({"office"});
    look(select, "nimbcapture_printer_select.png", prsel::margin);
    removeWxDialogs();
    EXPECT_EQ(texts, (std::vector<std::string>{std::to_string(cfg::AUTOSAVE.value), ".slb",
                                               std::to_string(printSettings::load().marginMm).substr(0, 4)}));
}

} // namespace
} // namespace capture

#include "capture/app_options/vendor_info.h"
#include "platform/ui/splash_window.h"

#include <vendorsettings/vendor_settings.h>

#include <wx/frame.h>
#include <wx/image.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

TEST(SplashWindow, TheSplashShowsItsPictureWithTheVersionAndTheVendorLine) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    vendorsettings::resetVendorSettings();
    vendorsettings::setVendorFilePath(tsn::test::projectDir() / "data/Tessarine/1.1/Tessarine.efi");
    const std::filesystem::path picture =
        tsn::test::projectDir() / "data/Tessarine/1.1/Splash/NimbCapture.dat";
    platform::ui::SplashWindow splash(picture, kSplashTitle, [](int width) {
        std::vector<platform::ui::SplashLine> lines;
        for (const SplashText& t : splashTexts(width))
            lines.push_back({t.text, t.face, t.height, t.y, t.left, t.right, t.wrap});
        return lines;
    });
    ASSERT_NE(splash.window(), nullptr);
    settle(20);
    EXPECT_EQ(splash.window()->GetClientSize(), wxSize(520, 460));
    const std::filesystem::path shotFile = tsn::test::artefactDir() / "nimbcapture_splash.png";
    clientShot(*splash.window(), shotFile);
    wxImage shot;
    ASSERT_TRUE(shot.LoadFile(wxString::FromUTF8(shotFile.string()), wxBITMAP_TYPE_PNG));
    // White text in the version line's band and in the vendor line's band.
    for (const int top : {316, 415}) {
        int white = 0;
        for (int y = top; y < top + 20 && y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                white += shot.GetRed(x, y) > 240 && shot.GetGreen(x, y) > 240 && shot.GetBlue(x, y) > 240;
        EXPECT_GT(white, 20) << "a white line at y = " << top;
    }
    vendorsettings::resetVendorSettings();
}

} // namespace
} // namespace capture
