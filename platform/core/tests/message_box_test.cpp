/*
 * Checks who answers a message box: an installed sink, a batch answer or the default button.
 */
#include "platform/log.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageBox, WithoutASinkTheTextIsLoggedAndTheDefaultAnswers) {
    std::vector<std::string> logged;
    // The replaced sink is kept and put back at the end.
    auto previous = setLogSink([&](std::string_view line) { logged.emplace_back(line); });

    MessageBoxRequest request{.text = "Save changes?", .caption = "NimbPCB", .buttons = MbButtons::YesNoCancel};
    EXPECT_EQ(messageBox(request), MbResult::Yes);
    // Buttons count from zero, so 2 is Cancel.
    request.defaultButton = 2;
    EXPECT_EQ(messageBox(request), MbResult::Cancel);
    // The batch answer wins over the default button, still 2 here.
    request.batchAnswer = MbResult::No;
    EXPECT_EQ(messageBox(request), MbResult::No);
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0], "NimbPCB: Save changes?");
    setLogSink(previous);
}

TEST(MessageBox, AnInstalledSinkAnswers) {
    std::string seen;
    setMessageBoxSink([&](const MessageBoxRequest& r) {
        seen = r.text;
        return MbResult::Retry;
    });
    EXPECT_EQ(messageBox({.text = "Disk full", .buttons = MbButtons::RetryCancel}), MbResult::Retry);
    EXPECT_EQ(seen, "Disk full");
    // Removes the sink, whose lambda refers to the local seen.
    setMessageBoxSink({});
}
