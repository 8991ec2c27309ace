#pragma once
// The DXF plot device: an ASCII drawing exchange file of release 12 ("AC1009") with a HEADER,
// a TABLES section that declares every design layer, and one ENTITIES section. Tracks, arcs,
// outlines, round pads and the round ends of strokes are wide POLYLINEs (widths in groups 40
// and 41, arcs as vertex bulges in group 42), square and rectangular pads SOLIDs, texts TEXT
// entities, each on the DXF layer named after its design layer. The plot's lower-left corner
// lies at (0, 0); values are in the device's output units (inches, centimetres, millimetres).
//
// The file is written through the atomic writer: a plot that fails at any step (the file
// cannot be created, a write fails, the plot is refused) leaves an existing file as it was.

#include "pcb/plot/output_device.h"

#include <string>

namespace pcb {

// Sets the device up as a DXF plot and fills its slots; 0 (with a message) when the device is
// not a DXF device or its units are not inches, centimetres or millimetres.
int DxfInit(OutputDevice& d);

// The angle of the point about the centre in radians, in [0, 2pi).
double DxfAngle(double cx, double cy, double px, double py);

// The DXF layer name of a design layer: its name with every character that a DXF layer name
// cannot hold (blanks among them) made an underscore; "LAYER<n>" for a layer without a name.
std::string DxfLayerName(int32_t layer);

// Mils of the device to output units (inches, centimetres, millimetres).
float RptMilsToUnits(double mils, int32_t units);

} // namespace pcb
