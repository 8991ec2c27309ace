// Dialogs the engine builds at run time, shown by the program's host under Xvfb: keys typed and
// clicks reach the owner's call-back as the headless host sends them, Cancel takes nothing, and
// an OK the owner refuses keeps the dialog open with its message.
#include "program_fixture.h"

#include "pcb/messages.h"
#include "pcb/runtime_dialogs.h"
#include "pcb/shell/hooks.h"
#include "pcb/shell/wx/runtime_dialog_window.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/imagpng.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace {

namespace dlg = pcb::dlg;
namespace win = tsn::test::window;
// Leave the number after kWidth and kLayer free when adding controls: the tests find the edit at
// kWidth + 1 and the drop list at kLayer + 1, while the call-back is sent the plain ids. Buttons
// are found under their own id.
constexpr int kNote = 100, kWidth = 200, kKeep = 300, kGroup = 56325, kSegment = 310, kNet = 311,
              kLayer = 400, kNested = 500;

// The call-back is a plain function with no context argument, so what it learns goes into this one
// global. The starting values are ones an accepted OK does not leave in the tests, so "unset" or
// -1 afterwards means the OK branch never stored anything.
struct Seen {
    std::vector<unsigned> codes;
    std::string width = "unset";
    int keep = -1, net = -1, layer = dlg::NoSelection;
    bool refuseZero = false;
    int nestedResult = -1;
} seen;

int runNested();

// Each code is recorded before it is handled, so a refused OK also shows in the list. Returning 0
// to Ok refuses it and keeps the dialog open; every other path returns 1.
int owner(unsigned code) {
    seen.codes.push_back(code);
    if (code == dlg::Init) {
        pcb::UDlgComboAdd(kLayer, "Top", 1);
        pcb::UDlgComboAdd(kLayer, "Bottom", 2);
        pcb::UDlgSetText(kLayer, "Top");
        pcb::UDlgSetFocus(kWidth);
    } else if (code == dlg::Ok) {
        // The refusal comes before any value is stored: with "0" typed, seen.width is still
        // "unset" when the dialog goes on.
        if (seen.refuseZero && pcb::UDlgGetText(kWidth) == "0") {
            pcb::UMessageInfo("The width must be above zero.");
            return 0;
        }
        seen.width = pcb::UDlgGetText(kWidth);
        seen.keep = pcb::UDlgGetCheck(kKeep);
        seen.net = pcb::UDlgGetCheck(kNet);
        // This is the number given to UDlgComboAdd, not the row: Bottom is row 1 but stores 2.
        seen.layer = pcb::UDlgComboGetData(kLayer);
    } else if (code == unsigned(kNested)) {
        // The inner dialog runs from start to end inside this call, so the outer call-back has not
        // returned while it is open.
        seen.nestedResult = runNested();
    }
    return 1;
}

// Takes whatever it is sent and records nothing, so the inner dialog's codes do not mix with the
// outer's in seen.codes.
int nestedOwner(unsigned) {
    return 1;
}

int runNested() {
    pcb::UDlgCreate(nestedOwner, 0, "Inner");
    pcb::UDlgAddLabel(0x40, kNote, "Inner dialog", 0, 1);
    return pcb::UDlgRun();
}

// The sample: a label, a number field, a check box, two radio buttons in a titled group, a drop
// list and a button of the owner's.
int runSample() {
    // UDlgCreate comes first and UDlgRun last; the calls between add to the dialog just created.
    // The result is 1 after OK and 0 after Cancel.
    pcb::UDlgCreate(owner, 0, "Track Width");
    pcb::UDlgAddLabel(0x40, kNote, "Width of the selected track", 0, 1);
    pcb::UDlgAddEdit(0, kWidth, 0, 8, "", 12, 1);
    pcb::UDlgSetLabel(kWidth, "&Width", kWidth);
    pcb::UDlgAddButton(dlg::CheckBox, kKeep, 0, 0, 1);
    pcb::UDlgSetLabel(kKeep, "&Keep angles", kKeep);
    pcb::UDlgBeginGroup(kGroup, 0, 1);
    // Segment starts chosen and Net does not, so a test that finds Net set knows its own click or
    // key did it.
    pcb::UDlgAddButton(dlg::Radio, kSegment, 0, 1, 1);
    pcb::UDlgSetLabel(kSegment, "&Segment", kSegment);
    pcb::UDlgAddButton(dlg::Radio, kNet, 0, 0, 1);
    pcb::UDlgSetLabel(kNet, "&Net", kNet);
    pcb::UDlgEndGroup();
    pcb::UDlgAddCombo(dlg::DropList, kLayer, "&Layer", 16, 4, 0, 1);
    pcb::UDlgAddButton(dlg::Push, kNested, 0, 0, 1);
    pcb::UDlgSetLabel(kNested, "&More...", kNested);
    return pcb::UDlgRun();
}

