// The extraction dialog and Netlist Setting as windows under Xvfb: clicks on the widgets reach
// the dialogs' logic, the widgets show what the logic set, and each window is photographed.
#include "capture/capture_controls/wx/control_windows.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/si_dialogs/digital_setup.h"
#include "capture/si_dialogs/fpga_settings.h"
#include "capture/si_dialogs/fpga_sub_design.h"
#include "capture/si_dialogs/kestrin_dialog.h"
#include "capture/si_dialogs/netlist_setting.h"
#include "capture/simulation/si_settings.h"
#include "tsn_test/window.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <functional>

namespace win = tsn::test::window;

namespace capture {
namespace {

// Sets the control's state first and then sends the event, because SetValue on a check box or
// radio button changes the widget without telling the dialog. A check box is inverted by each
// press, a radio button is turned on, and anything else is treated as a button. An unknown id does
// nothing. The enabled state is not consulted, so the tests read it separately.
void press(wxDialog* window, int id) {
    wxWindow* control = window->FindWindow(id);
    if (!control)
        return;
    wxEventType type = wxEVT_BUTTON;
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
        check->SetValue(!check->GetValue());
        type = wxEVT_CHECKBOX;
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(true);
        type = wxEVT_RADIOBUTTON;
    }
    wxCommandEvent event(type, id);
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
    // Lets the dialog's answer to the event reach the widgets before the caller reads them.
    win::settle(10);
}

std::string labelOf(wxDialog* window, int id) {
    auto* text = dynamic_cast<wxStaticText*>(window->FindWindow(id));
    return text ? text->GetLabel().utf8_string() : std::string("<none>");
}

// Answers the dialogs' requests without running anything: simulation reports 0, the analysis
// set-up succeeds, and no file name is given.
struct fakeSiHost : siHost {
    int simulate(schematic&, const char*) override { return 0; }
    bool analysisSetup(schematic&) override { return true; }
    std::string chooseFile(const std::string&, const std::string&, const std::string&) override { return {}; }
};

TEST(WxSiDialogs, TheExtractionDialogFollowsItsModeAndShowsItsState) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    installWxDialogs();
    tsn::test::TempDir dir;
    // Only the board file exists on disk; the stack, result and netlist files are paths in the job
    // and nothing more.
    tsn::test::writeFile(dir / "b.asc", "routed\n");
    siJob job;
    job.boardFile = (dir / "b.asc").string();
    job.boardStackFile = (dir / "b.bst").string();
    job.resultFile = (dir / "b.tln").string();
    job.layoutNetlist = (dir / "design.net").string();
    job.setupDone = 1;
    job.analysisReady = 1;
    job.crosstalk = {8, "20mils", "500mils", 0};
    siSettings settings;
    fakeSiHost host;
    std::string before, after;
    // Each flag starts at the opposite of what is expected, so a script that never met its dialog
    // fails the checks instead of passing them.
    bool extractOn = false, selectionModeOn = true, setupBoxShown = false;
    // Queued before run(), which blocks in the modal loop; the loop then executes this script. The
    // locals captured by reference outlive it, because run() returns before the test ends.
    wxTheApp->CallAfter([&] {
        wxDialog* window = win::waitForModalDialog();
        if (!window)
            return;
        win::settle(20);
        // Read before anything is pressed: the label shows the job's layout netlist by its file
        // name, without the folder.
        before = labelOf(window, kesid::netlistLabel);
        extractOn = window->FindWindow(kesid::extract) && window->FindWindow(kesid::extract)->IsEnabled();
        selectionModeOn = window->FindWindow(kesid::selectionMode)->IsEnabled();
        auto* setupBox = dynamic_cast<wxCheckBox*>(window->FindWindow(kesid::setupDone));
        setupBoxShown = setupBox && setupBox->GetValue();
        win::saveShot(win::clientShot(*window), "capture_kestrin_dialog.png");
        // Turning to external operation drops the netlist from the label, so "design.net" becomes
        // "NONE" although the script clears no file.
        press(window, kesid::external);
        after = labelOf(window, kesid::netlistLabel);
        press(window, dlgid::ok);
    });
    mgrKestrin dlg(job, host, settings);
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_EQ(before, "PCB Layout Netlist: design.net");
    EXPECT_EQ(after, "PCB Layout Netlist: NONE");
    EXPECT_TRUE(extractOn);
    EXPECT_FALSE(selectionModeOn) << "the selection mode is for external operation";
    EXPECT_TRUE(setupBoxShown);
    // The press reached the job through OK and not just the widgets.
    EXPECT_EQ(job.external, 1);
    EXPECT_EQ(job.crosstalk.crosstalkMode, 2);
    removeWxDialogs();
}

