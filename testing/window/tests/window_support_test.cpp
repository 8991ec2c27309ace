// The window-test helpers on a small frame of the toolkit: found by title, clicked and typed
// into through the X server, a modal dialog found, and the screen read back.
#include "tsn_test/window.h"

#include "platform/ui/toolkit.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace win = tsn::test::window;

namespace {

struct SmallFrame {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Window helpers");
    wxPanel* red = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(120, 80));
    wxButton* button = new wxButton(frame, wxID_ANY, "Press");
    wxTextCtrl* text = new wxTextCtrl(frame, wxID_ANY);
    int presses = 0;

    SmallFrame() {
        red->SetBackgroundColour(*wxRED);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(red, 0, wxALL, 4);
        column->Add(button, 0, wxALL, 4);
        column->Add(text, 0, wxALL | wxEXPAND, 4);
        frame->SetSizer(column);
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++presses; });
        frame->SetSize(0, 0, 400, 300);
        frame->Show();
    }
    ~SmallFrame() { frame->Destroy(); }
};

} // namespace

TEST(WindowHelpers, FindClickTypeAndGrab) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    SmallFrame shown;
    ASSERT_EQ(win::waitForWindow("Window helpers"), shown.frame);
    EXPECT_EQ(win::findWindow("No such window"), nullptr);

    win::clickAt(*shown.button, wxPoint(10, 10));
    EXPECT_TRUE(win::settleUntil([&] { return shown.presses == 1; }));

    win::clickAt(*shown.text, wxPoint(5, 5));
    win::typeText("R12");
    EXPECT_TRUE(win::settleUntil([&] { return shown.text->GetValue() == "R12"; })) << shown.text->GetValue();

    const wxImage red = win::grabWindow(*shown.red);
    ASSERT_TRUE(red.IsOk());
    EXPECT_EQ(red.GetRed(60, 40), 255);
    EXPECT_EQ(red.GetGreen(60, 40), 0);
    EXPECT_FALSE(win::saveShot(win::grabWindow(*shown.frame), "window_helpers.png").empty());
}

TEST(WindowHelpers, TheOpenModalDialogIsFoundAndClosedFromTheTest) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    SmallFrame shown;
    wxDialog* seen = nullptr;
    wxTheApp->CallAfter([&] {
        seen = win::waitForModalDialog();
        if (seen)
            seen->EndModal(wxID_OK);
    });
    wxDialog dialog(shown.frame, wxID_ANY, "Asked");
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(seen, &dialog);
    EXPECT_EQ(win::openModalDialog(), nullptr);
}
