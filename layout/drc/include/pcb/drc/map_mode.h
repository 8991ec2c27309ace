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

// Via keep-outs in map mode, where the router's via sites forbid a via: a free via or test point
// (its component record and id) fails when a keep-out lies within its clearance of one of its
// test points; reported as type 3 in the reporting modes. 1 passes.
int DrcFreeViaInCopper(const void* comp, int32_t compId);
// The via at corner `corner` of connection record c (id obj), padstack via at (x, y), against
// every via keep-out, for the test points whose via sites forbid a via. 1 passes.
int ViaCheckCopper(const void* c, int32_t obj, int via, int32_t x, int32_t y, int corner);

// 1 when the net may be routed and one of its connections is in the router's object list.
int DrcNetInWindow(int net);

} // namespace pcb
