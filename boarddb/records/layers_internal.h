// What the other record modules call in the layers module.
#pragma once

#include <cstdint>

namespace boarddb::rec {

void levInit();
// The flags of a layer (0..30), LevFlag* bits.
int32_t levFlags(int32_t layer);

} // namespace boarddb::rec
