#pragma once
// The nearest copper of the routed connection's net to a point: the nearest routed segment
// (`PickNearestConn`) and the nearest end of another connection of the net (`NearestNetEnd`),
// for the start and end of a route drawn towards copper already laid.

#include <cstdint>

namespace pcb {

// 1 when the point lies strictly inside the start pad (`atEnd` 0) or the end pad (`atEnd` 1) of
// the connection on `layer`.
int PadContains(int32_t x, int32_t y, int layer, const uint8_t* conn, int atEnd);

// The nearest routed segment of the route state's connection (`ownOnly`) or of every other
// connection of its net: the connection, its nearer corner (the segment's first when the next
// corner is an arc centre) and the foot of the point on it. Without `ownOnly` a point inside an
// end pad of a connection picks that end's corner and point. Nothing within the pick tolerance:
// -1 and the largest integers.
void PickNearestConn(int32_t x, int32_t y, int layer, int16_t* conn, int ownOnly, int* corner, int32_t* px,
                     int32_t* py);

// The end of another connection of the net of `conn` (both ends on pads, not skipped, inside the
// board) nearest to the point, with its component and pin. 1 when it is nearer than the
// connection's own last corner and is neither of the connection's own end pads, else 0.
int NearestNetEnd(int conn, int32_t x, int32_t y, int16_t* comp, int16_t* pin, int32_t* px, int32_t* py);

} // namespace pcb
