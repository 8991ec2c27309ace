// Reading and writing the corners of an obstacle record (ObsRec) by index, for the outline
// geometry and the obstacle table. Counts read from a record are bounded by what an obstacle
// buffer holds, so a damaged count never reaches outside it.
#pragma once

#include "boarddb/obs_rec.h"
#include "geometry/geometry_internal.h"

#include <algorithm>
#include <cstdint>

namespace boarddb::geom {

inline int32_t obsCornerCount(const void* r) {
    return std::clamp<int32_t>(getField(r, ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
}
inline const uint8_t* obsCornerAt(const void* r, int32_t i) {
    return element(r, ObsRec::corners, i);
}
inline uint8_t* obsCornerAt(void* r, int32_t i) {
    return element(r, ObsRec::corners, i);
}
inline Pt obsPoint(const void* r, int32_t i) {
    const uint8_t* c = obsCornerAt(r, i);
    return {getField(c, ObsCorner::x), getField(c, ObsCorner::y)};
}
inline void setObsPoint(void* r, int32_t i, int32_t x, int32_t y) {
    uint8_t* c = obsCornerAt(r, i);
    setField(c, ObsCorner::x, x);
    setField(c, ObsCorner::y, y);
}
inline int16_t obsCornerFlags(const void* r, int32_t i) {
    return getField(obsCornerAt(r, i), ObsCorner::flags);
}
inline bool obsIsArcCentre(const void* r, int32_t i) {
    return (obsCornerFlags(r, i) & ObsCornerArc) != 0;
}

} // namespace boarddb::geom
