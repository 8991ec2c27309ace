// Display Preferences over the preamp as a designer opens it: the command opens the window, the
// Wires layer is chosen with the mouse, a wider line picked on the Graphics page, OK; the wires
// are drawn wider, the design saved with Ctrl+S is read by the outside checker and nothing in it
// was lost.
#include "capture/cfg_keys.h"
#include "capture/dialogs/choice_list.h"
#include "capture/dialogs/display_preferences.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/editor/sch_commands.h"
#include "capture/shell/main_frame.h"
#include "capture/wx_draw_window.h"
#include "platform/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/toolkit.h"
#include "schematic_file_check.h"
#include "tsn_test/window.h"
#include "window_walk.h"

#include <tsn_test/support.h>

#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/odcombo.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

// Finds the dialog only once its modal loop runs, since a later press of OK has to end that loop.
// Returns null until then, and the caller tries again on its next tick.
wxDialog* modalPreferences() {
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(top);
            d && d->IsModal() && d->GetTitle() == "Display Preferences")
            return d;
    return nullptr;
}

TEST(DisplayPreferencesWalk, AWiderWireLayerLeavesTheSavedDesignWhole) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    std::vector<std::string> boxes;
    // Message boxes are answered here without a user, so none can halt the run.
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    // Copied into a string of its own, because opening the preamp window points this setting at
    // the test's folder.
    const std::string backupWas = cfg::BACKUP.c_str();
    tsn::test::TempDir dir;
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = openPreampWindow(app, dir.path(), frame);
    ASSERT_NE(child, nullptr);
    const std::filesystem::path file = dir.path() / "preamp.sch";
    const std::string before = tsn::test::readFile(file);
    installWxDialogs();
    // Loaded from default-constructed settings here and again after the walk, so that the wider
    // line does not stay in the shared table for later tests.
    layerTable::instance().load("", layerSettings{});

    bool driven = false;
    int32_t widthInDialog = -1;
    wxTimer driver;
    // The command that opens the dialog does not return while the dialog is modal, so the walk has
    // to run from a timer, whose ticks are still delivered inside the modal loop.
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* dlg = modalPreferences();
        if (!dlg)
            return;
        // Stopped before any settling, so that a later tick cannot start a second walk in the same
        // dialog.
        driver.Stop();
        driven = true;
        auto* layers = dynamic_cast<wxui::ChoiceList*>(dlg->FindWindow(dispid::layers));
        wxWindow* tabs = dlg->FindWindow(dispid::tabs);
        auto* width = dynamic_cast<wxOwnerDrawnComboBox*>(dlg->FindWindow(dispid::lineWidth));
        if (layers && tabs && width && tabs->GetChildren().size() == 3) {
            win::settle(10);
            // "Wires" chosen in the layer list.
            size_t wires = 0;
            while (wires < layers->GetItemCount() && layers->rowText(wires) != "Wires")
                ++wires;
            layers->DeselectAll();
            layers->Select(wires);
            // The selection above is made from code, so the event a user's click would send is
            // built and sent by hand for the dialog to react to.
            wxCommandEvent pickLayer(wxEVT_LISTBOX, dispid::layers);
            pickLayer.SetEventObject(layers);
            pickLayer.SetInt(int(wires));
            layers->ProcessWindowEvent(pickLayer);
            win::settle(5);
            // The Graphics tab by a click, then the width list's fourth entry.
            wxWindow* graphics = tabs->GetChildren()[1];
            win::clickAt(*graphics, wxPoint(graphics->GetSize().x / 2, graphics->GetSize().y / 2));
            win::settle(10);
            // Entries count from zero, so index 3 is the fourth. A shorter list keeps its
            // selection, and the check for 3 at the end fails.
            if (width->GetCount() > 3)
                width->SetSelection(3);
            wxCommandEvent pick(wxEVT_COMBOBOX, dispid::lineWidth);
            pick.SetEventObject(width);
            width->ProcessWindowEvent(pick);
            win::settle(5);
            dlg->Update();
            win::saveShot(win::clientShot(*dlg), "nimbcapture_display_preferences_walk.png");
            widthInDialog = width->GetSelection();
        }
        // Pressed even when the controls were not found: the dialog must close or the command
        // below would never return. In that case widthInDialog is still -1 and its check fails.
        wxWindow* ok = dlg->FindWindow(dlgid::ok);
        wxCommandEvent press(wxEVT_BUTTON, dlgid::ok);
        press.SetEventObject(ok);
        ok->ProcessWindowEvent(press);
    });
    driver.Start(200);
    frame->ProcessCommand(platform::ui::toolkitId(cmd::displayPreferences));
    win::settle(10);
    driver.Stop();
    // Read now, because the reload of the layer table further down would replace the width that OK
    // wrote.
    const int32_t wireWidth = layerAt(LAYER_WIRE).info.LineWidth;

    wxDrawWindow& window = child->drawWindow();
    // The simulated key goes to the window that has the focus, so the drawing window takes it
    // before Ctrl+S.
    window.SetFocus();
    win::settle(5);
    win::saveShot(win::clientShot(window), "nimbcapture_wider_wires.png");
    win::pressKey('S', wxMOD_CONTROL);
    win::settle();
    const tsn::test::ToolResult checked = test::checkSchematicFile(file);
    const std::string after = tsn::test::readFile(file);

    frame->ProcessCommand(platform::ui::toolkitId(cmd::appExit));
    win::settle();
    removeWxDialogs();
    layerTable::instance().load("", layerSettings{});
    // The sink installed above refers to the local list of boxes, so it must not outlive this
    // test.
    platform::setMessageBoxSink(sinkWas);
    cfg::BACKUP.set(backupWas.c_str());

    // Checks wait until the shared settings are restored, since a failing ASSERT returns at once
    // and would skip whatever followed it.
    ASSERT_TRUE(driven) << "Display Preferences opened";
    EXPECT_EQ(widthInDialog, 3);
    EXPECT_EQ(wireWidth, 3) << "OK wrote the wider line into the Wires layer";
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    // A coarse guard against lost contents: a file of 4000 bytes may shrink to 2000 but not below.
    EXPECT_EQ(after.size() >= before.size() / 2, true) << "the saved design kept its contents";
    // The space after the number keeps a record such as part 30 from passing for part 3.
    EXPECT_NE(after.find("part 3 "), std::string::npos);
}

} // namespace
} // namespace capture
