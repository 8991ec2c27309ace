// The legacy dialogs as windows under Xvfb: the widgets show what the dialog put in its store,
// typed text and a pressed button reach the dialog, and the dialog ends with the button's
// result.
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/wx_dialog_host.h"

#include "platform/ui/toolkit.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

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
        wxUIActionSimulator input;
        input.Text("U7");
        wxYield();
        for (int i = 0; i < 20 && text->GetValue() != "U7"; ++i) {
            wxMilliSleep(10);
            wxYield();
        }
        auto* ok = dynamic_cast<wxButton*>(window->FindWindow(dlgid::ok));
        ASSERT_NE(ok, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
        click.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(edit.run(), dlgid::ok);
    EXPECT_TRUE(looked);
    EXPECT_EQ(edit.text(), "U7");
    EXPECT_GT(mgrEdit1::position.x, -30000) << "the position is remembered";

    mgrEdit1 cancelled("Name:", nullptr, "keep", 20, 0);
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(cancelled);
        ASSERT_NE(window, nullptr);
        window->Close();
    });
    EXPECT_EQ(cancelled.run(), dlgid::cancel);
    EXPECT_EQ(cancelled.text(), "keep");
    removeWxDialogs();
}

} // namespace
} // namespace capture
