#pragma once
// Message boxes, routed to whoever shows them. The UI installs a sink that shows a dialog;
// without one (batch runs, tests, no display) the text goes to the log and the box answers
// with its batch answer, else with its default button.

#include <functional>
#include <optional>
#include <string>

namespace platform {

enum class MbButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MbIcon { None, Information, Warning, Error, Question };
// The numbers are the Windows dialog answers, which some files and callers keep.
enum class MbResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MbButtons buttons = MbButtons::Ok;
    MbIcon icon = MbIcon::None;
    int defaultButton = 0; // 0-based index among the buttons
    bool systemModal = false;
    std::optional<MbResult> batchAnswer; // what a run without a user answers
};

using MessageBoxSink = std::function<MbResult(const MessageBoxRequest&)>;

// Installs a sink; an empty one restores the logging sink. Returns the previous sink.
MessageBoxSink setMessageBoxSink(MessageBoxSink sink);
MbResult messageBox(const MessageBoxRequest& request);
// The batch answer, else the default button.
MbResult unattendedAnswer(const MessageBoxRequest& request);

} // namespace platform
