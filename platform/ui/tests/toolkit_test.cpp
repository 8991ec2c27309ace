#include "platform/ui/toolkit.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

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