// Gives null when the id has no widget or one of another type, so callers test the pointer. A
// dialog that is not a RuntimeDialogWindow throws std::bad_cast instead.
template <class T> T* control(wxDialog& d, int id) {
    auto* w = dynamic_cast<pcb::wxui::RuntimeDialogWindow&>(d).widgetOfId(id);
    return dynamic_cast<T*>(w);
}

void clickOn(wxWindow* w) {
    win::clickAt(*w, wxPoint(w->GetSize().x / 2, w->GetSize().y / 2));
}

// The field opens holding 12, so its text is selected first and the typing replaces it; otherwise
// the new digits would join the old ones.
void typeInto(wxTextCtrl* field, const std::string& text) {
    field->SetFocus();
    pcb::wxui::settleWindows(3);
    field->SelectAll();
    win::typeText(text.c_str());
    pcb::wxui::settleWindows(5);
}

class RuntimeDialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.ok());
        // The global outlives each test: without this, refuseZero or the codes of an earlier test
        // would carry over.
        seen = Seen{};
        // The sink answers OK at once, so a message from the call-back cannot block the run. It
        // captures this fixture, which is why TearDown puts the former sink back.
        before = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::MbResult::Ok;
        });
        pcb::setHost(&engineHost);
    }
    void TearDown() override {
        pcb::setHost(nullptr);
        platform::setMessageBoxSink(before);
    }
    // A driver that failed leaves the dialog open: it ends here so that the run goes on.
    static void closeIfOpen(wxDialog& d) {
        // A dialog that OK or Esc has already ended is no longer modal, and EndModal may only be
        // called on one that is.
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    }
    // The order of these members matters: the toolkit session is made before the shell and
    // destroyed after it, and engineHost is built on shell.
    platform::ui::ToolkitSession session;
    pcb::wxui::WxShellHost shell;
    pcb::ShellEngineHost engineHost{shell};
    platform::MessageBoxSink before;
    std::vector<std::string> boxes;
};

TEST_F(RuntimeDialogWindowTest, KeysAndClicksReachTheCallBackAndOkClosesIt) {
    // Stays false when a control is missing or starts with the wrong value, so the driver skips
    // its steps and the test fails at ASSERT_TRUE(built).
    bool built = false;
    shell.whileDialogShown = [&](wxDialog& d) {
        pcb::wxui::settleWindows();
        auto* width = control<wxTextCtrl>(d, kWidth + 1);
        auto* keep = control<wxCheckBox>(d, kKeep);
        auto* net = control<wxRadioButton>(d, kNet);
        auto* layer = control<wxChoice>(d, kLayer + 1);
        auto* ok = dynamic_cast<wxButton*>(d.FindWindow(wxID_OK));
        built = width && keep && net && layer && ok && width->GetValue() == "12" &&
                layer->GetSelection() == 0 && control<wxRadioButton>(d, kSegment)->GetValue();
        if (built) {
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                wxImage::AddHandler(new wxPNGHandler);
            wxImage shot = pcb::wxui::clientShot(d);
            shot.SaveFile((tsn::test::artefactDir() / "runtime_dialog.png").string(), wxBITMAP_TYPE_PNG);
            typeInto(width, "25");
            clickOn(keep);
            clickOn(net);
            layer->SetSelection(1);
            // SetSelection changes the row without sending an event, so the choice event a user's
            // pick would cause is made and sent by hand.
            wxCommandEvent chosen(wxEVT_CHOICE, layer->GetId());
            chosen.SetEventObject(layer);
            chosen.SetInt(1);
            layer->ProcessWindowEvent(chosen);
            clickOn(ok);
        }
        closeIfOpen(d);
    };
    EXPECT_EQ(runSample(), 1);
    ASSERT_TRUE(built);
    EXPECT_EQ(seen.width, "25");
    EXPECT_EQ(seen.keep, 1);
    EXPECT_EQ(seen.net, 1);
    EXPECT_EQ(seen.layer, 2);
    ASSERT_FALSE(seen.codes.empty());
    EXPECT_EQ(seen.codes.front(), dlg::Init);
    EXPECT_EQ(seen.codes.back(), dlg::Ok);
    // Only the presence of these codes is checked, not their order or how often they came.
    for (unsigned code : {unsigned(kWidth), unsigned(kKeep), unsigned(kNet), unsigned(kLayer)})
        EXPECT_NE(std::find(seen.codes.begin(), seen.codes.end(), code), seen.codes.end()) << code;
    EXPECT_EQ(pcb::currentDialog(), nullptr);
}

// Enter in the field presses OK: the number typed reaches the call-back although the field was
// never left.
TEST_F(RuntimeDialogWindowTest, EnterTakesTheTypedNumberWithoutLeavingTheField) {
    shell.whileDialogShown = [&](wxDialog& d) {
        pcb::wxui::settleWindows();
        if (auto* width = control<wxTextCtrl>(d, kWidth + 1)) {
            typeInto(width, "40");
            win::pressKey(WXK_RETURN);
            pcb::wxui::settleWindows();
        }
        closeIfOpen(d);
    };
    EXPECT_EQ(runSample(), 1);
    EXPECT_EQ(seen.width, "40");
    EXPECT_EQ(seen.codes.back(), dlg::Ok);
}

