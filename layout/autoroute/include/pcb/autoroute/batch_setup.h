#pragma once
// Setting a design up for a batch run: a sweep with a routing pass when the design's strategy has
// none, and a batch run from its start to its end through the headless host.

#include <cstdint>

namespace pcb {

class EngineHost;

// Whether some sweep 1..8 has an enabled pass that is not done.
bool batchSweepEligible();
// Makes sweep 1 a sweep of one maze pass (pass 1; with `heuristics` a heuristic pass before it)
// in direction `direction` (0x01 windows up the board, 0x10 the connection list), the strategy of
// sweep 0 copied for the rest.
void batchSweepDefault(uint8_t direction, bool heuristics);
// Gives the design's own strategy (sweep 0) the default passes of `batchSweepDefault` when it
// defines none at all (a board saved before new designs got them); passes the designer turned
// off stay as they are. True when it gave them.
bool sweepZeroDefaultPasses();

} // namespace pcb
