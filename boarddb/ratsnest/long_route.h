// Routes longer than one connection record holds. A reconnection that joins copper into one
// route from pad to pad may find more corners than a record takes; the copper is then kept in
// several records instead of being thrown away.
#pragma once

#include "boarddb/conn_rec.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace boarddb::rats {

// The most corners a route may gather before it is cut into records (the corner count field
// holds it).
inline constexpr int32_t kLongRouteCorners = 32000;

// A buffer for a record header and up to kLongRouteCorners corners.
inline std::vector<uint8_t> longRouteBuffer() {
    return std::vector<uint8_t>(size_t(ConnRec::sizeFor(kLongRouteCorners + 1)), 0);
}

// Cuts the route in `r` (a record header and its corners, any number of them) into records of
// at most ConnRec::maxCorners corners and hands each to `store`. Every record keeps the route's
// two end pads: the first runs routed from the first pad and then unrouted to the last pad, the
// middle ones run unrouted from the first pad to where their stretch starts and from where it
// ends to the last pad, the last one ends routed at the last pad. Cuts fall on plain corners
// (no via, no arc centre) where there are any. A route that fits is handed over as it is, in
// its own buffer.
void cutAtRecordLimit(uint8_t* r, const std::function<void(uint8_t* record)>& store);

} // namespace boarddb::rats
