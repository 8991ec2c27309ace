// The attribute and option dialogs as windows under Xvfb: the widgets show the dialog's state,
// typed text and pressed buttons reach it; and a walk in the program's window, where a part's
// attribute added through Edit > Attributes is in the saved design that the outside reader
// checks.
#include "capture/annotation.h"
#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/editor/sch_commands.h"
#include "capture/item_dialogs.h"
#include "capture/option_dialogs/attribute_display.h"
#include "capture/option_dialogs/attribute_list.h"
#include "capture/option_dialogs/block_setup.h"
#include "capture/option_dialogs/editing_options.h"
#include "capture/option_dialogs/install_option_dialogs.h"
#include "capture/option_dialogs/pin_checks.h"
#include "capture/option_dialogs/text_naming.h"
#include "capture/shell/main_frame.h"
#include "capture/wx_draw_window.h"

#include "platform/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/toolkit.h"

#include "schematic_file_check.h"
#include "window_walk.h"
#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <functional>

namespace win = tsn::test::window;

namespace capture {
namespace {

// Sends the button's click event straight to its handlers, without pointer or focus. Handling is
// finished when the call returns. A missing id is ignored, so a dialog that was to be closed this
// way would stay open.
void pressButtonOf(wxDialog& window, int id) {
    wxWindow* button = window.FindWindow(id);
    if (!button)
        return;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Runs a dialog as a window; `drive` acts on it once it is up (it must end the dialog) and
// a photograph of its client area goes to the artefacts.
int runAsWindow(dialog& dlg, const char* shot, const std::function<void(wxDialog&)>& drive) {
    // The call has to be queued before run(), which blocks until the dialog ends; its event loop
    // then picks the call up. For the same reason the captured references are still valid when it
    // runs. Without a window, drive is not called.
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        if (!window)
            return;
        settle(10);
        // Paints what is still pending, so that the picture shows the finished window.
        window->Update();
        clientShot(*window, tsn::test::artefactDir() / shot);
        drive(*window);
    });
    return dlg.run();
}

TEST(OptionDialogWindows, PropertiesShowsTheRowsAndTakesATypedAttribute) {
    platform::ui::ToolkitSession session;
    // Checked before any global state is changed, so leaving here needs no clean-up.
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    // Needed to write the .png pictures; wxImage takes ownership of the handler.
    wxImage::AddHandler(new wxPNGHandler);
    std::vector<std::string> boxes;
    // The sink holds a reference to boxes, so the old sink must be back before boxes goes out of
    // scope.
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    annotation item(nullptr, nullptr, nullptr, 0, 0, 1);
    item.attrs->append(new attribute("VALUE", "10k"));
    auto* fixed = new attribute("TOLERANCE", "1%");
    // Without afEditable the row is marked with a star: "*    TOLERANCE=1%" against five blanks
    // before VALUE=10k.
    fixed->flags &= ~uint32_t(afEditable);
    item.attrs->append(fixed);
    attrList working;
    // The working list points at the item's own attributes rather than at copies, which is why it
    // has to let go of them at the end.
    working.copyPointersFrom(item.attrs.get());
    std::vector<std::string> rows;
    mgrEdAtEx props(&item, nullptr, working, "R7", 1);
    const int answer = runAsWindow(props, "nimbcapture_properties.png", [&](wxDialog& w) {
        // The rows are read before anything is typed, so the new NOTE is not among the two
        // expected below.
        if (auto* list = dynamic_cast<wxListBox*>(w.FindWindow(atex::rows)))
            for (unsigned i = 0; i < list->GetCount(); ++i)
                rows.push_back(list->GetString(i).utf8_string());
        auto* name = dynamic_cast<wxTextCtrl*>(w.FindWindow(atex::nameEdit));
        auto* value = dynamic_cast<wxTextCtrl*>(w.FindWindow(atex::valueEdit));
        if (name && value) {
            // SetValue on a text control sends a text event as typing would, so the dialog hears
            // of the change.
            name->SetValue("NOTE");
            value->SetValue("hand wired");
        }
        // Save puts NOTE into the working list while the dialog stays open; OK then ends run()
        // with the answer checked below.
        pressButtonOf(w, atex::save);
        settle(5);
        pressButtonOf(w, dlgid::ok);
    });
    EXPECT_EQ(answer, dlgid::ok);
    EXPECT_EQ(rows, (std::vector<std::string>{"     VALUE=10k", "*    TOLERANCE=1%"}));
    ASSERT_NE(working.findByName("NOTE"), nullptr);
    EXPECT_EQ(working.findByName("NOTE")->value(), "hand wired");
    item.assignAttributes(&working, nullptr, nullptr, nullptr);
    // The item has taken the list over, so working drops its pointers before both lists are
    // destroyed.
    working.forgetAll();

    // Change Attribute, Display Options, Edit Pin ERC and Auto Naming, each looked at.
    attribute shown("VALUE", "10k");
    shown.setStyle(13, 27, 'h', 'l', 'b', 100);
    bool bothIfValue = false;
    mgrChgA change(&shown, nullptr, nullptr);
    runAsWindow(change, "nimbcapture_change_attribute.png", [&](wxDialog& w) {
        // The state is copied out while the dialog is up and checked after run() has returned.
        bothIfValue = change.isButtonChecked(chga::bothIfValue) != 0;
        pressButtonOf(w, dlgid::cancel);
    });
    EXPECT_TRUE(bothIfValue);

    std::string gridText;
    mgrDsply display('i', schematicDisplayRecord{});
    runAsWindow(display, "nimbcapture_display_options.png", [&](wxDialog& w) {
        if (auto* grid = dynamic_cast<wxTextCtrl*>(w.FindWindow(301)))
            gridText = grid->GetValue().utf8_string();
        pressButtonOf(w, dlgid::cancel);
    });
    EXPECT_EQ(gridText, "00.10");

    pindefArray pins;
    pins.push_back(std::make_unique<pindef>("CLK"));
    pins.push_back(std::make_unique<pindef>("Q"));
    // back() is Q, so Q gets an ERC type of its own while CLK keeps the one it was made with.
    pins.back()->setErcType('o');
    mgrEdERC erc(pins, 0);
    runAsWindow(erc, "nimbcapture_edit_pin_erc.png", [&](wxDialog& w) { pressButtonOf(w, dlgid::ok); });

    mgrLabel naming(nullptr);
    runAsWindow(naming, "nimbcapture_auto_naming.png", [&](wxDialog& w) {
        if (auto* start = dynamic_cast<wxTextCtrl*>(w.FindWindow(mgrLabel::startEdit)))
            start->SetValue("0");
        pressButtonOf(w, dlgid::ok); // refused: the dialog stays
        settle(5);
        // The field is looked up again because the first OK might have closed the dialog; 20 can
        // be entered only if it is still there.
        if (auto* start = dynamic_cast<wxTextCtrl*>(w.FindWindow(mgrLabel::startEdit)))
            start->SetValue("20");
        pressButtonOf(w, dlgid::ok);
    });
    EXPECT_EQ(naming.settings.startNumber, 20);
    // The list collects boxes from every dialog of this test, so exactly one entry means that 0
    // was refused once, 20 was accepted and the other dialogs raised nothing.
    EXPECT_EQ(boxes, std::vector<std::string>{"Must be greater than 0"});
    platform::setMessageBoxSink(sinkWas);
    removeWxDialogs();
}

// Finds the open Properties dialog by two of its controls instead of its title. Null while none is
// open, which the timers below use as their sign to wait.
wxDialog* modalProperties() {
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(top);
            d && d->IsModal() && d->FindWindow(atex::rows) && d->FindWindow(atex::includeSystem))
            return d;
    return nullptr;
}

