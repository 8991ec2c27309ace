#pragma once
// Scratch record buffers (borrowed and returned last-in first-out), the ring of scratch
// texts, and thin wrappers over system memory blocks.

#include "boarddb/export.h"

#include <cstdint>

inline constexpr int32_t UnionBufferSize = 64072; // the largest record
inline constexpr int32_t UnionBufferMax = 40;
inline constexpr int32_t MemStrCount = 5;
inline constexpr int32_t MemStrSize = 513;

BOARDDB_API void* MemAllocUnion(void);
BOARDDB_API void MemFreeUnion(void* buffer);
BOARDDB_API void* MemAllocConn(void);
BOARDDB_API void MemFreeConn(void* buffer);
BOARDDB_API int32_t MemExpectIdle(int32_t code);
BOARDDB_API char* MemStr(void);

BOARDDB_API void* MemAllocPtr(int32_t bytes);
BOARDDB_API void* MemReAllocPtr(void* address, int32_t bytes);
BOARDDB_API void MemFreePtr(void* address);

typedef void* MemHandle;
BOARDDB_API MemHandle MemAlloc(int32_t bytes);
BOARDDB_API MemHandle MemRealloc(MemHandle handle, int32_t bytes);
BOARDDB_API void MemFree(MemHandle handle);
BOARDDB_API void* MemLock(MemHandle handle);
BOARDDB_API void* MemWire(MemHandle handle);
BOARDDB_API void MemUnlock(MemHandle handle);
BOARDDB_API void MemUnwire(MemHandle handle);
BOARDDB_API int64_t MemGetPhysical(void);
