/*
 * Drives real windows on a display: one test takes a frame through its life, the other raises a
 * message box inside a modal dialog and checks which window became its parent. The second swaps
 * the message box sink while it runs, records parents through a modal hook and dismisses the box
 * with a simulated key.
 */
#include "platform/ui/toolkit.h"

#include "platform/message_box.h"

#include <tsn_test/window.h>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

TEST(Toolkit, AFrameIsCreatedShownAndDestroyed) {
    ASSERT_TRUE(platform::ui::displayAvailable()) << "this test runs under Xvfb";
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "NimbPCB");
    frame->SetSize(320, 200);
    frame->Show();
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "NimbPCB");
    EXPECT_TRUE(frame->Destroy());
}

// A box raised while a modal dialog is open belongs to that dialog (it is the box's parent), so
// that the dialog stands over its frame again when the box is gone.
TEST(Toolkit, AMessageBoxOverAModalDialogBelongsToTheDialog) {
    namespace win = tsn::test::window;
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "NimbCapture");
    frame->SetSize(400, 300);
    frame->Show();
    auto* outer = new wxDialog(frame, wxID_ANY, "Display Preferences", wxDefaultPosition, wxSize(300, 200));
    // The former sink is kept so that it can be put back at the end.
    const platform::MessageBoxSink was = platform::setMessageBoxSink({});
    platform::ui::installMessageBoxDialogs();
    struct Boxes : wxModalDialogHook {
        std::vector<wxWindow*> parents;
        int Enter(wxDialog* d) override {
            parents.push_back(d->GetParent());
            // wxID_NONE lets the dialog run normally; another value would become its result
            // without showing it.
            return wxID_NONE;
        }
        void Exit(wxDialog*) override {}
    } boxes;
    struct Enter : wxTimer {
        void Notify() override { wxUIActionSimulator().Char(WXK_RETURN); }
    } enter;
    win::DialogAnswer answer([&](wxDialog& d) {
        // Registered only once the outer dialog is running, so the message box is the one entry
        // recorded.
        boxes.Register();
        // The timer must start first, since messageBox blocks until answered; it repeats every 300
        // ms, so a Return sent too early is followed by another.
        enter.Start(300);
        platform::MessageBoxRequest request;
        request.text = "Font size in inch must be between 0.01 and 22.75.";
        (void)platform::messageBox(request);
        enter.Stop();
        boxes.Unregister();
        d.EndModal(wxID_OK);
    });
    outer->ShowModal();
    EXPECT_TRUE(answer.answered());
    ASSERT_EQ(boxes.parents.size(), 1u);
    EXPECT_EQ(boxes.parents[0], outer);
    platform::setMessageBoxSink(was);
    outer->Destroy();
    frame->Destroy();
}
