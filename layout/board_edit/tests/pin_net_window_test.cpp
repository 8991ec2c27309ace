// The pin/net dialog as NimbPCB shows it: the form in a real dialog under Xvfb, pins typed and
// OK pressed as a designer does; a refused OK keeps the dialog open with its message.
#include "board_fixture.h"
#include "tsn_test/window.h"

#include "pcb/board_edit/footprint_pick.h"
#include "pcb/board_edit/net_commands.h"
#include "pcb/board_edit/pin_net_dialog.h"
#include "pcb/board_edit/via_assign.h"
#include "pcb/edit/wx/edit_dialog_window.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "boarddb/edit_store.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/textctrl.h>

namespace win = tsn::test::window;

namespace boardtest {
namespace {

using namespace pcb::pinnetctl;

// Drives real modal dialogs the way a designer would and checks the design afterwards. The fixture
// points the edit dialogs at a wx host and collects the text of message boxes instead of showing
// them. A test first sets the host's whileShown callback and then runs the command that opens the
// dialog, since the call does not come back until the dialog closes. Inside the callback, controls
// are found by id, filled in, and OK is sent straight to the button's event handlers.
void press(wxDialog& d, int id) {
    wxWindow* button = d.FindWindow(id);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->HandleWindowEvent(click);
}

class PinNetWindowTest : public BoardFixture {
protected:
    platform::ui::ToolkitSession session;
    pcb::wxui::WxEditDialogHost windows;
    std::vector<std::string> boxes;
    // Installed while the fixture is constructed, with the earlier sink kept for TearDown. Each
    // request is recorded and answered at once, so a message cannot block the run.
    platform::MessageBoxSink before =
        platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    void SetUp() override {
        BoardFixture::SetUp();
        pcb::setEditDialogHost(&windows);
    }
    void TearDown() override {
        // The host is a member of this fixture, so the global pointer has to be cleared before the
        // fixture is destroyed.
        pcb::setEditDialogHost(nullptr);
        platform::setMessageBoxSink(before);
        BoardFixture::TearDown();
    }
};

TEST_F(PinNetWindowTest, PinsTypedInTheDialogJoinTheNetAndAWrongWordKeepsItOpen) {
    ASSERT_TRUE(session.ok());
    newDesign();
    const int a = part("A", 0, 0), b = part("B", 0, 5000);
    part("C", 0, 10000);
    const int n = net("N");
    // Only A.1 and B.1 are joined here. C has no connection, so its pins can reach the net only
    // through the dialog.
    conn(n, a, 1, b, 1, {{0, 0, 0}, {0, 5000, 0}});
    hold(11, {n});
    bool stayedOpen = false;
    windows.whileShown = [&](pcb::wxui::EditFormWindow& w) {
        auto* pins = dynamic_cast<wxTextCtrl*>(w.control(Pins));
        if (pins) {
            // C.1 exists but X.4 does not. The saved groups at the end cannot show whether C.1 was
            // taken on this try, because the second try names it again.
            pins->SetValue("C.1 X.4");
            win::saveShot(win::clientShot(w), "pin_net_dialog.png");
            press(w, wxID_OK);
            // Read straight after the press: still modal means that the refused OK did not end the
            // dialog.
            stayedOpen = w.IsModal();
            // The lower-case c.1 is accepted and saved as C.1.
            pins->SetValue("c.1 C.2");
            press(w, wxID_OK);
        }
        if (w.IsModal()) // a failed step must not leave the test hanging
            w.EndModal(wxID_CANCEL);
    };
    EXPECT_EQ(command(pcb::cmd::Finish), 1);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "X.4 is not a pin of the design.");
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 C.1 C.2\n");
}

TEST_F(PinNetWindowTest, AssignViasAllowsTheCheckedPadstackForTheHeldNet) {
    ASSERT_TRUE(session.ok());
    newDesign();
    const int a = part("A", 0, 0), b = part("B", 0, 5000);
    const int n = net("N");
    conn(n, a, 1, b, 1, {{0, 0, 0}, {0, 5000, 0}});
    hold(11, {n});
    windows.whileShown = [&](pcb::wxui::EditFormWindow& w) {
        // Control 2 is the box for padstack 2. If it is not found, nothing is pressed, the dialog
        // is cancelled below and the checks after the command fail.
        if (auto* second = dynamic_cast<wxCheckBox*>(w.control(2))) {
            second->SetValue(true);
            win::saveShot(win::clientShot(w), "via_assign_dialog.png");
            press(w, wxID_OK);
        }
        if (w.IsModal())
            w.EndModal(wxID_CANCEL);
    };
    EXPECT_EQ(command(pcb::netcmd::AssignVias), 1);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_TRUE(pcb::viaAllowed(n, 2));
    EXPECT_FALSE(pcb::viaAllowed(n, 1));
}

TEST_F(PinNetWindowTest, TheReplaceQuestionOffersReplaceOrRevision) {
    ASSERT_TRUE(session.ok());
    newDesign();
    windows.whileShown = [&](pcb::wxui::EditFormWindow& w) {
        if (auto* choice = dynamic_cast<wxChoice*>(w.control(57463))) {
            // wxChoice counts from zero, so selection 1 is the second entry, which the function
            // reports as 2.
            choice->SetSelection(1);
            win::saveShot(win::clientShot(w), "footprint_replace_question.png");
            press(w, wxID_OK);
        }
        if (w.IsModal())
            w.EndModal(wxID_CANCEL);
    };
    EXPECT_EQ(pcb::FootprintReplaceAsk("R2"), 2);
}

} // namespace
} // namespace boardtest
