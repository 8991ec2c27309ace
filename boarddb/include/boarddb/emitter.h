#pragma once
// A writer of bracketed, indented text files with an 80-column line limit, one file at a time,
// and the start of the older layout host program after a tool has finished.

#include "boarddb/export.h"

#include <cstdint>

// Starts "TORVY.EXE" when the file search finds it; non-zero when it was started.
BOARDDB_API int32_t Chain(void);

// Creates the file; levels up to `startLevel` are not indented. 1 opened, 0 failed. The file
// replaces an old one only when EmitCloseFile has written it whole.
BOARDDB_API int32_t EmitOpenFile(const char* path, int32_t startLevel);
// Writes the file; 1 written, 0 not (the old file stays).
BOARDDB_API int32_t EmitCloseFile(void);
BOARDDB_API void EmitOpen(const char* word);
BOARDDB_API void EmitClose(int32_t endLine);
BOARDDB_API void EmitEOL(void);
BOARDDB_API void EmitStr(const char* text);
BOARDDB_API void EmitLong(int32_t value);
BOARDDB_API void EmitReal(double value);
BOARDDB_API void EmitQuote(const char* text);
BOARDDB_API void EmitBool(int32_t flag);
BOARDDB_API void EmitCoord(int32_t x, int32_t y);
BOARDDB_API void EmitComment(const char* text);