// A click selects R1, the menu command opens Properties, a timer fills it in, and Ctrl+S writes
// the file that is then searched. Results are gathered first and most are checked after the
// settings are restored, so a failure there leaves nothing changed for later tests.
TEST(OptionDialogWindows, AnAttributeAddedFromTheEditMenuIsInTheSavedDesign) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    std::vector<std::string> boxes;
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    // Kept as a separate string, so that later changes to the setting cannot alter the text to be
    // restored.
    const std::string backupWas = cfg::BACKUP.c_str();
    const int gridWas = cfg::GRIDON.value;
    cfg::GRIDON.value = 0;
    // The design is opened from this directory, so saving writes there.
    tsn::test::TempDir dir;
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = openPreampWindow(app, dir.path(), frame);
    ASSERT_NE(child, nullptr);
    const std::filesystem::path file = dir.path() / "preamp.sch";
    installWxDialogs();
    installOptionDialogs();

    walkingHand hand;
    hand.window = &child->drawWindow();
    // R1's body, as the editor's own walk clicks it.
    hand.clickAt({320, 100});
    // Read now, because the window is gone by the time it is checked; 0 also stands for a child
    // without an editor.
    const size_t selected = editorOf(*child) ? editorOf(*child)->act().getState()->selection.items.size() : 0;

    bool driven = false;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* dlg = modalProperties();
        if (!dlg)
            return;
        // Stopped first: the settle calls below let events through, and another tick would start
        // typing into the same dialog again.
        driver.Stop();
        driven = true;
        settle(10);
        auto* name = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(atex::nameEdit));
        auto* value = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(atex::valueEdit));
        if (name && value) {
            // The designer types into both fields and clicks Save Attr, then OK.
            name->SetFocus();
            // With the old text selected, the typed keys replace it instead of adding to it.
            name->SelectAll();
            settle(5);
            win::typeText("TOL");
            // Simulated keys arrive through the event queue, so they must be worked off before the
            // focus moves to the other field.
            settle(5);
            value->SetFocus();
            value->SelectAll();
            settle(5);
            win::typeText("2");
            settle(5);
            wxWindow* save = dlg->FindWindow(atex::save);
            // The point is the button's centre in its own coordinates: a button of 80 by 24 would
            // be clicked at (40, 12).
            win::clickAt(*save, wxPoint(save->GetSize().x / 2, save->GetSize().y / 2));
            settle(10);
            dlg->Update();
            clientShot(*dlg, tsn::test::artefactDir() / "nimbcapture_properties_walk.png");
        }
        // Outside the condition, so the dialog is closed even when a field was not found;
        // otherwise the menu command would not return.
        pressButtonOf(*dlg, dlgid::ok);
    });
    // Cancels a Properties dialog that is still open after 20 seconds, so that a failed walk ends
    // in a failed check and not in a hang.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (wxDialog* dlg = modalProperties())
            pressButtonOf(*dlg, dlgid::cancel);
    });
    // Both timers must be running before the command is sent: it returns only after the modal
    // dialog has closed, and they fire from that dialog's event loop.
    driver.Start(200);
    guard.StartOnce(20000);
    frame->ProcessCommand(platform::ui::toolkitId(cmd::attributes));
    settle(10);
    // If no dialog came up, the driver is still ticking here and the guard is still pending.
    driver.Stop();
    guard.Stop();

    // The focus goes back to the drawing, so that Ctrl+S reaches the editor's window.
    hand.window->SetFocus();
    settle(5);
    win::pressKey('S', wxMOD_CONTROL);
    settle();
    // The file is checked and read while the temporary directory still exists; the results are
    // kept for the checks at the end.
    const tsn::test::ToolResult checked = test::checkSchematicFile(file);
    const std::string saved = tsn::test::readFile(file);

    frame->ProcessCommand(platform::ui::toolkitId(cmd::appExit));
    settle();
    removeWxDialogs();
    platform::setMessageBoxSink(sinkWas);
    cfg::BACKUP.set(backupWas.c_str());
    cfg::GRIDON.value = gridWas;
    // Assigning an empty set through the returned reference takes out the dialogs installed for
    // this test.
    installedItemDialogs() = itemDialogs{};

    EXPECT_EQ(selected, 1u) << "R1 selected by the click";
    ASSERT_TRUE(driven) << "Edit > Attributes opened Properties";
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    // The attribute follows R1's part line in its page section.
    const size_t part = saved.find("part 3 R");
    ASSERT_NE(part, std::string::npos);
    const size_t next = saved.find("part 4 ", part);
    // Cuts out R1's section, from "part 3 R" up to "part 4 ", so a TOL=2 on another part would not
    // count. With no following part, find gives npos and substr takes the rest of the text.
    const std::string r1 = saved.substr(part, next - part);
    EXPECT_NE(r1.find("TOL=2"), std::string::npos) << r1;
    EXPECT_NE(r1.find("VALUE=100k"), std::string::npos) << "the other attributes stay";
}

