#pragma once
// The placement rule check: components whose place outline overlaps a placement outline of
// another component or a component keep-out, or leaves the board outline, get a marker of type
// 10 at their centre.

#include "pcb/drc/checks.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace pcb {

// The conflicts of one placed component: the obstacle ids it overlaps or leaves (for each the
// owner, a component id or 0). The result is the last conflicting obstacle (0 none).
int32_t PlTreeTestComp(int32_t compId, const void* comp, std::vector<std::pair<int32_t, int32_t>>* conflicts);
// mode 1 sweeps every component; any other mode checks the components of the open edit level.
void CheckPlace(int mode, DrcProgress* progress);
// Deletes the placement markers (types 10, 11, 12) that are not known good.
void ClearPlaceErrors();

} // namespace pcb
