#pragma once
// Where a padstack's hole is: its pad on the drill layer. The drill layer is the first layer
// typed as the drill layer (layer flag 0x10), else the design's last layer, where the shipped
// templates keep "DRILL". The drill list, the pad-array wizard's preview, the footprint browser
// and the padstack chooser all read a hole this way.

#include <cstdint>

namespace pcb {

// The drill layer of the active design (0 in a design without layers).
int32_t DrillLayer();

// The hole of a padstack record of the active design: the extents left and right of the centre
// of its pad on the drill layer (the diameter is their sum); both 0 without a pad there.
struct PadstackHole {
    int32_t left = 0, right = 0;
    int32_t diameter() const { return left + right; }
};
PadstackHole PadstackDrill(const void* thruRecord);

} // namespace pcb
