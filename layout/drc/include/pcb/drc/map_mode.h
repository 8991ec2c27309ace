#pragma once
// The checks in map mode (mode 2): a violation marks the router's maze map under it, so that the
// router steers around it, instead of writing a marker. The map is the router's (layout/route);
// while the router has no map, marking does nothing.

#include <cstdint>

namespace pcb {

// Marks the map cells of the box (grown by a cell each way, kept off the map's border) on the
// layer with code 27, keeping each cell's two use bits; cells already 27 or 28 stay. Nothing when
// the router has no map or the layer no plane in it.
void DrcMarkMapRect(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, int layer);

// 1 when the net may be routed and one of its connections is in the router's object list.
int DrcNetInWindow(int net);

} // namespace pcb
