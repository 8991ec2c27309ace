// Padstacks (record kind 7, ThruRec): the copper of a pad or via on every layer.
#pragma once

#include "boarddb/export.h"
#include "boarddb/thru_rec.h"

#include <cstdint>

BOARDDB_API int32_t ThruCreate(void);
BOARDDB_API int32_t ThruDelete(int32_t id);
BOARDDB_API void ThruGet(int32_t id, void* buffer);
BOARDDB_API void* ThruGetPtr(int32_t id);
// The record is not const, so a caller must not count on its buffer staying as it was.
BOARDDB_API void ThruPut(int32_t id, void* record);
BOARDDB_API void ThruGetLev(int32_t id, int32_t layer, void* buffer);
BOARDDB_API void ThruGetLevIgnore(int32_t id, int32_t layer, void* buffer);
BOARDDB_API void* ThruGetLevPtr(int32_t id, int32_t layer);
BOARDDB_API int32_t ThruGetRadius(int32_t id, int32_t layer, int32_t rotation, int32_t* extents);
BOARDDB_API int32_t ThruIsDefined(int32_t id, int32_t layer);
BOARDDB_API int32_t ThruFind(const char* name);
// Takes a component and its pin, where the neighbouring calls take a padstack id.
BOARDDB_API int32_t ThruIsSMT(int32_t component, int32_t pin);
BOARDDB_API int32_t ThruCompare(int32_t id, const void* record);
// Searches by a record's contents, where ThruFind searches by name.
BOARDDB_API int32_t ThruFindSame(const void* record);
// The range comes back only through the two pointers.
BOARDDB_API void ThruGetLayerRange(int32_t id, int32_t* first, int32_t* last);
BOARDDB_API int32_t ThruRemoveUnused(void);
