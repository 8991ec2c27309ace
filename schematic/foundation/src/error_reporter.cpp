#include "capture/error_reporter.h"

#include "capture/string_table.h"

#include "platform/message_box.h"

namespace capture {

namespace {
bool mutedFlag = false;
std::string lastShown;
} // namespace

void errorReporter::showError(int messageId, int /*ignored*/, const char* extra) {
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
    out.swap(lastShown);
    return out;
}

} // namespace capture
