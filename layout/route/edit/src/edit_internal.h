#pragma once
// What the route editing tools share.

#include "route_tool_internal.h"

#include "pcb/commands.h"
#include "pcb/route/interactive/route_pick.h"

#include <algorithm>
#include <cstring>
#include <utility>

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

// The corners of `shown` a drag changed from `start`, with the segment on either side: the first
// and the last corner index (first >= last when nothing changed). Corners alike at the start and
// at the end of both are left out.
inline std::pair<int, int> changedRange(const uint8_t* start, const uint8_t* shown) {
    const int a = rtool::ncorners(start), b = rtool::ncorners(shown);
    int head = 0;
    while (head < a && head < b &&
           std::memcmp(rtool::cc(start, head), rtool::cc(shown, head), boarddb::ConnCorner::size) == 0)
        ++head;
    if (head == a && head == b)
        return {0, 0};
    int tail = 0;
    while (tail < a - head && tail < b - head &&
           std::memcmp(rtool::cc(start, a - 1 - tail), rtool::cc(shown, b - 1 - tail),
                       boarddb::ConnCorner::size) == 0)
        ++tail;
    return {std::max(head - 1, 0), std::min(b - tail, b - 1)};
}

// How a gesture reads 30044 and 30036. A repaint of the view sends 30044 before it and 30036
// after it: what the gesture drew over the view comes off (Hide) and is drawn again (Show), and
// the gesture goes on. A 30044 that no 30036 follows still ends the gesture: the route tool's
// stop before a new pick at once (Stop); Clear Screen or the like with the next command, which
// then goes on as if no gesture had run (StopAndPass).
enum class ViewStep { Own, Hide, Hidden, Show, Stop, StopAndPass };
struct ViewSteps {
    bool hidden = false; // what the gesture shows is off the view

    ViewStep read(int command) {
        if (command == cmd::EraseTemp) {
            if (UrToolStopping())
                return ViewStep::Stop;
            return std::exchange(hidden, true) ? ViewStep::Hidden : ViewStep::Hide;
        }
        if (!hidden)
            return ViewStep::Own;
        if (command == cmd::RedrawTemp) {
            hidden = false;
            return ViewStep::Show;
        }
        return ViewStep::StopAndPass;
    }
};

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
