#pragma once
// Moving and rescaling the whole active design.

#include "boarddb/export.h"

#include <cstdint>

// Multiplies every length of every record by `factor` and adds (dx, dy), in the new units, to
// every absolute coordinate; the edit store's kept images follow. Returns 1; 0 when a value
// within the board's reach would leave it, and then nothing moves.
BOARDDB_API int32_t DbScale(double factor, int32_t dx, int32_t dy);
// Moves, shrinks or doubles the design so that it lies inside the workspace with margins and
// its grid origin falls on the common grid; always as a whole. A design it cannot move whole
// stays where it is, and the load or save that repairs it refuses it.
BOARDDB_API void DbShift(void);
