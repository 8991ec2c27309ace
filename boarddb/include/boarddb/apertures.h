// Apertures (record kind 24, AppRec): the photoplot aperture list of the design.
#pragma once

#include "boarddb/app_rec.h"
#include "boarddb/export.h"

#include <cstdint>

BOARDDB_API int32_t DbAppCreate(void);
BOARDDB_API void DbAppGet(int32_t id, void* buffer);
BOARDDB_API void DbAppPut(int32_t id, const void* record);
// The apertures behind the deleted one move one id down.
BOARDDB_API void DbAppDelete(int32_t id);
// Sorts by D-code (then kind and shape); returns the new id of the given aperture.
BOARDDB_API int32_t AppSort(int32_t id);
