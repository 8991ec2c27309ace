#pragma once
// What the shove's modules share beyond their public header.

#include "pcb/route/maze.h"
#include "router_internal.h"

#include <algorithm>
#include <cstdint>

namespace pcb::shove_detail {

// The pad of a padstack on a layer as a radius (its largest extent); -1 when it has none there.
inline int32_t padRadiusOn(int padstack, int layer) {
    const route_detail::PadDef d = route_detail::padDef(padstack, layer);
    if (!d.shape)
        return -1;
    return std::max({d.ext[0], d.ext[1], d.ext[2], d.ext[3]});
}

// A layer the router may route on (mapped, and neither a plane nor a jumper-only layer).
inline bool usableLayer(int layer) {
    return layer >= 1 && layer < int(mazeLayers().size()) && layerRoutable(layer) &&
           !(mazeLayers()[size_t(layer)].flags & 0x36);
}

} // namespace pcb::shove_detail
