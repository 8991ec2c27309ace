// Companion requests in NimbCapture's window, in-process: the layout program's selection is
// selected in the editor of the window that shows the part; while the editor is in the middle
// of a gesture (an area being dragged) the windows count as busy and a request that reaches
// them changes nothing, and once the gesture ends the next one is taken.
#include "capture/companion/dispatcher.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/shell/main_frame.h"
#include "capture/wx_draw_window.h"
#include "tsn_test/window.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>

#include <wx/app.h>

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

namespace fs = std::filesystem;

TEST(CompanionWindows, ASelectionWaitsForAGestureToEnd) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    const platform::MessageBoxSink oldSink = platform::setMessageBoxSink(platform::unattendedAnswer);
    tsn::test::TempDir dir;
    for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
        fs::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, dir / f);
    const std::string top = (dir / "top.sch").string();
    CVschedApp app;
    auto* frame = new CMainFrame(app);
    installEditor(*frame);
    app.setHost(frame);
    frame->SetSize(0, 0, 1000, 760);
    frame->Show();
    ASSERT_TRUE(app.InitInstance({top}));
    win::settle(30);
    CChildFrame* child = frame->activeChild();
    ASSERT_NE(child, nullptr);

    const auto select = [&](const char* reference) {
        return companion::dispatchCommand("Select \"" + top + "\" \"COMPONENT " + reference + "\" OK",
                                          &frame->companionRequests());
    };
    EXPECT_EQ(select("J1").code, 0);
    win::settle();
    EXPECT_EQ(child->commandFacts().items, 1);
    EXPECT_FALSE(frame->companionWindows().editing());

    // An area dragged from an empty corner: the editor is mid-gesture.
    const wxSize client = child->drawWindow().GetClientSize();
    windowInputHandler* editor = child->inputHandler();
    ASSERT_NE(editor, nullptr);
    windowMouse press{windowMouse::kind::leftDown, zpoint{client.x - 10, client.y - 10}, 0, 0};
    editor->onMouse(press);
    windowMouse drag{windowMouse::kind::move, zpoint{client.x - 80, client.y - 60}, 0, 0};
    editor->onMouse(drag);
    win::settle();
    ASSERT_FALSE(child->commandFacts().idle) << "the drag did not start";
    EXPECT_TRUE(frame->companionWindows().editing()) << "the link's pump waits";
    const int heldBefore = child->commandFacts().items;
    select("R9");
    win::settle();
    EXPECT_EQ(child->commandFacts().items, heldBefore) << "the gesture's selection is left alone";
    EXPECT_FALSE(child->commandFacts().idle) << "the gesture goes on";

    windowMouse release{windowMouse::kind::leftUp, zpoint{client.x - 80, client.y - 60}, 0, 0};
    editor->onMouse(release);
    win::settle();
    EXPECT_FALSE(frame->companionWindows().editing());
    EXPECT_EQ(select("R9").code, 0);
    win::settle();
    EXPECT_EQ(child->commandFacts().items, 1);

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
    app.setHost(nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
    platform::setMessageBoxSink(oldSink);
}

} // namespace
} // namespace capture
