/*
 * Keeps a slider and its number edit in step within low to high: a scroll writes the slider's
 * position into the edit, and typed text moves the slider.
 */
#include "pcb/settings/slider_edit.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace pcb::settings {

int SliderEdit::position(const dialogs::ControlStore& c) const {
    return c.has(slider) ? std::clamp(c.at(slider).selected, low, high) : low;
}

void SliderEdit::place(dialogs::ControlStore& c, int value) const {
    dialogs::DialogControl& s = c[slider];
    s.low = low;
    s.high = high;
    s.selected = value;
}

void SliderEdit::set(dialogs::ControlStore& c, int value) const {
    value = std::clamp(value, low, high);
    place(c, value);
    c.setText(edit, std::to_string(value));
}

bool SliderEdit::scrolled(dialogs::ControlStore& c, int id) const {
    if (id != slider)
        return false;
    set(c, position(c));
    return true;
}

int SliderEdit::takeEdit(dialogs::ControlStore& c) const {
    const std::string text = c.has(edit) ? c.text(edit) : std::string();
    // atol of an overlong number saturates; the clamp below brings it into range.
    const long typed = std::strtol(text.c_str(), nullptr, 10);
    const int value = int(std::clamp<long>(typed, low, high));
    place(c, value);
    // The edit is rewritten only when the number was out of range, so an empty edit, which reads
    // as 0, stays empty as long as 0 is within the range.
    if (typed != value)
        c.setText(edit, std::to_string(value));
    return value;
}

} // namespace pcb::settings
