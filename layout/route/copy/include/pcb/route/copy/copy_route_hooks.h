#pragma once
// Route mode's hooks that this library serves: automatic test points (30298) and the copy-route
// tool. `false` empties them.

namespace pcb {

void installCopyRouteHooks(bool on = true);

} // namespace pcb
