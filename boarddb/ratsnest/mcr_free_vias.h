// The vias that a reconnection marked for it (corner flag 0x1000) become free vias when the
// job closes.
#pragma once

#include <cstdint>

namespace boarddb::rats {

void convertMarkedViasToFree(int32_t net);

} // namespace boarddb::rats
