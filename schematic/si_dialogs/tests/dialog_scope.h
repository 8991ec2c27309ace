#pragma once
// The scripted dialog host and a message-box recorder for the tests of this folder: boxes are
// recorded and answered from a queue (the unattended answer once it is empty).
#include "capture/dialogs/dialog.h"

#include "platform/message_box.h"

#include <string>
#include <vector>

namespace capture::test {

struct dialogScope {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    std::vector<std::string> boxes;
    std::vector<platform::MbResult> answers;
    platform::MessageBoxSink oldSink =
        platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            if (answers.empty())
                return platform::unattendedAnswer(r);
            const platform::MbResult a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
    ~dialogScope() {
        setDialogHost(old);
        platform::setMessageBoxSink(oldSink);
    }
};

} // namespace capture::test
