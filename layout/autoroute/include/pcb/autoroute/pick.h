#pragma once
// Picking connections for routing: the next connection with a segment still to route, and the
// width a picked stretch is routed with.

#include <cstdint>

namespace pcb {

// The next connection (after the one found last, wrapping) with a segment to route; sets
// `connId`, `crn1Index`, `crn2Index` and `trackWidth`; 0 when none is left.
int NextUnroutedConn();
void NextUnroutedConnReset();
// The width for routing the picked stretch: the segment's own, else the net's width attribute
// for layer 0, else the net's width.
int32_t adjustWidth(const uint8_t* conn);

} // namespace pcb
