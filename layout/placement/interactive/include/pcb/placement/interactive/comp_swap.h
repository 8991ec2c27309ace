#pragma once
// Component swap (30156 while components are held): two held components exchange their places
// (origin, side and rotation go with the place); a single one waits for the pick of a partner of
// the same footprint and rotation with the swap tool.

#include <cstdint>

namespace pcb::place {

int swapComp();
// Exchanges the places of a and b in the open edit level.
void swapPlaces(int32_t a, int32_t b);
// The swap tool's call-back.
int swapDrag(int command);

} // namespace pcb::place
