// The preamp in NimbCapture's own window, as a designer works: Options > Netlist Setting turned
// to Hierarchical and saved with Ctrl+S (the file read by the outside checker), then Tools > Run
// Layout Editor starting the configured editor, which receives the netlist as one argument.
#include "capture/capture_controls/wx/control_windows.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/editor/sch_commands.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/tool_table.h"
#include "capture/si_dialogs/netlist_setting.h"
#include "capture/translator_def.h"
#include "platform/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/toolkit.h"
#include "schematic_file_check.h"
#include "window_walk.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace win = tsn::test::window;

namespace capture {
namespace {

namespace fs = std::filesystem;

// Matches the exact title and only a dialog that is modal at this moment. The null result while
// none is up lets the timer below call it again and again until the dialog appears.
wxDialog* modalTitled(const char* title) {
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(top); d && d->IsModal() && d->GetTitle() == title)
            return d;
    return nullptr;
}

TEST(LayoutToolsWalk, NetlistSettingIsSavedAndTheLayoutEditorGetsTheNetlist) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    std::vector<std::string> boxes;
    // Message boxes are recorded and answered at once, because a real one would wait for a user
    // and stop the walk.
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    // These settings are shared by the whole process, so their texts are copied here before
    // anything changes them and put back at the end for the tests that follow.
    const std::string backupWas = cfg::BACKUP.c_str(), formatWas = cfg::LAYOUTFORMAT.c_str(),
                      editorWas = cfg::WENDAROCMD.c_str();
    tsn::test::TempDir dir;
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = openPreampWindow(app, dir.path(), frame);
    ASSERT_NE(child, nullptr);
    installWxDialogs();
    wxui::installControlWindows();
    const fs::path file = dir.path() / "preamp.sch";

    bool driven = false;
    wxTimer driver;
    // The menu command does not return while its modal dialog is open, so the dialog is driven
    // from a timer, which keeps firing inside the dialog's own event loop.
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* dlg = modalTitled("Netlist Setting");
        if (!dlg)
            return;
        // Stopped before the first settle, which runs pending events: a timer still running could
        // enter this handler a second time for the same dialog.
        driver.Stop();
        driven = true;
        settle(10);
        if (auto* radio = dynamic_cast<wxRadioButton*>(dlg->FindWindow(nsid::hierarchical))) {
            // Near the left edge at half height, where the round button is drawn, so the click
            // does not depend on the length of the label.
            win::clickAt(*radio, wxPoint(8, radio->GetSize().y / 2));
            settle(10);
        }
        clientShot(*dlg, tsn::test::artefactDir() / "nimbcapture_netlist_setting_walk.png");
        wxWindow* ok = dlg->FindWindow(dlgid::ok);
        // The event goes to the OK button itself and ends the modal loop, which lets the
        // ProcessCommand below return.
        wxCommandEvent press(wxEVT_BUTTON, dlgid::ok);
        press.SetEventObject(ok);
        ok->ProcessWindowEvent(press);
    });
    // Must start before the command, since nothing after ProcessCommand runs until the dialog has
    // closed.
    driver.Start(200);
    frame->ProcessCommand(platform::ui::toolkitId(cmd::netlistSetting));
    settle(10);
    // Still running if no dialog came up; then `driven` stays false and the check at the end
    // reports it.
    driver.Stop();
    // Key presses go to the window with the focus, so the drawing gets it back after the dialog
    // before Ctrl+S is sent.
    child->drawWindow().SetFocus();
    settle(5);
    win::pressKey('S', wxMOD_CONTROL);
    settle();
    // The file is checked and read now, while it holds just what Ctrl+S wrote; the results are
    // judged after the clean-up.
    const tsn::test::ToolResult checked = test::checkSchematicFile(file);
    const std::string saved = tsn::test::readFile(file);

    // Run Layout Editor: the configured command gets the netlist as one argument.
    const fs::path script = dir.path() / "editor.sh";
    const fs::path received = dir.path() / "received.txt";
    // The arguments written whole, then moved into place: the walk reads them once they are there.
    tsn::test::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" +
                                     received.string() + ".part\" && mv \"" + received.string() +
                                     ".part\" \"" + received.string() + "\"\n");
    fs::permissions(script, fs::perms::owner_all);
    // The tool table is also shared by the process: it is loaded only when absent, and PADS is
    // added only when no entry has that name, so an earlier test's table is reused. The extension
    // set below gives the netlist its name, preamp.net.
    if (!toolTable())
        loadToolTable();
    if (!toolTable()->find("PADS"))
        toolTable()->append(std::make_unique<translatorDef>("PADS"));
    toolTable()->find("PADS")->ext = ".net";
    cfg::LAYOUTFORMAT.set("PADS");
    // The quotes keep the script's path one word even with blanks in it, and %f is replaced by the
    // path of the netlist.
    cfg::WENDAROCMD.set(("\"" + script.string() + "\" -board %f").c_str());
    frame->ProcessCommand(platform::ui::toolkitId(cmd::runLayoutEditor));
    // The editor is a separate process that finishes in its own time, so the walk waits for its
    // file instead of a fixed delay.
    win::settleUntil([&] { return fs::exists(received); });
    const std::string arguments = fs::exists(received) ? tsn::test::readFile(received) : std::string();

    frame->ProcessCommand(platform::ui::toolkitId(cmd::appExit));
    settle();
    removeWxDialogs();
    platform::setMessageBoxSink(sinkWas);
    cfg::BACKUP.set(backupWas.c_str());
    cfg::LAYOUTFORMAT.set(formatWas.c_str());
    cfg::WENDAROCMD.set(editorWas.c_str());

    // The checks come after the settings and the sink are restored, because a failing ASSERT
    // leaves the test at once.
    ASSERT_TRUE(driven) << "Netlist Setting opened from the menu command";
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_NE(saved.find("NetlistFormat=Hierarchical"), std::string::npos);
    // The script prints each argument in brackets on a line of its own, so a path split at a blank
    // would show as an additional line.
    EXPECT_EQ(arguments, "[-board]\n[" + (dir.path() / "preamp.net").string() + "]\n");
}

} // namespace
} // namespace capture
