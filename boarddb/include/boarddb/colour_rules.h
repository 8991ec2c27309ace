// Colour rules (record kind 16, ColorRec): the colour of each class of objects per layer.
#pragma once

#include "boarddb/color_rec.h"
#include "boarddb/export.h"

#include <cstdint>

BOARDDB_API int32_t DbColorCreate(void);
BOARDDB_API void DbColorGet(int32_t id, void* buffer);
BOARDDB_API void DbColorPut(int32_t id, const void* record);
// The last rule takes the deleted one's id.
BOARDDB_API void DbColorDelete(int32_t id);
// The highest id of a rule with the record's class, sub-kind and layer; 0 when none.
BOARDDB_API int32_t DbColorFind(const void* record);
// Gives a design that never had rules the default rules per layer, then orders the rules by
// class, sub-kind and layer (every-layer rules first) and removes duplicates.
BOARDDB_API void DbColorSort(void);
BOARDDB_API void DbColorOut(const void* record, const char* label);
