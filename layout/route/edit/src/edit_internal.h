#pragma once
// What the route editing tools share.

namespace pcb::redit {

// The rule checks of the changes in the open edit level (the layout quad tree built for the
// check when none is open, and brought in step with the level): 1 when they pass.
int levelKeepsRules();

} // namespace pcb::redit
