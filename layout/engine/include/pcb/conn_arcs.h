#pragma once
// The arcs of connection records as the engine measures them: a connection corner flagged as an
// arc centre makes the corner before it, the centre and the corner after it one arc.

#include "boarddb/geometry.h"

#include <cstdint>

namespace pcb {

// The arc from corner seg about corner seg + 1 to corner seg + 2 of the connection record,
// always counter-clockwise: a clockwise arc comes with its ends swapped. The centre's direction
// flags decide, else the turn of the corners; start, centre and end in one line (a half circle)
// turn counter-clockwise from the start, which is the half BoardDb's distances sample.
DbArc connArcAt(const void* conn, int seg);

// The box of a counter-clockwise arc's centre line, rounded outwards; a full circle (start and
// end in one point) gives the circle's box.
struct ArcBox {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
ArcBox arcBounds(const DbArc& arc);

} // namespace pcb
