#pragma once
// Numbered heaps carved out of fixed-size pages. A heap belongs to one owner code and is
// freed as a whole; a second layer adds freeable blocks with headers.

#include "boarddb/export.h"

#include <cstdint>

inline constexpr int32_t HeapPageSize = 131056;
inline constexpr int32_t HeapMaxPages = 1060;
inline constexpr int32_t HeapCount = 240;
inline constexpr int32_t HeapBlockHeader = 20;

// Fixed heaps assigned by HeapInit.
inline constexpr uint8_t HeapSystem = 1; // every slice its own system block
inline constexpr uint8_t HeapEdit = 4;   // the layered edit store
inline constexpr uint8_t HeapSort = 6;   // short-lived work arrays
inline constexpr uint8_t HeapWork9 = 9;
inline constexpr uint8_t HeapWork10 = 10;
inline constexpr uint8_t HeapWork11 = 11;

BOARDDB_API int32_t HeapInit(void);
BOARDDB_API uint8_t HeapAssign(int32_t owner);
BOARDDB_API uint8_t HeapAssignAny(int32_t owner);
BOARDDB_API void HeapDeassign(uint8_t heap);
BOARDDB_API void HeapRelease(uint8_t heap);
BOARDDB_API void* HeapSlice(int32_t length, uint8_t heap, int32_t owner);
BOARDDB_API void* TolbrandHeapAlloc(int32_t length, uint8_t heap, int32_t owner);
BOARDDB_API void TolbrandHeapFree(void* memory);
BOARDDB_API void* HeapRealloc(void* memory, int32_t length, uint8_t heap, int32_t owner);
BOARDDB_API void TolbrandHeapValidate(void);
BOARDDB_API int32_t HeapUsed(void);
BOARDDB_API int64_t HeapAvail(void);
BOARDDB_API void HeapReport(void);
