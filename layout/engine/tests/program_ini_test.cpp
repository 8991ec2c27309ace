/*
 * Checks the text of fatal errors and the cursor, layer, cancel and command calls, which all work
 * on the shared engine() state or on the headless host that records posted commands.
 */
#include "engine_fixture.h"

#include "pcb/engine_state.h"
#include "pcb/program_ini.h"

namespace {

class EngineServices : public pcbtest::EngineFixture {
protected:
    void TearDown() override {
        // A test leaves pointers to its own local window in the engine state, so the state is
        // replaced before another test can follow them.
        pcb::engine() = pcb::EngineState();
        pcbtest::EngineFixture::TearDown();
    }
};

TEST_F(EngineServices, FatalMessageWritesSevenDigitsWithAPoint) {
    // The code is split at the thousands: 32908 gives 32 and 908, padded to four and three digits.
    EXPECT_EQ(pcb::fatalMessage(32908, "Cannot find LAYOUT.CTL"), "Error code 0032.908 (Cannot find LAYOUT.CTL)");
    EXPECT_EQ(pcb::fatalMessage(2160760, ""), "Error code 2160.760");
    EXPECT_EQ(pcb::fatalMessage(5, ""), "Error code 0000.005");
}

TEST_F(EngineServices, CursorLayersAndTools) {
    pcb::USetCursor(4);
    EXPECT_EQ(pcb::USetCursor(9), 4) << "9 applies the current code again";
    EXPECT_EQ(pcb::USetCursor(0), 4);
    EXPECT_EXIT(pcb::USetCursor(10), ::testing::ExitedWithCode(6), "");

    pcb::TextBlock block;
    int view = 0;
    block.window = &view;
    pcb::EngineWindow window;
    window.textBlock = &block;
    window.layer = 1;
    pcb::engine().currentWindow = &window;
    pcb::SetCurrentLayer(1);
    EXPECT_EQ(window.secondLayer, 0) << "the current layer again changes nothing";
    pcb::SetCurrentLayer(2);
    EXPECT_EQ(window.layer, 2);
    EXPECT_EQ(window.secondLayer, 1);

    // Static, because a lambda that captures nothing is needed for the plain function pointer.
    static int cancelled = 0;
    pcb::engine().toolCallback = [](int command) { return cancelled = command, 1; };
    block.prompt[0] = 'x';
    pcb::UCancelTool();
    EXPECT_EQ(cancelled, pcb::CmdCancel);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    EXPECT_EQ(block.prompt[0], 0);
    pcb::UPostCommand(0x17530);
    EXPECT_EQ(pcb::headlessHost().posted.back(), 0x7530) << "the command's low 16 bits";
}

} // namespace
