#pragma once
// Free-via duplicates: two free vias (or test points) of one net stacked at one place with one
// padstack are one too many. The one with the higher component number is kept; the connections
// of the other are moved to it, a connection between the two and a moved connection identical
// to one already at the kept via disappear, and the other via is deleted. A cheap check skips
// the pass when nothing changed since the last one.

#include <cstdint>

namespace pcb {

// The number of components that are free vias or test points.
int FrViaCount();
// The remembered count: 0 when the database asks for a reset of its free-via table, else the
// count now.
void FrViaCountReset();
// The whole-design pass, in an edit level of its own that is kept; 1 when something was removed.
int FrViaRemoveDuplicates();
// Removes the free vias stacked on `via` (a level must be open); 1 when something was removed.
int FrViaRemoveDuplicate(int32_t via);
// Moves the working-set connections that end at `drop` to `keep` (a level must be open); 1 when
// a connection was dropped.
int FrViaMergeConns(int32_t keep, int32_t drop);

} // namespace pcb
