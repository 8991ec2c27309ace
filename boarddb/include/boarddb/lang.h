#pragma once
// The message catalogue LAYOUT.CTL: user-facing texts read by number.

#include "boarddb/export.h"

#include <cstdint>

BOARDDB_API int32_t LangInit(const char* name);
BOARDDB_API int32_t LangTest(int32_t number, int32_t maximum, char* buffer);
BOARDDB_API int32_t LangLoad(int32_t number, int32_t maximum, char* buffer);
BOARDDB_API const char* LangStr(int32_t number);
BOARDDB_API const char* LangCache(int32_t number);
