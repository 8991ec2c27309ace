/*
 * Checks how the engine talks to the user: message boxes, interrupt keys, timed status lines, the
 * prompt and the busy box. A headless host stands in for the screen, keyboard and clock; tests set
 * its answers and keys, call the engine and read back what the host recorded. The interrupt state
 * outlives a single poll, so tests that depend on it start with AskInterruptReset.
 */
#include "engine_fixture.h"

#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"

#include <string>

namespace {

class Messages : public pcbtest::EngineFixture {};

TEST_F(Messages, BoxesAskTheHostOrAnswerYesInABatchRun) {
    auto& h = pcb::headlessHost();
    h.answer = 0;
    EXPECT_EQ(pcb::UAskYesNo("Delete?"), 0);
    EXPECT_EQ(pcb::UAskOkCancel("Go on?"), 0);
    pcb::UMessageInfo("Done.");
    ASSERT_EQ(h.boxes.size(), 3u);
    EXPECT_EQ(h.boxes[0].kind, pcb::BoxKind::YesNo);
    EXPECT_EQ(h.boxes[2].text, "Done.");

    // The host still answers 0 here, so the 1s below come from batch mode itself.
    setBatch(true);
    h.boxes.clear();
    EXPECT_EQ(pcb::UAskYesNo("Delete?"), 1);
    EXPECT_EQ(pcb::UAskOkCancel("Go on?"), 1);
    pcb::UMessageInfo("Done.");
    EXPECT_TRUE(h.boxes.empty());
}

TEST_F(Messages, EscapeInterruptsOnceWith27ThenWith1UntilReset) {
    auto& h = pcb::headlessHost();
    pcb::AskInterruptReset();
    EXPECT_EQ(pcb::AskInterrupt(), 0);
    h.pressKey(pcb::PollKey::Escape);
    // The poll that reads the key answers 27, its character code; later polls answer 1 from the
    // remembered interrupt.
    EXPECT_EQ(pcb::AskInterrupt(), 27);
    EXPECT_EQ(pcb::AskInterrupt(), 1);
    EXPECT_EQ(pcb::AskInterrupt(), 1);
    pcb::AskInterruptReset();
    EXPECT_EQ(pcb::AskInterrupt(), 0);

    h.focused = false;
    h.pressKey(pcb::PollKey::Escape);
    EXPECT_EQ(pcb::AskInterrupt(), 0) << "keys pressed in another program do not interrupt";
    h.focused = true;
    // Reads away the key pressed without focus, so it cannot count now that focus is back.
    pcb::AskInterruptReset();
    h.pressKey(pcb::PollKey::ZoomIn);
    EXPECT_EQ(pcb::AskInterrupt(), 0) << "zoom keys stop only redraws";
    h.pressKey(pcb::PollKey::ZoomOut);
    EXPECT_EQ(pcb::AskPaintInterrupt(), 27);
    h.pressKey(pcb::PollKey::F9);
    pcb::AskInterruptReset();
    EXPECT_EQ(pcb::AskInterrupt(), 0);
    EXPECT_EQ(h.flashes, 0) << "the reset read F9 away";
    h.pressKey(pcb::PollKey::F9);
    pcb::AskInterrupt();
    EXPECT_EQ(h.flashes, 10);
}

TEST_F(Messages, TimedStatusWaitsOrStopsAfterEscape) {
    auto& h = pcb::headlessHost();
    // A host left with its own clock ends a timed wait too (it never stood still).
    pcb::HeadlessHost fresh;
    EXPECT_GT(fresh.tickStep, 0u);
    // The host's clock moves in its own ticks of a millisecond, so 3 seconds pass here without
    // real waiting.
    const uint32_t start = h.now;
    pcb::UStatusBeepTimed(3, "Routing done");
    EXPECT_GE(h.now - start, 3000u);
    EXPECT_EQ(h.status, "Routing done");
    EXPECT_FALSE(h.busyIsOpen());

    pcb::AskInterruptReset();
    h.pressKey(pcb::PollKey::Escape);
    const uint32_t before = h.now;
    pcb::UStatusBeepTimed(100, "long");
    EXPECT_LT(h.now - before, 1000u) << "one poll after ESC ends the wait";

    // In this class the call beeps and returns quickly. The preference is shared by the whole
    // process and is put back to 0 at the end.
    pcb::preferences().USERCLASS = 1;
    const int beeps = h.beeps;
    const uint32_t quick = h.now;
    pcb::UStatusBeepTimed(3, "beep only");
    EXPECT_EQ(h.beeps, beeps + 1);
    EXPECT_LT(h.now - quick, 500u);
    pcb::preferences().USERCLASS = 0;
}

TEST_F(Messages, PromptIsCutTo255Characters) {
    pcb::TextBlock block;
    pcb::EngineWindow window;
    window.textBlock = &block;
    // The window and block are locals, so the pointer must be cleared before the test ends.
    pcb::engine().currentWindow = &window;
    pcb::USetPrompt(std::string(300, 'x'));
    // 300 characters are cut to 255, followed by the terminating zero.
    EXPECT_EQ(std::string(block.prompt.data()).size(), 255u);
    pcb::USetPrompt("Pick a pad");
    EXPECT_STREQ(block.prompt.data(), "Pick a pad");
    pcb::engine().currentWindow = nullptr;
    pcb::USetPrompt("no window: nothing happens");
}

TEST_F(Messages, BusyBoxCancelSetsTheInterrupt) {
    pcb::AskInterruptReset();
    pcb::UBusyOpen("Writing reports", 1);
    pcb::UBusyOpen("second", 1);
    EXPECT_EQ(pcb::headlessHost().busyTitle, "Writing reports") << "one busy box at a time";
    pcb::UBusySetText("Gerber");
    EXPECT_EQ(pcb::headlessHost().busyText, "Gerber");
    pcb::UBusyCancelled();
    // Cancelling sets the remembered interrupt without a key, hence 1 and not 27.
    EXPECT_EQ(pcb::AskInterrupt(), 1);
    // One close is enough after two opens, because the second open was ignored.
    pcb::UBusyClose();
    EXPECT_FALSE(pcb::headlessHost().busyIsOpen());
}

} // namespace
