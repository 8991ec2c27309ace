#pragma once
// Find and go to (command 30202): a coordinate ("1200, 4300" in display units from the datum),
// a reference designator, a pin ("U1.1") or a wild-card pattern of names; the pointer goes there,
// the view follows when the place is near or beyond its border, and the current tool picks.

#include "pcb/edit/edit_context.h"

#include <optional>
#include <string>

namespace pcb {

struct FindResult {
    std::optional<edit::Point> target;
    bool wildCard = false; // found by a wild-card match
};
// What the text names, tried as the dialog does: pin, coordinate pair, reference designator,
// wild card.
FindResult FindGotoParse(const std::string& text);
// The command; 1 when it moved the pointer.
int FindGotoRun();

} // namespace pcb