TEST_F(RuntimeDialogWindowTest, CancelLeavesTheOwnersValuesAsTheyWere) {
    shell.whileDialogShown = [&](wxDialog& d) {
        pcb::wxui::settleWindows();
        if (auto* width = control<wxTextCtrl>(d, kWidth + 1)) {
            // ChangeValue sends no text event, unlike typing, so the field differs from its
            // starting 12 without the dialog being told through an event.
            width->ChangeValue("99");
            // The key goes to the focused window: the dialog's, also when it is the first
            // window this program shows.
            width->SetFocus();
            pcb::wxui::settleWindows();
            win::pressKey(WXK_ESCAPE);
            pcb::wxui::settleWindows();
        }
        closeIfOpen(d);
    };
    EXPECT_EQ(runSample(), 0);
    // Only the OK branch writes seen.width, so "unset" shows that the 99 was not taken.
    EXPECT_EQ(seen.width, "unset");
    EXPECT_EQ(seen.codes.back(), dlg::Cancel);
    EXPECT_EQ(std::count(seen.codes.begin(), seen.codes.end(), dlg::Ok), 0);
}

TEST_F(RuntimeDialogWindowTest, RefusedOkKeepsTheDialogOpenWithTheOwnersMessage) {
    seen.refuseZero = true;
    bool openAfterRefusal = false;
    shell.whileDialogShown = [&](wxDialog& d) {
        pcb::wxui::settleWindows();
        auto* width = control<wxTextCtrl>(d, kWidth + 1);
        auto* ok = dynamic_cast<wxButton*>(d.FindWindow(wxID_OK));
        if (width && ok) {
            typeInto(width, "0");
            clickOn(ok);
            // Read between the two presses: the second OK, with 7 in the field, ends the dialog
            // and would hide whether the first left it open.
            openAfterRefusal = d.IsModal() && d.IsShown();
            typeInto(width, "7");
            clickOn(ok);
        }
        closeIfOpen(d);
    };
    EXPECT_EQ(runSample(), 1);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(boxes, std::vector<std::string>{"The width must be above zero."});
    EXPECT_EQ(seen.width, "7");
}

// The letters after '&' work with Alt: a label's goes to its field, a check box's ticks it, a
// radio button's chooses it.
TEST_F(RuntimeDialogWindowTest, AltAndTheMarkedLetterReachTheControl) {
    bool fieldFocused = false;
    shell.whileDialogShown = [&](wxDialog& d) {
        pcb::wxui::settleWindows();
        if (auto* ok = dynamic_cast<wxButton*>(d.FindWindow(wxID_OK))) {
            // Init put the focus in the width field, so it is moved away first; otherwise the
            // check after Alt+W would pass without the key doing anything.
            ok->SetFocus();
            pcb::wxui::settleWindows(3);
            win::pressKey('w', wxMOD_ALT);
            pcb::wxui::settleWindows(5);
            // Taken before the next two keys, since they go to other controls and may move the
            // focus.
            fieldFocused = wxWindow::FindFocus() == control<wxTextCtrl>(d, kWidth + 1);
            win::pressKey('k', wxMOD_ALT);
            win::pressKey('n', wxMOD_ALT);
            pcb::wxui::settleWindows(5);
            clickOn(ok);
        }
        closeIfOpen(d);
    };
    EXPECT_EQ(runSample(), 1);
    EXPECT_TRUE(fieldFocused);
    EXPECT_EQ(seen.keep, 1);
    EXPECT_EQ(seen.net, 1);
}

// The owner's button opens a second dialog over the first; each ends on its own.
TEST_F(RuntimeDialogWindowTest, AnOwnersButtonOpensANestedDialogOverTheFirst) {
    std::vector<std::string> titles;
    bool overTheFirst = false;
    // This runs once for each dialog: the call for "Inner" happens while the one for "Track Width"
    // is still in progress, so titles lists the outer first and the title tells which one d is.
    shell.whileDialogShown = [&](wxDialog& d) {
        pcb::wxui::settleWindows();
        titles.push_back(d.GetTitle().ToStdString());
        if (d.GetTitle() == "Inner") {
            overTheFirst = dynamic_cast<pcb::wxui::RuntimeDialogWindow*>(d.GetParent()) != nullptr;
            clickOn(d.FindWindow(wxID_OK));
        } else if (auto* more = control<wxButton>(d, kNested)) {
            clickOn(more);
            pcb::wxui::settleWindows();
            // By now the inner dialog has been ended by its own OK, so this press ends the outer
            // one.
            clickOn(d.FindWindow(wxID_OK));
        }
        closeIfOpen(d);
    };
    EXPECT_EQ(runSample(), 1);
    EXPECT_EQ(titles, (std::vector<std::string>{"Track Width", "Inner"}));
    EXPECT_EQ(seen.nestedResult, 1);
    EXPECT_TRUE(overTheFirst);
}

} // namespace
