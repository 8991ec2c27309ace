#pragma once
// The highlight of the held connection's two end pads while it is routed.
#include <cstdint>

namespace pcb {

// Draws the end pads of the connection highlighted (on 1) or normal (on 0).
void NetHighlight(const uint8_t* conn, int on);

} // namespace pcb
