#pragma once
// Fills (or empties) the interactive route's edit hooks with the tools of this folder: the
// selected route, unrouting and the segment drag.

namespace pcb {

void installRouteEdit(bool on);

} // namespace pcb
