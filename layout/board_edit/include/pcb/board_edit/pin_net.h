#pragma once
// Putting a pin on a net and taking it off again inside the caller's open edit level, so that
// the net's connections (routed copper and ratsnest lines) stay one consistent set: the pin
// joins at a free end or by a new unrouted line from the nearest pin of the net; a removed pin's
// connections are joined across it, and what only led to it becomes a stub or goes.

#include <cstdint>

namespace pcb {

// Puts pin `pin` of component `comp` on net `net`. Nothing is written when the pin is already
// an end of one of the net's connections. An edit level must be open.
void NetConnectPin(int comp, int pin, int net);

// Manhattan distance from (x, y) to the nearer pin end of the connection in `record`; the
// largest int32 when its from end is not a pin. A strictly nearer to end is made the from end
// (the record is reversed).
int32_t ConnNearestEndDistance(void* record, int32_t x, int32_t y);

// Takes the pin out of the net. With keepRoutes the routed parts of the joined connections
// stay; with force the last connection at the pin goes instead of becoming a stub. 1 done, 0
// refused (the net's records disagree with one another; the caller abandons the level).
int NetRemovePin(int comp, int pin, int net, int keepRoutes, int force);

// The net of the connections that end at the pin, read through the working set (deleted
// entries skipped): the net id, 0 none, -1 several.
int pinHeldNet(int comp, int pin);

// The board position of a pad, through the working set (a component being moved gives its new
// pad positions). False when the component or pin does not exist.
bool pinPosition(int comp, int pin, int32_t& x, int32_t& y);

} // namespace pcb
