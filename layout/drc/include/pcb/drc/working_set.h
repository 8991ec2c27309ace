#pragma once
// Checks of the working set, the objects changed in the open edit levels. Callers put a change
// into an edit level, run a check and keep or undo the level by its result (1 passes). The
// layout quad tree must be built and brought in step with the level (MzQTreeUpdateAlt).

#include <cstdint>

namespace pcb {

// Every changed component and connection (whole 1: connections from their first to their last
// corner, 0: only their changed stretch). In the on-line state violations become markers.
int CheckAlt(int whole);
// Fail-fast: the first violation returns 0. edited 1 skips the pad checks and the net via rules.
int CheckAltStrict(int edited);
// Connections near the working set's components (repair 0), or every connection with the worst
// one unrouted until none fails (repair 1; always 1).
int DrcCheckConnections(int repair);
int DrcUnrouteFailing(int32_t connId);
int ConnExtentsOverlap(const void* conn, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

} // namespace pcb
