#pragma once
// Unrouting: routed copper turned back into ratsnest lines (segments on layer 0). On the held
// connection (its picked stretch, everything of it inside the routing window, or its whole net)
// and over every connection with copper in the view's drag box or the routing window. Copper
// on layers the colour rules hide, locked corners and arcs are never unrouted: a connection
// whose copper in the area holds any of them is left as it is.

#include <cstdint>

namespace pcb {

// Whether the colour rules show a layer: layer 0 always; else the last rule of the layer
// default or net class for the layer (or every layer) decides, no rule: shown.
int levColorShown(int layer);
// 1 when a routed segment on a shown layer meets the closed box (x1, y1, x2, y2).
int routedConnInRectangle(const uint8_t* conn, const int32_t box[4]);
// The connection's copper inside the closed box becomes ratsnest lines: segments crossing the
// box's edge get a corner there, the segments inside are unrouted and joined into one ratsnest
// line per stretch, vias at its ends cleared. 1 when it changed; 0 (unchanged) when nothing
// routed lies inside or what lies inside is locked, hidden or an arc.
int unrouteConnInBox(uint8_t* conn, const int32_t box[4]);
// The connection as one ratsnest line from its first to its last corner; 0 when it holds a
// locked corner (unchanged) or was one already.
int unrouteConnWhole(uint8_t* conn);

// The area commands in route mode: 30230 and 31210 the view's drag box, 30260 the routing
// window. 1 when anything changed (one undo level); else a beep and 0.
int UnrutArea(int command);
// The unroute commands on the held connection: 30230, 31210 the held stretch (grown over
// neighbouring ratsnest lines), 30260 all of it inside the routing window, 30262 its whole net.
// 1 when done; 0 with a message when it is protected (nothing changed).
int UnrouteSel(int command);

} // namespace pcb
