// The legacy dialogs as windows under Xvfb: the widgets show what the dialog put in its store,
// typed text and a pressed button reach the dialog, and the dialog ends with the button's
// result.
#include "capture/dialogs/app_env.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/dialogs/wx_dialog_host.h"

#include "window_shots.h"

#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/vlbox.h>

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

TEST(WxDialogHost, TheOneLineEntryAsAWindow) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    bool looked = false;
    mgrEdit1 edit("Name:", "Rename", "old", 20, 1);
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(edit);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetTitle(), "Rename");
        auto* prompt = dynamic_cast<wxStaticText*>(window->FindWindow(601));
        auto* text = dynamic_cast<wxTextCtrl*>(window->FindWindow(301));
        ASSERT_NE(prompt, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(prompt->GetLabel(), "Name:");
        EXPECT_EQ(text->GetValue(), "old");
        looked = true;
        // The user types over the selected text and presses OK.
        text->SetFocus();
        win::typeText("U7");
        win::settleUntil([&] { return text->GetValue() == "U7"; });
        auto* ok = dynamic_cast<wxButton*>(window->FindWindow(dlgid::ok));
        ASSERT_NE(ok, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
        click.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(click);
        // A second press reaching the window after its loop ended leaves it to its caller.
        ok->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(edit.run(), dlgid::ok);
    for (int i = 0; i < 5; ++i)
        wxYield(); // the pending deletions run here
    EXPECT_TRUE(looked);
    EXPECT_EQ(edit.text(), "U7");
    EXPECT_GT(mgrEdit1::position.x, -30000) << "the position is remembered";

    // F1 in the dialog passes the key filter, which asks the active dialog for its help.
    appEnv env;
    std::vector<int> topics;
    setHelpViewer([&](int topic) { topics.push_back(topic); });
    mgrEdit1 helped("Name:", "Help me", "", 20, 0);
    helped.helpTopic = 77;
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(helped);
        ASSERT_NE(window, nullptr);
        window->Raise();
        window->SetFocus();
        wxKeyEvent f1(wxEVT_CHAR_HOOK);
        f1.m_keyCode = WXK_F1;
        f1.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(f1);
        win::settleUntil([&] { return !topics.empty(); });
        window->Close();
    });
    helped.run();
    EXPECT_EQ(topics, std::vector<int>{77});
    setHelpViewer(nullptr);

    mgrEdit1 cancelled("Name:", nullptr, "keep", 20, 0);
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(cancelled);
        ASSERT_NE(window, nullptr);
        window->Close();
    });
    EXPECT_EQ(cancelled.run(), dlgid::cancel);
    EXPECT_EQ(cancelled.text(), "keep");

    // The program's boxes ring the desktop's alert before they show; none once removed.
    const boxSoundPlayer installed = setBoxSoundPlayer(nullptr);
    EXPECT_TRUE(installed);
    setBoxSoundPlayer(installed);
    removeWxDialogs();
    EXPECT_FALSE(setBoxSoundPlayer(nullptr));
}

// The progress box as a window: its owner is disabled, the bar follows the percentage, and
// Cancel clicked between two steps reaches the operation at its next step.
TEST(WxDialogHost, TheProgressBoxAsAWindow) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner");
    frame->Show();
    wxProgressOwner owner(frame);
    progressBox box("Brevane", &owner);
    ASSERT_EQ(box.start("Printing", 0, 0, 1), 0);
    dialog* shown = progressBox::boxDialog();
    ASSERT_NE(shown, nullptr);
    wxDialog* window = wxDialogHost::windowOf(*shown);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_FALSE(frame->IsEnabled());
    EXPECT_EQ(window->GetTitle(), "Brevane");
    EXPECT_EQ(box.setPercent(40), progress::running);
    auto* gauge = dynamic_cast<wxGauge*>(window->FindWindow(progress::bar));
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->GetValue(), 40);
    EXPECT_FALSE(window->FindWindow(progress::percentText)->IsShown());

    auto* cancel = dynamic_cast<wxButton*>(window->FindWindow(progress::cancelButton));
    ASSERT_NE(cancel, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, cancel->GetId());
    click.SetEventObject(cancel);
    cancel->GetEventHandler()->AddPendingEvent(click);
    EXPECT_EQ(box.setPercent(50), progress::cancelled);
    EXPECT_EQ(progressBox::boxDialog(), nullptr);
    EXPECT_TRUE(frame->IsEnabled());

    // A second box opens where the first one was.
    int x = 0, y = 0;
    ASSERT_TRUE(progressBox::position(x, y));
    ASSERT_EQ(box.start("Again", 10, 0, 0), 0);
    wxDialog* second = wxDialogHost::windowOf(*progressBox::boxDialog());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPosition(), wxPoint(x, y));
    EXPECT_EQ(dynamic_cast<wxStaticText*>(second->FindWindow(progress::percentText))->GetLabel(), "  10%");
    box.finish();
    EXPECT_TRUE(frame->IsEnabled());
    box.release();
    frame->Destroy();
    wxYield();
    removeWxDialogs();
}

