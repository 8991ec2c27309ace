#pragma once
// The figures of the active design that the ordering wizard's technology analysis compares with
// a fabricator's presets, read with the board technology queries.

#include "pcb/ordering/technology_analysis.h"

namespace pcb {

// A side override of 0 or more replaces what the stackup says; a layer count of 0 or more
// replaces the counted copper layers.
ordering::DesignFigures orderingDesignFigures(int copperLayers = -1, int topMask = -1, int bottomMask = -1,
                                              int topLegend = -1, int bottomLegend = -1);

} // namespace pcb
