// Cross-probing with both programs' windows open under Xvfb: NimbPCB shows the board, NimbCapture
// the schematic; a part named by the schematic side is selected on the board, the board's
// selection is selected in the schematic's window, and a device located through the hierarchy
// opens its child schematic with it selected (the screen is photographed each time).
#include "companion/link.h"

#include "../../tests/program_session.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
namespace win = tsn::test::window;
using namespace companion;

bool waitForRegistration(const std::string& name) {
    return win::settleUntil([&] { return findCompanionApp(name); });
}

// The whole screen, both programs' windows on it, kept as a picture.
void photograph(const std::string& name) {
    win::saveShot(win::grabScreen(wxRect(0, 0, 1280, 1024)), name);
}

TEST(CrossProbeWindows, BothProgramsSelectWhatTheOtherNames) {
    tsn::test::TempDir dir;
    ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    fs::create_directory(dir / "run");
    ::chmod((dir / "run").c_str(), 0700);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    for (const char* copy : {"board", "schematic"})
        fs::copy(fs::path(TSN_FLOW_BOARD).parent_path(), dir / copy, fs::copy_options::recursive);
    const std::string board = (dir / "board" / "top.qel").string();
    const std::string sch = (dir / "schematic" / "top.sch").string();

    programSession layout({NIMBPCB, board});
    ASSERT_TRUE(waitForRegistration("Wendaro")) << layout.terminate() << layout.output();
    // The schematic side names J1 (a headless NimbCapture on a copy of the design, since the
    // window holds its own copy locked).
    const tsn::test::ToolResult probe = tsn::test::runTool(
        {"env", "-u", "DISPLAY", NIMBCAPTURE, "--cross-probe", "J1", (dir / "board" / "top.sch").string()});
    EXPECT_NE(probe.output.find("cross-probed: J1"), std::string::npos) << probe.output;
    EXPECT_EQ(layout.waitForLine("selected"), "selected: J1") << layout.output();
    photograph("cross_probe_board.png");

    programSession capture({NIMBCAPTURE, sch});
    ASSERT_TRUE(waitForRegistration("Brevane")) << capture.terminate() << capture.output();
    // The board's selection reaches the schematic window's program.
    const linkReply reply =
        sendRequest("Brevane", "Select \"" + board + "\" \"COMPONENT J1\" OK", std::chrono::seconds(10));
    EXPECT_TRUE(reply.delivered) << reply.text;
    EXPECT_EQ(reply.text, "1");
    EXPECT_EQ(capture.waitForLine("selected"), "selected: " + sch + ": J1") << capture.output();
    // ... and the schematic's window holds it selected, zoomed to it.
    EXPECT_EQ(capture.waitForLine("window"), "window: " + sch + ", page 1, 1 item(s) selected")
        << capture.output();
    photograph("cross_probe_schematic.png");

    // A device below a hierarchical part: its child schematic opens in a window of its own with
    // the wires at the pin selected, the part with them.
    const linkReply located =
        sendRequest("Brevane", "Locate DEVICE x \"" + sch + "\" X1.R2:2", std::chrono::seconds(10));
    EXPECT_TRUE(located.delivered) << located.text;
    const std::string amp = (dir / "schematic" / "amp.sch").string();
    const std::string shown = capture.waitForLine("window");
    EXPECT_EQ(shown.rfind("window: " + amp + ", page 1, ", 0), 0u) << shown << capture.output();
    EXPECT_EQ(shown.find(", 1 item(s)"), std::string::npos) << "the part and its wires: " << shown;
    photograph("locate_in_child.png");

    layout.terminate();
    capture.terminate();
}

} // namespace
