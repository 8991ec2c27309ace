#pragma once
// A slider with a numeric edit beside it, one setting: the slider's position lives in the
// control store (`selected` of the slider's id), the edit shows it as "%d".

#include "pcb/dialogs/controls.h"

namespace pcb::settings {

struct SliderEdit {
    int slider, edit;
    int low = 0, high = 100;

    int position(const dialogs::ControlStore& c) const;
    // Scrolling: the slider moves and the edit shows the position.
    void set(dialogs::ControlStore& c, int value) const;
    // The edit's text changed: its integer value (0 when it holds none) clamped to the range
    // moves the slider; the edit is rewritten when the typed value was out of range.
    int takeEdit(dialogs::ControlStore& c) const;
};

} // namespace pcb::settings
