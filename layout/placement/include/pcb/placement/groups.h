#pragma once
// Component groups: before a placement the placer recognises two kinds of families among the
// components that take part and gives each a fresh group number: memory groups (components of
// four or more pins of one package or pin count that share a common bus) and decoupler groups
// (more than four two- or three-pin parts wired in parallel between the same nets). Members get
// the memory (0x400) or decoupler (0x800) flag in the table and in their records.

#include <cstdint>

namespace pcb::placement {

void GroupComponents();
// Builds the placer's tables (`PlaceInit`) and groups the components unless an earlier operation
// marked them already; false, with the tables closed, when the design has no component.
bool PlaceInitGrouped(const uint8_t* selection, int mode);
// The net of the component's first connection that ends at the pin; 0 when none does.
int32_t netOfPin(int32_t comp, int32_t pin);

} // namespace pcb::placement
