// Footprints (record kind 8): name, class, flags and pads with their padstacks.
#pragma once

#include "boarddb/export.h"
#include "boarddb/sym_rec.h"

#include <cstdint>

BOARDDB_API int32_t SymCreate(void);
BOARDDB_API int32_t SymDelete(int32_t id);
// No size is passed, so the buffer must have room for the whole record with its pads; one of
// UnionBufferSize (64072) bytes holds the largest record.
BOARDDB_API void SymGet(int32_t id, void* buffer);
BOARDDB_API int32_t SymGetOriginal(int32_t id, void* buffer);
BOARDDB_API void SymGetHeader(int32_t id, void* buffer);
BOARDDB_API int32_t SymGetHeaderOriginal(int32_t id, void* buffer);
// The record is not const, unlike the pad given to SymPutPad, so callers should not count on their
// buffer staying unchanged.
BOARDDB_API void SymPut(int32_t id, void* record);
BOARDDB_API void SymPutHeader(int32_t id, void* header);
BOARDDB_API int32_t SymPads(int32_t id);
BOARDDB_API int32_t SymPadsFromAlt(int32_t id);
BOARDDB_API void* SymGetPadPtr(int32_t id, int32_t pad);
BOARDDB_API void* SymSubnetPadPtr(int32_t id, int32_t pad);
BOARDDB_API void SymPutPad(int32_t id, int32_t pad, const void* padRecord);
// Takes the component's record, where SymGetPadIdx takes its number.
BOARDDB_API void SymGetPad(const void* component, int32_t pad, void* padOut);
BOARDDB_API void SymGetPadFromAlt(const void* component, int32_t pad, void* padOut);
BOARDDB_API int32_t SymGetPadIdx(int32_t component, int32_t pad, void* padOut);
// Both pointers are untyped, so swapped arguments can compile unnoticed: component record first,
// footprint second.
BOARDDB_API void SymGetAllPads(const void* component, void* footprint);
BOARDDB_API void SymTranslateAllPads(const void* component, void* footprint);
BOARDDB_API int32_t SymFind(const char* name);
// The pin name is passed as a number, not as text like the name in SymFind.
BOARDDB_API int32_t SymFindPad(int32_t id, int32_t pinName);
BOARDDB_API int32_t SymGetThru(int32_t id, int32_t pad);
BOARDDB_API void SymOut(const void* record, const char* label);
BOARDDB_API int32_t SymRemoveUnused(void);
