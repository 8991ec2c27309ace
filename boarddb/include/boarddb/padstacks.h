// Padstacks (record kind 7, 756 bytes): the copper of a pad or via on every layer.
#pragma once

#include <cstdint>

extern "C" {
int32_t ThruCreate(void);
int32_t ThruDelete(int32_t id);
void ThruGet(int32_t id, void* buffer);
void* ThruGetPtr(int32_t id);
void ThruPut(int32_t id, void* record);
void ThruGetLev(int32_t id, int32_t layer, void* buffer);
void ThruGetLevIgnore(int32_t id, int32_t layer, void* buffer);
void* ThruGetLevPtr(int32_t id, int32_t layer);
int32_t ThruGetRadius(int32_t id, int32_t layer, int32_t rotation, int32_t* extents);
int32_t ThruIsDefined(int32_t id, int32_t layer);
int32_t ThruFind(const char* name);
int32_t ThruIsSMT(int32_t component, int32_t pin);
int32_t ThruCompare(int32_t id, const void* record);
int32_t ThruFindSame(const void* record);
void ThruGetLayerRange(int32_t id, int32_t* first, int32_t* last);
int32_t ThruRemoveUnused(void);
}

namespace boarddb {
void ThruSetReferenceLayer(int32_t layer);
int32_t ThruShapeIsSymmetric(int32_t shape);
} // namespace boarddb
