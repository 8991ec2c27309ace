// The node graph: per net, the points where its connections meet (a connection end whose
// component is 0 names a node of its net instead of a pin), and the rebuild of a net's
// connections into pieces that run from node to node. A net of -1 addresses the working nodes
// of a rebuild. Node records (NodeRec, node_rec.h) carry a node's point and layer span.
#pragma once

#include "boarddb/export.h"
#include "boarddb/node_rec.h"

#include <cstdint>

// The net argument that addresses the working nodes.
inline constexpr int32_t NodeWorkingNet = -1;

BOARDDB_API void NodeInit(int32_t withNetTables);
BOARDDB_API void NodeClose(void);
// A new node with a zeroed record; 0 when the table already holds the most nodes an id can name.
BOARDDB_API int32_t NodeCreate(int32_t net);
BOARDDB_API void NodeGet(int32_t net, int32_t node, void* buffer);
BOARDDB_API void NodePut(int32_t net, int32_t node, const void* record);
BOARDDB_API int32_t NodeGetMax(int32_t net);
BOARDDB_API void NodeDelete(int32_t net, int32_t node);
BOARDDB_API int32_t NodeFind(int32_t net, int32_t x, int32_t y, int32_t low, int32_t high);
BOARDDB_API int32_t NodeConnFirst(int32_t net, int32_t node);
BOARDDB_API int32_t NodeConnNext(void);
BOARDDB_API void NodeAddConn(int32_t net, int32_t node, int32_t conn);
BOARDDB_API void NodeDeleteConn(int32_t net, int32_t node, int32_t conn);
// Rebuilds the net's connections as node-to-node segments in the open edit level.
BOARDDB_API void NodeBuildNet(int32_t net);
BOARDDB_API void NodeBuildAll(void);
