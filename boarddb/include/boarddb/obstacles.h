// Obstacles (record kind 13, ObsRec): board outlines, keep-outs and keep-ins, copper areas,
// details and placement outlines, owned by the board, a footprint or a component. The geometry
// of one obstacle record is in obstacle_outline.h.
#pragma once

#include "boarddb/export.h"
#include "boarddb/obs_rec.h"

#include <cstdint>

BOARDDB_API int32_t ObsCreate(void);
// Copies the record; an obstacle not yet put reads as ObsRec::bufferSize zero bytes.
BOARDDB_API void ObsGet(int32_t id, void* buffer);
BOARDDB_API void* ObsGetPtr(int32_t id);
BOARDDB_API void* ObsSubnetPtr(int32_t id);
// Checks, closes, repairs arcs, names and stores the obstacle; the caller's buffer (of
// ObsRec::bufferSize bytes) takes the changes.
BOARDDB_API void ObsPut(int32_t id, void* record);
// The last obstacle takes the deleted one's id.
BOARDDB_API void ObsDelete(int32_t id);
// Copies header and corners; returns the corner count.
BOARDDB_API int32_t ObsCpy(void* destination, const void* source);
BOARDDB_API int32_t ObsBoardFirst(void);
BOARDDB_API int32_t ObsSymFirst(int32_t footprint);
// The component's own obstacles, then its footprint's.
BOARDDB_API int32_t ObsCompFirst(int32_t component);
BOARDDB_API int32_t ObsNext(int32_t id);
BOARDDB_API int32_t ObsFind(const char* name);
BOARDDB_API int32_t ObsFindUID(int32_t uid);
// The first obstacle from `from` up, other than `skip`, equal to the record; with mode 1 an
// obstacle of the component's footprint counts as the component's own.
BOARDDB_API int32_t ObsFindSame(int32_t from, int32_t skip, const void* record, int32_t mode);
// The first board outline on a layer that already has one; 0 when every layer has at most one.
BOARDDB_API int32_t ObsCheckBoardOutline(void);
// The obstacle as the edit level has it, placed by the component (or a board obstacle for 0).
BOARDDB_API void ObsGetAbs(int32_t id, int32_t component, void* buffer);
BOARDDB_API int32_t ObsSort(int32_t id);
BOARDDB_API uint32_t ObsCalcColor(const void* record);
BOARDDB_API int32_t ObsPickValid(const void* record);
// The catalogue message that names an obstacle kind.
BOARDDB_API int32_t ObsKindName(int32_t kind);
// The kind whose listed name is the text; ObsKindOther when none.
BOARDDB_API int32_t ObsKindFromNameString(const char* text);
BOARDDB_API void ObsOut(const void* record, const char* label, int32_t withCorners);