// Set Up Block with the FPGA page as a window: the typed name reaches the dialog, the
// implementation controls follow the check box.
TEST(OptionDialogWindows, BlockSetUpTakesWhatIsTyped) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    wxImage::AddHandler(new wxPNGHandler);
    const platform::MessageBoxSink sinkWas = platform::setMessageBoxSink(
        [](const platform::MessageBoxRequest& r) { return platform::unattendedAnswer(r); });
    mgrBlkSetUp setup(nullptr, nullptr, {"XC4000", "XC3000"}, {true, true});
    bool targetOffFirst = false, targetOnAfter = false;
    const int answer = runAsWindow(setup, "nimbcapture_block_setup.png", [&](wxDialog& w) {
        // Sampled before the box is ticked, to compare with the state after it.
        targetOffFirst = !w.FindWindow(blkid::target)->IsEnabled();
        if (auto* name = dynamic_cast<wxTextCtrl*>(w.FindWindow(blkid::fileName)))
            name->SetValue("alu");
        if (auto* check = dynamic_cast<wxCheckBox*>(w.FindWindow(blkid::implemented))) {
            // Unlike the text control's, a check box's SetValue sends no event, so the click is
            // made by hand; its int of 1 carries the ticked state.
            check->SetValue(true);
            wxCommandEvent click(wxEVT_CHECKBOX, blkid::implemented);
            click.SetEventObject(check);
            click.SetInt(1);
            check->ProcessWindowEvent(click);
        }
        settle(5);
        targetOnAfter = w.FindWindow(blkid::target)->IsEnabled();
        pressButtonOf(w, dlgid::ok);
    });
    EXPECT_EQ(answer, dlgid::ok);
    EXPECT_TRUE(targetOffFirst);
    EXPECT_TRUE(targetOnAfter);
    // The dialog adds the extension: "alu" was typed.
    EXPECT_EQ(setup.fileName, "alu.sch");
    EXPECT_EQ(setup.target, "XILINX");
    // Neither target nor family is picked in this test, so both values are the dialog's own
    // choice; the family is the first of the two passed in.
    EXPECT_EQ(setup.family, "XC4000");

    removeWxDialogs();
    platform::setMessageBoxSink(sinkWas);
}

} // namespace
} // namespace capture