// The template names in the editable list: New opens the last row, the typed name is taken with
// Enter, a second click on a row edits it in place; a typed comma is refused with its box.
TEST(WxSiDialogs, NetlistSettingTakesTheClickedFormatAndNamesTypedInTheList) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    installWxDialogs();
    // Without this the template list would have no real list window, and the script below needs
    // one to type into.
    wxui::installControlWindows();
    std::vector<std::string> boxes;
    // The typed comma raises a box in the middle of the script; the sink notes its text and
    // answers it, so typing goes on.
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    size_t rowsShown = 0;
    bool checkOnAfter = false, editorOverTheRow = false;
    CNetlistSettingDlg dlg(0, "SPICE,template", 0);
    wxTheApp->CallAfter([&] {
        wxDialog* window = win::waitForModalDialog();
        if (!window)
            return;
        win::settle(20);
        // The control with the dialog's id is only a holder; the list window that takes the keys
        // is its first child.
        wxWindow* place = window->FindWindow(nsid::templates);
        auto* list = place && !place->GetChildren().empty()
                         ? dynamic_cast<wxui::FileListWindow*>(place->GetChildren().front())
                         : nullptr;
        // The dialog opens with format 0, flat, where the .PARAM check is disabled; choosing
        // hierarchical enables it.
        press(window, nsid::hierarchical);
        checkOnAfter = window->FindWindow(nsid::paramGlobal)->IsEnabled();
        if (list) {
            rowsShown = list->GetItemCount();
            press(window, nsid::newName);
            win::settle(10);
            // Being visible is not enough: typeText sends its keys to the focused window, so the
            // editor must hold the focus as well.
            editorOverTheRow = list->editor()->IsShown() && list->editor()->HasFocus();
            // M and Y are taken, the comma puts the text back to the empty start of the edit, and
            // S, I, M follow, so Enter stores "SIM" and not "MYSIM".
            win::typeText("MY,SIM");
            win::settle(10);
            win::pressKey(WXK_RETURN);
            win::settle(10);
            win::saveShot(win::clientShot(*window), "capture_netlist_setting.png");
        }
        press(window, dlgid::ok);
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    // Restored before the ASSERT on the number of boxes, which would leave the test with the sink
    // still pointing at the local vector.
    platform::setMessageBoxSink(sinkWas);
    EXPECT_EQ(rowsShown, 3u) << "two names and the new-entry row";
    EXPECT_TRUE(editorOverTheRow);
    EXPECT_TRUE(checkOnAfter);
    EXPECT_EQ(dlg.format(), 1);
    EXPECT_EQ(dlg.templateText(), "SPICE,template,SIM") << "the comma took the text back to the start";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Comma is a reserved character!");
    removeWxDialogs();
}

// The set-up dialogs as windows: the user's clicks reach the logic, each is photographed.
TEST(WxSiDialogs, TheFpgaAndDigitalSetupsShowTheirState) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    installWxDialogs();
    fpgaSettings record{"XILINX", "XC4000", 2, "", "/designs/top.sch"};
    // Becomes true only if the script meets the dialog and choosing the user file enables the name
    // field.
    bool fileOnAfterUserFile = false;
    wxTheApp->CallAfter([&] {
        wxDialog* window = win::waitForModalDialog();
        if (!window)
            return;
        win::settle(20);
        win::saveShot(win::clientShot(*window), "capture_fpga_settings.png");
        press(window, fpgaid::userFile);
        fileOnAfterUserFile = window->FindWindow(fpgaid::fileName)->IsEnabled();
        press(window, dlgid::cancel);
    });
    mgrFPGASettings fpga(record, {"XC3000", "XC4000"});
    EXPECT_EQ(fpga.run(), dlgid::cancel);
    EXPECT_TRUE(fileOnAfterUserFile);

    analysisSet set;
    bool vectorsShown = true;
    // Queued only after the first dialog has ended, since a script acts on whichever modal dialog
    // it finds; queued together, both would run against the first one.
    wxTheApp->CallAfter([&] {
        wxDialog* window = win::waitForModalDialog();
        if (!window)
            return;
        win::settle(20);
        win::saveShot(win::clientShot(*window), "capture_digital_setup.png");
        auto* vectors = dynamic_cast<wxCheckBox*>(window->FindWindow(201));
        // Taken before any press, so it shows the state of a default analysisSet; the flag starts
        // as true so that a script that did not run is noticed.
        vectorsShown = vectors && vectors->GetValue();
        press(window, 104);
        press(window, dlgid::ok);
    });
    EXPECT_TRUE(editDigitalSetup(set));
    EXPECT_FALSE(vectorsShown);
    removeWxDialogs();
}

// The dialog's results are read from its public members after run() has returned.
TEST(WxSiDialogs, FindXilinxNetTakesTheTypedNameAndTheChosenDesign) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    installWxDialogs();
    std::string firstShown;
    wxTheApp->CallAfter([&] {
        wxDialog* window = win::waitForModalDialog();
        if (!window)
            return;
        win::settle(20);
        if (auto* designs = dynamic_cast<wxComboBox*>(window->FindWindow(xilinxid::designs))) {
            // Read before the choice changes, to show that the first design of the list is
            // preselected.
            firstShown = designs->GetValue().utf8_string();
            // SetSelection moves the selection without sending an event, so the event a user's
            // choice would send is built by hand, with the row in SetInt. Row 1 is "fpga.sch".
            designs->SetSelection(1);
            wxCommandEvent chosen(wxEVT_COMBOBOX, xilinxid::designs);
            chosen.SetEventObject(designs);
            chosen.SetInt(1);
            designs->ProcessWindowEvent(chosen);
        }
        // Two blanks are put on either side of the name; the dialog strips them, leaving "U1/N5".
        if (auto* name = dynamic_cast<wxTextCtrl*>(window->FindWindow(xilinxid::netName)))
            name->SetValue("  U1/N5  ");
        win::settle(10);
        win::saveShot(win::clientShot(*window), "capture_find_xilinx_net.png");
        press(window, dlgid::ok);
    });
    mgrXilinxFindNetName find({"top.sch", "fpga.sch"});
    EXPECT_EQ(find.run(), dlgid::ok);
    EXPECT_EQ(firstShown, "top.sch");
    EXPECT_EQ(find.netName, "U1/N5");
    EXPECT_EQ(find.design, "fpga.sch");
    removeWxDialogs();
}

} // namespace
} // namespace capture
