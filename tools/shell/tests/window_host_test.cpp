#include "toolshell/status_lines.h"
#include "toolshell/tool_shell.h"
#include "toolshell_ui/window_host.h"

#include "platform/message_box.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>
#include <wx/toplevel.h>

namespace {

using namespace toolshell;

wxTopLevelWindow* toolWindow() {
    for (wxWindow* w : wxTopLevelWindows)
        if (w->GetLabel() == "Window Tool")
            return static_cast<wxTopLevelWindow*>(w);
    return nullptr;
}

struct WindowRun {
    bool windowShown = false;
    std::vector<platform::MessageBoxRequest> boxes;
    int status = -1;
};

WindowRun runWithWindow(const char* switchArgument) {
    WindowRun run;
    const char* args[] = {"Tool", switchArgument};
    const auto job = [&run] {
        // The toolkit routes boxes to dialogs while it is up: take them over for the test.
        platform::setMessageBoxSink([&run](const platform::MessageBoxRequest& box) {
            run.boxes.push_back(box);
            return platform::MbResult::Ok;
        });
        wxTopLevelWindow* window = toolWindow();
        run.windowShown = window && window->IsShown();
        UStatusLine(3, "drawn into the window");
        return int32_t(1);
    };
    run.status =
        ToolMain(ToolDefinition{"Window Tool", job}, switchArgument ? 2 : 1, args, ui::makeWindowHost);
    return run;
}

TEST(WindowHost, WindowAndCompletionBoxWithoutBatchOrCloseSwitch) {
    tsn::test::TempDir work("window-host-", true);
    const WindowRun plain = runWithWindow(nullptr);
    EXPECT_EQ(plain.status, ExitSuccess);
    EXPECT_TRUE(plain.windowShown);
    ASSERT_EQ(plain.boxes.size(), 1u);
    EXPECT_EQ(plain.boxes[0].text, "Processing completed");
    EXPECT_EQ(plain.boxes[0].caption, "Window Tool");
    EXPECT_EQ(toolWindow(), nullptr); // gone with the job

    const WindowRun closing = runWithWindow("-k");
    EXPECT_FALSE(closing.windowShown);
    EXPECT_TRUE(closing.boxes.empty());
}

} // namespace
