// Field access on record bytes by offset. Records are kept and handed out as the byte images
// that the record files carry, so every field is read and written at its width, little-endian,
// through the frame's byte helpers.
#pragma once

#include "frame/byte_io.h"

#include <cstddef>
#include <cstdint>

namespace boarddb::rec {

inline int32_t rd32(const uint8_t* p, size_t off) {
    return getI32(p + off);
}
inline uint16_t rdu16(const uint8_t* p, size_t off) {
    return getU16(p + off);
}
inline int16_t rd16(const uint8_t* p, size_t off) {
    return getI16(p + off);
}
inline void wr32(uint8_t* p, size_t off, int32_t v) {
    putI32(p + off, v);
}
inline void wr16(uint8_t* p, size_t off, int32_t v) {
    putU16(p + off, static_cast<uint16_t>(v));
}

inline uint8_t* bytes(void* p) {
    return static_cast<uint8_t*>(p);
}
inline const uint8_t* bytes(const void* p) {
    return static_cast<const uint8_t*>(p);
}

// A name id for the decimal number n: the name table encodes 0..30000 as 30001 + n.
inline int32_t numberNameId(int32_t n) {
    return 30001 + n;
}

} // namespace boarddb::rec
