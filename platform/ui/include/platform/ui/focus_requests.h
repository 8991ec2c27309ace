#pragma once
// How a dialog moves the keyboard focus that its logic asks for. Asked in reply to a control's
// input, the focus moves once that input is handled: a control takes the focus as its own click
// or key ends (a list as its click ends), after the handler that asked for the focus elsewhere,
// and would take it back. Asked outside any input (as the dialog starts), it moves at once.

#include <functional>

#include <wx/weakref.h>
#include <wx/window.h>

namespace platform::ui {

class FocusRequests {
public:
    explicit FocusRequests(wxWindow& dialog) : dialog_(&dialog) {}
    FocusRequests(const FocusRequests&) = delete;
    FocusRequests& operator=(const FocusRequests&) = delete;

    // Held while a control's input is handled (scopes may nest).
    class Handling {
    public:
        explicit Handling(FocusRequests& requests) : requests_(requests) { ++requests_.depth_; }
        ~Handling() { --requests_.depth_; }
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

    private:
        FocusRequests& requests_;
    };

    // Runs `move` (which gives the focus and whatever goes with it) now, or once the input in
    // hand is handled; not at all when the dialog has gone by then.
    void request(std::function<void()> move);

private:
    wxWeakRef<wxWindow> dialog_;
    int depth_ = 0;
};

} // namespace platform::ui
