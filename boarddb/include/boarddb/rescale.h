#pragma once
// Moving and rescaling the whole active design.

#include "boarddb/export.h"

#include <cstdint>

// Multiplies every length of every record by `factor` and adds (dx, dy), in the new units, to
// every absolute coordinate; the edit store's kept images follow. Returns 1.
BOARDDB_API int32_t DbScale(double factor, int32_t dx, int32_t dy);
// Moves, shrinks or doubles the design so that it lies inside the workspace with margins and
// its grid origin falls on the common grid.
BOARDDB_API void DbShift(void);
