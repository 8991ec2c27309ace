#pragma once
// The net being routed drawn highlighted while the route runs: its other connections in view and
// the held connection's two end pads, in the net highlight colour (colour rule 7, every layer);
// nothing without that rule or while it is hidden.
#include <cstdint>

namespace pcb {

// Draws the net of the connection highlighted (on 1) or normal again (on 0).
void NetHighlight(const uint8_t* conn, int on);

} // namespace pcb
