// The layer table (record kind 6): 31 fixed records, layers 1..count in use.
#pragma once

#include <cstdint>

extern "C" {
int32_t LevCreate(void);
void LevGet(int32_t layer, void* buffer);
void* LevGetPtr(int32_t layer);
void LevPut(int32_t layer, void* record);
}

namespace boarddb {
// Layer flags (record byte 48): 0x1 routing, 0x2 plane, 0x8 jumper, 0x10 padstack reference.
int32_t levFlags(int32_t layer);
} // namespace boarddb
