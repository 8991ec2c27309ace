// Find in the program's window under Xvfb: the Find dialog as a window (looked at in a
// screenshot), a designator typed into it, OK pressed; the part is selected and the status line
// counts it.
#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/editor/find_replace.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/wx_status_bar.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "window_walk.h"
#include <tsn_test/support.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// Fills the Find dialog once it is up, takes its picture and presses OK.
void answerFind(const std::string& property, const std::string& value, bool& looked, int triesLeft = 200) {
    wxTheApp->CallAfter([&looked, property, value, triesLeft] {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* d = dynamic_cast<wxDialog*>(top);
            if (!d || !d->IsModal() || d->GetTitle() != "Find")
                continue;
            auto* name = dynamic_cast<wxComboBox*>(d->FindWindow(findid::property1));
            auto* text = dynamic_cast<wxTextCtrl*>(d->FindWindow(findid::value1));
            auto* ok = dynamic_cast<wxButton*>(d->FindWindow(dlgid::ok));
            if (!name || !text || !ok)
                return;
            name->SetValue(wxString::FromUTF8(property));
            text->SetValue(wxString::FromUTF8(value));
            d->Update();
            settle(5);
            clientShot(*d, tsn::test::artefactDir() / "find_dialog.png");
            looked = true;
            wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
            click.SetEventObject(ok);
            ok->GetEventHandler()->ProcessEvent(click);
            return;
        }
        if (triesLeft > 0)
            answerFind(property, value, looked, triesLeft - 1);
    });
}

TEST(findWindow, FindTypedIntoItsDialogSelectsThePart) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    auto sinkWas = platform::setMessageBoxSink(platform::unattendedAnswer);
    const std::string backupWas = cfg::BACKUP.c_str();
    wxImage::AddHandler(new wxPNGHandler);
    installWxDialogs();
    {
        tsn::test::TempDir dir;
        CVschedApp app;
        CMainFrame* frame = nullptr;
        CChildFrame* child = openPreampWindow(app, dir.path(), frame);
        ASSERT_NE(child, nullptr);
        bool looked = false;
        answerFind("REFDES", "R2", looked);
        frame->ProcessCommand(toolkitId(editcmd::find));
        settle();
        EXPECT_TRUE(looked) << "the Find dialog came up";
        editorBinding* editor = editorOf(*child);
        ASSERT_NE(editor, nullptr);
        const auto& picked = editor->act().getState()->selection.items;
        ASSERT_EQ(picked.size(), 1u);
        EXPECT_STREQ(picked[0]->attrs->valueOfKind(akREFDES), "R2");
        EXPECT_EQ(frame->statusBar().model().prompt(), "1 item(s) selected");
        clientShot(child->drawWindow(), tsn::test::artefactDir() / "find_selected.png");
        frame->ProcessCommand(toolkitId(framecmd::appExit));
        settle();
    }
    cfg::BACKUP.set(backupWas.c_str());
    platform::setMessageBoxSink(sinkWas);
}

} // namespace
} // namespace capture
