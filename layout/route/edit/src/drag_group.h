#pragma once
// The connections a segment drag moves together: the held connection and every other connection
// of its net that runs the same routed segment (shared copper), each with the joints that must
// stay where they are.

#include "route_tool_internal.h"

#include <vector>

namespace pcb::redit {

struct DragMember {
    int32_t id = 0;
    int seg = 0;       // the dragged segment in this connection
    int splitAt = -1;  // the stored segment a near-end grab split in two, -1 none
    bool pinA = false; // corner `seg` stays (a jog there)
    bool pinB = false; // corner `seg` + 1 stays
    ConnBuffer atStart, shown;
};

// The group of a drag. `held` is the held connection as the drag starts (split at the grab when
// `splitAt` >= 0, `seg` its dragged segment); (ax, ay)-(bx, by) is the stored segment that was
// grabbed. `nearStart`/`nearEnd` keep the dragged segment's start/end (the grab point of a
// near-end split). The held connection comes first.
std::vector<DragMember> dragGroup(int32_t heldId, const uint8_t* held, int seg, int splitAt, int32_t ax,
                                  int32_t ay, int32_t bx, int32_t by, bool nearStart, bool nearEnd);

// Whether a connection of the net outside `group` has a corner at the point (copper, a via or a
// pin that must not be left behind).
bool otherCopperAt(int net, const std::vector<int32_t>& group, int32_t x, int32_t y);

} // namespace pcb::redit
