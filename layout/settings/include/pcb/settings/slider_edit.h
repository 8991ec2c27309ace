#pragma once
// A slider with a numeric edit beside it, one setting: the slider's position and range live in
// the control store (`selected`, `low` and `high` of the slider's id), the edit shows the position
// as "%d".

#include "pcb/dialogs/controls.h"

namespace pcb::settings {

struct SliderEdit {
    int slider, edit;
    int low = 0, high = 100;

    int position(const dialogs::ControlStore& c) const;
    // The slider takes the value (clamped to its range) and the edit shows it.
    void set(dialogs::ControlStore& c, int value) const;
    // The slider was moved: the edit shows its position. True when `id` is this slider.
    bool scrolled(dialogs::ControlStore& c, int id) const;
    // The edit's text changed: its integer value (0 when it holds none) clamped to the range
    // moves the slider; the edit is rewritten when the typed value was out of range.
    int takeEdit(dialogs::ControlStore& c) const;

private:
    void place(dialogs::ControlStore& c, int value) const;
};

} // namespace pcb::settings
