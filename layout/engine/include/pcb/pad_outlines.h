#pragma once
// The copper of a component pad or a via on one layer as a closed outline in board
// coordinates, in the form of an obstacle record (kind 17, no net), for the pour and plane
// code: circles for Round, Thermal and Annular pads, rectangles for Square and Rectangle pads,
// and two half circles joined by straight sides for Oblong and Oval pads.
//
// outline is an obstacle buffer (ObsRec::bufferSize bytes). A footprint, pin or padstack that
// the design does not have, or a shape code above 7, gives 0 and a cleared outline: such
// values come from files and never end the program.

#include <cstdint>

namespace pcb {

int OffsetPad(const void* comp, int32_t pin, int32_t layer, void* outline);
int OffsetVia(int32_t layer, int32_t padstack, int32_t x, int32_t y, void* outline);

} // namespace pcb
