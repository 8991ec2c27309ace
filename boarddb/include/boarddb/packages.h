// Packages (record kind 9): the logical pins of a part with their gates and swap groups.
#pragma once

#include "boarddb/export.h"
#include "boarddb/pack_rec.h"

#include <cstdint>

BOARDDB_API int32_t PackCreate(void);
BOARDDB_API void PackDelete(int32_t id);
BOARDDB_API void PackGet(int32_t id, void* buffer);
BOARDDB_API void PackPut(int32_t id, void* record);
BOARDDB_API void PackGetHeader(int32_t id, void* buffer);
BOARDDB_API void PackPutHeader(int32_t id, void* header);
BOARDDB_API void PackGetPad(int32_t id, int32_t pin, void* buffer);
BOARDDB_API void PackPutPad(int32_t id, int32_t pin, const void* pinRecord);
BOARDDB_API int32_t PackPads(int32_t id);
BOARDDB_API int32_t PackFind(const char* name);
BOARDDB_API void PackOut(const void* record, const char* label);
