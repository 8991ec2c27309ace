#pragma once
// Renumbering reference designators geographically: components are grouped by the letters of
// their names, each group cut into bands across the board; bands and the components inside
// each band are ordered by a primary and a secondary direction and numbered in that order.
// Bottom-side components are numbered after the top side, as seen from below. Each renamed
// component gets a rename record (attribute of key 3) for back annotation, and its private
// footprint copy a matching name.

#include "pcb/placement/placer_error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::placement {

// Direction codes: 8 increasing x, 4 decreasing x, 2 decreasing y, 1 increasing y; 0 for either
// takes the defaults (primary 8, secondary 2).
void RenameComponents(int primary, int secondary);
// The number at the end of a name, cut off the name (which keeps its prefix); a name of digits
// only keeps its text and gives 0. Numbers stop at 30000.
int32_t parseName(std::string& name);
// The names (their first 40 characters) that the last run left alone because the new name
// would not fit the name table's 255 characters.
const std::vector<std::string>& renumberSkipped();

} // namespace pcb::placement
