// Editing connection records (ConnRec) in a caller's buffer: inserting, deleting and
// reversing corners, comparing and simplifying routes, and repairing routes whose end
// components moved. The buffer must hold a connection of 1001 corners (ConnRec::bufferSize).
#pragma once

#include "boarddb/conn_rec.h"
#include "boarddb/export.h"

#include <cstdint>

// Inserts `count` copies of corner `position` after it; all take flags 0. Returns the new
// corner count. A connection never grows beyond 999 corners this way.
BOARDDB_API int32_t ConnCrnAdd(void* record, int32_t position, int32_t count);
// The same, but the copies and corner `position` keep its flags. Returns the record.
BOARDDB_API void* ConnCrnAddSaveFlags(void* record, int32_t position, int32_t count);
// Deletes corners position..position+count-1; the segment before them takes the narrowest width.
BOARDDB_API void ConnCrnDelete(void* record, int32_t position, int32_t count);
// Reverses the route and swaps its ends.
BOARDDB_API void ConnReverse(void* record);
// 1 when both describe the same route (corners and layers), else 0.
BOARDDB_API int32_t ConnCmp(const void* first, const void* second);
// Removes redundant corners. Mode 1 also removes loops; mode 0 also drops vias between two
// segments on one layer. Returns 1.
BOARDDB_API int32_t ConnReduce2(void* record, int32_t mode);
// Cleans the arc corners of a route (as ConnPut does when the record has arcs).
BOARDDB_API void ConnArcClean(void* record);
// When the first (last) corner carries a layer, a copy without via or layer goes in front of
// (behind) it; the connection flags get 0x101.
BOARDDB_API void ConnOpenEnds(void* record);
// A readable dump to the debug output.
BOARDDB_API void ConnOut(const void* record, const char* label, int32_t detail);
// Makes an end unrouted where the route leaves a pad on a layer the pad does not have.
BOARDDB_API void checkConnEndpoints(void* record);
// Repairs the route after its end components moved in the open edit level.
BOARDDB_API void ConnOneRepair(void* record);
// Repairs every connection of the design.
BOARDDB_API void ConnRepair(void);

// The modes of ConnReduce2.
inline constexpr int32_t ConnReduceDropVias = 0;
inline constexpr int32_t ConnReduceLoops = 1;
