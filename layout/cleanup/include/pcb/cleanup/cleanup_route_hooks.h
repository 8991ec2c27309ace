#pragma once
// Route mode's menu reaches Cleanup Design and the fanout commands through its hooks; this fills
// them when the clean-up library is linked into a program that runs route mode.

namespace pcb {

// Fills the route-mode hooks this library serves: Cleanup Design (30244), the fanout commands
// (30958 all components, 30962 the visible area, 30964 the part tool) and the pre-route fanout's
// consent before a batch run. `installCleanupRouteHooks(false)` empties them again, so that the
// commands answer that they are not available; other members are left as they are.
void installCleanupRouteHooks(bool on = true);

} // namespace pcb
