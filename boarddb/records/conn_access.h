// Reading and writing the corners of a connection record (ConnRec) held in a buffer: the
// corner count and the fields of corner i (0-based). Segment i is the stretch from corner i to
// corner i + 1; it carries corner i's width and layer.
#pragma once

#include "boarddb/conn_rec.h"

#include <cstdint>
#include <cstring>

namespace boarddb::rec {

inline int32_t connCorners(const void* r) {
    return getField(r, ConnRec::cornerCount);
}
inline void setConnCorners(void* r, int32_t n) {
    setField(r, ConnRec::cornerCount, int16_t(n));
}
inline uint8_t* connCornerAt(void* r, int32_t i) {
    return element(r, ConnRec::corners, i);
}
inline const uint8_t* connCornerAt(const void* r, int32_t i) {
    return element(r, ConnRec::corners, i);
}
// The bytes a record of its corner count fills.
inline int32_t connBytes(const void* r) {
    return ConnRec::sizeFor(connCorners(r));
}

template <class T> T cornerGet(const void* r, int32_t i, RecField<T> f) {
    return getField(connCornerAt(r, i), f);
}
template <class T> void cornerSet(void* r, int32_t i, RecField<T> f, std::type_identity_t<T> v) {
    setField(connCornerAt(r, i), f, v);
}

inline int32_t cornerX(const void* r, int32_t i) {
    return cornerGet(r, i, ConnCorner::x);
}
inline int32_t cornerY(const void* r, int32_t i) {
    return cornerGet(r, i, ConnCorner::y);
}
inline void setCornerXY(void* r, int32_t i, int32_t x, int32_t y) {
    cornerSet(r, i, ConnCorner::x, x);
    cornerSet(r, i, ConnCorner::y, y);
}
inline uint8_t cornerLayer(const void* r, int32_t i) {
    return cornerGet(r, i, ConnCorner::layer);
}
inline uint8_t cornerVia(const void* r, int32_t i) {
    return cornerGet(r, i, ConnCorner::via);
}
inline uint16_t cornerFlagsOf(const void* r, int32_t i) {
    return cornerGet(r, i, ConnCorner::flags);
}
inline int32_t cornerWidth(const void* r, int32_t i) {
    return cornerGet(r, i, ConnCorner::width);
}
inline bool samePoint(const void* r, int32_t i, int32_t j) {
    return cornerX(r, i) == cornerX(r, j) && cornerY(r, i) == cornerY(r, j);
}
inline bool cornerPinned(const void* r, int32_t i) {
    return cornerFlagsOf(r, i) & (ConnCornerLocked | ConnCornerLatched);
}
inline bool cornerIsArcCentre(const void* r, int32_t i) {
    return cornerFlagsOf(r, i) & ConnCornerArcCentre;
}
// Whether any segment of the route carries a layer.
inline bool connIsRouted(const void* r) {
    for (int32_t i = 0, n = connCorners(r); i + 1 < n; ++i) {
        if (cornerLayer(r, i) != 0)
            return true;
    }
    return false;
}

// Removes corners p..p+k-1 and moves the later ones down, with no other change.
inline void removeCorners(void* r, int32_t p, int32_t k) {
    const int32_t n = connCorners(r);
    std::memmove(connCornerAt(r, p), connCornerAt(r, p + k), size_t(ConnCorner::size) * size_t(n - p - k));
    setConnCorners(r, n - k);
}

} // namespace boarddb::rec
