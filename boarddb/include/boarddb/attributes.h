// Attributes (record kind 17): keyed values attached to any object, and the process-wide table
// of attribute names that the layout program's INI file declares.
#pragma once

#include "boarddb/attr_rec.h"
#include "boarddb/export.h"

#include <cstdint>

struct AttrNameEntry {
    const char* name;
    int16_t number;
};

BOARDDB_API int32_t AttrGet(int32_t key, int32_t majorKind, int32_t majorId, int32_t minorId, void* buffer);
BOARDDB_API void AttrPut(const void* record);
BOARDDB_API void* AttrSearch(int32_t key, int32_t majorKind, int32_t majorId, int32_t minorId);
BOARDDB_API int32_t AttrNext(void* buffer);
BOARDDB_API void AttrOut(const void* record, const char* label);
BOARDDB_API int32_t UInitINITable(void);
BOARDDB_API int32_t SchemAttribLimit(int32_t kind);
BOARDDB_API void GetQueryAttrib(int32_t index, int32_t kind, AttrNameEntry* entry);
BOARDDB_API void UCloseINITable(void);
