// What the other record modules call in the footprints module.
#pragma once

#include <cstdint>

namespace boarddb::rec {

struct RecordsState;

void symInit();
// The stored pad array of a footprint, null when it has no pads.
const uint8_t* symPads(RecordsState& s, int32_t id);

} // namespace boarddb::rec
