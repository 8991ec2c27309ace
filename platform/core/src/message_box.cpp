/*
 * Hands a message box request to a replaceable sink; when none is set, logs the text and answers
 * without asking. That answer is batchAnswer if the request carries one, otherwise its default
 * button.
 */
#include "platform/message_box.h"

#include "platform/log.h"

#include <vector>

namespace platform {

namespace {

MessageBoxSink& messageBoxSink() {
    static MessageBoxSink sink;
    return sink;
}

// The order matters, because defaultButton is an index into this list.
std::vector<MbResult> buttonsOf(MbButtons buttons) {
    switch (buttons) {
    case MbButtons::Ok:
        return {MbResult::Ok};
    case MbButtons::OkCancel:
        return {MbResult::Ok, MbResult::Cancel};
    case MbButtons::YesNo:
        return {MbResult::Yes, MbResult::No};
    case MbButtons::YesNoCancel:
        return {MbResult::Yes, MbResult::No, MbResult::Cancel};
    case MbButtons::RetryCancel:
        return {MbResult::Retry, MbResult::Cancel};
    case MbButtons::AbortRetryIgnore:
        return {MbResult::Abort, MbResult::Retry, MbResult::Ignore};
    }
    // Reached only with a value outside the enumeration; the list must not be empty, since
    // unattendedAnswer() may take its front().
    return {MbResult::Ok};
}

} // namespace

MessageBoxSink setMessageBoxSink(MessageBoxSink sink) {
    MessageBoxSink previous = std::move(messageBoxSink());
    messageBoxSink() = std::move(sink);
    return previous;
}

MbResult unattendedAnswer(const MessageBoxRequest& request) {
    if (request.batchAnswer)
        return *request.batchAnswer;
    auto buttons = buttonsOf(request.buttons);
    // With YesNoCancel, a defaultButton of 1 answers No, while -1 or 5 falls back to the first
    // button, Yes.
    size_t index = request.defaultButton >= 0 ? static_cast<size_t>(request.defaultButton) : 0;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

MbResult messageBox(const MessageBoxRequest& request) {
    if (messageBoxSink())
        return messageBoxSink()(request);
    logLine((request.caption.empty() ? std::string("Message") : request.caption) + ": " + request.text);
    return unattendedAnswer(request);
}

} // namespace platform
