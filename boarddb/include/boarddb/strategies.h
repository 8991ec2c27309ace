// The routing strategies (record kind 3, SfRec: nine slots, the design header's strategy index
// selects one) and the placement strategy (record kind 4, PsRec) of a design.
#pragma once

#include "boarddb/export.h"
#include "boarddb/ps_rec.h"
#include "boarddb/sf_rec.h"

#include <cstdint>

// Copies the selected slot, with the design's layer count and its enabled layers filled in.
BOARDDB_API void SfGet(void* buffer);
// Checks the caller's record (correcting the box and the diagonal bits in it) and stores it in
// the selected slot: 0, or the error code (logged) of a percentage above 100, a name too long or
// a slot beyond the nine, in which case neither the slot nor the record changes.
BOARDDB_API int32_t SfPut(void* record);
BOARDDB_API void PsGet(void* buffer);
// Stores the placement record: 0, or the error code (logged) of an iteration or attempt count
// outside 0..100 or a negative further value, in which case nothing changes.
BOARDDB_API int32_t PsPut(const void* record);
