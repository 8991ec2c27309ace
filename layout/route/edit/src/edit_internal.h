#pragma once
// What the route editing tools share.

#include "route_tool_internal.h"

#include "pcb/commands.h"
#include "pcb/route/interactive/route_pick.h"

#include <cstring>

namespace pcb::redit {

// Whether two connection buffers hold the same corners.
inline bool sameShape(const uint8_t* a, const uint8_t* b) {
    const int n = rtool::ncorners(a);
    if (n != rtool::ncorners(b))
        return false;
    for (int i = 0; i < n; ++i)
        if (std::memcmp(rtool::cc(a, i), rtool::cc(b, i), boarddb::ConnCorner::size) != 0)
            return false;
    return true;
}


// How a gesture reads 30044 and 30036. A repaint of the view sends 30044 before it (Hide: what
// the gesture drew over the view comes off, since the view is drawn afresh) and 30036 after it
// (Show: drawn again); the gesture goes on. The route tool's stop sends 30044 alone (Stop).
enum class ViewStep { None, Hide, Show, Stop };
inline ViewStep viewStep(int command) {
    if (command == cmd::EraseTemp)
        return UrToolStopping() ? ViewStep::Stop : ViewStep::Hide;
    return command == cmd::RedrawTemp ? ViewStep::Show : ViewStep::None;
}

// The rule checks of the changes in the open edit level (the layout quad tree built for the
// check when none is open, and brought in step with the level): 1 when they pass.
int levelKeepsRules();

// The connection held again by the route tool at segment `seg` (after a tool that let it go).
void holdSegment(int32_t id, int seg);

// The run of routed copper at segment k (up to a via or a ratsnest line each way) moved to layer
// L in `c`, vias that lose their purpose dropped; false with `why` for locked copper.
bool moveRunToLayer(uint8_t* c, int k, int L, const char** why);

// Whether the net may be routed on the layer (a net without a layer list may use every one).
inline bool netAllowsLayer(int net, int layer) {
    uint8_t n[boarddb::NetRec::size];
    rtool::netRecord(net, n);
    const int32_t mask = boarddb::getField(n, boarddb::NetRec::layerMask);
    return mask == 0 || (layer >= 1 && layer <= 32 && ((mask >> (layer - 1)) & 1));
}

} // namespace pcb::redit
