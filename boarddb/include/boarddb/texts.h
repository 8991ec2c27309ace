// Texts (record kind 14, TextRec): strings drawn with the stroke font on a layer, free on the
// board or owned by a footprint or a component, and the stroke segments they are drawn with.
#pragma once

#include "boarddb/export.h"
#include "boarddb/seg_list_rec.h"
#include "boarddb/text_rec.h"

#include <cstdint>

BOARDDB_API int32_t TextCreate(void);
// Deletes a text: the last text takes its id. Returns the new count.
BOARDDB_API int32_t TextDelete(int32_t id);
BOARDDB_API void TextGet(int32_t id, void* buffer);
// The text as the edit level has it, placed by the component (1..count) or on the board (0).
BOARDDB_API void TextGetAbs(int32_t id, int32_t component, void* buffer);
BOARDDB_API void TextPut(int32_t id, void* record);
BOARDDB_API void TextCpy(void* destination, const void* source);
// Turns the origin about (0, 0) by the angle (arc minutes), moves it by (dx, dy), adds the angle
// to the rotation and turns the extents box.
BOARDDB_API void TextRotate(void* record, int32_t dx, int32_t dy, int32_t angle);
// Replaces the string by what it displays for the component record (from the store itself when
// fromStore is set, else as the edit level has it).
BOARDDB_API void TextExpand(void* record, const void* component, int32_t fromStore);
// The catalogue message that names a text type 0..7.
BOARDDB_API int32_t TextTypeName(int32_t type);
BOARDDB_API void TextDump(const void* record, const char* label);
BOARDDB_API int32_t TextBoardFirst(void);
BOARDDB_API int32_t TextSymFirst(int32_t footprint);
BOARDDB_API int32_t TextCompFirst(int32_t component);
BOARDDB_API int32_t TextNext(int32_t id);
BOARDDB_API uint32_t TextCalcColor(const void* record);
BOARDDB_API int32_t TextPickValid(const void* record);
BOARDDB_API int32_t TextFind(const char* name);
BOARDDB_API int32_t TextFindUID(int32_t uid);
BOARDDB_API int32_t TextSort(int32_t id);
// The first text from `first` up, other than `skip`, that duplicates the record; with
// anyPlacement set, size and placement are not compared.
BOARDDB_API int32_t TextFindSame(int32_t first, int32_t skip, const void* record, int32_t anyPlacement);

// The text's strokes in board coordinates into a segment list (SegListRec, at most
// SegListRec::maxSegments); also sets the text's extents. Without a font the list is empty and
// the extents stay.
BOARDDB_API void TextGetSegments(void* record, void* segments);
// Sets the text's extents from its strokes.
BOARDDB_API void TextCalcMinMax(void* record);
