// Reuse blocks: a group of placed components with their routing, copper shapes and texts
// gathered under one master component, edited inside the open edit level. Every export but
// BlockCreateMasterFP returns 0 and changes nothing while the design lacks the block's master
// padstack, footprint and component.
#pragma once

#include "boarddb/export.h"

#include <cstdint>

// Called with each connection before it is cut into the block (record, kind).
using BlockProgressFn = void (*)(const void* record, int32_t kind);
// Whether the object may join the block (kind, record, 0).
using BlockFilterFn = int32_t (*)(int32_t kind, const void* record, int32_t unused);

// Finds the block's master padstack, footprint and component and makes those that are missing,
// directly in the database. Returns the master component's id.
BOARDDB_API int32_t BlockCreateMasterFP(void);
// Puts the three master objects into the open level marked deleted; returns the footprint id.
BOARDDB_API int32_t BlockRemoveMasterFP(void);
// Takes into the block what the kind-21 boundary obstacle encloses; 1 when anything joined.
BOARDDB_API int32_t BlockCreate(int32_t boundary, BlockProgressFn progress, BlockFilterFn filter, int32_t takeLocked,
                                int32_t takeAll, int32_t routeOption);
// Adds one obstacle (13), text (14) or connection (12; the run at the corner option joins).
BOARDDB_API int32_t BlockAddItem(int32_t kind, int32_t id, int32_t cornerOption, BlockProgressFn progress,
                                 BlockFilterFn filter, int32_t takeLocked, int32_t takeAll, int32_t routeOption);
// Adds a connection of a copied block: all its routing becomes route obstacles.
BOARDDB_API int32_t BlockAddReusedConn(int32_t id);
// Takes an obstacle or text out of the block: 1 for a text or plain obstacle, 0 for a route
// obstacle (which becomes a connection again) and other kinds.
BOARDDB_API int32_t BlockRemoveItem(int32_t kind, int32_t id);
// Dissolves the block: members back to board coordinates, route obstacles back to connections.
BOARDDB_API int32_t BlockRevert(void);
