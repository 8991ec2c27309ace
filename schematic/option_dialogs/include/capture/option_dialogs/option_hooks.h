#pragma once
// What the option dialogs ask of the program around them: the status-bar prompt that shows a
// value warning. The shell installs its own; without one the last prompt is only kept.

#include <functional>

namespace capture {

struct optionDialogHooks {
    std::function<void(int messageId)> prompt;
    int lastPrompt = 0;
    void showPrompt(int messageId) {
        lastPrompt = messageId;
        if (prompt)
            prompt(messageId);
    }
};

optionDialogHooks& optionHooks();

} // namespace capture
