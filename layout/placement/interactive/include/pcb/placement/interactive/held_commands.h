#pragma once
// Component-tool commands on the held parts that reach beyond moving them: a new footprint from
// their alternates (30176), the automatic placer on them alone (30158), packing them (30172), their
// properties (30038, 30204) and a copy that follows the pointer (31208).

#include "pcb/edit/edit_dialogs.h"

#include <string>
#include <vector>

namespace pcb::place {

namespace altfpctl {
inline constexpr int Footprint = 2910;
}

// "Select Alternate Footprint": the names offered, `shown` chosen at the start.
EditForm alternateFootprintForm(const std::vector<std::string>& names, int shown);
// 30176: the designer chooses one of the held parts' alternate footprints; in the held parts'
// level, so the drop keeps it and Escape puts the old one back. 1 when a footprint changed.
int alternateFootprint();
// 30158: the automatic placer places the held parts (the strategy's interactive entry) and the
// result is committed as one undo step; 0 with the message when nothing suitable is held.
int placeHeldParts();
// 30172: the held parts packed among their neighbours (the packing pass on them alone), committed
// as one undo step; 0 with the message when nothing suitable is held.
int packHeldParts();
// 30038, 30204 while holding parts: their properties dialog (through the program's hook).
int heldProperties(int command);
// 31208: a copy of the first held part (its own footprint copy, the next free designator) that
// follows the pointer; the parts copied stay where they were. A copy held already is dropped first
// where it is, so that each 31208 leaves one more behind. 1 when a copy follows the pointer.
int copyHeldPart();

} // namespace pcb::place
