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
// the selected slot.
BOARDDB_API void SfPut(void* record);
BOARDDB_API void PsGet(void* buffer);
BOARDDB_API void PsPut(const void* record);
