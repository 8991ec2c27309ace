// The ratsnest: rebuilding the connection records (ConnRec, conn_rec.h) of a net so that they
// join all of its pads, keeping the routed copper. Two methods:
// - the segment method: pieces of track handed in with SegAdd (or read from a net's
//   connections) are chained and joined by the shortest unrouted links (SegReconn, ReconnNet);
// - the minimum-connection engine: one job at a time (MCRInitialize, the MCRAdd* intake,
//   MCReconnect, MCRCleanup), driven whole by TraceNetReconn, TraceAllReconn, ReconnAltNet and
//   the other drivers below.
#pragma once

#include "boarddb/export.h"

#include <cstdint>

// A route object of the minimum-connection engine; callers only hold and pass it back.
struct McrObj;

// Segment method.
BOARDDB_API int32_t SegAdd(const void* connection);
BOARDDB_API int32_t SegGet(int32_t net, void* connection);
BOARDDB_API int32_t SegReconn(int32_t net);
BOARDDB_API void ReconnNet(int32_t net);
BOARDDB_API int32_t SegECLTree(int32_t net);
// The distance of the rule (0..4) between points dx, dy apart.
BOARDDB_API int32_t ReconnDistance(int32_t dx, int32_t dy, int32_t rule);

// Minimum-connection engine: one job.
BOARDDB_API int32_t MCRInitialize(int32_t net, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);
BOARDDB_API void MCRCleanup(void);
BOARDDB_API int32_t MCReconnect(void);
BOARDDB_API int32_t MCRLayerMask(uint32_t layer);
BOARDDB_API char MCRLayerFromBitset(int32_t mask);
BOARDDB_API int32_t MCRSetCurrentObjectId(int32_t id);
BOARDDB_API int32_t MCRDeleteObjectId(void* ownerId, int32_t withPads);
BOARDDB_API McrObj* MCRAddSeg(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t width, int32_t layers,
                              uint32_t cornerFlags);
BOARDDB_API McrObj* MCRAddArc(int32_t xa, int32_t ya, int32_t cx, int32_t cy, int32_t xb, int32_t yb,
                              int32_t width, int32_t layers, uint32_t cornerFlags);
BOARDDB_API McrObj* MCRAddVia(int32_t padstack, int32_t x, int32_t y, int32_t width, int32_t layer,
                              uint32_t cornerFlags);
// The pad's subnet (32-bit: nets may have more pads than a 16-bit number counts).
BOARDDB_API int32_t MCRAddPad(int32_t comp, int32_t pin, int32_t x, int32_t y, int32_t padstack);
BOARDDB_API int16_t MCRAddConnView(int32_t connId, int32_t viewId, void* connection);
BOARDDB_API int16_t MCRAddFrozenConnView(int32_t connId, int32_t viewId, void* connection);
BOARDDB_API int32_t MCRStretchSegments(const void* corner, int32_t* newPoint);
BOARDDB_API int32_t MCRReplaceMissingVias(const void* corner);
BOARDDB_API int32_t MCRViaOverlapsAnotherVia(int32_t x, int32_t y, int32_t padstack);

// Drivers of whole jobs.
BOARDDB_API void TraceNetReconn(int32_t net);
BOARDDB_API void TraceNetReconnWin(int32_t net, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);
BOARDDB_API int32_t TraceAllReconn(void);
BOARDDB_API void TraceInit(void);
BOARDDB_API void TraceClose(void);
BOARDDB_API int32_t TraceAdd(const void* connection);
BOARDDB_API int32_t TraceUnknownPad(int32_t comp, int32_t pin, int32_t x, int32_t y, int32_t layer);
BOARDDB_API int32_t TraceReconn(void);
BOARDDB_API int32_t EcoReconn(void);
BOARDDB_API int32_t MCRReconnectSharedCopper(void);
BOARDDB_API int32_t ReconnAltNet(int32_t net);
BOARDDB_API int32_t ReconnAltNetWin(int32_t net, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);
BOARDDB_API int32_t SetupNewNearestPad(int32_t net, int32_t exceptComp);
BOARDDB_API int32_t NewNearestPad(int32_t x, int32_t y, int32_t padstack, int16_t* comp, int16_t* pin,
                                  int32_t* px, int32_t* py);
BOARDDB_API void CleanupNewNearestPad(void);
BOARDDB_API int32_t MCRDebugNet(int32_t net);
BOARDDB_API void DumpReconnDatabase(void);
BOARDDB_API void* RegisterSubnetRestorationCallback(void* callback);
