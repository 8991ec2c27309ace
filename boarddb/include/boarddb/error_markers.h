// DRC error markers (record kind 19, ErrorRec): the results of the design rule checks.
#pragma once

#include "boarddb/error_rec.h"
#include "boarddb/export.h"

#include <cstdint>

// A new marker without a record yet; 0 when the design holds ErrorRec::maxMarkers.
BOARDDB_API int32_t DbErrorCreate(void);
BOARDDB_API void DbErrorGet(int32_t id, void* buffer);
// 1 when stored; 0 when the record duplicates another marker, which removes marker id.
BOARDDB_API int32_t DbErrorPut(int32_t id, const void* record);
// The last marker takes the deleted one's id.
BOARDDB_API void DbErrorDelete(int32_t id);
BOARDDB_API void DbErrorCpy(void* destination, const void* source);
// The catalogue message that names an error type 1..33.
BOARDDB_API int32_t ErrorTypeName(int32_t type);
// 1 for the spacing errors among the types 1..33.
BOARDDB_API int32_t ErrorIsSpacing(int32_t type);
// 1 when the colour rules show the marker, so that it can be picked.
BOARDDB_API int32_t ErrorPickValid(const void* record);
BOARDDB_API void DbErrorOut(const void* record, const char* label);
