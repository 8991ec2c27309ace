#include "capture/dialogs/status_prompt.h"

#include "capture/string_table.h"

#include <utility>

namespace capture {

namespace {

struct promptState {
    statusPromptSink sink;
    std::string last;
};

promptState& promptsShown() {
    static promptState s;
    return s;
}

} // namespace

statusPromptSink setStatusPromptSink(statusPromptSink sink) {
    return std::exchange(promptsShown().sink, std::move(sink));
}

void showStatusPrompt(const std::string& text) {
    promptsShown().last = text;
    if (promptsShown().sink)
        promptsShown().sink(text);
}

void showStatusPromptId(int stringId) {
    const char* text = resText(stringId);
    showStatusPrompt(text ? text : "");
}

const std::string& lastStatusPrompt() {
    return promptsShown().last;
}

} // namespace capture
