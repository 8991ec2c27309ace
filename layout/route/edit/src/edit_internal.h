#pragma once
// What the route editing tools share.

#include "route_tool_internal.h"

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


// The rule checks of the changes in the open edit level (the layout quad tree built for the
// check when none is open, and brought in step with the level): 1 when they pass.
int levelKeepsRules();

} // namespace pcb::redit
