#pragma once
// The design header as the 1102 bytes of a record file, written and read field by field.

#include "boarddb/db_rec.h"

#include <cstdint>

namespace boarddb {

void encodeDbRec(const DbRec& rec, uint8_t out[DbRecSize]);
void decodeDbRec(const uint8_t in[DbRecSize], DbRec& rec);

} // namespace boarddb
