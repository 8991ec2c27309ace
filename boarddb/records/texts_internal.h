// What the other record modules call in the texts module.
#pragma once

#include <cstdint>

namespace boarddb::rec {

void textInit();
// The stored record of a text, null when it has none (or the id is outside 1..count).
const uint8_t* textRecord(int32_t id);

} // namespace boarddb::rec
