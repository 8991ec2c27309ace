/*
 * Wraps the platform message box and the status line for the panes. Both question helpers go
 * through ask, which hands the platform a refusing batchAnswer, No or Cancel. They return true
 * only for an explicit Yes or Ok, so a result of another kind counts as refusal.
 */
#include "pcb/panes/pane_messages.h"

#include "pcb/messages.h"

#include "platform/message_box.h"

namespace pcb::panes {

void errorBox(const std::string& text) {
    platform::MessageBoxRequest r;
    r.text = text;
    r.caption = "NimbPCB";
    r.icon = platform::MbIcon::Error;
    platform::messageBox(r);
}

namespace {
platform::MbResult ask(const std::string& text, platform::MbButtons buttons, platform::MbResult batchAnswer) {
    platform::MessageBoxRequest r;
    r.text = text;
    r.caption = "NimbPCB";
    r.buttons = buttons;
    r.icon = platform::MbIcon::Question;
    r.defaultButton = 1;
    r.batchAnswer = batchAnswer;
    return platform::messageBox(r);
}
} // namespace

bool askYes(const std::string& text) {
    return ask(text, platform::MbButtons::YesNo, platform::MbResult::No) == platform::MbResult::Yes;
}

bool askOk(const std::string& text) {
    return ask(text, platform::MbButtons::OkCancel, platform::MbResult::Cancel) == platform::MbResult::Ok;
}

// Refuses with a status text and a beep, so there is no box for the user to dismiss.
void statusRefusal(const std::string& text) {
    UStatusShow(text);
    UBeep();
}

} // namespace pcb::panes
