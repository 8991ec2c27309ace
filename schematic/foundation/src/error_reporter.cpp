/*
 * Shows message boxes, built from numbered strings or from ready text. errorReporter keeps two
 * file-wide values, a mute flag and a running log of shown errors. The free functions below it use
 * neither, so muting does not hold back information or question boxes.
 */
#include "capture/error_reporter.h"

#include "capture/string_table.h"

#include "platform/message_box.h"

namespace capture {

namespace {
bool mutedFlag = false;
std::string lastShown;
} // namespace

void errorReporter::showError(int messageId, int /*ignored*/, const char* extra) {
    // A muted error is dropped whole: no box, and nothing added for takeLastShown.
    if (mutedFlag)
        return;
    platform::MessageBoxRequest request;
    request.text = resText(messageId);
    if (extra)
        request.text += extra;
    request.icon = platform::MbIcon::Warning;
    if (!lastShown.empty())
        lastShown += '\n';
    lastShown += request.text;
    platform::messageBox(request);
}

// Hands back the previous state so that a caller can mute for a while and then restore what it
// found.
bool errorReporter::setMuted(bool muted) {
    bool was = mutedFlag;
    mutedFlag = muted;
    return was;
}

bool errorReporter::muted() {
    return mutedFlag;
}

std::string errorReporter::takeLastShown() {
    std::string out;
    // The swap also empties the log, so a second call in a row gives an empty string.
    out.swap(lastShown);
    return out;
}

namespace {

std::string captionOf(int captionId) {
    return captionId ? resText(captionId) : std::string("NimbCapture");
}

} // namespace

int showInfoText(const char* text, int captionId, void* /*owner*/) {
    platform::MessageBoxRequest box;
    box.text = text ? text : "";
    box.caption = captionOf(captionId);
    box.icon = platform::MbIcon::Information;
    return static_cast<int>(platform::messageBox(box));
}

int askYesNoCancelText(const char* text, int captionId, void* /*owner*/, int defaultButton) {
    platform::MessageBoxRequest box;
    box.text = text ? text : "";
    box.caption = captionOf(captionId);
    box.buttons = platform::MbButtons::YesNoCancel;
    box.icon = platform::MbIcon::Question;
    box.defaultButton = defaultButton;
    // confirmDialogExit compares the answer with 701, so these numbers are a contract; Cancel and
    // other results give 2.
    switch (platform::messageBox(box)) {
    case platform::MbResult::Yes:
        return 701;
    case platform::MbResult::No:
        return 702;
    default:
        return 2;
    }
}

} // namespace capture
