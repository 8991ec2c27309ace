#pragma once
// Free vias through the ECO: before the merge they become via corners of the connections that
// ended on them (so that the merge and the reconnection see the copper they join), afterwards
// they stand on the board again as free vias.

#include "eco_state.h"

#include <cstdint>

namespace ecoeditor {

// Corner flags of via corners that came from free vias (0x1000 free via, 0x3000 test point).
inline constexpr uint16_t CornerFromFreeVia = 0x1000;
inline constexpr uint16_t CornerFromTestPoint = 0x3000;

// Enters every free via on a net in the job's table and turns it into via corners: by
// EcoEditor's own conversion, or with switch d by BoardDb's (test points only come back).
// Returns 1.
int32_t EcoFreeViasToRegular(EcoJobState& job);
// Notes the B net paired with each entry's net, so that the entries follow the nets through
// the deletion of unused objects.
void EcoNoteFreeViaNets(EcoJobState& job);
// Puts every entry whose net is still on the board back as a free via with a connection to
// its net, then clears the via corners that came from free vias.
void EcoRestoreFreeVias(EcoJobState& job);
// Every corner with a via and any of the `mask` bits loses its via and those bits.
void EcoViasBackToFree(uint16_t mask);
// A free via whose position is the end corner of another net's connection is a fanout via of
// that connection's pad: it moves into the pad's net (not with switch d).
void EcoMoveFanoutVias(EcoJobState& job);

} // namespace ecoeditor
