#pragma once
// What the status line takes from the subsystems above the engine (pcb/status_line.h): the drag
// vector of the current view, the rubber-band length of the parts being moved, the router's
// progress. Installed with the program's subsystems.

namespace pcb {

void installStatusSources(bool on);

} // namespace pcb
