#pragma once
// Route mode reaches the rule checks through its hooks: the design checks and the routing-window
// checks of its menu, and the on-line check with its markers after a pick or an undo. This fills
// them when the check library is linked into a program that runs route mode.

namespace pcb {

// Fills the route-mode hooks this library serves: the design checks (30246 spacing, 30286 the
// enabled checks, 30288 the connection check with rip-up), the window checks (30274, 30284,
// 30294), the on-line check of the working set and the drawing of its markers, and the on-line
// marker counts the undo compares. Automatic test points (30298) are served by the copy-route
// library's own hook when it is linked; without it the design-check hook answers that they are
// not available. `installDrcRouteHooks(false)` empties these members
// again; other members are left as they are.
void installDrcRouteHooks(bool on = true);

} // namespace pcb
