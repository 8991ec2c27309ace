#pragma once
// The route tool of route mode: the track selection tool and the manual route tools turn the
// pointer and the route menu into actions on one connection (the interactive route, vias,
// widths, lock, net highlight, route next).

namespace pcb {

// The tool handler: 1 when it took the command.
int RouteTool(int command);
// Fills route mode's hook for the route tools (on) or empties it.
void installInteractiveRoute(bool on);

} // namespace pcb
