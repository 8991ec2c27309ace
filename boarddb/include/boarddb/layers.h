// The layer table (record kind 6, LevRec): 31 fixed records, layers 1..count in use.
#pragma once

#include "boarddb/export.h"
#include "boarddb/lev_rec.h"

#include <cstdint>

BOARDDB_API int32_t LevCreate(void);
BOARDDB_API void LevGet(int32_t layer, void* buffer);
BOARDDB_API void* LevGetPtr(int32_t layer);
BOARDDB_API void LevPut(int32_t layer, void* record);
