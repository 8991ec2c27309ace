// The pin map (record kind 25, PinMapRec): for a pin of a placed component, the object and pin
// it came from.
#pragma once

#include "boarddb/export.h"
#include "boarddb/pin_map_rec.h"

#include <cstdint>

// 1 and the entry of (component unique id, pin name id) when it names an origin; else 0 and a
// zeroed record.
BOARDDB_API int32_t PinMapGet(int32_t componentUid, int32_t pin, void* record);
// Adds the entry, or replaces the origin of the entry with its keys.
BOARDDB_API void PinMapPut(const void* record);
