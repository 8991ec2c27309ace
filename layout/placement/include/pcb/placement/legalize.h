#pragma once
// The last step of a proximity placement: annealing weighs overlap against wire length, so a
// crowded board can end with boxes that still overlap. Every component that overlaps another
// or stands where the board's obstacles forbid is moved to the nearest free place on the
// placement grid, the largest first; one for which no place is left is set beside the board as
// not placed, so that the placed ones stay clean and the user learns which ones are left.

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::placement {

// Settles the table's components (those that take part, selected when a selection is active);
// the ones left without a place.
std::vector<int32_t> legalizeTable();
// After PutCompInform: the components the run moved whose boxes in base units, as the design
// will hold them, still stand outside the outline or overlap another part on their side (beside
// those already left); a last guard, so that no such placement is ever installed.
std::vector<int32_t> unsettledOnceWritten(const std::vector<int32_t>& left);
// Sets the components beside the board's right edge, flagged not placed, through the open edit
// level (after PutCompInform); their names.
std::vector<std::string> setAsideUnplaced(const std::vector<int32_t>& comps);

} // namespace pcb::placement
