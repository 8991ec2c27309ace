#pragma once
// Tidying of a connection record in place, on the caller's scratch copy (the caller stores it):
// coincident corners merged, corners in straight runs removed, small loops cut out, vias
// repaired at layer changes; loops where a route crosses itself cut; track widths set to the
// net's rules. Every routing, editing, clean-up and check step that tidies a connection runs
// these, on the design as it is now (its header and padstacks read afresh at each call).

#include <cstdint>

namespace pcb {

// 1 when the record changed.
int connReduce(uint8_t* conn);
// 1 when a loop between corners first..last was cut; *at receives the corner put at the crossing.
// A range outside the connection's corners changes nothing and answers 0.
int ConnUnwind(uint8_t* conn, int first, int last, int16_t* at);
void ConnFixWidth(uint8_t* conn, int useNetWidth);
// The via of a layer pair: the first of via padstacks 1..vias with copper on both layers; none
// for one layer or an unrouted side.
int firstViaBetween(int g, int l, int vias);

} // namespace pcb
