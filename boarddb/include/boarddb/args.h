#pragma once
// The command line shared by the layout-side programs: up to six file names and one-letter
// switches after '-' or '/'.

#include "boarddb/export.h"

#include <cstdint>

inline constexpr int32_t ArgNameSize = 513;

BOARDDB_API char* LoadFilename;
BOARDDB_API char* SaveFilename;
BOARDDB_API char* StratFilename;
BOARDDB_API char* FourthFilename;
BOARDDB_API char* FifthFilename;
BOARDDB_API char* SixthFilename;
// 26 bytes, one per letter a..z: 1 when the switch was given.
BOARDDB_API uint8_t* Flags;

BOARDDB_API int32_t ParseArgs(const char* commandLine);
BOARDDB_API void ParseClose(void);
