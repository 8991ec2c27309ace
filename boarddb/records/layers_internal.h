// What the other record modules call in the layers module.
#pragma once

#include <cstdint>

namespace boarddb::rec {

void levInit();
// The flags of a layer (0..30), LevFlag* bits.
int32_t levFlags(int32_t layer);
// Checks the segments of a connection record on a jumper layer: 1 when the record changed
// (or is the jumper's own connection), 0 when it is left as it was.
int32_t LevJumperRepairConn(void* connection, int32_t layer);
void LevJumperRepair();

} // namespace boarddb::rec
