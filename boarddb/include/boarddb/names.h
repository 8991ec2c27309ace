#pragma once
// The name table of the active database: strings as 32-bit ids.

#include "boarddb/export.h"

#include <cstdint>

typedef uint32_t NameId;

BOARDDB_API NameId NameCreate(const char* text);
BOARDDB_API NameId NameFind(const char* text);
BOARDDB_API char* NameLoad(NameId id, int32_t limit, char* buffer);
BOARDDB_API const char* NameStr(NameId id);
BOARDDB_API void NameIncr(char* text, int32_t limit);
BOARDDB_API void NamePinIncr(char* text, int32_t limit);
