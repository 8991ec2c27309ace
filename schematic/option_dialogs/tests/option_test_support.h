#pragma once
// What the option dialogs' tests share: a scripted dialog host, message boxes answered from a
// queue with their texts recorded, and the error reporter's texts.

#include "capture/dialogs/dialog.h"
#include "capture/error_reporter.h"
#include "platform/message_box.h"

#include <deque>
#include <string>
#include <vector>

namespace capture::test {

struct optionDialogScope {
    scriptedDialogHost host;
    dialogHost* oldHost = setDialogHost(&host);
    std::deque<platform::MbResult> answers;
    std::vector<std::string> boxes; // texts of the boxes shown
    platform::MessageBoxSink oldSink;

    optionDialogScope() {
        errorReporter::takeLastShown();
        oldSink = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            if (r.buttons == platform::MbButtons::Ok || answers.empty())
                return platform::unattendedAnswer(r);
            const platform::MbResult a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ~optionDialogScope() {
        platform::setMessageBoxSink(oldSink);
        setDialogHost(oldHost);
    }
    void answer(std::initializer_list<platform::MbResult> list) { answers.insert(answers.end(), list); }
    // The error texts reported since the last call.
    static std::string errors() { return errorReporter::takeLastShown(); }
};

} // namespace capture::test
