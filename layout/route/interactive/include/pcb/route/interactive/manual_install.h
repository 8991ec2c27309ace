#pragma once
// The check of a manual step: every connection of the open level keeps its spacing to the
// objects of other nets (the router's clearance test over its block map).

namespace pcb {

// 1 when the open level's connections are clear; checkMode 1 also accepts a level that holds
// no connection the router lists.
int RouteCheckWorkingSet(int checkMode);

} // namespace pcb
