#include "pcb/panes/pane_messages.h"

#include "platform/message_box.h"

namespace pcb::panes {

void errorBox(const std::string& text) {
    platform::MessageBoxRequest r;
    r.text = text;
    r.caption = "NimbPCB";
    r.icon = platform::MbIcon::Error;
    platform::messageBox(r);
}

bool askYes(const std::string& text) {
    platform::MessageBoxRequest r;
    r.text = text;
    r.caption = "NimbPCB";
    r.buttons = platform::MbButtons::YesNo;
    r.icon = platform::MbIcon::Question;
    r.defaultButton = 1;
    r.batchAnswer = platform::MbResult::No;
    return platform::messageBox(r) == platform::MbResult::Yes;
}

} // namespace pcb::panes
