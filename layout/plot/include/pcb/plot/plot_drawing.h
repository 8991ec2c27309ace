#pragma once
// The plot run: every object of the active design turned into calls of an output device's
// slots, chosen per object by the design's colour rules (a plot of one layer is made by rules
// that hide everything else). Geometry goes over in design units with transform flag 1; the
// conversions of output_device.h place it.

#include "pcb/plot/output_device.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pcb {

// One colour per layer 0..30, each starting as not plotted.
using LayerColours = std::array<uint32_t, 32>;

// The plot run: 1 when opEnd returned nonzero, 0 when the run was refused or opBegin or opEnd
// returned 0.
int drawAll(OutputDevice& d);

int drawPads(OutputDevice& d);
int drawPad(OutputDevice& d, int32_t component, int32_t pad, const uint8_t* padRecord, int32_t layer,
            int32_t rotation, uint32_t colour, int holeMark);
int drawObs(OutputDevice& d);
int drawObstacle(OutputDevice& d, uint8_t* obstacle, uint32_t colour);
int drawConn(OutputDevice& d);
int drawVia(OutputDevice& d, const uint8_t* connection, int32_t corner, int32_t layer, uint32_t colour,
            int holeMark);
int drawText(OutputDevice& d);
int drawTextObject(OutputDevice& d, uint8_t* text, uint32_t colour);
int drawDrillSymbol(OutputDevice& d, int32_t x, int32_t y, int32_t size, int nonPlated, uint32_t colour);
int drawOriginMarker(OutputDevice& d);
int drawHoleMarks(OutputDevice& d);
int drawPourArea(OutputDevice& d, uint8_t* obstacle, uint32_t colour);
// The colour of a padstack's pad on a layer, or ColourHidden when it does not reach the device.
uint32_t padPlotted(int32_t padstack, int32_t layer);
void setLayerColour(LayerColours& table, int32_t layer, uint32_t colour);
// One table per kind 0..anyKind of an object class (obstacles: class 5 with any kind 22; texts:
// class 6 with any kind 8), from the design's colour rules in order: a rule for every class or
// for the class's any kind sets every table, a rule for one kind sets that kind's table; a rule
// for a kind above anyKind is skipped, with a warning when `warn` is set.
std::vector<LayerColours> kindColourTables(uint8_t objectClass, uint8_t anyKind, bool warn);
// One table from the rules for every class and the rules of the class given.
LayerColours classColourTable(uint8_t objectClass);

struct OblongLine {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, halfWidth = 0;
};
OblongLine oblongCentreLine(int32_t x, int32_t y, const uint8_t* padDefinition, int32_t rotation);

// The drill drawing layer: "DRLDWG" by name, else nickname "DRD", else library name "DRLDWG";
// 0 when the design has none.
int32_t drillDrawingLayer();

} // namespace pcb
