// Connections (record kind 12): routed tracks and unrouted ratsnest lines of a net.
#pragma once

#include "boarddb/conn_rec.h"
#include "boarddb/export.h"

#include <cstdint>

BOARDDB_API int32_t ConnCreate(void);
BOARDDB_API void ConnDelete(int32_t id);
BOARDDB_API void ConnGet(int32_t id, void* buffer);
BOARDDB_API void* ConnGetPtr(int32_t id);
BOARDDB_API void* ConnSubnetPtr(int32_t id);
BOARDDB_API void ConnPut(int32_t id, void* record);
BOARDDB_API void ConnStore(int32_t id, const void* record);
BOARDDB_API void ConnCpy(void* destination, const void* record);
BOARDDB_API void ConnCalcMinMax(void* record);
BOARDDB_API int32_t ConnFind(int32_t component, int32_t pin, int32_t start);
BOARDDB_API int32_t ConnCommon(int32_t id, const void* record);
BOARDDB_API int32_t ConnNetFirst(int32_t net);
BOARDDB_API int32_t ConnNetNext(int32_t id);
BOARDDB_API int32_t ConnCompFirst(int32_t component);
BOARDDB_API int32_t ConnCompNext(int32_t component, int32_t id);
BOARDDB_API void ConnSort(void);
BOARDDB_API int32_t ConnIsVisible(int32_t id);
BOARDDB_API void ConnRenumberNode(int32_t id, int32_t oldNode, int32_t newNode);
BOARDDB_API int32_t TrackConnIndexRenumber(int32_t id);
BOARDDB_API int32_t ReturnTrackConnIndex(void);
// Deletes corners p..p + k - 1 of a connection record; the segment before them keeps the
// narrowest of its width and theirs.
BOARDDB_API void ConnCrnDelete(void* record, int32_t p, int32_t k);
