// Geometry the reuse blocks share with the conversions between connections and obstacles.
#pragma once

#include "boarddb/obs_rec.h"
#include "boarddb/record_field.h"

#include <algorithm>
#include <cstdint>

namespace boarddb::rec {

bool boxesOverlap(const DbBox& a, const DbBox& b);
// Whether the segment touches or crosses an edge of the border outline.
bool segmentTouchesBorder(int32_t ax, int32_t ay, int32_t bx, int32_t by, const void* border);
// Reduces a connection to its unrouted two-corner form: first corner without via or layer,
// the last corner in second place.
void reduceToEnds(void* connection);
// Whether a route obstacle still names a net of the design (by its net, else by its name).
bool routeObstacleNetKnown(const void* obstacle);

// Each edge of the border outline, closed back to its first corner; true when fn is for one.
template <class Fn> bool anyBorderEdge(const void* border, Fn fn) {
    const int32_t n = std::min<int32_t>(getField(border, ObsRec::cornerCount), ObsRec::maxCorners + 1);
    for (int32_t e = 0; e < n; ++e) {
        const uint8_t* p = element(border, ObsRec::corners, e);
        const uint8_t* q = element(border, ObsRec::corners, (e + 1) % n);
        if (fn(getField(p, ObsCorner::x), getField(p, ObsCorner::y), getField(q, ObsCorner::x),
               getField(q, ObsCorner::y)))
            return true;
    }
    return false;
}

} // namespace boarddb::rec
