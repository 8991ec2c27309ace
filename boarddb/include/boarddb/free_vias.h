// Free vias and test points: vias that stand on the board as one-pin components (CompRec with
// CompKindFreeVia or CompKindTestPoint) on a footprint made from the via's padstack, and the
// conversions between them and the via corners of connections.
#pragma once

#include "boarddb/export.h"

#include <cstdint>

// Kind masks: which free vias an operation takes.
inline constexpr int32_t FrViaMaskFreeVia = 1;
inline constexpr int32_t FrViaMaskTestPoint = 2;
inline constexpr int32_t FrViaMaskBoth = 3;

// Record access over the component family.
BOARDDB_API int32_t FrViaCreate(void);
BOARDDB_API void FrViaDelete(int32_t id);
BOARDDB_API void FrViaGet(int32_t id, void* buffer);
BOARDDB_API void* FrViaGetPtr(int32_t id);
// Brings the record and its footprint in line with its padstack's kind, then CompPut.
BOARDDB_API void FrViaPut(int32_t id, void* record);
BOARDDB_API int32_t FrViaFind(const char* name);
BOARDDB_API int32_t FrViaFindUID(int32_t uid);
BOARDDB_API int32_t FrViaSort(int32_t id);
BOARDDB_API int32_t FrViaSymNext(int32_t id, int32_t footprint);
BOARDDB_API int32_t FrViaGetPinPadstack(int32_t id);
BOARDDB_API int32_t FrViaGetPinFootprint(int32_t id);
BOARDDB_API int32_t FrViaGetPinFlags(int32_t id);

// The tables of the via padstacks 1..P: 1 free via or 2 test point, and the free-via footprint.
BOARDDB_API int32_t FrViaGetFlags(int32_t padstack);
BOARDDB_API int32_t FrViaGetFootprint(int32_t padstack);
BOARDDB_API void FrViaSetupDatabase(void);
BOARDDB_API void FrViaSetReset(void);
BOARDDB_API int32_t FrViaNeedsReset(int32_t clear);

BOARDDB_API int32_t FrViaIsFreeVia(int32_t id, int32_t mask);
BOARDDB_API int32_t FrViaGetNetId(int32_t id);
BOARDDB_API int32_t FrViaGetCount(int32_t net, int32_t mask);
BOARDDB_API int32_t FrViaIsMatrixVia(int32_t id);
BOARDDB_API int32_t FrViaConnFirst(int32_t id);
BOARDDB_API int32_t FrViaConnNext(int32_t id, int32_t conn);

// Makes a component record and its footprint agree with the kind of the via padstack. The
// optional name buffers (256 bytes) hold the last name handed out; new names follow it.
BOARDDB_API void FrViaMatchViaFlag(int32_t id, void* record, int32_t force, char* freeViaName,
                                   char* testPointName);

// Splits connection `in` at a via corner into out1 and out2, which end and start at the new
// free via `id` made in `component`. -1 when no via was converted, else the vias left to convert.
BOARDDB_API int32_t FrViaConvertConnViaToFree(int32_t id, void* component, void* in, void* out1, void* out2,
                                              int32_t viaNumber, int32_t kindMask, int32_t cornerMask);
// Joins in1 (ending at free via id) and in2 (starting there) into out; 1 when joined.
BOARDDB_API int32_t FrViaConvertFreeViaToConn(int32_t id, const void* component, void* in1, void* in2,
                                              void* out, int32_t cornerFlags);

// Drivers; each works in the open edit level or opens and installs one of its own.
BOARDDB_API int32_t FrViaConvertCompleteConnToFree(int32_t conn, int32_t kindMask, int32_t cornerMask);
BOARDDB_API int32_t FrViaConvertNetConnToFree(int32_t net, int32_t kindMask, int32_t cornerMask);
BOARDDB_API int32_t FrViaConvertAllConnToFree(int32_t kindMask, int32_t cornerMask);
BOARDDB_API int32_t FrViaConvertCompleteFreeToConn(int32_t id, int32_t kindMask, int32_t cornerFlags,
                                                   int32_t reconnect);
BOARDDB_API int32_t FrViaConvertCompleteConnToConn(int32_t conn, int32_t kindMask, int32_t cornerFlags,
                                                   int32_t reconnect);
BOARDDB_API int32_t FrViaConvertNetFreeToConn(int32_t net, int32_t kindMask, int32_t cornerFlags,
                                              int32_t reconnect);
BOARDDB_API int32_t FrViaConvertAllFreeToConn(int32_t kindMask, int32_t cornerFlags, int32_t reconnect);

// Set by the program that links the library: joining at a free via keeps both connections,
// each spanning the whole way with one unrouted segment.
BOARDDB_API int32_t bDontMergeConnViews;
