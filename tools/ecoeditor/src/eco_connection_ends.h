#pragma once
// Where a component's pad lies on the board, and routed connection ends put back onto their
// pads.

#include <cstdint>

namespace ecoeditor {

struct PadPoint {
    int32_t x = 0, y = 0;
};

// The board position of pad `pad` (1-based) of component `comp`.
PadPoint EcoPadPosition(int32_t comp, int32_t pad);

// Every connection of two corners or more whose first (last) segment is routed and whose from
// (to) end names a pad gets its first (last) corner on that pad. Returns the connections moved.
int32_t EcoSnapConnectionEnds();

} // namespace ecoeditor
