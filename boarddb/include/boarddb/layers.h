// The layer table (record kind 6): 31 fixed records, layers 1..count in use.
#pragma once

#include "boarddb/export.h"

#include <cstdint>

BOARDDB_API int32_t LevCreate(void);
BOARDDB_API void LevGet(int32_t layer, void* buffer);
BOARDDB_API void* LevGetPtr(int32_t layer);
BOARDDB_API void LevPut(int32_t layer, void* record);

namespace boarddb {
// Layer flags (record byte 48): 0x1 routing, 0x2 plane, 0x8 jumper, 0x10 padstack reference.
int32_t levFlags(int32_t layer);
} // namespace boarddb
