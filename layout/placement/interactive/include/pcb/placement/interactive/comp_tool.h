#pragma once
// The component tool (34346, 34348 in the footprint view): picks the component under the
// pointer (or every component in the drag box) into the working set and hands it to the drag
// call-back; the prompt that describes the selection.

#include <cstdint>
#include <string>

namespace pcb::place {

int CompSelectTool(int command);
// 1 when a component was put into the working set.
int pickAtPointer();
// The components whose extents lie in the box; 1 when any.
int areaPick(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Picks the component by id and installs the drag call-back; 1 when held.
int pickById(int32_t comp);
// The parts now in the working set (counted) follow the pointer: the placement state is made
// sure of, the drag origin reset and the drag call-back installed. 1 when they follow.
int holdAndFollow();
void promptUpdate();
// The prompt's text for the selection.
std::string promptText();

} // namespace pcb::place
