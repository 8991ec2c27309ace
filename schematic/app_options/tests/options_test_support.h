#pragma once
// What the headless tests of this folder share: a scripted dialog host, and message boxes
// answered from a queue with their texts recorded. Installed once per test, removed at its end.

#include "capture/dialogs/dialog.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace capture::test {

class optionsUiTest : public ::testing::Test {
protected:
    void installUi() {
        if (installed_)
            return;
        installed_ = true;
        oldHost_ = setDialogHost(&dialogs);
        oldSink_ = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            if (answers.empty())
                return platform::unattendedAnswer(r);
            const platform::MbResult a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    void TearDown() override {
        if (!installed_)
            return;
        platform::setMessageBoxSink(oldSink_);
        setDialogHost(oldHost_);
        installed_ = false;
    }

    scriptedDialogHost dialogs;
    std::deque<platform::MbResult> answers;
    std::vector<std::string> boxes; // texts of the boxes shown

private:
    bool installed_ = false;
    dialogHost* oldHost_ = nullptr;
    platform::MessageBoxSink oldSink_;
};

} // namespace capture::test
