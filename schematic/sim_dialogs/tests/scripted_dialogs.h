#pragma once
// Scripts for the dialogs in the order they open, and the boxes they show with the answer the
// user gives to questions (a box with only OK answers OK); both in place for the object's life.
#include "capture/dialogs/dialog.h"
#include "platform/message_box.h"

#include <string>
#include <vector>

namespace capture::test {

struct scriptedDialogs {
    explicit scriptedDialogs(platform::MbResult questionAnswer) : answer(questionAnswer) {
        hostWas_ = setDialogHost(&host);
        sinkWas_ = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return r.buttons == platform::MbButtons::Ok ? platform::MbResult::Ok : answer;
        });
    }
    ~scriptedDialogs() {
        setDialogHost(hostWas_);
        platform::setMessageBoxSink(sinkWas_);
    }
    scriptedDialogs(const scriptedDialogs&) = delete;
    scriptedDialogs& operator=(const scriptedDialogs&) = delete;

    scriptedDialogHost host;
    std::vector<std::string> boxes;
    platform::MbResult answer;

private:
    dialogHost* hostWas_ = nullptr;
    platform::MessageBoxSink sinkWas_;
};

} // namespace capture::test
