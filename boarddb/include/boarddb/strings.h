#pragma once
// Small text routines of the library and its hosts. Outputs bounded at 255 characters.

#include "boarddb/export.h"

#include <cstdint>

BOARDDB_API char* lstrCpy(char* destination, const char* source);
BOARDDB_API void lstrCat(char* destination, const char* source);
BOARDDB_API int32_t lstrAlphaCmp(const char* a, const char* b);
BOARDDB_API void LstrToUpper(char* destination, const char* source);
BOARDDB_API int32_t LstrWildMatch(const char* text, const char* pattern);
BOARDDB_API char* LstrTrim(char* destination, const char* source);
BOARDDB_API int32_t LstrIsNumber(const char* text);
BOARDDB_API char* LstrTrimRtn(char* text);
