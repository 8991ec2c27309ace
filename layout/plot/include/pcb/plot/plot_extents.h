#pragma once
// The box, in base units, of everything a plot of the design shows, as the design's colour
// rules decide: components with a visible pad, visible obstacles and texts, visible vias and
// track points (widths and via sizes are not added). A design with nothing visible gives 0s.

#include <cstdint>

namespace pcb {

struct PlotBox {
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
};

PlotBox plotExtents();
// Whether the padstack is shown on the layer by the extents' own via and pad tables.
int plotPadstackShown(int32_t padstack, int32_t layer);
void plotExtentsAdd(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Rebuilds the via and pad tables from the colour rules.
void plotPadColours();

} // namespace pcb
