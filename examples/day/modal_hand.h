#pragma once
// The designer's hand on the modal dialogs a command opens while the command runs: a timer of
// the toolkit looks at the open modal dialog every few tenths of a second and gives it to the
// walk's answer, which clicks what the designer would click (one click a look). The walk starts
// the hand before the command and stops it after.
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

namespace tsn::day {

class modalHand : public wxTimer {
public:
    // `answer` gets the open modal dialog; it answers false for a dialog it does not know, which
    // is then cancelled and its title kept in `unexpected`.
    explicit modalHand(std::function<bool(wxDialog&)> answer);
    ~modalHand() override;
    void Notify() override;

    std::vector<std::string> seen;       // the titles of the dialogs looked at, each once
    std::vector<std::string> unexpected; // the dialogs the answer did not know

private:
    std::function<bool(wxDialog&)> answer_;
    bool busy_ = false;
};

// A click on the dialog's control with the id, when it is shown and enabled; false when not.
bool clickControl(wxDialog& dialog, int id);

} // namespace tsn::day
