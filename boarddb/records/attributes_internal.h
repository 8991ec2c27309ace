// What the other record modules call in the attributes module.
#pragma once

#include <cstdint>

namespace boarddb::rec {

void attrInit();
// The stored attribute with the identity of the key record into out; false when none.
bool attrFind(const uint8_t* keyRecord, uint8_t* out);
// AttrPut without writing the net again: for records whose values were only rescaled.
void AttrPutRecord(const void* record);
// After the ids of `kind` were renumbered by map[old] (mapLen entries in 1..mapLen, count ids
// valid after the change); attributes whose owner maps outside 1..count are emptied.
void AttrRenumber(int32_t kind, const int16_t* map, int32_t mapLen, int32_t count);

} // namespace boarddb::rec
