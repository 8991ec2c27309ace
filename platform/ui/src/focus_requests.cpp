/*
 * Runs a focus move at once when the depth is zero, otherwise queues it on the dialog, weakly held
 * so a destroyed one cancels it.
 */
#include "platform/ui/focus_requests.h"

#include <utility>

namespace platform::ui {

void FocusRequests::request(std::function<void()> move) {
    if (!dialog_)
        return;
    if (depth_ == 0) {
        move();
        return;
    }
    wxWeakRef<wxWindow> dialog = dialog_;
    dialog_->CallAfter([dialog, move = std::move(move)] {
        if (dialog)
            move();
    });
}

} // namespace platform::ui
