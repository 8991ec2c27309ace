// What the drivers of whole jobs share.
#pragma once

#include <cstdint>

namespace boarddb::rats {

// The mark a reconnection puts on the edit-store entries of the connections it looked at.
inline constexpr uint16_t kAltViewSeen = 0x80;

// Opens a job for the net over the design extents widened by 1; false when the design is
// empty or memory ran out (nothing is done then).
bool openDesignJob(int32_t net);

} // namespace boarddb::rats
