#pragma once
// The stroke font Layout.fnt, loaded once per process.

#include "boarddb/export.h"

#include <cstdint>

BOARDDB_API int32_t FontInit(const char* path);
BOARDDB_API void FontReset(void);
BOARDDB_API int32_t GetFontCellSize(void);
// The glyph's segments in font units into a segment list: int16 count at byte 0, then
// int32 x1, y1, x2, y2 per segment from byte 4.
BOARDDB_API int32_t GetRawCharSegs(int32_t code, void* segments);
