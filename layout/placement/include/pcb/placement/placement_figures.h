#pragma once
// Figures of a placement that the run programs print and the tests and benchmarks compare:
// the total length of the ratsnest (the unrouted stretches of every connection), and how many
// placed components stand outside the board outline or overlap another placed component on the
// same side (by their boxes of pads and place outlines).

#include <cstdint>

namespace pcb::placement {

struct PlacementFigures {
    int32_t components = 0;  // placed components that are neither free vias nor test points
    int32_t notPlaced = 0;   // components flagged not placed
    int32_t outside = 0;     // placed components not wholly inside the board outline
    int32_t overlapping = 0; // placed components whose box overlaps another's
    double ratsnest = 0;     // base units
};

PlacementFigures placementFigures();
double ratsnestLength();

} // namespace pcb::placement
