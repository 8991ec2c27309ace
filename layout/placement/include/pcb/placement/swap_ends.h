#pragma once
// The copper a swap leaves behind: when a connection's end moves to another pin, the run of its
// route that still reaches the pad it leaves is taken up, so that no track of the connection's
// net stays on or beside a pad that now carries another net.

#include "boarddb/conn_rec.h"

#include <cstdint>

namespace pcb::placement {

// The connection in `conn` (a ConnRec buffer) still names the pin its `end` leaves. The
// segments from that end that come within the spacing of the pin's pad (on their layer, with
// their half width), and a via that does, become one unrouted stretch from the end to the first
// corner the rest of the route keeps. True when the record changed.
bool releaseSwappedEnd(uint8_t* conn, boarddb::ConnEnd end);

// Every connection of the open edit level that ends at one of the component's pins, released
// at that end; for a swap that changes the pins' connections afterwards.
void releaseSwappedPins(int32_t comp, int32_t pinA, int32_t pinB);

} // namespace pcb::placement
