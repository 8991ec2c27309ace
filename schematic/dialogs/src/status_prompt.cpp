#include "capture/dialogs/status_prompt.h"

#include "capture/string_table.h"

#include <utility>

namespace capture {

namespace {

statusPromptSink& promptSink() {
    static statusPromptSink sink;
    return sink;
}

} // namespace

statusPromptSink setStatusPromptSink(statusPromptSink sink) {
    return std::exchange(promptSink(), std::move(sink));
}

void showStatusPrompt(const std::string& text) {
    if (promptSink())
        promptSink()(text);
}

void showStatusPromptId(int stringId) {
    const char* text = resText(stringId);
    showStatusPrompt(text ? text : "");
}

} // namespace capture
