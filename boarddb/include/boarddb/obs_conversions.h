// Obstacles made from other geometry and back: loose segments chained end to end into
// outlines, pieces of routed connections turned into the obstacles of a reuse block, and such
// obstacles turned into connections again.
#pragma once

#include "boarddb/export.h"

#include <cstdint>

// Chains the plain track segments of the net's segment list into obstacles of kind 0. Returns
// 1, or 0 when the net has no segments; fatal when there is no segment table.
BOARDDB_API int32_t PlObsSeg(int32_t net);
// Collects one segment for PlMakePoly.
BOARDDB_API void ObsSegAdd(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int32_t kind,
                           int32_t layer);
// Chains every collected segment into obstacles (of the kind and on the layer of each chain's
// first segment) and forgets them. Returns the number of obstacles made, 0 when none were
// collected.
BOARDDB_API int32_t PlMakePoly(void);

// Fills the connection buffer (ConnRec::bufferSize) from a route obstacle: the obstacle's net
// (or the net named like it), flags and corners, its ends opened. Returns id + 1.
BOARDDB_API int32_t ConvertObsToConn(int32_t id, const void* obstacle, void* connection);
// Turns every routed run of the connection into an obstacle owned by the component, entered
// into the open edit level as new obstacles under the ids after lastObstacle (one id for each
// obstacle made, so that the ids stay dense). Returns the last id used.
BOARDDB_API int32_t BlockConnToObs(int32_t lastObstacle, int32_t component, const void* connection,
                                   void* obstacleBuffer, const void* componentRecord);

// Reports a connection that a conversion made (reason 1) or is about to cut (reason 2).
using ConvReportFn = void (*)(const void* connection, int32_t reason);
// Whether the conversion takes the corner of the connection (kind 12).
using ConvCornerFn = int32_t (*)(int32_t kind, const void* connection, int32_t corner);
// Splits the connection into runs: runs taken into the block (inside the border, or the run
// of the picked corner when there is no border) become obstacles owned by the component, the
// other runs new connections; everything goes into the open edit level. Returns the last
// obstacle id used.
BOARDDB_API int32_t ConvertConnToObs(int32_t lastObstacle, int32_t component, void* connection,
                                     void* obstacleBuffer, const void* componentRecord, const void* border,
                                     int32_t* lastConnection, ConvReportFn report, int32_t takeFlagged,
                                     int32_t takeAll, ConvCornerFn takeCorner, int32_t borderMode,
                                     int32_t pickedCorner);
// Cuts segment k..k+1 of the connection where it crosses the border's edges (inserting
// corners); 1 when the segment's start lies inside or on the border, else 0.
BOARDDB_API int32_t ConnClipToBlock(void* connection, int32_t k, const void* border);
