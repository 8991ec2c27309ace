// Generic record access by kind, for callers that know the kind only at run time, and the
// extended records keyed by an owner's unique id.
#pragma once

#include "boarddb/export.h"
#include "boarddb/ext_rec.h"

#include <cstdint>

BOARDDB_API int32_t UnionCreate(int32_t kind);
BOARDDB_API void UnionDelete(int32_t kind, int32_t id);
BOARDDB_API void UnionGet(int32_t kind, int32_t id, void* buffer);
BOARDDB_API void UnionPut(int32_t kind, int32_t id, const void* record);
BOARDDB_API void UnionOut(int32_t kind, const void* record, const char* label);

BOARDDB_API void PutExtendedRecord(const void* record);
BOARDDB_API int32_t DelExtendedRecord(const void* record);
// The cursor is an ExtCursor of the caller.
BOARDDB_API int32_t GetFirstExtendedRecord(void* cursor, void* buffer, int32_t maxLength);
BOARDDB_API int32_t GetNextExtendedRecord(void* cursor, void* buffer, int32_t maxLength);
BOARDDB_API int32_t GetFirstExtRecType(void* cursor, void* buffer, int32_t maxLength, int32_t type);
BOARDDB_API int32_t GetNextExtRecType(void* cursor, void* buffer, int32_t maxLength);
