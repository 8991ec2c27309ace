#pragma once
// Footprint classification: a package class for every footprint from the geometry of its pads
// (single, dual or quad in line, discrete, pin grid array, quad package, possibly connector) and
// its mounting bits (vertical or horizontal rows, surface mount, no pad on a routing layer),
// stored in the footprint header; and the class score that rewards in-line packages standing
// parallel and aligned with their neighbours.

#include <cstdint>

namespace pcb::placement {

void PlClassify();
void ClassifySym(int32_t footprint);
// Sets the mounting bits in the footprint record; 1 when a single-layer pad lies on the layer
// named "BOT" (a bottom-side surface-mount footprint).
int classifySymLayers(uint8_t* footprint);
// The direction of the pin rows of a placed in-line component: 1 along y, 2 along x, 0 neither.
int symRowDirection(const uint8_t* comp, const uint8_t* footprintHeader);
int compIsDiscrete(int32_t comp);
double ClassCompScore(const uint8_t* comp, const uint8_t* footprintHeader, int32_t other);

} // namespace pcb::placement
