#pragma once
// Sequential reader of the product INI file (NimbPCB.ini) and of other INI files.

#include "boarddb/export.h"

#include <cstdint>

inline constexpr int32_t IniSectionMax = 2001;

// One entry of ComIniGetProfileSection's array; entry 0's count holds the number of entries.
struct IniEntry {
    int32_t count;
    char* key;
    char* value;
};

BOARDDB_API int32_t ComIniDefFileName(char* buffer);
BOARDDB_API int32_t ComIniOpen(void);
BOARDDB_API int32_t ComIniFileOpen(const char* name);
BOARDDB_API int32_t ComIniClose(void);
BOARDDB_API int32_t ComIniSection(char* buffer);
BOARDDB_API int32_t ComIniCommand(char* key, char* value);
BOARDDB_API int32_t ComIniGetProfileSection(const char* section, IniEntry* entries);
BOARDDB_API void ComIniFreeProfileSection(IniEntry* entries);
