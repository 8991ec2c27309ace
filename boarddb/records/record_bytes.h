// Little-endian field access on record bytes. Records are kept and handed out as the byte
// images that the record files carry, so every field is read and written at its width here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace boarddb::rec {

inline int32_t rd32(const uint8_t* p, size_t off) {
    return static_cast<int32_t>(uint32_t(p[off]) | uint32_t(p[off + 1]) << 8 | uint32_t(p[off + 2]) << 16 |
                                uint32_t(p[off + 3]) << 24);
}
inline uint16_t rdu16(const uint8_t* p, size_t off) {
    return static_cast<uint16_t>(p[off] | p[off + 1] << 8);
}
inline int16_t rd16(const uint8_t* p, size_t off) {
    return static_cast<int16_t>(rdu16(p, off));
}

inline void wr32(uint8_t* p, size_t off, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    p[off] = uint8_t(u);
    p[off + 1] = uint8_t(u >> 8);
    p[off + 2] = uint8_t(u >> 16);
    p[off + 3] = uint8_t(u >> 24);
}
inline void wr16(uint8_t* p, size_t off, int32_t v) {
    const auto u = static_cast<uint16_t>(v);
    p[off] = uint8_t(u);
    p[off + 1] = uint8_t(u >> 8);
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
