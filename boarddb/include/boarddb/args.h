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

// Reads a command line into the names and switches above; a file name is cut to
// ArgNameSize - 1 characters. A word that begins with '/' is a path unless it is '/' and one
// letter (a switch).
BOARDDB_API int32_t ParseArgs(const char* commandLine);
// The command line as the program received it, one word per element (the program's arguments
// without its own name), read by the same rules as ParseArgs. Returns 0, or the 1-based position of the first word
// whose file name is longer than ArgNameSize - 1 characters (that name is not cut: nothing
// from that word on is taken).
BOARDDB_API int32_t ParseArgv(int32_t count, const char* const* words);
BOARDDB_API void ParseClose(void);
