#pragma once
// Component shove: one placed component moved one placement grid step in a compass direction,
// shoving on (within a recursion limit) the components it now overlaps. The step is kept only
// when the component's placement score does not get worse; otherwise everything the step and
// its shoves did is discarded. Each shove works in an edit level of its own, and the placement
// tree follows every level.

#include "pcb/placement/placer_error.h"

#include <cstdint>
#include <vector>

namespace pcb::placement {

// 1 when the component moved one step (installed into the edit level below), 0 when it did not.
int PlShoveComp(int32_t comp, uint8_t direction, uint8_t forbidden, int limit, int scoreMode);
// The placed, movable components whose obstacles the component's outlines overlap (at most 10,
// a component once for each of its obstacles that qualifies).
int findCompSet(int32_t comp, const uint8_t* record, std::vector<int16_t>& list);
// The directions that point back against a shove's direction.
uint8_t shoveBackDirections(uint8_t direction);
// The recursion depth of the shove running now (0 when none).
int shoveDepth();

} // namespace pcb::placement
