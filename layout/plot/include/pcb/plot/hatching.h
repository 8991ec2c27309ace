#pragma once
// Hatching of copper areas for output: parallel strokes of the area's own line width at its
// hatch angle and pitch, in one direction or crossed; style 4 spaces them at half the width so
// that they overlap into a solid fill. Copper voids of the open edit level are cut out.

#include "pcb/plot/output_device.h"

#include <cstdint>
#include <vector>

namespace pcb {

// A closed outline as plain corners (arcs already made corners), with its box.
struct HatchPolygon {
    std::vector<DevPoint> corners;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    void calcBox();
};

// Hatches one copper area (an obstacle record) through the device's segments; returns 0.
int PPHatchObs(OutputDevice& d, const uint8_t* area, uint32_t colour);

// The obstacle's corners, reduced and with arcs and circles made corners.
HatchPolygon hatchAddPolygon(const uint8_t* obstacle);
// The area, then every copper void of the open edit level (entry flag 4) that overlaps it.
std::vector<HatchPolygon> hatchCollectHoles(const uint8_t* area);
void hatchTranspose(HatchPolygon& p);

struct HatchStyle {
    int32_t width = 0, pitch = 0;
    int style = 1;
    int angle = 0; // degrees
    int32_t layer = 0;
    int32_t defaultPitch = 0;
};
// The strokes of one direction over the polygons (the area first); direction 2 means the
// polygons were transposed. Each stroke goes to `out` in design units.
struct HatchStroke {
    int32_t x1, y1, x2, y2;
};
std::vector<HatchStroke> hatchOneDir(const std::vector<HatchPolygon>& polygons, const HatchStyle& style,
                                     int direction);

} // namespace pcb
