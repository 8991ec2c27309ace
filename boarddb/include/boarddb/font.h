#pragma once
// The stroke font Layout.fnt, loaded once per process.

#include "boarddb/export.h"
#include "boarddb/seg_list_rec.h"

#include <cstdint>

BOARDDB_API int32_t FontInit(const char* path);
BOARDDB_API void FontReset(void);
BOARDDB_API int32_t GetFontCellSize(void);
// The glyph's segments in font units into a segment list (SegListRec); returns their count.
BOARDDB_API int32_t GetRawCharSegs(int32_t code, void* segments);
