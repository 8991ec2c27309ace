#pragma once
// The routing grid held at twice the designer's value. When the finest track pitch of the design
// (the smallest trace clearance of a routing layer plus the smallest net width) is finer than
// 25.5 mils and the routing grid is finer still, the engine routes on a grid of twice the value;
// the System Settings sheet shows and takes the designer's own value, so the frame gives the
// doubling up around it and takes it again afterwards.

namespace pcb {

// 1 when the doubled-grid switch no longer matches what the design asks for.
int RouteGridNeedsDoubling();
// Doubles (on) or halves the design header's routing grid and sets the switches that say so,
// the dispatcher's and the file commands' (a save writes the designer's value).
void holdRouteGridDoubled(bool on);

} // namespace pcb
