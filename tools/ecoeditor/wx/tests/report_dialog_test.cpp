// The report dialog in a real window under Xvfb: it lists the report, its buttons answer, and
// an ECO with errors can only be discarded; the About box shows its texts.
#include "ecoeditor_wx/report_dialog.h"

#include "platform/ui/toolkit.h"
#include "tsn_test/support.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <gtest/gtest.h>

namespace {

using ecoeditor::wxui::ReportDialog;

// Delivers the click synchronously through the button's handlers and up to the dialog. The id
// matters: the dialog uses it to choose the code it ends with, wxID_OK or wxID_CANCEL.
void pressButton(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// The text of the About box that is open, and closes it.
std::string readAndCloseAbout() {
    // The report dialog is in this list too while the About box is open, so the title picks out
    // the right one.
    for (wxWindow* w : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(w);
        if (!dialog || dialog->GetTitle() != ecoeditor::AboutCaption)
            continue;
        std::string text;
        for (wxWindow* child : dialog->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                text = label->GetLabel().utf8_str();
        // Ends the nested modal loop, which lets showAbout return to the test's callback. The
        // label has already been copied by then.
        dialog->EndModal(wxID_OK);
        return text;
    }
    return "no About box";
}

TEST(ReportDialogWindow, ListsTheReportAndAnswersWithItsButtons) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    tsn::test::TempDir work{"ecoeditor-wx-"};
    const std::string path = (work / "board.LIS").string();
    tsn::test::writeFile(path, "EcoEditor Report\nAdding component R1\n*EOF*\nNo errors found\n");

    const struct {
        const char* what;
        bool errors;
        bool pressAccept;
        bool accepted;
    } cases[] = {{"accept", false, true, true}, {"discard", false, false, false}, {"errors", true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool shown = false;
        std::string about;
        // This call blocks until the callback presses a button, so the checks on the live dialog
        // have to be made inside the callback.
        const bool accepted = ecoeditor::wxui::runReportDialog(path, c.errors, [&](ReportDialog& d) {
            shown = true;
            EXPECT_EQ(d.GetTitle(), "EcoEditor");
            // Four report lines plus the path line in front, so index 2 is the second line of the
            // report.
            ASSERT_EQ(d.list()->GetCount(), 5u);
            EXPECT_EQ(d.list()->GetString(0), "This report was written to file '" + path + "'");
            EXPECT_EQ(d.list()->GetString(2), "Adding component R1");
            EXPECT_EQ(d.acceptButton()->GetLabel(), "Accept this ECO");
            EXPECT_EQ(d.discardButton()->GetLabel(), "Discard this ECO");
            EXPECT_EQ(d.acceptButton()->IsEnabled(), !c.errors);
            // Must be queued before showAbout, which blocks in its own modal loop: the queued call
            // runs inside that loop and closes the box. In the opposite order nothing would close
            // it and the test would hang.
            d.CallAfter([&about] { about = readAndCloseAbout(); });
            d.showAbout();
            pressButton(c.pressAccept ? d.acceptButton() : d.discardButton());
        });
        // Checks that the callback really ran; otherwise its expectations would be skipped
        // unnoticed.
        EXPECT_TRUE(shown);
        EXPECT_EQ(about, "EcoEditor Version 1.0");
        EXPECT_EQ(accepted, c.accepted);
    }
}

} // namespace
