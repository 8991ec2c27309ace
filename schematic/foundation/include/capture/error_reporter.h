#pragma once
// The error reporter of interactive refusals: the string-table text of a number with an extra
// text appended, in a message box (routed to the log when nobody can see it).

#include <string>

namespace capture {

class errorReporter {
public:
    // Shows the text of `messageId` with `extra` appended directly (no separator).
    static void showError(int messageId, int ignored = 0, const char* extra = nullptr);
    static bool setMuted(bool muted); // answers the previous setting
    static bool muted();
    // The texts shown since the last call (kept for tests and the log); cleared by the call.
    static std::string takeLastShown();
};

// An information box with the caption of a string-table number (the product's caption for 0);
// answers the box's answer (1 for OK).
int showInfoText(const char* text, int captionId, void* owner = nullptr);
// A Yes/No/Cancel question: 701 for Yes, 702 for No, 2 for Cancel. The default button is
// Yes unless defaultButton names another (1 No, 2 Cancel).
int askYesNoCancelText(const char* text, int captionId, void* owner = nullptr, int defaultButton = 0);

} // namespace capture
