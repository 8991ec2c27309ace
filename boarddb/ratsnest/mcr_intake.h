// What the engine's steps share of the copper intake.
#pragma once

#include "mcr_object.h"

#include <cstdint>
#include <vector>

namespace boarddb::rats {

struct McrFront;

// MCRAddSeg; *fresh tells whether the result is a new object (not an existing duplicate).
McrObj* addSegment(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t width, int32_t layers,
                   uint32_t cornerFlags, bool* fresh);
// Flags every object added from now on carries besides its own (0 to stop).
void setIntakeFlags(uint32_t flags);
// The objects that touch a temporary front, each once, with the touch in their entry bits.
std::vector<McrObj*> collectTouching(McrFront& f);
// The vias of the main tree that share a layer with `layers` and whose pad reaches within
// `reach` of (x, y) on both axes, other than `self`; they lose their entry bits.
std::vector<McrObj*> viasNear(int32_t x, int32_t y, int32_t reach, uint32_t layers, const McrObj* self,
                              int32_t site);

} // namespace boarddb::rats
