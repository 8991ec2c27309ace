#pragma once
// The check of a manual step: every connection of the open level keeps its spacing to the
// objects of other nets (the router's clearance test over its block map), or, in DRC Warn mode,
// what it breaks is marked.

namespace pcb {

// 1 when the open level's connections are clear; checkMode 1 also accepts a level that holds
// no connection the router lists.
int RouteCheckWorkingSet(int checkMode);

// The check a hand-routed step passes: in DRC Warn mode (errors allowed) the on-line check marks
// what the open level breaks and passes it once there are markers; otherwise, and when it marks
// nothing, the clearance check above decides.
int RouteStepCheck(int checkMode);

} // namespace pcb
