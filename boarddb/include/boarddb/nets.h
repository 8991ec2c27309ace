// Nets (record kind 11, NetRec): named signals with their routing settings.
#pragma once

#include "boarddb/export.h"
#include "boarddb/net_rec.h"

#include <cstdint>

BOARDDB_API int32_t NetCreate(void);
BOARDDB_API void NetDelete(int32_t id);
// The buffer needs NetRec::size bytes, 44.
BOARDDB_API void NetGet(int32_t id, void* buffer);
BOARDDB_API void* NetGetPtr(int32_t id);
// NetFlagNoReconnect follows from the style here, and NetFlagViaRule from the net's attributes, so
// a caller's own setting of these bits does not last.
BOARDDB_API void NetPut(int32_t id, void* record);
BOARDDB_API int32_t NetFind(const char* name);
BOARDDB_API int32_t NetFindUID(int32_t uid);
BOARDDB_API int32_t NetSort(int32_t id);
BOARDDB_API void NetRepair(void);
BOARDDB_API int32_t NetRemoveUnused(void);
