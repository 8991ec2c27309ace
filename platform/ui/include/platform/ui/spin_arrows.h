#pragma once
// The arrows beside a numeric field: an up and a down arrow drawn in whatever room a dialog
// gives them (a dialog laid out in dialog units gives a spin as little as 10 x 12), each stepped
// by a click on its half, by the mouse wheel and by the Up and Down keys. The owner says what a
// step does; the arrows keep no count of their own.

#include <wx/control.h>

#include <functional>

namespace platform::ui {

class SpinArrows : public wxControl {
public:
    SpinArrows(wxWindow* parent, int id, const wxPoint& at = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Runs once for each step: -1 for the up arrow (the value grows), +1 for the down arrow.
    std::function<void(int delta)> onStep;
    // The Up and Down keys and the wheel over `field` (the edit the arrows step) step it too.
    void stepKeysOf(wxWindow* field);

    // The two arrows in client coordinates: the upper and the lower half.
    wxRect upArrow() const;
    wxRect downArrow() const;

    bool AcceptsFocusFromKeyboard() const override { return true; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void step(int delta);
    bool stepKey(const wxKeyEvent& e);
    void paint();
    int held_ = 0; // the arrow drawn pressed: -1 up, +1 down, 0 none
};

} // namespace platform::ui
