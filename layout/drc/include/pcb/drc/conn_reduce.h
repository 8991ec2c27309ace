#pragma once
// Tidying of a connection record in place, on the caller's scratch copy (the caller stores it):
// coincident corners merged, corners in straight runs removed, small loops cut out, vias
// repaired at layer changes; loops where a route crosses itself cut; track widths set to the
// net's rules; segments split at the edge of a box.

#include <cstdint>

namespace pcb {

// 1 when the record changed.
int connReduce(void* conn);
// 1 when a loop between corners first..last was cut; *at receives the corner put at the crossing.
// A range outside the connection's corners changes nothing and answers 0.
int ConnUnwind(void* conn, int first, int last, int16_t* at);
void ConnFixWidth(void* conn, int useNetWidth);

} // namespace pcb
