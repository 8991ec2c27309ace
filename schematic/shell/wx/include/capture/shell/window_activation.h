#pragma once
// The order in which the designer comes to the program's windows (the schematic windows of the
// main frame and the part editor windows beside it): the panes serve the one come to last.

#include <cstdint>

namespace capture {

// Activations of the program's windows in order: each call answers a larger number.
uint64_t nextActivation();

} // namespace capture
