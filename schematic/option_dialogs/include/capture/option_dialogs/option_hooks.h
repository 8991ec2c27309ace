#pragma once
// What the option dialogs ask of the program around them: the status-bar prompt that shows a
// value warning, the program's status prompt (a test may put its own in front); the last
// prompt is kept.

#include "capture/dialogs/status_prompt.h"

#include <functional>

namespace capture {

struct optionDialogHooks {
    std::function<void(int messageId)> prompt;
    int lastPrompt = 0;
    void showPrompt(int messageId) {
        lastPrompt = messageId;
        if (prompt)
            prompt(messageId);
        else
            showStatusPromptId(messageId);
    }
};

optionDialogHooks& optionHooks();

} // namespace capture
