#pragma once
// The last step of a proximity placement: annealing weighs overlap against wire length, so a
// crowded board can end with boxes that still overlap. Every component that overlaps another
// or stands where the board's obstacles forbid is moved to the nearest free place on the
// placement grid, the largest first; one for which no place is left is set beside the board as
// not placed, so that the placed ones stay clean and the user learns which ones are left and why.
// When nearest-first settling leaves a part without a place, it takes the place near it that
// meets the least of the parts settled, and those settle again (each a bounded number of times):
// room split into gaps too small for it is gathered again.

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::placement {

// A component left without a place, and why.
struct Unplaced {
    int32_t comp = 0;
    std::string why;
};

// Settles the table's components (those that take part, selected when a selection is active);
// the ones left without a place.
std::vector<Unplaced> legalizeTable();
// After PutCompInform: the components the run moved whose boxes in base units, as the design
// will hold them, still stand outside the outline or overlap another part on their side (beside
// those already left); a last guard, so that no such placement is ever installed.
std::vector<Unplaced> unsettledOnceWritten(const std::vector<Unplaced>& left);
// Sets the components beside the board's right edge, flagged not placed, through the open edit
// level (after PutCompInform); their names.
std::vector<std::string> setAsideUnplaced(const std::vector<Unplaced>& left);

} // namespace pcb::placement