// A list box with tab stops: each row's second piece starts at the stop, however long the
// first; a click on a row reaches the dialog as the plain list box's does.
class tabbedListDialog : public dialog {
public:
    const dialogTemplate& getTemplate() const override {
        static const dialogTemplate t = [] {
            dialogTemplate d;
            d.title = "Columns";
            d.width = 200;
            d.height = 120;
            d.controls.push_back(templateControl(601, controlKind::label, "Name\tNo.", 10, 6, 180, 10));
            d.controls.back().withTabStops({60});
            d.controls.push_back(templateControl(401, controlKind::listBox, "", 10, 18, 180, 80));
            d.controls.back().withTabStops({60}).multiple = true;
            return d;
        }();
        return t;
    }
    int onInitDialog() override {
        listAdd(401, "A\tB");
        listAdd(401, "WWWWWWWW\tC");
        return 0;
    }
    int onCommand(int id, int code) override {
        if (id == 401)
            commands.push_back(code);
        return dialog::onCommand(id, code);
    }
    std::vector<int> commands;
};

TEST(WxDialogHost, ListBoxColumnsStartAtTheirTabStops) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    wxInitAllImageHandlers();
    tabbedListDialog dlg;
    int stop = 0, firstWidth = 0, rowHeight = 0;
    std::vector<int> darkColumns[2]; // per row: the x of the leftmost dark pixel past the first piece
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        auto* list = window ? dynamic_cast<wxVListBox*>(window->FindWindow(401)) : nullptr;
        if (list) {
            test::letWindowsSettle();
            stop = window->ConvertDialogToPixels(wxPoint(60, 0)).x;
            firstWidth = list->GetTextExtent("WWWWWWWW").x;
            rowHeight = list->GetCharHeight() + 4;
            const wxSize size = list->GetClientSize();
            wxBitmap bitmap(size);
            {
                wxMemoryDC memory(bitmap);
                wxClientDC client(list);
                memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
            }
            const wxImage image = bitmap.ConvertToImage();
            test::photographClient(*window, tsn::test::artefactDir() / "tabbed_list.png");
            // Row 0: the second piece is the first ink past the narrow "A"; row 1 past "WWWWWWWW".
            const int from[2] = {3 + list->GetTextExtent("A").x + 2, 3 + firstWidth + 2};
            for (int row = 0; row < 2; ++row)
                for (int x = from[row]; x < size.x; ++x) {
                    bool ink = false;
                    for (int y = row * rowHeight; y < (row + 1) * rowHeight && y < size.y; ++y)
                        ink = ink || image.GetRed(x, y) < 128;
                    if (ink) {
                        darkColumns[row].push_back(x);
                        break;
                    }
                }
            win::moveToScreen(list->ClientToScreen(wxPoint(20, rowHeight + rowHeight / 2)));
            test::letWindowsSettle(2);
            win::clickAtScreen(wxGetMousePosition());
            test::letWindowsSettle();
        }
        dlg.command(dlgid::ok);
        if (dlg.ended())
            window->EndModal(dlg.result);
    });
    dlg.run();
    removeWxDialogs();
    ASSERT_GT(stop, 0) << "the list is a column list";
    ASSERT_EQ(darkColumns[0].size(), 1u);
    ASSERT_EQ(darkColumns[1].size(), 1u);
    // "B" begins at the stop (give or take its side bearing), not after "A".
    EXPECT_NEAR(darkColumns[0][0], 3 + stop, 3);
    // With "WWWWWWWW" past the stop the second piece moves on to the next stop, never onto the first.
    EXPECT_GE(darkColumns[1][0], 3 + std::max(stop, firstWidth));
    EXPECT_EQ(dlg.controls().at(401).selections, std::vector<int>{1});
    EXPECT_EQ(dlg.commands, std::vector<int>{notifycode::selectionChange});
}

// A combo box's template height counts its drop-down list; the window draws the box one line tall
// and the text below it stays visible. An entry the dialog chose shows in the box.
class comboDialog : public dialog {
public:
    const dialogTemplate& getTemplate() const override {
        static const dialogTemplate t = [] {
            dialogTemplate d;
            d.title = "Combo";
            d.width = 160;
            d.height = 120;
            d.controls.push_back(templateControl(1001, controlKind::comboBox, "", 10, 10, 140, 90));
            d.controls.push_back(templateControl(601, controlKind::label, "Below", 10, 30, 140, 10));
            return d;
        }();
        return t;
    }
    int onInitDialog() override {
        listAdd(1001, "R1");
        listAdd(1001, "C2");
        listSelect(1001, 1);
        return 0;
    }
};

TEST(WxDialogHost, AComboBoxIsOneLineTallWhateverItsDropDown) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    wxInitAllImageHandlers();
    comboDialog dlg;
    wxRect box, label;
    int lineHeight = 0;
    std::string shown;
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        wxWindow* combo = window ? window->FindWindow(1001) : nullptr;
        wxWindow* below = window ? window->FindWindow(601) : nullptr;
        if (combo && below) {
            test::letWindowsSettle();
            box = combo->GetRect();
            label = below->GetRect();
            lineHeight = combo->GetCharHeight();
            if (auto* cb = dynamic_cast<wxComboBox*>(combo))
                shown = cb->GetValue().utf8_string();
            test::photographClient(*window, tsn::test::artefactDir() / "combo_box.png");
        }
        dlg.command(dlgid::cancel);
        if (dlg.ended())
            window->EndModal(dlg.result);
    });
    dlg.run();
    removeWxDialogs();
    ASSERT_GT(lineHeight, 0);
    EXPECT_LT(box.height, 4 * lineHeight) << "drawn one line tall, not as tall as its drop-down";
    EXPECT_FALSE(box.Intersects(label)) << "the text below the box stays visible";
    EXPECT_EQ(shown, "C2");
}

} // namespace
} // namespace capture
