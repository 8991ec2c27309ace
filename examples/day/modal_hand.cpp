/*
 * A repeating timer hands the open modal dialog to the answer callback and cancels one the
 * callback refuses, so the command blocked on it can go on.
 */
#include "modal_hand.h"

#include <tsn_test/window.h>

#include <algorithm>

namespace tsn::day {

modalHand::modalHand(std::function<bool(wxDialog&)> answer) : answer_(std::move(answer)) {
    Start(200);
}

modalHand::~modalHand() {
    Stop();
}

void modalHand::Notify() {
    // A click may run a long step that lets the toolkit run (and this timer fire) meanwhile.
    if (busy_)
        return;
    wxDialog* dialog = tsn::test::window::openModalDialog();
    if (!dialog)
        return;
    busy_ = true;
    const std::string title = dialog->GetTitle().utf8_string();
    // A dialog that stays open is met again on later ticks, so its title is added once, in order
    // of first sight.
    if (std::find(seen.begin(), seen.end(), title) == seen.end())
        seen.push_back(title);
    if (!answer_(*dialog)) {
        unexpected.push_back(title);
        dialog->EndModal(wxID_CANCEL);
    }
    busy_ = false;
}

bool clickControl(wxDialog& dialog, int id) {
    wxWindow* control = dialog.FindWindow(id);
    // No click is sent here, so the caller can try another control or wait for a later tick.
    if (!control || !control->IsShown() || !control->IsEnabled())
        return false;
    tsn::test::window::clickAt(*control,
                               wxPoint(control->GetClientSize().x / 2, control->GetClientSize().y / 2));
    return true;
}

} // namespace tsn::day
