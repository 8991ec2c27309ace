// The geometry of one obstacle record (ObsRec) in a caller's buffer: closure, extents,
// rotation and placement, arcs turned into corners, and the reduction of redundant corners.
// A buffer that may grow takes ObsRec::bufferSize bytes (1001 corners).
#pragma once

#include "boarddb/export.h"
#include "boarddb/geometry.h"
#include "boarddb/obs_rec.h"

#include <cstdint>

// 1 when the outline is closed: always for the closed kinds, else when it has 3 corners or
// more and the last repeats the first.
BOARDDB_API int32_t ObsIsClosed(const void* record);
// Recomputes the extents from the corners, arcs and circles included.
BOARDDB_API void ObsCalcMinMax(void* record);
// Turns the corners about (0, 0) by the angle (arc minutes), then moves them by (dx, dy).
BOARDDB_API void ObsRotate(void* record, int32_t dx, int32_t dy, int32_t angle);
// Replaces the arc whose start is corner `position` by straight pieces of chord error `step`.
BOARDDB_API void ObsArcAdd(void* record, const DbArc* arc, int32_t position, int32_t step);
// Replaces every arc of the outline by straight pieces.
BOARDDB_API void ObsToPoly(void* record);
// Removes repeated corners and middle corners of straight runs (horizontal, vertical, 45 degrees).
BOARDDB_API void ObsReduce(void* record);
// Removes corner n (0..count - 1); the corner that takes its place loses its arc marks.
BOARDDB_API void ObsCrnDelete(void* record, int32_t n);
