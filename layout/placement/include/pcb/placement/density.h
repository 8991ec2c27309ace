#pragma once
// The density map behind the density graph: a grid of cells over the board into which the
// copper of every placed component (pads) and every connection (segments and vias), each
// widened by its layer's clearance, is spread; a query answers how crowded a rectangle is, as a
// percentage (0..500) of the routing room of its cells. A snapshot, rebuilt when the graph
// starts or refreshes.

#include <cstdint>

namespace pcb::placement {

// 1 when the map was built, 0 when interrupted (the map is then freed).
int DensityInit();
void DensityFree();
int DensityQuery(int32_t xCentre, int32_t yCentre, int32_t width, int32_t height);
void mapRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double value);

struct DensityShape {
    int32_t cellW = 0, cellH = 0;
    int nx = 0, ny = 0;
    double cellArea = 0;
};
// The map's geometry (all 0 without a map).
DensityShape densityShape();
// One cell's charge, for the tests.
float densityCell(int i, int j);

} // namespace pcb::placement
