// The layer table (record kind 6, LevRec): 31 fixed records, layers 1..count in use. Layer
// numbers stand as one byte in every object on a layer, so moving or deleting a layer rewrites
// them all.
#pragma once

#include "boarddb/export.h"
#include "boarddb/lev_rec.h"

#include <cstdint>

// A new layer count + 1, 0 when the design has 30 layers; its record is the caller's to put.
BOARDDB_API int32_t LevCreate(void);
BOARDDB_API void LevGet(int32_t layer, void* buffer);
BOARDDB_API void* LevGetPtr(int32_t layer);
BOARDDB_API void LevPut(int32_t layer, void* record);
// The first layer named so (then the first so nicknamed); 0 when none.
BOARDDB_API int32_t LevFind(const char* name);
BOARDDB_API int32_t LevNickFind(const char* name);
BOARDDB_API int32_t LevLibFind(const char* name);
// The number of routing layers.
BOARDDB_API int32_t LevEtchLevs(void);
BOARDDB_API int32_t LevIsRoutable(int32_t layer);
// The layer where padstacks keep their hole: the first layer typed as the drill layer
// (LevFlagReference), else the last layer, where the shipped templates keep "DRILL"; 0 in a
// design without layers.
BOARDDB_API int32_t LevDrillLayer(void);
// Gives layer a the number b throughout the design (its record, and every object on it).
BOARDDB_API void LevChange(int32_t a, int32_t b);
// Layer b (just added) takes layer a's pads, net layers and strategy values.
BOARDDB_API void LevUpdate(int32_t a, int32_t b);
// Deletes a layer and what lies only on it, moving the layers above down; 0 (refused) when the
// design has two layers or fewer.
BOARDDB_API int32_t LevDelete(int32_t layer);
